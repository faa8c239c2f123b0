/*
 * Keeps profiles as database rows and builds them back: a profile row holds the values, and other
 * tables hold the meters, the Kestrix lines and the names of technicians and companies. A save
 * runs in one transaction, compares the profile with the row stored under its guid and, if they
 * differ, inserts a new row under a new guid, so the earlier row stays. Loads go through fill into
 * a new Profile, which replaces the target once the tables and meters have been read. A column or
 * Kestrix line that cannot be read is reported without stopping the load. Saving and loading
 * mirror each other, so a column or form changed on one side needs its match on the other and in
 * takeUnkeptForms, or unchanged profiles will look changed.
 */
#include "profile/ProfileHistory.h"

#include <QSqlQuery>
#include <cctype>
#include <functional>
#include <limits>
#include <optional>

#include "common/Notifier.h"
#include "common/SqlConnection.h"
#include "common/SqlSteps.h"
#include "common/SqlTransaction.h"
#include "common/ValueText.h"
#include "common/VbError.h"
#include "common/cStringHandler.h"
#include "common/modGUID.h"
#include "profile/AnalogOutputs.h"
#include "profile/ErrorTrap.h"
#include "profile/FrequencyOutputs.h"
#include "profile/HistoryRow.h"
#include "profile/HistorySchema.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/PCB_TemperatureInput.h"
#include "profile/Profile.h"
#include "profile/RowValue.h"
#include "profile/cls_AnalogInputs.h"
#include "profile/cls_Grid.h"

namespace zeq {

namespace {

using namespace Qt::StringLiterals;

const QString kCrLf = QStringLiteral("\r\n");
const QString kProfile = QStringLiteral("profile");
const QString kKestrixDisplay = QStringLiteral("KestrixDisplay");
const QString kKestrixReport = QStringLiteral("KestrixReport");
// The averages the history keeps lie strictly between 0 and this.
constexpr double kAverageLimit = 660000;
// What a recordset without a current row answers.
const QString kNoCurrentRecord = QStringLiteral(
    "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
    "requires a current record.");

// Runs `body` with its errors trapped for `where`; a failure of the database names the file.
template <typename Body>
bool trapOnFile(const QString& where, const QString& location, Body&& body) {
    // The inner catch rewords the error before the outer trap reports it. Errors of other types
    // pass the inner catch and reach trapErrors unchanged.
    return trapErrors(where, [&] {
        try {
            body();
        } catch (const VbError& e) {
            const QString described = HistorySchema::faultOf(location, e);
            // An unchanged text means there is nothing to add, so the original error goes on as it
            // is. Otherwise the number is kept and the description alone is replaced.
            if (described == e.description()) throw;
            throw VbError(e.number(), described);
        }
    });
}

std::unique_ptr<SqlConnection> openOrRaise(const QString& location) {
    QString error;
    auto connection = HistorySchema::open(location, &error);
    // Turns the null result into an error, so that callers can open the file inside their own trap
    // or try block.
    if (!connection) throw VbError::service(error);
    return connection;
}

// The bus id column holds the value of the id's hexadecimal digits.
double busIdValue(const QString& busId) {
    for (const QChar c : busId) {
        // The range test comes first because isxdigit is defined only for values that fit an
        // unsigned char. The loop also refuses signs, blanks and an "0x" prefix, which toLongLong
        // would accept.
        if (c.unicode() > 0x7f || !std::isxdigit(c.unicode())) throw VbError::typeMismatch();
    }
    bool ok = false;
    const qint64 value = busId.toLongLong(&ok, 16);
    // "1F" gives 31 and "7FFFFFFF" is the largest id accepted; "80000000" overflows. An empty text
    // would also end here, so both callers test for it beforehand.
    if (!ok || value > std::numeric_limits<int32_t>::max()) throw VbError::overflow();
    return double(value);
}

QString busIdText(const QVariant& stored) {
    // Reads the column as a number, rounds it and writes it in upper-case hexadecimal without
    // padding, so 31 becomes "1F". The unsigned cast gives a negative value its 32-bit pattern: -1
    // becomes "FFFFFFFF".
    const int32_t value = ValueText::roundToInt32(ValueText::toDouble(stored.toString()));
    return QString::number(uint32_t(value), 16).toUpper();
}

// The bus id a load gives back for `busId` stored; none when it cannot be stored.
std::optional<QString> busIdReloaded(const QString& busId) {
    if (busId.isEmpty()) return busId;
    try {
        // Takes the same way as a save followed by a load, without the database, so "1f" and "1F"
        // end in the same text.
        QString text = busIdText(busIdValue(busId));
        return modGUID::PadID(text);
    } catch (const VbError&) {
        // An empty optional equals no bus id text, so takeUnkeptForms leaves the stored id alone
        // in this case.
        return std::nullopt;
    }
}

// An empty text is stored as empty text, not as no value.
QVariant stored(const QString& text) { return text.isNull() ? QVariant(QString(u""_s)) : QVariant(text); }
// Serves the numbers and flags. For a QString the overload above is chosen, because an ordinary
// function wins over a template that matches equally well.
template <typename T>
QVariant stored(const T& value) {
    return QVariant(value);
}

// Both ends are excluded: 0 and 660000 are not kept, 0.5 is. writeColumns and takeUnkeptForms
// share this test so that they agree on which averages a load cannot give back.
bool averageKept(double value) { return value > 0 && value < kAverageLimit; }

QVariant required(const HistoryRow& row, const QString& column) {
    const std::optional<QVariant> value = row.value(column);
    // In readColumns this error ends the reading of the columns that follow, so use it just for
    // values a row cannot do without.
    if (!value) throw VbError::invalidUseOfNull();
    return *value;
}

QDateTime storedTime(const QVariant& value) {
    const QString text = value.toString();
    // Tries the form "2024-03-05 14:07:09.250" first and then ISO text such as
    // "2024-03-05T14:07:09". A text that fits neither raises.
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!time.isValid()) time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) throw VbError::typeMismatch();
    return time;
}

