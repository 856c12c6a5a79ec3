/*
 * Tests MailerInfoForm and mailerInfoStep. They cover how a zip change names the facilities that
 * serve it from the charts and lists, how edits are upper-cased and cut to length, and which
 * faults validate reports in what order. They also check that a failed entry is shown again and
 * not written, while a valid one is. The fixture fills the charts for area 752, and a mailing's
 * class, size and barcoding stored in mailtype decide the third facility caption.
 */
#include "zalvort/setup/setup_mailer_info.h"

#include <gtest/gtest.h>

#include "tests/zalvort/setup/setup_fixture.h"

using namespace zalvort::setup;
using platform::ui::Form;
using platform::ui::FormResult;
namespace table = zalvort::table;

namespace {

class MailerInfo : public zvtest::SetupFixture {
  protected:
    MailerInfo() {
        // Area 752: SCF label 3, NDC label 2, no ASF, AADC label 4 and ADC label 5.
        for (int chart :
             {table::scfchrt, table::asfchrt, table::ndcchrt, table::aadschrt, table::adcpchrt})
            set(chart, 752, "0");
        set(table::scfchrt, 752, "3");
        set(table::scflist, 3, "SCF DALLAS TX 752");
        set(table::ndcchrt, 752, "-2");
        set(table::ndclist, 2, "NDC DALLAS TX 75199");
        set(table::asflist, 1, "ASF AMARILLO TX 79199");
        set(table::aadschrt, 752, "4");
        set(table::aadclist, 4, "AADC DALLAS TX 750");
        set(table::adcpchrt, 752, "5");
        set(table::adclist, 5, "ADC DALLAS TX 750");
        set(table::scfchrt, 100, "0");
    }
    void mailing(const char* cls, const char* size, const char* barcoding) {
        set(table::mailtype, 1, cls);
        set(table::mailtype, 3, size);
        set(table::mailtype, 11, barcoding);
    }
};

}  // namespace

// scf and third are the expected MlrSend items 1 and 2.
struct FacilityCase {
    const char* name;
    const char* cls;
    const char* size;
    const char* barcoding;
    const char* asf;  // asfchrt line 752
    const char* zip;
    std::string scf, third;
};

