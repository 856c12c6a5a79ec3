/*
 * Tests MailTypeForm and the mail-categories step. They cover how activate and the click handlers
 * enable, caption and move the radio choices, which faults and notices validate shows and in what
 * order, how tray capacity converts to and from a stack count, and what mailCategoriesStep writes
 * or keeps. Each form is built from the fixture's tables and given indexes or texts, then
 * activated or validated, with messages going through a ScriptedUi. The last test runs the form's
 * validate and checkSettings over the same entries, so a weight the step stores must be one the
 * start accepts, and the reverse.
 */
#include "zalvort/setup/setup_mail_categories.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/setting_lines.h"
#include "tests/platform/net/test_http_server.h"
#include "tests/zalvort/setup/setup_fixture.h"

using namespace zalvort::setup;
using platform::ui::Answer;
using platform::ui::Form;
using platform::ui::FormResult;
namespace table = zalvort::table;

namespace {

// Renders which items of a radio group are enabled as one character per item, '1' for on and '0'
// for off. A group of five with items 0, 2 and 3 on reads "10110", and the cases compare these
// strings.
std::string enabledItems(const RadioGroup& g) {
    std::string s;
    for (std::size_t i = 0; i < g.items.size(); ++i) s += g.itemOn(static_cast<int>(i)) ? '1' : '0';
    return s;
}

// Captions expected for machsort item 0: normal0 in several letter and flats cases, flats0 for
// periodicals flats.
const std::string normal0 = "Machinable (normal sizes/shapes)";
const std::string flats0 = "Machinable on all USPS flats sorters per 301.3.0";

// Adds nothing to the shared setup fixture; it only names the suite.
class MailCategories : public zvtest::SetupFixture {};

}  // namespace

// One pass through the rule chain: the six indexes after name are set before activate, and every
// field after them is what activate must leave. Each field ending in "On" is in enabledItems form.
struct RuleCase {
    const char* name;
    int mailClass, price, size, barcoding, machinability, barcodeType;
    // What the chain leaves:
    int sizeAfter, priceAfter, barcodingAfter;
    const char* sizesOn;
    const char* barcodingOn;
    int machAfter;
    const char* machOn;
    // Expected captions of machsort items 0 and 1; the one case with an empty caption0 also
    // expects machOn "01", with item 0 off.
    std::string machCaption0, machCaption1;
    // Expected caption of WtMin item 0; in every case listed it is empty exactly where weightOn
    // starts with '0', so the threshold button is off whenever it has no caption.
    std::string threshold;
    // Expected WtMin index; every run starts it at 1, and in every case listed it is 1 exactly
    // where weightEdit expects PcWt enabled.
    int weightChoice;
    const char* weightOn;
    bool weightEdit, stackOn, sackOn;
    const char* trayOn;
    const char* barcodeTypesOn;
    int barcodeTypeAfter;
};