// Reports the same text under the two names that fill uses for its own traps.
void reportNoCurrentRow() {
    Notifier::reportError(QStringLiteral("Profile:dbLoadProfile"), kNoCurrentRecord);
    Notifier::reportError(QStringLiteral("Profile:LoadRecordset"), kNoCurrentRecord);
}

}  // namespace

// Profile's history members.

bool Profile::SaveProfileToDb(const QString& DatabaseLocation) {
    return ProfileHistory::save(*this, DatabaseLocation);
}

bool Profile::LoadProfileFromDb_GUID(const QString& DatabaseLocation, const QString& GUID) {
    return ProfileHistory::load(*this, DatabaseLocation, QStringLiteral("guid"), GUID,
                                QStringLiteral("profile:LoadProfileFromDb_GUID"));
}

bool Profile::LoadProfileFromDb_ID(const QString& DatabaseLocation, qint64 ProfileID) {
    return ProfileHistory::load(*this, DatabaseLocation, QStringLiteral("id"), ProfileID,
                                QStringLiteral("profile:LoadProfileFromDb_ID"));
}

QString Profile::LoadProfilesFromDb_ZEQ15SN(const QString& DatabaseLocation,
                                            const QString& SerialNumber) {
    return ProfileHistory::listBySerialNumber(*this, DatabaseLocation, SerialNumber);
}

bool Profile::LoadRecordset(const HistoryRow& Rs, QSqlDatabase& conn) {
    return ProfileHistory::loadRecordset(*this, Rs, conn);
}

bool Profile::FindTechandCompany(const QString& DatabaseLocation) {
    return ProfileHistory::findTechandCompany(*this, DatabaseLocation);
}

// Saving.

bool ProfileHistory::save(Profile& profile, const QString& location) {
    // storedUnchanged may give the profile a new guid before anything is written. The old one is
    // put back below if the save fails, so the profile does not carry a guid that no row has.
    const QString previousGuid = profile.m_guid;
    bool saved = false;
    trapOnFile(QStringLiteral("profile:SaveProfileToDb"), location, [&] {
        const auto connection = openOrRaise(location);
        QSqlDatabase& db = connection->db();
        // Declared after the connection and therefore destroyed before it, so the transaction ends
        // while the database is still open.
        SqlTransaction transaction(db);
        if (!transaction.active()) throw VbError::service(transaction.error());
        // An unchanged profile counts as saved. No row is written, so there is nothing to commit.
        if (storedUnchanged(profile, db)) {
            saved = true;
            return;
        }
        // A false result arrives without an error being raised. Leaving here skips the commit, and
        // `saved` stays false.
        if (!writeRows(profile, db)) return;
        if (!transaction.commit()) throw VbError::service(transaction.error());
        saved = true;
    });
    if (!saved) profile.m_guid = previousGuid;
    return saved;
}

