// The postal list editor and the ZIP-range editor on table files of a
// temporary folder: what each close, click and typed text leaves in memory and
// in the files the next sort reads.
#include "zalvort/presort/postal_list_editor.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/text/errors.h"
#include "platform/ui/scripted_ui.h"
#include "tests/support/temp_dir.h"
#include "zalvort/presort/zip_range_editor.h"

namespace table = zalvort::table;
using namespace zalvort::presort;
using platform::text::TextList;
using platform::ui::Form;
using platform::ui::FormResult;
using platform::ui::ScriptedUi;

namespace {

using Values = std::map<int, std::string>;

// The fixture puts real table files in a temporary folder. The ZIP-range editor and the postal
// list dialog share one TableLists, and the dialog holds the ZIP editor to open it from OK.
class PostalEditorTest : public ::testing::Test {
  protected:
    zvtest::TempDir dir;
    // Members are built in declaration order. dir must come before tables, and zips before dialog,
    // because each later member takes the earlier one.
    zalvort::TableLists tables{dir.path()};
    ScriptedUi ui;
    TEditZipsDlog zips{tables, ui};
    TUpdateDlog dialog{tables, ui, zips};

    std::filesystem::path file(int n) { return dir / std::string(zalvort::tableFileName(n)); }
    void writeList(int n, std::vector<std::string> lines) {
        // The file is saved first, then reloaded into tables, so that memory and disk start out
        // equal.
        TextList(std::string(zalvort::tableFileName(n)), std::move(lines)).save(file(n));
        tables.load(n);
    }
    // A chart whose prefix lines hold "0" but for `values`.
    void writeChart(int n, const Values& values, std::size_t lineCount = 1000,
                    const std::string& line0 = "") {
        std::vector<std::string> lines(lineCount, "0");
        lines[0] = line0;
        for (const auto& [line, v] : values) lines[static_cast<std::size_t>(line)] = v;
        writeList(n, lines);
    }
    std::vector<std::string> fileLines(int n) { return TextList::load(file(n)).lines(); }
    // The lines 1-999 of a chart that are not "0".
    Values owned(const TextList& chart) {
        Values v;
        for (int p = 1; p <= 999; ++p)
            if (chart.at(static_cast<std::size_t>(p)) != "0")
                v[p] = chart.at(static_cast<std::size_t>(p));
        return v;
    }
    // The ZIP-range editor on label `label` of pair `key`; `act` plays the user.
    void editZips(int key, int label, std::function<void(TEditZipsDlog&)> act) {
        // The handler is queued before showModal shows the form. Returning Ok makes the editor try
        // to save the text that act left.
        ui.expectForm("TEditZipsDlog", [act](Form& f) {
            act(static_cast<TEditZipsDlog&>(f));
            return FormResult::Ok;
        });
        // key selects the list and chart pair, and Tag is the number of the label whose ZIPs are
        // edited.
        zips.key = key;
        zips.Tag = label;
        zips.showModal();
    }
    void editList(int key, std::function<void(TUpdateDlog&)> act) {
        ui.expectForm("TUpdateDlog", [act](Form& f) {
            act(static_cast<TUpdateDlog&>(f));
            // Cancel closes the list dialog once act is done. allAnswered then shows that every
            // queued form and message was used.
            return FormResult::Cancel;
        });
        editPostalList(dialog, key);
        EXPECT_TRUE(ui.allAnswered());
    }
};

}  // namespace

