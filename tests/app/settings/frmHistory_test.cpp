/*
 * Drives the stored-profile window through its real buttons and grid, over a sample history
 * database and scripted dialogs. The fixture hands the window callbacks that read or fill its own
 * members, so a test changes the database path or the editor's consent while the window is open,
 * then looks at the errors, status texts and loads collected. The tests go from filling and sizing
 * through sorting, deleting and loading to files and the remote store. Scripted answers have to be
 * set before the click that uses them.
 */
#include "app/settings/frmHistory.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <algorithm>

#include "app/base/ProgramState.h"
#include "app/services/MessageStyle.h"
#include "common/Cp1252.h"
#include "common/Notifier.h"
#include "common/SettingsStore.h"
#include "tests/app/settings/HistoryDb.h"
#include "tests/app/support/TestServices.h"
#include "tools/zeqstore/StoreServer.h"
#include "widgets/FlexGrid.h"

using namespace zeq;
using namespace std::chrono_literals;

namespace {

// Blanks the date attributes so that documents written at different times can be compared byte for
// byte. Latin-1 turns every byte into one character and back, so code page 1252 bytes elsewhere in
// the document survive the replacement.
QByteArray withoutDate(QByteArray document) {
    static const QRegularExpression date(QStringLiteral("date='[^']*'"));
    return QString::fromLatin1(document).replace(date, QStringLiteral("date=''")).toLatin1();
}

class frmHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter gives each test its own settings branch. Otherwise a sort order or store
        // address kept by one test would be found by the next.
        static int n = 0;
        state.sRegBase = QStringLiteral("Software\\Talvora\\ZEQ\\frmHistoryTest%1").arg(++n);
        state.setErrorSink([this](const QString& t) { errors << t; });
        db.addSample();
    }
    frmHistory& open(QWidget* parent = nullptr) {
        // The new window is built before the assignment destroys the previous one, so both exist
        // for a moment when a test opens twice. References taken from grid() or its header belong
        // to the old window and must not be used after a second open().
        window = std::make_unique<frmHistory>(
            WindowHost{state, test.services, [this](const QString& t) { status << t; }},
            frmHistory::Host{[this] { return location; },
                             [this](int32_t kind, const QString& id) {
                                 // Recorded as "kind:id", and true tells the window that the
                                 // editor took the profile.
                                 loads << QStringLiteral("%1:%2").arg(kind).arg(id);
                                 return true;
                             },
                             [this] { return replaceConfirmed; }},
            parent);
        // A widget with a parent is by default drawn inside it; the flag makes it a window with
        // its own frame, which the geometry tests measure. It is set before show(), because
        // changing it hides a visible widget.
        if (parent) window->setWindowFlag(Qt::Window);
        // Keeps a failing store test short. A test that wants another limit has to set it after
        // open(), which puts this one back.
        window->remoteTimeout = 2s;
        window->show();
        return *window;
    }
    FlexGrid& grid() { return *window->findChild<FlexGrid*>(QStringLiteral("grdSummary")); }
    void click(const char* name) {
        QTest::mouseClick(window->findChild<QPushButton*>(QString::fromLatin1(name)),
                          Qt::LeftButton);
    }
    // Starts at row 1 because row 0 holds the headings.
    QStringList column(int c) {
        QStringList out;
        for (int r = 1; r < grid().Rows(); ++r) out << grid().TextMatrix(r, c);
        return out;
    }
    QString id(qint64 v) const { return QString::number(v); }
    void setStore(const QString& address) {
        SettingsStore().WriteString(SettingsStore::Hive::CurrentUser,
                                    state.sRegBase + QStringLiteral("\\options"),
                                    QStringLiteral("remotestore"), address);
    }

    test::HistoryDb db;
    QString location = db.path();
    ProgramState state;
    TestServices test;
    QStringList errors, status, loads;
    bool replaceConfirmed = true;
    QWidget owner;  // of the windows opened for it; they go first
    // Declared last and so destroyed first, while the state, services and database its callbacks
    // refer to still exist.
    std::unique_ptr<frmHistory> window;
};

