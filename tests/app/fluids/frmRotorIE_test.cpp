/*
 * Drives the dialog that picks a meter, one of its re-calibrations and three of its series from a
 * calibration database. A test builds a database or a plain file in a fresh folder, may store its
 * path in the settings, opens the dialog and works its widgets by object name. The path has to be
 * stored before the dialog is opened, since that is when the dialog takes it up. Results are read
 * from the dialog's public fields, from the settings and from the recorded messages.
 */
#include "app/fluids/frmRotorIE.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include "calibration/CalibrationSchema.h"
#include "common/Notifier.h"
#include "common/SettingsStore.h"
#include "common/SqlConnection.h"
#include "tests/app/support/TestServices.h"
#include "tests/support/TestPaths.h"

using namespace zeq;

namespace {

// Meter A100 calibrated twice (re-calibrations 0 and 1, each with its series), B200 once with
// one series.
QString calibrationDatabase() {
    const QString path = QDir(test::freshFolder()).filePath("tvCalibration.db");
    QString error;
    EXPECT_TRUE(CalibrationSchema::createDatabase(path, &error)) << error.toStdString();
    auto connection = SqlConnection::open(path, &error);
    // Values are bound to the question marks in order. The returned row id is what links series to
    // their meter below.
    const auto run = [&](const QString& sql, const QVariantList& values) {
        QSqlQuery query(connection->db());
        query.prepare(sql);
        for (const QVariant& v : values) query.addBindValue(v);
        EXPECT_TRUE(query.exec());
        return query.lastInsertId();
    };
    // Inserts one calibration: a meter row, then its series rows in the order given, which is also
    // the order the tests expect in the series boxes. Re-calibrations of one meter share
    // SerialNumber and differ in the adjusted number and ReCalID.
    const auto meter = [&](const char* serial, const char* adjusted, int reCalID,
                           const QStringList& series) {
        const QVariant id =
            run("INSERT INTO meter (SerialNumber, SerialNumberAdjusted, ReCalID) VALUES (?, ?, ?)",
                {serial, adjusted, reCalID});
        for (const QString& name : series)
            run("INSERT INTO series (name, meterid) VALUES (?, ?)", {name, id});
    };
    // The two A100 calibrations hold different series in a different order, so a list taken from
    // the wrong one shows up in the comparison.
    meter("A100", "A100", 0, {"Rotor A", "Rotor Sum", "Ratio"});
    meter("A100", "A100-R1", 1, {"Ratio", "Rotor A", "Rotor B", "Rotor Sum"});
    meter("B200", "B200", 0, {"Only"});
    return path;
}

QStringList entries(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
    return out;
}

// The dialogs are locals of the test bodies, so they are destroyed before the services and
// settings they were given.
class RotorPicker : public ::testing::Test {
protected:
    // Uses show() and not a modal loop, so control returns to the test, which can then click and
    // type.
    std::unique_ptr<frmRotorIE> open() {
        auto dialog =
            std::make_unique<frmRotorIE>(frmRotorIE::Setup{services.services, settings, sRegBase});
        dialog->show();
        return dialog;
    }
    void remember(const QString& path) {
        settings.WriteString(SettingsStore::Hive::CurrentUser, sRegBase + "\\options", "caldbDir",
                             path);
    }
    // The default "(none)" tells a value that was not written from one written empty.
    QString remembered() {
        return settings.ReadString(SettingsStore::Hive::CurrentUser, sRegBase + "\\options",
                                   "caldbDir", "(none)");
    }
    // Finds a widget by both class and object name, so renaming a widget in the dialog or changing
    // its class fails here, with the name in the message.
    template <typename T>
    static T& child(QWidget& dialog, const char* name) {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    static QComboBox& box(QWidget& dialog, const char* name) {
        return child<QComboBox>(dialog, name);
    }
    // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so the signal
    // is sent by hand after the index is set.
    static void choose(QComboBox& combo, int index) {
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }

    TestServices services;
    SettingsStore settings;
    // A new random root for a test keeps settings of earlier runs, or of runs at the same time,
    // out of its results.
    QString sRegBase = "Software\\Test\\" + QUuid::createUuid().toString(QUuid::Id128);
    RecordingNotifier notifier;
};

}  // namespace

TEST_F(RotorPicker, TwoMetersAndTwoRecalibrations) {
    const QString path = calibrationDatabase();
    remember(path);
    auto dialog = open();
    EXPECT_EQ(child<QLabel>(*dialog, "lblName").text(), "tvCalibration.db");
    EXPECT_EQ(dialog->dbPath, path);
    // A100 has two meter rows but is listed once.
    EXPECT_EQ(entries(box(*dialog, "txtMeterSN")), QStringList({"A100", "B200"}));
    EXPECT_EQ(box(*dialog, "txtMeterSN").currentText(), "A100");
    // Newest first; the one before the newest selected, and its own series listed.
    EXPECT_EQ(entries(box(*dialog, "txtAdjSN")), QStringList({"A100-R1", "A100"}));
    EXPECT_EQ(entries(box(*dialog, "txtReCalID")), QStringList({"1", "0"}));
    EXPECT_EQ(box(*dialog, "txtReCalID").currentText(), "0");
    EXPECT_EQ(entries(box(*dialog, "txtSeries1")), QStringList({"Rotor A", "Rotor Sum", "Ratio"}));
    // "Rotor Sum" is at index 1 of this list and at index 3 of the newer calibration's list below,
    // so no fixed position would satisfy both checks.
    EXPECT_EQ(box(*dialog, "txtSeries1").currentText(), "Rotor Sum");

    // Choosing the newest re-calibration: both boxes move, its series are listed.
    choose(box(*dialog, "txtReCalID"), 0);
    EXPECT_EQ(box(*dialog, "txtAdjSN").currentText(), "A100-R1");
    EXPECT_EQ(entries(box(*dialog, "txtSeries3")),
              QStringList({"Ratio", "Rotor A", "Rotor B", "Rotor Sum"}));
    EXPECT_EQ(box(*dialog, "txtSeries1").currentText(), "Rotor Sum");
    EXPECT_EQ(box(*dialog, "txtSeries2").currentText(), "Rotor A");
    EXPECT_EQ(box(*dialog, "txtSeries3").currentText(), "Ratio");
    // The two boxes follow each other in both directions: adjusted number 1 is "A100", which moves
    // the other box to "0". The next line goes back to the newest, so that OK takes re-calibration
    // 1.
    choose(box(*dialog, "txtAdjSN"), 1);
    EXPECT_EQ(box(*dialog, "txtReCalID").currentText(), "0");
    choose(box(*dialog, "txtAdjSN"), 0);

    // OK hands over the three series boxes in order as RotorA, RotorB and FreqRatio, and the
    // chosen re-calibration number as CalHistoryID.
    QTest::mouseClick(&child<QPushButton>(*dialog, "cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(dialog->Accepted);
    EXPECT_EQ(dialog->MeterSN, "A100");
    EXPECT_EQ(dialog->RotorA, "Rotor Sum");
    EXPECT_EQ(dialog->RotorB, "Rotor A");
    EXPECT_EQ(dialog->FreqRatio, "Ratio");
    EXPECT_EQ(dialog->CalHistoryID, "1");
    EXPECT_EQ(remembered(), path);
    EXPECT_TRUE(notifier.messages().isEmpty());
}

TEST_F(RotorPicker, OneCalibrationOneSeriesAndUnknownSerials) {
    remember(calibrationDatabase());
    auto dialog = open();
    choose(box(*dialog, "txtMeterSN"), 1);
    EXPECT_EQ(entries(box(*dialog, "txtReCalID")), QStringList({"0"}));
    // With a single calibration there is none before the newest, so the only entry is selected.
    EXPECT_EQ(box(*dialog, "txtReCalID").currentIndex(), 0);
    // B200 has none of the usual series names, and all three boxes fall back to its one series.
    for (const char* name : {"txtSeries1", "txtSeries2", "txtSeries3"})
        EXPECT_EQ(box(*dialog, name).currentText(), "Only") << name;

    QTest::keyClicks(box(*dialog, "txtMeterSN").lineEdit(), "Z");  // "B200Z": no calibration
    EXPECT_EQ(box(*dialog, "txtAdjSN").count(), 0);
    EXPECT_EQ(box(*dialog, "txtReCalID").count(), 0);
    EXPECT_EQ(box(*dialog, "txtSeries1").count(), 0);
}

TEST_F(RotorPicker, DefaultLocationCancelAndTyping) {
    // Nothing was remembered, so the dialog falls back to its default location.
    auto dialog = open();
    QLineEdit& location = child<QLineEdit>(*dialog, "txtDatabaseLocation");
    EXPECT_EQ(location.text(), frmRotorIE::defaultLocation());
    EXPECT_TRUE(frmRotorIE::defaultLocation().endsWith("/database/tvCalibration.db"));
    EXPECT_EQ(child<QLabel>(*dialog, "lblName").text(), "tvCalibration.db");
    EXPECT_TRUE(child<QLabel>(*dialog, "lblDir").text().endsWith("/database/"));
    EXPECT_EQ(box(*dialog, "txtMeterSN").count(), 0);
    // The first use made the database where the setting points: no meters yet, nothing to say.
    EXPECT_TRUE(QFileInfo::exists(frmRotorIE::defaultLocation()));
    EXPECT_TRUE(notifier.messages().isEmpty()) << notifier.messages().join("\n").toStdString();

    const QString path = calibrationDatabase();
    // Cutting three characters drops ".db" and leaves a path to no file. dbPath still follows the
    // text, and the meter list stays empty.
    location.setText(path.left(path.size() - 3));
    EXPECT_EQ(dialog->dbPath, path.left(path.size() - 3));
    EXPECT_EQ(box(*dialog, "txtMeterSN").count(), 0);
    // The keys arrive one at a time at the end of the text, and the meters appear once the path is
    // whole again, without any button.
    QTest::keyClicks(&location, ".db");
    EXPECT_EQ(dialog->dbPath, path);
    EXPECT_EQ(box(*dialog, "txtMeterSN").count(), 2);

    // Cancel leaves the result fields empty, yet the location typed before it is still remembered.
    QTest::mouseClick(&child<QPushButton>(*dialog, "cmdCancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog->Accepted);
    EXPECT_TRUE(dialog->MeterSN.isEmpty() && dialog->RotorA.isEmpty() &&
                dialog->CalHistoryID.isEmpty());
    EXPECT_EQ(remembered(), path);
}

TEST_F(RotorPicker, AFileThatIsNoCalibrationDatabaseIsLeftAndNamed) {
    const QString path = QDir(test::freshFolder()).filePath("tvCalibration.db");
    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // 2048 bytes of 'x' have no SQLite header. The size check at the end shows that the file was
    // not replaced by a new database.
    text.write(QByteArray(2048, 'x'));
    text.close();
    remember(path);
    auto dialog = open();
    EXPECT_EQ(box(*dialog, "txtMeterSN").count(), 0);
    EXPECT_EQ(notifier.messages(), QStringList({"Error in RawData:meters\r\nCalibration database " +
                                                path + ": not a database"}));
    EXPECT_EQ(QFileInfo(path).size(), 2048);
}

TEST_F(RotorPicker, BrowseOffersCalibrationDatabasesFirst) {
    const QString path = calibrationDatabase();
    auto dialog = open();
    // The answer has to be set before the click, because the file dialog is asked and answered
    // within it.
    services.fileDialog.answer(path);
    QTest::mouseClick(&child<QPushButton>(*dialog, "cmdLogBrowse"), Qt::LeftButton);
    ASSERT_EQ(services.fileDialog.requests().size(), 1);
    const auto& request = services.fileDialog.requests()[0];
    EXPECT_TRUE(request.selectedNameFilter.contains("*.db"))
        << request.selectedNameFilter.toStdString();
    EXPECT_TRUE(request.nameFilters.first().contains("*.db"));
    EXPECT_EQ(box(*dialog, "txtMeterSN").count(), 2);
}