bool ProfileHistory::storedUnchanged(Profile& profile, QSqlDatabase& db) {
    if (!profile.m_guid.isEmpty()) {
        const QList<HistoryRow> rows =
            HistoryRow::selectWhere(db, kProfile, QStringLiteral("guid"), profile.m_guid);
        // A guid that this database does not know is kept, and the profile is saved under it. This
        // is how a profile from elsewhere enters without losing its identity.
        if (rows.isEmpty()) return false;
        Profile stored;
        // The row does not hold the report style, so it is taken from the profile. loadRecordset
        // passes it on to the profile it fills and from there to the meters.
        stored.setOldReportStyle(profile.OldReportStyle());
        if (loadRecordset(stored, rows.first(), db)) {
            // Evens out the differences that storing itself causes; without it such a profile
            // would compare as changed at each save and gain another row.
            takeUnkeptForms(profile, stored);
            if (profile.isSameAs(&stored)) return true;
        }
    }
    // Reached when there is no guid yet, when the stored profile differs or when it cannot be
    // loaded. The new guid keeps the new row apart from the old one.
    profile.m_guid = modGUID::NewGUIDHex();
    return false;
}

bool ProfileHistory::writeRows(Profile& profile, QSqlDatabase& db) {
    const qint64 techId = nameId(db, QStringLiteral("technician"), profile.m_techName);
    const qint64 companyId = nameId(db, QStringLiteral("company"), profile.m_companyName);
    // The row is created first because its id links the Kestrix lines and the meters to the
    // profile.
    HistoryRow row = HistoryRow::insertNew(db, kProfile);
    row.setValue(QStringLiteral("techID"), techId);
    row.setValue(QStringLiteral("companyID"), companyId);
    // Both steps fill the same row, so it is updated once, after both have succeeded.
    if (!writeColumns(profile, row) || !writeTables(profile, row, db)) return false;
    row.update(db);
    // The chain stops at the first step that fails, and the false result makes save leave without
    // committing.
    return writeKestrix(db, kKestrixDisplay, row.id(), profile.m_kestrixDisplay,
                        QStringLiteral("Profile:saveKestrixDisplayToDb")) &&
           writeKestrix(db, kKestrixReport, row.id(), profile.m_kestrixReport,
                        QStringLiteral("Profile:saveKestrixReportToDb")) &&
           writeMeters(profile, row.id(), db);
}

// Pairs each column with a function that yields its value, so a conversion runs inside that
// column's own trap and not while the list is being built. A bus id such as "XY" is then reported
// as a single failure.
bool ProfileHistory::writeColumns(Profile& p, HistoryRow& row) {
    using Value = std::function<std::optional<QVariant>()>;
    const auto always = [](auto value) {
        return [value]() -> std::optional<QVariant> { return stored(value); };
    };
    const auto average = [](double value) {
        return [value]() -> std::optional<QVariant> {
            // An average outside the limits leaves its column unset. takeUnkeptForms makes up for
            // that after a load.
            if (!averageKept(value)) return std::nullopt;
            return value;
        };
    };
    QList<std::pair<QString, Value>> columns = {
        {QStringLiteral("guid"), always(p.m_guid)},
        {QStringLiteral("ZEQModelNumber"), always(p.m_zeqModelNumber)},
        {QStringLiteral("ZEQSerialNumber"), always(p.m_zeqSerialNumber)},
        {QStringLiteral("RTC"), always(p.m_rtc)},
        {QStringLiteral("BusID"),
         [&p]() -> std::optional<QVariant> {
             const QString busId = p.BusID();
             // An empty id has no numeric value, so the column is left unset, and readColumns then
             // leaves the profile's id as it is.
             if (busId.isEmpty()) return std::nullopt;
             return busIdValue(busId);
         }},
        {QStringLiteral("OutputAverage"), average(p.m_outputAverage)},
        {QStringLiteral("InputAverage"), average(p.m_inputAverage)},
        {QStringLiteral("PowerUpMode"), always(int32_t(p.m_powerUpMode))},
        {QStringLiteral("CarrierFrequency"), always(p.m_carrierFrequency)},
        {QStringLiteral("ClockFrequency"), always(p.m_clockFrequency)},
        {QStringLiteral("Revision"), always(p.m_revision)},
        {QStringLiteral("ReportMask"), [&p]() -> std::optional<QVariant> { return p.ReportMasks(1); }},
        {QStringLiteral("FluidStandTemp"), always(p.m_standardTemperature)},
        {QStringLiteral("FluidStandPress"), always(p.m_standardPressure)},
        {QStringLiteral("LowFlowCutOff"), always(p.m_lowFlowCutOff)},
        {QStringLiteral("PersistanceLow"), always(p.m_persistanceLow)},
        {QStringLiteral("PersistanceHi"), always(p.m_persistanceHi)},
        {QStringLiteral("InactivityTimeout"), always(p.m_inactivityTimeout)},
    };
    for (const udtReportItem& item : p.m_report.rows()) {
        columns.append({QStringLiteral("Report") + item.XMLBaseName, always(item.Enabled)});
        columns.append({QStringLiteral("Status") + item.XMLBaseName, always(item.Value)});
    }
    bool written = true;
    for (const auto& [column, value] : columns) {
        // Bindings are named through init-captures, which every supported compiler accepts.
        const auto write = [&, &column = column, &value = value] {
            if (const std::optional<QVariant> v = value()) row.setValue(column, *v);
        };
        // The &= does not short-circuit, so the remaining columns are still tried after a failure
        // and all bad values are reported in one go. One failure is enough to make the result
        // false.
        written &= trapErrors(QStringLiteral("Profile:SaveToDb"), write);
    }
    return written;
}

