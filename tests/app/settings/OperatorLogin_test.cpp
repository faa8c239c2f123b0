/*
 * Runs operator login and operator creation against real database files and checks the outcome in
 * three places: the shared program state, the messages sent to the callback and the stored rows.
 * Each test starts from its own copy of an empty database, and most add operators through the code
 * under test before logging in. Refused and failed calls are checked as closely as successful
 * ones, because they must leave the earlier login and the tables as they were. Rows in older
 * password forms are inserted by SQL, since creating an operator writes the current form.
 */
#include "app/settings/OperatorLogin.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <utility>

#include "app/base/ProgramState.h"
#include "app/settings/PasswordHash.h"
#include "common/SqlConnection.h"
#include "profile/HistorySchema.h"
#include "tests/support/TestPaths.h"

namespace zeq {
// GoogleTest finds this printer by argument-dependent lookup, so it must stand in the namespace of
// OperatorMessage and not in the unnamed one below. Failed comparisons of message lists then show
// the kind as a number, followed by the text.
void PrintTo(const OperatorMessage& m, std::ostream* os) {
    *os << int(m.kind) << ": " << m.text.toStdString();
}
}  // namespace zeq

using namespace zeq;
using Kind = OperatorMessage::Kind;
using Messages = QList<OperatorMessage>;

namespace {

const QString kCrLf = "\r\n";

// A file of that name that is no database.
QString notADatabase() {
    // The 4096 bytes matter later: a test compares the file's size after a refused call to see
    // that no database was written over it.
    const QString path = QDir(test::freshFolder()).filePath("garbage.db");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(4096, 'x'));
    return path;
}

// Holds one test's database path, program state and collected messages. Helpers that use ASSERT
// macros return void, because a failed ASSERT leaves the function with a plain return; it ends the
// helper, not the test that called it.
class OperatorLoginTest : public ::testing::Test {
protected:
    // Creating the schema syncs the file for every table: made once, copied for each test.
    static void SetUpTestSuite() {
        empty() = QDir(test::freshFolder()).filePath("empty.db");
        QString error;
        ASSERT_TRUE(HistorySchema::createDatabase(empty(), &error)) << error.toStdString();
    }
    // The function-local static keeps one path for the whole suite, so the file made in the
    // suite's setup can be found by the SetUp of each later test, which runs on a new fixture
    // object.
    static QString& empty() {
        static QString path;
        return path;
    }
    void SetUp() override {
        folder = test::freshFolder();
        path = QDir(folder).filePath("ZEQ15.db");
        // A fatal failure here keeps the test body from running, so no test works on a missing
        // copy.
        ASSERT_TRUE(QFile::copy(empty(), path));
    }

    // The closing false says that the options have no unsaved changes. With true, the login is
    // refused before the other fields are looked at.
    OperatorLogin::LoginRequest request(const QString& login, const QString& password) const {
        return {login, password, path, false};
    }
    OperatorLogin::NewUserRequest newUser(const QString& login, const QString& password,
                                          const QString& technician = {},
                                          const QString& company = {}) const {
        return {login, password, {technician, company}, path};
    }
    // Adds an operator as a logged-in operator would, the confirmation repeating the password.
    void add(const QString& login, const QString& password, const QString& technician = {},
             const QString& company = {}) {
        // Once one operator exists, creating another needs a login. The flag is raised for the
        // call and its old value is put back afterwards, so tests can add operators and still
        // start logged out.
        const bool loggedIn = std::exchange(state.bLoggedIn, true);
        ASSERT_TRUE(operators.NewUser(newUser(login, password, technician, company),
                                      [&] { return password; }));
        state.bLoggedIn = loggedIn;
        // Drops whatever the setup caused, so a test can compare the whole message list with what
        // its own calls sent.
        messages.clear();
    }

