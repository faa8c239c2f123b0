#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "LinkRig.h"
#include "profile/Profile.h"
#include "tests/profile/SampleProfile.h"
#include "tools/zeqsim/SimServer.h"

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

// A sample profile of device "01" saved in `dir`; empty when it could not be saved.
QString sampleFile(const QTemporaryDir& dir, int meters, int points) {
    Profile sample;
    sample::fillProfile(sample, meters, points);
    sample.setBusID("01");
    const QString file = dir.filePath(QStringLiteral("sample-%1-%2.tvp").arg(meters).arg(points));
    return sample.SaveProfileToXMLfile(file) ? file : QString();
}

TEST(ZeqLink, ReadThenWriteRoundTripsAProfileFile) {
    QTemporaryDir dir;
    const QString held = sampleFile(dir, 2, 5);
    ASSERT_FALSE(held.isEmpty());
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
    const QString file = sampleFile(dir, 1, 2);
    ASSERT_FALSE(file.isEmpty());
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

// zeqlink against the simulator hosted here, so every frame that reaches it is seen; the event
// loop runs while zeqlink does. Each run keeps its settings (--token) to itself.
struct RecordedSim {
    explicit RecordedSim(const QString& profile) {
        sim.addDevice("01").profile()->LoadProfileFromXMLFile(profile);
        for (int attempt = 0; attempt < 50 && port == 0; ++attempt) {
            const auto candidate = quint16(QRandomGenerator::global()->bounded(20000, 32000));
            if (sim.listenTcp(candidate, nullptr)) port = candidate;
        }
    }
    struct Run {
        int status = -1;
        QString errors;
    };
    Run zeqlink(const QStringList& args) {
        QProcess link;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("ZEQ_HOME");
        link.setProcessEnvironment(environment);
        link.start(ZEQLINK_PATH, args);
        LinkRig::waitUntil([&] { return link.state() == QProcess::NotRunning; }, 60000);
        Run run{link.exitStatus() == QProcess::NormalExit ? link.exitCode() : -1,
                QString::fromLocal8Bit(link.readAllStandardError())};
        if (link.state() != QProcess::NotRunning) {
            link.kill();
            link.waitForFinished();
        }
        return run;
    }
    QString address() const { return "127.0.0.1:" + QString::number(port); }
    sim::SimServer sim;
    quint16 port = 0;
};

TEST(ZeqLink, RefusedRequestsEndAtOnceWithTwoAndNothingReachesTheDevice) {
    QTemporaryDir dir;
    const QString file = sampleFile(dir, 1, 2);
    ASSERT_FALSE(file.isEmpty());
    RecordedSim rig(file);
    ASSERT_NE(rig.port, 0);
    const QString out = dir.filePath("read.tvp");

    // A request that can be sent reaches the simulator: what is recorded here is real.
    const auto read = rig.zeqlink({"read", "--tcp", rig.address(), "--bus", "01", "--out", out});
    ASSERT_EQ(read.status, 0) << read.errors.toStdString();
    ASSERT_FALSE(rig.sim.recorder().receivedFrames().isEmpty());
    rig.sim.recorder().clear();

    const QString busFault = "Bus id must be one or two hexadecimal digits";
    const QString tokenFault = "Settings fault: the access token";
    const struct {
        QStringList args;
        QString reason;
    } cases[] = {
        {{"read", "--bus", "Z}", "--out", out}, busFault},
        {{"read", "--bus", "123", "--out", out}, busFault},
        {{"read", "--bus", "17", "--token", "AB}C", "--out", out}, tokenFault},
        {{"write", "--bus", "1}", file}, busFault},
        {{"write", "--bus", "01", "--token", "AB}C", file}, tokenFault},
        {{"read", "--bus", "01", "--out", dir.filePath("missing/read.tvp")},
         "the --out folder does not exist"},
        {{"read", "--bus", "01", "--out", dir.path()}, "--out names a folder"},
    };
    for (const auto& c : cases) {
        // Its own watchdog would end it after one second with status 1: a 2 ended it sooner,
        // however long the busy machine took to start it.
        const auto run =
            rig.zeqlink(QStringList{"--tcp", rig.address(), "--timeout", "1"} + c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(run.status, 2) << what << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(c.reason)) << what << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains("AB}C")) << what;
        EXPECT_TRUE(rig.sim.recorder().receivedFrames().isEmpty()) << what;
    }
}

}  // namespace
}  // namespace zeq::test
