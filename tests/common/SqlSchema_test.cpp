/*
 * Checks a schema that opens a database file, makes it if asked, and brings an older file up to
 * the current set of tables. The user_version stored in the file tells which tables it must
 * already hold: those are required, while tables of later versions are added. A file that fails
 * this check is refused and left byte for byte as it was. The helpers build old files and read
 * back tables, version and raw content for comparison.
 */
#include "common/SqlSchema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/SqlConnection.h"
#include "tests/support/Deadline.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

// A schema of two versions: "late" came with version 2.
const SqlSchema kSchema(QStringLiteral("Test database"),
                        {{QStringLiteral("early"),
                          QStringLiteral("id INTEGER PRIMARY KEY, v TEXT")},
                         {QStringLiteral("Other"), QStringLiteral("name TEXT")},
                         {QStringLiteral("late"), QStringLiteral("x REAL"), 2}},
                        {QStringLiteral("CREATE INDEX IF NOT EXISTS early_v ON early (v)")});

// A file as an older program made it: the given statements and that user_version.
void makeOld(const QString& path, const QStringList& statements, int version) {
    QString error;
    auto c = SqlConnection::create(path, &error);
    // ASSERT_NE returns from this helper only, not from the test that called it.
    ASSERT_NE(c, nullptr) << error.toStdString();
    QSqlQuery q(c->db());
    for (const QString& sql : statements) ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version)));
}

QStringList tables(SqlConnection& c) {
    QStringList names = c.db().tables();
    // The sort is case-sensitive, so capitals come first: "Other" stands before "early" in the
    // expected lists.
    names.sort();
    return names;
}

int userVersion(SqlConnection& c) {
    QSqlQuery q(c.db());
    q.exec(QStringLiteral("PRAGMA user_version"));
    // -1 stands for a failed query, because 0 is what SQLite reports for a file whose version was
    // never set.
    return q.next() ? q.value(0).toInt() : -1;
}

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(SqlSchema, AMissingFileAndFolderAreMadeWithEveryTable) {
    const QString path = QDir(test::freshFolder()).filePath(QStringLiteral("sub/dir/t.db"));
    QString error;
    // Refuse comes first, while the path is still free, to show that it makes nothing.
    EXPECT_EQ(kSchema.open(path, SqlSchema::Missing::Refuse, &error), nullptr);
    EXPECT_EQ(error, "Database path invalid: " + path + ": the file is missing");
    EXPECT_FALSE(QFileInfo::exists(path));

    auto c = kSchema.open(path, SqlSchema::Missing::Make, &error);
    ASSERT_NE(c, nullptr) << error.toStdString();
    EXPECT_EQ(tables(*c), QStringList({"Other", "early", "late"}));
    // The version written is the highest that any table of the schema carries, here that of
    // "late".
    EXPECT_EQ(userVersion(*c), 2);
    EXPECT_TRUE(c->db().record(QStringLiteral("early")).contains(QStringLiteral("v")));
    // The connection must be closed before the folder is listed, or SQLite's side files could
    // still be there.
    c.reset();
    // Nothing is left beside the file; the file and the folders made for it are the user's
    // alone.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList({"t.db"}));
    const auto owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    EXPECT_EQ(QFileInfo(path).permissions(), owner);
    // The second path goes up from sub/dir to sub, so both folders made on the way are checked.
    for (const QString& folder : {QFileInfo(path).path(), QFileInfo(path).path() + "/.."})
        EXPECT_EQ(QFileInfo(folder).permissions(), owner | QFile::ExeOwner | QFile::ExeUser)
            << folder.toStdString();
}