    void exec(const QString& sql, const QVariantList& values = {}) {
        QString error;
        // The connection is declared before the query so that the query is destroyed first; Qt
        // expects no query to be alive when its connection is closed. The same order is kept in
        // rows().
        const auto c = SqlConnection::open(path, &error);
        ASSERT_NE(c, nullptr) << error.toStdString();
        QSqlQuery q(c->db());
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        // Values are bound by position, so their order must match the question marks in the
        // statement.
        for (const QVariant& v : values) q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // Gives one string per row with the fields joined by "|", so two zero ids read "0|0". If the
    // database cannot be opened or the query fails, the list is empty.
    QStringList rows(const QString& sql) {
        QString error;
        const auto c = SqlConnection::open(path, &error);
        QStringList out;
        if (!c) return out;
        QSqlQuery q(c->db());
        q.exec(sql);
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i) fields << q.value(i).toString();
            out << fields.join('|');
        }
        return out;
    }
    int count(const QString& table) {
        return rows(QString("SELECT COUNT(*) FROM \"%1\"").arg(table)).value(0).toInt();
    }
    // Gives the password column as stored, hashed or old form. Without a matching row, value(0)
    // gives an empty string instead of indexing past the end.
    QString storedPassword(const QString& login) {
        return rows(QString("SELECT password FROM \"User\" WHERE loginID = '%1'").arg(login))
            .value(0);
    }
    void expectLoggedInAs(const QString& login, const QString& password) {
        EXPECT_TRUE(state.bLoggedIn);
        EXPECT_EQ(state.sLogin, login);
        EXPECT_EQ(state.sPassword, password);
    }

    QString folder;
    QString path;
    ProgramState state;
    Messages messages;
    // Declared after state and messages because it is built with the first and its callback
    // appends to the second. The count of 10 iterations is what the renewal test measures against:
    // a stored 5 is raised to 10.
    OperatorLogin operators{state, [this](const OperatorMessage& m) { messages.append(m); },
                            PasswordHash(10)};
};

}  // namespace

TEST_F(OperatorLoginTest, NewOperatorLogsInWithNamesAndHashedPassword) {
    add("jdoe", "Pa55", "Jane Doe", "Acme");
    EXPECT_TRUE(PasswordHash::isHash(storedPassword("jdoe")));
    EXPECT_EQ(rows("SELECT name FROM technician"), QStringList({"Jane Doe"}));
    EXPECT_EQ(rows("SELECT name FROM company"), QStringList({"Acme"}));
    EXPECT_FALSE(state.bLoggedIn);  // a new operator is not logged in

    OperatorLogin::Names names;
    // Starts as true so that the check below fails if the callback is never run.
    bool loggedInAtFound = true;
    // The operator was stored as "jdoe": the login name matches without regard to case, and the
    // program state keeps the spelling that was typed.
    EXPECT_TRUE(operators.Login(request("JDOE", "Pa55"), [&](const OperatorLogin::Names& n) {
        names = n;
        loggedInAtFound = state.bLoggedIn;
    }));
    EXPECT_EQ(names.technician, "Jane Doe");
    EXPECT_EQ(names.company, "Acme");
    EXPECT_FALSE(loggedInAtFound);  // the window fills and applies before the state changes
    expectLoggedInAs("JDOE", "Pa55");
    EXPECT_EQ(messages, Messages({{Kind::Status, "Logged in as JDOE"}}));
}

TEST_F(OperatorLoginTest, OperatorWithoutTechnicianOrCompany) {
    add("solo", "pw");
    EXPECT_EQ(count("technician"), 0);
    EXPECT_EQ(count("company"), 0);
    // A missing technician or company is stored as id 0, not as NULL, which would read back as an
    // empty field.
    EXPECT_EQ(rows("SELECT technicianID, companyID FROM \"User\""), QStringList({"0|0"}));
    // Filled beforehand, so the empty names checked below must have come from the callback.
    OperatorLogin::Names names{"stale", "stale"};
    EXPECT_TRUE(operators.Login(request("solo", "pw"), [&](const auto& n) { names = n; }));
    EXPECT_EQ(names.technician, "");
    EXPECT_EQ(names.company, "");
}

