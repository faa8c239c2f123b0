#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSqlQuery>

#include "app/shell/frmMain.h"
#include "calibration/CalibrationSchema.h"
#include "common/SettingsStore.h"
#include "common/SqlConnection.h"
#include "tests/app/support/WhenModal.h"
#include "tests/support/TestPaths.h"

namespace zeq::test {

// Meter A100 calibrated twice: the older calibration's "Rotor A" curve stored with x 30, 10 and
// 20 and its "Ratio" series without a curve; the newer one's "Rotor A" a single point and its
// "Ratio" a curve of two points.
inline QString calibrationDatabase() {
    const QString path = QDir(freshFolder()).filePath(QStringLiteral("tvCalibration.db"));
    QString error;
    EXPECT_TRUE(CalibrationSchema::createDatabase(path, &error)) << error.toStdString();
    auto connection = SqlConnection::open(path, &error);
    const auto run = [&](const char* sql, const QVariantList& values) {
        QSqlQuery query(connection->db());
        query.prepare(QString::fromLatin1(sql));
        for (const QVariant& v : values) query.addBindValue(v);
        EXPECT_TRUE(query.exec());
        return query.lastInsertId();
    };
    const auto series = [&](const QVariant& meter, const char* name,
                            const QList<std::pair<double, double>>& curve) {
        const QVariant id = run("INSERT INTO series (name, meterid) VALUES (?, ?)", {name, meter});
        for (const auto& [x, y] : curve)
            run("INSERT INTO curve (seriesID, Roshko, Strouhal) VALUES (?, ?, ?)", {id, x, y});
    };
    const char* meter =
        "INSERT INTO meter (SerialNumber, SerialNumberAdjusted, ReCalID) VALUES (?, ?, ?)";
    const QVariant older = run(meter, {"A100", "A100", 0});
    series(older, "Rotor A", {{30, 0.3}, {10, 0.1}, {20, 0.25}});
    series(older, "Ratio", {});
    const QVariant newer = run(meter, {"A100", "A100-R1", 1});
    series(newer, "Rotor A", {{5, 0.5}});
    series(newer, "Ratio", {{2, 0.9}, {1, 0.8}});
    return path;
}

// The calibration database the series picker opens on.
inline void rememberCalibrationDatabase(frmMain& main, const QString& path) {
    SettingsStore().WriteString(SettingsStore::Hive::CurrentUser,
                                main.state().sRegBase + QStringLiteral("\\options"),
                                QStringLiteral("caldbDir"), path);
}

// Load Rotor Table: the picker's series for the calibration `reCalID`, then OK (or Cancel).
inline void pickRotorSeries(frmMain& main, const QString& reCalID, const QString& rotor,
                            const QString& ratio, bool ok = true) {
    whenModal([=](QWidget* dialog) {
        const auto box = [dialog](const char* name) {
            return dialog->findChild<QComboBox*>(QString::fromLatin1(name));
        };
        QComboBox* calibration = box("txtReCalID");
        const int row = calibration->findText(reCalID);
        calibration->setCurrentIndex(row);
        emit calibration->activated(row);
        box("txtSeries1")->setCurrentText(rotor);
        box("txtSeries3")->setCurrentText(ratio);
        dialog->findChild<QPushButton*>(ok ? QStringLiteral("cmdOK") : QStringLiteral("cmdCancel"))
            ->click();
    });
    main.tbFilesButton(5)->trigger();
}

}  // namespace zeq::test
