// The form pages as drawn by the generator and committed under data/bitmaps:
// what each page shows keeps apart, and a drawing file that does not read
// stops the statement before it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/print/layout_check.h"
#include "platform/text/errors.h"
#include "tests/support/temp_dir.h"
#include "tests/zalvort/statement/form_shapes.h"
#include "zalvort/statement/form_layout.h"

namespace fs = std::filesystem;
using platform::print::DrawCall;
using zalvort::prices::FormShape;

TEST(FormDrawing, EveryPageKeepsItsTextsAndFigureBoxesApart) {
    const fs::path bitmaps = fs::path(ZV_SOURCE_DIR) / "data/bitmaps";
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(bitmaps)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".png")) continue;
        const std::string page = entry.path().stem().string();
        SCOPED_TRACE(page);
        const std::vector<FormShape> shapes = zalvort::prices::loadPageDrawing(bitmaps, page);
        ASSERT_FALSE(shapes.empty()) << "every page image has its drawing";
        ++pages;
        const std::vector<DrawCall> calls = zvtest::drawCallsOf(shapes);
        std::vector<const FormShape*> figures;
        for (const FormShape& s : shapes)
            if (s.kind == FormShape::Kind::Figure) figures.push_back(&s);
        // Form points: the printable part of the page lies 9.4 points in.
        for (const std::string& fault : platform::print::layoutFaults(calls, 585, 760))
            ADD_FAILURE() << fault;
        // Neighbouring figure boxes never share an edge: each row and column
        // is drawn once. A box may stand inside another (a number inside the
        // address block).
        for (std::size_t i = 0; i < figures.size(); ++i) {
            for (std::size_t j = i + 1; j < figures.size(); ++j) {
                const FormShape& a = *figures[i];
                const FormShape& b = *figures[j];
                auto within = [](const FormShape& in, const FormShape& out) {
                    return in.x1 > out.x1 && in.x2 < out.x2 && in.y1 > out.y1 && in.y2 < out.y2;
                };
                const bool apart = a.x2 < b.x1 || b.x2 < a.x1 || a.y2 < b.y1 || b.y2 < a.y1 ||
                                   within(a, b) || within(b, a);
                EXPECT_TRUE(apart)
                    << "boxes (" << a.x1 << "," << a.y1 << ")-(" << a.x2 << "," << a.y2 << ") and ("
                    << b.x1 << "," << b.y1 << ")-(" << b.x2 << "," << b.y2 << ") touch";
            }
        }
    }
    EXPECT_EQ(pages, 21);
}

TEST(FormDrawing, ReadsShapesAndNamesALineThatDoesNotRead) {
    struct Case {
        const char* file;  // "" for no file at all
        std::size_t shapes;
        const char* error;  // a part of the message, or "" when it reads
    };
    const Case cases[] = {
        {"", 0, ""},
        {"page\r\nfigure 1 2 3 4\r\ntext 1 2 3 4 Total postage\r\nrule 0 5 10 5\r\n", 3, ""},
        {"page\r\nfigure 1 2 3\r\n", 0, "Line 2 of the form drawing"},
        {"page\r\nfigure 1 2 3 4\r\ncircle 1 2 3 4\r\n", 0, "Line 3 of the form drawing"},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        zvtest::TempDir dir;
        if (*cases[n].file)
            std::ofstream(dir.path() / "3602r_p2.shapes.txt", std::ios::binary) << cases[n].file;
        if (*cases[n].error) {
            try {
                zalvort::prices::loadPageDrawing(dir.path(), "3602r_p2");
                ADD_FAILURE() << n << " read";
            } catch (const platform::UserError& e) {
                EXPECT_NE(std::string(e.what()).find(cases[n].error), std::string::npos)
                    << n << " " << e.what();
            }
            continue;
        }
        const auto shapes = zalvort::prices::loadPageDrawing(dir.path(), "3602r_p2");
        ASSERT_EQ(shapes.size(), cases[n].shapes) << n;
        if (n == 1) {
            EXPECT_EQ(shapes[1].text, "Total postage");
        }
    }
}

// Page 1 of the Standard Mail and First-Class forms prints a "$" in each of
// its three money boxes (total postage, postage affixed, additional
// postage); the Periodicals form prints none.
TEST(FormDrawing, PageOneMoneyBoxesPrintTheirOwnSign) {
    const fs::path bitmaps = fs::path(ZV_SOURCE_DIR) / "data/bitmaps";
    const std::pair<const char*, int> pages[] = {
        {"3602r_p1", 3}, {"3602n_p1", 3}, {"3600fcm_p1", 3}, {"3541_p1", 0}, {"3602r_p2", 0}};
    for (const auto& [page, signs] : pages) {
        const std::vector<FormShape> shapes = zalvort::prices::loadPageDrawing(bitmaps, page);
        int found = 0;
        for (const FormShape& s : shapes)
            if (s.kind == FormShape::Kind::Figure && zalvort::prices::printsCurrencySign(shapes, s))
                ++found;
        EXPECT_EQ(found, signs) << page;
    }
}

// The check of the layout tests: a figure that brings its own "$" into a box
// where the form prints one is a fault; one without, or in a box without a
// form "$", is not.
TEST(FormDrawing, ASecondSignInAMoneyBoxIsAFault) {
    const std::vector<FormShape> shapes = {
        {FormShape::Kind::Figure, 100, 100, 200, 115, {}},
        {FormShape::Kind::Text, 102, 103, 106, 109, "$"},
        {FormShape::Kind::Figure, 300, 100, 400, 115, {}},
    };
    const struct {
        const char* text;
        double left;
        std::size_t faults;
    } cases[] = {
        {"$714.73", 160, 1},                                           // "$ $714.73"
        {"-$66.60", 160, 1}, {"714.73", 160, 0}, {"$714.73", 360, 0},  // the box prints no "$"
        {"$714.73", 220, 0},                                           // outside every box
    };
    // The sheet stands 8.4 points up and left of the form, as printed.
    const double shift = -8.4;
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        DrawCall text;
        text.op = DrawCall::Op::Text;
        text.text = cases[n].text;
        text.x = cases[n].left + shift;
        text.y = text.boxTop = 102 + shift;
        text.boxRight = text.x + 30;
        text.boxBottom = text.boxTop + 11;
        EXPECT_EQ(zvtest::secondSignFaults(shapes, shift, shift, {text}).size(), cases[n].faults)
            << n << " " << cases[n].text;
    }
}

// The check of the layout tests: a mark whose ink comes within half a point
// of its check box's edge stands off its box.
TEST(FormDrawing, AMarkOffItsCheckBoxIsAFault) {
    // The check box of a 12-point mark at (31, 56).
    const std::vector<FormShape> shapes = {
        {FormShape::Kind::Figure, 28.96, 57.68, 39.04, 67.76, {}}};
    const struct {
        const char* text;
        double size, y;
        std::size_t faults;
    } cases[] = {
        {"x", 12, 56, 0}, {"x", 9, 57, 0},
        {"x", 12, 57, 1},  // its baseline runs over the box's bottom
        {"X", 12, 55, 1},  // a capital reaches above the box's top
        {"X", 9, 57, 0},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        DrawCall mark;
        mark.op = DrawCall::Op::Text;
        mark.text = cases[n].text;
        mark.font.size = cases[n].size;
        mark.x = 31;
        mark.y = cases[n].y;
        EXPECT_EQ(zvtest::markFaults(shapes, 0, 0, {mark}).size(), cases[n].faults) << n;
    }
}
