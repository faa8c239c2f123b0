/*
 * Checks that values survive the way between the editor's controls, the Profile the editor holds
 * and the saved file. A test loads a fixture profile, may change some controls, stores through
 * updateZEQFromGUI or SaveProfile, and then looks at the editor's own profile or reads the saved
 * file into a separate one. The failure tests check that no file appears, that the meter in the
 * profile is unchanged and that the reports name the cause. Meters, inputs and outputs are counted
 * from 1.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/base/ProgramState.h"
#include "app/editor/frmSimpleView.h"
#include "app/shell/ErrorLog.h"
#include "app/shell/frmError.h"
#include "profile/AnalogOutputs.h"
#include "profile/FrequencyOutputs.h"
#include "profile/HistorySchema.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/cls_AnalogInputs.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Linearization.h"
#include "statusgrid/tviStatora.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/editor/RoundTrip.h"
#include "tests/support/TestPaths.h"
#include "widgets/FlexGrid.h"

namespace zeq {
namespace {

// Reads a file without going through the editor, so the result depends only on what the file
// holds. A failed load is reported, but the profile is still returned and the caller goes on with
// it.
std::shared_ptr<Profile> profileFrom(const QString& path) {
    auto profile = std::make_shared<Profile>();
    EXPECT_TRUE(profile->LoadProfileFromXMLFile(path, false)) << path.toStdString();
    return profile;
}

// Each object runs one program and has a directory of its own, which QTemporaryDir removes at the
// end.
struct TransferFixture : test::EditorFixture {
    QString file(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Saves, loads the saved file back and saves again: the second document must be the first.
    QByteArray saveTwice() {
        EXPECT_TRUE(editor->SaveProfile(1, file("a.tvp")));
        // Kept before the reload, to compare with the sum the profile has once it was loaded and
        // stored again.
        const QString firstSum = editor->oProfile()->ChecksumActual();
        EXPECT_TRUE(editor->LoadProfile(1, file("a.tvp")));
        EXPECT_TRUE(editor->SaveProfile(1, file("b.tvp")));
        EXPECT_EQ(editor->oProfile()->ChecksumActual(), firstSum);
        const QByteArray first = test::bytesOf(file("a.tvp"));
        // Without this, two empty results would pass as equal below.
        EXPECT_FALSE(first.isEmpty());
        EXPECT_EQ(test::bytesOf(file("b.tvp")), first);
        return first;
    }
    // The Errors window's reports, oldest first.
    QStringList errors() {
        QStringList rows;
        // With no error form the list is empty. Row 0 is the header, and column 1 holds the
        // report's text.
        if (frmError* form = main->errorLog().frmErrorForm())
            for (int32_t r = 1; r < form->grdComm().Rows(); ++r)
                rows << form->grdComm().TextMatrix(r, 1);
        return rows;
    }

    QTemporaryDir dir;
};

// Shown and stored with no edit, a profile keeps every value but the listed normalisations,
// and a second show and store changes nothing.
TEST(EditorTransfer, RoundTripOfEveryFixture) {
    for (const char* name : {"meter_new_style.tvp", "new_profile.tvp"}) {
        SCOPED_TRACE(name);
        TransferFixture f;
        const QString path =
            test::fixturePath(QStringLiteral("profile/") + QString::fromUtf8(name));
        const auto original = profileFrom(path);
        ASSERT_TRUE(f.editor->LoadProfile(1, path));
        f.saveTwice();
        const auto stored = profileFrom(f.file("a.tvp"));
        EXPECT_EQ(stored->GUID(), original->GUID());
        EXPECT_EQ(stored->ZEQSerialNumber(), original->ZEQSerialNumber());
        EXPECT_EQ(stored->BusID(), original->BusID());
        EXPECT_EQ(stored->OutputAverage(), original->OutputAverage());
        EXPECT_EQ(stored->ClockFrequency(), original->ClockFrequency());
        EXPECT_EQ(stored->StandardPressure(), original->StandardPressure());
        // The stored mode stays within 1..2, so an original 0 is expected as 1 and a 3 as 2.
        const int mode = std::clamp(int(original->PowerUpMode()), 1, 2);
        EXPECT_EQ(int(stored->PowerUpMode()), mode);
        for (int16_t c = 1; c <= 4; ++c) {
            EXPECT_EQ(stored->AnalogOutputs(c)->Count(), original->AnalogOutputs(c)->Count());
            EXPECT_EQ(stored->AnalogOutputs(c)->Count_Cal(),
                      original->AnalogOutputs(c)->Count_Cal());
            const int signal = int(original->AnalogOutputs(c)->Signal());
            if (signal > 0) {
                EXPECT_EQ(int(stored->AnalogOutputs(c)->Signal()), signal);
            }
        }
        // Storing empties the inputs' calibration points, whatever the original held.
        for (int16_t c = 1; c <= 3; ++c) EXPECT_EQ(stored->AnalogInputs(c)->Count_Cal(), 0);
        // The document does not carry the checksum; the stored profile does.
        EXPECT_EQ(f.editor->oProfile()->CheckSumOfAllValues(),
                  f.editor->oProfile()->ChecksumActual());
        // The loop below takes items by number from both profiles, so unequal counts must end the
        // test here.
        ASSERT_EQ(stored->Meters()->Count(), original->Meters()->Count());
        for (int32_t n = 1; n <= original->Meters()->Count(); ++n) {
            const auto before = original->Meters()->Item(n);
            const auto after = stored->Meters()->Item(n);
            EXPECT_EQ(after->IDinZEQ(), before->IDinZEQ());
            EXPECT_EQ(after->SerialNumber(), before->SerialNumber());
            EXPECT_EQ(after->MeterType(), std::max<int16_t>(1, before->MeterType()));
            const int method = int(before->Linearization()->Method());
            // Methods 5 to 8 are kept and all others become 5, so 4 and 9 both give 5. The meter
            // type above has only a lower limit: 0 becomes 1.
            EXPECT_EQ(int(after->Linearization()->Method()), method < 5 || method > 8 ? 5 : method);
            EXPECT_EQ(after->Fluid()->Name(), before->Fluid()->Name());
            // Item 0 is compared besides the counted ones, hence the loop from 0 up to and
            // including the count.
            for (int16_t r = 0; r <= before->ReportItemCount(); ++r)
                EXPECT_EQ(after->ReportItem(r).Enabled, before->ReportItem(r).Enabled) << r;
        }
    }
}

TEST(EditorTransfer, SixteenMetersWithTablesRoundTrip) {
    TransferFixture f;
    ASSERT_TRUE(
        f.editor->LoadProfile(1, test::fixturePath(QStringLiteral("profile/meter_new_style.tvp"))));
    FlexGrid& lin = f.get<FlexGrid>("grdLin");
    for (int32_t n = 2; n <= 16; ++n) {
        // Choosing meter n must also store the one shown before it, as nothing else in the loop
        // saves what was set for that meter. The save after the loop stores meter 16.
        ASSERT_TRUE(f.editor->setMeterListNumber(n));
        f.get<QLineEdit>("txtMeterSN").setText(QStringLiteral("SN%1").arg(n));
        // The header and three data rows. For meter 5 they hold 5, 10, 15 beside 1.5, 2.5, 3.5, so
        // column 1 differs from meter to meter.
        lin.setRows(4);
        for (int r = 1; r <= 3; ++r) {
            lin.setTextMatrix(r, 1, QString::number(r * n));
            lin.setTextMatrix(r, 2, QString::number(r + 0.5));
        }
    }
    const QByteArray doc = f.saveTwice();
    const auto stored = profileFrom(f.file("a.tvp"));
    ASSERT_EQ(stored->Meters()->Count(), 16);
    for (int32_t n = 2; n <= 16; ++n) {
        const auto meter = stored->Meters()->Item(n);
        EXPECT_EQ(meter->IDinZEQ(), Profile::HexPadded_0(n));
        EXPECT_EQ(meter->SerialNumber(), QStringLiteral("SN%1").arg(n));
        EXPECT_EQ(meter->Linearization()->RotorSum()->Count(), 3) << n;
    }
}

// Each kind of control arrives in its Profile member and in the saved document.
TEST(EditorTransfer, EditsThroughTheControlsReachTheProfile) {
    TransferFixture f;
    ASSERT_TRUE(
        f.editor->LoadProfile(1, test::fixturePath(QStringLiteral("profile/meter_new_style.tvp"))));
    // Replaces the text by key events, so the box's own key handling takes part, which setText
    // would pass by.
    auto typeInto = [&f](const char* box, const QString& text) {
        QLineEdit& edit = f.get<QLineEdit>(box);
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    };
    typeInto("txtZEQSerialNumber", QStringLiteral("ZQ-42"));
    typeInto("txtLowFlowCutOff", QStringLiteral("2.5"));
    typeInto("txtLinAlpha", QStringLiteral("0.125"));
    // Index 2 is the third entry and arrives as unit 3, because the list counts from 0 and the
    // stored unit from 1.
    f.get<QComboBox>("cmbAnalogOut_2").setCurrentIndex(2);
    // The half-checked state counts as set: SetAccumulation() is expected to be true.
    f.get<QCheckBox>("chkFOAccumulation_1").setCheckState(Qt::PartiallyChecked);
    QTest::mouseClick(&f.get<QRadioButton>("optAnal3Type_3"), Qt::LeftButton);
    QTest::mouseClick(&f.get<QRadioButton>("optAnal1INType_3"), Qt::LeftButton);
    FlexGrid& cal = f.get<FlexGrid>("grdAnalogCal_1");
    cal.setRows(4);
    // The blank middle row is skipped when stored, so three rows give two points and the pair 3, 4
    // becomes point 2.
    const QString cells[3][2] = {{"1", "2"}, {"", ""}, {"3", "4"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) cal.setTextMatrix(r + 1, c + 1, cells[r][c]);
    ASSERT_TRUE(f.editor->SaveProfile(1, f.file("edit.tvp")));
    const auto stored = profileFrom(f.file("edit.tvp"));
    EXPECT_EQ(stored->ZEQSerialNumber(), QStringLiteral("ZQ-42"));
    EXPECT_EQ(stored->LowFlowCutOff(), 2.5);
    EXPECT_EQ(stored->Meters()->Item(1)->Linearization()->Alpha(), 0.125);
    EXPECT_EQ(int(stored->AnalogOutputs(2)->EngineeringUnit()), 3);
    EXPECT_TRUE(stored->FrequencyOutputs(1)->SetAccumulation());
    EXPECT_EQ(int(stored->AnalogOutputs(3)->Signal()), 3);
    EXPECT_EQ(int(stored->AnalogInputs(1)->Signal()), 3);
    ASSERT_EQ(stored->AnalogOutputs(1)->Count_Cal(), 2);
    EXPECT_EQ(stored->AnalogOutputs(1)->Item_Cal(2),
              (XYPoint{QStringLiteral("3"), QStringLiteral("4")}));
}

// A store that fails writes nothing and says why; the profile's meter stays as it was.
TEST(EditorTransfer, AFailedStoreSavesNothing) {
    TransferFixture f;
    ASSERT_TRUE(
        f.editor->LoadProfile(1, test::fixturePath(QStringLiteral("profile/meter_new_style.tvp"))));
    f.services.dialogs.answer(1);
    const double alpha = f.editor->oProfile()->Meters()->Item(1)->Linearization()->Alpha();
    f.get<QLineEdit>("txtLinAlpha").setText(QString());
    EXPECT_FALSE(f.editor->SaveProfile(1, f.file("no.tvp")));
    EXPECT_FALSE(QFile::exists(f.file("no.tvp")));
    QStringList errors = f.errors();
    // The failing routine reports first and SaveProfile after it, so the cause is the older entry.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(
        errors[0].startsWith(QStringLiteral("Error in frmSimpleView : updateMeterFromGUI\r\n")));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("Error in frmSimpleView : SaveProfile\r\n")));
    EXPECT_EQ(f.editor->oProfile()->Meters()->Item(1)->Linearization()->Alpha(), alpha);
    // A device value that fails ends the store there: nothing after it is stored.
    f.get<QLineEdit>("txtLowFlowCutOff").setText(QString());
    // The alpha box holds a number again, so the emptied device field is what stops this store.
    // Had it gone on to the meter, alpha in the profile would be 0.5.
    f.get<QLineEdit>("txtLinAlpha").setText(QStringLiteral("0.5"));
    EXPECT_FALSE(f.editor->updateZEQFromGUI());
    errors = f.errors();
    // The list still holds the two reports of the save, so the new one is taken from its end.
    EXPECT_TRUE(
        errors.last().startsWith(QStringLiteral("Error in frmSimpleView : updateZEQFromGUI\r\n")));
    EXPECT_EQ(f.editor->oProfile()->Meters()->Item(1)->Linearization()->Alpha(), alpha);
}

// A text a field cannot store is named with the field and the text, in the message of the
// save and in the Errors window.
TEST(EditorTransfer, AValueThatCannotBeStoredNamesItsFieldAndText) {
    // The procedure is the routine named in the report: updateZEQFromGUI for the device's fields,
    // updateMeterFromGUI for the meter's. A text in number form but beyond what a double can hold,
    // such as 1e999 or 2E400, is out of range, while an empty text, 2.3.75 or x is not a number.
    const struct {
        const char* field;
        const char* text;
        const char* procedure;
        const char* reason;
    } cases[] = {
        {"txtLowFlowCutOff", "2.3.75", "updateZEQFromGUI",
         R"(Low Flow Cutoff holds "2.3.75", which is not a number)"},
        {"txtCarrierFrequency", "1e999", "updateZEQFromGUI",
         R"(Carrier Frequency holds "1e999", which is out of range)"},
        {"txtClockFrequency", "", "updateZEQFromGUI",
         R"(Clock Frequency holds "", which is not a number)"},
        {"txtStandTemp", "2E400", "updateZEQFromGUI",
         R"(Standard Temp holds "2E400", which is out of range)"},
        {"txtRotorAMax", "1..5", "updateMeterFromGUI",
         R"(Rotor A Max holds "1..5", which is not a number)"},
        {"txtDiaThroat", "1e999", "updateMeterFromGUI",
         R"(Throat Diameter holds "1e999", which is out of range)"},
        {"grdAnalogCal_2", "x", "updateZEQFromGUI",
         R"(Analog Out 2 calibration row 1 holds "x", which is not a number)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        TransferFixture f;
        ASSERT_TRUE(f.editor->LoadProfile(
            1, test::fixturePath(QStringLiteral("profile/meter_new_style.tvp"))));
        const QString field = QString::fromLatin1(c.field);
        const QString text = QString::fromLatin1(c.text);
        // A grid's text goes into row 1, column 2, beside a 4 that can be stored, so the text
        // alone makes the store fail. The message then names the row as well.
        if (field.startsWith(u"grd")) {
            FlexGrid& cal = f.grid(field);
            if (cal.Rows() < 2) cal.setRows(2);
            cal.setTextMatrix(1, 1, QStringLiteral("4"));
            cal.setTextMatrix(1, 2, text);
        } else {
            f.box(field).setText(text);
        }
        const QString path = f.file("named.tvp");
        EXPECT_FALSE(f.editor->SaveProfile(1, path));
        EXPECT_FALSE(QFile::exists(path));
        const QString reason = QString::fromUtf8(c.reason);
        EXPECT_EQ(f.editor->storeFailure(), reason);
        EXPECT_EQ(f.services.dialogs.prompts(),
                  QStringList{"The profile was not saved to " + path + "\r\n\r\n" + reason});
        // The list is searched rather than compared whole, since SaveProfile adds a report of its
        // own, as the test above shows.
        EXPECT_TRUE(f.errors().contains(QStringLiteral("Error in frmSimpleView : ") +
                                        QString::fromLatin1(c.procedure) + "\r\n" + reason))
            << f.errors().join(u'|').toStdString();
    }
}

// The meter rows' items by report style: old style device row i is item i, meter row k 6 + k.
TEST(EditorTransfer, StatusRowsByReportStyle) {
    for (const bool oldStyle : {false, true}) {
        SCOPED_TRACE(oldStyle);
        TransferFixture f;
        ASSERT_TRUE(f.editor->LoadProfile(
            1, test::fixturePath(QStringLiteral("profile/meter_new_style.tvp"))));
        // The style is set on the profile, then saved and loaded, so that the editor shows its
        // rows for that style.
        f.editor->oProfile()->setOldReportStyle(oldStyle);
        ASSERT_TRUE(f.editor->SaveProfile(1, f.file("s.tvp")));
        ASSERT_TRUE(f.editor->LoadProfile(1, f.file("s.tvp")));
        tviStatora& status = f.get<tviStatora>("grdStatus");
        // The meter's rows start at 6 in the old style and at 16 in the new, so its item 1 sits at
        // 7 or 17. Device item 3 is at 3 in both.
        const int16_t meterBase = oldStyle ? 6 : 16;
        status.setItemValue(3, QStringLiteral("33"));
        status.setItemValue(meterBase + 1, QStringLiteral("41"));
        ASSERT_TRUE(f.editor->updateZEQFromGUI());
        const auto profile = f.editor->oProfile();
        EXPECT_EQ(profile->ReportItem(3).Value, QStringLiteral("33"));
        EXPECT_EQ(profile->Meters()->Item(1)->ReportItem(1).Value, QStringLiteral("41"));
        // Item 0 of the meter is the row at meterBase itself, compared with whatever the grid
        // holds there.
        EXPECT_EQ(profile->Meters()->Item(1)->ReportItem(0).Value, status.Item(meterBase).Value);
    }
}

// The history store gives a profile its GUID after the editor showed it; the next save keeps
// it, and the history loads by id and by GUID show it.
TEST(EditorTransfer, AGuidFromTheHistoryStoreIsKept) {
    TransferFixture f;
    const QString db = f.file("history.db");
    QString error;
    // The database needs its tables before a profile can go into it.
    ASSERT_TRUE(HistorySchema::createDatabase(db, &error)) << error.toStdString();
    ASSERT_TRUE(
        f.editor->LoadProfile(1, test::fixturePath(QStringLiteral("profile/new_profile.tvp"))));
    // Brings the profile up to date with the controls before it is written to the database.
    ASSERT_TRUE(f.editor->updateZEQFromGUI());
    ASSERT_TRUE(f.editor->oProfile()->SaveProfileToDb(db));
    const QString guid = f.editor->oProfile()->GUID();
    ASSERT_EQ(guid.size(), 32);
    // This save stores the controls again, and the GUID box was filled before the history store
    // gave the new GUID. Copying the box's old text back would lose it.
    ASSERT_TRUE(f.editor->SaveProfile(1, f.file("g.tvp")));
    EXPECT_EQ(profileFrom(f.file("g.tvp"))->GUID(), guid);
    EXPECT_EQ(f.get<QLineEdit>("txtGUID").text(), guid);
}

}  // namespace
}  // namespace zeq
