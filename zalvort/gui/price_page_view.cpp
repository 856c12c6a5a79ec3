#include "zalvort/gui/price_page_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "zalvort/setup/price_pages.h"

namespace zalvort::gui {

namespace {

using platform::ui::FormResult;

QLabel* centred(const std::string& text) {
    QLabel* label = StepView::fixedText(text, false, false);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// One grid of the page: group labels over the column labels, row labels on
// the left, a box in each bound cell. Labels with no visible box under them
// are left out, as are hidden boxes.
QLayout* gridLayout(StepView& view, setup::TrateDlog& form, int g) {
    const prices::PricePage& page = form.page;
    const prices::PriceGrid& grid = page.grids[static_cast<std::size_t>(g)];
    auto* layout = new QGridLayout;
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(2);
    const bool single = grid.rows.size() == 1 && grid.rows[0].empty();
    if (single) layout->addWidget(StepView::fixedText(grid.title, false, false), 0, 0);
    const int top = grid.groups.empty() ? 1 : 2;
    if (!single) {
        layout->addWidget(StepView::fixedText(grid.title, false, false), top - 1, 0);
        for (const auto& group : grid.groups)
            if (page.groupShown(g, group))
                layout->addWidget(centred(group.label), 0, 1 + group.firstColumn, 1, group.columns);
        for (std::size_t c = 0; c < grid.columns.size(); ++c)
            if (page.columnShown(g, static_cast<int>(c)))
                layout->addWidget(centred(grid.columns[c]), top, 1 + static_cast<int>(c));
        for (std::size_t r = 0; r < grid.rows.size(); ++r)
            if (page.rowShown(g, static_cast<int>(r)))
                layout->addWidget(StepView::fixedText(grid.rows[r], false, false),
                                  top + 1 + static_cast<int>(r), 0);
        for (const auto& note : grid.notes)
            layout->addWidget(centred(note.text), top + 1 + note.row, 1 + note.firstColumn, 1,
                              note.columns);
    }
    for (std::size_t i = 0; i < form.boxes.size(); ++i) {
        const prices::PriceBox& box = form.descriptor(i);
        if (box.grid != g || !box.visible) continue;
        QLineEdit* edit = view.edit(form.boxes[i], form.boxes[i].caption.c_str());
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0.00000")) + 12);
        if (single)
            layout->addWidget(edit, 0, 1);
        else
            layout->addWidget(edit, top + 1 + box.row, 1 + box.column);
    }
    if (single) layout->setColumnStretch(2, 1);
    return layout;
}

}  // namespace

void registerPriceViews(QtUi& ui, HelpOpener help) {
    ui.registerView("TrateDlog", [help](platform::ui::Form& f, QWidget* parent) {
        auto* form = dynamic_cast<setup::TrateDlog*>(&f);
        if (!form) return FormResult::Cancel;
        StepView view(*form, help, parent);
        auto* body = new QVBoxLayout;
        for (int g = 0; g < static_cast<int>(form->page.grids.size()); ++g)
            if (form->page.gridShown(g)) body->addLayout(gridLayout(view, *form, g));
        view.finish(body);
        view.exec();
        return view.pressed();
    });
}

}  // namespace zalvort::gui