TEST_F(MailCategories, RuleChainGivesItemsCaptionsAndChoices) {
    // Take "commercial loses nonprofit parcels": size 4 is asked for, but sizesOn "10110" leaves
    // item 4 off, so the size falls to 3. machsort moves from 0 to 1, its only enabled item. In
    // "first class from flats", price 1, size 2 and barcoding 2 each drop to 0, since sizesOn
    // "11000" and barcodingOn "100" turn those items off.
    std::vector<RuleCase> cases = {
        {"standard letters not barcoded",
         0,
         0,
         0,
         1,
         0,
         0,
         0,
         0,
         1,
         "10110",
         "110",
         0,
         "11",
         normal0,
         "Nonmachinable",
         "3.3 or less",
         0,
         "10",
         false,
         true,
         false,
         "11",
         "000",
         0},
        {"first class from flats",
         1,
         1,
         2,
         2,
         1,
         0,
         0,
         0,
         0,
         "11000",
         "100",
         0,
         "10",
         normal0,
         "Nonmachinable",
         "1.0 or less",
         1,
         "11",
         true,
         true,
         false,
         "11",
         "111",
         0},
        {"periodicals classroom flats barcoded",
         2,
         2,
         2,
         0,
         1,
         2,
         2,
         2,
         0,
         "10100",
         "111",
         1,
         "11",
         flats0,
         "Machinable only on old sorters per 26.0",
         "",
         1,
         "01",
         true,
         true,
         true,
         "00",
         "111",
         2},
        {"nonprofit parcels co-sacked",
         0,
         1,
         4,
         2,
         0,
         1,
         4,
         1,
         0,
         "10111",
         "110",
         0,
         "11",
         "Machinable (rectangular, weighs 3.5 oz. or more)",
         "Irregular (odd shape, or any parcel under 3.5 oz.)",
         "",
         1,
         "01",
         true,
         false,
         true,
         "00",
         "000",
         0},
        {"commercial loses nonprofit parcels",
         0,
         0,
         4,
         1,
         0,
         2,
         3,
         0,
         1,
         "10110",
         "110",
         1,
         "01",
         "",
         "Either Machinable or Irregular",
         "",
         1,
         "01",
         true,
         false,
         true,
         "00",
         "000",
         2},
        {"first class postcards",
         1,
         0,
         1,
         1,
         0,
         0,
         1,
         0,
         0,
         "11000",
         "100",
         0,
         "10",
         normal0,
         "Nonmachinable",
         "1.0 or less",
         0,
         "10",
         false,
         true,
         false,
         "10",
         "111",
         0},
        {"periodicals letters not barcoded",
         2,
         0,
         0,
         1,
         1,
         0,
         0,
         0,
         1,
         "10100",
         "110",
         1,
         "11",
         normal0,
         "Nonmachinable",
         "",
         1,
         "01",
         true,
         true,
         false,
         "11",
         "000",
         0},
        {"periodicals letters barcoded",
         2,
         0,
         0,
         0,
         1,
         0,
         0,
         0,
         0,
         "10100",
         "110",
         0,
         "10",
         normal0,
         "Nonmachinable",
         "",
         1,
         "01",
         true,
         true,
         false,
         "11",
         "111",
         0},
        {"standard flats barcoded",
         0,
         0,
         2,
         0,
         1,
         0,
         2,
         0,
         0,
         "10110",
         "111",
         0,
         "10",
         "Automation-Compatible",
         "Not Automation-Compatible",
         "1.92 or less",
         1,
         "11",
         true,
         true,
         true,
         "00",
         "111",
         0},
        {"standard letters barcoded",
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         0,
         "10110",
         "110",
         0,
         "10",
         normal0,
         "Nonmachinable",
         "3.3 or less",
         1,
         "11",
         true,
         true,
         false,
         "11",
         "111",
         0},
    };
    // Every case builds a fresh form, so no index carries over. WtMin is forced to 1 so the cases
    // can show where activate moves it back to 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MailTypeForm form(tables, Mode::Wizard);
        form.Mailclass.index = c.mailClass;
        form.pricecat.index = c.price;
        form.Sizecat.index = c.size;
        form.Barcoding.index = c.barcoding;
        form.machsort.index = c.machinability;
        form.BarcodeType.index = c.barcodeType;
        form.WtMin.index = 1;
        // One activate runs the whole chain; the checks read what it left, with no click handler
        // involved.
        form.activate();
        EXPECT_EQ(form.Sizecat.index, c.sizeAfter);
        EXPECT_EQ(form.pricecat.index, c.priceAfter);
        EXPECT_EQ(form.Barcoding.index, c.barcodingAfter);
        EXPECT_EQ(enabledItems(form.Sizecat), c.sizesOn);
        EXPECT_EQ(enabledItems(form.Barcoding), c.barcodingOn);
        EXPECT_EQ(form.machsort.index, c.machAfter);
        EXPECT_EQ(enabledItems(form.machsort), c.machOn);
        // Captions are compared whether or not the item is enabled, so a caption change is caught
        // even on an item that is off.
        EXPECT_EQ(form.machsort.items[0], c.machCaption0);
        EXPECT_EQ(form.machsort.items[1], c.machCaption1);
        EXPECT_EQ(form.WtMin.items[0], c.threshold);
        EXPECT_EQ(form.WtMin.index, c.weightChoice);
        EXPECT_EQ(enabledItems(form.WtMin), c.weightOn);
        EXPECT_EQ(form.PcWt.enabled, c.weightEdit);
        EXPECT_EQ(form.stack.enabled, c.stackOn);
        EXPECT_EQ(form.sackMax.enabled, c.sackOn);
        EXPECT_EQ(enabledItems(form.TrayType), c.trayOn);
        EXPECT_EQ(enabledItems(form.BarcodeType), c.barcodeTypesOn);
        EXPECT_EQ(form.BarcodeType.index, c.barcodeTypeAfter);
    }
}