bool ProfileHistory::writeTables(Profile& p, HistoryRow& row, QSqlDatabase& db) {
    // Saves the channels into the same profile row, and stops at the first one that returns false.
    for (int16_t c = 1; c <= 4; ++c)
        if (!p.AnalogOutputs(c)->saveToDb(row, db)) return false;
    for (int16_t c = 1; c <= 2; ++c)
        if (!p.FrequencyOutputs(c)->saveToDb(row, db)) return false;
    for (int16_t c = 1; c <= 3; ++c)
        if (!p.AnalogInputs(c)->saveToDb(row, db)) return false;
    // Raises instead of using a null pointer; the trap in save then reports it.
    if (!p.PCBTemperatureInput()) throw VbError::objectNotSet();
    return p.PCBTemperatureInput()->saveToDb(row, db) && p.PCBOscillation()->saveToDb(row, db);
}

bool ProfileHistory::writeKestrix(QSqlDatabase& db, const QString& table, qint64 profileId,
                                  const KestrixRows& rows, const QString& where) {
    return trapErrors(where, [&] {
        if (rows.Count() == 0) return;
        QSqlQuery insert(db);
        // A table name cannot be a bound parameter, so it is put into the text, and the callers
        // pass one of the two constants above. The id and the lines themselves are bound.
        SqlSteps::prepare(
            insert,
            QStringLiteral("INSERT INTO \"%1\" (ProfileID, DisplayText) VALUES (?, ?)").arg(table));
        // The insertion order matters: readKestrix sorts by rowid to get the lines back in
        // sequence, and no position is stored.
        for (int16_t i = 0; i < rows.Count(); ++i) {
            insert.bindValue(0, profileId);
            insert.bindValue(1, rows.Get(i));
            SqlSteps::exec(insert);
        }
    });
}

bool ProfileHistory::writeMeters(Profile& profile, qint64 profileId, QSqlDatabase& db) {
    for (const std::shared_ptr<MeterInfo>& meter : *profile.Meters()) {
        HistoryRow row = HistoryRow::insertNew(db, QStringLiteral("meter"));
        // The meter receives the profile's id, which is what readMeters later selects by.
        if (!meter->saveToDb(profileId, row, db)) return false;
    }
    return true;
}

qint64 ProfileHistory::nameId(QSqlDatabase& db, const QString& table, const QString& name) {
    // An empty name gets id 0 and no row of its own.
    if (name.isEmpty()) return 0;
    const QList<HistoryRow> rows = HistoryRow::selectWhere(db, table, QStringLiteral("name"), name);
    // A known name is shared between profiles, and the first match is used. A new one is inserted
    // within the transaction of save, so it is committed together with the profile that needs it.
    if (!rows.isEmpty()) return rows.first().id();
    HistoryRow row = HistoryRow::insertNew(db, table);
    row.setValue(QStringLiteral("name"), name);
    row.update(db);
    return row.id();
}

