/*
 * Checks how the history window's choices become SQL and which rows that SQL gives. A test sets
 * ticks, criterion, dates or sort order in a HistoryQuery; buildQuery turns them into a statement
 * and HistoryRecords::read runs it on the sample of HistoryDb, where A has two meters and so takes
 * two rows. A criterion or date that cannot be read raises a VbError in buildQuery. Further tests
 * cover the stored settings and the reading of date texts under several locales.
 */
#include "app/settings/HistoryQuery.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include "app/settings/HistoryRecords.h"
#include "app/settings/HistorySettings.h"
#include "common/SettingsStore.h"
#include "common/VbError.h"
#include "tests/app/settings/HistoryDb.h"
#include "tests/support/QStringPrinter.h"

using namespace zeq;

namespace {

class HistoryQueryTest : public ::testing::Test {
protected:
    // The statements only read, so the cases share one database.
    static void SetUpTestSuite() {
        shared = std::make_unique<test::HistoryDb>();
        shared->addSample();
    }
    static void TearDownTestSuite() { shared.reset(); }
    void SetUp() override {
        // Each case gets a fixture of its own, so ticks, sort order and criteria set by one test
        // do not reach the next.
        for (int i : HistoryQuery::defaultTicks()) query.ticked[size_t(i)] = true;
    }
    // Building may change the query: a sort entry that cannot be used is replaced in iSortBy,
    // which the tests read after the run.
    HistoryRecords run() { return HistoryRecords::read(db.path(), query.buildQuery()); }
    // Column 0 of every row.
    QStringList ids() {
        QStringList out;
        for (const QStringList& row : run().rows) out << row.first();
        return out;
    }
    QString id(qint64 v) const { return QString::number(v); }

