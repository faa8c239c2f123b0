/*
 * Checks the profile report at two levels. The first tests fill a sheet through FillSheet, with a
 * ReportSteps that collects the status texts, and compare cells, grey areas, merged cells and page
 * breaks with what stored profiles should give. The later ones run CreateReport with test services
 * for the file question, the viewer and the messages, and look at what was asked, written, opened
 * and reported. The first meter fills the template's own block and each further meter a copy 224
 * rows lower, so a later meter's cell is found by adding multiples of 224 to the row.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "app/reports/ReportSteps.h"
#include "app/reports/modReport.h"
#include "common/Notifier.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/cls_Fluid.h"
#include "tests/app/reports/ReportFixtures.h"
#include "tests/app/support/TestServices.h"
#include "tests/support/TestPaths.h"

using namespace zeq;
using test::cellText;
using test::isGrey;

namespace {

// A sheet from the template with what filling it left behind. The status texts are gathered as
// they come, so after a throw they still show how far the report got, while refusals is set only
// when FillSheet returns.
struct FilledSheet {
    ReportWorkbook book = test::shippedWorkbook();
    QStringList statuses;
    int32_t refusals = 0;

    ReportSheet& sheet() { return book.Sheets(1); }
    void fill(Profile& profile) {
        ReportSteps steps([this](const QString& text) { statuses << text; });
        steps.setSheet(&sheet());
        modReport::FillSheet(steps, profile, test::editorLists());
        refusals = steps.refusals();
    }
};

struct Expect {
    const char* cell;
    const char* text;
};

// Compares text, so a number 512 and the string 512 look alike here; the stored types are checked
// separately.
void expectCells(const ReportSheet& sheet, std::initializer_list<Expect> cells) {
    for (const Expect& e : cells) EXPECT_EQ(cellText(sheet, e.cell), e.text) << e.cell;
}
void expectGrey(const ReportSheet& sheet, std::initializer_list<const char*> ranges, bool grey) {
    for (const char* r : ranges) EXPECT_EQ(isGrey(sheet, r), grey) << r;
}

// Loads and fills anew for each test. The ASSERT in SetUp keeps the test body from running without
// a profile.
class ThreeMeters : public ::testing::Test {
protected:
    void SetUp() override {
        profile = test::loadProfile("reports/three_meters.tvp");
        ASSERT_TRUE(profile);
        filled.fill(*profile);
    }
    std::unique_ptr<Profile> profile;
    FilledSheet filled;
    ReportSheet& s() { return filled.sheet(); }
};

}  // namespace

TEST_F(ThreeMeters, DeviceIdentityCellsKeepTheMemberTypes) {
    expectCells(s(), {{"C1", "ZQ-4471"},
                      {"C2", "ZEQ16-2"},
                      {"C3", "3.12b"},
                      {"O7", "05"},
                      {"O9", "512"},
                      {"O10", "38400"},
                      {"O12", "0.5"},
                      {"O13", "2.25"}});
    // Positions are row, then column: 7, 15 is O7. The value 05 has to stay a string or it would
    // lose its leading zero.
    EXPECT_TRUE(std::holds_alternative<QString>(s().value({7, 15})));
    EXPECT_TRUE(std::holds_alternative<int32_t>(s().value({9, 15})));
    EXPECT_TRUE(std::holds_alternative<double>(s().value({12, 15})));
    EXPECT_EQ(filled.refusals, 0);
}

TEST_F(ThreeMeters, BoardTablesAndTheirGreying) {
    // 30 temperature points: 1 to 25 in B:C, 26 to 30 in F:G; 5 oscillation points.
    expectCells(s(), {{"B9", "1000"},
                      {"C9", "-40.5"},
                      {"B33", "2200"},
                      {"F9", "2250"},
                      {"G9", "90.75"},
                      {"F13", "2450"},
                      {"F14", ""},
                      {"J9", "900"},
                      {"K9", "3686400"},
                      {"J13", "940"},
                      {"J14", ""}});
    // Shading begins in the row below the last point, 14 in both tables. The full first block gets
    // none, even in row 34, where the second block's shading ends.
    expectGrey(s(), {"E14:G34", "I14:K29"}, true);
    expectGrey(s(), {"A34", "C34", "E13", "G13", "I13", "D9"}, false);
}

TEST_F(ThreeMeters, OutputChannelBlocks) {
    // Rows 39 to 48 hold ten points, so points 11 and 12 of output 1 are left out. The calibration
    // heading follows the output range: MA for 4-20 ma, VDC for the voltage ranges.
    expectCells(s(), {// Analog output 1: 12 points (10 shown), 10 calibration points, GPM, 4-20 mA.
                      {"B39", "0"},
                      {"C48", "18.4"},
                      {"B49", ""},
                      {"F39", "0"},
                      {"G48", "3680"},
                      {"C36", "GPM"},
                      {"C37", "4-20 ma"},
                      {"B38", "GPM"},
                      {"C38", "4-20 ma"},
                      {"F38", "MA"},
                      {"G38", "Counts"},
                      // Analog output 2: 3 points, no calibration, unit 12, 0-10 V.
                      {"J41", "200"},
                      {"K36", "Frequency Sum"},
                      {"K37", "0-10 Vdc"},
                      {"N38", "VDC"},
                      {"O38", "Counts"},
                      // Analog output 3 has no points: nothing written.
                      {"C59", ""},
                      {"G61", ""},
                      // Analog output 4: 10 points, 4 calibration points, unit 16, 0-5 V.
                      {"J71", "100"},
                      {"N65", "90"},
                      {"K59", "PPS"},
                      {"K60", "0-5 Vdc"},
                      {"N61", "VDC"},
                      // Frequency output 1: 25 points (20 shown), LPM; output 2 empty.
                      {"B76", "0"},
                      {"C95", "760"},
                      {"C74", "LPM"},
                      {"B75", "LPM"},
                      {"G74", ""},
                      {"F75", ""}});
    // An empty table is grey from its top rows, as for output 3 from row 58. A table with points
    // is grey from the row below the last one shown: output 2 ends its 3 points in row 41 and
    // turns grey at 42.
    expectGrey(s(),
               {"A49:C49", "E49:G49", "I42:K49", "M39:O49", "A58:G72", "I72:K72", "M66:O72",
                "A96:C96", "E72:G96"},
               true);
    expectGrey(s(), {"A48:C48", "E48:G48", "I41:K41", "M65:O65", "A95:C95", "I58:O58"}, false);
}

TEST_F(ThreeMeters, OneBlockPerMeterWithItsPageBreaks) {
    // The template brings five breaks, 58 to 282. Each added block repeats the last four of them
    // 224 rows lower: 113, 170, 226 and 282 become 337, 394, 450 and 506.
    EXPECT_EQ(s().hPageBreakRows(),
              (QList<int32_t>{58, 113, 170, 226, 282, 337, 394, 450, 506, 561, 618, 674, 730}));
    // Every block is a copy of the template's empty one: labels and row numbers at the same
    // places, 224 rows apart.
    for (int32_t m = 0; m < 3; ++m) {
        const int32_t r = m * 224;
        EXPECT_EQ(cellText(s(), QStringLiteral("A%1").arg(113 + r)), "Meter Information");
        EXPECT_EQ(cellText(s(), QStringLiteral("E%1").arg(173 + r)), "151");
        // Row 121, column 5 is a cell in the middle of the merged area C120:O122, which the lookup
        // must return whole.
        EXPECT_EQ(s().mergeAt({121 + r, 5}), CellRange(120 + r, 3, 122 + r, 15));
    }
    // The first meter uses the block already in the template, so only pages 2 and 3 are announced.
    const QStringList pages = filled.statuses.filter("Additional Meter Page");
    EXPECT_EQ(pages, (QStringList{"Report - Adding Additional Meter Page 2",
                                  "Report - Adding Additional Meter Page 3"}));
}

TEST_F(ThreeMeters, FirstMeterIdentityLinearizationAndTables) {
    // Tables with more points than rows run on in the next block to the right. Linearization has
    // 25 rows, 127 to 151, so point 26 is in F127; viscosity has 50, 229 to 278, so point 51 is in
    // N229; density has 25 from row 284, so point 26 is in F284.
    expectCells(s(),
                {{"C116", "01"},
                 {"G116", "Turbine (Liquid)"},
                 {"C117", "M-1001"},
                 {"C118", "TL-25"},
                 {"C119", "Kerosene 1"},
                 {"O116", "1.7E-05"},
                 {"O117", "61"},
                 {"C124", "12.5"},
                 {"C125", "13.25"},
                 {"B126", "Roshko"},
                 {"C126", "Strouhal"},
                 {"F126", "Roshko"},
                 {"O126", "Strouhal"},
                 {"B172", "Roshko"},
                 {"G172", "Strouhal"},
                 {"B228", "Roshko"},
                 {"C228", "Freq Ratio"},
                 // 30 linearization points: 1 to 25, then 26 to 30 in the second block.
                 {"B127", "1001.5"},
                 {"C127", "0.8125"},
                 {"F127", "1932.75"},
                 {"F131", "2081.75"},
                 {"F132", ""},
                 // 4 pressure points (PSIG) and 4 differential points.
                 {"J173", "1200"},
                 {"J176", "2130"},
                 {"K171", "PSIG"},
                 {"O171", "PSIG"},
                 {"N176", "1275"},
                 // 6 frequency-ratio points, 7 temperature points.
                 {"B229", "0.5"},
                 {"C234", "1.035"},
                 {"C227", "2.5"},
                 {"F235", "5120"},
                 // 51 viscosity points: point 51 starts the second block; 26 density points.
                 {"J229", "-20"},
                 {"J278", "225"},
                 {"N229", "230"},
                 {"B284", "-20"},
                 {"F284", "130"},
                 // Viscosity coefficients and compressability constants (table B one point short).
                 {"J284", "0.0012"},
                 {"J297", "1.1"},
                 {"K298", "2.2"},
                 {"K299", ""},
                 {"M299", "3.3"},
                 {"O299", "4.3"},
                 {"O282", "10.7316"},
                 {"O285", "14.696"},
                 {"O288", "59.67"}});
    EXPECT_EQ(cellText(s(), "C120").size(), 115);
    // A block no point reaches is grey from its heading, such as I123:K152. A block in use is grey
    // below its last point: 6 ratio points from row 229 end in 234, so shading starts at 235.
    expectGrey(s(),
               {"A152:C152", "E132:G152", "I123:K152", "M123:O152", "A170:C223", "E170:G223",
                "I177:K223", "M177:O223", "A235:C279", "E236:G279", "I279:K279", "M230:O279",
                "A309:C309", "E285:G309", "I287:K294", "I300:O307"},
               true);
    // Row 299 stays white although K299 is empty, because M299 and O299 beside it are filled. The
    // gap columns between blocks, D and L, are not shaded either.
    expectGrey(s(),
               {"A151:C151", "E131:G131", "D127", "I176:K176", "M229:O229", "L229", "I299:O299",
                "A123:C126"},
               false);
}

TEST_F(ThreeMeters, SecondMeterWithEmptyTablesUsesCellsOneBlockLower) {
    const int32_t r = 224;
    // Takes a row of the first block and moves it to this meter's, so the numbers below can be
    // compared with the first meter's: C116 becomes C340.
    auto at = [&](const char* column, int32_t row) {
        return QStringLiteral("%1%2").arg(column).arg(row + r);
    };
    EXPECT_EQ(cellText(s(), at("C", 116)), "02");
    EXPECT_EQ(cellText(s(), at("G", 116)), "Turbine (Liquid - Auto Viscosity)");
    EXPECT_EQ(cellText(s(), at("B", 228)), "Freq Ratio");
    EXPECT_EQ(cellText(s(), at("C", 228)), "Roshko");
    EXPECT_EQ(cellText(s(), at("B", 126)), "CFactor");
    EXPECT_EQ(cellText(s(), at("C", 126)), "Kfactor");
    EXPECT_EQ(cellText(s(), at("B", 129)), "30");
    EXPECT_EQ(cellText(s(), at("O", 116)), "3.4E-05");
    // Three linearization points fill rows 127 to 129, so that block is grey from row 130. The
    // other areas hold no points and are grey from their heading rows. A130:C152, for instance, is
    // looked up as A354:C376.
    for (const auto& [first, last] : {std::pair{"A130", "C152"},
                                      {"E123", "G152"},
                                      {"I170", "K223"},
                                      {"M170", "O223"},
                                      {"A226", "C279"},
                                      {"E226", "G279"},
                                      {"I226", "O279"},
                                      {"A282", "G309"},
                                      {"I282", "K294"},
                                      {"I295", "O307"}}) {
        const CellRange block = CellRange::parse(QString(first) + ":" + last)->offsetBy(r, 0);
        EXPECT_TRUE(isGrey(s(), block.toA1())) << first;
    }
    // Empty pressure tables and frequency ratio leave their single values as the template has
    // them; the fluid constants and standard conditions are written all the same.
    EXPECT_EQ(cellText(s(), at("K", 171)), "");
    EXPECT_EQ(cellText(s(), at("C", 227)), "");
    EXPECT_EQ(cellText(s(), at("O", 282)), "0");
    EXPECT_EQ(cellText(s(), at("O", 285)), "14.696");
    EXPECT_EQ(cellText(s(), at("O", 288)), "59.67");
}

TEST_F(ThreeMeters, ThirdMeterOfAMethodWithoutTitlesShowsItsGenericTable) {
    const int32_t r = 448;
    auto at = [&](const char* column, int32_t row) {
        return QStringLiteral("%1%2").arg(column).arg(row + r);
    };
    EXPECT_EQ(cellText(s(), at("G", 116)), "QLX");
    // Type 7 and method 8 write no titles: the template's stay.
    EXPECT_EQ(cellText(s(), at("B", 228)), "X");
    EXPECT_EQ(cellText(s(), at("B", 126)), "X");
    EXPECT_EQ(cellText(s(), at("G", 172)), "Y");
    // 101 points: the upper band full, point 101 in the lower band.
    EXPECT_EQ(cellText(s(), at("N", 151)), "25750");
    EXPECT_EQ(cellText(s(), at("B", 173)), "26000");
    EXPECT_EQ(cellText(s(), at("B", 174)), "");
    for (const char* range : {"A152:C152", "M152:O152", "A174:C223", "E170:G223", "I170:K223",
                              "I279:K279", "M279:O279"})
        EXPECT_TRUE(isGrey(s(), CellRange::parse(range)->offsetBy(r, 0).toA1())) << range;
    EXPECT_FALSE(isGrey(s(), at("A", 173)));
    // No pressure points: K171 stays empty and the differential section copies it as it is.
    EXPECT_EQ(cellText(s(), at("K", 171)), "");
    EXPECT_EQ(cellText(s(), at("O", 171)), "");
    EXPECT_EQ(cellText(s(), at("N", 174)), "750");
    // 120 viscosity points: 100 shown.
    EXPECT_EQ(cellText(s(), at("O", 278)), QString::number(0.0171 + 99 * 0.0001, 'g', 10));
}

TEST_F(ThreeMeters, StatusTextsInReportOrder) {
    const QStringList& st = filled.statuses;
    ASSERT_GE(st.size(), 9);
    EXPECT_EQ(st.mid(0, 9), (QStringList{"Report - Writing ZEQ Information",
                                         "Report - PCB Temperature", "Report - PCB Oscillation",
                                         "Report - Analog Output 1", "Report - Analog Output 2",
                                         "Report - Analog Output 3", "Report - Analog Output 4",
                                         "Report - Frequency Out 1", "Report - Frequency Out 2"}));
    const QStringList meter{"Report - Meter Information",
                            "Report - Linearization",
                            "Report - Pressure",
                            "Report - Pressure Differential",
                            "Report - Frequency Ratio",
                            "Report - Temperature",
                            "Report - Viscosity",
                            "Report - Density",
                            "Report - Viscosity Coefficient",
                            "Report - Compressability Constants"};
    // Entries 9 and 10 announce the two added pages, so the meter texts start at 11. The copies
    // are made before any meter is written, or they would carry the first meter's values along. A
    // meter with empty tables still announces the same ten sections.
    EXPECT_EQ(st.mid(11), meter + meter + meter);
}

// The report style changes the device's status rows only; the report is the same in both.
TEST(ProfileReport, OldAndNewReportStyleGiveTheSameSheet) {
    auto profile = test::loadProfile("reports/three_meters.tvp");
    ASSERT_TRUE(profile);
    // Without this the two fills below could both be in the old style and prove nothing.
    ASSERT_FALSE(profile->OldReportStyle());
    FilledSheet newStyle;
    newStyle.fill(*profile);
    profile->setOldReportStyle(true);
    // A second workbook, since values from the first fill would hide cells the second fails to
    // write.
    FilledSheet oldStyle;
    oldStyle.fill(*profile);
    // Row 785 is one past the third block, which ends at 336 + 448 = 784, and column 16 is one
    // past O. ASSERT stops at the first difference instead of listing thousands.
    for (int32_t row = 1; row <= 785; ++row)
        for (int32_t c = 1; c <= 16; ++c) {
            ASSERT_EQ(oldStyle.sheet().value({row, c}), newStyle.sheet().value({row, c}))
                << row << "/" << c;
            ASSERT_EQ(oldStyle.sheet().format({row, c}), newStyle.sheet().format({row, c}));
        }
}

TEST(ProfileReport, OneMeterAddsNoBlockAndNoBreak) {
    auto profile = test::loadProfile("profile/meter_new_style.tvp");
    ASSERT_TRUE(profile);
    FilledSheet filled;
    filled.fill(*profile);
    EXPECT_EQ(filled.sheet().hPageBreakRows(), (QList<int32_t>{58, 113, 170, 226, 282}));
    EXPECT_EQ(cellText(filled.sheet(), "C117"), "S1");
    // A337 would hold the heading Meter Information of a second block, 113 + 224.
    EXPECT_EQ(cellText(filled.sheet(), "A337"), "");
    EXPECT_TRUE(filled.statuses.filter("Additional").isEmpty());
    // No temperature points: the whole area is grey; one oscillation point.
    EXPECT_TRUE(isGrey(filled.sheet(), "A7:G33"));
    EXPECT_FALSE(isGrey(filled.sheet(), "A34"));
    EXPECT_EQ(cellText(filled.sheet(), "K9"), "2");
    EXPECT_TRUE(isGrey(filled.sheet(), "I10:K29"));
    EXPECT_FALSE(isGrey(filled.sheet(), "I9:K9"));
}

// Steps the sheet refuses are passed over one by one: a sheet without the template's page
// breaks refuses the four breaks of every added block, and the rest of the report is written.
TEST(ProfileReport, RefusedStepsArePassedOver) {
    auto profile = test::loadProfile("reports/three_meters.tvp");
    ASSERT_TRUE(profile);
    ReportSheet bare;
    QStringList statuses;
    ReportSteps steps([&](const QString& t) { statuses << t; });
    steps.setSheet(&bare);
    modReport::FillSheet(steps, *profile, test::editorLists());
    // Two added blocks times four breaks gives 8; the bare sheet accepts the other steps.
    EXPECT_EQ(steps.refusals(), 8);
    EXPECT_TRUE(bare.hPageBreakRows().isEmpty());
    // Cells of the third meter show that filling went on to the end: C564 is C116 and O736 is
    // O288, both 448 rows lower.
    EXPECT_EQ(cellText(bare, "C564"), "03");
    EXPECT_EQ(cellText(bare, "O736"), "59.67");
    EXPECT_EQ(statuses.last(), "Report - Compressability Constants");
}

// A part the profile lacks ends the report at the step that needs it (Object not set), after
// what was written before it.
TEST(ProfileReport, MissingPartsEndTheReportWhereTheyAreNeeded) {
    // The remove function takes one part out of a loaded profile. lastStatus is the text in force
    // when that part is first needed, so it shows that a section announces itself before it reads
    // its part. The meter collection has no text of its own, so the report stops with that of the
    // last output.
    const struct {
        const char* name;
        std::function<void(Profile&)> remove;
        const char* lastStatus;
    } cases[] = {
        {"board temperature", [](Profile& p) { p.setPCBTemperatureInput(nullptr); },
         "Report - PCB Temperature"},
        {"meter collection", [](Profile& p) { p.setmvarMeters(nullptr); },
         "Report - Frequency Out 2"},
        {"fluid of meter 2", [](Profile& p) { p.Meters()->Item(2)->setFluid(nullptr); },
         "Report - Meter Information"},
        {"linearization of meter 3",
         [](Profile& p) { p.Meters()->Item(3)->setLinearization(nullptr); },
         "Report - Linearization"},
    };
    for (const auto& c : cases) {
        auto profile = test::loadProfile("reports/three_meters.tvp");
        ASSERT_TRUE(profile);
        c.remove(*profile);
        FilledSheet filled;
        try {
            filled.fill(*profile);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const VbError& e) {
            // Unlike a step the sheet refuses, a missing part is not passed over: the error leaves
            // FillSheet.
            EXPECT_EQ(e.number(), VbError::ObjectNotSet) << c.name;
        }
        EXPECT_EQ(filled.statuses.last(), c.lastStatus) << c.name;
        EXPECT_EQ(cellText(filled.sheet(), "C1"), "ZQ-4471") << c.name;
    }
}

// ---- The whole report: file question, hourglass, PDF, viewer, error rule ----

namespace {

// Runs CreateReport and gathers what it says. dataFolder is read when create is called, so a test
// that wants another folder sets it first, as it does with the answers of the dialogs.
struct ReportRun {
    TestServices services;
    QStringList statuses;
    QStringList errors;
    QString dataFolder = test::shippedDataFolder();

    void create(Profile& profile) {
        modReport::CreateReport(
            profile,
            modReport::ReportContext{services.services, [this](const QString& t) { statuses << t; },
                                     [this](const QString& t) { errors << t; }, test::editorLists(),
                                     dataFolder, QPageSize(QPageSize::A4)});
        // Checked after every run, as the hourglass must be gone whether the report was cancelled,
        // failed or finished.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
};

}  // namespace

TEST(CreateReport, ProposesASafeNameFromTheSerialNumberOrTheFirstMeter) {
    // The device's serial number wins over the meter's. Path separators, control characters,
    // leading dots and double dots go, while single dots inside stay: .../1.5..2 becomes 1.52.
    const struct {
        const char* serial;
        const char* meter;
        const char* proposed;
    } cases[] = {{"B7", "A12", "B7"},
                 {"", "A12", "A12"},
                 {"../x/y\\z\x01.1", "", "xyz.1"},
                 {"..\\A/B\tC", "", "ABC"},
                 {".../1.5..2", "", "1.52"}};
    for (const auto& c : cases) {
        Profile profile;
        profile.setZEQSerialNumber(c.serial);
        auto meter = std::make_shared<MeterInfo>();
        meter->setSerialNumber(c.meter);
        profile.Meters()->AddMeter(meter);
        ReportRun run;
        run.services.fileDialog.cancel();
        run.create(profile);
        ASSERT_EQ(run.services.fileDialog.requests().size(), 1);
        const auto& request = run.services.fileDialog.requests().first();
        EXPECT_EQ(request.fileName, c.proposed) << c.serial;
        EXPECT_EQ(request.options.DialogTitle, "Save Report As");
        EXPECT_EQ(request.mode, FileDialogService::Mode::Save);
        // Cancel: nothing else happens.
        EXPECT_TRUE(run.statuses.isEmpty());
        EXPECT_TRUE(run.errors.isEmpty());
        EXPECT_TRUE(run.services.launcher.opened().isEmpty());
    }
}

TEST(CreateReport, NoSerialNumberAndNoMeterEndsBeforeTheQuestion) {
    // The notifier is not handed to anything, so it has to exist before create runs to catch the
    // message. The failure shows up twice: Meters reports its failed Item through the notifier,
    // and CreateReport reports its own error through the context.
    RecordingNotifier notifier;
    Profile profile;
    ReportRun run;
    run.create(profile);
    EXPECT_TRUE(run.services.fileDialog.requests().isEmpty());
    EXPECT_EQ(run.errors, QStringList{"Error in modReport : CreateReport\r\n"
                                      "Object variable or With block variable not set"});
    ASSERT_EQ(notifier.messages().size(), 1);
    EXPECT_TRUE(notifier.messages().first().startsWith("Error in Meters : get Item"));
}

TEST(CreateReport, WritesThePdfWithPdfAddedAndOpensIt) {
    auto profile = test::loadProfile("reports/three_meters.tvp");
    ASSERT_TRUE(profile);
    ReportRun run;
    const QString chosen = QDir(test::freshFolder()).filePath("report");
    // A path without an extension, which gets .pdf added; the file and the address given to the
    // viewer must both have it.
    run.services.fileDialog.answer(chosen);
    run.create(*profile);
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join("|").toStdString();
    EXPECT_TRUE(QFile::exists(chosen + ".pdf"));
    EXPECT_EQ(run.statuses.first(), "Starting Report Creation");
    EXPECT_EQ(run.statuses.mid(run.statuses.size() - 2),
              (QStringList{"Report - Creating PDF", "Report - Finished PDF Creation"}));
    EXPECT_EQ(run.services.launcher.opened(), QList<QUrl>{QUrl::fromLocalFile(chosen + ".pdf")});
}

TEST(CreateReport, APdfNoViewerOpensSaysWhereItWasSaved) {
    auto profile = test::loadProfile("profile/meter_new_style.tvp");
    ASSERT_TRUE(profile);
    ReportRun run;
    // The PDF is still written and reported as finished; a failed launch leads to a message with
    // the path, not to an error.
    run.services.launcher.setSucceeds(false);
    // The upper-case extension counts as present, so no second one is added.
    const QString chosen = QDir(test::freshFolder()).filePath("r.PDF");
    run.services.fileDialog.answer(chosen);
    run.create(*profile);
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_EQ(run.statuses.last(), "Report - Finished PDF Creation");
    EXPECT_EQ(run.services.dialogs.prompts(),
              QStringList{"Saved " + QDir::toNativeSeparators(chosen) +
                          "; no program to open it was found"});
    EXPECT_TRUE(run.errors.isEmpty());
}

// A template that cannot be read ends the report with its refusal alone, and the status line
// says so instead of standing at the first section.
TEST(CreateReport, AMissingTemplateIsOneRefusalAndEndsTheReport) {
    auto profile = test::loadProfile("reports/three_meters.tvp");
    ASSERT_TRUE(profile);
    ReportRun run;
    // An empty folder, so the template is missing. It is looked for only after the file question,
    // so a path still has to be answered.
    run.dataFolder = test::freshFolder();
    const QString chosen = QDir(test::freshFolder()).filePath("r.pdf");
    run.services.fileDialog.answer(chosen);
    run.create(*profile);
    // No section text appears between the two, as the template is loaded before the first section
    // is written.
    EXPECT_EQ(run.statuses, (QStringList{"Starting Report Creation",
                                         "Report - Not created (see the Errors window)"}));
    EXPECT_EQ(run.errors, QStringList{"Error in modReport : CreateReport\r\nReport template " +
                                      QDir(run.dataFolder).filePath(modReport::TemplateFileName) +
                                      ": the file is missing (No such file or directory)"});
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_TRUE(run.services.launcher.opened().isEmpty());
}

TEST(CreateReport, APdfThatCannotBeWrittenIsLoggedAndShown) {
    auto profile = test::loadProfile("profile/meter_new_style.tvp");
    ASSERT_TRUE(profile);
    ReportRun run;
    // Neither of the two folders above the file exists, and the report does not create them.
    const QString chosen = QDir(test::freshFolder()).filePath("missing/folder/r.pdf");
    run.services.fileDialog.answer(chosen);
    run.create(*profile);
    ASSERT_EQ(run.errors.size(), 1);
    EXPECT_EQ(run.errors.first(), "Error in modReport : CreateReport\r\nPDF " + chosen +
                                      ": its folder is missing (No such file or directory)")
        << run.errors.first().toStdString();
    ASSERT_EQ(run.services.dialogs.questions().size(), 1);
    EXPECT_TRUE(run.services.dialogs.questions().first().prompt.contains(chosen));
    EXPECT_EQ(run.statuses.last(), "Report - Not created (see the Errors window)");
    EXPECT_TRUE(run.services.launcher.opened().isEmpty());
}
