// Each kind of control edited as a technician does it (typing, clicking, arrow keys, the grid's
// edit box) lands in its Profile member and in the saved document.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QTextEdit>
#include <functional>

#include "app/editor/SpinBar.h"
#include "common/ValueText.h"
#include "profile/AnalogOutputs.h"
#include "profile/FrequencyOutputs.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/cls_AnalogInputs.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Grid.h"
#include "profile/cls_Linearization.h"
#include "profile/cls_Pressure.h"
#include "tests/app/editor/EditorFixture.h"

namespace zeq {
namespace {

using test::EditorFixture;

// Selecting the old text first makes the keys replace it instead of adding to it.
void type(EditorFixture& f, const char* name, const QString& text) {
    QLineEdit& box = f.box(QString::fromLatin1(name));
    f.focus(box);
    box.selectAll();
    QTest::keyClicks(&box, text);
}

// Opens the grid's edit box on the cell, types over it and enters it.
void typeInCell(EditorFixture& f, const char* grid, int row, int col, const QString& text) {
    f.click(f.grid(QString::fromLatin1(grid)), row, col);
    // A grid's edit box is named after the grid with txt in front: grdLin has txtgrdLin. The click
    // on the cell has to come first, as it opens the box.
    QLineEdit& box = f.box(QStringLiteral("txt") + QString::fromLatin1(grid));
    EXPECT_TRUE(box.isVisible()) << grid;
    QTest::keyClicks(&box, text);
    QTest::keyClick(&box, Qt::Key_Return);
}

// The first point of a two-column grid: X, Enter, Y, Enter, as a technician enters it.
void typePoint(EditorFixture& f, const char* grid, const QString& x, const QString& y) {
    // Enter on the X cell is expected to move the open edit box to the Y cell, so the second value
    // is typed without another click.
    typeInCell(f, grid, 1, 1, x);
    QLineEdit& box = f.box(QStringLiteral("txt") + QString::fromLatin1(grid));
    QTest::keyClicks(&box, y);
    QTest::keyClick(&box, Qt::Key_Return);
}

// Items count from 1. An empty table gives an empty text, so the check made before the edits can
// read a table that has no points yet.
QString pointOf(const TablePoints& table) {
    return table.Count() ? table.Item(1).X + ',' + table.Item(1).Y : QString();
}

void click(EditorFixture& f, const char* name) {
    auto& button = f.get<QAbstractButton>(QString::fromLatin1(name));
    // The click goes to the middle of the button, so the button is brought into view first.
    f.reveal(button);
    QTest::mouseClick(&button, Qt::LeftButton);
}

// The next entry of a list chosen from the keyboard.
void nextEntry(EditorFixture& f, const char* name) {
    auto& list = f.get<QComboBox>(QString::fromLatin1(name));
    f.focus(list);
    // On a closed list the Down key moves the choice by one entry, so the number expected
    // afterwards depends on the unit the fixture starts with.
    QTest::keyClick(&list, Qt::Key_Down);
}

// Puts numbers into one text form, so 2.50 typed into a box is compared as 2.5.
QString num(double value) {
    return ValueText::fromDouble(value);
}

// The edits choose no meter, so the meter controls are expected to act on the first one.
std::shared_ptr<MeterInfo> meter1(Profile& p) {
    return p.Meters()->Item(1);
}

// The reader takes the profile as an argument because the same one runs on three: the untouched
// fixture, the editor's own profile and the one loaded back from the saved file.
struct Edit {
    const char* control;
    std::function<void(EditorFixture&)> edit;
    // The member the edit must reach, read from a profile.
    std::function<QString(Profile&)> member;
    QString expected;
};

TEST(EditorEdits, EachKindOfControlReachesItsMemberAndTheDocument) {
    // Expected texts are in the form the profile gives back, which may differ from the keys typed:
    // 12.50 becomes 12.5 and 1E-3 becomes 0.001.
    const Edit edits[] = {
        {"text box", [](auto& f) { type(f, "txtZEQSerialNumber", "ZQ-42"); },
         [](Profile& p) { return p.ZEQSerialNumber(); }, "ZQ-42"},
        {"number box", [](auto& f) { type(f, "txtLowFlowCutOff", "2.50"); },
         [](Profile& p) { return num(p.LowFlowCutOff()); }, "2.5"},
        {"meter number box", [](auto& f) { type(f, "txtLinAlpha", "0.125"); },
         [](Profile& p) { return num(meter1(p)->Linearization()->Alpha()); }, "0.125"},
        {"meter text box", [](auto& f) { type(f, "txtMeterSN", "M-9"); },
         [](Profile& p) { return meter1(p)->SerialNumber(); }, "M-9"},
        {"comment box",
         [](auto& f) {
             // The lambda's parameter is auto, which makes get a dependent name; without the
             // template keyword the angle bracket would be read as less-than.
             auto& comment = f.template get<QTextEdit>(QStringLiteral("txtComment"));
             f.focus(comment);
             comment.selectAll();
             QTest::keyClicks(&comment, "new note");
         },
         [](Profile& p) { return meter1(p)->Comment_All().trimmed(); }, "new note"},
        {"spin bar",
         [](auto& f) {
             auto& bar = f.template get<SpinBar>(QStringLiteral("scrlInactivity"));
             f.focus(bar);
             // Three single steps give 3, so the fixture has to start at 0.
             for (int i = 0; i < 3; ++i) QTest::keyClick(&bar, Qt::Key_Up);
         },
         [](Profile& p) { return QString::number(p.InactivityTimeout()); }, "3"},
        {"unit list", [](auto& f) { nextEntry(f, "cmbAnalogOut_2"); },
         [](Profile& p) { return QString::number(int(p.AnalogOutputs(2)->EngineeringUnit())); },
         "12"},
        {"meter list", [](auto& f) { nextEntry(f, "cmbLinUnit"); },
         [](Profile& p) { return QString::number(int(meter1(p)->Linearization()->MethodEU())); },
         "4"},
        {"check box", [](auto& f) { click(f, "chkFOAccumulation_1"); },
         [](Profile& p) { return QString::number(p.FrequencyOutputs(1)->SetAccumulation()); }, "1"},
        {"meter check box", [](auto& f) { click(f, "chkRotorBEnable"); },
         [](Profile& p) { return QString::number(meter1(p)->Linearization()->DualRotor()); }, "0"},
        {"output option", [](auto& f) { click(f, "optAnal3Type_2"); },
         [](Profile& p) { return QString::number(int(p.AnalogOutputs(3)->Signal())); }, "2"},
        {"input option", [](auto& f) { click(f, "optAnal2INType_2"); },
         [](Profile& p) { return QString::number(int(p.AnalogInputs(2)->Signal())); }, "2"},
        {"meter table point", [](auto& f) { typePoint(f, "grdLin", "100", "12.50"); },
         [](Profile& p) { return pointOf(*meter1(p)->Linearization()->RotorSum()); }, "100,12.5"},
        {"one-column table point", [](auto& f) { typeInCell(f, "grdPressCoeff", 1, 1, "0.75"); },
         [](Profile& p) { return meter1(p)->Fluid()->PressureCorrectionCoefficient()->Item(1).X; },
         "0.75"},
        {"channel point", [](auto& f) { typePoint(f, "grdFreqOut_2", "250", "1E-3"); },
         [](Profile& p) { return pointOf(*p.FrequencyOutputs(2)); }, "250,0.001"},
        {"calibration point", [](auto& f) { typePoint(f, "grdAnalogCal_4", "4", "20"); },
         [](Profile& p) {
             // Calibration points are kept apart from the output's own table and read through
             // Item_Cal, so pointOf cannot serve here.
             const XYPoint point = p.AnalogOutputs(4)->Item_Cal(1);
             return point.X + ',' + point.Y;
         },
         "4,20"},
    };
    // All edits in one editor: each control is its own, so none hides another's fault.
    const QString fixture = test::fixturePath(QStringLiteral("profile/meter_new_style.tvp"));
    // A second copy of the fixture, which no edit touches, supplies the values from before.
    Profile before;
    ASSERT_TRUE(before.LoadProfileFromXMLFile(fixture, false));
    EditorFixture f;
    ASSERT_TRUE(f.editor->LoadProfile(1, fixture));
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.control);
        // An edit to a value the fixture already holds would pass even if the control did nothing,
        // so the test stops here until the fixture or the value is changed.
        ASSERT_NE(e.member(before), e.expected) << "the fixture holds the value already";
        e.edit(f);
    }
    // Saved under a different path, which leaves the shared fixture file as it was.
    const QString path = QDir(f.home).filePath(QStringLiteral("edited.tvp"));
    ASSERT_TRUE(f.editor->SaveProfile(1, path));
    Profile saved;
    ASSERT_TRUE(saved.LoadProfileFromXMLFile(path, false));
    // Runs after the last edit and the save, so an edit that was undone or overwritten by a later
    // one is found as well.
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.control);
        // If this fails, the control did not reach its member. If it holds and the next check
        // fails, the value was lost in saving or loading.
        EXPECT_EQ(e.member(*f.editor->oProfile()), e.expected);
        EXPECT_EQ(e.member(saved), e.expected);
    }
}

}  // namespace
}  // namespace zeq
