/*
 * Exercises modRemote against a StoreServer object that listens within the test itself: profiles
 * are retrieved from it into a history database, and stored profiles are sent to it. A test
 * arranges the server's documents, mode or raw answer bytes, calls retrieveProfiles or
 * SendProfiles, and checks what came of it as soon as the call returns. The outcome shows in the
 * reports gathered in errors, the lines in status, the prompts kept by dialogs, the rows of the
 * history and the requests the server recorded. These lists only grow, so a test that runs several
 * cases clears them between cases. The last test drives RemoteExchange directly, without
 * modRemote.
 */
#include "app/settings/modRemote.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <QWidget>
#include <limits>

#include "app/base/ProgramState.h"
#include "app/services/MessageStyle.h"
#include "common/Cp1252.h"
#include "common/Notifier.h"
#include "common/VbError.h"
#include "common/XmlDocument.h"
#include "tests/app/settings/HistoryDb.h"
#include "tests/app/support/ScriptedDialogService.h"
#include "tests/support/NestedXml.h"
#include "tests/support/QStringPrinter.h"
#include "tools/zeqstore/StoreServer.h"

using namespace zeq;
using namespace std::chrono_literals;

namespace {

// Builds a profile as the bytes a store would hold: code page 1252, with characters outside it
// written as numeric references. The default guid is made anew at each call, so documents built
// without one are separate profiles even when their specs are equal. A test passes its own guid
// where a report or the history must show which profile it was.
QByteArray documentOf(const test::HistoryDb::ProfileSpec& spec,
                      const QString& guid = QUuid::createUuid().toString(QUuid::Id128).toUpper()) {
    Profile p;
    test::HistoryDb::fill(p, spec);
    p.setGUID(guid);
    return Cp1252::encode(p.ProfileToXml(), Cp1252::Unmappable::NumericReference);
}

// Whether `text` is `pattern` as written, where "#" stands for a number and "*" for any text.
bool matches(const QString& text, const QString& pattern) {
    // Escaping first makes the rest of the pattern literal, but it also turns "#" into "\#" and
    // "*" into "\*", which is why the replacements look for the escaped forms. So "after # of #
    // bytes" accepts "after 7 of 14 bytes".
    QString expression = QRegularExpression::escape(pattern);
    expression.replace(QStringLiteral("\\#"), QStringLiteral("\\d+"))
        .replace(QStringLiteral("\\*"), QStringLiteral(".*"));
    // Anchoring makes the pattern cover the whole text, so an unexpected extra line fails the
    // match. The option lets "*" run across CR LF, as reports have several lines.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

// Counts its paintings: shows that the program's windows repaint while a request waits.
class PaintCounter : public QWidget {
public:
    // Set back to 0 by the test once the window is on screen, so that the paintings caused by
    // showing it do not count.
    int painted = 0;

protected:
    // Draws nothing; an update() call only reaches this through the event loop, which is what
    // makes the count a proof that the loop ran.
    void paintEvent(QPaintEvent*) override { ++painted; }
};

// The document apart from its write date, which each writing sets anew.
QByteArray withoutDate(QByteArray document) {
    // Relies on the document writing its attributes in single quotes. With double quotes nothing
    // would be replaced, and two writings with different dates would compare unequal.
    static const QRegularExpression date(QStringLiteral("date='[^']*'"));
    // Latin-1 maps each byte to one character and back, so everything except the date comes out
    // byte for byte as it went in, whatever the document's encoding.
    return QString::fromLatin1(document).replace(date, QStringLiteral("date=''")).toLatin1();
}

// Gives each test a listening store with one user, an operator who can log in, an empty history
// and a modRemote joined to them. Reports and status lines are caught in lists instead of reaching
// windows.
class ModRemoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server must listen before its base address is read below. If it cannot, this fatal
        // assertion also keeps the test body from running.
        ASSERT_TRUE(server.listen());
        // The "&" and "=" in the password would break an unescaped query apart, so a login
        // succeeds only if modRemote percent-encodes them. The user is "tech" while the operator
        // is "Tech": the successful tests depend on the store not minding the case of the name.
        server.addUser(QStringLiteral("tech"), QStringLiteral("p&Zq=1"));
        state.sLogin = QStringLiteral("Tech");
        state.sPassword = QStringLiteral("p&Zq=1");
        remote.setAddress(server.baseAddress());
        // Long enough for the ordinary answers. Tests that wait for a time-out set a shorter one.
        remote.setTimeout(2s);
    }
    // A profile with a single meter, so that counting meters counts profiles. The fluid's "&" and
    // "<" must be escaped in the XML and come back as plain characters. SN-9 is the serial number
    // the retrievals ask for; another one keeps a profile out of their answers.
    test::HistoryDb::ProfileSpec spec(const QString& tech, const QString& serial = "SN-9") {
        return {tech,
                QStringLiteral("Acme"),
                serial,
                QStringLiteral("3"),
                1.5,
                {{QStringLiteral("M-1"), QStringLiteral("S1"), QStringLiteral("c"),
                  QStringLiteral("Oil & <gas>")}}};
    }
    // No report may quote the request's query.
    void expectNoSecrets() {
        // "Zq" occurs in the right password and in the wrong one used below, and percent-encoding
        // leaves letters alone. It therefore finds the password both as typed and as it stands in
        // a URL.
        for (const QString& e : errors)
            EXPECT_FALSE(e.contains(QStringLiteral("Zq"))) << e.toStdString();
    }

    // A profile document whose meter's fluid is `text`, as those bytes stand.
    QByteArray withFluid(const QByteArray& text) {
        // The fluid goes in as a plain marker and is exchanged for the bytes only after encoding.
        // Passing the bytes through documentOf would re-encode them, and malformed or wrongly
        // declared text could not be produced.
        test::HistoryDb::ProfileSpec withName = spec(QStringLiteral("Enc"));
        withName.meters[0].fluid = QStringLiteral("FLUID");
        QByteArray document = documentOf(withName);
        // More than one marker would put the bytes in other places too. This is an EXPECT because
        // a fatal assertion returns without a value and cannot stand in a function that returns
        // one.
        EXPECT_EQ(document.count("FLUID"), 1);
        return document.replace("FLUID", text);
    }