TEST_F(OperatorLoginTest, RefusalsAndFailuresLeaveTheEarlierLoginInForce) {
    add("first", "one");
    add("other", "two");
    // Puts a login in force that differs from the one the cases try, so a refused attempt that
    // touched the state would show up as "other" or an empty name.
    ASSERT_TRUE(operators.Login(request("first", "one")));
    messages.clear();

    const QString garbage = notADatabase();
    const QString missing = QDir(folder).filePath("missing.db");
    const QString where = "Error in frmOptions:cmdLogin_Click" + kCrLf;
    const QString notFound = "User login/password not found";

    struct Case {
        OperatorLogin::LoginRequest request;
        Messages expected;
    };
    // The first row shows the order of the checks: its login is empty too, yet the warning is
    // about unsaved changes. A wrong password and an unknown login give the same two messages. The
    // last row pairs "other" with the password of "first", so a password must belong to the login
    // it is given with.
    const Case cases[] = {
        {{"", "", path, true}, {{Kind::Warning, "Save changes before logging in."}}},
        {{"other", "two", path, true}, {{Kind::Warning, "Save changes before logging in."}}},
        {{"", "two", path, false}, {{Kind::Warning, "Please enter login and password."}}},
        {{"other", "", path, false}, {{Kind::Warning, "Please enter login and password."}}},
        {{"other", "two", "", false}, {{Kind::Error, where + "Empty database location"}}},
        {{"other", "two", missing, false},  // made, and no operator in it yet
         {{Kind::Warning, notFound}, {Kind::Status, "Failed to login as other"}}},
        {{"other", "two", garbage, false},
         {{Kind::Critical, "History database " + garbage + ": not a database"}}},
        {{"other", "TWO", path, false},  // the password's case matters
         {{Kind::Warning, notFound}, {Kind::Status, "Failed to login as other"}}},
        {{"nobody", "two", path, false},
         {{Kind::Warning, notFound}, {Kind::Status, "Failed to login as nobody"}}},
        {{"other", "one", path, false},
         {{Kind::Warning, notFound}, {Kind::Status, "Failed to login as other"}}},
    };
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_FALSE(operators.Login(c.request));
        EXPECT_EQ(messages, c.expected)
            << c.request.login.toStdString() << " " << c.request.database.toStdString();
        expectLoggedInAs("first", "one");
    }
}

