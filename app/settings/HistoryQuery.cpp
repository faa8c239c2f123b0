/*
 * Turns the column ticks, search text and date range into one SELECT over profile and its joined
 * technician, company and meter rows. Entries are resolved against HistorySchema once, on the
 * first call of entries(), and an entry's index there is what ticked, iSortBy and the grid mapping
 * refer to. buildQuery gathers the shown columns, then the conditions, appending the bound values
 * in the order of their placeholders. Date texts pass through readDate, which tries several forms
 * in a fixed order; text it cannot read raises VbError before a statement is returned.
 */
#include "app/settings/HistoryQuery.h"

#include <QDate>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include "common/ValueText.h"
#include "common/VbError.h"
#include "profile/HistorySchema.h"

namespace zeq {

namespace {

// Wraps the name as it is, without doubling quotes inside it, so pass only schema names or fixed
// ones, no typed text.
QString quoted(const QString& name) {
    return u'"' + name + u'"';
}
QString qualified(const QString& table, const QString& column) {
    return quoted(table) + u'.' + quoted(column);
}

const QString kProfile = QStringLiteral("profile");
const QString kMeter = QStringLiteral("meter");

// A plain column of the profile row or of its meter row, whichever the schema gives it to.
HistoryQuery::Entry plain(const QString& caption, const QString& name) {
    // Profile is asked first, so a name both tables have is taken from the profile row.
    for (const QString& table : {kProfile, kMeter}) {
        const QString column = HistorySchema::columnName(table, name);
        if (!column.isEmpty()) return {caption, name, table, column, qualified(table, column)};
    }
    // Older databases had it; ours keeps no such column, so the entry is not offered.
    return {caption, name, QString(), QString(), QString()};
}

// Shows the name from the joined table but sorts by the id the profile holds, so rows of one
// technician or company stand together, though not in alphabetical order.
HistoryQuery::Entry named(const QString& caption, const QString& table, const QString& idColumn) {
    return {caption, table, HistorySchema::tableName(table), QStringLiteral("name"),
            qualified(kProfile, HistorySchema::columnName(kProfile, idColumn))};
}

// Where a criterion searches; numeric makes the condition an = on a number instead of a LIKE on
// text.
struct Criterion {
    QString table;
    QString column;
    bool numeric = false;
};

// Keyed by CriteriaType, matched exactly and with case. Two keys, Fluid and Fluid Name, lead to
// the same column.
const QMap<QString, Criterion>& criteria() {
    static const QMap<QString, Criterion> map = {
        {QStringLiteral("BusID"), {kProfile, QStringLiteral("BusID"), true}},
        {QStringLiteral("Comment"), {kMeter, QStringLiteral("Comment")}},
        {QStringLiteral("Company"), {QStringLiteral("company"), QStringLiteral("name")}},
        {QStringLiteral("Fluid"), {kMeter, QStringLiteral("FluidName")}},
        {QStringLiteral("Fluid Name"), {kMeter, QStringLiteral("FluidName")}},
        {QStringLiteral("Guid"), {kProfile, QStringLiteral("guid")}},
        {QStringLiteral("ZEQ Model Number"), {kProfile, QStringLiteral("ZEQModelNumber")}},
        {QStringLiteral("ZEQ Serial Number"), {kProfile, QStringLiteral("ZEQSerialNumber")}},
        {QStringLiteral("Meter Model Number"), {kMeter, QStringLiteral("MeterModelNumber")}},
        {QStringLiteral("Meter Serial Number"), {kMeter, QStringLiteral("MeterSerialNumber")}},
        {QStringLiteral("Profile ID"), {kProfile, QStringLiteral("id"), true}},
        {QStringLiteral("Technician"), {QStringLiteral("technician"), QStringLiteral("name")}},
    };
    return map;
}

// Fields of fixed width from year down to millisecond make text order equal time order, which the
// date conditions rely on.
const QString kTimeStampForm = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// The locale's short date form with its year of two digits written with four ("dd.MM.yy" is
// "dd.MM.yyyy"), so a date reads the same in every century.
QString shownForm() {
    // The lookarounds match a run of exactly two y, so a form that already has yyyy is not turned
    // into eight.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    return QLocale().dateFormat(QLocale::ShortFormat).replace(twoDigitYear, QStringLiteral("yyyy"));
}

// The shown form taking days and months of one digit too ("6.1.2026").
QString lenientForm() {
    // Only runs of exactly two letters are shortened; a month or day name such as MMM or ddd
    // stays.
    static const QRegularExpression day(QStringLiteral("(?<!d)dd(?!d)"));
    static const QRegularExpression month(QStringLiteral("(?<!M)MM(?!M)"));
    return shownForm().replace(day, QStringLiteral("d")).replace(month, QStringLiteral("M"));
}

// A two-digit year read as 19yy brought into the century around this year: at most 20 years
// ahead of it, otherwise in the hundred years before.
QDate withinCentury(const QDate& read) {
    const int thisYear = QDate::currentDate().year();
    // If this year is 2026, 46 gives 2046 and stays, while 47 gives 2047, past the limit of 2046,
    // and becomes 1947.
    int year = thisYear - thisYear % 100 + read.year() % 100;
    if (year > thisYear + 20) year -= 100;
    return read.addYears(year - read.year());
}

}  // namespace

// Positions are identities: inserting or reordering an entry shifts the meaning of ticked, iSortBy
// and defaultTicks. With fewer initialisers than kEntries the rest would be blank entries, which
// are not offered; more would not compile.
const std::array<HistoryQuery::Entry, HistoryQuery::kEntries>& HistoryQuery::entries() {
    static const std::array<Entry, kEntries> list = {
        plain(QStringLiteral("Date"), QStringLiteral("timestamp")),
        named(QStringLiteral("Technician"), QStringLiteral("technician"), QStringLiteral("techID")),
        named(QStringLiteral("Company"), QStringLiteral("company"), QStringLiteral("companyID")),
        plain(QStringLiteral("ZEQ Model Number"), QStringLiteral("ZEQModelNumber")),
        plain(QStringLiteral("ZEQ Serial Number"), QStringLiteral("ZEQSerialNumber")),
        plain(QStringLiteral("Meter Model Number"), QStringLiteral("MeterModelNumber")),
        plain(QStringLiteral("Meter Serial Number"), QStringLiteral("MeterSerialNumber")),
        plain(QStringLiteral("Output Average"), QStringLiteral("OutputAverage")),
        plain(QStringLiteral("BusID"), QStringLiteral("BusID")),
        plain(QStringLiteral("Power Up Mode"), QStringLiteral("PowerUpMode")),
        plain(QStringLiteral("Report Display"), QStringLiteral("Reportdisplay")),
        plain(QStringLiteral("Comment"), QStringLiteral("Comment")),
        plain(QStringLiteral("Dual Roter"), QStringLiteral("dualrotor")),
        plain(QStringLiteral("Linearization Method"), QStringLiteral("linmethod")),
        plain(QStringLiteral("Linearization EU"), QStringLiteral("lineu")),
        plain(QStringLiteral("Linearization Alpha"), QStringLiteral("linalpha")),
        plain(QStringLiteral("Linearization Alpha EU"), QStringLiteral("linalphaeu")),
        plain(QStringLiteral("RotorA Min"), QStringLiteral("linrotoramin")),
        plain(QStringLiteral("RotorA Max"), QStringLiteral("linrotoramax")),
        plain(QStringLiteral("RotorB Min"), QStringLiteral("linrotorbmin")),
        plain(QStringLiteral("RotorB Max"), QStringLiteral("linrotorbmax")),
        plain(QStringLiteral("Fluid Name"), QStringLiteral("fluidname")),
        plain(QStringLiteral("Temperature Input Type"), QStringLiteral("tempinputtype")),
        plain(QStringLiteral("Temperature Input EU"), QStringLiteral("tempinputeu")),
        plain(QStringLiteral("Temperature Low Cal"), QStringLiteral("templowcal")),
        plain(QStringLiteral("Temperature Low Cal Counts"), QStringLiteral("templowcalcounts")),
        plain(QStringLiteral("Temperature High Cal"), QStringLiteral("temphighcal")),
        plain(QStringLiteral("Temperature High Cal Counts"), QStringLiteral("temphighcalcounts")),
        plain(QStringLiteral("Guid"), QStringLiteral("Guid")),
    };
    return list;
}

// Indexes into entries(): Date, Technician, Company, Meter Model Number, Output Average and Dual
// Roter.
const std::array<int, 6>& HistoryQuery::defaultTicks() {
    static const std::array<int, 6> ticks = {0, 1, 2, 5, 7, 12};
    return ticks;
}

// The alias keeps results apart whose columns share a name: Technician and Company both select a
// column called name.
QString HistoryQuery::selectExpression(const Entry& entry) {
    return qualified(entry.table, entry.column) + QStringLiteral(" AS ") + quoted(entry.resultName);
}

// Indexes both arrays unchecked, so i must be from 0 to kEntries - 1.
bool HistoryQuery::shown(int i) const {
    return ticked[size_t(i)] && entries()[size_t(i)].offered();
}

// Not const, because it may replace iSortBy, and the replacement stays for later calls.
HistoryQuery::Statement HistoryQuery::buildQuery() {
    QStringList columns;
    int first = -1;
    for (int i = 0; i < kEntries; ++i) {
        if (!shown(i)) continue;
        if (first < 0) first = i;
        columns << selectExpression(entries()[size_t(i)]);
    }
    if (first < 0) return {};
    // The range tests must come before shown(), which would index outside the arrays.
    if (iSortBy < 0 || iSortBy >= kEntries || !shown(iSortBy)) iSortBy = int16_t(first);

    Statement s;
    // The id always comes first, which makes the ticked columns start at result column 1. LEFT
    // JOIN keeps profiles that lack a technician, company or meter; a profile with several meters
    // gives one row for each.
    s.sql = QStringLiteral(
                "SELECT \"profile\".\"id\" AS \"id\", %1 FROM \"profile\""
                " LEFT JOIN \"technician\" ON \"profile\".\"techID\" = \"technician\".\"id\""
                " LEFT JOIN \"company\" ON \"profile\".\"companyID\" = \"company\".\"id\""
                " LEFT JOIN \"meter\" ON \"profile\".\"id\" = \"meter\".\"profileID\"")
                .arg(columns.join(QStringLiteral(", ")));
    QStringList conditions;
    if (hasCriterion()) {
        // A number column compares as a number: LIKE would compare its text ("7.0" to "7").
        conditions << criteriaColumn() +
                          (numericCriterion() ? QStringLiteral(" = ?") : QStringLiteral(" LIKE ?"));
        s.values << criteriaValue();
    }
    const QString stamp = qualified(kProfile, QStringLiteral("TimeStamp"));
    // An empty box sets no bound: two dates give a range that includes both ends, a single date a
    // strict comparison.
    if (!DateStart.isEmpty() && !DateEnd.isEmpty()) {
        conditions << stamp + QStringLiteral(" BETWEEN ? AND ?");
        s.values << dateValue(StartDateBox, DateStart) << dateValue(EndDateBox, DateEnd);
    } else if (!DateStart.isEmpty()) {
        conditions << stamp + QStringLiteral(" > ?");
        s.values << dateValue(StartDateBox, DateStart);
    } else if (!DateEnd.isEmpty()) {
        conditions << stamp + QStringLiteral(" < ?");
        s.values << dateValue(EndDateBox, DateEnd);
    }
    if (!conditions.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // The profile id keeps rows of equal keys in the order they were stored.
    s.sql += QStringLiteral(" ORDER BY %1 %2, \"profile\".\"id\"")
                 .arg(entries()[size_t(iSortBy)].sortColumn,
                      bSortAscending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    return s;
}

// Needs search text as well as a type. An empty CriteriaType with text still counts, and
// criteriaColumn then raises the unknown criterion.
bool HistoryQuery::hasCriterion() const {
    return !CriteriaData.isEmpty() && CriteriaType != NoCriterion;
}

QString HistoryQuery::criteriaColumn() const {
    if (!hasCriterion()) return {};
    const auto it = criteria().find(CriteriaType);
    if (it == criteria().end())
        throw VbError::service(QStringLiteral("Unknown search criterion: ") + CriteriaType);
    return qualified(HistorySchema::tableName(it->table),
                     HistorySchema::columnName(it->table, it->column));
}

// An unknown type is merely not numeric here; criteriaColumn is the one that raises.
bool HistoryQuery::numericCriterion() const {
    const auto it = criteria().find(CriteriaType);
    return it != criteria().end() && it->numeric;
}

// Text goes to LIKE unchanged: typed % and _ act as wildcards, and without them the whole value
// has to match, so "ab%" finds what begins with ab.
QVariant HistoryQuery::criteriaValue() const {
    if (numericCriterion()) return ValueText::toDouble(CriteriaData);
    return CriteriaData;
}

QString HistoryQuery::dateText(const QDate& date) {
    return QLocale().toString(date, shownForm());
}

std::optional<QDate> HistoryQuery::readDate(const QString& text) {
    const QString t = text.trimmed();
    const QLocale locale;
    const QString lenient = lenientForm();
    // Four-digit years come first; a text with a two-digit year falls through to the next form.
    for (const QDate& date : {QDate::fromString(t, Qt::ISODate), locale.toDate(t, lenient)})
        if (date.isValid()) return date;
    const QDate twoDigit = locale.toDate(t, QString(lenient).replace(QStringLiteral("yyyy"),
                                                                    QStringLiteral("yy")));
    if (twoDigit.isValid()) return withinCentury(twoDigit);
    // Tried last so that the locale's own order wins: where dates read d/M/yyyy, "6/1/2026" is 6
    // January, while "1/25/2026" fails there and is read here as 25 January.
    const QDate american = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    if (american.isValid()) return american;
    return std::nullopt;
}

QString HistoryQuery::dateFault(const QString& box, const QString& text) {
    if (readDate(text)) return {};
    return box + QStringLiteral(" \"") + text + QStringLiteral("\" is not a date; type it as ") +
           dateText(QDate::currentDate()) + QStringLiteral(" for today.");
}

// The box caption serves only the fault's text. "2026-01-06" becomes "2026-01-06 00:00:00.000", or
// the day's first moment where a clock change skips midnight.
QVariant HistoryQuery::dateValue(const QString& box, const QString& text) {
    const std::optional<QDate> date = readDate(text);
    if (!date) throw VbError::service(dateFault(box, text));
    // The stored time stamps are local "yyyy-MM-dd HH:mm:ss.zzz" texts; a date is its midnight.
    return date->startOfDay().toString(kTimeStampForm);
}

int HistoryQuery::entryOfGridColumn(int gridColumn) const {
    // Returned even when Date is not ticked; as iSortBy, buildQuery would then replace it with the
    // first shown entry.
    if (gridColumn == 0) return 0;
    int columns = 0;
    // Counts shown entries only: with the default ticks, all offered, column 4 is entry 5, after
    // entries 0, 1 and 2.
    for (int i = 0; i < kEntries; ++i)
        if (shown(i) && ++columns == gridColumn) return i;
    return -1;
}

}  // namespace zeq