TEST_F(PostalEditorTest, SavingALabelsZipsGivesItExactlyThosePrefixes) {
    struct Case {
        std::string what;
        int key;
        Values before;
        int label;
        std::string text;
        Values after;
    };
    // Each case sets the pair key, the chart lines before, the label edited, the typed text and
    // the non-"0" chart lines expected after the save. Under key 3, a label holding exactly one
    // prefix has it stored negative, both for the edited label and for another label left with
    // one. Under key 1, marked lines are written unmarked.
    const std::vector<Case> cases = {
        {"empty text takes every prefix away",
         5,
         {{6, "2"}, {7, "2"}, {9, "1"}},
         2,
         "",
         {{9, "1"}}},
        {"a range and a piece",
         5,
         {},
         2,
         "006-009, 010",
         {{6, "2"}, {7, "2"}, {8, "2"}, {9, "2"}, {10, "2"}}},
        {"a prefix moves, the other label keeps the rest",
         5,
         {{10, "1"}, {11, "1"}},
         2,
         "010",
         {{10, "2"}, {11, "1"}}},
        {"outside 1-999 is dropped, a repeat written once", 5, {}, 3, "0, 5, 5, 1000", {{5, "3"}}},
        {"key 1 writes marked prefixes unmarked",
         1,
         {{5, "-2"}, {6, "2"}},
         2,
         "005-006",
         {{5, "2"}, {6, "2"}}},
        {"key 3: a single prefix is marked", 3, {}, 2, "007", {{7, "-2"}}},
        {"key 3: two prefixes are not", 3, {{7, "-2"}}, 2, "007, 008", {{7, "2"}, {8, "2"}}},
        {"key 3: a label left with one prefix is marked",
         3,
         {{20, "4"}, {21, "4"}},
         2,
         "020, 030",
         {{20, "2"}, {21, "-4"}, {30, "2"}}},
        {"key 3: a label left with two keeps them",
         3,
         {{20, "4"}, {21, "4"}, {22, "4"}},
         2,
         "020, 030",
         {{20, "2"}, {21, "4"}, {22, "4"}, {30, "2"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PostalListPair& pair = postalListPair(c.key);
        // The label list holds L1 to L4, so labels 1 to 4 exist for every case.
        writeList(pair.list, {"", "L1", "L2", "L3", "L4"});
        writeChart(pair.chart, c.before);
        editZips(c.key, c.label, [&](TEditZipsDlog& d) { d.ZipList = c.text; });
        // The chart is checked both in memory and in the saved file, so a save that skipped the
        // disk would fail.
        EXPECT_EQ(owned(tables.list(pair.chart)), c.after);
        EXPECT_EQ(owned(TextList::load(file(pair.chart))), c.after);
    }
}

TEST_F(PostalEditorTest, TextThatIsNoNumberKeepsTheDialogOpenAndTheChartAsItWas) {
    // Both labels exist so that Tag 2 shows the second one, "ADC B 020".
    writeList(table::adclist, {"", "ADC A 010", "ADC B 020"});
    writeChart(table::adcschrt, {{6, "2"}});
    const auto fileBefore = fileLines(table::adcschrt);
    int shown = 0;
    for (int round = 0; round < 2; ++round) {
        // Two showings are queued. The first types text that fails to read, and the second types a
        // valid range.
        ui.expectForm("TEditZipsDlog", [&, round](Form& f) {
            auto& d = static_cast<TEditZipsDlog&>(f);
            ++shown;
            if (round == 0) {
                EXPECT_EQ(d.Label1, "Zips for: ADC B 020");
                EXPECT_EQ(d.ZipList, "006");
                d.ZipList = "006 - 009";
            } else {
                // Shown again with the text as the user left it.
                EXPECT_EQ(d.ZipList, "006 - 009");
                // After the refused save, neither memory nor the file has changed.
                EXPECT_EQ(owned(tables.list(table::adcschrt)), (Values{{6, "2"}}));
                EXPECT_EQ(fileLines(table::adcschrt), fileBefore);
                d.ZipList = "006-009";
            }
            return FormResult::Ok;
        });
    }
    zips.key = 5;
    zips.Tag = 2;
    zips.showModal();
    // Two showings means that the refusal reopened the editor instead of closing it.
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(ui.sawMessageContaining("'006 ' is not a valid integer value"));
    EXPECT_EQ(owned(tables.list(table::adcschrt)),
              (Values{{6, "2"}, {7, "2"}, {8, "2"}, {9, "2"}}));
}

TEST_F(PostalEditorTest, RevertBringsBackTheSavedText) {
    writeList(table::adclist, {"", "ADC A 010"});
    writeChart(table::adcschrt, {{6, "1"}, {7, "1"}});
    // Revert rebuilds the text from the chart, "006-007" for prefixes 6 and 7, and selects it. The
    // Ok that follows saves that same text, so the chart stays as it was.
    editZips(5, 1, [](TEditZipsDlog& d) {
        d.ZipList = "100";
        d.revertbtnClick();
        EXPECT_EQ(d.ZipList, "006-007");
        EXPECT_TRUE(d.zipListSelected);
    });
    EXPECT_EQ(owned(tables.list(table::adcschrt)), (Values{{6, "1"}, {7, "1"}}));
}

TEST_F(PostalEditorTest, ZoneChartKeepsOriginAndStampOnlyWhileUnchanged) {
    writeList(table::zonelist, {"", "ZONE 1", "ZONE 2"});
    Values zones;
    for (int p = 1; p <= 999; ++p) zones[p] = p < 500 ? "1" : "2";
    writeChart(table::zonechrt, zones, 1001, "122");
    tables.list(table::zonechrt).set(1000, "20260101");
    tables.save(table::zonechrt);

    // Ok with no change keeps both the origin line and the stamp.
    editZips(15, 1, [](TEditZipsDlog&) {});
    EXPECT_EQ(tables.value(table::zonechrt, 0), "122");
    EXPECT_EQ(fileLines(table::zonechrt)[1000], "20260101");

    editZips(15, 2, [](TEditZipsDlog& d) { d.ZipList = "499-999"; });
    EXPECT_EQ(tables.value(table::zonechrt, 499), "2");
    EXPECT_EQ(fileLines(table::zonechrt)[0], "");
    EXPECT_EQ(fileLines(table::zonechrt)[1000], "");
    EXPECT_EQ(fileLines(table::zonechrt).size(), 1001u);
}

TEST_F(PostalEditorTest, OmxDestinationsKeepTheTextAsTypedOnceItReads) {
    writeList(table::omxelist, {"", "OMX A NY 120", "OMX B NY 130"});
    writeList(table::omxdchrt, {"", "120-129", "1O0"});  // line 2 stored before it was checked

    editZips(17, 1, [](TEditZipsDlog& d) {
        EXPECT_EQ(d.ZipList, "120-129");
        d.ZipList = " 120-125,130";
    });
    // The OMX file keeps the text exactly as typed, leading blank included, once it reads.
    EXPECT_EQ(fileLines(table::omxdchrt)[1], " 120-125,130");

    // Text the sort could not read is refused; what was stored may be left.
    ui.expectForm("TEditZipsDlog", [](Form& f) {
        static_cast<TEditZipsDlog&>(f).ZipList = "120-1x";
        return FormResult::Ok;
    });
    editZips(17, 2, [](TEditZipsDlog& d) {
        EXPECT_EQ(d.ZipList, "120-1x");
        d.ZipList = "1O0";
    });
    EXPECT_TRUE(ui.sawMessageContaining("'1x' is not a valid integer value"));
    EXPECT_EQ(fileLines(table::omxdchrt)[2], "1O0");

    // Empty text is stored as an empty line.
    editZips(17, 1, [](TEditZipsDlog& d) { d.ZipList = ""; });
    EXPECT_EQ(fileLines(table::omxdchrt)[1], "");

    // A label added to the OMX list after the file was made.
    tables.list(table::omxelist).add("OMX C NY 140");
    editZips(17, 3, [](TEditZipsDlog& d) {
        EXPECT_EQ(d.ZipList, "");
        d.ZipList = "140";
    });
    EXPECT_EQ(fileLines(table::omxdchrt), (std::vector<std::string>{"", "", "1O0", "140"}));
}

TEST_F(PostalEditorTest, NextAndPrevWrapAroundAndTypingLocksTheDialogUntilRevert) {
    writeList(table::adclist, {"", "ADC A 010", "ADC B 020", "ADC C 030"});
    writeChart(table::adcschrt, {});
    editList(5, [](TUpdateDlog& d) {
        // With no second print line, Label2 stays hidden.
        EXPECT_EQ(d.caption, "ADC Labels - Standard");
        EXPECT_FALSE(d.Label2.visible);
        EXPECT_EQ(d.Label1.text, "ADC A 010");
        // Prev from label 1 wraps to the last label, 3, and Next from label 3 wraps back to 1.
        d.prevbtnClick();
        EXPECT_EQ(d.currentLabel, 3);
        EXPECT_EQ(d.Label1.text, "ADC C 030");
        d.nextbtnClick();
        EXPECT_EQ(d.currentLabel, 1);
        // Typed text is upper-cased. While it differs from the stored label, the dialog can only
        // be saved or reverted.
        d.Label1Change("adc x 010");
        EXPECT_EQ(d.Label1.text, "ADC X 010");
        for (auto* b : {&d.prevbtn, &d.nextbtn, &d.newbtn, &d.CancelBtn}) EXPECT_FALSE(b->enabled);
        d.revertbtnClick();
        EXPECT_EQ(d.Label1.text, "ADC A 010");
        for (auto* b : {&d.prevbtn, &d.nextbtn, &d.newbtn, &d.CancelBtn}) EXPECT_TRUE(b->enabled);
    });
    // The list closed with Cancel, so the typed label never reached the file.
    EXPECT_EQ(fileLines(table::adclist)[1], "ADC A 010");
}

TEST_F(PostalEditorTest, TheCloseBoxAsksBeforeAnUnsavedEditIsDropped) {
    writeList(table::adclist, {"", "ADC A 010"});
    writeChart(table::adcschrt, {});
    editList(5, [this](TUpdateDlog& d) {
        // With nothing typed, the close box closes without asking.
        EXPECT_TRUE(d.FormCloseQuery());  // nothing typed: closes as Leave does
        d.Label1Change("adc x 010");
        // Once text is typed, closing asks first. "No" keeps the dialog open with the edit in
        // place, and "Yes" lets it close without saving.
        ui.expectMessage("Close without saving them?", platform::ui::Answer::No);
        EXPECT_FALSE(d.FormCloseQuery());
        EXPECT_EQ(d.Label1.text, "ADC X 010");
        ui.expectMessage("Close without saving them?", platform::ui::Answer::Yes);
        EXPECT_TRUE(d.FormCloseQuery());
    });
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(fileLines(table::adclist)[1], "ADC A 010");
}

TEST_F(PostalEditorTest, NewLabelIsAppendedAndItsZipsEditedUnderItsNumber) {
    writeList(table::adclist, {"", "ADC A 010"});
    writeChart(table::adcschrt, {{10, "1"}});
    ui.expectForm("TUpdateDlog", [this](Form& f) {
        auto& d = static_cast<TUpdateDlog&>(f);
        // New empties the label and marks it pending until OK.
        d.newbtnClick();
        EXPECT_TRUE(d.newLabelPending);
        EXPECT_EQ(d.Label1.text, "");
        d.Label1Change("ADC New 020");
        ui.expectForm("TEditZipsDlog", [](Form& z) {
            auto& zd = static_cast<TEditZipsDlog&>(z);
            // The ZIP editor opens under Tag 2, the number the appended label will get, with no
            // prefixes yet.
            EXPECT_EQ(zd.Tag, 2);
            EXPECT_EQ(zd.Label1, "Zips for: ADC NEW 020");
            EXPECT_EQ(zd.ZipList, "");
            zd.ZipList = "020-021";
            return FormResult::Ok;
        });
        d.OKBtnClick();
        EXPECT_FALSE(d.newLabelPending);
        EXPECT_EQ(d.labelCount, 2);
        EXPECT_EQ(d.currentLabel, 2);
        for (auto* b : {&d.prevbtn, &d.nextbtn, &d.newbtn, &d.CancelBtn}) EXPECT_TRUE(b->enabled);
        return FormResult::Cancel;
    });
    editPostalList(dialog, 5);
    // The new label is appended upper-cased, and its prefixes 20 and 21 are stored under label 2.
    // The existing label 1 keeps prefix 10.
    EXPECT_EQ(fileLines(table::adclist),
              (std::vector<std::string>{"", "ADC A 010", "ADC NEW 020"}));
    EXPECT_EQ(owned(TextList::load(file(table::adcschrt))),
              (Values{{10, "1"}, {20, "2"}, {21, "2"}}));
}

TEST_F(PostalEditorTest, TwoLineLabelsAndUnchangedSavesStillRewriteTheList) {
    writeList(table::scflist, {"", "ALBANY NY 120*SECOND LINE", "MID-ISLAND NY 117"});
    writeChart(table::scfchrt, {{120, "1"}});
    // The list file is deleted after loading. The check below then shows that OK with nothing
    // changed writes the list again.
    std::filesystem::remove(file(table::scflist));
    ui.expectForm("TUpdateDlog", [this](Form& f) {
        auto& d = static_cast<TUpdateDlog&>(f);
        EXPECT_EQ(d.Label1.text, "ALBANY NY 120");
        // The text after '*' goes to Label2, though Label2 stays hidden. On save, the two lines
        // are joined again with '*'.
        EXPECT_EQ(d.Label2.text, "SECOND LINE");
        EXPECT_FALSE(d.Label2.visible);
        ui.expectForm("TEditZipsDlog", [](Form& z) {
            EXPECT_EQ(static_cast<TEditZipsDlog&>(z).Label1, "Zips for: ALBANY NY 120");
            return FormResult::Ok;
        });
        d.OKBtnClick();
        return FormResult::Cancel;
    });
    editPostalList(dialog, 4);
    EXPECT_EQ(fileLines(table::scflist)[1], "ALBANY NY 120*SECOND LINE");
    EXPECT_EQ(fileLines(table::scfchrt)[120], "1");
}

TEST_F(PostalEditorTest, ZoneNamesAreFixedButTheirZipsCanBeEdited) {
    writeList(table::zonelist, {"", "ZONE 1", "ZONE 2"});
    writeChart(table::zonechrt, {{5, "1"}, {6, "2"}}, 1001, "122");
    ui.expectForm("TUpdateDlog", [this](Form& f) {
        auto& d = static_cast<TUpdateDlog&>(f);
        // Zone names are read-only and New is off, so the focus starts on OK.
        EXPECT_TRUE(d.Label1.readOnly);
        EXPECT_FALSE(d.newbtn.enabled);
        EXPECT_FALSE(d.Label4.visible);
        EXPECT_EQ(d.focus, TUpdateDlog::Focus::OKBtn);
        // Neither the typed name nor the New click changes the label, and no new label becomes
        // pending.
        d.Label1Change("ZONE 9");
        d.newbtnClick();
        EXPECT_EQ(d.Label1.text, "ZONE 1");
        EXPECT_FALSE(d.newLabelPending);
        d.nextbtnClick();
        ui.expectForm("TEditZipsDlog", [](Form& z) {
            auto& zd = static_cast<TEditZipsDlog&>(z);
            EXPECT_EQ(zd.Tag, 2);
            // Zone 2 owns only prefix 6 in this chart.
            EXPECT_EQ(zd.ZipList, "006");
            return FormResult::Ok;
        });
        d.OKBtnClick();
        EXPECT_FALSE(d.newbtn.enabled);
        return FormResult::Cancel;
    });
    editPostalList(dialog, 15);
    EXPECT_EQ(fileLines(table::zonelist), (std::vector<std::string>{"", "ZONE 1", "ZONE 2"}));
    EXPECT_EQ(fileLines(table::zonechrt)[0], "122");
}

TEST_F(PostalEditorTest, ChangedLabelsTheirReadersCannotUseAreRefused) {
    writeList(table::adclist, {"", "ADC A 010", "OLD LABEL WITHOUT CODE"});
    writeChart(table::adcschrt, {});
    ui.expectForm("TUpdateDlog", [this](Form& f) {
        auto& d = static_cast<TUpdateDlog&>(f);
        // A changed ADC label with no code is refused on OK. No ZIP editor opens, and Cancel stays
        // disabled until Revert.
        d.Label1Change("ADC ALBANY");
        d.OKBtnClick();  // refused: no ZIP-range editor, nothing saved
        EXPECT_TRUE(ui.sawMessageContaining("cannot be used"));
        EXPECT_FALSE(d.CancelBtn.enabled);
        d.revertbtnClick();
        d.nextbtnClick();
        // An old label that was never changed still opens its ZIP ranges.
        ui.expectForm("TEditZipsDlog", [](Form&) { return FormResult::Ok; });
        d.OKBtnClick();
        return FormResult::Cancel;
    });
    editPostalList(dialog, 5);
    EXPECT_EQ(fileLines(table::adclist)[1], "ADC A 010");
    EXPECT_EQ(ui.shown().size(), 1u);
}

TEST(LabelRules, EachListIsCheckedAsItsReadersReadIt) {
    struct Case {
        int list;
        std::string label;
        bool usable;
    };
    // Each case pairs a list with a label text and says whether its rule accepts it.
    const std::vector<Case> cases = {
        // The 3-digit level puts the prefix after the first print line, so
        // any text reads: a city ending in digits, a second print line.
        {table::tdlist, "HARTFORD CT", true},
        {table::tdlist, "NEW CITY XX 999", true},
        {table::tdlist, "061", true},
        {table::tdlist, "HARTFORD CT*UNIQUE CITY", true},
        {table::tdsclist, "SAN JUAN PR 006", true},
        {table::tdsclist, "SAN JUAN PR 006*CARIBBEAN", true},
        {table::tdsclist, "SAN JUAN PR*006", false},
        {table::tdbndllist, "ALBANY NY 12", false},
        {table::scflist, "ALBANY NY 120", true},
        {table::scflist, "ALBANY NY 120!", true},
        {table::scflist, "ALBANY NY 12!", false},
        {table::scflist, "ALBANY NY", false},
        {table::scflist, "MID-ISLAND NY 117*SECOND PRINT LINE", true},
        {table::scflist, "MID-ISLAND NY 117!*SECOND PRINT LINE", true},
        {table::scflist, "MID-ISLAND NY*SECOND PRINT LINE 117", false},
        {table::adclist, "ADC ALBANY NY 120", true},
        {table::adclist, "ADC DV DANIELS NJ 07099", true},
        {table::adclist, "ADC ALBANY NY 120*2ND", true},
        {table::adclist, "ADC ALBANY NY 12", false},
        {table::adclist, "ADC ALBANY", false},
        {table::aadclist, "120", false},
        {table::ndclist, "NDC GREENSBORO NC 27075", true},
        {table::asflist, "ASF X 1234", false},
        {table::ndcalist, "SPFLD MA 011", true},
        {table::nndclist, "ALBANY", false},
        {table::madclist, "ALBANY ", false},
        {table::omxelist, "OMX ALBANY NY 120", true},
        {table::omxelist, "OMX*ALBANY NY 120", false},
        // Every label is printed: a control character is damage, not text.
        {table::nndclist, "ALBANY\x01 NY", false},
        {table::zonelist, "ZONE\t1", false},
        {table::zonelist, "ZONE 1", true},
        // A label is numbered by its line: an empty one, or one of blanks
        // alone, would be damage.
        {table::tdlist, "", false},
        {table::zonelist, "", false},
        {table::scflist, "", false},
        {table::tdlist, "   ", false},
        {table::zonelist, " ", false},
        {table::tdlist, " HARTFORD CT", true},
    };
    // labelRuleProblem returns an empty text for a usable label and a message otherwise.
    for (const Case& c : cases)
        EXPECT_EQ(labelRuleProblem(c.list, c.label).empty(), c.usable)
            << zalvort::tableFileName(c.list) << ": " << c.label;
}

TEST(LabelRules, EveryInstalledLabelPassesItsListsRule) {
    const auto tablesDir = std::filesystem::path(ZV_SOURCE_DIR) / "data" / "tables";
    for (const PostalListPair& pair : postalListPairs()) {
        TextList list = TextList::load(tablesDir / std::string(zalvort::tableFileName(pair.list)));
        for (std::size_t n = 1; n < list.count(); ++n)
            EXPECT_EQ(labelRuleProblem(pair.list, list.at(n)), "") << pair.key;
    }
}