// Each click handler reruns the chain below its group without activate. A size change rewrites the
// sack label's range and the stack box state; a price or class change toggles size item 4.
TEST_F(MailCategories, ClickHandlersRunTheChainBelowThem) {
    MailTypeForm form(tables, Mode::Wizard);
    form.activate();
    // Size 3 gives the 25 - 70 range and size 2 the 35 - 70 range, the same bounds the parcels and
    // flats sack cases of the validation test hit.
    form.Sizecat.index = 3;
    form.SizecatClick();
    EXPECT_EQ(form.Label3, "Maximum pounds to place in any sack (25 - 70):");
    // Size 3 also turns the stack box off, as the parcel rows of the rule table expect.
    EXPECT_FALSE(form.stack.enabled);
    form.Sizecat.index = 2;
    form.SizecatClick();
    EXPECT_EQ(form.Label3, "Maximum pounds to place in any sack (35 - 70):");
    // Other Nonprofit Parcels only for Nonprofit Standard Mail.
    form.pricecat.index = 1;
    form.pricecatClick();
    EXPECT_TRUE(form.Sizecat.itemOn(4));
    // Class 2 turns size item 4 off again, although the price still selects item 1.
    form.Mailclass.index = 2;
    form.MailClassClick();
    EXPECT_FALSE(form.Sizecat.itemOn(4));
    // Enter in the weight box moves the choice off the threshold button to the typed-weight
    // choice.
    form.WtMin.index = 0;
    form.PcWtEnter();
    EXPECT_EQ(form.WtMin.index, 1);
}

// set prepares the form, and messages is the exact list validate must show, in order.
struct ValidationCase {
    const char* name;
    std::function<void(MailTypeForm&)> set;
    std::vector<std::string> messages;
    bool valid;
    // What the scripted UI replies to each expected message. The parcel notices show it matters:
    // Ok leaves the entry valid, Cancel makes it invalid.
    Answer noticeAnswer = Answer::Ok;
};