TEST_F(frmHistoryTest, FillsTheGridWithHeaders) {
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Summary Report"));
    // The heading and four rows: profile A has two meters and takes two rows, B and C take one
    // each.
    ASSERT_EQ(grid().Rows(), 5);
    // The padding is part of the heading's text, so a comparison by name has to trim it first.
    EXPECT_EQ(grid().TextMatrix(0, 0), QStringLiteral("    id    "));
    EXPECT_EQ(grid().TextMatrix(0, 1), QStringLiteral("    timestamp    ") + QString(22, u' '));
    EXPECT_EQ(column(0), (QStringList{id(db.a), id(db.a), id(db.b), id(db.c)}));
    EXPECT_EQ(column(2), (QStringList{"O'Brien Jr", "O'Brien Jr", "Smith", "Adams"}));
    EXPECT_TRUE(errors.isEmpty());
    // The choice list offers only columns the database holds.
    const QListWidget& fields = *window->findChild<QListWidget*>(QStringLiteral("lstFields"));
    QStringList offered;
    // Entries without a column are hidden, not removed, so they still count in the list; five of
    // them are missing in this database.
    for (int i = 0; i < fields.count(); ++i)
        if (!fields.item(i)->isHidden()) offered << fields.item(i)->text();
    EXPECT_EQ(offered.size(), HistoryQuery::kEntries - 5);
    EXPECT_FALSE(offered.contains(QStringLiteral("Report Display")));
    EXPECT_FALSE(offered.contains(QStringLiteral("Temperature Low Cal")));
}

TEST_F(frmHistoryTest, OpensInsideItsOwnerWithEveryValueWhole) {
    const QString company = QStringLiteral("Northern Flow Calibration");
    db.add({QStringLiteral("Lee"), company, QStringLiteral("SN-9"), QStringLiteral("3"), 1, {}});
    // The owner fills the screen's free area, so lying inside it leaves the window as much room as
    // it can get.
    owner.setGeometry(owner.screen()->availableGeometry());
    open(&owner);
    EXPECT_TRUE(owner.frameGeometry().contains(window->frameGeometry()));
    const FlexGrid& g = grid();
    int columns = 0;
    for (int c = 0; c < g.Cols(); ++c) {
        // In column 3 the long company name is wider than the heading; the other columns are
        // measured by their headings.
        const int widest = g.fontMetrics().horizontalAdvance(c == 3 ? company : g.TextMatrix(0, c));
        EXPECT_GT(g.columnWidth(c), widest) << "column " << c;
        columns += g.columnWidth(c);
    }
    // As wide as the columns need, where the screen allows.
    const QRect screen = owner.screen()->availableGeometry();
    EXPECT_TRUE(g.viewport()->width() >= columns ||
                window->frameGeometry().width() == screen.width())
        << g.viewport()->width() << " for " << columns;
}