    test::HistoryDb db;
    StoreServer server;
    ProgramState state;
    ScriptedDialogService dialogs;
    // Filled by the first callback given to remote, one entry for each report.
    QStringList errors;
    // Filled by the second callback, one entry for each status line.
    QStringList status;
    // Declared last so that state, dialogs and the lists its callbacks append to are built before
    // it and destroyed after it. Tests change state after this point, and the next request uses
    // the new values.
    modRemote remote{
        state,
        dialogs,
        {[this](const QString& t) { errors << t; }, [this](const QString& t) { status << t; }}};
};

// Runs the same retrieval twice. The second run finds all three profiles in the history already,
// yet the message still says 3: it counts the profiles answered, not the rows added, and the
// history stays at 3.
TEST_F(ModRemoteTest, RetrieveSavesEveryProfileAndCountsThem) {
    // One of the three is in the history already, unchanged.
    Profile known;
    test::HistoryDb::fill(known, spec(QStringLiteral("Known")));
    ASSERT_TRUE(known.SaveProfileToDb(db.path()));
    // Written from the same object that was just saved, so the store and the history hold one and
    // the same profile, which must not become a second row.
    server.keep(Cp1252::encode(known.ProfileToXml(), Cp1252::Unmappable::NumericReference));
    server.keep(documentOf(spec(QStringLiteral("Second"))));
    server.keep(documentOf(spec(QStringLiteral("Third"))));
    // Has another serial number. It must not be part of the answer, or the counts below would be
    // 4.
    server.keep(documentOf(spec(QStringLiteral("Other"), QStringLiteral("SN-7"))));

    // As a whole answer and as one in chunks, with no length told.
    for (const StoreServer::Mode mode : {StoreServer::Mode::Normal, StoreServer::Mode::Chunked}) {
        server.setMode(mode);
        remote.retrieveProfiles(QStringLiteral("SN-9"), db.path());
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("3 profiles retrieved.")});
        EXPECT_EQ(db.count(QStringLiteral("profile")), 3);
        dialogs.clear();
    }
    // Three meters, one for each profile, show both that the escaped "&" and "<" were turned back
    // into characters and that the second run did not double the meters.
    EXPECT_EQ(db.value(QStringLiteral("SELECT COUNT(*) FROM meter WHERE FluidName = ?"),
                       {QStringLiteral("Oil & <gas>")})
                  .toInt(),
              3);
    // One request for each retrieval, however many profiles the answer holds.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[0].method, "GET");
    // The login goes out as the operator typed it. In the password "&" becomes %26 and "=" becomes
    // %3D; unescaped, the value would end after "p".
    EXPECT_EQ(server.requests()[0].target,
              "/ZEQ15/RetrieveProfile.asp?ZEQSerialNumber=SN-9&Login=Tech&Password=p%26Zq%3D1");
}

// Each case spoils one setting, and the loop puts all of them back afterwards. The operator's
// message is the report without its "Error in" line.
TEST_F(ModRemoteTest, RetrieveFailuresAreReportedWithoutTheQuery) {
    struct Case {
        // Run just before the request, inside the loop. It captures by reference, so it changes
        // the fixture's own state, server and remote.
        std::function<void()> arrange;
        QString error;  // expected report after "Error in modRemote:retrieveProfiles" CR LF
        // False where the address is turned down before anything goes out; the server's request
        // count must then stay as it was.
        bool sends = true;
    };
    const QString where = QStringLiteral("Error in modRemote:retrieveProfiles\r\n");
    // Taken once at the start, as two of the cases replace the address that remote uses while the
    // reports of the others still name the server's.
    const QString host = server.baseAddress();
    const QList<Case> cases = {
        {[&] { state.sPassword = QStringLiteral("wrong Zq"); },
         QStringLiteral("The remote store %1 answered 403 Forbidden").arg(host)},
        {[&] {
             server.setMode(StoreServer::Mode::NeverAnswer);
             remote.setTimeout(300ms);
         },
         QStringLiteral("No answer from %1 within 0.3 s").arg(host)},
        {[&] { remote.setAddress(QString()); },
         QStringLiteral(
             "No remote store address is set (Options, Database page): nothing was sent"),
         false},
        {[&] { remote.setAddress(QStringLiteral("ftp://127.0.0.1/")); },
         QStringLiteral("The remote store address must be an http:// or https:// address: nothing "
                        "was sent"),
         false},
    };
    for (const Case& k : cases) {
        // Earlier cases have left their requests in the server's record, so only the difference is
        // checked. A refused login and a request never answered count as sent.
        const qsizetype before = server.requests().size();
        k.arrange();
        remote.retrieveProfiles(QStringLiteral("SN-9"), db.path());
        const QString description = k.error + QStringLiteral("\r\nNo profile was stored.");
        EXPECT_EQ(errors, QStringList{where + description});
        ASSERT_EQ(dialogs.questions().size(), 1);
        EXPECT_EQ(dialogs.questions()[0].prompt, description);
        EXPECT_EQ(dialogs.questions()[0].style, MessageStyle::vbExclamation);
        EXPECT_EQ(server.requests().size(), before + (k.sends ? 1 : 0));
        expectNoSecrets();
        errors.clear();
        dialogs.clear();
        // Everything a case may have altered is restored, whichever it was, so that no case
        // depends on the one before it.
        server.setMode(StoreServer::Mode::Normal);
        remote.setAddress(server.baseAddress());
        remote.setTimeout(2s);
        state.sPassword = QStringLiteral("p&Zq=1");
    }
    EXPECT_EQ(db.count(QStringLiteral("profile")), 0);
}