// No case expects more than one message. validate stops at the first fault, so in the empty-stack
// case the empty weight is never reported.
TEST_F(MailCategories, ValidationTellsEachFaultInOrder) {
    // Class, size, weight and machinability as stored in mailtype.dat, for the
    // notices that appear only after a change.
    auto stored = [](int cls, int size, const char* weight, int mach) {
        // Returns a setter that builds the same entries every time: price 1, barcoding index 1,
        // stack 10, sack 40 and the typed-weight choice, over the given class, size, weight and
        // machinability.
        return [=](MailTypeForm& f) {
            f.Mailclass.index = cls;
            f.pricecat.index = 1;
            f.Sizecat.index = size;
            f.machsort.index = mach;
            f.Barcoding.index = 1;
            // activate runs before the texts and WtMin are set, so the chain's own resets cannot
            // undo them and validate sees them as written.
            f.activate();
            f.stack.text = "10";
            f.sackMax.text = "40";
            f.WtMin.index = 1;
            f.PcWt.text = weight;
        };
    };
    // Runs base, then more, so a case changes only what it names on top of the stored entries.
    auto with = [](std::function<void(MailTypeForm&)> base,
                   std::function<void(MailTypeForm&)> more) {
        return [=](MailTypeForm& f) {
            base(f);
            more(f);
        };
    };
    // letters, flats and parcels are Standard Mail with machinability 1. npParcels is size 4 with
    // machinability 0 and weight 5; the notice cases type lighter weights over it.
    auto letters = stored(0, 0, "1", 1);
    auto flats = stored(0, 2, "1", 1);
    auto parcels = stored(0, 3, "5", 1);
    auto npParcels = stored(0, 4, "5", 0);
    // For standard letters the empty-weight message names the threshold button by the "3.3 or
    // less" caption that the rule chain gives those letters.
    std::string weightEmptyBoth =
        "Weight of each piece must be filled in, or the \"3.3 or less\" button must be selected.";
    std::vector<ValidationCase> cases = {
        {"empty stack hides the later faults",
         with(letters,
              [](auto& f) {
                  // Stack and weight are both bad, but only stackMissing is expected.
                  f.stack.text = "";
                  f.PcWt.text = "";
              }),
         {std::string(stackMissing)},
         false},
        {"zero stack",
         with(letters, [](auto& f) { f.stack.text = "0"; }),
         {std::string(stackMissing)},
         false},
        {"stack with a letter",
         with(letters, [](auto& f) { f.stack.text = "12a"; }),
         {std::string(stackMissing)},
         false},
        {"stack beyond any number",
         with(letters, [](auto& f) { f.stack.text = "99999999999999999999999"; }),
         {std::string(stackMissing)},
         false},
        {"flats sack 30",
         with(flats, [](auto& f) { f.sackMax.text = "30"; }),
         {std::string(flatsSackUnder35)},
         false},
        {"parcels sack 30", with(parcels, [](auto& f) { f.sackMax.text = "30"; }), {}, true},
        {"parcels sack 71",
         with(parcels, [](auto& f) { f.sackMax.text = "71"; }),
         {std::string(sackOver70)},
         false},
        {"flats sack 71",
         with(flats, [](auto& f) { f.sackMax.text = "71"; }),
         {std::string(sackOver70)},
         false},
        {"parcels sack 20",
         with(parcels, [](auto& f) { f.sackMax.text = "20"; }),
         {std::string(parcelsSackUnder25)},
         false},
        {"flats sack empty",
         with(flats, [](auto& f) { f.sackMax.text = ""; }),
         {std::string(sackMissing)},
         false},
        {"empty weight names the threshold button",
         with(letters, [](auto& f) { f.PcWt.text = ""; }),
         {weightEmptyBoth},
         false},
        {"two decimal points",
         with(stored(2, 2, "1", 1), [](auto& f) { f.PcWt.text = "1.2.3"; }),
         {"Piece weight must be filled in."},
         false},
        {"a lone point",
         with(stored(2, 2, "1", 1), [](auto& f) { f.PcWt.text = "."; }),
         {"Piece weight must be filled in."},
         false},
        {"zero weight",
         with(letters, [](auto& f) { f.PcWt.text = "0"; }),
         {"Piece weight must be filled in, or the \"3.3 or less\" button must be selected."},
         false},
        {"standard barcoded letters over 3.5",
         with(letters,
              [](auto& f) {
                  // Barcoding 0 makes these letters barcoded. So 17 fails on
                  // standardLettersOver35, while the nonbarcoded letters of 16 in the next case
                  // get standardNot16.
                  f.Barcoding.index = 0;
                  f.PcWt.text = "17";
              }),
         {std::string(standardLettersOver35)},
         false},
        {"standard nonbarcoded letters of 16",
         with(letters, [](auto& f) { f.PcWt.text = "16"; }),
         {std::string(standardNot16)},
         false},
        {"first class letters over 3.5",
         with(stored(1, 0, "1", 0), [](auto& f) { f.PcWt.text = "3.6"; }),
         {std::string(firstClassOver35)},
         false},
        {"periodicals letters over 3.5",
         with(stored(2, 0, "1", 1), [](auto& f) { f.PcWt.text = "3.6"; }),
         {std::string(periodicalLettersOver35)},
         false},
        {"standard flats of 16",
         with(flats, [](auto& f) { f.PcWt.text = "16"; }),
         {std::string(standardNot16)},
         false},
        {"periodicals machinable flats over 20",
         with(stored(2, 2, "1", 0),
              [](auto& f) {
                  // Machinability 0 bounds these flats at 20. With 1, the next two cases show 21
                  // passing and only 71 failing.
                  f.machsort.index = 0;
                  f.PcWt.text = "21";
              }),
         {std::string(periodicalFlatsOver20)},
         false},
        {"periodicals flats over 70",
         with(stored(2, 2, "1", 1), [](auto& f) { f.PcWt.text = "71"; }),
         {std::string(periodicalFlatsOver70)},
         false},
        {"periodicals old-sorter flats of 21",
         with(stored(2, 2, "1", 1), [](auto& f) { f.PcWt.text = "21"; }),
         {},
         true},
        {"marketing parcels of 16",
         with(parcels, [](auto& f) { f.PcWt.text = "16"; }),
         {std::string(standardNot16)},
         false},
        {"machinable parcel under 3.5",
         with(npParcels, [](auto& f) { f.PcWt.text = "3"; }),
         {std::string(parcelUnder35)},
         false},
        {"changed parcel under 5, OK",
         with(npParcels, [](auto& f) { f.PcWt.text = "4"; }),
         {std::string(parcelUnder5Notice)},
         true,
         Answer::Ok},
        {"changed parcel under 5, Cancel",
         with(npParcels, [](auto& f) { f.PcWt.text = "4"; }),
         {std::string(parcelUnder5Notice)},
         false,
         Answer::Cancel},
        {"changed parcel under 6",
         with(npParcels, [](auto& f) { f.PcWt.text = "5.5"; }),
         {std::string(parcelUnder6Notice)},
         true,
         Answer::Ok},
        {"parcel of 20",
         with(npParcels, [](auto& f) { f.PcWt.text = "20"; }),
         {std::string(standardNot16)},
         false},
        // No class rule bounds nonmachinable First-Class postcards; the
        // start-up check of the stored weight does.
        {"first class postcards over a full sack",
         with(stored(1, 1, "1", 1), [](auto& f) { f.PcWt.text = "1120.5"; }),
         {std::string(weightOverFullSack)},
         false},
        {"first class postcards of a full sack",
         with(stored(1, 1, "1", 1), [](auto& f) { f.PcWt.text = "1120"; }),
         {},
         true},
        // Under the threshold button the box is stored as it stands: it must
        // hold what the next start takes there, a weight or nothing.
        {"threshold with a weight typed",
         with(letters,
              [](auto& f) {
                  // Under the threshold button a plain weight or an empty box is stored as it
                  // stands, with no message.
                  f.WtMin.index = 0;
                  f.PcWt.text = "2.5";
              }),
         {},
         true},
        {"threshold with the box cleared",
         with(letters,
              [](auto& f) {
                  f.WtMin.index = 0;
                  f.PcWt.text = "";
              }),
         {},
         true},
        {"threshold with a blank after the weight",
         with(letters,
              [](auto& f) {
                  // A trailing blank refuses the box under the threshold button, just as letters
                  // do.
                  f.WtMin.index = 0;
                  f.PcWt.text = "3 ";
              }),
         {std::string(weightNotKept)},
         false},
        {"threshold with letters in the box",
         with(letters,
              [](auto& f) {
                  f.WtMin.index = 0;
                  f.PcWt.text = "abc";
              }),
         {std::string(weightNotKept)},
         false},
    };
    // scripted is strict and is told every expected message in order, with the case's answer to
    // each.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::ScriptedUi scripted;
        scripted.setStrict(true);
        for (const auto& m : c.messages) scripted.expectMessage(m, c.noticeAnswer);
        MailTypeForm form(tables, Mode::Wizard);
        c.set(form);
        // Faults reports through scripted; its valid() is compared with the case's verdict.
        Faults faults(scripted);
        form.validate(faults);
        std::vector<std::string> texts;
        for (const auto& s : scripted.shown()) {
            texts.push_back(s.text);
            // Every message shown, fault or notice alike, must come with the exclamation beep.
            EXPECT_EQ(s.beep, platform::Beep::Exclamation);
        }
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(faults.valid(), c.valid);
    }
}