TEST_F(frmHistoryTest, OpensWithEveryColumnChoiceInViewAndAsManyRowsAsTheScreenHolds) {
    const QRect screen = owner.screen()->availableGeometry();
    owner.setGeometry(screen);
    // The sample's four rows fit on any screen; a hundred more need more than this one.
    for (const int more : {0, 100}) {
        // The second pass adds to the same database and replaces the first window.
        SCOPED_TRACE(more);
        for (int i = 0; i < more; ++i)
            db.add({QStringLiteral("Lee"),
                    QStringLiteral("Acme"),
                    QStringLiteral("SN-%1").arg(i),
                    QStringLiteral("3"),
                    1,
                    {}});
        open(&owner);
        const QListWidget& list = *window->findChild<QListWidget*>(QStringLiteral("lstFields"));
        for (int i = 0; i < list.count(); ++i) {
            const QListWidgetItem& item = *list.item(i);
            if (item.isHidden()) continue;
            const QRect shown = list.visualItemRect(&item);
            EXPECT_TRUE(list.viewport()->rect().contains(shown)) << item.text().toStdString();
            // A narrower item would have its text cut off even though its rectangle lies in view.
            EXPECT_GE(shown.width(), list.fontMetrics().horizontalAdvance(item.text()))
                << item.text().toStdString();
        }
        EXPECT_TRUE(window->rect().contains(list.parentWidget()->geometry()));
        const FlexGrid& g = grid();
        // A profile without meters still takes a row, so the passes show 5 and 105 rows.
        EXPECT_EQ(g.Rows(), 5 + more);
        // The vertical header's length is the sum of the row heights, so this holds when no
        // vertical scrolling is needed.
        const bool allRows = g.viewport()->height() >= g.verticalHeader()->length();
        EXPECT_EQ(allRows, more == 0);
        if (!allRows) {
            EXPECT_EQ(window->frameGeometry().height(), screen.height()) << "as tall as it may be";
        }
        EXPECT_TRUE(screen.contains(window->frameGeometry()));
    }
}

TEST_F(frmHistoryTest, EmptyLocationIsReportedAndTheGridKept) {
    location.clear();
    open();
    // The whole list is compared: the error must come once, with the place it arose before the
    // line break and the reason after it.
    EXPECT_EQ(errors, QStringList{"Error in frmHistory:loadFields\r\nEmpty database location"});
}

TEST_F(frmHistoryTest, HeaderDoubleClickSortsAndRemembers) {
    open();
    auto* header = grid().horizontalHeader();
    // Technician (column 2, entry 1) is the stored order: the first double-click turns it.
    emit header->sectionDoubleClicked(2);
    EXPECT_EQ(column(2), (QStringList{"Smith", "O'Brien Jr", "O'Brien Jr", "Adams"}));
    emit header->sectionDoubleClicked(5);  // Output Average, direction kept
    // The direction belongs to the window, not to the column: moving to column 5 keeps the
    // descending order, and a second double-click on that column turns it.
    EXPECT_EQ(column(5), (QStringList{"3", "2.5", "2.5", "1"}));
    emit header->sectionDoubleClicked(5);
    EXPECT_EQ(column(5), (QStringList{"1", "2.5", "2.5", "3"}));
    window->close();
    // The next window orders by entry 7 ascending.
    open();
    EXPECT_EQ(column(5), (QStringList{"1", "2.5", "2.5", "3"}));
}

