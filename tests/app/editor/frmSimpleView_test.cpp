/*
 * Runs the editor window inside a real main window and checks what its boxes, lists, grids and
 * tabs show, store and refuse. EditorFixture starts from an empty settings store; a test writes
 * the settings it needs with storeText or storeNumber, then calls open(), which starts the program
 * and fetches the editor from the main window. From there the tests reach controls by name, send
 * keys and focus changes, or call a handler directly, and read back the controls, the messages the
 * dialog service recorded and the Save flag in the program state. The tests of saved values write
 * a profile to a file and load it into a fresh Profile, so they judge what was stored and not what
 * the window shows.
 */
#include "app/editor/frmSimpleView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "app/editor/SpinBar.h"
#include "app/shell/ErrorLog.h"
#include "app/shell/MainStatusBar.h"
#include "common/BaseFolder.h"
#include "link/TVcomm.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "statusgrid/tviStatora.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestPaths.h"
#include "widgets/FlexGrid.h"
#include "widgets/TabRows.h"
#include "widgets/Twips.h"

namespace zeq {
namespace {

// Both helpers below write under this key, and the Strouhal test reads its saved goal back from
// it. A setting put under another key would leave the window on its defaults.
const QString kOptions = QStringLiteral("Software\\Talvora\\ZEQ\\Base\\options");

// Call it after the fixture is made and before open(): the window takes its settings while it
// starts, so a later write would not show in it.
void storeText(const char* name, const QString& value) {
    SettingsStore().WriteString(SettingsStore::Hive::CurrentUser, kOptions, QString::fromUtf8(name),
                                value);
}
// The same rule of order as storeText, for settings kept as numbers. The type matters: "company"
// and "IP" are stored as text here, "port" and "USEIP" as numbers.
void storeNumber(const char* name, int32_t value) {
    SettingsStore().WriteLong(SettingsStore::Hive::CurrentUser, kOptions, QString::fromUtf8(name),
                              value);
}

// Construction and start are kept apart so that a test can store settings in between. Until open()
// has run, main and editor are null and the helpers that go through them must not be called.
struct EditorFixture : test::MainWindowFixture {
    EditorFixture() : MainWindowFixture(Store::Empty) {}
    void open() {
        main = start();
        // The main window owns the editor, so this is a borrowed pointer. File New destroys that
        // editor and makes another; a test that triggers it must ask frmS() again and not use this
        // member or get().
        editor = main->frmS();
        // Focus moves and key events depend on an active window. Without this,
        // QApplication::focusWidget() could stay null and the checks made on entering or leaving a
        // box would not run.
        main->activateWindow();
        QApplication::setActiveWindow(main.get());
    }
    // Finds a control by its name and hands it out as the type asked for. With no type given it is
    // a plain QWidget, which is enough for focus, geometry and visibility.
    template <typename T = QWidget>
    T& get(const char* name) {
        return editor->control<T>(name);
    }
    QString text(const char* name) { return get<QLineEdit>(name).text(); }
    QString label(const char* name) { return get<QLabel>(name).text(); }
    FlexGrid& grid(const char* name) { return get<FlexGrid>(name); }
    void focus(QWidget& w) {
        // Handlers may post work for the event loop, so events are run before the caller looks at
        // the result.
        w.setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // Enters the box, types the keys and leaves for `next`.
    void type(const char* box, const char* keys, const char* next = nullptr) {
        QLineEdit& edit = get<QLineEdit>(box);
        focus(edit);
        // The keys go in at the cursor and nothing is selected first, so they add to what the box
        // holds: "17" with "1" typed becomes "171". A caller that wants to replace the text
        // selects it beforehand.
        QTest::keyClicks(&edit, QString::fromUtf8(keys));
        // Without a next control the focus stays in the box, so whatever the editor does on
        // leaving, such as padding or a range check, has not happened yet.
        if (next) focus(get(next));
        QApplication::processEvents();
    }
    // Tests turn the flag off with DisableSave() just before the step they examine; otherwise an
    // earlier change could have set it already.
    bool saveOn() const { return main->state().saveEnabled(); }

    std::unique_ptr<frmMain> main;
    frmSimpleView* editor = nullptr;
};

TEST(frmSimpleView, SettingsFromAnEmptyStore) {
    EditorFixture f;
    f.open();
    EXPECT_EQ(f.label("lblCompany"), QString());
    EXPECT_EQ(f.label("lblPowerUpMode"), QStringLiteral("1"));
    EXPECT_EQ(f.label("lblDisplayCounts"), QStringLiteral("0"));
    EXPECT_EQ(f.label("lblCommPort"), QStringLiteral("1"));
    EXPECT_EQ(f.main->state().lBaud, 115200);  // the link control's own default
    EXPECT_EQ(f.main->comm().baud(), 115200);
    EXPECT_EQ(f.label("lblDatabaseLocation"), BaseFolder::historyDatabasePath());
    // The file name holds the date of the fixture's clock service, so the expected text is built
    // from that clock and not from the computer's date.
    EXPECT_TRUE(f.text("txtLogPath")
                    .endsWith(QStringLiteral("/log/") +
                              f.services.clock.now().date().toString(QStringLiteral("MM_dd_yyyy")) +
                              QStringLiteral(".txt")));
    EXPECT_TRUE(f.get<QRadioButton>("optLogSampleRate_0").isChecked());
    EXPECT_EQ(f.text("txtLogSampleRate"), QStringLiteral("250"));
    EXPECT_EQ(f.get<QComboBox>("cmbLogStop").currentText(), QStringLiteral("Manual Stop"));
    EXPECT_EQ(f.text("txtLogSampleMax"), QStringLiteral("100"));
    // The shown default profile, which names no report style, sets the old one.
    EXPECT_TRUE(f.main->state().bOldReportStyle);
    EXPECT_EQ(f.text("txtStAdjGoal"), QStringLiteral("12.4"));
    // isVisibleTo asks whether the control would show if the editor did, so the answer does not
    // depend on whether the editor itself is on screen.
    EXPECT_FALSE(f.get("cmdStAdjust").isVisibleTo(f.editor));
    EXPECT_FALSE(f.get("cmdAnalTest").isVisibleTo(f.editor));
    EXPECT_TRUE(f.main->comm().RS232Connection());
    // The set-up ran change handlers, yet Save starts off.
    EXPECT_FALSE(f.saveOn());
    EXPECT_FALSE(f.main->tbConnectionsButton(4)->isEnabled());
    EXPECT_FALSE(f.main->tbConnectionsButton(5)->isEnabled());
    EXPECT_EQ(f.grid("grdCompCon").TextMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(f.get<QComboBox>("cmbMeterType").currentText(), QStringLiteral("Turbine (Liquid)"));
    EXPECT_EQ(f.get<QComboBox>("cmbLinUnit").currentText(), QStringLiteral("Pulses/Gallon"));
    // The default profile chooses no pressure unit, so the set-up's "PSIG" gives way to none.
    EXPECT_EQ(f.get<QComboBox>("cmbPress").currentIndex(), -1);
    EXPECT_NE(f.main->sbStatusBar().oPBar(), nullptr);
    EXPECT_EQ(f.main->sbStatusBar().oPBar()->maximum(), 255);
}

TEST(frmSimpleView, SetUpListsTheStoredFluidsAndTheStatusItems) {
    EditorFixture f;
    f.open();
    QComboBox& fluid = f.get<QComboBox>("cmbFluid");
    ASSERT_GT(fluid.count(), 0);
    EXPECT_EQ(fluid.currentIndex(), 0);
    EXPECT_GT(f.grid("grdVisc").Rows(), 1);            // the first fluid is loaded
    // The names and the grid's Count differ by one, 31 against 30, so neither number can stand in
    // for the other when rows are added or removed.
    EXPECT_EQ(f.editor->sStatusItemNames.size(), 31);  // old style: 6 device and 25 meter rows
    EXPECT_EQ(f.get<tviStatora>("grdStatus").Count(), 30);
    EXPECT_FALSE(f.saveOn());
    f.main->state().DisableSave();
    // setEditText changes the text of the list's edit line without choosing an entry, so this
    // covers a fluid name that is typed and not picked.
    fluid.setEditText(QStringLiteral("My oil"));
    EXPECT_TRUE(f.saveOn());
}

TEST(frmSimpleView, StoredSettings) {
    EditorFixture f;
    storeText("company", QStringLiteral("Acme Flow"));
    storeNumber("powerupmode", 3);
    storeNumber("port", 7);
    storeNumber("Baud", 19200);
    storeText("IP", QStringLiteral("10.0.0.9"));
    storeNumber("USEIP", 1);
    // An empty stored path counts as none: the box must still come up with a path in the log
    // folder.
    storeText("logpath", QString());
    storeNumber("logsamplerateoption", 1);
    storeNumber("logstop", 4);
    storeText("mvarOldReportStyle", QStringLiteral("True"));
    storeNumber("shopstadjust", 1);
    f.open();
    EXPECT_EQ(f.label("lblCompany"), QStringLiteral("Acme Flow"));
    // The shown default profile's power-up mode (0) replaces the setting's, held to 1.
    EXPECT_EQ(f.label("lblPowerUpMode"), QStringLiteral("1"));
    EXPECT_EQ(f.main->comm().Port(), 7);
    EXPECT_EQ(f.main->comm().baud(), 19200);
    EXPECT_EQ(f.main->comm().RemoteIP(), QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(f.main->state().bUseIP);
    EXPECT_TRUE(f.text("txtLogPath").contains(QStringLiteral("/log/")));
    EXPECT_TRUE(f.get<QRadioButton>("optLogSampleRate_1").isChecked());
    EXPECT_EQ(f.get<QComboBox>("cmbLogStop").currentText(), QStringLiteral("Sample Stop"));
    EXPECT_TRUE(f.main->state().bOldReportStyle);
    // With an empty store both buttons are hidden, as the first test checks; here they must show.
    EXPECT_TRUE(f.get("cmdStAdjust").isVisibleTo(f.editor));
    EXPECT_TRUE(f.get("cmdAnalTest").isVisibleTo(f.editor));
    EXPECT_TRUE(f.main->mnuViewDispense().isVisible());
    EXPECT_EQ(f.main->windowTitle(), QStringLiteral("ZEQ (comm 7 - default.tvp)"));
}

// A mode outside 1 to 2 is moved to the nearer end: 0 becomes 1, 3 becomes 2, and 2 stays as it
// is.
TEST(frmSimpleView, PowerUpModeHeldToOneOrTwo) {
    for (const auto& [stored, shown] : {std::pair{0, "1"}, {2, "2"}, {3, "2"}}) {
        EditorFixture f;
        f.open();
        const QString path = QDir(f.home).filePath(QStringLiteral("mode.tvp"));
        f.editor->oProfile()->setPowerUpMode(PowerUpMode_Type(stored));
        // The profile writes itself here, without a store from the window first, so the raw 0 or 3
        // can reach the file and it is the load that has to deal with it.
        ASSERT_TRUE(f.editor->oProfile()->SaveProfileToXMLfile(path));
        ASSERT_TRUE(f.editor->LoadProfile(1, path));
        EXPECT_EQ(f.label("lblPowerUpMode"), QString::fromUtf8(shown)) << stored;
        // The next store writes the held mode.
        ASSERT_TRUE(f.editor->updateZEQFromGUI());
        EXPECT_EQ(int(f.editor->oProfile()->PowerUpMode()), std::clamp(stored, 1, 2));
    }
}

// The settings are applied in order, and the sample rate option comes before the port. Option 5
// cannot be applied, so the load ends there with a row in the error log and the link control never
// gets port 6. The window title still reads 6.
TEST(frmSimpleView, ASettingThatCannotBeAppliedEndsTheSettingsLoad) {
    EditorFixture f;
    storeNumber("logsamplerateoption", 5);
    storeNumber("port", 6);
    f.open();
    frmError* errors = f.main->errorLog().frmErrorForm();
    ASSERT_NE(errors, nullptr);
    EXPECT_TRUE(errors->grdComm().TextMatrix(1, 1).startsWith(
        QStringLiteral("Error in frmSimpleView : RegLoad\r\n")));
    EXPECT_NE(f.main->comm().Port(), 6);  // not reached
    EXPECT_EQ(f.main->windowTitle(), QStringLiteral("ZEQ (comm 6 - default.tvp)"));
}

TEST(frmSimpleView, BusIdIsUpperCasedMirroredAndPadded) {
    EditorFixture f;
    f.open();
    QLineEdit& bus = f.get<QLineEdit>("txtBusID");
    // The box starts empty so that the two digits allowed are free: "a" is taken and shown as "A",
    // then "G" is refused and the box goes back to "A".
    bus.clear();
    f.main->state().DisableSave();
    f.type("txtBusID", "aG");
    EXPECT_EQ(bus.text(), QStringLiteral("A"));
    EXPECT_EQ(f.text("txtBusIDNew"), QStringLiteral("A"));
    EXPECT_EQ(bus.cursorPosition(), 1);
    EXPECT_TRUE(f.saveOn());
    // A character that is no hexadecimal digit is refused in words, as a third digit is.
    EXPECT_EQ(f.services.dialogs.prompts(),
              QStringList{QStringLiteral("\"AG\" is not a bus id: one or two hexadecimal digits "
                                         "(0-9, A-F), so Current BusID keeps A.")});
    // The box still has the focus from the typing above. Moving on to the serial number is what
    // pads the single digit, "5" to "05", in this box and in its mirror.
    bus.setText(QStringLiteral("5"));
    f.main->state().DisableSave();
    f.focus(f.get("txtMeterSN"));
    EXPECT_EQ(bus.text(), QStringLiteral("05"));
    EXPECT_EQ(f.text("txtBusIDNew"), QStringLiteral("05"));
    EXPECT_TRUE(f.saveOn());
    // The new bus id alone is the profile's too.
    f.main->state().DisableSave();
    // Mirroring runs one way only. The current id fills the new one, but "b" typed as the new id
    // leaves the current id at "05".
    f.get<QLineEdit>("txtBusIDNew").clear();
    f.type("txtBusIDNew", "b");
    EXPECT_EQ(f.text("txtBusIDNew"), QStringLiteral("B"));
    EXPECT_EQ(bus.text(), QStringLiteral("05"));
    EXPECT_TRUE(f.saveOn());
    // A bus id is two digits at most, typed or pasted.
    f.services.dialogs.clear();
    // setText leaves the cursor at the end, so the next key makes "171". The message quotes that
    // whole text, and the box returns to "17" with the mirror not involved in the check.
    bus.setText(QStringLiteral("17"));
    f.type("txtBusID", "1");
    EXPECT_EQ(bus.text(), QStringLiteral("17"));
    EXPECT_EQ(f.services.dialogs.prompts(),
              QStringList{QStringLiteral("\"171\" is not a bus id: one or two hexadecimal digits "
                                         "(0-9, A-F), so Current BusID keeps 17.")});
}

// Both limits belong to the range: 65535 and 65000 are taken, while 65536 and 24999 are refused. A
// refused value must bring the old text back and hold the focus in the box.
TEST(frmSimpleView, RangeChecksKeepTheFocusInTheBox) {
    const struct {
        const char* box;
        const char* typed;
        const char* told;  // empty: taken
    } cases[] = {
        {"txtLowFlowCutOff", "65536",
         "\"65536\" is not between 0 and 65535, so Low Flow Cutoff keeps 7."},
        {"txtLowFlowCutOff", "65535", ""},
        {"txtCarrierFrequency", "24999",
         "\"24999\" is not between 25000 and 65000, so Carrier Frequency keeps 7."},
        {"txtCarrierFrequency", "65000", ""},
        {"txtRotorBMin", "70000", "\"70000\" is not between 0 and 65535, so Rotor B Min keeps 7."},
    };
    for (const auto& c : cases) {
        // Each case gets its own window, because a refused case ends with the focus held in the
        // box and a message on record, and both would disturb the next one.
        EditorFixture f;
        f.open();
        // Set before the box is entered, since a refusal restores the text found on entry. That
        // text is not checked itself: 7 lies below Carrier Frequency's 25000 and still comes back.
        f.get<QLineEdit>(c.box).setText(QStringLiteral("7"));
        f.focus(f.get(c.box));
        f.get<QLineEdit>(c.box).selectAll();
        f.type(c.box, c.typed, "txtMeterSN");
        QApplication::processEvents();
        const QString told = QString::fromUtf8(c.told);
        EXPECT_EQ(f.services.dialogs.prompts(), told.isEmpty() ? QStringList{} : QStringList{told})
            << c.box << c.typed;
        // One comparison covers both outcomes: the box has the focus exactly when a message was
        // expected.
        EXPECT_EQ(QApplication::focusWidget() == &f.get(c.box), !told.isEmpty())
            << c.box << c.typed;
        EXPECT_EQ(f.text(c.box), told.isEmpty() ? QString::fromUtf8(c.typed) : QStringLiteral("7"));
    }
}

// Every box the profile stores is an edit of it: the rotor maxima and the pressure
// correction as much as any other.
TEST(frmSimpleView, EveryChangeOfAStoredBoxEnablesSave) {
    EditorFixture f;
    f.open();
    for (const char* box :
         {"txtMeterSN", "txtLinRefTemp", "txtLowFlowCutOff", "txtLinAlpha", "txtRotorAMin",
          "txtRotorAMax", "txtRotorBMax", "txtPressRef", "txtPressCoeff", "txtClockFrequency"}) {
        // Reset for each box, so that the flag proves this box's change and not that of the one
        // before.
        f.main->state().DisableSave();
        // setText signals only a real change, so "12" has to differ from what the default profile
        // shows in these boxes. It is no typing either, so Save must follow the change of text and
        // not the keys.
        f.get<QLineEdit>(box).setText(QStringLiteral("12"));
        EXPECT_TRUE(f.saveOn()) << box;
    }
}

TEST(frmSimpleView, EscRestoresTheTextTheBoxHadOnEntry) {
    EditorFixture f;
    f.open();
    QLineEdit& max = f.get<QLineEdit>("txtRotorAMax");
    // Set before the focus arrives: Esc goes back to the text held on entry, so a value set
    // afterwards would not be the one restored.
    max.setText(QStringLiteral("16000"));
    f.focus(max);
    QTest::keyClicks(&max, QStringLiteral("9"));
    EXPECT_EQ(max.text(), QStringLiteral("160009"));
    QTest::keyClick(&max, Qt::Key_Escape);
    EXPECT_EQ(max.text(), QStringLiteral("16000"));
}

TEST(frmSimpleView, SpinBarsAndTheirBoxes) {
    EditorFixture f;
    f.open();
    SpinBar& bar = f.get<SpinBar>("scrlInactivity");
    f.main->state().DisableSave();
    // The bar runs opposite to a plain Qt slider: a "Sub" action raises the value and an "Add"
    // action lowers it. From 0 the upper arrow gives 1, the trough adds 60 for 61, and the lower
    // arrow takes 1 off for 60.
    bar.triggerAction(QAbstractSlider::SliderSingleStepSub);  // the upper arrow
    EXPECT_EQ(f.text("txtInactivity"), QStringLiteral("1"));
    bar.triggerAction(QAbstractSlider::SliderPageStepSub);  // the trough above the slider
    EXPECT_EQ(f.text("txtInactivity"), QStringLiteral("61"));
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the lower arrow
    EXPECT_EQ(bar.Value(), 60);
    EXPECT_TRUE(f.saveOn());  // the profile takes the box's value

    // Leaving a box moves its bar. A fraction, an exponent, a number past the bar's range or
    // an emptied box is refused where it is typed or left, naming the field, and the box and
    // its bar keep the value they had.
    const QString digitsOnly =
        QStringLiteral(" It takes digits only: no decimal point, exponent or thousands separator.");
    const struct {
        const char *box, *bar, *typed;
        // This text is the expected value of the bar as well as of the box, so the two must agree
        // after a refused entry just as after a taken one.
        const char* shown;
        QString told;  // empty: taken
    } cases[] = {
        {"txtOutputAverage", "scrlOutputAverage", "12", "12", {}},
        {"txtOutputAverage", "scrlOutputAverage", "12.", "7",
         "\"12.\" is not a whole number, so Output Average keeps 7." + digitsOnly},
        {"txtOutputAverage", "scrlOutputAverage", "13,", "7",
         "\"13,\" is not a whole number, so Output Average keeps 7." + digitsOnly},
        {"txtOutputAverage", "scrlOutputAverage", "1e", "7",
         "\"1e\" is not a whole number, so Output Average keeps 7." + digitsOnly},
        {"txtOutputAverage", "scrlOutputAverage", "5000", "7",
         "\"5000\" is not between 0 and 999, so Output Average keeps 7."},
        {"txtInputAverage", "scrlInputAverage", "-", "7",
         "\"-\" is not between 0 and 999, so Input Average keeps 7."},
        {"txtInputAverage", "scrlInputAverage", "\b", "7",
         "An empty box is not a whole number, so Input Average keeps 7."},
        {"txtInactivity", "scrlInactivity", "12000", "7",
         "\"12000\" is not between 0 and 9999, so Inactivity Timeout keeps 7."},
        {"txtInactivity", "scrlInactivity", "9999", "9999", {}},
    };
    for (const auto& c : cases) {
        // Moving the bar fills its box, which gives the box the 7 that a refusal has to bring
        // back. This comes before the focus for the same reason as in the Esc test.
        f.get<SpinBar>(c.bar).setValue(7);
        f.services.dialogs.clear();
        f.main->state().DisableSave();
        f.focus(f.get(c.box));
        // The typed text replaces the 7. With everything selected, the "\b" case deletes it and
        // leaves the box empty.
        f.get<QLineEdit>(c.box).selectAll();
        f.type(c.box, c.typed, "txtMeterSN");
        if (c.told.isEmpty()) {
            EXPECT_TRUE(f.saveOn()) << c.typed;
        }
        EXPECT_EQ(f.get<SpinBar>(c.bar).Value(), QString::fromUtf8(c.shown).toInt())
            << c.box << " " << c.typed;
        EXPECT_EQ(f.text(c.box), QString::fromUtf8(c.shown)) << c.box << " " << c.typed;
        EXPECT_EQ(f.services.dialogs.prompts(),
                  c.told.isEmpty() ? QStringList{} : QStringList{c.told})
            << c.box << " " << c.typed;
    }
}

TEST(frmSimpleView, AnAverageTypedPastItsBarIsNotSaved) {
    EditorFixture f;
    f.open();
    // Saved from the menu while the box still has the focus: it was never left.
    QLineEdit& average = f.get<QLineEdit>("txtOutputAverage");
    f.focus(average);
    average.selectAll();
    QTest::keyClick(&average, Qt::Key_Backspace);
    const QString path = QDir(f.home).filePath(QStringLiteral("averages.tvp"));
    // The box is empty and was not left, so the save itself has to find that out. It must fail
    // before a file is made, and its last message must name the field.
    EXPECT_FALSE(f.editor->SaveProfile(1, path));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_FALSE(f.services.dialogs.prompts().isEmpty());
    EXPECT_TRUE(f.services.dialogs.prompts().back().contains(QStringLiteral("Output Average")))
        << f.services.dialogs.prompts().back().toStdString();
    // The box is still empty and focused, so these keys make 998, inside the 0 to 999 of this box.
    // The save then takes the value and moves the bar to it, again without the box being left.
    QTest::keyClicks(&average, QStringLiteral("998"));
    ASSERT_TRUE(f.editor->SaveProfile(1, path));
    Profile saved;
    ASSERT_TRUE(saved.LoadProfileFromXMLFile(path, false));
    EXPECT_EQ(saved.OutputAverage(), 998);
    EXPECT_EQ(f.get<SpinBar>("scrlOutputAverage").Value(), 998);
}

TEST(frmSimpleView, MeterTypeSwitchesTheWindow) {
    // Types 1 and 5 differ only in the order of the two ratio headers, and of these types only 6
    // shows the diameters. Type 4 is missing because it leaves the window as it was; the next test
    // covers it.
    const struct {
        int type;
        const char* method;
        bool rotor, gas, liquid, steam;
        const char* alpha;
        const char* ratio1;
        const char* ratio2;
        bool diameters;
    } cases[] = {
        {0, "Sum of Strouhal/Roshko", true, false, true, false, "F", "Roshko", "Freq Ratio", false},
        {1, "Sum of Strouhal/Roshko", true, true, true, false, "F", "Roshko", "Freq Ratio", false},
        {2, "Cfactor/KFactor", false, true, true, false, "in/in F", "Roshko", "Freq Ratio", false},
        {3, "Analog (4-20ma)", true, true, false, true, "F", "Roshko", "Freq Ratio", false},
        {5, "Sum of Strouhal/Roshko", true, true, true, false, "F", "Freq Ratio", "Roshko", false},
        {6, "Reynolds #/Disch Coeff", false, true, true, false, "in/in F", "Reynolds #",
         "Disch Coeff", true},
    };
    for (const auto& c : cases) {
        // A new window for each type, so that anything a type fails to switch shows the default
        // state and not what the previous case left behind.
        EditorFixture f;
        f.open();
        QComboBox& type = f.get<QComboBox>("cmbMeterType");
        type.setCurrentIndex(c.type);
        // The handler is called directly, so the test does not rest on which signal of the list
        // runs it after a change made by code.
        f.editor->cmbMeterType_Click();
        EXPECT_EQ(f.get<QComboBox>("cmbLinMethod").currentText(), QString::fromUtf8(c.method))
            << c.type;
        // isHidden tells whether the block itself was hidden. isVisible would be false as well for
        // a block on a tab page that is not in front.
        EXPECT_EQ(!f.get("blkLowFreqCutoff").isHidden(), c.rotor) << c.type;
        EXPECT_TRUE(f.get<QTabWidget>("tabFluid").isTabVisible(0));
        EXPECT_EQ(f.get<QTabWidget>("tabFluid").isTabVisible(1), c.gas) << c.type;
        EXPECT_EQ(!f.get("blkLiqTables").isHidden(), c.liquid) << c.type;
        EXPECT_EQ(!f.get("blkVor").isHidden(), c.steam) << c.type;
        EXPECT_EQ(f.label("lblAlpha"), QString::fromUtf8(c.alpha)) << c.type;
        EXPECT_EQ(f.grid("grdFreqVer").TextMatrix(0, 1), QString::fromUtf8(c.ratio1)) << c.type;
        EXPECT_EQ(f.grid("grdFreqVer").TextMatrix(0, 2), QString::fromUtf8(c.ratio2)) << c.type;
        EXPECT_EQ(!f.get("blkDia").isHidden(), c.diameters) << c.type;
        EXPECT_TRUE(f.saveOn());
    }
}

TEST(frmSimpleView, ThermalMassChangesNothingButSave) {
    EditorFixture f;
    f.open();
    QComboBox& type = f.get<QComboBox>("cmbMeterType");
    // Type 0 first gives a known state: no gas tab and linearization method 4. Type 4 must then
    // leave both alone and still count as a change to save.
    type.setCurrentIndex(0);
    f.editor->cmbMeterType_Click();
    f.main->state().DisableSave();
    type.setCurrentIndex(4);
    f.editor->cmbMeterType_Click();
    EXPECT_FALSE(f.get<QTabWidget>("tabFluid").isTabVisible(1));
    EXPECT_EQ(f.get<QComboBox>("cmbLinMethod").currentIndex(), 4);
    EXPECT_TRUE(f.saveOn());
}

TEST(frmSimpleView, AMeterTypeRestoresAnEnlargedSteamTable) {
    EditorFixture f;
    f.open();
    // Type 3 is the one that shows the steam table, whose button is pressed next.
    f.get<QComboBox>("cmbMeterType").setCurrentIndex(3);
    f.editor->cmbMeterType_Click();
    f.get<QPushButton>("cmdVorMaximize").click();
    EXPECT_FALSE(f.get("cmdVorMinimize").isHidden());
    EXPECT_GT(f.get("tabFluid").width(), Twips::toPixelsX(*f.editor, 5970));
    // The same type chosen again is enough to bring the table back to its normal size; the type
    // need not change.
    f.editor->cmbMeterType_Click();
    EXPECT_TRUE(f.get("cmdVorMinimize").isHidden());
    // The width is rounded to whole pixels and converted back. At 96 dots an inch a pixel is 15
    // twips, so a margin of 16 lets one pixel of rounding pass.
    EXPECT_NEAR(Twips::fromPixelsX(*f.editor, f.get("tabFluid").width()), 5970, 16);
}

TEST(frmSimpleView, MethodCaptionsAndHeaders) {
    const struct {
        int method;
        const char* caption;
        const char* col1;
        const char* col2;
    } cases[] = {
        {2, "Sum of Roshko/Strouhal", "Roshko", "Strouhal"},
        {4, "Sum of Roshko/Strouhal", "Roshko", "Strouhal"},
        {5, "CFactor to KFactor", "CFactor", "Kfactor"},
        {6, "Analog to ACFM", "Counts", "ACFM"},
        {7, "Reynolds # to Discharge Coefficient", "Reynolds #", "Disch Coeff"},
        {1, "Reynolds # to Discharge Coefficient", "Reynolds #", "Disch Coeff"},  // unchanged
    };
    // One window serves the whole table on purpose. Method 1 changes no text, so its expected
    // captions are those left by method 7 just before it; moving that row would break the case.
    EditorFixture f;
    f.open();
    f.main->state().DisableSave();
    for (const auto& c : cases) {
        f.get<QComboBox>("cmbLinMethod").setCurrentIndex(c.method);
        f.editor->cmbLinMethod_Click();
        EXPECT_EQ(f.label("lblLinMethod"), QString::fromUtf8(c.caption)) << c.method;
        const QLabel& caption = f.get<QLabel>("lblLinMethod");
        // The caption is measured in its own font against the label's width, so a longer text that
        // would be cut off fails here.
        EXPECT_LE(caption.fontMetrics().horizontalAdvance(caption.text()), caption.width())
            << "reads whole: " << c.method;
        EXPECT_EQ(f.grid("grdLin").TextMatrix(0, 1), QString::fromUtf8(c.col1)) << c.method;
        EXPECT_EQ(f.grid("grdLin").TextMatrix(0, 2), QString::fromUtf8(c.col2)) << c.method;
    }
    // Showing another method's captions is not an edit by itself, unlike a change of the meter
    // type, which turns Save on.
    EXPECT_FALSE(f.saveOn());
}

TEST(frmSimpleView, PressureUnitMirrorsIntoTheDifferentialList) {
    EditorFixture f;
    f.open();
    QComboBox& press = f.get<QComboBox>("cmbPress");
    press.setCurrentIndex(0);
    f.editor->cmbPress_Click();
    EXPECT_EQ(f.get<QComboBox>("cmbPressDiff").currentText(),
              QStringLiteral("Pound Per Cubic foot"));
    // A second choice shows that the differential list follows each time and was not merely set
    // once.
    press.setCurrentIndex(1);
    f.editor->cmbPress_Click();
    EXPECT_EQ(f.get<QComboBox>("cmbPressDiff").currentText(),
              QStringLiteral("Grams Per Meter Squared"));
}

TEST(frmSimpleView, StrouhalAdjustmentScalesColumnTwo) {
    EditorFixture f;
    storeNumber("shopstadjust", 1);
    f.open();
    FlexGrid& lin = f.grid("grdLin");
    // One row leaves the header alone. Each AddItem then adds a row split at the tabs: index,
    // column 1, column 2. The third row has an empty column 2.
    lin.setRows(1);
    lin.AddItem(QStringLiteral("1\t10\t0.5"));
    lin.AddItem(QStringLiteral("2\t20\t1"));
    lin.AddItem(QStringLiteral("3\t30\t"));
    f.get<QPushButton>("cmdStAdjust").click();
    QGroupBox& frame = f.get<QGroupBox>("frmStAdjust");
    EXPECT_TRUE(frame.isVisibleTo(f.editor));
    f.get<QLineEdit>("txtStAdjGoal").setText(QStringLiteral("12.4"));
    f.get<QLineEdit>("txtStAdjMeasured").setText(QStringLiteral("12.0"));
    // The factor is goal over measured, 12.4 / 12.0, shown with fifteen significant digits. The
    // title has it as soon as both boxes are filled, before the button is pressed.
    EXPECT_EQ(frame.title(), QStringLiteral("Strouhal Adjustment (1.03333333333333)"));
    f.main->state().DisableSave();
    f.get<QPushButton>("cmdAdjustStrouhal").click();
    // 0.5 times the factor gives 0.516666666666667, and 1 gives the factor itself. The empty cell
    // has to stay empty instead of becoming 0, and column 1 is not scaled.
    EXPECT_EQ(lin.TextMatrix(1, 2), QStringLiteral("0.516666666666667"));
    EXPECT_EQ(lin.TextMatrix(2, 2), QStringLiteral("1.03333333333333"));
    EXPECT_EQ(lin.TextMatrix(3, 2), QString());
    EXPECT_EQ(lin.TextMatrix(1, 1), QStringLiteral("10"));
    // Applying the adjustment also stores the goal as text, so the setting holds "12.4" as it was
    // entered.
    EXPECT_EQ(SettingsStore().ReadString(SettingsStore::Hive::CurrentUser, kOptions,
                                         QStringLiteral("StAdjGoal"), {}),
              QStringLiteral("12.4"));
    EXPECT_FALSE(frame.isVisibleTo(f.editor));
    EXPECT_TRUE(f.saveOn());  // the table changed
}

// Equal numbers give a factor of 1, and a measured value of 0 cannot be divided by; both end
// without a word. Text that is no number, or an empty box, brings the message. In each case the
// table keeps its 1 and the frame stays open.
TEST(frmSimpleView, StrouhalAdjustmentThatDoesNothing) {
    const struct {
        const char* goal;
        const char* measured;
        bool message;
    } cases[] = {
        {"12", "12", false}, {"12.4", "0", false}, {"12.4", "abc", true}, {"", "12", true}};
    for (const auto& c : cases) {
        EditorFixture f;
        f.open();
        FlexGrid& lin = f.grid("grdLin");
        lin.setTextMatrix(1, 2, QStringLiteral("1"));
        // The setting that shows the adjustment button is not stored here, so the handler is
        // called directly to open the frame.
        f.editor->cmdStAdjust_Click();
        f.get<QLineEdit>("txtStAdjGoal").setText(QString::fromUtf8(c.goal));
        f.get<QLineEdit>("txtStAdjMeasured").setText(QString::fromUtf8(c.measured));
        f.editor->cmdAdjustStrouhal_Click();
        EXPECT_EQ(lin.TextMatrix(1, 2), QStringLiteral("1")) << c.goal << "/" << c.measured;
        EXPECT_TRUE(f.get("frmStAdjust").isVisibleTo(f.editor)) << c.goal << "/" << c.measured;
        EXPECT_EQ(
            f.services.dialogs.prompts(),
            c.message
                ? QStringList{QStringLiteral("Doh! How about giving me real numbers to work with?")}
                : QStringList{})
            << c.goal << "/" << c.measured;
    }
}

TEST(frmSimpleView, OutputAndInputHeadersFollowUnitsAndSignals) {
    EditorFixture f;
    f.open();
    f.main->state().DisableSave();
    QComboBox& unit = f.get<QComboBox>("cmbAnalogOut_3");
    unit.setCurrentIndex(1);
    f.editor->cmbAnalogOut_Click(3);
    EXPECT_EQ(f.grid("grdAnalogOut_3").TextMatrix(0, 1), QStringLiteral("LPM"));
    EXPECT_EQ(f.grid("grdAnalogCal_3").TextMatrix(0, 1), QStringLiteral("Desired VDC"));
    EXPECT_TRUE(f.saveOn());
    const struct {
        const char* option;
        const char* desired;
        const char* signal;
    } signalCases[] = {{"optAnal2Type_2", "Desired MA", "4-20 ma"},
                       {"optAnal2Type_3", "Desired VDC", "0-10 Vdc"},
                       {"optAnal2Type_1", "Desired VDC", "0-5 Vdc"}};
    // The milliampere signal comes first and the two voltage signals after it, so the calibration
    // header has to change to "Desired MA" and back again.
    for (const auto& s : signalCases) {
        f.get<QRadioButton>(s.option).click();
        EXPECT_EQ(f.grid("grdAnalogCal_2").TextMatrix(0, 1), QString::fromUtf8(s.desired))
            << s.option;
        EXPECT_EQ(f.grid("grdAnalogOut_2").TextMatrix(0, 2), QString::fromUtf8(s.signal))
            << s.option;
    }
    f.get<QComboBox>("cmbFreqOut1_2").setCurrentIndex(8);
    f.editor->cmbFreqOut1_Click(2);
    EXPECT_EQ(f.grid("grdFreqOut_2").TextMatrix(0, 1), QStringLiteral("Kg/Hr"));
    f.get<QComboBox>("cmbAnalogIn_1").setCurrentIndex(2);
    f.editor->cmbAnalogIn_Click(1);
    EXPECT_EQ(f.grid("grdAnalogIn_1").TextMatrix(0, 1), QStringLiteral("CFM"));
    f.main->state().DisableSave();
    f.get<QRadioButton>("optAnal1INType_3").click();
    EXPECT_TRUE(f.saveOn());
}

TEST(frmSimpleView, StatusBlockFollowsTheWindowWidth) {
    EditorFixture f;
    f.open();
    QWidget& status = f.get("blkStatus");
    const int before = status.width();
    // The first width leaves the status block as it was. The last one, 9200, comes after the block
    // has been widened to about 630 twips, so the block has to shrink to 0 and not merely stay
    // there. The order of the three widths matters.
    f.editor->resize(Twips::toPixelsX(*f.editor, 9000), f.editor->height());
    EXPECT_EQ(status.width(), before);
    f.editor->resize(Twips::toPixelsX(*f.editor, 10000), f.editor->height());
    EXPECT_NEAR(Twips::fromPixelsX(*f.editor, status.width()), 630, 16);
    EXPECT_EQ(f.get("grdStatus").width(), status.width());
    f.editor->resize(Twips::toPixelsX(*f.editor, 9200), f.editor->height());
    EXPECT_EQ(status.width(), 0);
}

TEST(frmSimpleView, LoadKindsTwoAndThreeOnlySayTheyAreNotImplemented) {
    EditorFixture f;
    f.open();
    // Kept to compare the profile object itself at the end: replacing it by another with the same
    // contents would fail too.
    const auto before = f.editor->oProfile();
    EXPECT_FALSE(f.editor->LoadProfile(2, QStringLiteral("x")));
    EXPECT_FALSE(f.editor->SaveProfile(3, QStringLiteral("x")));
    EXPECT_EQ(
        f.services.dialogs.prompts(),
        (QStringList{
            QStringLiteral("The save profile as user friendly text has not been implemented yet."),
            QStringLiteral(
                "The save profile as an excel spreadsheet has not been implemented yet.")}));
    EXPECT_EQ(f.services.dialogs.questions()[0].style, 16);
    EXPECT_EQ(f.editor->oProfile(), before);
}

TEST(frmSimpleView, AFailedLoadLeavesTheProfileAndTheWindowAlone) {
    EditorFixture f;
    f.open();
    const auto before = f.editor->oProfile();
    const QString caption = f.main->windowTitle();
    // The file does not exist. The load has to fail before it swaps the profile, changes the title
    // or touches the meter menu.
    EXPECT_FALSE(f.editor->LoadProfile(1, QDir(f.home).filePath(QStringLiteral("none.tvp"))));
    EXPECT_EQ(f.editor->oProfile(), before);
    EXPECT_EQ(f.main->windowTitle(), caption);
    EXPECT_EQ(f.main->mnuMeter().size(), 1);
}

TEST(frmSimpleView, FileNewReplacesTheEditorAndStopsItsTimers) {
    EditorFixture f;
    f.open();
    ProgramState& state = f.main->state();
    // The timers are started by hand and their ids put into the shared state, as if polling,
    // logging and a login were under way. No device is needed for that.
    state.lPollTimer = f.services.timers.start(250);
    state.lLogStopTimer = f.services.timers.start(1000);
    state.lLoginTimer = f.services.timers.start(60000);
    // A QPointer turns null when its object is destroyed, which is how the next check knows that
    // the old editor is really gone. The fixture's own pointer is not cleared.
    QPointer<frmSimpleView> old(f.editor);
    f.main->findChild<QAction*>(QStringLiteral("mnuFileNew"))->trigger();
    EXPECT_TRUE(old.isNull());
    ASSERT_NE(f.main->frmS(), nullptr);
    // state.lPollTimer is 0 by now, as the next check shows. The count of running timers further
    // down is what proves that two of the three were stopped.
    EXPECT_FALSE(f.services.timers.isRunning(state.lPollTimer));
    EXPECT_EQ(state.lPollTimer, 0);
    EXPECT_EQ(state.lLogStopTimer, 0);
    EXPECT_EQ(f.services.timers.runningCount(), 1u);  // the login timer is not the editor's
    EXPECT_FALSE(f.saveOn());
    EXPECT_FALSE(state.bFileNewBusy);
}

TEST(frmSimpleView, RatioAndCalculatorCaptionsReadWholeBesideTheirBoxes) {
    EditorFixture f;
    f.open();
    const std::pair<const char*, const char*> pairs[] = {
        {"lblCaption35", "txtFreqRatioErrDisplayPercentage"},
        {"lblCaption36", "txtFreqRatioErrOutputFreq"},
        {"lblCaption37", "txtFreqRatioErrRange"},
        {"lblCaption38", "txtErrorTimer"},
        {"lblCaption47", "txtViscCalcT1"},
        {"lblCaption48", "txtViscCalcV1"},
        {"lblCaption49", "txtViscCalcT2"},
        {"lblCaption50", "txtViscCalcV2"},
        {"lblCaption51", "txtViscCalcTmin"},
        {"lblCaption52", "txtViscCalcTmax"},
    };
    for (const auto& [caption, box] : pairs) {
        SCOPED_TRACE(caption);
        const QLabel& label = f.get<QLabel>(caption);
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), label.width());
        // A caption reads as its box's when at least a letter's room stands between them.
        const QFontMetrics metrics = label.fontMetrics();
        // Measured from the end of the text and not from the label's right edge, so spare width in
        // the label does no harm. The positions can be compared only while caption and box have
        // the same parent.
        EXPECT_GE(f.get(box).x() - (label.x() + metrics.horizontalAdvance(label.text())),
                  metrics.averageCharWidth())
            << "touches its box";
    }
    const QLabel& note = f.get<QLabel>("lblCaption39");  // "(of 10sec)" under its box
    EXPECT_LE(note.fontMetrics().horizontalAdvance(note.text()), note.width());
    EXPECT_TRUE(note.parentWidget()->rect().contains(note.geometry()));
}

TEST(frmSimpleView, EveryTabStripShowsAllItsTabsWholeAndItsPagesWhole) {
    EditorFixture f;
    f.open();
    for (const char* name : {"tabZEQvalues", "TabLin", "tabFluid", "TabOutputs"}) {
        SCOPED_TRACE(name);
        QTabWidget& tabs = f.get<QTabWidget>(name);
        EXPECT_EQ(tabs.font(), f.editor->font()) << "the face of the other controls";
        const TabRows* rows = nullptr;
        // Tab rows are separate widgets and are matched to their tab widget by place: same left
        // edge, and directly above it. QRect::bottom() is the last row of pixels inside, hence the
        // + 1. A gap of one pixel would make the rows go unfound.
        for (const TabRows* r : tabs.parentWidget()->findChildren<TabRows*>())
            if (r->geometry().bottom() + 1 == tabs.y() && r->x() == tabs.x()) rows = r;
        // No rows were found, so the widget shows its own strip, and that has to fit into the
        // widget's width without scrolling.
        if (!rows) {
            EXPECT_LE(tabs.tabBar()->sizeHint().width(), tabs.width());
            continue;
        }
        EXPECT_EQ(rows->font(), tabs.font());
        for (int i = 0; i < tabs.count(); ++i) {
            const QRect tab = rows->tabRect(i);
            EXPECT_TRUE(rows->rect().contains(tab)) << i;
            // Strictly wider than its text, so that the caption does not touch the edges of the
            // tab.
            EXPECT_GT(tab.width(), rows->fontMetrics().horizontalAdvance(tabs.tabText(i))) << i;
        }
        // The rows take no room from the pages: every control on them shows whole.
        for (int i = 0; i < tabs.count(); ++i) {
            // Each page is brought to the front before it is measured, so that its controls are
            // judged as they stand when the user sees them.
            tabs.setCurrentIndex(i);
            const QWidget& page = *tabs.widget(i);
            for (const QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                // Controls that are hidden for the present meter type are skipped, since they may
                // lie outside the page without anyone seeing it.
                if (!child->isVisibleTo(&page)) continue;
                EXPECT_TRUE(page.rect().contains(child->geometry()))
                    << tabs.tabText(i).toStdString() << ": " << child->objectName().toStdString();
            }
        }
    }
}

// Tab walks the header in reading order, through the comment and on past it; Shift+Tab walks
// back. The Tab key puts no tab into the comment the device is sent.
TEST(frmSimpleView, TabWalksThroughTheCommentAndPutsNoTabInIt) {
    EditorFixture f;
    f.open();
    auto& comment = f.get<QTextEdit>("txtComment");
    // Sends the key to whichever control has the focus and returns the one that has it afterwards.
    // Chained calls therefore walk through the window the way a user does, and a step that loses
    // the focus breaks the walk.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(QApplication::focusWidget(), key, mods);
        return QApplication::focusWidget();
    };
    f.get("txtBusID").setFocus(Qt::TabFocusReason);
    QStringList walked;
    for (int i = 0; i < 7; ++i) walked << press(Qt::Key_Tab)->objectName();
    EXPECT_EQ(walked, (QStringList{"txtBusIDNew", "txtZEQModelNumber", "txtZEQSerialNumber",
                                   "txtMeterModelNumber", "txtMeterSN", "txtGUID", "txtComment"}));
    QTest::keyClicks(&comment, "ab");
    const QWidget* next = press(Qt::Key_Tab);
    // The control reached is a direct child of the tab widget and not a box on one of its pages,
    // so its parent is what identifies it.
    EXPECT_EQ(next->parentWidget(), &f.get("tabZEQvalues")) << "the tabs beside the comment";
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), &comment);
    // Going back is tried in both forms, as Backtab and as Tab with Shift, because the comment
    // must treat them alike.
    EXPECT_EQ(press(Qt::Key_Tab, Qt::ShiftModifier), &f.get("txtGUID"));
    comment.setFocus(Qt::MouseFocusReason);
    // Ctrl+Tab must leave no tab character in the text either.
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(comment.toPlainText(), "ab");