TEST_F(MailCategories, UnchangedParcelShowsNoNotice) {
    set(table::mailtype, 1, "0");
    set(table::mailtype, 2, "1");
    set(table::mailtype, 3, "4");
    set(table::mailtype, 4, "1");
    set(table::mailtype, 5, "4");
    set(table::mailtype, 10, "0");
    set(table::mailtype, 11, "1");
    MailTypeForm form(tables, Mode::Menu);
    form.activate();
    // The sack is filled so no sack fault is raised first.
    form.sackMax.text = "40";
    // Strict on the fixture UI with nothing expected, so any message shown fails the test.
    ui.setStrict(true);
    Faults faults(ui);
    form.validate(faults);
    EXPECT_TRUE(faults.valid());
    EXPECT_TRUE(ui.shown().empty());
}

struct StackCase {
    const char* stack;
    const char* trayType;
    const char* line7;
    const char* line6;
};

TEST_F(MailCategories, TrayCapacitiesFromTheStackAndBack) {
    std::vector<StackCase> cases = {
        {"10", "0", "42", "37"},    {"10", "1", "43", "39"},    {"1", "0", "4", "5"},
        {"100", "0", "420", "359"}, {"100", "1", "435", "372"}, {"7", "1", "30", "27"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stack) + " / " + c.trayType);
        // trayCapacity and fullTrayMinimum take the tray as a bool, stackFromCapacity as its text.
        bool emm = std::string(c.trayType) == "1";
        EXPECT_EQ(trayCapacity(c.stack, emm), c.line7);
        EXPECT_EQ(fullTrayMinimum(c.stack, emm), c.line6);
        EXPECT_EQ(stackFromCapacity(c.line7, c.trayType), c.stack);
    }
    EXPECT_EQ(stackFromCapacity("x", "0"), "");
}