TEST_F(frmHistoryTest, ATextBeyondADoubleSortsAsText) {
    // Meter model numbers that read as numbers a double cannot hold: text among texts.
    for (const char* model : {"3E450", "5"})
        db.add({QStringLiteral("Baker"),
                QStringLiteral("Acme"),
                QStringLiteral("SN-3"),
                QStringLiteral("3"),
                4,
                {{QString::fromLatin1(model), {}, {}, {}}}});
    open();
    const int models = 4;
    ASSERT_EQ(grid().TextMatrix(0, models).trimmed(), QStringLiteral("MeterModelNumber"));
    auto* header = grid().horizontalHeader();
    // Compared as text, "3E450" stands before "5" because 3 comes before 5; as a number it would
    // exceed the largest double, about 1.8E308. The empty text is the row without a meter model.
    const QStringList ascending{"", "3E450", "5", "M-A1", "M-A2", "M-C"};
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    emit header->sectionDoubleClicked(models);
    const QStringList once = column(models);
    // Either direction may come first here; what counts is that the next double-click gives
    // exactly the reverse.
    EXPECT_TRUE(once == ascending || once == descending) << once.join(u',').toStdString();
    emit header->sectionDoubleClicked(models);
    EXPECT_EQ(column(models), once == ascending ? descending : ascending);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(frmHistoryTest, DeleteAsksFirstAndRemovesTheSelectedRangeWithChildRowsOnlyOnYes) {
    open();
    const QStringList shown = column(0);
    // The selection runs upward, its end above its start, and must still cover both rows.
    grid().setRow(4);     // C
    grid().setRowSel(3);  // B, above
    // No, and then Enter, which takes the default button: No.
    test.dialogs.answer(MessageStyle::vbNo);
    click("cmdDelete");
    click("cmdDelete");
    const int32_t style =
        MessageStyle::vbYesNo + MessageStyle::vbQuestion + MessageStyle::vbDefaultButton2;
    // Ties the unanswered second click to the style: with the second button as default, Enter
    // means No.
    EXPECT_EQ(MessageStyle::DefaultAnswer(style), MessageStyle::vbNo);
    ASSERT_EQ(test.dialogs.questions().size(), 2);
    for (const auto& question : test.dialogs.questions()) {
        EXPECT_EQ(question.prompt.toStdString(),
                  "Delete 2 stored profiles from the history? This cannot be undone.");
        EXPECT_EQ(question.style, style);
    }
    EXPECT_EQ(column(0), shown);
    EXPECT_EQ(db.count(QStringLiteral("profile")), 3);

    test.dialogs.clear();
    test.dialogs.answer(MessageStyle::vbYes);
    click("cmdDelete");
    EXPECT_EQ(test.dialogs.prompts().size(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(column(0), (QStringList{id(db.a), id(db.a)}));
    EXPECT_EQ(db.count(QStringLiteral("profile")), 1);
    EXPECT_EQ(db.count(QStringLiteral("meter")), 2);
    // Counts rotor rows whose meter is gone. Profiles B and C must take their meters' child rows
    // with them, not just the meters.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM RotorSum WHERE meterID NOT IN "
                                      "(SELECT id FROM meter)"))
                  .toInt(),
              0);

    // The two rows of a profile with two meters are one profile.
    test.dialogs.clear();
    test.dialogs.answer(MessageStyle::vbYes);
    // Both rows carry A's id, so the prompt has to count distinct profiles and use the singular.
    grid().setRow(1);
    grid().setRowSel(2);
    click("cmdDelete");
    EXPECT_EQ(test.dialogs.prompts(),
              QStringList{"Delete 1 stored profile from the history? This cannot be undone."});
    EXPECT_EQ(db.count(QStringLiteral("profile")), 0);
    EXPECT_EQ(grid().Rows(), 1);
}

TEST_F(frmHistoryTest, HeaderRowSelectedDoesNothing) {
    open();
    grid().setRow(0);
    for (const char* b : {"cmdLoad", "cmdExport", "cmdDelete", "cmdStore"}) click(b);
    EXPECT_TRUE(test.dialogs.questions().isEmpty());
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_EQ(db.count(QStringLiteral("profile")), 3);
}

TEST_F(frmHistoryTest, LoadHandsTheIdToTheEditorAndCloses) {
    open();
    grid().setRow(3);
    // Cancel at the editor's unsaved-changes question: nothing is loaded, the window stays.
    replaceConfirmed = false;
    click("cmdLoad");
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_TRUE(window->isVisible());
    replaceConfirmed = true;
    click("cmdLoad");
    // Row 3 is B, since A takes rows 1 and 2.
    EXPECT_EQ(loads, QStringList{QStringLiteral("4:") + id(db.b)});
    EXPECT_FALSE(window->isVisible());
}

