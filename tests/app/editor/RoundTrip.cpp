/*
 * Works out what a profile should look like after the editor has opened and saved it, and compares
 * that with what was saved. showAndStore() runs the editor and returns, as Shown, the values the
 * store takes from the editor itself. expectRoundTripOf() loads the original afresh and hands it
 * to expectStoredAsGiven(), which runs the normalisations over it in order and compares both
 * profiles as XML. Shown has to come from the same run as the stored profile, or the expected
 * values belong to another state.
 */
#include "tests/app/editor/RoundTrip.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <algorithm>

#include "app/editor/frmSimpleView.h"
#include "statusgrid/tviStatora.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/profile/SampleProfile.h"

namespace zeq::test {

namespace {

constexpr int16_t kFirstUnshownRow = 4;
constexpr int16_t kLastUnshownRow = 7;
constexpr int16_t kVortexMeter = 4;

bool meterRowStored(int16_t row) {
    // Rows 4 to 7 pass here as well, so a caller has to deal with those first.
    return row <= 22 || row == 35 || row == 36;
}

ShownMeter seen(const frmSimpleView& editor) {
    ShownMeter meter;
    meter.position = editor.MeterListNumber();
    const tviStatora& status = editor.control<tviStatora>("grdStatus");
    // The meter rows start at item 6 or 16 of the status grid depending on the report style, so
    // rows 4 to 7 are items 10 to 13 or 20 to 23.
    const int16_t base = editor.oProfile()->OldReportStyle() ? 6 : 16;
    for (int16_t row = kFirstUnshownRow; row <= kLastUnshownRow; ++row)
        meter.unshownRows << status.Item(int16_t(base + row)).Value;
    return meter;
}

// Applies `change` to every meter the editor showed, in the expected profile.
void eachShown(Profile& p, const Shown& shown,
               const std::function<void(MeterInfo&, const ShownMeter&)>& change) {
    // Meters that were not shown stay as loaded: with the first meter alone on show, the others
    // are expected back without these changes.
    for (const ShownMeter& meter : shown.meters) change(*p.Meters()->Item(meter.position), meter);
}

// The steam grid holds 11 columns of cells, at least 11 rows; cell 0 is shown blank, so point
// 1 comes back as 0, and the cells past the table's end as (0, 0). Every point keeps its Y.
void throughSteamGrid(cls_Grid& table) {
    constexpr int32_t kCells = 11;
    const int32_t count = table.Count();
    // The rows are rounded up and held to at least 11: 30 points need 3 rows but get 11, so 121
    // cells; 200 points need 19 rows, so 209 cells, 9 of them padding.
    const int32_t cells = std::max(kCells, (count + kCells - 1) / kCells) * kCells;
    // Collected in a separate list because the table is both source and target and is cleared
    // before it is refilled.
    QList<XYPoint> points;
    for (int16_t i = 1; i <= cells; ++i)
        points << (i <= count ? table.Item(i) : XYPoint{QStringLiteral("0"), QStringLiteral("0")});
    if (count > 0) points.first().X = QStringLiteral("0");
    table.Clear();
    for (const XYPoint& p : points) table.Add(ValueText::toDouble(p.X), p.Y);
}

void holdPressureUnit(PressureTable& table) {
    if (int32_t(table.EngineeringUnit()) < 1) table.setEngineeringUnit(Temperature_EU(0));
}

}  // namespace

const std::vector<Normalisation>& roundTripNormalisations() {
    // Built once and applied from top to bottom. The order matters for the linearization: the
    // method is corrected before it decides which table is kept.
    static const std::vector<Normalisation> list = {
        {"power-up mode held to 1..2",
         [](Profile& p, const Shown&) {
             p.setPowerUpMode(PowerUpMode_Type(std::clamp(int32_t(p.PowerUpMode()), 1, 2)));
         }},
        {"saved by the operator",
         [](Profile& p, const Shown& s) {
             p.setCompanyName(s.company);
             p.setTechName(s.technician);
         }},
        {"revision without surrounding blanks",
         [](Profile& p, const Shown&) { p.setRevision(p.Revision().trimmed()); }},
        {"input calibration points emptied",
         [](Profile& p, const Shown&) {
             for (int16_t c = 1; c <= 3; ++c) p.AnalogInputs(c)->Clear_Cal();
         }},
        {"meter type below 1 held to 1",
         [](Profile& p, const Shown& s) {
             eachShown(p, s, [](MeterInfo& m, const ShownMeter&) {
                 m.setMeterType(std::max<int16_t>(m.MeterType(), 1));
             });
         }},
        {"method held to 5..8",
         [](Profile& p, const Shown& s) {
             eachShown(p, s, [](MeterInfo& m, const ShownMeter&) {
                 const int32_t method = int32_t(m.Linearization()->Method());
                 // A method out of range falls back to this one method, not to the nearest bound:
                 // 9 does not become 8.
                 if (method < 5 || method > 8)
                     m.Linearization()->setMethod(Linearization_Method::Sum_Strouhal_Roshko);
             });
         }},
        {"one linearization table by method",
         [](Profile& p, const Shown& s) {
             eachShown(p, s, [](MeterInfo& m, const ShownMeter&) {
                 cls_Linearization& lin = *m.Linearization();
                 const Linearization_Method method = lin.Method();
                 // One of the three tables survives: RotorSum for Sum_Strouhal_Roshko, CFactor for
                 // the method of that name and GenericGrid for the others.
                 if (method != Linearization_Method::Sum_Strouhal_Roshko) lin.RotorSum()->Clear();
                 if (method != Linearization_Method::CFactor) lin.CFactor()->Clear();
                 if (method == Linearization_Method::Sum_Strouhal_Roshko ||
                     method == Linearization_Method::CFactor)
                     lin.GenericGrid()->Clear();
             });
         }},
        {"pressure unit below 1 held to 0",
         [](Profile& p, const Shown& s) {
             eachShown(p, s, [](MeterInfo& m, const ShownMeter&) {
                 holdPressureUnit(*m.Linearization()->Pressure());
                 holdPressureUnit(*m.Linearization()->PressureDiff());
             });
         }},
        {"a vortex meter's specific gravity through the steam grid",
         [](Profile& p, const Shown& s) {
             eachShown(p, s, [](MeterInfo& m, const ShownMeter&) {
                 if (m.MeterType() == kVortexMeter) throughSteamGrid(*m.Fluid()->SpecificGravity());
             });
         }},
        {"meter report values not shown",
         [](Profile& p, const Shown& s) {
             eachShown(p, s, [](MeterInfo& m, const ShownMeter& shown) {
                 for (int16_t row = 0; row <= m.ReportItemCount(); ++row) {
                     // Tested before meterRowStored(), which is also true for rows 4 to 7. Row 6
                     // takes unshownRows[2]; row 22 keeps its value and row 23 is emptied.
                     if (row >= kFirstUnshownRow && row <= kLastUnshownRow)
                         m.ReportItemSetValue(row, shown.unshownRows[row - kFirstUnshownRow]);
                     else if (!meterRowStored(row))
                         m.ReportItemSetValue(row, QString());
                 }
             });
         }},
    };
    return list;
}

Shown shownNow(const frmSimpleView& editor) {
    Shown shown;
    shown.company = editor.control<QLabel>("lblCompany").text();
    shown.technician = editor.control<QLabel>("lblTechnician").text();
    if (editor.MeterListNumber() > 0) shown.meters.push_back(seen(editor));
    return shown;
}

void showEveryMeter(frmSimpleView& editor, Shown& shown) {
    // Starts at 2 because shownNow() has already added the first meter. seen() reads the status
    // grid as it stands, so it has to run before the next switch.
    for (int32_t n = 2; n <= editor.oProfile()->Meters()->Count(); ++n) {
        EXPECT_TRUE(editor.setMeterListNumber(n));
        shown.meters.push_back(seen(editor));
    }
}

Shown showAndStore(EditorFixture& f, const QString& from, const QString& to, bool everyMeter) {
    EXPECT_TRUE(f.editor->LoadProfile(1, from)) << from.toStdString();
    Shown shown = shownNow(*f.editor);
    if (everyMeter) showEveryMeter(*f.editor, shown);
    EXPECT_TRUE(f.editor->SaveProfile(1, to));
    return shown;
}

void expectRoundTripOf(const QString& original, Profile& stored, const Shown& shown) {
    Profile expected;
    // A failed load returns from here, so the stored profile is not compared with an empty one.
    ASSERT_TRUE(expected.LoadProfileFromXMLFile(original, false));
    expectStoredAsGiven(expected, stored, shown);
}

void expectStoredAsGiven(Profile& given, Profile& stored, const Shown& shown) {
    for (const Normalisation& n : roundTripNormalisations()) n.apply(given, shown);
    // One fixed date goes into both documents, so the time of writing cannot make them differ.
    const QDateTime date(QDate(2001, 2, 3), QTime(4, 5, 6));
    expectSameDocument(stored.ProfileToXml(date), given.ProfileToXml(date));
}

void sixteenMeterProfile(Profile& p) {
    sample::fillProfile(p, 16, 200, 5);
    // These two are expected back changed, the mode as 2 and the revision as "1.07".
    p.setPowerUpMode(PowerUpMode_Type(3));
    p.setRevision(QStringLiteral("  1.07 "));
    // Each method the editor keeps, and one above its range.
    const Linearization_Method methods[] = {
        Linearization_Method::CFactor, Linearization_Method::Analog_4_20,
        Linearization_Method::ReynoldsNum_DischCoeff, Linearization_Method(9)};
    // Meters 2 to 5 take the four methods in turn; the 9 on meter 5 is expected back as
    // Sum_Strouhal_Roshko.
    for (int32_t n = 2; n <= 5; ++n)
        p.Meters()->Item(n)->Linearization()->setMethod(methods[n - 2]);
    // The -1 of meter 6 is expected back as 0, while meter 7 keeps its 2.
    p.Meters()->Item(6)->Linearization()->Pressure()->setEngineeringUnit(Temperature_EU(-1));
    p.Meters()->Item(7)->Linearization()->Pressure()->setEngineeringUnit(Temperature_EU(2));
    // The value tells its place: row 5 of meter 3 holds 305, so a value stored under the wrong
    // meter or row shows up.
    for (int32_t n = 1; n <= 16; ++n)
        for (int16_t row = 0; row <= p.Meters()->Item(n)->ReportItemCount(); ++row)
            p.Meters()->Item(n)->ReportItemSetValue(row, QString::number(n * 100 + row));
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void expectSameDocument(const QString& actual, const QString& expected) {
    if (actual == expected) return;
    const QStringList a = actual.split(QStringLiteral("\r\n"));
    const QStringList e = expected.split(QStringLiteral("\r\n"));
    // Runs to the end of the longer document; the shorter one reads as (end) there, so a missing
    // tail is reported too.
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QString got = i < a.size() ? a[i] : QStringLiteral("(end)");
        const QString want = i < e.size() ? e[i] : QStringLiteral("(end)");
        if (got != want) {
            // The nearest element above that is no table row names the table.
            qsizetype owner = std::min(i, e.size() - 1);
            while (owner > 0 && e[owner].trimmed().startsWith(QStringLiteral("<Row"))) --owner;
            ADD_FAILURE() << "documents part at line " << i + 1 << ", in "
                          << e[owner].trimmed().toStdString()
                          << "\n  stored:   " << got.toStdString()
                          << "\n  expected: " << want.toStdString();
            return;
        }
    }
    ADD_FAILURE() << "documents differ in their line ends";
}

}  // namespace zeq::test