QString ProfileHistory::nameOf(QSqlDatabase& db, const QString& table,
                               const std::optional<QVariant>& id) {
    // A missing id, a missing row and a row without a name all give an empty text, so callers need
    // no separate handling.
    if (!id) return {};
    const std::optional<HistoryRow> row = HistoryRow::load(db, table, id->toLongLong());
    if (!row) return {};
    const std::optional<QVariant> name = row->value(QStringLiteral("name"));
    return name ? name->toString() : QString();
}

// Loading.

bool ProfileHistory::load(Profile& target, const QString& location, const QString& column,
                          const QVariant& value, const QString& where) {
    return loadRow(target, location, column, value, where, true);
}

// Looks up the guid of `like` and, unlike load, returns false without a report when there is no
// such row.
bool ProfileHistory::loadStored(Profile& target, const QString& location, const Profile& like) {
    if (!loadRow(target, location, QStringLiteral("guid"), like.m_guid,
                 QStringLiteral("profile:LoadProfileFromDb_GUID"), false))
        return false;
    // Gives the loaded profile the forms that `like` has, so that a comparison between the two
    // shows real differences and not traces of storage.
    takeUnkeptForms(like, target);
    return true;
}

bool ProfileHistory::loadRow(Profile& target, const QString& location, const QString& column,
                             const QVariant& value, const QString& where, bool reportMissing) {
    // Declared outside the trapped body because the connection must stay open for loadRecordset,
    // which reads further tables after the trap has ended.
    std::unique_ptr<SqlConnection> connection;
    std::optional<HistoryRow> row;
    const bool found = trapOnFile(where, location, [&] {
        connection = openOrRaise(location);
        const QList<HistoryRow> rows = HistoryRow::selectWhere(connection->db(), kProfile, column, value);
        // When several rows match, the first is used.
        if (!rows.isEmpty()) row = rows.first();
    });
    // Separates an error, which the trap has already reported, from a search that worked but found
    // no row.
    if (!found) return false;
    if (!row) {
        if (reportMissing) reportNoCurrentRow();
        return false;
    }
    return loadRecordset(target, *row, connection->db());
}

QString ProfileHistory::listBySerialNumber(Profile& target, const QString& location,
                                           const QString& serialNumber) {
    try {
        const auto connection = openOrRaise(location);
        QSqlDatabase& db = connection->db();
        cStringHandler collected;
        // Holds the latest profile listed. The target changes after the loop, so a failure
        // part-way leaves it as it was; on success it becomes the last match.
        std::optional<Profile> last;
        for (const HistoryRow& row :
             HistoryRow::selectWhere(db, kProfile, QStringLiteral("ZEQSerialNumber"), serialNumber)) {
            Profile listed;
            keepUnstored(target, listed);
            if (!fill(listed, row, db)) return {};
            // Must be taken before `listed` is moved from below. An empty text means that writing
            // failed, and the whole listing is then given up.
            const QString document = listed.ProfileToXml();
            if (document.isEmpty()) return {};
            collected.Append(document);
            last = std::move(listed);
        }
        // Without a match the target stays unchanged and the answer is a Profiles element with no
        // profile in it, which differs from the empty text given for a failure.
        if (last) target = std::move(*last);
        return QStringLiteral("<Profiles>") + kCrLf + collected.Value() + kCrLf +
               QStringLiteral("</Profiles>");
    } catch (const std::exception&) {
        return {};
    }
}

bool ProfileHistory::loadRecordset(Profile& target, const HistoryRow& row, QSqlDatabase& db) {
    Profile fresh;
    // Runs before fill, because readMeters copies the report style from the profile being filled.
    keepUnstored(target, fresh);
    if (!fill(fresh, row, db)) return false;
    target = std::move(fresh);
    return true;
}

void ProfileHistory::takeUnkeptForms(const Profile& like, Profile& stored) {
    // Takes over the original spelling if it would load as exactly the stored id, for example "1f"
    // where the store gives back the form of "1F". A really different id stays different.
    if (busIdReloaded(like.m_busID) == stored.m_busID) stored.m_busID = like.m_busID;
    for (auto [average, kept] : {std::pair{like.m_outputAverage, &stored.m_outputAverage},
                                 std::pair{like.m_inputAverage, &stored.m_inputAverage}}) {
        // An average of 660000 is not written and loads as 0, so it is restored from `like`. A
        // stored value other than 0 is left alone and will show up as a difference.
        if (!averageKept(average) && *kept == 0) *kept = average;
    }
    const std::shared_ptr<Meters>& meters = like.m_meters;
    // Meters are matched by position, which makes sense only for equal counts. Otherwise they are
    // left as loaded.
    if (!meters || !stored.m_meters || meters->Count() != stored.m_meters->Count()) return;
    for (int16_t i = 1; i <= meters->Count(); ++i) {
        const MeterInfo& from = *meters->Item(i);
        MeterInfo& into = *stored.m_meters->Item(i);
        // Two comments can agree as a whole and still be divided differently over their four
        // lines. In that case the division of `like` is taken; comments with different text are
        // left to count as a change.
        if (from.Comment_All() != into.Comment_All()) continue;
        for (int16_t line = 0; line < 4; ++line) into.setComment(line, from.Comment(line));
    }
}