TEST_F(frmHistoryTest, ExportAndImportKeepTheDocument) {
    open();
    grid().setRow(1);
    const QString folder = test::freshFolder();
    const QString exported = folder + QStringLiteral("/a.tvp");
    test.fileDialog.answer(exported);
    click("cmdExport");
    EXPECT_EQ(status, QStringList{QStringLiteral("Exported profile: ") + exported});
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    Profile expected;
    ASSERT_TRUE(expected.LoadProfileFromDb_ID(db.path(), db.a));
    // The expected text is made without the window: the profile is read straight from the database
    // and encoded in code page 1252, with numeric references for characters that the page lacks.
    EXPECT_EQ(
        withoutDate(bytes),
        withoutDate(Cp1252::encode(expected.ProfileToXml(), Cp1252::Unmappable::NumericReference)));

    // Into a second database and out again: the same document.
    test::HistoryDb other;
    // The open window asks for the location through its callback, so the import that follows goes
    // to the second database.
    location = other.path();
    test.fileDialog.answer(exported);
    click("cmdImport");
    EXPECT_EQ(status.last(), QStringLiteral("Imported profile: ") + exported);
    window->cmdRefresh_Click();
    // The imported profile kept its two meters, which makes two rows below the heading.
    ASSERT_EQ(grid().Rows(), 3);
    const QString again = folder + QStringLiteral("/b.tvp");
    grid().setRow(1);
    test.fileDialog.answer(again);
    click("cmdExport");
    QFile second(again);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(withoutDate(second.readAll()), withoutDate(bytes));

    // A file that is no profile stores nothing; cancelling asks nothing.
    const QString bad = folder + QStringLiteral("/bad.tvp");
    QFile b(bad);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("not xml");
    b.close();
    RecordingNotifier notifier;
    test.fileDialog.answer(bad);
    click("cmdImport");
    EXPECT_EQ(test.dialogs.prompts(),
              QStringList{QStringLiteral("Unable to load profile from the file: ") + bad});
    test.fileDialog.cancel();
    click("cmdImport");
    // Still the one box from the bad file, so cancelling added none.
    EXPECT_EQ(test.dialogs.prompts().size(), 1);
    EXPECT_EQ(other.count(QStringLiteral("profile")), 1);
}

TEST_F(frmHistoryTest, RetrieveAndStoreNeedALoginAndTheStore) {
    StoreServer server;
    ASSERT_TRUE(server.listen());
    server.addUser(QStringLiteral("tech"), QStringLiteral("pw"));
    setStore(server.baseAddress());
    open();
    grid().setRow(1);
    click("cmdStore");
    click("cmdRetrieve");
    EXPECT_EQ(test.dialogs.prompts(), (QStringList{"Please Login First", "Please Login First"}));
    // The login is checked before anything is sent, so the server has seen no request.
    EXPECT_TRUE(server.requests().isEmpty());

    test.dialogs.clear();
    // The login state is set directly; name and password have to match the user added to the
    // server.
    state.bLoggedIn = true;
    state.sLogin = QStringLiteral("tech");
    state.sPassword = QStringLiteral("pw");
    // Store A and C, then retrieve SN-1 into an empty database from B's row... of the old one.
    click("cmdStore");
    grid().setRow(4);
    click("cmdStore");
    EXPECT_EQ(status, (QStringList{"Profile stored", "Profile stored"}));
    // A and C carry the same serial number, which is why one retrieval below brings two profiles.
    EXPECT_EQ(server.profiles(QStringLiteral("SN-1")).size(), 2);
    grid().setRow(0);
    test.dialogs.answerText(QStringLiteral("SN-1"));
    click("cmdRetrieve");
    EXPECT_EQ(test.dialogs.prompts(),
              (QStringList{"ZEQ Serial Number to Retrieve:", "2 profiles retrieved."}));
    EXPECT_EQ(db.count(QStringLiteral("profile")), 3);  // both unchanged
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // A server that never answers ends by the time-out.
    server.setMode(StoreServer::Mode::NeverAnswer);
    window->remoteTimeout = 300ms;
    grid().setRow(1);
    click("cmdRetrieve");
    // The limit of 300 ms appears in the text as 0.3 s.
    const QString silent =
        QStringLiteral("No answer from %1 within 0.3 s\r\nNo profile was stored.")
            .arg(server.baseAddress());
    // The same failure goes two ways: the error sink gets it with the place it arose in front, the
    // message box gets the bare text.
    EXPECT_EQ(errors,
              QStringList{QStringLiteral("Error in modRemote:retrieveProfiles\r\n") + silent});
    EXPECT_EQ(test.dialogs.prompts().last(), silent);
}

}  // namespace
