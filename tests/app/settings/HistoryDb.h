/*
 * Builds a history database in a folder from freshFolder and gives tests a short way to fill and
 * read it. The constructor creates the schema, add saves a profile described by plain specs
 * through the profile library, and value runs SQL for reads and updates alike. Failures are
 * reported as test expectations, which do not stop the test. addSample stores three profiles and
 * keeps their row ids in a, b and c, which are 0 until then.
 */
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QSqlQuery>
#include <memory>

#include "common/SqlConnection.h"
#include "profile/HistorySchema.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/cls_Fluid.h"
#include "profile/cls_Linearization.h"
#include "tests/support/TestPaths.h"

namespace zeq::test {

// A history database of the history window's tests, filled through the profile library.
class HistoryDb {
public:
    struct MeterSpec {
        QString model;
        QString serial;
        QString comment;
        QString fluid;
    };
    struct ProfileSpec {
        QString tech;
        QString company;
        QString serial;
        QString busId;
        double outputAverage = 0;
        QList<MeterSpec> meters;
    };

    HistoryDb() : m_path(QDir(freshFolder()).filePath(QStringLiteral("ZEQ15.db"))) {
        QString error;
        EXPECT_TRUE(HistorySchema::createDatabase(m_path, &error)) << error.toStdString();
    }
    const QString& path() const { return m_path; }

    static void fill(Profile& p, const ProfileSpec& spec) {
        p.setTechName(spec.tech);
        p.setCompanyName(spec.company);
        p.setZEQModelNumber(QStringLiteral("ZEQ15"));
        p.setZEQSerialNumber(spec.serial);
        p.setBusID(spec.busId);
        p.setOutputAverage(spec.outputAverage);
        int n = 0;
        for (const MeterSpec& m : spec.meters) {
            auto meter = std::make_shared<MeterInfo>();
            // Meters are numbered from "1" within their profile, in the order of the spec's list.
            meter->setIDinZEQ(QString::number(++n));
            meter->setModelNumber(m.model);
            meter->setSerialNumber(m.serial);
            meter->setComment_All(m.comment);
            meter->Fluid()->setName(m.fluid);
            // The first meter is dual, the second is not, and so on, so the rows of one profile
            // differ in this column too.
            meter->Linearization()->setDualRotor(n % 2 == 1);
            p.Meters()->AddMeter(meter);
        }
    }
    // Stores a new profile; its row id.
    qint64 add(const ProfileSpec& spec) {
        Profile p;
        fill(p, spec);
        EXPECT_TRUE(p.SaveProfileToDb(m_path));
        // The save is only asked whether it succeeded, so the new row is found again by the
        // profile's GUID.
        return value(QStringLiteral("SELECT id FROM profile WHERE guid = ?"), {p.GUID()})
            .toLongLong();
    }
    void setTimeStamp(qint64 id, const QString& stamp) {
        // An UPDATE gives no row, so the returned value is invalid and is ignored. The values bind
        // in the order of the question marks: the stamp first, then the id.
        value(QStringLiteral("UPDATE profile SET TimeStamp = ? WHERE id = ?"), {stamp, id});
    }
    // The first value of a statement's first row (invalid when there is none).
    QVariant value(const QString& sql, const QVariantList& values = {}) const {
        QString error;
        const auto connection = SqlConnection::open(m_path, &error);
        // Declared after the connection and so destroyed before it; a query must not outlive the
        // database connection it uses.
        QSqlQuery q(connection->db());
        EXPECT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant& v : values) q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    qint64 count(const QString& table) const {
        // A table name cannot be a bound value, so it goes into the statement's text as a quoted
        // identifier.
        return value(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLongLong();
    }

    // Three profiles: A with two meters, B with none, C with one; technicians stored in the
    // order A, B, C, so their ids do not follow the names' order.
    void addSample() {
        // A and C share their company and ZEQ serial number, so a filter on either finds both
        // profiles.
        a = add({QStringLiteral("O'Brien Jr"),
                 QStringLiteral("Acme"),
                 QStringLiteral("SN-1"),
                 QStringLiteral("5"),
                 2.5,
                 {{QStringLiteral("M-A1"), QStringLiteral("S1"), QStringLiteral("left"),
                   QStringLiteral("Oil")},
                  {QStringLiteral("M-A2"), QStringLiteral("S2"), QStringLiteral("right"),
                   QStringLiteral("Oil")}}});
        b = add({QStringLiteral("Smith"),
                 QStringLiteral("Zeta"),
                 QStringLiteral("SN-2"),
                 QStringLiteral("7"),
                 1,
                 {}});
        c = add({QStringLiteral("Adams"),
                 QStringLiteral("Acme"),
                 QStringLiteral("SN-1"),
                 QStringLiteral("12"),
                 3,
                 {{QStringLiteral("M-C"), QStringLiteral("S3"), QStringLiteral("new"),
                   QStringLiteral("Water 50%")}}});
        // Set after saving, to give the date tests known values. C's stamp is exactly midnight, so
        // that it meets an end date of 2026-03-01 to the millisecond.
        setTimeStamp(a, QStringLiteral("2026-01-05 10:00:00.000"));
        setTimeStamp(b, QStringLiteral("2026-02-10 09:30:00.000"));
        setTimeStamp(c, QStringLiteral("2026-03-01 00:00:00.000"));
    }
    qint64 a = 0, b = 0, c = 0;

private:
    QString m_path;
};

}  // namespace zeq::test