    static inline std::unique_ptr<test::HistoryDb> shared;
    // Bound when the fixture of a case is built, which comes after SetUpTestSuite has made the
    // database.
    test::HistoryDb& db = *shared;
    HistoryQuery query;
};

TEST_F(HistoryQueryTest, DefaultColumnsGiveOneRowPerMeter) {
    const HistoryRecords r = run();
    // The id comes first although no tick asks for it, and the ticked entries follow in list
    // order.
    EXPECT_EQ(r.fields, (QStringList{"id", "timestamp", "technician", "company", "MeterModelNumber",
                                     "OutputAverage", "dualrotor"}));
    ASSERT_EQ(r.rows.size(), 4);
    // Sorted by the technician's id: A's two meters, B without meter, C.
    EXPECT_EQ(r.rows[0], (QStringList{id(db.a), "2026-01-05 10:00:00.000", "O'Brien Jr", "Acme",
                                      "M-A1", "2.5", "1"}));
    EXPECT_EQ(r.rows[1][4], "M-A2");
    // A profile without meters still gets one row; its meter columns are empty.
    EXPECT_EQ(r.rows[2],
              (QStringList{id(db.b), "2026-02-10 09:30:00.000", "Smith", "Zeta", "", "1", ""}));
    EXPECT_EQ(r.rows[3][0], id(db.c));
}

TEST_F(HistoryQueryTest, EveryOfferedEntrySelectsItsColumn) {
    query.ticked.fill(true);
    const HistoryRecords r = run();
    // The database keeps no report display and no temperature calibration columns: those
    // entries are not offered, and a tick left on one from older settings selects nothing.
    const QStringList unoffered = {"Reportdisplay", "templowcal", "templowcalcounts", "temphighcal",
                                   "temphighcalcounts"};
    QStringList offered = {"id"};
    for (const HistoryQuery::Entry& e : HistoryQuery::entries()) {
        EXPECT_EQ(e.offered(), !unoffered.contains(e.resultName)) << e.resultName.toStdString();
        if (e.offered()) offered << e.resultName;
    }
    EXPECT_EQ(r.fields, offered);
    EXPECT_EQ(r.rows.size(), 4);
    // Columns count from the id and skip the entries that are not offered, so an index here need
    // not be the entry's own number.
    EXPECT_EQ(r.rows[2][5], "SN-2");        // ZEQ Serial Number
    EXPECT_EQ(r.rows[3][21], "Water 50%");  // Fluid Name

    query.ticked.fill(false);
    // Entry 10 is one that is not offered, so ticking it alone leaves nothing to select and the
    // statement is empty.
    query.ticked[10] = true;
    EXPECT_TRUE(query.buildQuery().sql.isEmpty());
    query.ticked[3] = true;
    // The same entry cannot be sorted by either, so the sort moves to the only usable tick, 3, and
    // buildQuery writes that back into the query.
    query.iSortBy = 10;
    EXPECT_EQ(run().fields, (QStringList{"id", "ZEQModelNumber"}));
    EXPECT_EQ(query.iSortBy, 3);
}

TEST_F(HistoryQueryTest, EveryCriterion) {
    struct Case {
        QString type;
        QString data;
        QStringList expected;
    };
    const QString a = id(db.a), b = id(db.b), c = id(db.c);
    // A comes twice where the condition is on the profile and once where it fits one meter: "ri%"
    // matches only the comment "right". Case does not matter for "acme", and the "_" in "ZEQ1_"
    // stands for the 5 of "ZEQ15".
    const QList<Case> cases = {
        {"BusID", "7", {b}},
        {"Comment", "ri%", {a}},
        {"Company", "acme", {a, a, c}},
        {"Fluid", "Oil", {a, a}},
        {"Fluid Name", "Water%", {c}},
        {"Guid", db.value("SELECT guid FROM profile WHERE id = ?", {db.c}).toString(), {c}},
        {"ZEQ Model Number", "ZEQ1_", {a, a, b, c}},
        {"ZEQ Serial Number", "SN-1", {a, a, c}},
        {"Meter Model Number", "M-C", {c}},
        {"Meter Serial Number", "S2", {a}},
        {"Profile ID", b, {b}},
        {"Technician", "Smith", {b}},
        // A quote is a value like any other; "%" and "_" are the pattern's wildcards.
        {"Technician", "O'Brien%", {a, a}},
        {"Fluid Name", "% 50%", {c}},
        {"Technician", "x' OR '1'='1", {}},
        // No condition without a text or with the list's "no criterion" entry.
        {"Technician", "", {a, a, b, c}},
        {HistoryQuery::NoCriterion, "Smith", {a, a, b, c}},
    };
    for (const Case& k : cases) {
        query.CriteriaType = k.type;
        query.CriteriaData = k.data;
        EXPECT_EQ(ids(), k.expected) << k.type.toStdString() << " " << k.data.toStdString();
    }
}

TEST_F(HistoryQueryTest, NumericCriterionOfNoNumberFails) {
    for (const QString& type : {QStringLiteral("BusID"), QStringLiteral("Profile ID")}) {
        query.CriteriaType = type;
        query.CriteriaData = QStringLiteral("abc");
        EXPECT_THROW(query.buildQuery(), VbError);
    }
    // An unknown criterion type fails as well; ignoring it would list rows the user did not ask
    // for.
    query.CriteriaType = QStringLiteral("Colour");
    query.CriteriaData = QStringLiteral("red");
    EXPECT_THROW(query.buildQuery(), VbError);
}

TEST_F(HistoryQueryTest, DateRanges) {
    struct Case {
        QString start;
        QString end;
        QStringList expected;
    };
    const QString a = id(db.a), b = id(db.b), c = id(db.c);
    // A bound is a moment at midnight: an end of 2026-02-10 leaves out B, stamped 09:30 that day,
    // while an end of 2026-03-01 takes in C, stamped 00:00. The dates with slashes are read month
    // first here.
    const QList<Case> cases = {
        {"2026-01-06", "", {b, c}},
        {"", "2026-02-10", {a, a}},
        {"2026-01-05", "2026-03-01", {a, a, b, c}},  // both ends included (from midnight)
        {"1/6/2026", "2/28/2026", {b}},
        {"", "", {a, a, b, c}},
    };
    for (const Case& k : cases) {
        query.DateStart = k.start;
        query.DateEnd = k.end;
        EXPECT_EQ(ids(), k.expected) << k.start.toStdString() << " " << k.end.toStdString();
    }
    // The end date is still empty from the last case, so the fault is due to the start date alone.
    query.DateStart = QStringLiteral("soon");
    EXPECT_THROW(query.buildQuery(), VbError);
}

TEST_F(HistoryQueryTest, SortByEntryAndDirection) {
    const QString a = id(db.a), b = id(db.b), c = id(db.c);
    struct Case {
        int16_t sortBy;
        bool ascending;
        QStringList expected;
        int16_t sortAfter;
    };
    // Ids follow the order of storing, so technicians sort as O'Brien Jr, Smith, Adams and
    // companies as Acme, Zeta. By output average, descending, C (3) comes before A (2.5) and B
    // (1).
    const QList<Case> cases = {
        {1, true, {a, a, b, c}, 1},  // technician by its id, not by name
        {1, false, {c, b, a, a}, 1}, {2, true, {a, a, c, b}, 2},  // company by its id
        {7, false, {c, a, a, b}, 7},                              // output average
        {0, false, {c, b, a, a}, 0},                              // date
        {4, true, {a, a, b, c}, 0},  // not ticked: the first ticked entry
    };
    for (const Case& k : cases) {
        query.iSortBy = k.sortBy;
        query.bSortAscending = k.ascending;
        EXPECT_EQ(ids(), k.expected) << k.sortBy;
        EXPECT_EQ(query.iSortBy, k.sortAfter);
    }
}

TEST_F(HistoryQueryTest, NoTickGivesNoStatement) {
    query.ticked.fill(false);
    EXPECT_TRUE(query.buildQuery().sql.isEmpty());
    // An empty statement is the sign that nothing is ticked. A caller has to check for it before
    // reading, as the read throws.
    EXPECT_THROW(HistoryRecords::read(db.path(), query.buildQuery()), VbError);
}

TEST_F(HistoryQueryTest, GridColumnsMapToTickedEntries) {
    // Ticked: 0, 1, 2, 5, 7, 12; grid column 0 is the id, which orders as the date.
    const QList<std::pair<int, int>> cases = {{0, 0}, {1, 0}, {2, 1}, {4, 5}, {6, 12}, {7, -1}};
    // A column above 0 counts the ticks: column 4 is the fourth tick, entry 5. With six ticks,
    // column 7 is past the end and gives -1.
    for (const auto& [column, entry] : cases) EXPECT_EQ(query.entryOfGridColumn(column), entry);
}

TEST(HistorySettingsTest, DefaultsRoundTripAndClamp) {
    SettingsStore store;
    const QString root = QStringLiteral("Software\\Talvora\\ZEQ\\HistorySettingsTest");
    HistoryQuery q;
    // This load comes before the test saves anything, so it has to give the defaults: sort entry
    // 1, ascending, and the default ticks.
    HistorySettings::RegLoad(store, root, q);
    EXPECT_EQ(q.iSortBy, 1);
    EXPECT_TRUE(q.bSortAscending);
    std::array<bool, HistoryQuery::kEntries> defaults{};
    for (int i : HistoryQuery::defaultTicks()) defaults[size_t(i)] = true;
    EXPECT_EQ(q.ticked, defaults);

    q.ticked.fill(false);
    // 28 is the highest entry; the 29 written further down is the first number outside the list.
    q.ticked[28] = true;
    q.iSortBy = 28;
    q.bSortAscending = false;
    HistorySettings::RegSave(store, root, q);
    const QString key = root + QStringLiteral("\\summary");
    // Ticks and direction are stored as the words "True" and "False", one value for each entry.
    EXPECT_EQ(store.ReadString(SettingsStore::Hive::CurrentUser, key, "lstField28", ""), "True");
    EXPECT_EQ(store.ReadString(SettingsStore::Hive::CurrentUser, key, "sortascending", ""),
              "False");
    HistoryQuery back;
    HistorySettings::RegLoad(store, root, back);
    EXPECT_EQ(back.ticked, q.ticked);
    EXPECT_EQ(back.iSortBy, 28);
    EXPECT_FALSE(back.bSortAscending);

    // A sort entry outside the list, an unreadable direction, every tick "False".
    store.WriteLong(SettingsStore::Hive::CurrentUser, key, "sortby", 29);
    store.WriteString(SettingsStore::Hive::CurrentUser, key, "sortascending", "maybe");
    store.WriteString(SettingsStore::Hive::CurrentUser, key, "lstField28", "False");
    // `back` still holds 28 and descending from the load before, so this load has to write the
    // defaults over them. With no tick left at all, the default ticks come back too.
    HistorySettings::RegLoad(store, root, back);
    EXPECT_EQ(back.iSortBy, 1);
    EXPECT_TRUE(back.bSortAscending);
    EXPECT_EQ(back.ticked, defaults);
}

}  // namespace