void ProfileHistory::keepUnstored(const Profile& from, Profile& into) {
    // The row has no column for the report style, so it comes from the profile being replaced. The
    // saved date is not carried over because readColumns takes it from the row.
    into.setOldReportStyle(from.m_oldReportStyle);
    into.m_firmwareProgramChecksum = from.m_firmwareProgramChecksum;
    into.m_firmwareTableChecksum = from.m_firmwareTableChecksum;
    into.m_checkSumOfAllValues = from.m_checkSumOfAllValues;
    into.m_calData = from.m_calData;
}

bool ProfileHistory::fill(Profile& profile, const HistoryRow& row, QSqlDatabase& db) {
    // The result is ignored on purpose of the flow: a failed column is reported and the remaining
    // steps still run. The return value depends on the tables and meters alone.
    trapErrors(QStringLiteral("Profile:dbLoadProfile"), [&] { readColumns(profile, row, db); });
    readKestrix(db, kKestrixDisplay, row.id(), profile.m_kestrixDisplay,
                QStringLiteral("Profile:loadKestrixDisplayToDb"));
    readKestrix(db, kKestrixReport, row.id(), profile.m_kestrixReport,
                QStringLiteral("Profile:loadKestrixReportFromDb"));
    return trapErrors(QStringLiteral("Profile:LoadRecordset"), [&] {
        readTables(profile, row, db);
        readMeters(profile, row.id(), db);
    });
}

// Stops at the first column that cannot be read; the columns after it keep their values.
void ProfileHistory::readColumns(Profile& p, const HistoryRow& row, QSqlDatabase& db) {
    p.m_guid = required(row, QStringLiteral("guid")).toString();
    p.m_savedDate = storedTime(required(row, QStringLiteral("TimeStamp")));
    p.setZEQModelNumber(required(row, QStringLiteral("ZEQModelNumber")).toString());
    p.setZEQSerialNumber(required(row, QStringLiteral("ZEQSerialNumber")).toString());
    RowValue::read(row, QStringLiteral("RTC"), p.m_rtc);
    if (const auto busId = row.value(QStringLiteral("BusID"))) p.setBusID(busIdText(*busId));
    RowValue::read(row, QStringLiteral("OutputAverage"), p.m_outputAverage);
    RowValue::read(row, QStringLiteral("InputAverage"), p.m_inputAverage);
    // Goes through text so that the conversion and its errors are those of ValueText; a column
    // without a value raises before that.
    const auto requiredInt = [&row](const char* column) {
        return ValueText::toInt32(required(row, QString::fromUtf8(column)).toString());
    };
    p.setPowerUpMode(PowerUpMode_Type{requiredInt("PowerUpMode")});
    p.setCarrierFrequency(requiredInt("CarrierFrequency"));
    p.setClockFrequency(requiredInt("ClockFrequency"));
    RowValue::read(row, QStringLiteral("Revision"), p.m_revision);
    if (const auto mask = row.value(QStringLiteral("ReportMask")))
        p.setReportMasksWithoutMeterBits(mask->toString());
    RowValue::read(row, QStringLiteral("FluidStandTemp"), p.m_standardTemperature);
    RowValue::read(row, QStringLiteral("FluidStandPress"), p.m_standardPressure);
    RowValue::read(row, QStringLiteral("LowFlowCutOff"), p.m_lowFlowCutOff);
    RowValue::read(row, QStringLiteral("PersistanceLow"), p.m_persistanceLow);
    RowValue::read(row, QStringLiteral("PersistanceHi"), p.m_persistanceHi);
    RowValue::read(row, QStringLiteral("InactivityTimeout"), p.m_inactivityTimeout);
    for (int16_t i = 0; i <= p.ReportItemCount(); ++i) {
        const QString base = p.ReportItem(i).XMLBaseName;
        // The flag is required while the status below is optional. A missing flag therefore ends
        // the reading, and a missing status leaves the item's value as it is.
        p.ReportItemSetEnabledOnly(
            i, ValueText::toBool(required(row, QStringLiteral("Report") + base).toString()));
        if (const auto status = row.value(QStringLiteral("Status") + base))
            p.ReportItemSetValue(i, status->toString());
    }
    // The names come last, so an earlier column that raises leaves them unread as well.
    p.setTechName(nameOf(db, QStringLiteral("technician"), row.value(QStringLiteral("techID"))));
    p.setCompanyName(nameOf(db, QStringLiteral("company"), row.value(QStringLiteral("companyID"))));
}

