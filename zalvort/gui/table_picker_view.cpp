/*
 * Shows the table picker model as a modal dialog: a label pair over a read-only one-column grid of
 * the table names, the first row highlighted. A double-click, or Return on the highlighted row,
 * asks the model to take that row through TablesGridDblClick, and the dialog closes only when the
 * model agrees. Closing that way gives Ok; Cancel, Escape or the close box give Cancel. The
 * register function makes this the view for forms named "TTableDlog".
 */
#include "zalvort/gui/table_picker_view.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zalvort::gui {

using platform::ui::FormResult;

namespace {

// Return and Enter take the highlighted row, as a double-click does, unless
// a button has the focus; Escape and Cancel close without a choice. Without
// this, Return would press Cancel, the dialog's only button.
class PickerDialog : public QDialog {
  public:
    PickerDialog(QWidget* parent, input::TTableDlog& model) : QDialog(parent), model_(model) {}
    QTableWidget* grid = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // `grid` stays null until showTablePicker sets it. With a button focused, the key goes to
        // the default handling, so Return on Cancel still cancels.
        if (enter && grid && !qobject_cast<QAbstractButton*>(focusWidget())) {
            const int row = grid->currentRow();
            // The key is consumed either way; when the model declines the row, the dialog stays
            // open.
            if (row >= 0 && model_.TablesGridDblClick(static_cast<std::size_t>(row))) accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }

  private:
    input::TTableDlog& model_;
};

}  // namespace

FormResult showTablePicker(input::TTableDlog& model, QWidget* parent) {
    PickerDialog dialog(parent, model);
    dialog.setWindowTitle(QString::fromStdString(model.Caption));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QString::fromStdString(model.Label1)));
    layout->addWidget(new QLabel(QString::fromStdString(model.Label2)));

    // One row per table name and one column, its headers hidden and the column stretched to the
    // grid's width.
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
    // Highlighting the first row lets Return choose it at once; an empty list leaves no current
    // row, and Return then does nothing.
    if (!model.TablesGrid.empty()) grid->setCurrentCell(0, 0);
    layout->addWidget(grid);
    dialog.grid = grid;

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    grid->setFocus();
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Capturing by reference holds because exec blocks until the dialog closes.
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, &dialog, [&](int row, int) {
        if (row >= 0 && model.TablesGridDblClick(static_cast<std::size_t>(row))) dialog.accept();
    });
    dialog.resize(360, 300);
    return dialog.exec() == QDialog::Accepted ? FormResult::Ok : FormResult::Cancel;
}

void registerTablePickerView(QtUi& ui) {
    ui.registerView("TTableDlog", [](platform::ui::Form& form, QWidget* parent) {
        // The cast assumes the form registered under this name is a TTableDlog.
        return showTablePicker(static_cast<input::TTableDlog&>(form), parent);
    });
}

}  // namespace zalvort::gui
