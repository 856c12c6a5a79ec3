#include "zalvort/gui/table_picker_view.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zalvort::gui {

using platform::ui::FormResult;

FormResult showTablePicker(input::TTableDlog& model, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QString::fromStdString(model.Caption));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QString::fromStdString(model.Label1)));
    layout->addWidget(new QLabel(QString::fromStdString(model.Label2)));

    auto* grid = new QTableWidget(static_cast<int>(model.TablesGrid.size()), 1);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    for (std::size_t row = 0; row < model.TablesGrid.size(); ++row)
        grid->setItem(static_cast<int>(row), 0,
                      new QTableWidgetItem(displayText(model.TablesGrid[row])));
    if (!model.TablesGrid.empty()) grid->selectRow(0);
    layout->addWidget(grid);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, &dialog, [&](int row, int) {
        if (row >= 0 && model.TablesGridDblClick(static_cast<std::size_t>(row))) dialog.accept();
    });
    dialog.resize(360, 300);
    return dialog.exec() == QDialog::Accepted ? FormResult::Ok : FormResult::Cancel;
}

void registerTablePickerView(QtUi& ui) {
    ui.registerView("TTableDlog", [](platform::ui::Form& form, QWidget* parent) {
        return showTablePicker(static_cast<input::TTableDlog&>(form), parent);
    });
}

}  // namespace zalvort::gui
