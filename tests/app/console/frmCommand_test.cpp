/*
 * Drives the real console window with mouse and keys against a simulated device, and checks the
 * text sent, the grid of decoded replies, the set menu and the saved file. A click on Send passes
 * the text to the link, the simulator answers over TCP, and the link's signal hands command and
 * message to the window, which decodes them into a grid row. Such replies come through the event
 * loop, so a test waits for the new row before reading it. Some tests call ReceiveResponse
 * directly and need no device. Sending requires the login flag in the shared program state.
 */
#include "app/console/frmCommand.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "app/base/ProgramState.h"
#include "common/Notifier.h"
#include "link/TVcomm.h"
#include "tests/app/console/ConsoleFiles.h"
#include "tests/app/support/Screenshot.h"
#include "tests/app/support/SimLink.h"
#include "tests/app/support/TestServices.h"
#include "tests/app/support/WaitUntil.h"
#include "tools/zeqsim/SimLiveValues.h"
#include "tools/zeqsim/SimServer.h"
#include "widgets/FlexGrid.h"

using namespace zeq;

namespace {

using test::waitUntil;

// The console as the main window holds it, its link talking to a simulated device over TCP.
struct Console {
    explicit Console(const QByteArray& sets) {
        // The members, the window among them, are built before this body runs, so the set reaches
        // the disk only now. It has to be there before show(), because the tests look at the
        // loaded commands straight afterwards.
        files.writeShipped(sets);
        // Set before the window is shown, so that errors raised while the sets load reach the list
        // the tests check.
        state.setErrorSink(files.logError());
        test::connectToSim(sim, comm);
        // The window is the connection's context object, so Qt drops the connection when the
        // window is destroyed, which happens while the link still exists.
        QObject::connect(
            &comm, &TVcomm::CommandReceived, &window,
            [this](const QString& c, const QString& m) { window.ReceiveResponse(c, m); });
        window.show();
    }
    template <typename T>
    T* find(const QString& name) const {
        // findChild gives null for an unknown name and the callers use the result at once, so the
        // names must match the window's object names exactly.
        return window.findChild<T*>(name);
    }
    QString send() const { return find<QLineEdit>("txtSend")->text(); }
    FlexGrid& grid() const { return *find<FlexGrid>("grdCmd"); }
    // Lists the visible entries and marks the checked one with a star. A hidden placeholder is
    // left out, though it is still among the menu's actions.
    QStringList setMenu() const {
        QStringList items;
        for (QAction* a : find<QMenu>("mnuCommandSet")->actions()) {
            if (a->isVisible()) items << a->text() + (a->isChecked() ? "*" : "");
        }
        return items;
    }

    test::ConsoleFiles files;
    TestServices services;
    ProgramState state;
    RecordingNotifier notes;
    sim::SimServer sim;
    TVcomm comm;
    QStringList status;
    // Declared last because it is given the state, services, link and folders above: it is built
    // after them and destroyed before them.
    frmCommand window{
        ConsoleHost{{state, services.services, [this](const QString& t) { status << t; }},
                    comm,
                    [] { return QStringLiteral("ZEQ (comm 1)"); },
                    files.shipped,
                    files.base}};
};

}  // namespace

