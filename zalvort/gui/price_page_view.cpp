/*
 * Lays out a rate page (TrateDlog) as rows and columns of labelled price boxes inside a StepView,
 * and registers that view with the Ui under "TrateDlog". pageLayout walks the page's grids in
 * order and puts their group labels, column labels, row labels, notes and boxes into one
 * QGridLayout. The `top` counter carries the next free row from one grid to the next. Each box is
 * matched to the form's edit entry by descriptor identity, and the StepView makes the edit itself.
 */
#include "zalvort/gui/price_page_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "zalvort/setup/rate_dlog.h"

namespace zalvort::gui {

namespace {

using platform::ui::FormResult;

// Fixed text centred in its cell, used for headings and notes over the grid columns.
QLabel* centred(const std::string& text) {
    QLabel* label = StepView::fixedText(text, false, false);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The grids of a page, one under the other in one layout so that their
// columns line up: group labels over the column labels, row labels on the
// left, a box in each bound cell. Labels with no visible box under them are
// left out, as are hidden boxes. A grid of one box is its caption and the box.
QLayout* pageLayout(StepView& view, setup::TrateDlog& form) {
    const prices::PricePage& page = form.page;
    auto* layout = new QGridLayout;
    layout->setHorizontalSpacing(4);
    layout->setVerticalSpacing(2);
    // top is the next free layout row. widest is the largest count of page columns any grid spans,
    // indent included.
    int top = 0, widest = 1;
    for (int g = 0; g < static_cast<int>(page.grids.size()); ++g) {
        if (!page.gridShown(g)) continue;
        const prices::PriceGrid& grid = page.grids[static_cast<std::size_t>(g)];
        // A grid with one unnamed row is shown as a caption beside its single box.
        const bool single = grid.rows.size() == 1 && grid.rows[0].empty();
        // Finds the form box whose descriptor is this very PriceBox, compared by address, and has
        // the StepView make its edit. Each edit is wide enough for "0.00000" plus 12 pixels.
        auto place = [&](const prices::PriceBox& box) {
            for (std::size_t i = 0; i < form.boxes.size(); ++i) {
                if (&form.descriptor(i) != &box) continue;
                QLineEdit* edit = view.edit(form.boxes[i], form.boxes[i].caption.c_str());
                edit->setFixedWidth(
                    edit->fontMetrics().horizontalAdvance(QStringLiteral("0.00000")) + 12);
                return edit;
            }
            return static_cast<QLineEdit*>(nullptr);
        };
        if (single) {
            QLabel* caption = StepView::fixedText(grid.title, false, false);
            caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The caption spans page columns 0 to 2, and the box goes in column 3.
            layout->addWidget(caption, top, 0, 1, 3);
            for (const prices::PriceBox& box : page.boxes)
                if (box.grid == g && box.visible) layout->addWidget(place(box), top, 3);
            top += 1;
            continue;
        }
        // Group labels take row top, and column labels the row under it. For example, with top 5
        // and groups present, the column labels sit in row 6 and grid row r in row 7 + r.
        const int columnRow = top + (grid.groups.empty() ? 0 : 1);
        const int left = 1 + grid.indent;  // the page column of the grid's first column
        layout->addWidget(StepView::fixedText(grid.title, false, false), columnRow, 0);
        for (const auto& group : grid.groups)
            if (page.groupShown(g, group))
                layout->addWidget(centred(group.label), top, left + group.firstColumn, 1,
                                  group.columns);
        for (std::size_t c = 0; c < grid.columns.size(); ++c)
            if (page.columnShown(g, static_cast<int>(c)))
                layout->addWidget(centred(grid.columns[c]), columnRow, left + static_cast<int>(c));
        for (std::size_t r = 0; r < grid.rows.size(); ++r)
            if (page.rowShown(g, static_cast<int>(r)))
                layout->addWidget(StepView::fixedText(grid.rows[r], false, false),
                                  columnRow + 1 + static_cast<int>(r), 0);
        for (const auto& note : grid.notes)
            layout->addWidget(centred(note.text), columnRow + 1 + note.row, left + note.firstColumn,
                              1, note.columns);
        for (const prices::PriceBox& box : page.boxes)
            if (box.grid == g && box.visible)
                layout->addWidget(place(box), columnRow + 1 + box.row, left + box.column);
        // The grid ends after its last shown row. With columnRow 6 and last shown row 3, top
        // becomes 11, which is kept 8 pixels high as a gap, and the next grid starts at 12.
        int lastRow = 0;
        for (std::size_t r = 0; r < grid.rows.size(); ++r)
            if (page.rowShown(g, static_cast<int>(r))) lastRow = static_cast<int>(r);
        top = columnRow + 2 + lastRow;
        widest = std::max(widest, grid.indent + static_cast<int>(grid.columns.size()));
        // A little room between grids.
        layout->setRowMinimumHeight(top, 8);
        ++top;
    }
    // Column 0 holds row labels and columns 1 to widest hold boxes, so all spare width goes to the
    // column after them and the grids stay packed to the left.
    layout->setColumnStretch(widest + 1, 1);
    return layout;
}

}  // namespace

void registerPriceViews(QtUi& ui, HelpOpener help) {
    ui.registerView("TrateDlog", [help](platform::ui::Form& f, QWidget* parent) {
        // Any other form type gives Cancel without showing a window.
        auto* form = dynamic_cast<setup::TrateDlog*>(&f);
        if (!form) return FormResult::Cancel;
        StepView view(*form, help, parent);
        view.finish(pageLayout(view, *form));
        view.exec();
        return view.pressed();
    });
}

}  // namespace zalvort::gui