// The cases share one history and run in order. The failing answers come first and must leave it
// empty; the Normal case stands last because it alone stores a profile.
TEST_F(ModRemoteTest, ABadAnswerEndsInItsOwnFailureWithinTheTimeOutAndNothingHalfStored) {
    const QString good = QStringLiteral("600D");
    // Fixed guids let the report name the broken profile and let the final query prove which of
    // the two was stored.
    server.keep(documentOf(spec(QStringLiteral("Good")), good));
    QByteArray broken = documentOf(spec(QStringLiteral("Broken")), QStringLiteral("BAD1"));
    // Guards the replacement below: if the number were written differently, replace would change
    // nothing and the store would quietly hold two good profiles.
    ASSERT_TRUE(broken.contains("<OutputAverage>1.5</OutputAverage>"));
    // "zz" is no number, but the document stays well-formed. The answer as a whole can be read,
    // and only this one profile fails to load, with a type mismatch.
    server.keep(
        broken.replace("<OutputAverage>1.5</OutputAverage>", "<OutputAverage>zz</OutputAverage>"));
    // A whole answer at this pace would take many minutes.
    server.setTrickleInterval(200ms);
    // Longer than the 200 ms between the pieces of a trickled answer. A limit on the silence
    // between pieces would never be reached, so the Trickle case passes only if the time-out
    // covers the whole answer.
    remote.setTimeout(1s);
    const QString host = server.baseAddress();
    const QString list =
        QStringLiteral("The remote store %1 answered a page that is not a profile list").arg(host);
    const QString none = QStringLiteral("\r\nNo profile was stored.");
    struct Case {
        StoreServer::Mode mode;
        QString error;   // the report after "Error in modRemote:retrieveProfiles" CR LF
        QString prompt;  // the closing message; the report's text where empty
        // Rows in the history after the case. They add up over the cases, as the history is not
        // emptied between them.
        int stored;
    };
    const QList<Case> cases = {
        {StoreServer::Mode::CutBody,
         QStringLiteral("The answer of %1 broke off after # of # bytes").arg(host) + none,
         {},
         0},
        {StoreServer::Mode::ClosedMidAnswer,
         QStringLiteral("The answer of %1 broke off after # of # bytes").arg(host) + none,
         {},
         0},
        {StoreServer::Mode::NotXml,
         list + QStringLiteral(": <html><head><title>Service down for maintenance</title></head>") +
             none,
         {},
         0},
        {StoreServer::Mode::ErrorDocument,
         list + QStringLiteral(": <Error>Database offline</Error>") + none,
         {},
         0},
        {StoreServer::Mode::CutXml,
         list + QStringLiteral(" (no well-formed XML: *): <Profiles>") + none,
         {},
         0},
        {StoreServer::Mode::Trickle,
         QStringLiteral("The answer of %1 was not complete within 1 s (*)").arg(host) + none,
         {},
         0},
        {StoreServer::Mode::Normal,
         QStringLiteral("Profile 2 of the answer (guid BAD1) did not load and was not stored.\r\n"
                        "Error in Profile:xmlLoadProfile\r\nType mismatch"),
         QStringLiteral(
             "2 profiles retrieved.\r\n1 stored; 1 did not load and was passed over (see "
             "the Errors window)."),
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.mode));
        server.setMode(k.mode);
        QElapsedTimer clock;
        clock.start();
        remote.retrieveProfiles(QStringLiteral("SN-9"), db.path());
        // By the time-out, with room for a loaded machine.
        EXPECT_LT(clock.elapsed(), 6000);
        // One failure makes one report, even where a profile's own load error is part of it. More
        // than one would mean that the same failure was told twice.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(
            matches(errors[0], QStringLiteral("Error in modRemote:retrieveProfiles\r\n") + k.error))
            << errors[0].toStdString();
        ASSERT_EQ(dialogs.prompts().size(), 1);
        // An empty prompt means that the operator sees the same text as the report has. Only the
        // Normal case differs: there the message gives the counts, 2 retrieved being 1 stored and
        // 1 passed over, and points to the Errors window.
        EXPECT_TRUE(matches(dialogs.prompts()[0], k.prompt.isEmpty() ? k.error : k.prompt))
            << dialogs.prompts()[0].toStdString();
        EXPECT_EQ(db.count(QStringLiteral("profile")), k.stored);
        errors.clear();
        dialogs.clear();
    }
    EXPECT_EQ(db.value(QStringLiteral("SELECT guid FROM profile")).toString(), good);
}

// Waiting for the store must not freeze the program's windows. The answer trickles past the 1 s
// time-out, which leaves room for the repaint due after 300 ms.
TEST_F(ModRemoteTest, TheProgramRepaintsWhileTheStoreTrickles) {
    server.keep(documentOf(spec(QStringLiteral("Slow"))));
    server.setMode(StoreServer::Mode::Trickle);
    server.setTrickleInterval(200ms);
    remote.setTimeout(1s);
    PaintCounter window;
    window.show();
    // Until the window is exposed the system sends it no paint events, and the test would fail for
    // a reason unrelated to the request.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.painted = 0;
    // Only the request's wait runs the event loop when this is due.
    QTimer::singleShot(300ms, &window, [&window] { window.update(); });
    remote.retrieveProfiles(QStringLiteral("SN-9"), db.path());
    EXPECT_GT(window.painted, 0);
    // The retrieval still ends in its one closing message; handling other events while it waited
    // did not disturb it.
    EXPECT_EQ(dialogs.prompts().size(), 1);
}