TEST_F(MailCategories, NextStoresAndWritesTheValidEntries) {
    ui.expectForm("TMailTypeDlog", [](Form& f) {
        auto& m = dynamic_cast<MailTypeForm&>(f);
        EXPECT_TRUE(m.nextBtn.visible);
        EXPECT_FALSE(m.okBtn.visible);
        EXPECT_FALSE(m.backBtn.visible);
        m.Mailclass.index = 0;
        m.MailClassClick();
        m.Sizecat.index = 0;
        m.SizecatClick();
        m.TrayType.index = 1;
        m.stack.text = "10";
        return FormResult::Next;
    });
    // stepNext comes only after validation passes; both the tables and the file are then checked
    // for the stored lines.
    EXPECT_EQ(mailCategoriesStep(tables, ui, Mode::Wizard), stepNext);
    EXPECT_EQ(tables.value(table::mailtype, 7), "43");
    EXPECT_EQ(tables.value(table::mailtype, 6), "39");
    EXPECT_EQ(fileLine(table::mailtype, 7), "43");
    EXPECT_EQ(fileLine(table::mailtype, 6), "39");
    EXPECT_EQ(fileLine(table::mailtype, 8), "1");
    // Built from the tables just written, without activate, so the stack "10" shown is read back
    // from what was stored.
    MailTypeForm reopened(tables, Mode::Menu);
    EXPECT_EQ(reopened.stack.text, "10");
    EXPECT_TRUE(reopened.okBtn.visible);
    EXPECT_FALSE(reopened.nextBtn.visible);
}

// Flats with a 30 lb sack fail on the first Next, so the step shows the window again with the
// entries as typed. Cancel there must leave both the file and the tables as they were.
TEST_F(MailCategories, FaultsShowTheWindowAgainAndCancelKeepsTheLastValidValues) {
    // Snapshots of the file bytes and the in-memory list, compared after the cancelled step.
    std::string before = fileBytes(table::mailtype);
    platform::text::TextList memory = tables.list(table::mailtype);
    int shown = 0;
    ui.expectForm("TMailTypeDlog", [&](Form& f) {
        ++shown;
        auto& m = dynamic_cast<MailTypeForm&>(f);
        m.Sizecat.index = 2;
        m.SizecatClick();
        m.sackMax.text = "30";
        return FormResult::Next;
    });
    ui.expectForm("TMailTypeDlog", [&](Form& f) {
        ++shown;
        // The entries are shown as the user left them.
        EXPECT_EQ(dynamic_cast<MailTypeForm&>(f).sackMax.text, "30");
        // Cancel on the second showing ends the step with stepCancel after the one fault message.
        return FormResult::Cancel;
    });
    EXPECT_EQ(mailCategoriesStep(tables, ui, Mode::Wizard), stepCancel);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{std::string(flatsSackUnder35)});
    EXPECT_EQ(fileBytes(table::mailtype), before);
    EXPECT_EQ(tables.list(table::mailtype), memory);
}

