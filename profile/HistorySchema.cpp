/*
 * Builds the fixed description of the history database once, on first use, and answers every name
 * look-up and file operation from it. The column builders give each table's pairs of name and SQL
 * declaration; schema() collects them under lower-case keys, and fileSchema() turns that
 * collection, with the index statements, into the SqlSchema that creates and opens files. The
 * results sit in function-local statics that are not changed after they are built, so the
 * references handed out stay valid while the program runs. A table or column added here reaches
 * the look-ups and the SQL together.
 */
#include "profile/HistorySchema.h"

#include <QMap>

#include "common/SqlConnection.h"
#include "common/SqlSchema.h"
#include "common/VbError.h"

namespace zeq {

namespace {

using Column = HistorySchema::Column;

const QString kText = QStringLiteral("TEXT");
// NOCASE makes SQLite compare these columns without regard to ASCII case, so "ab12" finds "AB12".
// An index on such a column takes over the same collation, so the look-up can still use it.
const QString kKey = QStringLiteral("TEXT COLLATE NOCASE");
const QString kReal = QStringLiteral("REAL");
const QString kInt = QStringLiteral("INTEGER");
// A row added with defaults reads as no at once, and storing null is refused, so a flag column
// holds a value in every row.
const QString kYesNo = QStringLiteral("INTEGER NOT NULL DEFAULT 0");

// Each name yields two neighbouring columns: "FO1" gives ReportFO1, a flag, and StatusFO1, a text
// that may be null. MeterInfo builds the same column names from its rows, so both prefixes have to
// match there.
QList<Column> reportColumns(const QStringList& names) {
    QList<Column> out;
    for (const QString& n : names) {
        out.append({QStringLiteral("Report") + n, kYesNo});
        out.append({QStringLiteral("Status") + n, kText});
    }
    return out;
}

// The order here is the column order of a newly made table. Tables that already exist are kept, so
// a name changed here would no longer match the column in an existing file. TimeStamp fills itself
// when a row is added without one, with the local clock to the millisecond, in a form whose text
// order is the order of that clock's readings.
QList<Column> profileColumns() {
    QList<Column> c = {
        {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY")},
        {QStringLiteral("guid"), kKey},
        {QStringLiteral("TimeStamp"),
         QStringLiteral("TEXT DEFAULT (strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'))")},
        {QStringLiteral("techID"), kInt},
        {QStringLiteral("companyID"), kInt},
        {QStringLiteral("ZEQModelNumber"), kText},
        {QStringLiteral("ZEQSerialNumber"), kKey},
        {QStringLiteral("RTC"), kText},
        {QStringLiteral("BusID"), kReal},
        {QStringLiteral("OutputAverage"), kReal},
        {QStringLiteral("InputAverage"), kReal},
        {QStringLiteral("PowerUpMode"), kInt},
        {QStringLiteral("CarrierFrequency"), kInt},
        {QStringLiteral("ClockFrequency"), kInt},
        {QStringLiteral("Revision"), kText},
        {QStringLiteral("ReportMask"), kText},
        {QStringLiteral("FluidStandTemp"), kReal},
        {QStringLiteral("FluidStandPress"), kReal},
        {QStringLiteral("LowFlowCutOff"), kReal},
        {QStringLiteral("PersistanceLow"), kInt},
        {QStringLiteral("PersistanceHi"), kInt},
        {QStringLiteral("InactivityTimeout"), kInt},
    };
    // The 16 report names add 32 columns between the fixed settings and the channel settings.
    c += reportColumns(HistorySchema::profileReportNames());
    // Channels count from 1 and the number replaces %1: channel 2 gives FreqOut2EU and
    // FreqOut2SetAccumulation. The point tables made in schema() use the same channel numbers.
    for (int ch = 1; ch <= 2; ++ch) {
        c.append({QStringLiteral("FreqOut%1EU").arg(ch), kInt});
        c.append({QStringLiteral("FreqOut%1SetAccumulation").arg(ch), kYesNo});
    }
    for (int ch = 1; ch <= 4; ++ch) {
        c.append({QStringLiteral("AnalOut%1ST").arg(ch), kInt});
        c.append({QStringLiteral("AnalOut%1EU").arg(ch), kInt});
        c.append({QStringLiteral("AnalOut%1SetAccumulation").arg(ch), kYesNo});
    }
    // The inputs have no SetAccumulation column, unlike the outputs above.
    for (int ch = 1; ch <= 3; ++ch) {
        c.append({QStringLiteral("AnalIn%1ST").arg(ch), kInt});
        c.append({QStringLiteral("AnalIn%1EU").arg(ch), kInt});
    }
    c.append({QStringLiteral("PCBTempInputEU"), kInt});
    return c;
}

// profileID ties a meter to its profile by value only: no foreign key is declared, so the database
// itself neither checks the link nor removes meters along with their profile.
QList<Column> meterColumns() {
    QList<Column> c = {
        {QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY")},
        {QStringLiteral("profileID"), kInt},
        {QStringLiteral("meterIDinZEQ"), kKey},
        {QStringLiteral("MeterModelNumber"), kText},
        {QStringLiteral("MeterSerialNumber"), kText},
        {QStringLiteral("Comment"), kText},
        {QStringLiteral("MeterType"), kInt},
        {QStringLiteral("ReportMask"), kText},
    };
    // The 39 names add 78 columns. This is the full new-style set, so an old-style meter, which
    // writes only its first 25 rows, leaves the other 14 pairs at their defaults: 0 for the flag
    // and null for the status.
    c += reportColumns(HistorySchema::meterReportNames());
    c += {
        {QStringLiteral("DualRotor"), kYesNo},
        {QStringLiteral("LinMethod"), kInt},
        {QStringLiteral("LinEU"), kInt},
        {QStringLiteral("LinAlpha"), kReal},
        {QStringLiteral("LinAlphaEU"), kInt},
        {QStringLiteral("LinRefTemp"), kReal},
        {QStringLiteral("LinRotorAMin"), kReal},
        {QStringLiteral("LinRotorAMax"), kReal},
        {QStringLiteral("LinRotorBMin"), kReal},
        {QStringLiteral("LinRotorBMax"), kReal},
        {QStringLiteral("LinFreqRatioErrRange"), kReal},
        {QStringLiteral("LinFreqRatioErrTimer"), kReal},
        {QStringLiteral("LinFreqRatioErrorOutputFreq"), kReal},
        {QStringLiteral("LinFreqRatioErrorDisplayPercent"), kReal},
        {QStringLiteral("PressureEU"), kInt},
        {QStringLiteral("PressureDiffEU"), kInt},
        {QStringLiteral("FluidName"), kText},
        {QStringLiteral("UnivGasConst"), kReal},
        {QStringLiteral("ThroatDiameter"), kReal},
        {QStringLiteral("UpStreamDiameter"), kReal},
        {QStringLiteral("PressureCoefficient"), kReal},
        {QStringLiteral("ReferencePressure"), kReal},
        {QStringLiteral("TempInputType"), kInt},
        {QStringLiteral("TempInputEU"), kInt},
    };
    return c;
}

// Shared by the technician and company tables. The name is not declared unique, so the database
// accepts the same name twice; id tells such rows apart.
QList<Column> nameColumns() {
    return {{QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY")},
            {QStringLiteral("name"), kKey}};
}

// Operators; "password" holds a password hash or the old cipher's byte list text.
QList<Column> userColumns() {
    return {{QStringLiteral("id"), QStringLiteral("INTEGER PRIMARY KEY")},
            {QStringLiteral("loginID"), kKey},
            {QStringLiteral("password"), kText},
            {QStringLiteral("technicianID"), kInt},
            {QStringLiteral("companyID"), kInt}};
}

// No id column is declared, so the only order the table records is that of SQLite's implicit
// rowid.
QList<Column> kestrixColumns() {
    return {{QStringLiteral("ProfileID"), kInt}, {QStringLiteral("DisplayText"), kText}};
}

// TEXT affinity stores a number bound to X or Y as its text. meterID is the owner column that
// indexStatements() indexes in each of these tables.
QList<Column> pointColumns() {
    return {{QStringLiteral("X"), kText},
            {QStringLiteral("Y"), kText},
            {QStringLiteral("meterID"), kInt}};
}

// The lists keep the order of adding; the maps, keyed by the lower-case name, serve look-ups in
// any case. Two tables whose names differ only in case would share one key, and the later would
// replace the earlier in the maps while the list kept both.
struct Schema {
    QStringList tables;  // creation order
    QStringList pointTables;
    QMap<QString, QList<Column>> columnsByLowerName;
    QMap<QString, QString> tableByLowerName;

    // Fills the list and both maps together so that they name the same tables: "User" is kept
    // under the key "user", and a look-up of "USER" finds it with its own spelling.
    void add(const QString& table, const QList<Column>& columns) {
        tables.append(table);
        tableByLowerName.insert(table.toLower(), table);
        columnsByLowerName.insert(table.toLower(), columns);
    }
};

// C++ runs the initialiser once, even when several threads make the first call together. It copies
// kText and the other type constants above, so the first call belongs after those are set up, not
// in another file's static initialisation.
const Schema& schema() {
    static const Schema s = [] {
        Schema out;
        out.add(QStringLiteral("profile"), profileColumns());
        out.add(QStringLiteral("technician"), nameColumns());
        out.add(QStringLiteral("company"), nameColumns());
        out.add(QStringLiteral("User"), userColumns());
        out.add(QStringLiteral("KestrixDisplay"), kestrixColumns());
        out.add(QStringLiteral("KestrixReport"), kestrixColumns());
        out.add(QStringLiteral("meter"), meterColumns());
        // Collects 33 point tables: 2 FreqOut, 8 AnalOut, 6 AnalIn and 17 with fixed names. An
        // analog channel has a pair, so output channel 1 gives AnalOut1 and AnalOut1_Cal.
        QStringList points;
        for (int c = 1; c <= 2; ++c) points << QStringLiteral("FreqOut%1").arg(c);
        for (int c = 1; c <= 4; ++c)
            points << QStringLiteral("AnalOut%1").arg(c) << QStringLiteral("AnalOut%1_Cal").arg(c);
        for (int c = 1; c <= 3; ++c)
            points << QStringLiteral("AnalIn%1").arg(c) << QStringLiteral("AnalIn%1_Cal").arg(c);
        points << QStringLiteral("PCBTemperature") << QStringLiteral("PCBOscillation")
               << QStringLiteral("RotorSum") << QStringLiteral("cfactor")
               << QStringLiteral("GenGrid") << QStringLiteral("FreqRatio")
               << QStringLiteral("Pressure") << QStringLiteral("PressureDiff")
               << QStringLiteral("Temperature") << QStringLiteral("viscosity")
               << QStringLiteral("specificgravity") << QStringLiteral("ViscCoeff")
               << QStringLiteral("CompConA") << QStringLiteral("CompConB")
               << QStringLiteral("CompConC") << QStringLiteral("CompConD")
               << QStringLiteral("PressureCorrectionCoefficient");
        // Point tables go through add() like the rest, so the table list holds all 40; pointTables
        // repeats these 33 in the same spelling, which the index statements use as it stands.
        for (const QString& t : points) out.add(t, pointColumns());
        out.pointTables = points;
        return out;
    }();
    return s;
}

// Look-up columns, so finding a profile or its children does not scan the history.
const QStringList& indexStatements() {
    // IF NOT EXISTS lets the statements run again on a file that already has the indexes.
    static const QStringList statements = [] {
        QStringList s = {
            QStringLiteral("CREATE INDEX IF NOT EXISTS profile_guid ON profile (guid)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS profile_serial ON profile (ZEQSerialNumber)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS technician_name ON technician (name)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS company_name ON company (name)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS User_login ON \"User\" (loginID)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS KestrixDisplay_profile ON KestrixDisplay (ProfileID)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS KestrixReport_profile ON KestrixReport (ProfileID)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS meter_profile ON meter (profileID)"),
        };
        // arg() replaces both %1 marks: FreqOut1 gives the index "FreqOut1_owner" on "FreqOut1".
        // The 33 statements made here join the 8 above.
        for (const QString& t : schema().pointTables)
            s << QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1_owner\" ON \"%1\" (meterID)").arg(t);
        return s;
    }();
    return statements;
}

// Every table stands in the first version; a table added later names its version.
const SqlSchema& fileSchema() {
    static const SqlSchema s = [] {
        QList<SqlSchema::Table> tables;
        for (const QString& table : schema().tables) {
            // For technician the joined text is "id" INTEGER PRIMARY KEY, "name" TEXT COLLATE
            // NOCASE. The quotes keep a column name from being read as an SQL keyword.
            QStringList defs;
            for (const Column& c : HistorySchema::columns(table))
                defs << u'"' + c.name + QStringLiteral("\" ") + c.type;
            tables.append({table, defs.join(u", ")});
        }
        return SqlSchema(QStringLiteral("History database"), tables, indexStatements());
    }();
    return s;
}

}  // namespace

bool HistorySchema::create(QSqlDatabase& db, QString* error) {
    return fileSchema().create(db, error);
}

bool HistorySchema::createDatabase(const QString& path, QString* error) {
    return fileSchema().createDatabase(path, error);
}

std::unique_ptr<SqlConnection> HistorySchema::open(const QString& path, QString* error) {
    return fileSchema().open(path, SqlSchema::Missing::Make, error);
}

// The path test comes first, as without a path there is no file to name. After that the error
// number decides: only ServiceFailure goes to fault() with the path for its message.
QString HistorySchema::faultOf(const QString& path, const VbError& error) {
    if (path.isEmpty() || error.number() != VbError::ServiceFailure) return error.description();
    return fileSchema().fault(path, error.description());
}

const QStringList& HistorySchema::tableNames() { return schema().tables; }
const QStringList& HistorySchema::pointTableNames() { return schema().pointTables; }

bool HistorySchema::isPointTable(const QString& table) {
    return schema().pointTables.contains(table, Qt::CaseInsensitive);
}

// value() gives an empty text for an unknown key, so an empty result means no such table. A found
// name comes from the fixed list and not from the argument, which is what lets it stand in a
// statement.
QString HistorySchema::tableName(const QString& table) {
    return schema().tableByLowerName.value(table.toLower());
}

// Returns the listed name and not the argument, so "timestamp" on profile gives "TimeStamp". An
// unknown table has an empty column list and so ends in the same empty text as an unknown column.
QString HistorySchema::columnName(const QString& table, const QString& column) {
    for (const Column& c : columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return c.name;
    return {};
}

// An unknown table gives an empty list, not an error. The list is returned by value, so a caller's
// changes do not reach the schema.
QList<HistorySchema::Column> HistorySchema::columns(const QString& table) {
    return schema().columnsByLowerName.value(table.toLower());
}

const QStringList& HistorySchema::profileReportNames() {
    static const QStringList names = {
        QStringLiteral("FO1"), QStringLiteral("FO2"), QStringLiteral("AO1"),
        QStringLiteral("AO2"), QStringLiteral("AO3"), QStringLiteral("AO4"),
        QStringLiteral("PCBTemperature"), QStringLiteral("ClockFreq"),
        QStringLiteral("AnalogIn1"), QStringLiteral("AnalogIn2"), QStringLiteral("AnalogIn3"),
        QStringLiteral("ProgramChecksum"), QStringLiteral("TableChecksum"),
        QStringLiteral("UUTOutput"), QStringLiteral("UUTAFreq"), QStringLiteral("UUTBFreq")};
    return names;
}

// Spelling and order follow the xmlBaseName values of the row table in MeterInfo.cpp. The spelling
// must agree, because MeterInfo::saveToDb() sets a Report and a Status column for each of its
// rows, and a column missing here raises error 3265.
const QStringList& HistorySchema::meterReportNames() {
    static const QStringList names = {
        QStringLiteral("TempIn"), QStringLiteral("FI1"), QStringLiteral("FI2"),
        QStringLiteral("SumF1F2"), QStringLiteral("StrouhalA"), QStringLiteral("RoshkoA"),
        QStringLiteral("StrouhalB"), QStringLiteral("RoshkoB"), QStringLiteral("Visc"),
        QStringLiteral("Density"), QStringLiteral("FlowRateVolume"),
        QStringLiteral("FlowRateMass"), QStringLiteral("KFactor"), QStringLiteral("DetectedA"),
        QStringLiteral("FilteredA"), QStringLiteral("DetectedB"), QStringLiteral("FilteredB"),
        QStringLiteral("DetectedQ"), QStringLiteral("FilteredQ"),
        QStringLiteral("RoshkoSumActual"), QStringLiteral("RoshkoSumReference"),
        QStringLiteral("StrouhalSumReference"), QStringLiteral("StrouhalSumActual"),
        QStringLiteral("FlowRateVolumeDifference"), QStringLiteral("FlowDirection"),
        QStringLiteral("CFactor"), QStringLiteral("Pressure"),
        QStringLiteral("PressureDifferential"), QStringLiteral("ACFM"), QStringLiteral("SCFM"),
        QStringLiteral("Diag1"), QStringLiteral("Diag2"), QStringLiteral("Diag3"),
        QStringLiteral("Diag4"), QStringLiteral("MeterAccumulation"),
        QStringLiteral("RotorRatio"), QStringLiteral("FreqVer"),
        QStringLiteral("MeterAccumulationReverse"), QStringLiteral("PressureCorrectionFactor")};
    return names;
}

}  // namespace zeq