TEST(frmCommand, ShowsTheShippedRequestsBuilt) {
    Console c(test::ConsoleFiles::read(QStringLiteral(ZEQ_SOURCE_DIR "/data/commandset.xml")));
    // The host's title is ZEQ (comm 1); the window keeps the part in brackets and puts its own
    // name in front.
    EXPECT_EQ(c.window.windowTitle(), "Commands (comm 1)");
    EXPECT_EQ(c.setMenu(), QStringList{"ZEQ Requests*"});
    EXPECT_EQ(c.find<QGroupBox>("fraCommand")->title(), "ZEQ Requests");
    EXPECT_EQ(c.find<QListWidget>("lstCommands")->count(), 7);
    // Nothing has been clicked yet: the first command is already chosen and built from its
    // defaults when the window opens.
    EXPECT_EQ(c.send(), "0100P02=?");
    EXPECT_EQ(c.find<QLabel>("lblSfx_0")->text(), "Bus ID (hex)");
    // A row has a text box and a combo box in the same place, and here the text box is the one in
    // use.
    EXPECT_TRUE(c.find<QLineEdit>("txtSfx_0")->isVisible());
    EXPECT_FALSE(c.find<QComboBox>("cmbsfx_0")->isVisible());
    // Typing a parameter id rebuilds the request.
    QLineEdit* id = c.find<QLineEdit>("txtField_0");
    id->selectAll();
    QTest::keyClicks(id, "5");
    // The box takes a decimal id and the request carries two hexadecimal digits, so 5 goes out as
    // 05 and 255, below, as FF.
    EXPECT_EQ(c.send(), "0100P05=?");
    QTest::keyClicks(id, "000");  // beyond the bound: the largest id
    EXPECT_EQ(id->text(), "255");
    EXPECT_EQ(c.send(), "0100PFF=?");
    EXPECT_TRUE(c.files.errors.isEmpty()) << c.files.errors.join('\n').toStdString();
}

TEST(frmCommand, SendNeedsALoginThenGoesToTheDevice) {
    Console c(test::ConsoleFiles::read(QStringLiteral(ZEQ_SOURCE_DIR "/data/commandset.xml")));
    ASSERT_TRUE(c.comm.PortOpen());
    QTest::mouseClick(c.find<QPushButton>("cmdSendCommand"), Qt::LeftButton);
    // There is no event to wait for when nothing should happen, so a fixed pause gives a stray
    // frame time to arrive.
    QTest::qWait(100);
    EXPECT_TRUE(c.sim.recorder().receivedFrames().isEmpty());
    // The refused click leaves one status text, which tells a refusal apart from a click that did
    // nothing.
    ASSERT_EQ(c.status.size(), 1);
    c.state.bLoggedIn = true;
    QTest::mouseClick(c.find<QPushButton>("cmdSendCommand"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !c.sim.recorder().receivedFrames().isEmpty(); }));
    EXPECT_EQ(c.sim.recorder().receivedFrames().first().frame, "0100P02=?\r");
    // Last Sent puts back the text sent, without the end-of-text.
    c.find<QLineEdit>("txtSend")->setText("edited");
    QTest::mouseClick(c.find<QPushButton>("cmdPasteLast"), Qt::LeftButton);
    EXPECT_EQ(c.send(), "0100P02=?");
}

TEST(frmCommand, ReplyOfTheDeviceDecodedIntoTheGrid) {
    Console c(test::ConsoleFiles::fixture("console_set.xml"));
    EXPECT_EQ(c.setMenu(), QStringList({"Console*", "Second"}));
    EXPECT_EQ(c.send(), "S01");
    // The link holds the reply headers of the chosen set; choosing another set, at the end of this
    // test, must replace them.
    EXPECT_EQ(c.comm.CommandHeader_Get(), QStringList{"S"});
    // Has to be in place before the click, as the simulator looks up its answer by the text that
    // arrives.
    c.sim.setConsoleReply("S01", "S01,1A,2\r\n");
    c.state.bLoggedIn = true;
    QTest::mouseClick(c.find<QPushButton>("cmdSendCommand"), Qt::LeftButton);
    // Row 0 is the heading, so two rows mean that one reply has been decoded.
    ASSERT_TRUE(waitUntil([&] { return c.grid().Rows() == 2; }));
    EXPECT_EQ(c.find<QLineEdit>("txtReceive")->text(), "S01,1A,2");
    EXPECT_EQ(c.find<QLabel>("lblLastCommand")->text(), "Status");
    const QStringList expected = {"Status",   "S01,1A,2", "Unit: 0",
                                  "Mode: On", "Temp: 26", "State: Stop"};
    for (int col = 0; col < expected.size(); ++col)
        EXPECT_EQ(c.grid().TextMatrix(1, col), expected[col]);
    QTest::mouseClick(c.find<QPushButton>("cmdClearGrid"), Qt::LeftButton);
    // Clearing takes the replies away and leaves the heading row.
    EXPECT_EQ(c.grid().Rows(), 1);

    // Choosing the other set hands its headers to the link and moves the check.
    c.find<QMenu>("mnuCommandSet")->actions().last()->trigger();
    EXPECT_EQ(c.setMenu(), QStringList({"Console", "Second*"}));
    EXPECT_EQ(c.comm.CommandHeader_Get(), QStringList{"P"});
}