// A menu-mode Ok with class 0 sends nothing to the server. Class 2 makes two requests and shows
// zoneChartsChanged, so only periodicals ask for the zone stamp.
TEST_F(MailCategories, APeriodicalsMailingHasItsZoneStampChecked) {
    // Reply served for every target except the version file.
    std::string stampReply = "122" + std::string("20260101") + std::string(999, '1');
    zvtest::TestHttpServer server([&](const zvtest::TestHttpServer::Request& r) {
        if (r.target == "/files/version.txt")
            return zvtest::TestHttpServer::Response{200, "Zalvort Version 9.0.0", {}, false};
        return zvtest::TestHttpServer::Response{200, stampReply, {}, false};
    });
    // Points the step at the local test server.
    zalvort::OnlineSite site;
    site.address = server.base();
    set(table::zonechrt, 1000, "20250101");
    // Each choice goes through MailClassClick so the chain runs. It also fills stack, sack and
    // weight so validation passes and the step reaches the check.
    auto chooseClass = [](int cls) {
        return [cls](Form& f) {
            auto& m = dynamic_cast<MailTypeForm&>(f);
            m.Mailclass.index = cls;
            m.MailClassClick();
            m.stack.text = "10";
            m.sackMax.text = "40";
            m.WtMin.index = 1;
            m.PcWt.text = "2";
            return FormResult::Ok;
        };
    };
    ui.expectForm("TMailTypeDlog", chooseClass(0));
    EXPECT_EQ(mailCategoriesStep(tables, ui, Mode::Menu, site), stepNext);
    EXPECT_TRUE(server.requests().empty());

    ui.expectForm("TMailTypeDlog", chooseClass(2));
    EXPECT_EQ(mailCategoriesStep(tables, ui, Mode::Menu, site), stepNext);
    // A newer version is not mentioned after a stored mailing; the stamp is.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{std::string(zalvort::zoneChartsChanged)});
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].target, "/zalvortsitecgi/getzones2.pl?zip=999");
}

// A weight is checked by one rule where a person enters it and at every start
// that reads it: what the step stores passes the start, and what it refuses
// the start names, for each mailing and each weight, both sides of each bound.
TEST_F(MailCategories, TheStartTakesTheWeightsTheStepTakesAndNamesTheOthers) {
    struct Mailing {
        const char* what;
        int mailClass, price, size, barcoding, machinability;
    };
    const std::vector<Mailing> mailings = {
        {"standard barcoded letters", 0, 0, 0, 0, 0},
        {"standard nonbarcoded nonmachinable letters", 0, 0, 0, 1, 1},
        {"standard nonbarcoded machinable letters, weight not entered", 0, 0, 0, 1, 0},
        {"first class letters", 1, 0, 0, 0, 0},
        {"first class postcards, weight not entered", 1, 0, 1, 0, 0},
        {"standard flats", 0, 0, 2, 0, 0},
        {"periodicals letters", 2, 0, 0, 1, 0},
        {"periodicals machinable flats", 2, 0, 2, 0, 0},
        {"periodicals old-sorter flats", 2, 0, 2, 0, 1},
        {"marketing parcels", 0, 0, 3, 0, 1},
        {"nonprofit machinable parcels", 0, 1, 4, 0, 0},
        {"nonprofit irregular parcels", 0, 1, 4, 1, 1},
    };
    // Weights on and beside each bound the validation uses: empty, zero, non-numbers, leading or
    // trailing blanks, 3.5, 16, 20, 70 and 1120, plus one far beyond.
    const std::vector<std::string> weights = {
        "",  "0",  "abc",  " 2", "2 ",   "1.2.3", ".5",   "3.4",  "3.5",    "3.6",
        "6", "16", "15.9", "20", "20.1", "70",    "70.1", "1120", "1120.5", "99999"};
    // 12 mailings by 20 weights; each pair writes the stored lines, then validates a menu-mode
    // form through a UI with no expectations set.
    for (const Mailing& m : mailings) {
        for (const std::string& weight : weights) {
            SCOPED_TRACE(std::string(m.what) + ", \"" + weight + "\"");
            set(table::mailtype, 1, std::to_string(m.mailClass));
            set(table::mailtype, 2, std::to_string(m.price));
            set(table::mailtype, 3, std::to_string(m.size));
            set(table::mailtype, 4, "1");
            set(table::mailtype, 5, weight);
            set(table::mailtype, 10, std::to_string(m.machinability));
            set(table::mailtype, 11, std::to_string(m.barcoding));
            MailTypeForm form(tables, Mode::Menu);
            form.activate();
            platform::ui::ScriptedUi person;
            Faults faults(person);
            form.validate(faults);

            // The form's entries replace the stored list, so checkSettings judges exactly what the
            // step would store.
            tables.list(table::mailtype) = form.entries();
            const auto named = zalvort::checkSettings(tables, table::mailtype);
            // checkSettings must name a fault exactly when validate refused the entry; on a
            // mismatch the first message from either side is printed.
            EXPECT_EQ(named.empty(), faults.valid())
                << (named.empty() ? "" : named[0].message())
                << (person.shown().empty() ? "" : person.shown()[0].text);
            for (const auto& fault : named) EXPECT_EQ(fault.line, 5u) << fault.message();
        }
    }
}