// The profile that fails is the second of three, so that the third proves the loading goes on
// after a failure. The counts in the message must add up: 3 retrieved, 2 stored, 1 passed over.
TEST_F(ModRemoteTest, RetrievePassesOverAProfileThatDoesNotLoad) {
    server.keep(documentOf(spec(QStringLiteral("First"))));
    // Well-formed, but with more meters than a profile holds.
    QByteArray tooMany = "<Profile guid='B'><ZeqSerialNumber>SN-9</ZeqSerialNumber>";
    for (int i = 0; i < 256; ++i) tooMany += "<MeterInfo/>";
    // The serial number inside the document is what makes it part of the answer for SN-9. The
    // assertion makes sure the store took it, as otherwise there would be nothing to pass over.
    ASSERT_TRUE(server.keep(tooMany + "</Profile>"));
    server.keep(documentOf(spec(QStringLiteral("Third"))));
    // In place while the profile is loaded, so anything the profile code would have shown by
    // itself is recorded here. The check below wants none: the failure belongs in the report to
    // errors.
    const RecordingNotifier notifier;  // no message box of the profile library's own
    remote.retrieveProfiles(QStringLiteral("SN-9"), db.path());
    EXPECT_TRUE(notifier.messages().isEmpty()) << notifier.messages().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral(
                                     "3 profiles retrieved.\r\n2 stored; 1 did not load and was "
                                     "passed over (see the Errors window).")});
    EXPECT_EQ(db.count(QStringLiteral("profile")), 2);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(
        matches(errors[0], QStringLiteral("Error in modRemote:retrieveProfiles\r\nProfile 2 "
                                          "of the answer (guid B) did not load and was not "
                                          "stored.\r\nError in profile:LoadProfileFromXML\r\n*")))
        << errors[0].toStdString();
}

// A nesting fault concerns the document as a whole, unlike a single profile that does not load.
// The good profile kept beside it must not be stored either.
TEST_F(ModRemoteTest, AnAnswerNestedTooDeepFailsAndStoresNothing) {
    // Inside a profile, outside any, and behind a declaration the parser passes over.
    const QByteArray deep = test::nestedElements(100000);
    const struct {
        QByteArray head;
        QByteArray answer;
    } answers[] = {
        {"", "<Profile guid='D'><firmware>" + deep + "</firmware></Profile>"},
        {"", deep},
        {test::kDoctypeLine + "\r\n",
         "<Profile guid='D'><firmware>" + test::nestedElements(1000000) + "</firmware></Profile>"},
    };
    for (const auto& [head, answer] : answers) {
        // A new store for each answer, so that neither the head nor the kept documents of one case
        // are still there in the next.
        StoreServer store;
        ASSERT_TRUE(store.listen());
        if (!head.isEmpty()) store.setAnswerHead(head);
        store.addUser(QStringLiteral("tech"), QStringLiteral("p&Zq=1"));
        store.keep(documentOf(spec(QStringLiteral("Good"))));
        // Takes the serial number separately, as these bytes do not carry one themselves; the
        // second answer is not even a profile.
        store.keepUnread(QStringLiteral("SN-9"), answer);
        remote.setAddress(store.baseAddress());
        remote.retrieveProfiles(QStringLiteral("SN-9"), db.path());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(matches(
            errors[0], QStringLiteral("Error in modRemote:retrieveProfiles\r\nThe remote store "
                                      "%1 answered a document that cannot be read: %2 (line "
                                      "#: ...*<x><x>*...)\r\nNo profile was stored.")
                           .arg(store.baseAddress(), xmlTooDeepReason())))
            << errors[0].toStdString();
        // The report quotes a piece of the document around the fault. The limit proves that it is
        // only a short piece, where the answer has at least 100000 nested elements.
        EXPECT_LT(errors[0].size(), 400);
        EXPECT_EQ(db.count(QStringLiteral("profile")), 0);
        errors.clear();
        dialogs.clear();
    }
}

// An answer no file door would read is told in the file doors' words: its encoding, or the NUL
// byte the parser would take for the document's end.
TEST_F(ModRemoteTest, AnAnswerInAnotherEncodingOrWithANulByteIsToldSo) {
    const struct {
        QByteArray head;
        QString why;
    } answers[] = {
        {"\xFF\xFE<\0?\0", "it is UTF-16 text; a profile list is UTF-8 or windows-1252 text"},
        {QByteArray("<?xml version='1.0'?>\r\n\0", 24), "it holds a NUL byte (line 2)"},
    };
    for (const auto& [head, why] : answers) {
        StoreServer store;
        ASSERT_TRUE(store.listen());
        store.setAnswerHead(head);
        store.addUser(QStringLiteral("tech"), QStringLiteral("p&Zq=1"));
        store.keep(documentOf(spec(QStringLiteral("Good"))));
        remote.setAddress(store.baseAddress());
        remote.retrieveProfiles(QStringLiteral("SN-9"), db.path());
        EXPECT_EQ(errors, QStringList{QStringLiteral("Error in modRemote:retrieveProfiles\r\nThe "
                                                     "remote store %1 answered a document that "
                                                     "cannot be read: %2\r\nNo profile was stored.")
                                          .arg(store.baseAddress(), why)});
        // The store also holds a good profile, so an empty history shows that the answer was
        // refused whole.
        EXPECT_EQ(db.count(QStringLiteral("profile")), 0);
        errors.clear();
        dialogs.clear();
    }
}