    const QString path = QDir(test::freshFolder()).filePath("tabbed.tvp");
    ASSERT_TRUE(f.editor->SaveProfile(1, path));
    Profile saved;
    ASSERT_TRUE(saved.LoadProfileFromXMLFile(path, false));
    const QString saved1 = saved.Meters()->Item(1)->Comment_All();
    EXPECT_TRUE(saved1.startsWith("ab")) << saved1.toStdString();
    EXPECT_FALSE(saved1.contains(u'\t'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    const qsizetype at = xml.indexOf("<Comment>");
    ASSERT_GE(at, 0);
    // Only the text between the two tags is searched, because a tab elsewhere in the file, such as
    // indentation, would say nothing about the comment.
    EXPECT_FALSE(xml.mid(at, xml.indexOf("</Comment>", at) - at).contains('\t'));
}
// The last box of a page before a tab widget whose tabs wrap onto rows: Tab goes on into that
// widget's page, and Shift+Tab comes back.
TEST(frmSimpleView, TabLeavesTheLastBoxOfAPage) {
    EditorFixture f;
    f.open();
    const struct {
        const char* from;
        const char* to;
    } cases[] = {
        {"txtLowFlowCutOff", "cmbMeterType"},  // into Linearization, past its hidden strip
        {"txtPressRef", "cmbFreqOut1_1"},      // into Frequency Out
    };
    for (const auto& c : cases) {
        QWidget& from = f.get(c.from);
        from.setFocus(Qt::MouseFocusReason);
        QTest::keyClick(&from, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), &f.get(c.to)) << c.from;
        // Backtab with Shift is the form in which Qt delivers Shift+Tab. Coming back must end in
        // the very box that was left, not merely somewhere on its page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), &from) << c.from;
    }
}

// The shipped default profile holds Carrier 0, outside the box's check: Tab walks past it,
// told once, and the profile is saved as it holds it. A value typed there is held to the check.
TEST(frmSimpleView, TabWalksPastCarrierOnTheShippedDefaultProfile) {
    EditorFixture f;
    f.open();
    QLineEdit& carrier = f.get<QLineEdit>("txtCarrierFrequency");
    ASSERT_EQ(carrier.text(), QStringLiteral("0"));
    const QString told = QStringLiteral(
        "Carrier Frequency shows \"0\" as the profile holds it, which is not between 25000 and "
        "65000. It is saved and written so until it is changed.");
    for (int pass = 0; pass < 2; ++pass) {
        // The messages are not cleared between the two passes, so a list that still holds one
        // entry after the second pass proves that the notice was not repeated.
        carrier.setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(&carrier, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), &carrier) << pass;
        EXPECT_EQ(f.services.dialogs.prompts(), QStringList{told}) << pass;
    }
    const QString path = QDir(test::freshFolder()).filePath("default.tvp");
    ASSERT_TRUE(f.editor->SaveProfile(1, path));
    Profile saved;
    ASSERT_TRUE(saved.LoadProfileFromXMLFile(path, false));
    // Leaving the box twice and saving must not pull the 0 into the range or replace it.
    EXPECT_EQ(saved.CarrierFrequency(), 0);

    f.services.dialogs.clear();
    carrier.setFocus(Qt::TabFocusReason);
    // The 0 is replaced by "2", which makes the text the user's own and so subject to the check.
    // The refusal brings back 0, although 0 is out of range as well, and the focus stays in the
    // box.
    carrier.selectAll();
    QTest::keyClicks(&carrier, QStringLiteral("2"));
    QTest::keyClick(&carrier, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &carrier);
    EXPECT_EQ(f.services.dialogs.prompts(),
              QStringList{QStringLiteral(
                  "\"2\" is not between 25000 and 65000, so Carrier Frequency keeps 0.")});
}

}  // namespace
}  // namespace zeq
