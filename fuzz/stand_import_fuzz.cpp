// Stand imports: whatever the stand's points hold (zero, infinite or missing values, any job ids),
// the import and the series derivations end with a result and reported errors, never a crash.
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "calibration/CalibrationSchema.h"
#include "calibration/RawData.h"
#include "common/Notifier.h"

namespace {

QString tempDatabase(const char* name) {
    return QDir::temp().filePath(QStringLiteral("%1_fuzz_%2.db").arg(QLatin1String(name), QUuid::createUuid().toString(QUuid::Id128)));
}

// The import reads its stand from a file, as it attaches it to the calibration database.
struct Databases {
    QString calibration = tempDatabase("calibration");
    QString standFile = tempDatabase("stand");
    QSqlDatabase stand = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("stand"));
    Databases() {
        QString error;
        zeq::CalibrationSchema::createDatabase(calibration, &error);
        stand.setDatabaseName(standFile);
    }
    ~Databases() {
        QFile::remove(calibration);
        QFile::remove(standFile);
    }
};

// Eight bytes a value, nine values a point: a job id (0 to 3) and V1, V2, V3, V4, V5, V12, V20, V21.
void fillStand(QSqlDatabase& stand, const uint8_t* data, size_t size) {
    QSqlQuery(stand).exec(QStringLiteral("DROP TABLE IF EXISTS DataPoint"));
    QStringList columns;
    for (int v = 1; v <= 37; ++v) columns << QStringLiteral("V%1 REAL").arg(v);
    QSqlQuery(stand).exec(QStringLiteral("CREATE TABLE DataPoint (JobRecordID INTEGER, %1)").arg(columns.join(", ")));
    for (size_t at = 0; at + 9 * 8 <= size && at < 40 * 72; at += 9 * 8) {
        QSqlQuery q(stand);
        q.prepare(QStringLiteral("INSERT INTO DataPoint (JobRecordID, V1, V2, V3, V4, V5, V12, V20, V21) VALUES "
                                 "(?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(int(data[at] % 4));
        for (int k = 1; k < 9; ++k) {
            double v;
            std::memcpy(&v, data + at + 8 * k, sizeof v);
            q.addBindValue(v);
        }
        q.exec();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Databases databases;
    zeq::RecordingNotifier notifier;
    if (!databases.stand.isOpen()) databases.stand.open();
    fillStand(databases.stand, data, size);
    zeq::RawData raw;
    raw.dbDirSetByString(databases.calibration);
    raw.setUnattended(true);
    const QString two = size % 2 ? QStringLiteral("2") : QString();
    raw.importCaldb(QStringLiteral("SN"), databases.stand, {QStringLiteral("1"), QStringLiteral("3")}, {two, QString()},
                    {QStringLiteral("Oil"), QStringLiteral("Water")}, {QString(), QStringLiteral("Ann")}, true, true,
                    true, true);
    return 0;
}