// A list is read as File > Open reads the same profile as a file: the text stored in the history
// is the file door's, and what the file door refuses is refused for the same reason.
TEST_F(ModRemoteTest, RetrieveReadsEveryEncodingAsTheFileDoorsDo) {
    // Two bytes for each character here and one byte each in the next line, for the same three
    // characters. B0 cannot start a UTF-8 character, so the code page text can never pass as
    // UTF-8.
    const QByteArray utf8Text = "\xC2\xB0\xC2\xB5\xC3\xA9";  // °µé
    const QByteArray cp1252Text = "\xB0\xB5\xE9";
    const QByteArray declaredUtf8 = "<?xml version='1.0' encoding='UTF-8'?>";
    // The pairs worth knowing: byte 80 is the euro sign only in windows-1252, so it shows how
    // ISO-8859-1 is really read. Ω is accepted as the reference &#937; but refused when it stands
    // in the text as the UTF-8 bytes CE A9.
    const struct {
        const char* name;
        QByteArray head;  // before the profile (the file) or the list's <Profiles>
        QByteArray text;  // the meter's fluid, as the bytes stand
        QString stored;   // the text the history keeps; empty where both doors refuse
        // Empty means that both doors must accept the document; this is what the checks below
        // branch on.
        QString why;      // the reason both give, apart from its line
    } cases[] = {
        {"declared UTF-8, \"latin1\" in a comment",
         declaredUtf8 + "\r\n<!-- once written by a latin1 tool -->",
         utf8Text,
         "°µé",
         {}},
        {"declared windows-1252",
         "<?xml version='1.0' encoding='windows-1252'?>",
         cp1252Text + "\x80",
         "°µé€",
         {}},
        {"declared ISO-8859-1, read as windows-1252",
         "<?xml version='1.0' encoding='ISO-8859-1'?>",
         "\x80",
         "€",
         {}},
        {"undeclared, code page 1252", "", cp1252Text, "°µé", {}},
        {"a byte-order mark", "\xEF\xBB\xBF", utf8Text, "°µé", {}},
        {"a reference to what the code page lacks", declaredUtf8, "&#937;", "Ω", {}},
        {"declared ISO-8859-15",
         "<?xml version='1.0' encoding='ISO-8859-15'?>",
         "\xA4",
         {},
         "it declares the encoding iso-8859-15, which is not read here"},
        {"declared x-unknown",
         "<?xml version='1.0' encoding='x-unknown'?>",
         "x",
         {},
         "it declares the encoding x-unknown, which is not read here"},
        {"UTF-8 the device cannot hold",
         declaredUtf8,
         "\xCE\xA9",
         {},
         "it holds \"Ω\" (line #), which the ZEQ cannot hold"},
        {"declared UTF-8 that is none",
         declaredUtf8,
         cp1252Text,
         {},
         "it is declared UTF-8, but line # holds bytes that are no UTF-8"},
    };
    // The list wraps the profile in lines of its own, so the same fault can lie on another line
    // than in the file. Taking the numbers out lets one expected reason serve both.
    const auto lineless = [](QString text) {
        return text.replace(QRegularExpression(QStringLiteral("line \\d+")),
                            QStringLiteral("line #"));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray profile = withFluid(c.text);

        // The file door.
        const QString file = QDir(test::freshFolder()).filePath(QStringLiteral("p.tvp"));
        {
            // The inner block ends the life of the QFile, which closes it and writes out its
            // buffer. Loading the file before that could find it incomplete.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            // The line break is added only after a head, so a document without one starts directly
            // with the profile.
            out.write(c.head + (c.head.isEmpty() ? "" : "\r\n") + profile);
        }
        // New for each case, as is remoteDb below. The query for the fluid takes no condition and
        // would otherwise find the meters of earlier cases.
        const test::HistoryDb fileDb;
        {
            // Catches the message with which the file door refuses a document. Its block ends
            // before the remote half begins, where the reason has to arrive through errors
            // instead.
            const RecordingNotifier notifier;
            Profile opened;
            const bool ok = opened.LoadProfileFromXMLFile(file);
            EXPECT_EQ(ok, c.why.isEmpty()) << notifier.messages().join(u'\n').toStdString();
            if (ok)
                ASSERT_TRUE(opened.SaveProfileToDb(fileDb.path()));
            else {
                ASSERT_EQ(notifier.messages().size(), 1);
                EXPECT_TRUE(lineless(notifier.messages()[0]).contains(c.why))
                    << notifier.messages()[0].toStdString();
            }
        }

        // The remote store.
        StoreServer store;
        ASSERT_TRUE(store.listen());
        // The same head and the same line break as in the file, so that the two doors differ only
        // in the list around the profile.
        store.setAnswerHead(c.head + (c.head.isEmpty() ? "" : "\r\n"));
        store.setAnswerType("text/xml");  // no charset: the bytes alone, as a file has them
        store.addUser(QStringLiteral("tech"), QStringLiteral("p&Zq=1"));
        store.keepUnread(QStringLiteral("SN-9"), profile);
        remote.setAddress(store.baseAddress());
        const test::HistoryDb remoteDb;
        remote.retrieveProfiles(QStringLiteral("SN-9"), remoteDb.path());
        if (c.why.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
            EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("1 profiles retrieved.")});
        } else {
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(lineless(errors[0]).contains(
                QStringLiteral("%1 answered a document that cannot be read: %2")
                    .arg(store.baseAddress(), c.why)))
                << errors[0].toStdString();
        }
        const QString select = QStringLiteral("SELECT FluidName FROM meter");
        // In a refused case there is no meter, the query yields an empty text, and that equals the
        // empty stored of the case.
        EXPECT_EQ(remoteDb.value(select).toString(), c.stored);
        // Checked on its own, so that a difference between the two doors shows even if the
        // expected text were wrong.
        EXPECT_EQ(remoteDb.value(select).toString(), fileDb.value(select).toString());
        errors.clear();
        dialogs.clear();
    }
}