void ProfileHistory::readKestrix(QSqlDatabase& db, const QString& table, qint64 profileId,
                                 KestrixRows& rows, const QString& where) {
    // Stands outside the trap, so the list starts empty even when the query fails.
    rows.Clear();
    trapErrors(where, [&] {
        QSqlQuery select(db);
        select.setForwardOnly(true);
        SqlSteps::prepare(
            select,
            QStringLiteral("SELECT DisplayText FROM \"%1\" WHERE ProfileID = ? ORDER BY rowid")
                .arg(table));
        select.addBindValue(profileId);
        SqlSteps::exec(select);
        while (select.next()) rows.Set(select.value(0).toString());
    });
}

void ProfileHistory::readTables(Profile& p, const HistoryRow& row, QSqlDatabase& db) {
    // A missing object raises, and the trap in fill turns that into a failed load.
    if (!p.PCBTemperatureInput()) throw VbError::objectNotSet();
    p.PCBTemperatureInput()->LoadRecordset(row, db);
    p.PCBOscillation()->LoadRecordset(row, db);
    for (int16_t c = 1; c <= 2; ++c) p.FrequencyOutputs(c)->LoadRecordset(row, db);
    for (int16_t c = 1; c <= 4; ++c) p.AnalogOutputs(c)->LoadRecordset(row, db);
    for (int16_t c = 1; c <= 3; ++c) p.AnalogInputs(c)->LoadRecordset(row, db);
}

void ProfileHistory::readMeters(Profile& profile, qint64 profileId, QSqlDatabase& db) {
    // The meters gather in a new collection that is handed over after the last one has loaded, so
    // an error part-way leaves the profile's collection as it was.
    auto meters = std::make_shared<Meters>();
    for (const HistoryRow& row :
         HistoryRow::selectWhere(db, QStringLiteral("meter"), QStringLiteral("profileID"), profileId)) {
        auto meter = std::make_shared<MeterInfo>();
        meter->setOldReportStyle(profile.m_oldReportStyle);
        meter->LoadRecordset(row.id(), row, db);
        meters->AddMeter(meter);
    }
    profile.setMeters(meters);
}

// Reading the names alone.

bool ProfileHistory::findTechandCompany(Profile& profile, const QString& location) {
    // Without a guid there is no row to look for, and that counts as success.
    if (profile.m_guid.isEmpty()) return true;
    const QString where = QStringLiteral("Profile:FindTechandCompany");
    if (location.isEmpty()) {
        Notifier::reportError(where, QStringLiteral("Empty connection string"));
        return false;
    }
    QString error;
    // Opened outside the trap, so a failure is shown as a plain message and not reported under
    // this method's name.
    const auto connection = HistorySchema::open(location, &error);
    if (!connection) {
        Notifier::show(error);
        return false;
    }
    return trapOnFile(where, location, [&] {
        QSqlDatabase& db = connection->db();
        const QList<HistoryRow> rows =
            HistoryRow::selectWhere(db, kProfile, QStringLiteral("guid"), profile.m_guid);
        // An unknown guid is no error: the names stay as they are and the result is true.
        if (rows.isEmpty()) return;
        // Both names are read before either is set, so an error in the second lookup changes
        // nothing. An empty result does not replace a name the profile already has.
        const QString company = nameOf(db, QStringLiteral("company"), rows.first().value(QStringLiteral("companyID")));
        const QString tech = nameOf(db, QStringLiteral("technician"), rows.first().value(QStringLiteral("techID")));
        if (!company.isEmpty()) profile.setCompanyName(company);
        if (!tech.isEmpty()) profile.setTechName(tech);
    });
}

}  // namespace zeq