TEST(frmCommand, EveryShippedCommandShowsTheDevicesReplyDecoded) {
    Console c(test::ConsoleFiles::read(QStringLiteral(ZEQ_SOURCE_DIR "/data/commandset.xml")));
    // The address agrees with the 01 that starts each default request; the simulator would
    // otherwise have no such device to answer for.
    sim::SimDevice& device = c.sim.addDevice("01");
    // Read Parameter stands first in the list and must still find this value: Write Parameter, the
    // second, empties it.
    device.setValue(2, "00", "ZEQ16-A");
    device.calRecords = {{"REC-7", {}, 0, {}}};
    c.state.bLoggedIn = true;
    // Computed with the simulator's own function from the device's seed, so the expected status
    // line needs no figures written out here.
    const sim::SimLiveValues::Reading out1 = sim::SimLiveValues::reading(device.seed, 0, 0, 0);
    const QString status =
        QString::fromLatin1("R01=" + out1.value + ':' + out1.eu + ':' + out1.counts + ":100");
    // The reply to each command's defaults, in list order, and the name it is decoded under.
    const struct {
        QString line;
        const char* name;
    } replies[] = {{"P02=ZEQ16-A", "Parameter"},
                   {"P02=OK", "Parameter"},
                   {"R00=OK", "Status"},
                   {status, "Status"},
                   {"C18=OK", "Calibration Value"},
                   {"D01=REC-7          ", "Calibration Record"},
                   {"PE5=OK", "Parameter"}};
    QListWidget* list = c.find<QListWidget>("lstCommands");
    // Also guards the loop below, which uses the list row as an index into the replies.
    ASSERT_EQ(list->count(), int(std::size(replies)));
    for (int i = 0; i < list->count(); ++i) {
        SCOPED_TRACE(list->item(i)->text().toStdString());
        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the list widget. It loads the command's defaults, which the next click sends.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(i)).center());
        QTest::mouseClick(c.find<QPushButton>("cmdSendCommand"), Qt::LeftButton);
        // The heading plus one row for each command sent so far: 2 for i = 0, 8 for i = 6. Waiting
        // here before the next send keeps each reply on the row of its own command.
        ASSERT_TRUE(waitUntil([&] { return c.grid().Rows() == i + 2; }));
        EXPECT_EQ(c.grid().TextMatrix(i + 1, 0), replies[i].name);
        EXPECT_EQ(c.grid().TextMatrix(i + 1, 1), replies[i].line);
        // Dropping four characters takes off the item and the equals sign, so P02=OK leaves OK.
        // Trailing spaces, as after REC-7, must stay.
        EXPECT_EQ(c.grid().TextMatrix(i + 1, 2), "Value: " + replies[i].line.mid(4));
        EXPECT_EQ(c.find<QLabel>("lblLastCommand")->text(), replies[i].name);
    }
    EXPECT_EQ(device.value(2, "00"), "") << "Write Parameter sent an empty model number";
    // Parameter 229 is E5 in hexadecimal, the id in the Set Device Clock request.
    EXPECT_EQ(device.value(229, "00"), "2026-01-01T00:00:00:000");
    EXPECT_TRUE(c.files.errors.isEmpty()) << c.files.errors.join('\n').toStdString();
    test::saveScreenshot(c.window, QStringLiteral("console-replies"));
}