// Where the answer's charset disagrees with the list's own encoding, the list's is followed and
// the closing message says so; where the list declares none, its charset is the list's.
TEST_F(ModRemoteTest, RetrieveSaysWhichEncodingItFollowedWhereTheCharsetDisagrees) {
    const QByteArray utf8Text = "\xC2\xB0\xC2\xB5\xC3\xA9";  // °µé
    // Takes the charset first and the list's encoding second. The expected texts have the encoding
    // as "utf-8" even where the list spells it "UTF-8".
    const QString note = QStringLiteral(
        "The store named the charset %1, but the list declares %2, which was followed.");
    // Names that are read the same way do not disagree: ISO-8859-1 beside windows-1252 gives no
    // note. An unknown charset does no harm to a list with a byte-order mark, but makes one
    // without any encoding unreadable. A charset of utf-8 is binding too: the lone byte B0 is then
    // refused, though without a charset it would be read as code page 1252.
    const struct {
        const char* name;
        QByteArray type;
        QByteArray head;
        QByteArray text;
        QString said;  // the closing message, or the failure's first line
        // Empty marks a case that must fail, and the loop chooses its checks by it.
        QString stored;
    } cases[] = {
        {"agreeing", "text/xml; charset=UTF-8", "<?xml version='1.0' encoding='utf-8'?>", utf8Text,
         "1 profiles retrieved.", "°µé"},
        {"aliases read alike", "text/xml; charset=\"ISO-8859-1\"",
         "<?xml version='1.0' encoding='windows-1252'?>", "\xB0", "1 profiles retrieved.", "°"},
        {"no charset", "text/xml", "<?xml version='1.0' encoding='utf-8'?>", utf8Text,
         "1 profiles retrieved.", "°µé"},
        {"declared UTF-8, sent as windows-1252", "text/xml; charset=windows-1252",
         "<?xml version='1.0' encoding='UTF-8'?>", utf8Text,
         "1 profiles retrieved.\r\n" + note.arg("windows-1252", "utf-8"), "°µé"},
        {"a byte-order mark, sent as an unknown charset", "text/xml;charset=x-mac-roman",
         "\xEF\xBB\xBF", utf8Text, "1 profiles retrieved.\r\n" + note.arg("x-mac-roman", "utf-8"),
         "°µé"},
        {"undeclared, sent as UTF-8", "text/xml; charset=utf-8", "", utf8Text,
         "1 profiles retrieved.", "°µé"},
        {"undeclared, sent as an unknown charset",
         "text/xml; charset=x-mac-roman",
         "",
         utf8Text,
         "The remote store %1 named the charset x-mac-roman for a list that declares no encoding, "
         "and x-mac-roman is not read here; a profile list is UTF-8 or windows-1252 text",
         {}},
        {"undeclared, sent as UTF-8 that is none",
         "text/xml; charset=utf-8",
         "",
         "\xB0",
         "The remote store %1 answered a document that cannot be read: line # holds bytes that "
         "are no UTF-8; a profile list is UTF-8 or windows-1252 text (the store named the charset "
         "utf-8; the list declares none)",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray profile = withFluid(c.text);
        StoreServer store;
        ASSERT_TRUE(store.listen());
        store.setAnswerHead(c.head + "\r\n");
        store.setAnswerType(c.type);
        store.addUser(QStringLiteral("tech"), QStringLiteral("p&Zq=1"));
        store.keepUnread(QStringLiteral("SN-9"), profile);
        remote.setAddress(store.baseAddress());
        const test::HistoryDb history;
        remote.retrieveProfiles(QStringLiteral("SN-9"), history.path());
        // Only the failure texts still hold a %1. The notes were filled in when the table was
        // built, and arg on a text without a marker would print a warning.
        const QString said =
            c.said.contains(QStringLiteral("%1")) ? c.said.arg(store.baseAddress()) : c.said;
        ASSERT_EQ(dialogs.prompts().size(), 1);
        // Only first lines are compared here, because a failure's message goes on with "No profile
        // was stored.", which the table leaves out. Matching as a pattern is needed for the "line
        // #" of the last case.
        EXPECT_TRUE(matches(dialogs.prompts()[0].split(QStringLiteral("\r\n"))[0],
                            said.split(QStringLiteral("\r\n"))[0]))
            << dialogs.prompts()[0].toStdString();
        if (c.stored.isEmpty()) {
            ASSERT_EQ(errors.size(), 1);
        } else {
            // A success is compared whole and exactly, so a note about the charset must be there
            // when expected and absent otherwise.
            EXPECT_EQ(dialogs.prompts()[0], said);
            EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        }
        EXPECT_EQ(history.value(QStringLiteral("SELECT FluidName FROM meter")).toString(),
                  c.stored);
        errors.clear();
        dialogs.clear();
    }
}

// Sends one stored profile twice, the store answering once as a whole and once in chunks. Success
// is told in the status line only; no message box may appear.
TEST_F(ModRemoteTest, StoreSendsTheStoredDocument) {
    const qint64 id = db.add(spec(QStringLiteral("Stored")));
    remote.SendProfiles(QString::number(id), db.path());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(status, QStringList{QStringLiteral("Profile stored")});
    ASSERT_EQ(server.requests().size(), 1);
    const StoreServer::Request& r = server.requests()[0];
    EXPECT_EQ(r.method, "POST");
    // The query carries the login alone. The serial number travels inside the document, which the
    // store files under SN-9, as checked below.
    EXPECT_EQ(r.target, "/ZEQ15/StoreProfile.asp?Login=Tech&Password=p%26Zq%3D1");
    // The expected body is made by loading the profile from the history again, as the sent one has
    // to come from there and not from the spec. Each writing has its own date, so both sides are
    // compared without it.
    Profile expected;
    ASSERT_TRUE(expected.LoadProfileFromDb_ID(db.path(), id));
    const QByteArray document =
        Cp1252::encode(expected.ProfileToXml(), Cp1252::Unmappable::NumericReference);
    EXPECT_EQ(withoutDate(r.body), withoutDate(document));
    QMap<QByteArray, QByteArray> headers;
    // Header names are the same in any case in HTTP. Lower case lets the lookups work however the
    // client wrote them.
    for (const auto& [n, v] : r.headers) headers.insert(n.toLower(), v);
    // The type names a form, yet the body is the bare document, neither encoded as a form nor
    // preceded by a field name, as the comparison above shows.
    EXPECT_EQ(headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(headers.value("content-length"), QByteArray::number(r.body.size()));
    EXPECT_EQ(server.profiles(QStringLiteral("SN-9")).size(), 1);

    // The store's answer in chunks, with no length told, is as good.
    server.setMode(StoreServer::Mode::Chunked);
    remote.SendProfiles(QString::number(id), db.path());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(status, (QStringList{"Profile stored", "Profile stored"}));
    EXPECT_TRUE(dialogs.prompts().isEmpty());
}

// Three failures at three stages: no such profile, no database named, and a login the store
// refuses. The first two must end before anything is sent.
TEST_F(ModRemoteTest, StoreFailures) {
    const qint64 id = db.add(spec(QStringLiteral("Stored")));
    const QString where = QStringLiteral("Error in modRemote:SendProfiles\r\n");

    // The history holds a single profile, so no row has this id.
    remote.SendProfiles(QString::number(id + 100), db.path());
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions()[0].prompt,
              QStringLiteral("Unable to load profile from the database."));
    EXPECT_EQ(dialogs.questions()[0].style, MessageStyle::vbExclamation);

    remote.SendProfiles(QString::number(id), QString());
    // The list was not cleared after the missing profile. Its single entry therefore also shows
    // that the missing profile made a message box but no report.
    EXPECT_EQ(errors, QStringList{where + QStringLiteral("Empty database location")});
    EXPECT_TRUE(server.requests().isEmpty());

    errors.clear();
    dialogs.clear();
    state.sPassword = QStringLiteral("guess");
    remote.SendProfiles(QString::number(id), db.path());
    const QString refused =
        QStringLiteral("The remote store %1 answered 403 Forbidden").arg(server.baseAddress());
    // The list has not been cleared in this test, so the two earlier failures wrote no status
    // line.
    EXPECT_EQ(status, QStringList{QStringLiteral("Login refused")});
    EXPECT_EQ(errors, QStringList{where + refused});
    // A refusal is a definite answer, so the message lacks the sentence about a missing
    // confirmation that follows a broken-off one.
    EXPECT_EQ(dialogs.prompts(), QStringList{refused});
    EXPECT_TRUE(server.profiles(QStringLiteral("SN-9")).isEmpty());
}

// When the answer to a POST breaks off, the sender cannot tell whether the profile was kept. The
// message therefore says that the store did not confirm it, and does not claim that nothing was
// stored.
TEST_F(ModRemoteTest, AStoreWhoseAnswerBreaksOffFails) {
    const qint64 id = db.add(spec(QStringLiteral("Stored")));
    server.setTrickleInterval(500ms);
    // Twice the trickle interval, so pieces do arrive in time and only the whole answer is late.
    remote.setTimeout(1s);
    const QString host = server.baseAddress();
    const QString unconfirmed =
        QStringLiteral("\r\nThe store did not confirm that it kept the profile.");
    // The store's whole answer is "Profile stored", 14 bytes.
    const QList<QPair<StoreServer::Mode, QString>> cases = {
        {StoreServer::Mode::CutBody,
         QStringLiteral("The answer of %1 broke off after 7 of 14 bytes").arg(host)},
        {StoreServer::Mode::ClosedMidAnswer,
         QStringLiteral("The answer of %1 broke off after 7 of 14 bytes").arg(host)},
        {StoreServer::Mode::Trickle,
         QStringLiteral("The answer of %1 was not complete within 1 s (*)").arg(host)},
    };
    for (const auto& [mode, text] : cases) {
        SCOPED_TRACE(int(mode));
        server.setMode(mode);
        remote.SendProfiles(QString::number(id), db.path());
        const QString description = text + unconfirmed;
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(
            matches(errors[0], QStringLiteral("Error in modRemote:SendProfiles\r\n") + description))
            << errors[0].toStdString();
        // The status line tells the failure, not a part of the store's answer.
        ASSERT_EQ(status.size(), 1);
        // The status line takes the bare reason; the sentence about the confirmation goes only
        // into the report and the message box.
        EXPECT_TRUE(matches(status[0], text)) << status[0].toStdString();
        ASSERT_EQ(dialogs.prompts().size(), 1);
        EXPECT_TRUE(matches(dialogs.prompts()[0], description))
            << dialogs.prompts()[0].toStdString();
        errors.clear();
        status.clear();
        dialogs.clear();
    }
}

// The first half sends both kinds of request to another address and expects refusal, the second
// stays within the store's own. The counts start at one profile in the history and one in the
// store.
TEST_F(ModRemoteTest, ARedirectIsFollowedOnlyWithinTheStoresAddress) {
    const qint64 id = db.add(spec(QStringLiteral("Stored")));
    server.keep(documentOf(spec(QStringLiteral("Kept"))));
    // The other address holds a profile and lets the operator in: a followed redirect would
    // store its profile, or hand it the operator's profile and password.
    StoreServer other;
    ASSERT_TRUE(other.listen());
    other.addUser(QStringLiteral("tech"), QStringLiteral("p&Zq=1"));
    other.keep(documentOf(spec(QStringLiteral("Elsewhere"))));
    server.setMode(StoreServer::Mode::Redirect);
    server.setRedirectTarget(other.baseAddress());
    // Names both addresses but no query, as the query holds the password; expectNoSecrets checks
    // the reports for it.
    const QString sentOn = QStringLiteral("The remote store %1 sent the request on to %2; ")
                               .arg(server.baseAddress(), other.baseAddress());

    remote.retrieveProfiles(QStringLiteral("SN-9"), db.path());
    const QString retrieved =
        sentOn + QStringLiteral("nothing was retrieved\r\nNo profile was stored.");
    EXPECT_EQ(errors,
              QStringList{QStringLiteral("Error in modRemote:retrieveProfiles\r\n") + retrieved});
    EXPECT_EQ(dialogs.prompts(), QStringList{retrieved});
    remote.SendProfiles(QString::number(id), db.path());
    const QString stored = sentOn + QStringLiteral(
                                        "nothing was stored\r\nThe store did not confirm that "
                                        "it kept the profile.");
    // The list still holds the retrieval's report, so the sending is expected as the second entry.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[1], QStringLiteral("Error in modRemote:SendProfiles\r\n") + stored);
    expectNoSecrets();
    // The decisive check: the other store was never contacted, so neither the document nor the
    // login can have reached it.
    EXPECT_TRUE(other.requests().isEmpty());
    EXPECT_EQ(db.count(QStringLiteral("profile")), 1);
    EXPECT_EQ(server.profiles(QStringLiteral("SN-9")).size(), 1);

    // Within the same address a GET is followed, and a POST answered 307 goes again whole.
    errors.clear();
    dialogs.clear();
    server.setRedirectTarget(server.baseAddress());
    remote.retrieveProfiles(QStringLiteral("SN-9"), db.path());
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("1 profiles retrieved.")});
    // The stored profile plus the retrieved "Kept" one. In the same way the store ends with its
    // own profile plus the one sent.
    EXPECT_EQ(db.count(QStringLiteral("profile")), 2);
    remote.SendProfiles(QString::number(id), db.path());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(server.profiles(QStringLiteral("SN-9")).size(), 2);
    EXPECT_TRUE(other.requests().isEmpty());
}

