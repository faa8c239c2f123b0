/*
 * Drives the main window as a technician would, through start-up arguments, menu entries and
 * buttons, and checks the titles, files, stored settings and message boxes that follow. A typical
 * window test builds a fixture, queues the answers its dialogs will give, starts a window from it
 * and then acts; an answer has to be queued before the action that asks for it. Settings outlive a
 * window, so a second start from the same fixture finds what the first one stored. One set of
 * layout checks serves both a window in this process and the numbers printed by a separate program
 * run on other screen sizes. Command-line parsing, the time zone, the instance lock and the
 * progress bar are tested without a main window.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QToolBar>

#include "app/connection/frmCommWatch.h"
#include "app/connection/frmListZEQs.h"
#include "app/console/frmCommand.h"
#include "app/editor/frmSimpleView.h"
#include "app/reports/frmCalData.h"
#include "app/services/MessageStyle.h"
#include "app/shell/ErrorLog.h"
#include "app/shell/InstanceLock.h"
#include "app/shell/MainStatusBar.h"
#include "app/shell/StartUp.h"
#include "app/shell/WindowPlacement.h"
#include "link/TVcomm.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "tests/app/shell/MainWindowFixture.h"
#include "tests/app/support/ScopedEnv.h"
#include "tests/support/Deadline.h"
#include "tests/support/SpecialFiles.h"
#include "widgets/FlexGrid.h"
#include "widgets/Twips.h"

namespace zeq {
namespace {

using test::MainWindowFixture;

// The default text "absent" tells a value that was never written from one stored as empty or zero.
// In a numeric check it turns into 0 through toInt(), so a missing MainLeft fails against 1500.
QString placementValue(const char* name) {
    return SettingsStore().ReadString(SettingsStore::Hive::CurrentUser, WindowPlacement::SettingsKey,
                                      QString::fromUtf8(name), QStringLiteral("absent"));
}

// Takes text and not a number, so that a test can also store what start-up cannot parse. It has to
// run before start(), which is when the placement is read.
void storePlacement(const char* name, const QString& value) {
    SettingsStore().WriteString(SettingsStore::Hive::CurrentUser, WindowPlacement::SettingsKey,
                                QString::fromUtf8(name), value);
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening with WriteOnly empties an existing file first. The QFile is destroyed on return, which
// flushes and closes it, so the bytes can be read by path straight afterwards, also by another
// process.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A profile file of the test's own, so saving over it changes no fixture.
QString copyOfFixture(const MainWindowFixture& f, const QString& name) {
    // QFile::copy does not replace an existing file, so the name must be new to the home folder.
    const QString path = QDir(f.home).filePath(name);
    QFile::copy(test::fixturePath(QStringLiteral("profile/meter_new_style.tvp")), path);
    return path;
}

// One pixel of the screen in twips: positions come back within it.
constexpr int kPixel = 16;
// A twip is 1/1440 inch, so at 96 dpi a pixel is 15 twips and 600 pixels are 9000 twips.
int32_t twipsWidth(const QWidget& w) { return Twips::fromPixelsX(w, w.width()); }

// What a technician sees of the main window at its first start, in pixels.
struct FirstSight {
    QRect available;  // the screen's
    QRect frame;      // the main window's
    QSize viewport;   // the visible part of the editor area
    QRect editor;     // the editor's window within that area
};

// Needs an open editor, since frmS() is dereferenced. The editor's parent is its window in the MDI
// area, so that rectangle is relative to the viewport, while the screen and the frame are in
// screen coordinates.
FirstSight firstSight(const frmMain& main) {
    const QWidget& area = *main.findChild<QMdiArea*>()->viewport();
    return {main.screen()->availableGeometry(), main.frameGeometry(), area.size(),
            main.frmS()->parentWidget()->geometry()};
}

// The window opens centred within the screen's available area, in each direction just large
// enough for the whole editor or, where the editor is larger, as large as the area.
void expectEditorShownWhole(const FirstSight& s) {
    // The centres may differ by one pixel because an odd remainder cannot be split evenly. On a
    // screen 1600 wide (centre 799), a frame 1201 wide has its centre at 799 when it starts at 199
    // and at 800 when it starts at 200.
    EXPECT_TRUE(s.available.contains(s.frame)) << "on the screen";
    EXPECT_LE(std::abs(s.frame.center().x() - s.available.center().x()), 1) << "centred";
    EXPECT_LE(std::abs(s.frame.center().y() - s.available.center().y()), 1) << "centred";
    EXPECT_EQ(s.editor.topLeft(), QPoint(0, 0));
    // A frame narrower than the screen was sized by the editor, so viewport and editor must match
    // to the pixel. A frame as wide as the screen is right only when the editor did not fit, hence
    // the strict comparison in the other branch.
    if (s.frame.width() < s.available.width())
        EXPECT_EQ(s.viewport.width(), s.editor.width()) << "the editor's whole width";
    else
        EXPECT_LT(s.viewport.width(), s.editor.width()) << "only a larger editor fills the width";
    // Height is judged apart from width, because a screen can be wide enough for the editor and
    // still too low, or the other way round.
    if (s.frame.height() < s.available.height())
        EXPECT_EQ(s.viewport.height(), s.editor.height()) << "the editor's whole height";
    else
        EXPECT_LT(s.viewport.height(), s.editor.height())
            << "only a larger editor fills the height";
}

TEST(frmMain, FirstStartOpensTheDefaultProfileShowingTheWholeEditor) {
    MainWindowFixture f;
    // The window uses the fixture's services, so it is declared after the fixture and thereby
    // destroyed before it. Keep that order in new tests.
    auto main = f.start();
    // firstSight() dereferences the editor, so the test must stop here if none was opened.
    ASSERT_NE(main->frmS(), nullptr);
    expectEditorShownWhole(firstSight(*main));
    EXPECT_EQ(main->frmS()->filePath, main->defaultProfilePath());
    EXPECT_EQ(main->frmS()->oProfile()->Meters()->Count(), 1);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEQ (comm 1 - default.tvp)"));
    EXPECT_EQ(main->statusText(), QStringLiteral("Opened profile: ") + main->defaultProfilePath());
    EXPECT_FALSE(main->state().saveEnabled());
    EXPECT_FALSE(main->findChild<QWidget*>(QStringLiteral("tbSave"))->isEnabled());
    // The write button starts disabled and follows "Enable".
    EXPECT_FALSE(main->tbConnectionsButton(1)->isEnabled());
    ASSERT_EQ(main->mnuMeter().size(), 1);
    EXPECT_EQ(main->mnuMeter()[0]->text(), QStringLiteral("Meter &1"));
    EXPECT_TRUE(main->mnuMeter()[0]->isChecked());
}

// The first start on screens of the sizes technicians use, each in a program of its own: the
// test's own screen is smaller than the editor.
TEST(frmMain, FirstStartSizesTheWindowToTheEditorWithinEachScreen) {
    // The flags say whether the frame stays smaller than the screen in that direction. Together
    // the rows pin the frame's size: it fits on 1100 but not on 1024, so it is 1024 to 1099 pixels
    // wide; it fits on 1000 but not on 800, so it is 800 to 999 high. A change to the editor's
    // size can therefore call for new rows.
    const struct {
        QRect screen;
        bool wideEnough, highEnough;
    } cases[] = {
        {{0, 0, 1600, 1000}, true, true},
        {{0, 0, 1024, 768}, false, false},
        {{0, 0, 1280, 1024}, true, true},
        {{0, 0, 1100, 800}, true, false},
        {{0, 0, 900, 1200}, false, true},
        {{300, 200, 1600, 1000}, true, true},  // a screen that does not start at the origin
    };
    for (const auto& c : cases) {
        const QRect& r = c.screen;
        SCOPED_TRACE(QStringLiteral("%1x%2+%3+%4")
                         .arg(r.width())
                         .arg(r.height())
                         .arg(r.x())
                         .arg(r.y())
                         .toStdString());
        // A new folder for each screen keeps one run's home and configuration from reaching the
        // next, which has to be a first start again.
        const QString home = test::freshFolder();
        const QString config = QDir(home).filePath(QStringLiteral("screen.json"));
        // The offscreen platform takes its screen from this file. With 96 dpi and a pixel ratio of
        // 1, the sizes in the table are plain pixels, and a pixel is 15 twips.
        writeFile(config, QStringLiteral("{\"windowFrameMargins\": true, \"screens\": [{\"name\": "
                                         "\"s\", \"x\": %1, \"y\": %2, \"width\": %3, "
                                         "\"height\": %4, \"logicalDpi\": 96, \"dpr\": 1}]}")
                              .arg(r.x())
                              .arg(r.y())
                              .arg(r.width())
                              .arg(r.height())
                              .toUtf8());
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Qt picks its platform and screens when the application object is built, so a different
        // screen has to be given through the environment of a new process.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   QStringLiteral("offscreen:configfile=") + config);
        // These are laid over a copy of the current environment, so library paths and the like
        // still reach the program.
        env.insert(QStringLiteral("ZEQ_HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"),
                   QDir(home).filePath(QStringLiteral("config")));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(FIRST_START_PATH), {MainWindowFixture::dataFolder()});
        // This is also false when the program could not be started, so the exit code is read only
        // after a run that really ended.
        ASSERT_TRUE(program.waitForFinished(60000));
        ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        const QStringList words = QString::fromUtf8(program.readAllStandardOutput()).split(u' ');
        // Four groups of 4, 4, 2 and 4 numbers, each led by one other word, make 14 + 4 = 18. The
        // indices below skip those words at 0, 5, 10 and 13. The count is asserted first because
        // the lambda indexes the list without a check of its own.
        ASSERT_EQ(words.size(), 18) << words.join(u' ').toStdString();
        // Trimming removes a line end from the last word. Text that is no number becomes 0, which
        // then shows up as a wrong rectangle.
        const auto number = [&](int i) { return words[i].trimmed().toInt(); };
        const FirstSight s{{number(1), number(2), number(3), number(4)},
                           {number(6), number(7), number(8), number(9)},
                           {number(11), number(12)},
                           {number(14), number(15), number(16), number(17)}};
        // Proves that the program really ran on the screen from the configuration file; without
        // this the size checks could pass or fail on some other screen.
        EXPECT_EQ(s.available, r);
        expectEditorShownWhole(s);
        // Strictly smaller counts as enough room: a frame exactly as wide as the screen is the
        // case where the editor was cut to fit.
        EXPECT_EQ(s.frame.width() < r.width(), c.wideEnough);
        EXPECT_EQ(s.frame.height() < r.height(), c.highEnough);
    }
}

TEST(frmMain, PlacementIsSavedOnExitAndRestoredAtTheNextStart) {
    MainWindowFixture f;
    {
        // The inner scope destroys the first window, so the second start can get its placement
        // only from the stored values.
        auto main = f.start();
        // At 96 dpi these twips are whole pixels: 1500 and 1200 give 100 and 80, 9000 and 7500
        // give 600 and 500. At other resolutions rounding can shift the stored values, which
        // kPixel allows for.
        main->move(Twips::toPixelsX(*main, 1500), Twips::toPixelsY(*main, 1200));
        main->resize(Twips::toPixelsX(*main, 9000), Twips::toPixelsY(*main, 7500));
        main->close();
    }
    EXPECT_NEAR(placementValue("MainLeft").toInt(), 1500, kPixel);
    EXPECT_NEAR(placementValue("MainWidth").toInt(), 9000, kPixel);
    // The same fixture is used again on purpose, so this start finds the settings written when the
    // first window closed.
    auto again = f.start();
    EXPECT_NEAR(Twips::fromPixelsX(*again, again->x()), 1500, kPixel);
    EXPECT_NEAR(Twips::fromPixelsY(*again, again->y()), 1200, kPixel);
    EXPECT_NEAR(twipsWidth(*again), 9000, kPixel);
    EXPECT_NEAR(Twips::fromPixelsY(*again, again->height()), 7500, kPixel);
}

// One bad value costs only itself: MainLeft falls back to 1000 twips, while the good MainWidth
// stored beside it is still applied. The mismatch is reported as a row in the Errors window and
// does not stop the editor from opening.
TEST(frmMain, APlacementValueThatIsNoNumberFallsBackAndStartUpGoesOn) {
    // Beyond a double is no number either.
    for (const char* stored : {"wide", "1e999", "2E400"}) {
        // Each value gets its own fixture and window, so that row 1 of the Errors grid is the row
        // this value caused.
        MainWindowFixture f;
        storePlacement("MainLeft", QString::fromLatin1(stored));
        storePlacement("MainWidth", QStringLiteral("9000"));
        auto main = f.start();
        EXPECT_NEAR(Twips::fromPixelsX(*main, main->x()), 1000, kPixel) << stored;
        EXPECT_NEAR(twipsWidth(*main), 9000, kPixel) << stored;
        ASSERT_NE(main->frmS(), nullptr);
        frmError* errors = main->errorLog().frmErrorForm();
        ASSERT_NE(errors, nullptr);
        EXPECT_EQ(errors->grdComm().TextMatrix(1, 1),
                  QStringLiteral("Error in frmMain : MDIForm_Load\r\nType mismatch: MainLeft"))
            << stored;
    }
}

TEST(frmMain, AStoredPlacementOffTheScreenIsBroughtBackOntoIt) {
    // At 96 dpi, 90000 twips are 6000 pixels and -600 twips put the top 40 pixels above the
    // screen. The rows cover one direction at a time, then both, then a size that has to shrink as
    // well as move.
    const struct {
        const char* left;
        const char* top;
        const char* width;
        const char* height;
    } cases[] = {
        {"-90000", "1000", "6500", "6800"},  // left of the screen
        {"1000", "-600", "6500", "6800"},    // title bar above it, out of reach
        {"90000", "90000", "6500", "6800"},  // on a second screen no longer there
        {"0", "0", "90000", "90000"},        // larger than the screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left + std::string(",") + c.top + "," + c.width + "," + c.height);
        MainWindowFixture f;
        storePlacement("MainLeft", QString::fromLatin1(c.left));
        storePlacement("MainTop", QString::fromLatin1(c.top));
        storePlacement("MainWidth", QString::fromLatin1(c.width));
        storePlacement("MainHeight", QString::fromLatin1(c.height));
        auto main = f.start();
        // The frame and not just the client area is compared, so the title bar has to be within
        // reach too. Where exactly the window lands is left open.
        EXPECT_TRUE(main->screen()->availableGeometry().contains(main->frameGeometry()));
    }
}

TEST(frmMain, WindowsOpenedFromTheMainWindowOpenInsideIt) {
    MainWindowFixture f;
    auto main = f.start();
    // The main window is made nearly as large as the screen because another window can lie inside
    // it only if it is the larger of the two.
    main->setGeometry(main->screen()->availableGeometry().adjusted(5, 5, -5, -5));
    const auto menu = [&main](const char* name) {
        main->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    };
    // Each entry opens its window and only then returns the pointer. The comma operator evaluates
    // left to right, so the accessor is read after the menu action has run, when the window
    // exists.
    const std::pair<const char*, std::function<QWidget*()>> openers[] = {
        {"Errors",
         [&] {
             // This window is brought up by logging an error, not through a menu action like the
             // others.
             main->state().LogError(QStringLiteral("Error in frmMain : test\r\nOverflow"));
             return main->errorLog().frmErrorForm();
         }},
        {"Comm Watch", [&] { return menu("mnuViewCommWatch"), main->frmCWatch(); }},
        {"Find ZEQ", [&] { return menu("mnuViewFindZEQ"), main->frmZEQs(); }},
        {"Cal Data", [&] { return menu("mnuViewCalData"), main->frmCData(); }},
        {"Commands", [&] { return menu("mnuViewCommands"), main->frmCommandWindow(); }},
    };
    for (const auto& [name, open] : openers) {
        SCOPED_TRACE(name);
        const QWidget* window = open();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(main->frameGeometry().contains(window->frameGeometry()));
    }
}

TEST(frmMain, AWindowLargerThanTheMainWindowOpensWholeOnTheScreen) {
    // At the placement the program once started with, the Errors window is wider than the main
    // window, which stands near the screen's left edge: centred on it, it would start past that
    // edge.
    MainWindowFixture f;
    // At 96 dpi this is a window about 433 pixels wide, starting about 66 pixels from the left
    // edge. Anything more than 132 pixels wider, centred on it, would begin left of the screen.
    for (const auto& [name, value] : {std::pair{"MainLeft", "1000"},
                                      {"MainTop", "1000"},
                                      {"MainWidth", "6500"},
                                      {"MainHeight", "6800"}})
        storePlacement(name, QString::fromLatin1(value));
    auto main = f.start();
    main->state().LogError(QStringLiteral("Error in frmMain : test"));
    const QWidget& errors = *main->errorLog().frmErrorForm();
    // The precondition of the whole test: if the Errors window were the narrower one, centring
    // alone would keep it on the screen and the next check would prove nothing.
    ASSERT_GT(errors.width(), main->width());
    EXPECT_TRUE(main->screen()->availableGeometry().contains(errors.frameGeometry()));
    // Only the horizontal position needs correcting, so vertically the window must still be
    // centred on the main window.
    EXPECT_EQ(errors.frameGeometry().center().y(), main->frameGeometry().center().y());
}

// The layout has a threshold at 8000 twips. At 7900 the profile name stays put; at 12000 it sits
// 2465 from the right, at 9535, with its label 585 further left.
TEST(frmMain, ResizeKeepsTheProfileNameAtTheRightEdgeOfWideWindows) {
    MainWindowFixture f;
    auto main = f.start();
    auto* profile = main->findChild<QLineEdit*>(QStringLiteral("txtProfile"));
    auto* label = main->findChild<QLineEdit*>(QStringLiteral("txtLabel"));
    const int before = profile->x();
    main->resize(Twips::toPixelsX(*main, 7900), main->height());
    EXPECT_EQ(profile->x(), before);  // narrower than 8000 twips: nothing moves
    main->resize(Twips::toPixelsX(*main, 12000), main->height());
    EXPECT_NEAR(Twips::fromPixelsX(*main, profile->x()), 12000 - 2465, kPixel);
    // Compared without tolerance: 585 twips are exactly 39 pixels at 96 dpi, and the label has to
    // move together with the name.
    EXPECT_EQ(profile->x() - label->x(), Twips::toPixelsX(*main, 585));
}

TEST(frmMain, AtTheDefaultSizeEveryFileButtonShowsAndTheProfileNameCoversNoToolbar) {
    MainWindowFixture f;
    auto main = f.start();
    frmSimpleView& editor = *main->frmS();
    QToolBar& files = main->tbFiles();
    const QToolBar& transfer = main->tbConnections();
    const auto& name = *main->findChild<QLineEdit*>(QStringLiteral("txtProfile"));
    const auto& label = *main->findChild<QLineEdit*>(QStringLiteral("txtLabel"));
    const auto& bar = *main->findChild<QWidget*>(QStringLiteral("tbToolBar"));
    const std::pair<const char*, std::function<void()>> states[] = {
        {"no file buttons", [&] { editor.showNoButtons(); }},
        {"fluid buttons", [&] { editor.showFluidButtons(); }},
        {"rotor buttons", [&] { editor.showRotorButtons(); }},
    };
    // The editor's three button sets change how much room the file toolbar takes, so the layout is
    // checked again after each switch in the same window.
    for (const auto& [state, show] : states) {
        SCOPED_TRACE(state);
        show();
        for (QAction* button : files.actions()) {
            // Hidden buttons and separators have nothing to show, and with the toolbar hidden none
            // of its buttons count.
            if (!files.isVisible() || !button->isVisible() || button->isSeparator()) continue;
            // When a QToolBar runs out of room it hides the button's widget and moves the entry to
            // its extension menu, while the action itself stays visible. Only the widget therefore
            // tells whether the button shows.
            EXPECT_TRUE(files.widgetForAction(button)->isVisible())
                << button->objectName().toStdString() << " only in the overflow menu";
        }
        // The name may give way when there is no room for it, and then there is nothing it could
        // cover.
        if (name.isHidden()) continue;
        // The united rectangle also takes in the gap between label and name, so the two are
        // checked as one block.
        const QRect profile = label.geometry().united(name.geometry());
        EXPECT_FALSE(profile.intersects(transfer.geometry()));
        EXPECT_FALSE(files.isVisible() && profile.intersects(files.geometry()));
        // Measures the text and not the box, since a box can end inside the bar while its text is
        // cut off.
        EXPECT_LE(name.x() + name.fontMetrics().horizontalAdvance(name.text()), bar.width());
    }
    // The loop skips the checks when the name is hidden, so it would also pass if the name never
    // showed. This state leaves the most room, and here the name must be there.
    editor.showNoButtons();
    EXPECT_FALSE(name.isHidden()) << "room for the name beside the transfer buttons";
}

TEST(frmMain, EnableTicksTheWriteButton) {
    MainWindowFixture f;
    auto main = f.start();
    auto* enable = main->findChild<QAbstractButton*>(QStringLiteral("chkLockWrite"));
    EXPECT_EQ(enable->text(), QStringLiteral("Enable"));
    // click() toggles the box as a user would, so the second click below shows that the write
    // button is locked again as well.
    enable->click();
    EXPECT_TRUE(main->tbConnectionsButton(1)->isEnabled());
    enable->click();
    EXPECT_FALSE(main->tbConnectionsButton(1)->isEnabled());
}

TEST(frmMain, SaveAsWritesTheDocumentAndNamesTheFile) {
    MainWindowFixture f;
    auto main = f.start();
    const QString path = QDir(f.home).filePath(QStringLiteral("copy.tvp"));
    // Queued before the click, because the slot asks for the path and goes on to save before it
    // returns.
    f.services.fileDialog.answer(path);
    main->mnuFileSaveAs_Click();
    EXPECT_TRUE(f.services.dialogs.questions().isEmpty());  // a new file: no question
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEQ (comm 1 - copy.tvp)"));
    EXPECT_EQ(main->statusText(), QStringLiteral("Saved profile: ") + path);
    EXPECT_EQ(main->frmS()->filePath, path);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The time is an argument of ProfileToXml, so this match needs the fixture's clock to give the
    // same time now as during the save.
    EXPECT_EQ(QString::fromLatin1(saved.readAll()), main->frmS()->oProfile()->ProfileToXml(f.services.clock.now()));
}

TEST(frmMain, SaveOverAnExistingFileAsksFirst) {
    MainWindowFixture f;
    auto main = f.start();
    const QString path = QDir(f.home).filePath(QStringLiteral("kept.tvp"));
    ASSERT_TRUE(writeFile(path, "old"));
    // Set directly, so that Save has a target that exists and goes straight to the overwrite
    // question without a file dialog.
    main->frmS()->filePath = path;
    f.services.dialogs.answer(2);  // Cancel
    main->mnuFileSave_Click();
    ASSERT_EQ(f.services.dialogs.questions().size(), 1);
    const auto& asked = f.services.dialogs.questions()[0];
    EXPECT_EQ(asked.prompt, QStringLiteral("Overwrite file?\r\n\r\n") + path);
    EXPECT_EQ(asked.title, QStringLiteral("Save File"));
    EXPECT_EQ(asked.style, 1);
    // Cancel must leave the old bytes in place, so the question has to come before the file is
    // opened for writing, which would empty it.
    EXPECT_EQ(readFile(path), QByteArray("old"));
    f.services.dialogs.answer(1);  // OK
    main->mnuFileSave_Click();
    EXPECT_TRUE(readFile(path).startsWith("<Profile"));
    EXPECT_EQ(main->statusText(), QStringLiteral("Saved profile: ") + path);
}

TEST(frmMain, TheShippedDataFolderIsNeverWritten) {
    MainWindowFixture f;
    auto main = f.start();
    // The content is taken before any save is tried, and compared after the refused one.
    const QByteArray shipped = readFile(main->defaultProfilePath());
    // Save right after start-up asks where to save, as Save As does; a cancel writes nothing.
    f.services.fileDialog.cancel();
    // The slot returns false whenever nothing was saved, be it a cancel here or the refusal below.
    EXPECT_FALSE(main->mnuFileSave_Click());
    ASSERT_EQ(f.services.fileDialog.requests().size(), 1);
    EXPECT_EQ(f.services.fileDialog.requests()[0].options.DialogTitle,
              QStringLiteral("Save Profile As"));
    EXPECT_TRUE(f.services.dialogs.questions().isEmpty());
    // Chosen there, it is refused with a word.
    f.services.fileDialog.answer(main->defaultProfilePath());
    EXPECT_FALSE(main->mnuFileSaveAs_Click());
    // Exactly one box: the refusal comes without an overwrite question before it, although the
    // chosen file exists.
    ASSERT_EQ(f.services.dialogs.prompts().size(), 1);
    EXPECT_TRUE(f.services.dialogs.prompts()[0].startsWith(
        QStringLiteral("Profiles are not saved into the program's own data folder:")));
    EXPECT_EQ(readFile(main->defaultProfilePath()), shipped);
    EXPECT_EQ(main->frmS()->filePath, main->defaultProfilePath());
    // Elsewhere it is saved, and from then on Save writes there.
    const QString path = QDir(f.home).filePath(QStringLiteral("mine.tvp"));
    f.services.fileDialog.answer(path);
    // The document still belongs to the shipped default, so plain Save asks for a path again. Once
    // saved, filePath moves to the new file.
    EXPECT_TRUE(main->mnuFileSave_Click());
    EXPECT_EQ(main->frmS()->filePath, path);
    EXPECT_TRUE(readFile(path).startsWith("<Profile"));
}

TEST(frmMain, AFailedSaveIsReportedAndChangesNothing) {
    MainWindowFixture f;
    auto main = f.start();
    const QString caption = main->windowTitle();
    const QString status = main->statusText();
    // The folder does not exist, so opening the file for writing fails whatever rights the user
    // running the test has.
    const QString path = QDir(f.home).filePath(QStringLiteral("missing/folder/p.tvp"));
    f.services.fileDialog.answer(path);
    main->mnuFileSaveAs_Click();
    EXPECT_EQ(main->windowTitle(), caption);
    EXPECT_EQ(main->statusText(), status);
    // The document must keep its old path after a failure; otherwise the next Save would go to the
    // file that could not be written.
    EXPECT_EQ(main->frmS()->filePath, main->defaultProfilePath());
    ASSERT_EQ(f.services.dialogs.questions().size(), 1);
    EXPECT_TRUE(f.services.dialogs.prompts()[0].startsWith(QStringLiteral("The profile was not saved")));
    ASSERT_NE(main->errorLog().frmErrorForm(), nullptr);
    // The Errors row names the file, as the box does.
    EXPECT_TRUE(main->errorLog().frmErrorForm()->grdComm().TextMatrix(1, 1).startsWith(
        QStringLiteral("Error in frmSimpleView : SaveProfile\r\nThe profile was not saved to ") +
        path));
}

// Save As onto what is no file: the box names the file and why, and what stands there stays.
TEST(frmMain, ASaveOntoWhatIsNoFileSaysWhatStandsThere) {
    // Declared first so that it also spans the fixture and the window. Opening something that is
    // no regular file, a pipe for instance, can block.
    const test::Deadline deadline;
    MainWindowFixture f;
    auto main = f.start();
    for (const test::SpecialFile& special : test::specialFilesAndBrokenLinks()) {
        if (special.kind == test::Special::Unreadable) continue;
        SCOPED_TRACE(special.name);
        // A slash in the case's name would be taken as a folder separator, so it is replaced
        // before the name becomes a file name.
        const QString path =
            QDir(f.home).filePath(QString::fromUtf8(special.name).replace(u'/', u'_') + ".tvp");
        ASSERT_TRUE(test::makeSpecial(special.kind, path));
        const QString before = test::standing(path);
        // One window serves all the rounds, so earlier boxes are cleared to make prompts()[0] the
        // one from this round.
        f.services.dialogs.clear();
        f.services.fileDialog.answer(path);
        main->mnuFileSaveAs_Click();
        ASSERT_EQ(f.services.dialogs.prompts().size(), 1)
            << f.services.dialogs.prompts().join(" | ").toStdString();
        EXPECT_TRUE(f.services.dialogs.prompts()[0].startsWith(
            "The profile was not saved to " + path + "\r\n\r\n" + QString::fromUtf8(special.why)))
            << f.services.dialogs.prompts()[0].toStdString();
        // The save must not replace, remove or write through what stands at the path, so its state
        // is compared with the one taken before.
        EXPECT_EQ(test::standing(path), before);
        EXPECT_EQ(main->frmS()->filePath, main->defaultProfilePath());
    }
}

TEST(frmMain, OpenLoadsTheChosenProfileAndACancelChangesNothing) {
    MainWindowFixture f;
    auto main = f.start();
    f.services.fileDialog.cancel();
    main->mnuFileOpen_Click();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEQ (comm 1 - default.tvp)"));
    const QString path = test::fixturePath(QStringLiteral("profile/meter_new_style.tvp"));
    f.services.fileDialog.answer(path);
    // Marks the document as changed, so that opening another one has to ask first; the queued "No"
    // answers that question.
    main->state().EnableSave();
    f.services.dialogs.answer(MessageStyle::vbNo);  // the edits are dropped
    main->mnuFileOpen_Click();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEQ (comm 1 - meter_new_style.tvp)"));
    EXPECT_EQ(main->frmS()->filePath, path);
    // Title and path could change without a load, so the GUID from the file shows that its content
    // arrived in the document.
    EXPECT_EQ(main->frmS()->oProfile()->GUID(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    EXPECT_FALSE(main->state().saveEnabled());
}

TEST(frmMain, CommandLineProfileIsOpenedAsFileOpenOpensIt) {
    MainWindowFixture f;
    const QString path = copyOfFixture(f, QStringLiteral("p.tvp"));
    auto main = f.start({path});
    const QByteArray shipped = readFile(main->defaultProfilePath());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEQ (comm 1 - p.tvp)"));
    EXPECT_EQ(main->frmS()->filePath, path);
    EXPECT_FALSE(main->state().saveEnabled());
    // Save goes to the file that was opened.
    main->frmS()->control<QLineEdit>("txtZEQSerialNumber").setText(QStringLiteral("SN-EDITED"));
    // The opened file exists, so Save asks before it overwrites. No file dialog answer is queued,
    // since the path is already known.
    f.services.dialogs.answer(1);  // overwrite: OK
    EXPECT_TRUE(main->mnuFileSave_Click());
    EXPECT_TRUE(readFile(path).contains("SN-EDITED"));
    EXPECT_EQ(readFile(main->defaultProfilePath()), shipped);
}

TEST(frmMain, AFileThatDoesNotLoadIsNeverTheOneSaveWrites) {
    MainWindowFixture f;
    auto main = f.start();
    const QString broken = QDir(f.home).filePath(QStringLiteral("broken.tvp"));
    // The tag is cut short, so this is not well-formed XML and the load has to fail.
    ASSERT_TRUE(writeFile(broken, "<Profile"));
    f.services.fileDialog.answer(broken);
    main->mnuFileOpen_Click();
    // The path may change only after a successful load. Had it moved to the broken file, the next
    // Save would overwrite that file with the document still open.
    EXPECT_EQ(main->frmS()->filePath, main->defaultProfilePath());
    EXPECT_EQ(readFile(broken), QByteArray("<Profile"));
}

TEST(frmMain, UnsavedEditsAreOfferedForSavingBeforeTheyGo) {
    // Three ways to lose the document, each with the three answers, make nine cases. Yes saves and
    // goes on, No drops the edit and goes on, Cancel stops the step.
    enum class Step { New, Open, Exit };
    const struct {
        Step step;
        int32_t answer;
    } cases[] = {
        {Step::New, MessageStyle::vbYes},     {Step::New, MessageStyle::vbNo},
        {Step::New, MessageStyle::vbCancel},  {Step::Open, MessageStyle::vbYes},
        {Step::Open, MessageStyle::vbNo},     {Step::Open, MessageStyle::vbCancel},
        {Step::Exit, MessageStyle::vbYes},    {Step::Exit, MessageStyle::vbNo},
        {Step::Exit, MessageStyle::vbCancel},
    };
    for (const auto& c : cases) {
        const std::string name = std::to_string(int(c.step)) + "/" + std::to_string(c.answer);
        MainWindowFixture f;
        const QString path = copyOfFixture(f, QStringLiteral("p.tvp"));
        auto main = f.start({path});
        QLineEdit& serial = main->frmS()->control<QLineEdit>("txtZEQSerialNumber");
        serial.setText(QStringLiteral("SN-EDITED"));
        ASSERT_TRUE(main->state().saveEnabled());
        // Answers are used in the order they are queued: the first goes to the "Save changes"
        // question, the second to the overwrite question. Only Yes gets as far as overwriting;
        // after No or Cancel the second is left over.
        f.services.dialogs.answer(c.answer);
        f.services.dialogs.answer(1);  // overwrite p.tvp: OK
        const QString other = test::fixturePath(QStringLiteral("profile/meter_new_style.tvp"));
        // Serves the Open step. The save itself needs no file dialog, as the document already has
        // its own path.
        f.services.fileDialog.answer(other);
        switch (c.step) {
            case Step::New:
                main->mnuFileNew_Click();
                break;
            case Step::Open:
                main->mnuFileOpen_Click();
                break;
            case Step::Exit:
                main->close();
                break;
        }
        ASSERT_FALSE(f.services.dialogs.questions().isEmpty()) << name;
        const auto& asked = f.services.dialogs.questions()[0];
        EXPECT_EQ(asked.prompt, QStringLiteral("Save changes to p.tvp?")) << name;
        EXPECT_EQ(asked.style, MessageStyle::vbYesNoCancel + MessageStyle::vbQuestion) << name;
        // One comparison for the three answers: the edit is in the file exactly when the answer
        // was Yes.
        EXPECT_EQ(readFile(path).contains("SN-EDITED"), c.answer == MessageStyle::vbYes) << name;
        if (c.answer == MessageStyle::vbCancel) {
            // Everything as it was: the edit, the file, the window.
            ASSERT_NE(main->frmS(), nullptr) << name;
            EXPECT_EQ(main->frmS()->control<QLineEdit>("txtZEQSerialNumber").text(),
                      QStringLiteral("SN-EDITED"))
                << name;
            EXPECT_EQ(main->frmS()->filePath, path) << name;
            EXPECT_TRUE(main->state().saveEnabled()) << name;
            EXPECT_TRUE(main->isVisible()) << name;
            // The checks after this are for a step that was carried through, which a Cancel
            // prevents.
            continue;
        }
        switch (c.step) {
            case Step::New:
                EXPECT_EQ(main->frmS()->filePath, main->defaultProfilePath());
                break;
            case Step::Open:
                EXPECT_EQ(main->frmS()->filePath, other);
                break;
            case Step::Exit:
                // Exit removes the editor, while the frmMain object is still held by the test and
                // can be asked.
                EXPECT_EQ(main->frmS(), nullptr);
                break;
        }
    }
}

TEST(frmMain, ASaveAnsweredYesThatDoesNotHappenKeepsTheEdits) {
    MainWindowFixture f;
    auto main = f.start();
    main->frmS()->control<QLineEdit>("txtZEQSerialNumber").setText(QStringLiteral("SN-EDITED"));
    // The shipped default goes through Save As, and the technician cancels it.
    f.services.dialogs.answer(MessageStyle::vbYes);
    // The close is called off because the save did not happen: Yes alone is not enough to let the
    // edits go.
    f.services.fileDialog.cancel();
    main->close();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->frmS()->control<QLineEdit>("txtZEQSerialNumber").text(),
              QStringLiteral("SN-EDITED"));
}

TEST(StartUp, CommandLine) {
    // Arguments are joined with a space, so an unquoted path split by the shell comes back whole:
    // "/p/My" and "Profile.TVP" give "/p/My Profile.TVP". Quotes go only at the ends, so the one
    // in "o'brien" stays. The ending is matched without regard to case but must be the very end,
    // so "/p/x.tvp " with its trailing space gives nothing.
    const struct {
        QStringList arguments;
        QString profile;
    } cases[] = {
        {{}, {}},
        {{QStringLiteral("a.tv")}, {}},  // under 5 characters
        {{QStringLiteral("\"a.tvp\"")}, QStringLiteral("a.tvp")},
        {{QStringLiteral("/p/My"), QStringLiteral("Profile.TVP")}, QStringLiteral("/p/My Profile.TVP")},
        {{QStringLiteral("/p/o'brien.tvp")}, QStringLiteral("/p/o'brien.tvp")},
        {{QStringLiteral("'/p/x.tvp'")}, QStringLiteral("/p/x.tvp")},
        {{QStringLiteral("/p/x.xml")}, {}},
        {{QStringLiteral("/p/x.tvp ")}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartUp::commandLineProfile(c.arguments), c.profile) << c.arguments.join(u'|').toStdString();
}

TEST(StartUp, LoadLocalZoneOnceNamesTheZoneFileOnlyWhenTZIsUnset) {
    const test::ScopedEnv zone("TZ");
    const bool zoneFile = QFile::exists(QStringLiteral("/etc/localtime"));
    const QTime before = QDateTime::currentDateTime().time();
    qunsetenv("TZ");
    StartUp::LoadLocalZoneOnce();
    // The leading colon makes the C library read the zone from the named file. qgetenv gives an
    // empty array for an unset variable, so on a system without that file TZ is expected to stay
    // unset.
    EXPECT_EQ(qgetenv("TZ"), zoneFile ? QByteArray(":/etc/localtime") : QByteArray());
    // The local time reads the same zone as before.
    EXPECT_LE(std::abs(QDateTime::currentDateTime().time().secsTo(before)), 5);
    qputenv("TZ", "Europe/Berlin");
    StartUp::LoadLocalZoneOnce();
    EXPECT_EQ(qgetenv("TZ"), "Europe/Berlin") << "a zone the user chose stays";
}

TEST(InstanceLock, ASecondCopyUsesTheSecondRoot) {
    const QString folder = test::freshFolder();
    // This object has to stay alive while the second is built on the same folder, as it holds what
    // makes the second one the later copy.
    InstanceLock first(folder);
    EXPECT_EQ(first.sRegBase(), QStringLiteral("Software\\Talvora\\ZEQ\\Base"));
    InstanceLock second(folder);
    EXPECT_FALSE(second.firstCopy());
    EXPECT_EQ(second.sRegBase(), QStringLiteral("Software\\Talvora\\ZEQ\\Base2"));
}

TEST(frmMain, ASecondCopyKeepsItsSettingsUnderBase2) {
    MainWindowFixture f;
    // Port 4 is stored only under the second root. The "comm 4" in the title, where the other
    // tests see "comm 1", shows that the options were read from there.
    SettingsStore().WriteLong(SettingsStore::Hive::CurrentUser,
                              QStringLiteral("Software\\Talvora\\ZEQ\\Base2\\options"),
                              QStringLiteral("port"), 4);
    auto main = f.start({}, SettingsStore::SecondRoot);
    EXPECT_EQ(main->state().sRegBase, SettingsStore::SecondRoot);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("ZEQ (comm 4 - default.tvp)"));
}

TEST(frmMain, ShutDownStopsEveryTimerBeforeTheWindowsGo) {
    MainWindowFixture f;
    auto main = f.start();
    ProgramState& state = main->state();
    // Started by hand, so that there are timers running for the shutdown to stop, whatever the
    // window itself has started.
    state.lPollTimer = f.services.timers.start(250);
    state.lLoginTimer = f.services.timers.start(60000);
    main->state().LogError(QStringLiteral("shown at exit"));
    ASSERT_TRUE(main->errorLog().frmErrorForm()->isVisible());
    main->close();
    // The Errors window is hidden by the shutdown but still exists, so it can be asked after the
    // close.
    EXPECT_FALSE(main->errorLog().frmErrorForm()->isVisible());
    // The count covers the login timer and any other too, not just the poll timer whose id is
    // checked next. An id of 0 means that no timer is held.
    EXPECT_EQ(f.services.timers.runningCount(), 0u);
    EXPECT_EQ(state.lPollTimer, 0);
    EXPECT_EQ(main->frmS(), nullptr);
    EXPECT_EQ(main->sbStatusBar().oPBar(), nullptr);
}

TEST(frmMain, MinimisedAtExitKeepsThePlacementButStillCleansUp) {
    MainWindowFixture f;
    auto main = f.start();
    main->showMinimized();
    main->close();
    // Nothing was stored before this start, so "absent" shows that the close wrote no placement.
    // The missing editor below shows that the rest of the shutdown ran all the same.
    EXPECT_EQ(placementValue("MainLeft"), QStringLiteral("absent"));
    EXPECT_EQ(main->frmS(), nullptr);
}

TEST(MainStatusBar, ProgressBarBounds) {
    MainStatusBar bar;
    bar.pbTerminate();  // nothing to remove: no error
    bar.pbInitialize(255);
    // A second call must reuse the bar or replace it, never add another one beside it.
    bar.pbInitialize(255);
    EXPECT_EQ(bar.findChildren<QProgressBar*>().size(), 1);
    bar.pbUpdate(255);
    EXPECT_EQ(bar.oPBar()->value(), 255);
    // 256 is past the maximum of 255 given above and is ignored, not clamped or wrapped, so the
    // old value stays. Going back to 7 is allowed.
    bar.pbUpdate(256);
    EXPECT_EQ(bar.oPBar()->value(), 255);
    bar.pbUpdate(7);
    EXPECT_EQ(bar.oPBar()->value(), 7);
    bar.pbTerminate();
    EXPECT_EQ(bar.oPBar(), nullptr);
    // No event loop runs in between, so the bar has to be deleted at once; a deferred delete would
    // leave it among the children here.
    EXPECT_TRUE(bar.findChildren<QProgressBar*>().isEmpty());
}

TEST(frmMain, EditCopyAndPasteWorkOnTheFocusedTextBox) {
    MainWindowFixture f;
    auto main = f.start();
    main->activateWindow();
    // Qt reports a focus widget only within the active window. The offscreen platform has no
    // window manager to grant activation, so it is set directly as well.
    QApplication::setActiveWindow(main.get());
    auto* sn = main->frmS()->findChild<QLineEdit*>(QStringLiteral("txtMeterSN"));
    sn->setText(QStringLiteral("SN-77"));
    sn->setFocus();
    sn->selectAll();
    // Lets pending activation and focus events arrive before the menu action looks for the focused
    // text box.
    QApplication::processEvents();
    main->findChild<QAction*>(QStringLiteral("mnuEditCopy"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("SN-77"));
    auto* model = main->frmS()->findChild<QLineEdit*>(QStringLiteral("txtMeterModelNumber"));
    model->setFocus();
    QApplication::processEvents();
    main->findChild<QAction*>(QStringLiteral("mnuEditPaste"))->trigger();
    EXPECT_EQ(model->text(), QStringLiteral("SN-77"));
    main->findChild<QAction*>(QStringLiteral("mnuEditCut"))->trigger();
    EXPECT_EQ(model->text(), QStringLiteral("SN-77"));  // Cut has no target
    // A grid focused: Copy empties the clipboard.
    main->frmS()->findChild<FlexGrid*>(QStringLiteral("grdLin"))->setFocus();
    QApplication::processEvents();
    main->findChild<QAction*>(QStringLiteral("mnuEditCopy"))->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST(frmMain, MenusAndToolbarsCarryTheirTexts) {
    MainWindowFixture f;
    auto main = f.start();
    auto action = [&](const char* name) {
        return main->findChild<QAction*>(QString::fromUtf8(name));
    };
    EXPECT_EQ(action("mnuFileNew")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(action("mnuGridPaste")->text(), QStringLiteral("Paste G&rid"));
    EXPECT_TRUE(action("mnuViewToolbar")->isChecked());
    EXPECT_FALSE(action("mnuViewDispense")->isVisible());
    EXPECT_EQ(action("ZEQUpLoad")->toolTip(), QStringLiteral("Write Profile to ZEQ15"));
    EXPECT_EQ(action("RotorSave")->toolTip(), QStringLiteral("Save RotorTable"));
    // Looks the button up by index and by object name and expects the same QAction, so inserting a
    // button before it breaks this.
    EXPECT_EQ(main->tbFilesButton(6), action("RotorSave"));
    action("mnuViewToolbar")->trigger();
    EXPECT_FALSE(main->findChild<QWidget*>(QStringLiteral("tbToolBar"))->isVisible());
}

TEST(frmMain, ViewCommandsOpensOneConsoleThatOutlivesItsCloseAndHearsTheLink) {
    MainWindowFixture f;
    auto main = f.start();
    QAction* commands = main->findChild<QAction*>(QStringLiteral("mnuViewCommands"));
    commands->trigger();
    ASSERT_EQ(main->findChildren<frmCommand*>().size(), 1);
    // A QPointer turns null when its object is destroyed, which is how this test tells a console
    // that was only closed from one that was deleted.
    QPointer<frmCommand> console = main->findChildren<frmCommand*>().first();
    EXPECT_TRUE(console->isWindow());
    EXPECT_TRUE(console->isVisible());
    EXPECT_EQ(console->windowTitle(), QStringLiteral("Commands (comm 1 - default.tvp)"));
    // Emitted on the link's behalf, so no serial port is needed. The trailing line end is dropped
    // before the text is shown.
    emit main->comm().CommandReceived(QStringLiteral("X"), QStringLiteral("X1\r\n"));
    EXPECT_EQ(console->findChild<QLineEdit*>(QStringLiteral("txtReceive"))->text(),
              QStringLiteral("X1"));

    console->close();
    ASSERT_FALSE(console.isNull());
    EXPECT_FALSE(console->isVisible());
    commands->trigger();
    // The list must hold the very same object, so the menu entry shows the existing console again
    // and does not build a second one.
    EXPECT_EQ(main->findChildren<frmCommand*>(), QList<frmCommand*>{console.data()});
    EXPECT_TRUE(console->isVisible());

    main->close();
    // Closing the main window does destroy the console, unlike closing the console itself.
    EXPECT_TRUE(console.isNull());
}

}  // namespace
}  // namespace zeq