TEST(SqlSchema, AFileThatIsNotOursIsLeftAsItIs) {
    const QString folder = test::freshFolder();
    const auto path = [&](const char* name) {
        return QDir(folder).filePath(QString::fromLatin1(name));
    };
    {
        QFile text(path("text.db"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // 22 bytes repeated 200 times give 4400, far more than SQLite's 100-byte header, so the
        // file is refused for its content and not for being short.
        text.write(QByteArray("not a database at all\n").repeated(200));
    }
    QFile(path("empty.db")).open(QIODevice::WriteOnly);
    // Version 0 is what a file without any version carries too; the missing table "Other" is what
    // tells that this one is foreign.
    makeOld(path("other.db"), {"CREATE TABLE early (id INTEGER PRIMARY KEY, v TEXT)"}, 0);
    // A version 2 file must hold the table version 2 added.
    makeOld(path("v2.db"), {"CREATE TABLE early (v TEXT)", "CREATE TABLE other (name TEXT)"}, 2);
    // An empty "what" marks the folder, whose message is built differently below.
    const struct {
        QString path;
        QString what;
    } cases[] = {
        {path("text.db"), "not a database"},
        {path("empty.db"), "table early missing"},
        {path("other.db"), "table Other missing"},
        {path("v2.db"), "table late missing"},
        {folder, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QByteArray before = bytes(c.path);
        QString error;
        // Make is passed on purpose: it may make a missing file but must not fill in or replace
        // one that stands there.
        EXPECT_EQ(kSchema.open(c.path, SqlSchema::Missing::Make, &error), nullptr);
        EXPECT_EQ(error, c.what.isEmpty()
                             ? "Database path invalid: " + c.path + ": it is not a file (a folder)"
                             : "Test database " + c.path + ": " + c.what);
        EXPECT_EQ(bytes(c.path), before);
    }
}

TEST(SqlSchema, TablesOfANewerVersionAreAddedAndNothingDropped) {
    const QString folder = test::freshFolder();
    // Versions 0 and 1 are treated alike: both must hold the first two tables, and both get "late"
    // and end at version 2.
    for (const int version : {0, 1}) {
        SCOPED_TRACE(version);
        const QString path = QDir(folder).filePath(QStringLiteral("v%1.db").arg(version));
        makeOld(path,
                {"CREATE TABLE early (id INTEGER PRIMARY KEY, v TEXT)",
                 "CREATE TABLE OTHER (name TEXT)", "CREATE TABLE mine (kept TEXT)",
                 "INSERT INTO early (v) VALUES ('row')"},
                version);
        QString error;
        // Refuse concerns a missing file only; an older file is still brought up to date.
        auto c = kSchema.open(path, SqlSchema::Missing::Refuse, &error);
        ASSERT_NE(c, nullptr) << error.toStdString();
        // "OTHER" counts as the schema's "Other", as SQLite ignores case in table names, and keeps
        // its spelling. The unknown table "mine" stays.
        EXPECT_EQ(tables(*c), QStringList({"OTHER", "early", "late", "mine"}));
        EXPECT_EQ(userVersion(*c), 2);
        QSqlQuery q(c->db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT v FROM early")) && q.next());
        EXPECT_EQ(q.value(0).toString(), "row");
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'")));
        ASSERT_TRUE(q.next());
        // Looking at the first row is enough: an INTEGER PRIMARY KEY is the rowid itself and gets
        // no index of its own.
        EXPECT_EQ(q.value(0).toString(), "early_v");
    }
}

// A database path that names no file says what stands there; the engine never opens it (a named
// pipe would hold the open, a device be taken for an empty database) and nothing is made there.
TEST(SqlConnection, APathThatIsNoFileSaysWhatItIs) {
    const test::Deadline deadline;
    const QDir folder(test::freshFolder());
    for (const test::SpecialFile& special : test::specialFilesAndBrokenLinks()) {
        if (special.kind == test::Special::Unreadable) continue;
        SCOPED_TRACE(special.name);
        // A slash in the name would be read as a folder separator, so it becomes an underscore.
        const QString path = folder.filePath(QString::fromUtf8(special.name).replace(u'/', u'_'));
        ASSERT_TRUE(test::makeSpecial(special.kind, path));
        const QString before = test::standing(path);
        // Both modes must refuse, and Make must not create the target of a broken link either.
        for (const SqlSchema::Missing missing :
             {SqlSchema::Missing::Refuse, SqlSchema::Missing::Make}) {
            QString error;
            EXPECT_EQ(kSchema.open(path, missing, &error), nullptr);
            // Only the start is compared, since more text may follow the reason.
            EXPECT_TRUE(error.startsWith("Database path invalid: " + path + ": " + special.why))
                << error.toStdString();
            EXPECT_EQ(test::standing(path), before);
        }
    }
}