// Redirects within the store's address are followed one after another; too many of them, each
// to another page, are told so, and a redirect back to a page already asked as a loop. Neither
// keeps anything.
TEST_F(ModRemoteTest, TooManyRedirectsAndARedirectLoopAreToldApart) {
    // As in the test before, one profile starts in the history and another in the store, so both
    // counts are 2 after one successful exchange each way.
    const qint64 id = db.add(spec(QStringLiteral("Stored")));
    server.keep(documentOf(spec(QStringLiteral("Kept"))));
    server.setMode(StoreServer::Mode::RedirectLoop);
    // Well under the limit of 20, so both the GET and the POST must arrive in the end and do their
    // full work.
    server.setRedirectHops(5);
    remote.retrieveProfiles(QStringLiteral("SN-9"), db.path());
    remote.SendProfiles(QString::number(id), db.path());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_EQ(dialogs.prompts(), QStringList{QStringLiteral("1 profiles retrieved.")});
    EXPECT_EQ(db.count(QStringLiteral("profile")), 2);
    EXPECT_EQ(server.profiles(QStringLiteral("SN-9")).size(), 2);

    const QString tooMany =
        QStringLiteral("The remote store %1 sent the request on through too many redirects (more "
                       "than 20); ")
            .arg(server.baseAddress());
    const QString loop =
        QStringLiteral("The remote store %1 sent the request round in a redirect loop; ")
            .arg(server.baseAddress());
    // 30 passes the limit of 20 and is told as too many. The largest int is the setting whose
    // redirects are told as a loop, a separate message.
    for (const auto& [hops, told] : {std::pair{30, tooMany},
                                     std::pair{std::numeric_limits<int>::max(), loop}}) {
        SCOPED_TRACE(hops);
        errors.clear();
        server.setRedirectHops(hops);
        remote.retrieveProfiles(QStringLiteral("SN-9"), db.path());
        remote.SendProfiles(QString::number(id), db.path());
        // The two operations differ only in their ending: "nothing was retrieved" or "nothing was
        // stored", each followed by its own closing sentence.
        EXPECT_EQ(errors,
                  (QStringList{QStringLiteral("Error in modRemote:retrieveProfiles\r\n") + told +
                                   QStringLiteral("nothing was retrieved\r\nNo profile was stored."),
                               QStringLiteral("Error in modRemote:SendProfiles\r\n") + told +
                                   QStringLiteral("nothing was stored\r\nThe store did not "
                                                  "confirm that it kept the profile.")}))
            << errors.join(u'|').toStdString();
        expectNoSecrets();
        EXPECT_EQ(db.count(QStringLiteral("profile")), 2);
        EXPECT_EQ(server.profiles(QStringLiteral("SN-9")).size(), 2);
    }
}

