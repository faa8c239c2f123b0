#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "profile/Profile.h"
#include "tests/profile/SampleProfile.h"

namespace zeq::test {
namespace {

// zeqsim as a process, on a free TCP port below 32768, holding `profile`.
struct SimProcess {
    explicit SimProcess(const QString& profile, const QStringList& faults = {}) {
        for (int attempt = 0; attempt < 20 && port == 0; ++attempt) {
            const int candidate = QRandomGenerator::global()->bounded(20000, 32000);
            process.start(
                ZEQSIM_PATH,
                QStringList{"--tcp", QString::number(candidate), "--profile", profile} + faults);
            if (process.waitForReadyRead(5000) &&
                process.readLine().trimmed().toInt() == candidate) {
                port = candidate;
            } else {
                process.kill();
                process.waitForFinished();
            }
        }
    }
    ~SimProcess() {
        process.kill();
        process.waitForFinished();
    }
    QString address() const { return "127.0.0.1:" + QString::number(port); }
    QProcess process;
    int port = 0;
};

int zeqlink(const QStringList& args, QString* errors = nullptr) {
    QProcess link;
    link.start(ZEQLINK_PATH, args);
    link.waitForFinished(120000);
    if (errors) *errors = QString::fromLocal8Bit(link.readAllStandardError());
    return link.exitStatus() == QProcess::NormalExit ? link.exitCode() : -1;
}

TEST(ZeqLink, ReadThenWriteRoundTripsAProfileFile) {
    QTemporaryDir dir;
    Profile sample;
    sample::fillProfile(sample, 2, 5);
    sample.setBusID("01");
    const QString held = dir.filePath("held.tvp");
    ASSERT_TRUE(sample.SaveProfileToXMLfile(held));
    SimProcess sim(held);
    ASSERT_NE(sim.port, 0);

    const QString first = dir.filePath("first.tvp"), second = dir.filePath("second.tvp");
    QString errors;
    ASSERT_EQ(zeqlink({"read", "--tcp", sim.address(), "--bus", "01", "--out", first}, &errors), 0)
        << errors.toStdString();
    ASSERT_EQ(zeqlink({"write", "--tcp", sim.address(), "--bus", "01", first}, &errors), 0)
        << errors.toStdString();
    ASSERT_EQ(zeqlink({"read", "--tcp", sim.address(), "--bus", "01", "--out", second}, &errors), 0)
        << errors.toStdString();
    Profile a, b;
    ASSERT_TRUE(a.LoadProfileFromXMLFile(first));
    ASSERT_TRUE(b.LoadProfileFromXMLFile(second));
    EXPECT_TRUE(a.isSameAs(&b));
    EXPECT_EQ(a.Meters()->Count(), 2);
}

TEST(ZeqLink, WriteLeavingParametersUnacknowledgedExitsWithThree) {
    QTemporaryDir dir;
    Profile sample;
    sample::fillProfile(sample, 1, 2);
    const QString file = dir.filePath("one.tvp");
    ASSERT_TRUE(sample.SaveProfileToXMLfile(file));
    SimProcess sim(file, {"--drop", "P:2:100"});
    ASSERT_NE(sim.port, 0);
    QString errors;
    EXPECT_EQ(zeqlink({"write", "--tcp", sim.address(), "--bus", "01", file}, &errors), 3);
    EXPECT_TRUE(errors.contains("parameter 2 of meter 00")) << errors.toStdString();
}

TEST(ZeqLink, ExitStatusForBadUsageAndFailure) {
    EXPECT_EQ(zeqlink({"read", "--bus", "01", "--out", "x.tvp"}), 2);
    EXPECT_EQ(zeqlink({"fetch", "--tcp", "127.0.0.1:1", "--bus", "01"}), 2);
    EXPECT_EQ(zeqlink({"read", "--tcp", "127.0.0.1:70000", "--bus", "01", "--out", "x.tvp"}), 2);
    QString errors;
    EXPECT_EQ(zeqlink({"read", "--tcp", "127.0.0.1:1", "--bus", "01", "--timeout", "2", "--out",
                       QTemporaryDir().filePath("x.tvp")},
                      &errors),
              1);
    EXPECT_FALSE(errors.isEmpty());
}

}  // namespace
}  // namespace zeq::test
