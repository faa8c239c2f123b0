/*
 * Finds one calibration of a serial number. The look-ups meter, series and master differ in their
 * SELECT and share the helper first, which adds the ReCalID condition and the order and reads a
 * single row. seriesOfMeter stands apart: it starts from a known meter ID and may write.
 */
#include "calibration/MeterLookup.h"

namespace zeq {

namespace {

// Tells first which columns the SELECT delivers, so that it does not read one that is absent.
enum class Source { Meter, Series, Master };

// Adds the ReCalID condition and the newest-first order, and reads the first row.
std::optional<MeterLookup::Row> first(CalConnection& c, Source source, QString sql,
                                      QVariantList values, const QString& reCalColumn,
                                      const QString& tieOrder, int16_t ReCalID) {
    // 0 is a real number, the one a first calibration gets, so only a negative value drops the
    // condition. The SQL passed in must already end in a WHERE clause, since AND is appended to
    // it.
    if (ReCalID >= 0) {
        sql += QStringLiteral(" AND ") + reCalColumn + QStringLiteral(" = ?");
        values << int(ReCalID);
    }
    // Of the numbers 0, 1 and 2 the row with 2 is taken; tieOrder makes the choice repeatable when
    // rows share a number.
    sql += QStringLiteral(" ORDER BY ") + reCalColumn + QStringLiteral(" DESC, ") + tieOrder +
           QStringLiteral(" LIMIT 1");
    Recordset rs = c.select(sql, values);
    if (rs.atEnd()) return std::nullopt;
    MeterLookup::Row row;
    row.ID = rs.int32Value(QStringLiteral("ID"));
    row.ReCalID = rs.int16Value(QStringLiteral("ReCalID"));
    if (source != Source::Master)
        row.SerialNumberAdjusted = rs.textValue(QStringLiteral("SerialNumberAdjusted"));
    if (source == Source::Series) row.SeriesID = rs.int32Value(QStringLiteral("SeriesID"));
    return row;
}

}  // namespace

std::optional<MeterLookup::Row> MeterLookup::meter(CalConnection& c, const QString& MeterSN,
                                                   int16_t ReCalID) {
    return first(c, Source::Meter,
                 QStringLiteral("SELECT ID, ReCalID, SerialNumberAdjusted FROM meter WHERE "
                                "SerialNumber = ?"),
                 {MeterSN}, QStringLiteral("ReCalID"), QStringLiteral("ID DESC"), ReCalID);
}

std::optional<MeterLookup::Row> MeterLookup::series(CalConnection& c, const QString& MeterSN,
                                                    const QString& SeriesName, int16_t ReCalID) {
    // The conditions on meter columns drop a series whose meter row is gone, because its joined
    // columns are null.
    return first(c, Source::Series,
                 QStringLiteral("SELECT series.ID AS SeriesID, meter.ID AS ID, meter.ReCalID AS "
                                "ReCalID, meter.SerialNumberAdjusted AS SerialNumberAdjusted "
                                "FROM series LEFT JOIN meter ON series.meterid = meter.ID WHERE "
                                "meter.SerialNumber = ? AND series.name = ?"),
                 {MeterSN, SeriesName}, QStringLiteral("meter.ReCalID"),
                 QStringLiteral("meter.ID DESC, series.ID"), ReCalID);
}

std::optional<MeterLookup::Row> MeterLookup::master(CalConnection& c, const QString& MeterSN,
                                                    int16_t ReCalID) {
    // The ID of masterMeterList is not a key and may repeat, so rowid breaks ties.
    return first(c, Source::Master,
                 QStringLiteral("SELECT ID, ReCalID FROM masterMeterList WHERE SerialNumber = ?"),
                 {MeterSN}, QStringLiteral("ReCalID"), QStringLiteral("rowid"), ReCalID);
}

int32_t MeterLookup::seriesOfMeter(CalConnection& c, int32_t meterID, const QString& SeriesName) {
    // The schema allows the same name twice under one meter; the lowest ID then wins.
    Recordset rs = c.select(
        QStringLiteral("SELECT ID FROM series WHERE name = ? AND meterid = ? ORDER BY ID LIMIT 1"),
        {SeriesName, meterID});
    if (!rs.atEnd()) return rs.int32Value(QStringLiteral("ID"));
    // Runs on the caller's connection, so a series added inside a transaction, as in SetRaw,
    // disappears again on a rollback.
    return int32_t(c.execute(QStringLiteral("INSERT INTO series (name, meterid) VALUES (?, ?)"),
                             {SeriesName, meterID}));
}

}  // namespace zeq