TEST(frmCommand, GridKeepsAHundredRows) {
    Console c(test::ConsoleFiles::fixture("console_set.xml"));
    // Odd turns send S01 and even ones S00; the last turn is 119, so the newest row must show S01.
    for (int i = 0; i < 120; ++i)
        c.window.ReceiveResponse("S", QString("S0%1,1A,2\r\n").arg(i % 2));
    // The heading counts towards the limit, so a full grid of 100 rows holds 99 replies and the
    // last is row 99.
    EXPECT_EQ(c.grid().Rows(), frmCommand::MaxGridRows);
    EXPECT_EQ(c.grid().TextMatrix(99, 1), "S01,1A,2");  // the newest last
    // Unmatched lines can make it longer; each decoded one then drops one before and after.
    c.window.ReceiveResponse("X", "X1\r\n");
    c.window.ReceiveResponse("X", "X2\r\n");
    EXPECT_EQ(c.grid().Rows(), 102);
    // From 102 rows, one goes before the new row is added and one after: 101, 102, 101. The grid
    // thus shrinks by one for each decoded reply until it is back at the limit.
    c.window.ReceiveResponse("S", "S00\r\n");
    EXPECT_EQ(c.grid().Rows(), 101);
    c.window.ReceiveResponse("S", "\r\n");  // nothing but the end-of-text
    EXPECT_EQ(c.grid().Rows(), 101);
    // Saves a picture on request and checks nothing.
    if (qEnvironmentVariableIsSet("ZEQ_SCREENSHOT")) {
        c.window.grab().save(qEnvironmentVariable("ZEQ_SCREENSHOT"));
    }
}

TEST(frmCommand, NoSetsLeaveBlankSetAndSendDisabled) {
    // Well-formed XML without a set in it, so this covers an empty file of sets and not one that
    // fails to parse.
    Console c("<r/>");
    // The placeholder is visible but carries no star, as no set is chosen.
    EXPECT_EQ(c.setMenu(), QStringList{"BlankSet"});
    EXPECT_EQ(c.find<QGroupBox>("fraCommand")->title(), "None Selected");
    EXPECT_FALSE(c.find<QPushButton>("cmdSendCommand")->isEnabled());
    EXPECT_EQ(c.find<QListWidget>("lstCommands")->count(), 0);
}

// A set's name is the user's text: the menu and the frame show it as it stands. A save after one
// edit changes that edit in the file and nothing else, however many commands were looked at.
TEST(frmCommand, ASetNameShowsAsItStandsAndASaveChangesOnlyTheEdit) {
    QByteArray shipped =
        test::ConsoleFiles::read(QStringLiteral(ZEQ_SOURCE_DIR "/data/commandset.xml"));
    // The ampersand is escaped in the XML, so the name the reader gets is Set & Co.
    shipped.replace("<displayName>ZEQ Requests</displayName>",
                    "<displayName>Set &amp; Co</displayName>");
    Console c(shipped);
    const QList<QAction*> items = c.find<QMenu>("mnuCommandSet")->actions();
    ASSERT_EQ(items.size(), 2);  // the placeholder, then the set
    // Qt makes iconText from the action's text by taking out mnemonic marks, so it gives the name
    // as seen. The group box's title() returns the raw string, where the ampersand has to be
    // doubled to be drawn.
    EXPECT_EQ(items[1]->iconText(), "Set & Co") << "what the menu shows";
    EXPECT_EQ(c.find<QGroupBox>("fraCommand")->title(), "Set && Co") << "shown as Set & Co";

    auto& list = *c.find<QListWidget>("lstCommands");
    // Shows each command once, from the bottom up, so that the walk ends on Read Parameter, the
    // one to edit. Merely loading a command into the rows must not change the set.
    for (int row = list.count() - 1; row >= 0; --row) list.setCurrentRow(row);
    ASSERT_EQ(list.currentItem()->text(), "Read Parameter");
    QLineEdit& value = *c.find<QLineEdit>("txtField_1");
    value.selectAll();
    QTest::keyClicks(&value, "12");
    c.find<QAction>("mnuSaveSet")->trigger();

    QByteArray expected = shipped;
    const QByteArray before = "<defaultItem>?</defaultItem>";
    // Replaces the first match alone. That is the value of Read Parameter, the first command; Run
    // Poll has a question mark too, and it must stay.
    expected.replace(expected.indexOf(before), before.size(), "<defaultItem>12</defaultItem>");
    EXPECT_EQ(c.files.custom(), expected);
    EXPECT_TRUE(c.files.errors.isEmpty()) << c.files.errors.join(u'\n').toStdString();
}

