#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace zeq {

class HistoryRow;
class KestrixRows;
class Profile;

// A profile's rows in the history database: the profile row with its technician and company,
// its channel and board tables, its Kestrix rows and its meters. Stored rows are never updated:
// a changed profile is stored again under a new GUID, an unchanged one not at all.
class ProfileHistory {
public:
    // One transaction: any failure rolls the whole save back, is reported once, and leaves the
    // GUID as it was. True also when an unchanged copy is stored already.
    static bool save(Profile& profile, const QString& location);
    // By guid or by row id; false after a reported failure, with the target unchanged.
    static bool load(Profile& target, const QString& location, const QString& column,
                     const QVariant& value, const QString& where);
    // The profile stored under the GUID of `like`, as load gives it with `like`'s own forms
    // where the history cannot tell them apart (takeUnkeptForms); false without a word when
    // none is (a failure to read the history is reported).
    static bool loadStored(Profile& target, const QString& location, const Profile& like);
    // "<Profiles>" CR LF, the document of every profile stored for the serial number, CR LF,
    // "</Profiles>"; an empty text on any failure. The target holds the last one listed.
    static QString listBySerialNumber(Profile& target, const QString& location,
                                      const QString& serialNumber);
    // Fills a fresh profile (with the target's report style and what the database does not
    // keep) from a stored row and moves it into the target when the load ran to its end.
    static bool loadRecordset(Profile& target, const HistoryRow& row, QSqlDatabase& db);
    // False after a reported failure to read the history.
    static bool findTechandCompany(Profile& profile, const QString& location);

private:
    static bool loadRow(Profile& target, const QString& location, const QString& column,
                        const QVariant& value, const QString& where, bool reportMissing);
    // Gives the profile the GUID it is stored under; true when its unchanged copy is stored.
    static bool storedUnchanged(Profile& profile, QSqlDatabase& db);
    // False after a part reported its failure; raises on the save's own failures.
    static bool writeRows(Profile& profile, QSqlDatabase& db);
    // The profile's own columns, each written on its own; false when one failed (reported).
    static bool writeColumns(Profile& profile, HistoryRow& row);
    static bool writeTables(Profile& profile, HistoryRow& row, QSqlDatabase& db);
    static bool writeKestrix(QSqlDatabase& db, const QString& table, qint64 profileId,
                             const KestrixRows& rows, const QString& where);
    static bool writeMeters(Profile& profile, qint64 profileId, QSqlDatabase& db);
    // The id of the row named so (any case), added when there is none; 0 for an empty name.
    static qint64 nameId(QSqlDatabase& db, const QString& table, const QString& name);
    // The name of the row with that id; empty when there is none.
    static QString nameOf(QSqlDatabase& db, const QString& table, const std::optional<QVariant>& id);

    // The history keeps some values only in a form of its own: the comment lines joined, the
    // bus id as a number, an average only within its range. Where `like`, stored now, would
    // come back as `stored` holds such a value, `stored` takes `like`'s form of it, so that a
    // comparison finds only what the history tells apart.
    static void takeUnkeptForms(const Profile& like, Profile& stored);
    // What the history does not keep, taken from the profile being replaced.
    static void keepUnstored(const Profile& from, Profile& into);
    static bool fill(Profile& profile, const HistoryRow& row, QSqlDatabase& db);
    static void readColumns(Profile& profile, const HistoryRow& row, QSqlDatabase& db);
    static void readKestrix(QSqlDatabase& db, const QString& table, qint64 profileId,
                            KestrixRows& rows, const QString& where);
    static void readTables(Profile& profile, const HistoryRow& row, QSqlDatabase& db);
    static void readMeters(Profile& profile, qint64 profileId, QSqlDatabase& db);
};

}  // namespace zeq