// The date boxes' texts in the locales a technician may run: shown with four-digit years, read in
// the form shown, and a text that is no date told by the box it stands in.
TEST(HistoryDateText, ReadInTheFormShownInEveryLocale) {
    // The 16th cannot be a month, so a text with day and month swapped, such as "16/12/2026" in
    // en_US, has to be refused and cannot pass as another date.
    const QDate day(2026, 12, 16);
    const int century = QDate::currentDate().year() / 100 * 100;
    const struct {
        const char* locale;
        const char* shown;
        QStringList alsoRead;  // other texts of the same day
        QStringList noDate;
    } cases[] = {
        {"de_DE", "16.12.2026", {"16.12.26", "2026-12-16"}, {"16.13.2026", "12/16/2026x", "1612"}},
        {"C", "16 Dec 2026", {"16 Dec 26", "2026-12-16", "12/16/2026"}, {"16.12.2026", "Dec"}},
        {"en_US", "12/16/2026", {"12/16/26", "2026-12-16"}, {"16/12/2026"}},
        {"fr_FR", "16/12/2026", {"16/12/26"}, {"12/16/2026x"}},
        {"tr_TR", "16.12.2026", {"16.12.26"}, {"16-12-2026"}},
        {"ru_RU", "16.12.2026", {"16.12.26"}, {"32.12.2026"}},
    };
    // The default locale is shared by the whole process, so it is kept here and put back after the
    // loop.
    const QLocale ambient;
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const QString shown = HistoryQuery::dateText(day);
        EXPECT_EQ(shown, c.shown) << c.locale;
        EXPECT_EQ(HistoryQuery::readDate(shown), day) << c.locale;
        for (const QString& text : c.alsoRead) {
            QDate expected = day;
            // A two-digit year belongs to the current century: with `century` at 2000 the shift is
            // 2000 + 26 - 2026 = 0 years.
            if (text.endsWith(QStringLiteral("26"))) expected = day.addYears(century + 26 - 2026);
            EXPECT_EQ(HistoryQuery::readDate(text), expected) << c.locale << " " << text.toStdString();
        }
        for (const QString& text : c.noDate) {
            EXPECT_EQ(HistoryQuery::readDate(text), std::nullopt) << c.locale << " " << text.toStdString();
            // The message quotes the text as typed and gives today's date in the locale's own form
            // as the pattern to follow.
            EXPECT_EQ(HistoryQuery::dateFault(HistoryQuery::StartDateBox, text),
                      "Start Date \"" + text + "\" is not a date; type it as " +
                          HistoryQuery::dateText(QDate::currentDate()) + " for today.")
                << c.locale;
        }
        // A readable date gives an empty message, which is how a caller knows that there is no
        // fault.
        EXPECT_EQ(HistoryQuery::dateFault(HistoryQuery::EndDateBox, shown), QString());
        // A day or month of one digit is read too.
        EXPECT_EQ(HistoryQuery::readDate(HistoryQuery::dateText(QDate(2026, 1, 6))
                                             .remove(QRegularExpression("(?<![0-9])0"))),
                  QDate(2026, 1, 6))
            << c.locale;
    }
    QLocale::setDefault(ambient);
}

TEST_F(HistoryQueryTest, ADateThatIsNoDateNamesItsBox) {
    query.DateEnd = QStringLiteral("soon");
    try {
        query.buildQuery();
        // Reached only when buildQuery does not throw; without this line the test would pass
        // although no fault was raised.
        ADD_FAILURE() << "no fault";
    } catch (const VbError& e) {
        EXPECT_TRUE(e.description().startsWith("End Date \"soon\" is not a date; type it as "))
            << e.description().toStdString();
    }
}