TEST_F(MailerInfo, ZipChangeNamesTheFacilitiesThatServeIt) {
    std::vector<FacilityCase> cases = {
        {"standard via the NDC", "0", "0", "1", "0", "75201", "the SCF DALLAS TX  scf",
         "the DALLAS TX  ndc"},
        {"standard via an ASF", "0", "2", "0", "1", "75201", "the SCF DALLAS TX  scf",
         "the AMARILLO TX  asf"},
        {"periodicals barcoded letters", "2", "0", "0", "0", "75201", "the SCF DALLAS TX  scf",
         "the DALLAS TX  aadc"},
        {"periodicals flats", "2", "2", "0", "0", "75201", "the SCF DALLAS TX  scf",
         "the DALLAS TX  adc"},
        {"no SCF", "0", "0", "1", "0", "10001", "10001 does not exist.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mailing(c.cls, c.size, c.barcoding);
        set(table::asfchrt, 752, c.asf);
        // A fresh form for each case, built after the chart and mailing writes so it reads them.
        MailerInfoForm form(tables, Mode::Wizard);
        form.MlrZip.assign(c.zip);
        form.MlrZipChange();
        EXPECT_EQ(form.MlrSend.items[0], std::string("the local carrier station for ") + c.zip);
        EXPECT_EQ(form.MlrSend.items[1], c.scf);
        EXPECT_EQ(form.MlrSend.items[2], c.third);
    }
    // Without an NDC or ADC label the discount is named as missing.
    set(table::asfchrt, 752, "0");
    set(table::ndcchrt, 752, "0");
    set(table::adcpchrt, 752, "0");
    // With the NDC, ASF and ADC labels cleared, item 2 names the missing discount: dndc for
    // standard, adc for periodicals.
    mailing("0", "0", "1");
    MailerInfoForm standard(tables, Mode::Wizard);
    standard.MlrZip.assign("75201");
    standard.MlrZipChange();
    EXPECT_EQ(standard.MlrSend.items[2], "No dndc discount for 75201.");
    mailing("2", "2", "1");
    MailerInfoForm periodical(tables, Mode::Wizard);
    periodical.MlrZip.assign("75201");
    periodical.MlrZipChange();
    EXPECT_EQ(periodical.MlrSend.items[2], "No adc discount for 75201.");
    // Four digits leave the captions as they were.
    periodical.MlrZip.assign("7520");
    periodical.MlrZipChange();
    EXPECT_EQ(periodical.MlrSend.items[0], "the local carrier station for 75201");
}

// assign upper-cases the city and cuts the zip to five characters and the mailer id to nine. Menu
// mode shows Ok and hides Back.
TEST_F(MailerInfo, EditsKeepTheirCaseAndLength) {
    MailerInfoForm form(tables, Mode::Menu);
    form.MlrCity.assign("dallas");
    form.MlrZip.assign("752019");
    form.MailerID.assign("1234567890");
    EXPECT_EQ(form.MlrCity.text, "DALLAS");
    EXPECT_EQ(form.MlrZip.text, "75201");
    EXPECT_EQ(form.MailerID.text, "123456789");
    EXPECT_TRUE(form.okBtn.visible);
    EXPECT_FALSE(form.backBtn.visible);
}

// Exact messages in order; an empty list means the entry is valid.
struct MailerValidationCase {
    const char* name;
    const char* barcodeType;  // mailtype.dat line 12
    const char* barcoding;    // line 11
    const char* tags;         // fonts.dat line 7
    const char* zip;
    const char* mailerId;
    std::vector<std::string> messages;
};

TEST_F(MailerInfo, ValidationOrder) {
    std::vector<MailerValidationCase> cases = {
        {"four digits", "0", "0", "0", "7520", "", {std::string(zipTooShort)}},
        {"a letter", "0", "0", "0", "75a01", "", {std::string(zipNotDigits)}},
        {"a bad zip hides the mailer id", "1", "0", "0", "7520", "", {std::string(zipTooShort)}},
        {"full service needs the id", "1", "0", "0", "75201", "", {std::string(mailerIdMissing)}},
        {"seven digits", "1", "0", "0", "75201", "1234567", {std::string(mailerIdLength)}},
        {"letters in the id", "1", "0", "0", "75201", "12345a", {std::string(mailerIdNotDigits)}},
        {"nine digits", "1", "0", "0", "75201", "123456789", {}},
        {"basic service, 1-inch tags", "0", "0", "0", "75201", "", {}},
        {"full service but not barcoded", "1", "1", "0", "75201", "", {}},
        {"full-service tags, nonbarcoded",
         "0",
         "1",
         "2",
         "75201",
         "1234567",
         {std::string(mailerIdLength)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set(table::mailtype, 12, c.barcodeType);
        set(table::mailtype, 11, c.barcoding);
        set(table::fonts, 7, c.tags);
        platform::ui::ScriptedUi scripted;
        MailerInfoForm form(tables, Mode::Wizard);
        form.MlrZip.text = c.zip;
        form.MailerID.text = c.mailerId;
        Faults faults(scripted);
        form.validate(faults);
        std::vector<std::string> texts;
        for (const auto& s : scripted.shown()) texts.push_back(s.text);
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(faults.valid(), c.messages.empty());
    }
}

TEST_F(MailerInfo, BackValidatesAndAFailedEntryIsNotWritten) {
    std::string before = fileBytes(table::mailer);
    ui.expectForm("TMlrInfoDlog", [](Form& f) {
        auto& m = dynamic_cast<MailerInfoForm&>(f);
        EXPECT_TRUE(m.backBtn.visible);
        m.MlrZip.assign("7520");
        m.MlrCity.assign("dallas");
        return FormResult::Back;
    });
    ui.expectForm("TMlrInfoDlog", [](Form& f) {
        EXPECT_EQ(dynamic_cast<MailerInfoForm&>(f).MlrCity.text, "DALLAS");
        return FormResult::Cancel;
    });
    EXPECT_EQ(mailerInfoStep(tables, ui, Mode::Wizard), stepCancel);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{std::string(zipTooShort)});
    EXPECT_EQ(fileBytes(table::mailer), before);
    // Still the city held before the step.
    EXPECT_EQ(tables.value(table::mailer, 1), "ALBANY");

    ui.expectForm("TMlrInfoDlog", [](Form& f) {
        auto& m = dynamic_cast<MailerInfoForm&>(f);
        m.MlrZip.assign("75201");
        m.MlrCity.assign("dallas");
        m.MlrState.assign("tx");
        m.MlrSend.index = 2;
        return FormResult::Back;
    });
    EXPECT_EQ(mailerInfoStep(tables, ui, Mode::Wizard), stepBack);
    EXPECT_EQ(fileLine(table::mailer, 1), "DALLAS");
    EXPECT_EQ(fileLine(table::mailer, 2), "TX");
    EXPECT_EQ(fileLine(table::mailer, 3), "75201");
    EXPECT_EQ(fileLine(table::mailer, 4), "2");
    EXPECT_EQ(tables.value(table::mailer, 3), "75201");
}