TEST_F(ModRemoteTest, AnHttpsAddressOfAPlainHttpServerSaysTheConnectionIsNotSecure) {
    QString address = server.baseAddress();
    // Changes address itself and hands it on, so the expected text below, which is built from
    // address, has the https form as well.
    remote.setAddress(address.replace(QStringLiteral("http://"), QStringLiteral("https://")));
    remote.retrieveProfiles(QStringLiteral("SN-9"), db.path());
    ASSERT_EQ(errors.size(), 1);
    // What follows the address is left open with "*", since the reason for a failed handshake is
    // worded by the TLS library and may vary.
    EXPECT_TRUE(matches(errors[0], QStringLiteral("Error in modRemote:retrieveProfiles\r\nCould "
                                                  "not make a secure connection to %1: *")
                                       .arg(address)))
        << errors[0].toStdString();
    expectNoSecrets();
}

TEST_F(ModRemoteTest, AnswerLargerThanTheLimitIsRefused) {
    server.keep(documentOf(spec(QStringLiteral("Big"))));
    // Used directly so that the limit can be set to 100 bytes, which the answer with one profile
    // is bound to exceed.
    RemoteExchange exchange(2s, 100);
    // Written already percent-encoded, because here no modRemote builds the query. The login has
    // to be valid, or the store would answer with a refusal instead of the list.
    const QUrl url(server.baseAddress() +
                   QStringLiteral("/ZEQ15/RetrieveProfile.asp?ZEQSerialNumber=SN-9&Login=tech&"
                                  "Password=p%26Zq%3D1"));
    try {
        exchange.get(url);
        // Reached only if get returns without throwing; without this line the test would pass when
        // no limit was applied.
        FAIL() << "no refusal";
    } catch (const VbError& e) {
        // The text names the limit and the address but not the query, in keeping with the other
        // reports.
        EXPECT_EQ(
            e.description(),
            QStringLiteral("The answer of %1 is larger than 100 bytes").arg(server.baseAddress()));
    }
}

}  // namespace