// A control character typed or pasted into a row, the send box or a copy's name is refused
// where it is put in, with words; what the file then holds passes xmllint.
TEST(frmCommand, ControlCharactersAreRefusedWhereTheyArePutIn) {
    Console c(test::ConsoleFiles::read(QStringLiteral(ZEQ_SOURCE_DIR "/data/commandset.xml")));
    auto& list = *c.find<QListWidget>("lstCommands");
    for (int row = list.count() - 1; row >= 0; --row) list.setCurrentRow(row);
    ASSERT_EQ(list.currentItem()->text(), "Read Parameter");
    QLineEdit& value = *c.find<QLineEdit>("txtField_1");
    // The refusal names the row by its label, so the expected text is put together from what the
    // window shows.
    const QString field = c.find<QLabel>("lblField_1")->text();
    value.selectAll();
    QTest::keyClicks(&value, "12");
    // Taken after the typing, so that the comparison below shows the pastes changed nothing in the
    // request either.
    const QString sent = c.send();
    QStringList told;
    for (const QString& put : {QStringLiteral("\t"), QStringLiteral("a\001"),
                               QStringLiteral("\037"), QStringLiteral("x\177")}) {
        QGuiApplication::clipboard()->setText(put);
        for (QLineEdit* box : {&value, c.find<QLineEdit>("txtSend")}) {
            // Puts the cursor at the end with nothing selected, so an accepted paste would
            // lengthen the text. That also shows that the letter in a mixed paste is refused along
            // with the control character.
            box->end(false);
            box->paste();
        }
    }
    EXPECT_EQ(value.text(), "12");
    EXPECT_EQ(c.send(), sent);
    const QStringList prompts = c.services.dialogs.prompts();
    // Four texts pasted into two boxes each. Even entries come from the row and odd ones from the
    // send box, so 2, 4 and 6 are the row's refusals of the second, third and fourth text; octal
    // 037 is 0x1F and 177 is 0x7F.
    ASSERT_EQ(prompts.size(), 8);
    EXPECT_EQ(prompts[0], field +
                              " takes only characters a command can send: a tab is none of them, "
                              "so nothing was put in.");
    EXPECT_EQ(prompts[1],
              "The command takes only characters a command can send: a tab is none of them, so "
              "nothing was put in.");
    EXPECT_TRUE(prompts[2].contains("the control character 0x01")) << prompts[2].toStdString();
    EXPECT_TRUE(prompts[4].contains("the control character 0x1F")) << prompts[4].toStdString();
    EXPECT_TRUE(prompts[6].contains("the control character 0x7F")) << prompts[6].toStdString();

    // A name with a control character: nothing is copied.
    c.services.dialogs.clear();
    // Queued before the trigger, because the copy asks for its name while the trigger call is
    // still running.
    c.services.dialogs.answerText(QStringLiteral("copy\tof"));
    c.find<QAction>("mnuCopyCommand")->trigger();
    EXPECT_EQ(c.services.dialogs.prompts().last(),
              "The name holds a tab, which no command set file holds; nothing was copied.");

    c.find<QAction>("mnuSaveSet")->trigger();
    const QByteArray custom = c.files.custom();
    EXPECT_TRUE(custom.contains("<defaultItem>12</defaultItem>"));
    // A control character written as a numeric reference would show up as these two characters.
    EXPECT_FALSE(custom.contains("&#"));
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), c.files.file.customPath()});
    // Also false when the program could not be started, so the test needs xmllint on the machine.
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
}