// Outside File New, an empty location is an error message and a missing file is created and
// searched. With the busy flag set, both end in false and an empty message list.
TEST_F(OperatorLoginTest, DuringFileNewAMissingDatabaseEndsSilently) {
    state.bFileNewBusy = true;
    for (const QString& location : {QString(), QDir(folder).filePath("missing.db")}) {
        EXPECT_FALSE(operators.Login({"a", "b", location, false}));
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(OperatorLoginTest, DatabaseWithoutOperatorTableIsReported) {
    // Affects this test's copy alone. The file is still a valid database, so the message must name
    // the missing table and not call it "not a database".
    exec("DROP TABLE \"User\"");
    EXPECT_FALSE(operators.Login(request("a", "b")));
    EXPECT_EQ(messages,
              Messages({{Kind::Critical, "History database " + path + ": table User missing"}}));
    EXPECT_FALSE(state.bLoggedIn);
}

TEST_F(OperatorLoginTest, AHashOfFewerIterationsIsMadeAnewAtLogin) {
    exec("INSERT INTO \"User\" (loginID, password) VALUES (?, ?)",
         {"old", PasswordHash(5).hash("pw")});
    // A failed login must not rewrite the row: the new hash is made from the typed password, so
    // renewing here would store the wrong one.
    EXPECT_FALSE(operators.Login(request("old", "wrong")));
    EXPECT_TRUE(storedPassword("old").startsWith(PasswordHash::Prefix + "5$"));

    EXPECT_TRUE(operators.Login(request("old", "pw")));
    const QString renewed = storedPassword("old");
    EXPECT_TRUE(renewed.startsWith(PasswordHash::Prefix + "10$")) << renewed.toStdString();
    EXPECT_TRUE(PasswordHash::verify("pw", renewed));
    // A count above the hasher's is left as it is.
    OperatorLogin fewer(state, {}, PasswordHash(3));
    // The row now holds 10 iterations and this hasher uses 3. Exact equality below shows that the
    // row was not hashed again, since a new salt would change the text even at the same count.
    EXPECT_TRUE(fewer.Login(request("old", "pw")));
    EXPECT_EQ(storedPassword("old"), renewed);
}

TEST_F(OperatorLoginTest, OnlyTheFirstOperatorIsMadeWithoutALogin) {
    EXPECT_TRUE(operators.NewUser(newUser("first", "one"), [] { return "one"; }));
    EXPECT_TRUE(messages.isEmpty());
    // Names a technician and a company so that the count below can show that the refusal came
    // before any technician row was stored.
    EXPECT_FALSE(operators.NewUser(newUser("second", "two", "Tech", "Co"), [] { return "two"; }));
    EXPECT_EQ(messages, Messages({{Kind::Warning, "Please login to create a new user."}}));
    EXPECT_EQ(count("User"), 1);
    EXPECT_EQ(count("technician"), 0);

    ASSERT_TRUE(operators.Login(request("first", "one")));
    messages.clear();
    EXPECT_TRUE(operators.NewUser(newUser("second", "two"), [] { return "two"; }));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(count("User"), 2);
}

TEST_F(OperatorLoginTest, LegacyCipherRowLogsInOnceAndIsUpgraded) {
    // "abc" enciphered under "admin" by the old program.
    exec("INSERT INTO \"User\" (loginID, password, technicianID, companyID) VALUES (?, ?, 0, 0)",
         {"admin", "207O186O53O0"});
    // One wrong letter must fail and leave the old text in place, because that text is still
    // needed to check the next attempt.
    EXPECT_FALSE(operators.Login(request("admin", "abd")));
    EXPECT_EQ(storedPassword("admin"), "207O186O53O0");

    messages.clear();
    EXPECT_TRUE(operators.Login(request("admin", "abc")));
    EXPECT_EQ(messages, Messages({{Kind::Status, "Logged in as admin"}}));
    const QString upgraded = storedPassword("admin");
    EXPECT_TRUE(PasswordHash::isHash(upgraded));
    EXPECT_TRUE(PasswordHash::verify("abc", upgraded));

    // This login is checked against the hash instead of the old text. The hash already has the
    // hasher's 10 iterations, so nothing is written.
    EXPECT_TRUE(operators.Login(request("admin", "abc")));
    EXPECT_EQ(storedPassword("admin"), upgraded);  // hashed rows are left as they are
}

TEST_F(OperatorLoginTest, LegacyRowThatCannotBeUpgradedStillLogsIn) {
    exec("INSERT INTO \"User\" (loginID, password) VALUES ('admin', '207O186O53O0')");
    exec(
        "CREATE TRIGGER frozen BEFORE UPDATE ON \"User\" BEGIN SELECT RAISE(ABORT, 'frozen'); END");
    // The trigger aborts each update of the table, so the password is accepted but the new hash
    // cannot be stored. The error is reported first, then the login goes on, and the old text
    // stays usable.
    EXPECT_TRUE(operators.Login(request("admin", "abc")));
    // Fatal, because the lines below index both messages.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].kind, Kind::Error);
    EXPECT_TRUE(messages[0].text.startsWith("Error in frmOptions:cmdLogin_Click\r\nfrozen"));
    EXPECT_EQ(messages[1], OperatorMessage({Kind::Status, "Logged in as admin"}));
    EXPECT_EQ(storedPassword("admin"), "207O186O53O0");
}

TEST_F(OperatorLoginTest, NewUserRefusals) {
    // The refused requests below use other names, "Other" and "Else", so a row left behind by any
    // of them would raise the final counts from 1 to 2.
    add("taken", "pw", "Tech", "Co");
    int asked = 0;
    // Makes a confirmation prompt that counts its calls. The counter is captured by reference to
    // be read afterwards; the text is copied, so the prompt does not depend on the argument's
    // lifetime.
    const auto confirmWith = [&](const QString& text) {
        return [&asked, text] {
            ++asked;
            return text;
        };
    };
    const QString mismatch = "Confirmation password did not match original.";
    struct Case {
        OperatorLogin::NewUserRequest request;
        QString confirmation;
        int asks;
        QString warning;
        bool loggedIn = true;
    };
    // Empty fields are refused before the confirmation is asked for, hence 0 asks. The taken name
    // and the missing login are told after one ask, with a matching confirmation. "TAKEN" clashes
    // with "taken", as login names are compared without case.
    const Case cases[] = {
        {newUser("", "pw"), "pw", 0, "Please enter login and password."},
        {newUser("new", ""), "", 0, "Please enter login and password."},
        {newUser("new", "pw", "Other", "Else"), "", 1, mismatch},  // confirmation closed
        {newUser("new", "pw", "Other", "Else"), "PW", 1, mismatch},
        {newUser("TAKEN", "pw", "Other", "Else"), "pw", 1,
         "That login name has already been taken."},
        {newUser("new", "pw", "Other", "Else"), "pw", 1, "Please login to create a new user.",
         false},
    };
    for (const Case& c : cases) {
        messages.clear();
        asked = 0;
        state.bLoggedIn = c.loggedIn;
        EXPECT_FALSE(operators.NewUser(c.request, confirmWith(c.confirmation)));
        EXPECT_EQ(asked, c.asks);
        EXPECT_EQ(messages, Messages({{Kind::Warning, c.warning}}))
            << c.request.login.toStdString();
    }
    EXPECT_EQ(count("User"), 1);
    EXPECT_EQ(count("technician"), 1);
    EXPECT_EQ(count("company"), 1);
}

// If names were matched as LIKE patterns, "J_n Smith" would find "Jon Smith" and "Ac%" would find
// "Acme", and operator c would get the ids 1 and 1 instead of 2 and 2.
TEST_F(OperatorLoginTest, TechnicianAndCompanyMatchWholeNamesWithoutCase) {
    add("a", "pw", "Jon Smith", "Acme");
    add("b", "pw", "JON SMITH", "acme");  // reused
    add("c", "pw", "J_n Smith", "Ac%");   // wildcards are plain characters
    EXPECT_EQ(rows("SELECT id, name FROM technician ORDER BY id"),
              QStringList({"1|Jon Smith", "2|J_n Smith"}));
    EXPECT_EQ(rows("SELECT id, name FROM company ORDER BY id"), QStringList({"1|Acme", "2|Ac%"}));
    EXPECT_EQ(rows("SELECT loginID, technicianID, companyID FROM \"User\" ORDER BY id"),
              QStringList({"a|1|1", "b|1|1", "c|2|2"}));
}

TEST_F(OperatorLoginTest, SaltDiffersPerOperator) {
    add("a", "same");
    add("b", "same");
    // Both rows hold the same password, so only the random salt can make the texts differ.
    EXPECT_NE(storedPassword("a"), storedPassword("b"));
}

TEST_F(OperatorLoginTest, AFailedNewUserLeavesNoneOfItsRows) {
    exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON \"User\" BEGIN SELECT RAISE(ABORT, 'refused'); "
        "END");
    // The operator's row needs the ids of the technician and the company, yet neither may remain
    // when that row is refused: the three stand or fall together.
    EXPECT_FALSE(
        operators.NewUser(newUser("new", "pw", "New Tech", "New Co"), [] { return "pw"; }));
    // Said in a box and kept in the Errors window, naming the database.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0].kind, Kind::Critical);
    EXPECT_EQ(messages[1], (OperatorMessage{Kind::Error, messages[0].text}));
    EXPECT_TRUE(messages[0].text.startsWith(
        "Error in frmOptions:cmdNewUser_click\r\nHistory database " + path + ": refused"))
        << messages[0].text.toStdString();
    EXPECT_EQ(count("technician"), 0);
    EXPECT_EQ(count("company"), 0);
    exec("DROP TRIGGER refuse");

    // The ids of the operator's row are 16-bit: a larger one fails the same way.
    exec("INSERT INTO technician (id, name) VALUES (40000, 'Far')");
    messages.clear();
    // "Far" is found by name with id 40000, above the 16-bit limit of 32767. The company count
    // below shows that "New Co" was not kept. The technician table is not counted, as it holds the
    // row inserted by hand.
    EXPECT_FALSE(operators.NewUser(newUser("new", "pw", "Far", "New Co"), [] { return "pw"; }));
    const QString overflow = "Error in frmOptions:cmdNewUser_click\r\nOverflow";
    EXPECT_EQ(messages, Messages({{Kind::Critical, overflow}, {Kind::Error, overflow}}));
    EXPECT_EQ(count("company"), 0);
    EXPECT_EQ(count("User"), 0);
}

TEST_F(OperatorLoginTest, NewUserWhereTheDatabaseIsMissingOrUnusable) {
    const QString garbage = notADatabase();
    const QString where = "Error in frmOptions:cmdNewUser_click" + kCrLf;
    for (const auto& [location, error] :
         {std::pair<QString, QString>{"", "Empty database location"},
          {garbage, "History database " + garbage + ": not a database"}}) {
        messages.clear();
        OperatorLogin::NewUserRequest r = newUser("new", "pw");
        r.database = location;
        EXPECT_FALSE(operators.NewUser(r, [] { return "pw"; }));
        // Creation reports a failure twice with the same text, as Critical and as Error, and puts
        // the procedure's name in front. Login reports the same unusable file once, without that
        // name.
        EXPECT_EQ(messages,
                  Messages({{Kind::Critical, where + error}, {Kind::Error, where + error}}));
    }
    // The refused file keeps its size, so it was not replaced by a new database.
    EXPECT_EQ(QFileInfo(garbage).size(), 4096);

    // The first operator of an install makes the database, its folder too.
    OperatorLogin::NewUserRequest r = newUser("new", "pw");
    r.database = QDir(folder).filePath("database/ZEQ15.db");
    EXPECT_TRUE(operators.NewUser(r, [] { return "pw"; }));
    // Logging in at the new path shows that the operator's row went into the database just made.
    EXPECT_TRUE(operators.Login({"new", "pw", r.database, false}));
}
