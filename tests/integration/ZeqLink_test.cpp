#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>

#include "LinkRig.h"
#include "link/ReadBackComparison.h"
#include "profile/PCB_TemperatureInput.h"
#include "profile/Profile.h"
#include "tests/profile/ReadBackProfiles.h"
#include "tests/profile/SampleProfile.h"
#include "tests/support/Deadline.h"
#include "tests/support/SpecialFiles.h"
#include "tools/zeqsim/SimLiveValues.h"
#include "tools/zeqsim/SimServer.h"

namespace zeq::test {
namespace {

using namespace std::chrono_literals;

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

struct LinkRun {
    int status = -1;
    QString errors;
};

// One zeqlink run with a settings folder of its own (--token is stored there); the event
// loop runs meanwhile, so a simulator hosted here answers.
LinkRun zeqlink(const QStringList& args) {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZEQ_HOME", home.path());
    QProcess link;
    link.setProcessEnvironment(environment);
    link.start(ZEQLINK_PATH, args);
    LinkRig::waitUntil([&] { return link.state() == QProcess::NotRunning; }, 120000);
    LinkRun run{link.exitStatus() == QProcess::NormalExit ? link.exitCode() : -1,
                QString::fromLocal8Bit(link.readAllStandardError())};
    if (link.state() != QProcess::NotRunning) {
        link.kill();
        link.waitForFinished();
    }
    return run;
}

// The link to a zeqsim process over TCP, every event in `log`.
struct LinkToProcess {
    explicit LinkToProcess(int port) {
        comm.setRS232Connection(false);
        comm.setRemoteIP(QStringLiteral("127.0.0.1"));
        comm.setPort(int16_t(port));
        comm.setPortOpen(true);
    }
    QStringList entries(const QString& prefix) const { return LinkEventLog::entries(log, prefix); }
    QStringList log;
    TVcomm comm;
    LinkEventLog events{comm, log};
};

// A sample profile of device "01" saved in `dir`; empty when it could not be saved.
QString sampleFile(const QTemporaryDir& dir, int meters, int points) {
    Profile sample;
    sample::fillProfile(sample, meters, points);
    sample.setBusID("01");
    const QString file = dir.filePath(QStringLiteral("sample-%1-%2.tvp").arg(meters).arg(points));
    return sample.SaveProfileToXMLfile(file) ? file : QString();
}

// A folder with a sample profile and a simulator `Sim` holding it; ready() when both are.
template <class Sim>
struct OnSample {
    template <class... Faults>
    OnSample(int meters, int points, Faults&&... faults)
        : file(sampleFile(dir, meters, points)), sim(file, std::forward<Faults>(faults)...) {}
    bool ready() const { return !file.isEmpty() && sim.port != 0; }
    QTemporaryDir dir;
    QString file;
    Sim sim;
};

TEST(ZeqLink, ReadThenWriteRoundTripsAProfileFile) {
    OnSample<SimProcess> rig(2, 5);
    ASSERT_TRUE(rig.ready());
    const QString address = rig.sim.address();
    const QString first = rig.dir.filePath("first.tvp"), second = rig.dir.filePath("second.tvp");
    for (const QStringList& args :
         {QStringList{"read", "--tcp", address, "--bus", "01", "--out", first},
          QStringList{"write", "--tcp", address, "--bus", "01", first},
          QStringList{"read", "--tcp", address, "--bus", "01", "--out", second}}) {
        const LinkRun run = zeqlink(args);
        ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    }
    Profile a, b;
    ASSERT_TRUE(a.LoadProfileFromXMLFile(first));
    ASSERT_TRUE(b.LoadProfileFromXMLFile(second));
    EXPECT_TRUE(a.isSameAs(&b));
    EXPECT_EQ(a.Meters()->Count(), 2);
}

// A parameter the device never takes is written again after each read-back that finds it other
// than written; the write then exits with three, naming it. One it never answers but holds as
// written (its value is the one an erased device keeps) reads back as written: the write is true.
TEST(ZeqLink, AWriteTheDeviceDoesNotTakeWholeExitsWithThree) {
    const struct {
        const char* drop;
        int status;
    } cases[] = {{"P:A:100", 3}, {"P:3:100", 0}};
    for (const auto& c : cases) {
        OnSample<SimProcess> rig(1, 2, QStringList{"--drop", c.drop});
        ASSERT_TRUE(rig.ready());
        const LinkRun run = zeqlink({"write", "--tcp", rig.sim.address(), "--bus", "01", rig.file});
        EXPECT_EQ(run.status, c.status) << c.drop << ": " << run.errors.toStdString();
        if (c.status == 0) continue;
        EXPECT_EQ(run.errors,
                  "zeqlink: The ZEQ did not take the profile as written. It holds other values "
                  "than were written: parameter 10 of meter 01 is \"\", written \"TV-1\".\n"
                  "not written: parameter 10 of meter 01\n");
    }
}

// Given a fault on its command line, zeqsim makes zeqlink end with the status and text that
// say what the device holds.
TEST(ZeqLink, ExitStatusAndTextSayWhatTheDeviceHolds) {
    const struct {
        const char* name;
        QStringList faults;
        bool write;
        int status;
        QStringList says;
    } cases[] = {
        {"late answers to a read", {"--delay", "150"}, false, 0, {}},
        {"late answers to a write", {"--delay", "150"}, true, 0, {}},
        {"a reply frame of the read lost, read again", {"--drop-reply", "3"}, false, 0, {}},
        {"a frame of every read lost",
         {"--drop-read-frame", "3"},
         false,
         4,
         {"The profile read is incomplete: the ZEQ did not send parameter ",
          "Read again before you write."}},
        {"silent in the middle of the write",
         {"--silent-after", "30"},
         true,
         3,
         {"The ZEQ stopped answering at ", "It was erased and is partly written; parameters ",
          " were sent but not acknowledged, so the ZEQ may hold them: ",
          "\nnot written: parameter "}},
        // The device may have taken what it never answered.
        {"silent after the erase",
         {"--silent-after", "1"},
         true,
         3,
         {"The ZEQ stopped answering at parameter 1 of meter 00. It was erased; parameters 1 to 3 "
          "of meter 00 were sent after the erase but not acknowledged, so the ZEQ may hold "
          "them: "}},
        // It took the Erase All and parameters 1 and 2, answering them, and 3 to 5 unanswered.
        {"mute after its third request",
         {"--mute-after", "3"},
         true,
         3,
         {"The ZEQ stopped answering at parameter 3 of meter 00. It was erased and is partly "
          "written; parameters 3 to 5 of meter 00 were sent but not acknowledged, so the ZEQ may "
          "hold them: "}},
        {"the first 20 requests lost on the line", {"--lose-first", "20"}, true, 0, {}},
        {"a read-all without its end",
         {"--endless-read"},
         false,
         1,
         {"zeqlink: The ZEQ kept sending the profile without its end (parameter 255): it began "
          "the profile again after "}},
        // Named once, as a note: the read comes whole.
        {"junk before the first reply",
         {"--junk-before-reply", "1"},
         false,
         0,
         {"zeqlink note: Reply frame longer than 4096 bytes discarded.\n"}},
        {"every write step refused",
         {"--refuse-writes", "ERR 12 rejected"},
         true,
         3,
         {"zeqlink: The ZEQ refused parameter 1 of meter 00: \"ERR 12 rejected\". The ZEQ was "
          "erased and nothing was written after the erase: ",
          "\nnot written: parameter 1 of meter 00, "}},
        {"an acknowledgement garbled, its frame sent again", {"--garble-reply", "12"}, true, 0, {}},
        {"the connection cut",
         {"--close-after", "200"},
         true,
         3,
         {"Connection closed by ZEQ. The ZEQ was erased and is partly written; parameter ",
          " was sent but not acknowledged, so the ZEQ may hold it: ", "\nnot written: parameter "}},
        // What every read-back shows is what the device holds: it is named as the device sent
        // it.
        {"a value acknowledged and never kept",
         {"--keep", "38"},
         true,
         3,
         {"zeqlink: The ZEQ did not take the profile as written. It holds other values than were "
          "written: the ZEQ does not hold parameter 56 of meter 01 (written \"0\").\n"
          "not written: parameter 56 of meter 01\n"}},
        {"a value kept as the device writes it",
         {"--keep", "38:0.00001"},
         true,
         3,
         {"It holds other values than were written: parameter 56 of meter 01 is \"0.00001\", "
          "written \"0\".\n"}},
        // Quoted as the device sent it, not as the profile's default it reads as; told once.
        {"a number kept as a text the profile cannot take",
         {"--keep", "38:abc"},
         true,
         3,
         {"zeqlink note: Parameter 56 of meter 01 came as \"abc\", which the profile cannot take: "
          "the value was not taken.\n",
          "It holds other values than were written: parameter 56 of meter 01 is \"abc\", "
          "written \"0\".\n"}},
        {"every row acknowledged, one of each table kept",
         {"--keep-rows", "1"},
         true,
         3,
         {"It holds other values than were written: the row count of the linearization table "
          "(parameter 61) of meter 01 is \"1\", written \"2\"; the linearization table "
          "(parameter 62) of meter 01 holds 1 of the 2 rows written, not row 2; ",
          "\nnot written: the row count of the linearization table (parameter 61) of meter 01, "
          "row 2 of the linearization table (parameter 62) of meter 01, "}},
        {"every reply for another meter",
         {"--answer-as-meter", "07"},
         false,
         1,
         {"zeqlink: The ZEQ sent items for meter 07, which this profile cannot hold.\n"}},
    };
    for (const auto& c : cases) {
        OnSample<SimProcess> rig(1, 2, c.faults);
        ASSERT_TRUE(rig.ready()) << c.name;
        const QString out = rig.dir.filePath("read.tvp");
        const QStringList args =
            c.write ? QStringList{"write", "--tcp", rig.sim.address(), "--bus", "01", rig.file}
                    : QStringList{"read", "--tcp", rig.sim.address(), "--bus", "01", "--out", out};
        const LinkRun run = zeqlink(args);
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.errors.toStdString();
        if (c.says.isEmpty()) {
            EXPECT_EQ(run.errors, QString()) << c.name;
        }
        for (const QString& text : c.says)
            EXPECT_TRUE(run.errors.contains(text)) << c.name << ": " << run.errors.toStdString();
        // Told once, with no message of the profile library before it.
        EXPECT_LE(run.errors.count("zeqlink: "), 1) << c.name;
        EXPECT_LE(run.errors.count("zeqlink note: "), 1) << c.name;
        EXPECT_FALSE(run.errors.contains("Error in "))
            << c.name << ": " << run.errors.toStdString();
        // A read that ended is saved, the warning or not; one that failed is not.
        if (!c.write) {
            EXPECT_EQ(QFileInfo::exists(out), c.status != 1) << c.name;
        }
    }
}

// The reply frames of a read-all of `file`, held as zeqsim holds it, `quirks` set up first.
QList<sim::SimDevice::Reply> streamOf(const QString& file,
                                      const std::function<void(sim::SimDevice&)>& quirks = {}) {
    auto held = std::make_shared<Profile>();
    if (!held->LoadProfileFromXMLFile(file)) return {};
    held->setBusID("01");
    sim::SimDevice device("01");
    device.holdWritten(held);
    if (quirks) quirks(device);
    return device.answer({"01", "00", {{'P', 0, "?:0000"}}});
}

// The index, from 0, of the first reply frame of a read-all of `file` whose items `pick` picks;
// -1 when none.
int replyFrame(const QString& file, const std::function<bool(const QByteArray&)>& pick,
               const std::function<void(sim::SimDevice&)>& quirks = {}) {
    const auto replies = streamOf(file, quirks);
    for (int i = 0; i < replies.size(); ++i)
        if (pick(replies[i].items)) return i;
    return -1;
}

// The item head of parameter `id` ("PD3=").
QByteArray head(int id) {
    return "P" + QByteArray::number(id, 16).toUpper().rightJustified(2, '0') + "=";
}

// One reply frame of the read reaches the host twice, on its heels, in one read or in every read:
// the copy is dropped (a frame of table rows would add rows the device does not hold), and the read
// comes whole.
TEST(ZeqLink, AReadWithAReplyFrameTwiceComesWhole) {
    QTemporaryDir dir;
    Profile filled;  // the channel tables with rows too
    sample::fillProfile(filled, 2, 5, 5);
    filled.setBusID("01");
    const QString sample = dir.filePath("sample.tvp");
    ASSERT_TRUE(filled.SaveProfileToXMLfile(sample));
    const auto startsWith = [](int id) {
        return [id](const QByteArray& items) { return items.startsWith(head(id)); };
    };
    const struct {
        const char* name;
        std::function<bool(const QByteArray&)> frame;
    } cases[] = {
        {"a point table's rows", startsWith(211)},
        {"a linearization table's rows", startsWith(68)},
        {"Kestrix display rows", startsWith(225)},
        {"values", startsWith(5)},
        {"comment lines", startsWith(13)},
        {"a table's count with its rows",
         [](const QByteArray& items) {
             return items.contains(head(210)) && items.contains(head(211));
         }},
    };
    for (const auto& c : cases) {
        const int frame = replyFrame(sample, c.frame);
        ASSERT_GE(frame, 0) << c.name;
        for (const char* fault : {"--repeat-reply", "--repeat-read-frame"}) {
            SimProcess sim(sample, {fault, QString::number(frame + 1)});
            ASSERT_NE(sim.port, 0) << c.name;
            const QString out = dir.filePath("read.tvp");
            QFile::remove(out);
            const LinkRun run =
                zeqlink({"read", "--tcp", sim.address(), "--bus", "01", "--out", out});
            EXPECT_TRUE(QFileInfo::exists(out)) << c.name;
            EXPECT_EQ(run.status, 0) << c.name << fault << ": " << run.errors.toStdString();
            EXPECT_EQ(run.errors, QString()) << c.name << fault;
        }
    }
}

// A device that changes between streams, or sends a value the profile cannot take: the read
// saves what the device holds with 0, or ends with 4 naming what it could not read; never a
// document of values the device did not send, or held at no one moment.
TEST(ZeqLink, AReadSavesOnlyWhatTheDeviceHeldAtOneMoment) {
    const QString file = ZEQ_SOURCE_DIR "/tests/fixtures/reports/three_meters.tvp";
    const auto holding = [](const char* item) {
        return [item](const QByteArray& items) { return items.contains(item); };
    };
    // Frames from 1 on the command line: rotor B's maximum and the ratio's error range of meter
    // 01, each beside a table's rows, and its rotor A minimum (12.5).
    const int frames = int(streamOf(file).size());
    const int maximum = replyFrame(file, holding("P3C=")) + 1;
    const int errorRange = replyFrame(file, holding("P41=")) + 1;
    const int minimum = replyFrame(file, holding("P37=12.5")) + 1;
    ASSERT_GT(maximum, 0);
    ASSERT_GT(errorRange, maximum);
    ASSERT_GT(minimum, 0);
    const QString changes = "--change-after";
    const QString notTaken =
        "zeqlink note: Parameter 55 of meter 01 came as \"%1\", which the "
        "profile cannot take: the value was not taken.\n";
    const struct {
        const char* name;
        QStringList faults;
        int status;
        QStringList says;                                     // standard error holds each
        QString maximum = {}, errorRange = {}, minimum = {};  // in the document saved
    } cases[] = {
        {"two values changed after the first stream, each stream losing the frame of one",
         {changes, "1:3C:01:1460.5", changes, "1:41:01:3.5", "--drop-reply",
          QString::number(errorRange), "--garble-reply", QString::number(frames + maximum)},
         0,
         {},
         "1460.5",
         "3.5",
         "12.5"},
        {"a value that changes after every stream, a frame of rows lost from each",
         {changes, "1:41:01:3.5", changes, "2:41:01:4.5", "--drop-read-frame",
          QString::number(maximum)},
         4,
         {"zeqlink: The profile read is incomplete: ",
          "; parameter 65 of meter 01 changed between reads, from \"3.5\" to \"4.5\". Read "
          "again before you write.\n"}},
        {"a stream item the profile cannot take",
         {"--stream-text", "37:abc"},
         0,
         {notTaken.arg("abc")},
         "0",
         "2.5",
         "12.5"},
        {"a single read answered with nothing, the stream read again",
         {"--single-answer", "37:", "--drop-reply", QString::number(minimum)},
         0,
         {notTaken.arg("")},
         "0",
         "2.5",
         "12.5"},
        {"a value never taken",
         {"--stream-text", "37:abc", "--single-answer", "37:ERR"},
         4,
         {notTaken.arg("abc"), notTaken.arg("ERR"),
          "zeqlink: The profile read is incomplete: parameter 55 of meter 01 came as \"ERR\", "
          "which the profile cannot take; parameter 55 of meter 02 came as \"ERR\", ",
          ". Read again before you write.\n"}},
    };
    for (const auto& c : cases) {
        SimProcess sim(file, c.faults);
        ASSERT_NE(sim.port, 0) << c.name;
        QTemporaryDir dir;
        const QString out = dir.filePath("read.tvp");
        const LinkRun run = zeqlink({"read", "--tcp", sim.address(), "--bus", "01", "--out", out});
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.errors.toStdString();
        if (c.says.isEmpty()) {
            EXPECT_EQ(run.errors, QString()) << c.name;
        }
        for (const QString& text : c.says)
            EXPECT_TRUE(run.errors.contains(text)) << c.name << ": " << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains("Error in ")) << c.name;
        if (c.status != 0) continue;
        Profile read;
        ASSERT_TRUE(read.LoadProfileFromXMLFile(out)) << c.name;
        EXPECT_EQ(read.ParameterID(ProfileParameterID::pid_Lin_Rotor_B_Max, "01"), c.maximum)
            << c.name;
        EXPECT_EQ(read.ParameterID(ProfileParameterID::pid_Lin_FreqRatio_ErrRange, "01"),
                  c.errorRange)
            << c.name;
        EXPECT_EQ(read.ParameterID(ProfileParameterID::pid_Lin_Rotor_A_Min, "01"), c.minimum)
            << c.name;
    }
}

// zeqlink's own time-out after the Erase All went out: the device may be erased whether it did
// not hear it or its answer was lost, and the end says so with what was not written.
TEST(ZeqLink, ATimeOutAfterTheEraseSaysTheZeqMayHaveBeenErased) {
    const struct {
        const char* name;
        QStringList faults;
        QString timeout;
        QString says;
    } cases[] = {
        {"every request taken, no answer back",
         {"--mute-after", "0"},
         "2",
         "zeqlink: Profile Write All timed out: the ZEQ never answered. The ZEQ may have been "
         "erased: "},
        {"no request heard",
         {"--silent-after", "0"},
         "2",
         "zeqlink: Profile Write All timed out: the ZEQ never answered. The ZEQ may have been "
         "erased: "},
        // Three frames given up take about 32 s, each step well under 20 s.
        {"answers lost after 30 requests",
         {"--mute-after", "30"},
         "20",
         "zeqlink: The ZEQ stopped answering at "},
    };
    for (const auto& c : cases) {
        OnSample<SimProcess> rig(1, 2, c.faults);
        ASSERT_TRUE(rig.ready()) << c.name;
        const LinkRun run = zeqlink(
            {"write", "--tcp", rig.sim.address(), "--bus", "01", "--timeout", c.timeout, rig.file});
        EXPECT_EQ(run.status, 3) << c.name << ": " << run.errors.toStdString();
        EXPECT_TRUE(run.errors.startsWith(c.says)) << c.name << ": " << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(" parameters were not written")) << c.name;
        EXPECT_TRUE(run.errors.contains("\nnot written: parameter ")) << c.name;
    }
}

// Written to a device and read back, every profile comes back without a warning, though the
// device keeps the checksum text it was sent and gives back its own values of what it holds other
// than written; so it does after the device's clock was set.
TEST(ZeqLink, ProfilesWrittenReadBackWithoutAWarning) {
    QTemporaryDir dir;
    const auto cases = sample::readBackCases(ZEQ_SOURCE_DIR "/data/default.tvp", "01");
    ASSERT_FALSE(cases.isEmpty());
    for (const sample::ReadBackCase& c : cases) {
        const std::string name = c.name.toStdString();
        const QString file = dir.filePath("written.tvp"), out = dir.filePath("read.tvp");
        ASSERT_TRUE(c.profile->SaveProfileToXMLfile(file)) << name;
        SimProcess sim(ZEQ_SOURCE_DIR "/data/default.tvp");
        ASSERT_NE(sim.port, 0) << name;
        const LinkRun write = zeqlink({"write", "--tcp", sim.address(), "--bus", "01", file});
        ASSERT_EQ(write.status, 0) << name << ": " << write.errors.toStdString();
        for (const bool clockSet : {false, true}) {
            if (clockSet) {
                LinkToProcess link(sim.port);
                link.comm.RequestSetRTC("01", "00", "2031-05-06T07:08:09:010");
                ASSERT_TRUE(LinkRig::waitUntil([&] {
                    return !link.entries("ProfileOk").isEmpty();
                })) << name;
            }
            const LinkRun read =
                zeqlink({"read", "--tcp", sim.address(), "--bus", "01", "--out", out});
            EXPECT_EQ(read.status, 0)
                << name << ", clock set " << clockSet << ": " << read.errors.toStdString();
            EXPECT_EQ(read.errors, QString()) << name;
        }
        Profile back;
        ASSERT_TRUE(back.LoadProfileFromXMLFile(out)) << name;
        EXPECT_EQ(back.RTC(), "2031-05-06T07:08:09:010") << name;
    }
}

// The acknowledgement of a table's row lost: the link sends the row again, then the table again
// from its count, and the device holds the profile, which reads back as written.
TEST(ZeqLink, AWriteWhoseRowAcknowledgementIsLostWritesThatTableAgain) {
    QTemporaryDir dir;
    Profile board;
    ASSERT_TRUE(board.LoadProfileFromXMLFile(ZEQ_SOURCE_DIR "/data/default.tvp"));
    board.setBusID("01");
    board.PCBTemperatureInput()->Add(0.75, 77);  // the board table's only row
    const QString file = dir.filePath("board.tvp");
    ASSERT_TRUE(board.SaveProfileToXMLfile(file));
    // The reply frame that acknowledges the board-temperature table's first row, counted from 1.
    QList<QByteArray> order;
    sim::SimDevice device("01");
    device.setProfile(std::make_shared<Profile>());
    ASSERT_TRUE(device.profile()->LoadProfileFromXMLFile(file));
    for (const auto& reply : device.answer({"01", "00", {{'P', 0, "?:0000"}}}))
        for (const QByteArray& item : reply.items.split('}'))
            if (!item.isEmpty()) order.append(item);
    const qsizetype row = std::find_if(order.begin(), order.end(),
                                       [](const QByteArray& i) { return i.startsWith("P72="); }) -
                          order.begin();
    ASSERT_LT(row, order.size());
    ASSERT_TRUE(order[row].startsWith("P72=0:"));
    // Reply frames: the Erase All's, then one for each frame up to that row.
    SimProcess sim(file, {"--drop-reply", QString::number(row + 2)});
    ASSERT_NE(sim.port, 0);
    const LinkRun run = zeqlink({"write", "--tcp", sim.address(), "--bus", "01", file});
    EXPECT_EQ(run.status, 0) << run.errors.toStdString();
    EXPECT_EQ(run.errors, QString());
    const QString out = dir.filePath("read.tvp");
    const LinkRun read = zeqlink({"read", "--tcp", sim.address(), "--bus", "01", "--out", out});
    ASSERT_EQ(read.status, 0) << read.errors.toStdString();
    Profile back;
    ASSERT_TRUE(back.LoadProfileFromXMLFile(out));
    ASSERT_EQ(back.PCBTemperatureInput()->Count(), 1);
    EXPECT_EQ(back.PCBTemperatureInput()->Item(1).X, "0.75");
}

TEST(ZeqLink, ExitStatusForBadUsageAndFailure) {
    EXPECT_EQ(zeqlink({"read", "--bus", "01", "--out", "x.tvp"}).status, 2);
    EXPECT_EQ(zeqlink({"fetch", "--tcp", "127.0.0.1:1", "--bus", "01"}).status, 2);
    EXPECT_EQ(zeqlink({"read", "--tcp", "127.0.0.1:70000", "--bus", "01", "--out", "x.tvp"}).status,
              2);
    for (const char* timeout : {"0", "-3", "abc", "1.5"}) {
        const LinkRun run = zeqlink(
            {"read", "--tcp", "127.0.0.1:1", "--bus", "01", "--timeout", timeout, "--out", "x.tvp"});
        EXPECT_EQ(run.status, 2) << timeout;
        EXPECT_EQ(run.errors, "zeqlink: --timeout needs a number of seconds, 1 to 86400\n")
            << timeout;
    }
}

// --timeout is the time without progress a read or a write gives a device that never answers,
// shorter or longer than the link's own windows (20 s for a read, 40 s for a write).
TEST(ZeqLink, TheTimeoutIsTheTimeWithoutProgressForAReadAndAWrite) {
    OnSample<SimProcess> rig(1, 2, QStringList{"--silent-after", "0"});
    ASSERT_TRUE(rig.ready());
    const struct {
        QStringList args;
        int timeoutS;
        QString says;
        int status;
    } cases[] = {
        {{"read", "--out", rig.dir.filePath("x.tvp")}, 2,
         "zeqlink: Profile Read All timed out: the ZEQ never answered\n", 1},
        {{"read", "--out", rig.dir.filePath("x.tvp")}, 22,
         "zeqlink: Profile Read All timed out: the ZEQ never answered\n", 1},
        {{"write", rig.file}, 2,
         "zeqlink: Profile Write All timed out: the ZEQ never answered. The ZEQ may have been "
         "erased: ",
         3},
    };
    for (const auto& c : cases) {
        QElapsedTimer took;
        took.start();
        const LinkRun run = zeqlink(QStringList{"--tcp", rig.sim.address(), "--bus", "01",
                                                "--timeout", QString::number(c.timeoutS)} +
                                    c.args);
        const std::string what = c.args.first().toStdString() + " " + std::to_string(c.timeoutS);
        EXPECT_EQ(run.status, c.status) << what << ": " << run.errors.toStdString();
        EXPECT_TRUE(run.errors.startsWith(c.says)) << what << ": " << run.errors.toStdString();
        EXPECT_GE(took.elapsed(), c.timeoutS * 1000) << what;
    }
}

// A device given by its path on --serial is named by its path alone.
TEST(ZeqLink, ASerialDeviceIsNamedByItsPath) {
    const QTemporaryDir dir;
    const QString profile = sampleFile(dir, 1, 2);
    ASSERT_FALSE(profile.isEmpty());
    const LinkRun run = zeqlink({"write", "--serial", "/dev/ttyNOPE", "--bus", "01", profile});
    EXPECT_EQ(run.status, 1) << run.errors.toStdString();
    EXPECT_EQ(run.errors, "zeqlink: Serial port /dev/ttyNOPE is not found: check that its adapter "
                          "is plugged in. Nothing was sent to the ZEQ.\n");
}

// A profile that gives the device another bus id: a device that takes it as the write ends is
// read back at it once its old one does not answer, and the end says where it answers; one that
// keeps its old id is read back there. Either way the write is true, and a read at the id the
// device answers at brings what was written.
TEST(ZeqLink, AWriteThatGivesTheDeviceANewBusIdIsReadBackWhereItAnswers) {
    const QTemporaryDir dir;
    Profile moved;
    sample::fillProfile(moved, 2, 5);
    moved.setBusID("18");
    const QString file = dir.filePath("moved.tvp");
    ASSERT_TRUE(moved.SaveProfileToXMLfile(file));
    const struct {
        const char* name;
        QStringList faults;
        QString answersAt;
        QString note;
    } cases[] = {
        {"takes the new id", {"--take-written-bus"}, "18",
         "zeqlink note: the ZEQ answers at bus 18 now\n"},
        {"keeps its id", {}, "17", ""},
    };
    for (const auto& c : cases) {
        SimProcess sim(file, QStringList{"--bus", "17"} + c.faults);
        ASSERT_NE(sim.port, 0) << c.name;
        const LinkRun write = zeqlink({"write", "--tcp", sim.address(), "--bus", "17", file});
        EXPECT_EQ(write.status, 0) << c.name << ": " << write.errors.toStdString();
        EXPECT_EQ(write.errors, c.note) << c.name;
        const QString out = dir.filePath("read.tvp");
        const LinkRun read = zeqlink(
            {"read", "--tcp", sim.address(), "--bus", c.answersAt, "--timeout", "5", "--out", out});
        ASSERT_EQ(read.status, 0) << c.name << ": " << read.errors.toStdString();
        Profile back;
        ASSERT_TRUE(back.LoadProfileFromXMLFile(out)) << c.name;
        const auto differences = ReadBackComparison::compare(moved, back);
        ASSERT_TRUE(differences) << c.name;
        EXPECT_EQ(ReadBackComparison::named(*differences), QString()) << c.name;
    }
}

// Where nothing listens, a read and a write end with one: nothing was sent, nothing erased.
TEST(ZeqLink, AConnectionThatNeverOpensSaysNothingWasSent) {
    const QTemporaryDir dir;
    const QString profile = sampleFile(dir, 1, 2);
    ASSERT_FALSE(profile.isEmpty());
    for (const QStringList& args :
         {QStringList{"read", "--tcp", "127.0.0.1:1", "--bus", "01", "--out",
                      dir.filePath("x.tvp")},
          QStringList{"write", "--tcp", "127.0.0.1:1", "--bus", "01", profile}}) {
        const LinkRun run = zeqlink(args);
        EXPECT_EQ(run.status, 1) << args.first().toStdString();
        EXPECT_EQ(run.errors, "zeqlink: Could not connect to 127.0.0.1:1: Connection refused. "
                              "Nothing was sent to the ZEQ.\n")
            << args.first().toStdString();
    }
}

// A FILE.tvp or an --out that names no file ends at once with 2, naming it and why. Without the one
// opening a named pipe held zeqlink and /dev/zero ended it in "std::bad_alloc".
TEST(ZeqLink, FileArgumentsThatNameNoFileEndWithTwoAndTheReason) {
    const test::Deadline deadline(120s);
    const QTemporaryDir dir;
    for (const SpecialFile& special : specialFilesAndBrokenLinks()) {
        SCOPED_TRACE(special.name);
        const QString path =
            dir.filePath(QString::fromUtf8(special.name).replace(u'/', u'_') + ".tvp");
        ASSERT_TRUE(makeSpecial(special.kind, path));
        const LinkRun write = zeqlink({"write", "--tcp", "127.0.0.1:1", "--bus", "01", path});
        EXPECT_EQ(write.status, 2);
        EXPECT_TRUE(write.errors.contains("Profile " + path + ": ")) << write.errors.toStdString();
        EXPECT_TRUE(write.errors.contains(QString::fromUtf8(special.why)))
            << write.errors.toStdString();
        if (special.kind == Special::Folder || special.kind == Special::Unreadable) continue;
        const LinkRun read =
            zeqlink({"read", "--tcp", "127.0.0.1:1", "--bus", "01", "--out", path});
        EXPECT_EQ(read.status, 2);
        EXPECT_TRUE(read.errors.contains("--out " + path + ": " + special.why))
            << read.errors.toStdString();
    }
}

// The simulator hosted here, so every frame that reaches it is seen.
struct RecordedSim {
    explicit RecordedSim(const QString& profile) {
        auto loaded = std::make_shared<Profile>();
        loaded->LoadProfileFromXMLFile(profile);
        sim.addDevice("01").holdWritten(loaded);
        for (int attempt = 0; attempt < 50 && port == 0; ++attempt) {
            const auto candidate = quint16(QRandomGenerator::global()->bounded(20000, 32000));
            if (sim.listenTcp(candidate, nullptr)) port = candidate;
        }
    }
    QString address() const { return "127.0.0.1:" + QString::number(port); }
    sim::SimServer sim;
    quint16 port = 0;
};

// An --out whose folder goes away during the read: the end names it and why, and the profile
// read is kept in a file of its own, which the end names. It was thrown away, with no path said.
TEST(ZeqLink, AnOutThatGoesAwayDuringTheReadKeepsTheProfileRead) {
    OnSample<RecordedSim> rig(1, 2);
    ASSERT_TRUE(rig.ready());
    const QString folder = rig.dir.filePath("sub"), out = QDir(folder).filePath("read.tvp");
    ASSERT_TRUE(QDir().mkdir(folder));
    QTimer remover;
    remover.callOnTimeout([&] {
        if (!rig.sim.sim.recorder().receivedFrames().isEmpty()) QDir(folder).removeRecursively();
    });
    remover.start(1);
    const LinkRun read = zeqlink({"read", "--tcp", rig.sim.address(), "--bus", "01", "--out", out});
    remover.stop();
    EXPECT_EQ(read.status, 1);
    const QString end =
        "zeqlink: the profile was read but not saved: --out " + out + ": its folder is missing";
    EXPECT_TRUE(read.errors.contains(end)) << read.errors.toStdString();
    const QRegularExpressionMatch keptAt =
        QRegularExpression("what was read is kept in (\\S+\\.tvp)\\n").match(read.errors);
    ASSERT_TRUE(keptAt.hasMatch()) << read.errors.toStdString();
    // What was kept is what a read that is saved brings.
    const QString again = rig.dir.filePath("again.tvp");
    ASSERT_EQ(zeqlink({"read", "--tcp", rig.sim.address(), "--bus", "01", "--out", again}).status,
              0);
    Profile saved, kept;
    ASSERT_TRUE(saved.LoadProfileFromXMLFile(again));
    EXPECT_TRUE(kept.LoadProfileFromXMLFile(keptAt.captured(1)));
    EXPECT_TRUE(kept.isSameAs(&saved));
    QFile::remove(keptAt.captured(1));
}

TEST(ZeqLink, RefusedRequestsEndAtOnceWithTwoAndNothingReachesTheDevice) {
    OnSample<RecordedSim> rig(1, 2);
    ASSERT_TRUE(rig.ready());
    const QString file = rig.file, out = rig.dir.filePath("read.tvp");
    auto& recorder = rig.sim.sim.recorder();

    // A request that can be sent reaches the simulator: what is recorded here is real.
    const LinkRun read = zeqlink({"read", "--tcp", rig.sim.address(), "--bus", "01", "--out", out});
    ASSERT_EQ(read.status, 0) << read.errors.toStdString();
    ASSERT_FALSE(recorder.receivedFrames().isEmpty());
    recorder.clear();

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
        {{"read", "--bus", "01", "--out", rig.dir.filePath("missing/read.tvp")},
         "--out " + rig.dir.filePath("missing/read.tvp") + ": its folder does not exist"},
        {{"read", "--bus", "01", "--out", rig.dir.path()},
         "--out " + rig.dir.path() + ": it is not a file (a folder)"},
    };
    for (const auto& c : cases) {
        // Its own watchdog would end it after one second with status 1: a 2 ended it sooner,
        // however long the busy machine took to start it.
        const LinkRun run =
            zeqlink(QStringList{"--tcp", rig.sim.address(), "--timeout", "1"} + c.args);
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(run.status, 2) << what << run.errors.toStdString();
        EXPECT_TRUE(run.errors.contains(c.reason)) << what << run.errors.toStdString();
        EXPECT_FALSE(run.errors.contains("AB}C")) << what;
        EXPECT_TRUE(recorder.receivedFrames().isEmpty()) << what;
    }
}

// A device that keys the report flags the profile keeps itself by meter 00 and answers single
// reads of them only so: one lost in the first stream, or after a frame of rows was, is asked
// under 00 and answered, as the stream named it or the flags of its kind.
TEST(ZeqLink, ASingleReadAsksWithTheMeterIdTheStreamUsed) {
    const QString file = ZEQ_SOURCE_DIR "/tests/fixtures/reports/three_meters.tvp";
    const auto keyed = [](sim::SimDevice& device) {
        const Profile& held = *device.profile();
        for (int16_t row = 0; row <= held.ReportItemCount(); ++row)
            if (const int id = int(held.ReportItem(row).PID); id > 0)
                device.streamMeterOf[id] = "00";
    };
    const int frames = int(streamOf(file, keyed).size());
    const int rows = replyFrame(
        file, [](const QByteArray& i) { return i.contains("P3E="); }, keyed);
    const int flag = replyFrame(
        file, [](const QByteArray& i) { return i.startsWith("P18="); }, keyed);
    ASSERT_GE(rows, 0);
    ASSERT_GE(flag, 0);
    const struct {
        const char* name;
        int dropped, garbled;  // reply frames, from 0
    } cases[] = {
        {"lost in the first stream", flag, -1},
        {"lost in the second, after a frame of rows in the first", rows, frames + flag},
    };
    for (const auto& c : cases) {
        RecordedSim rig(file);
        ASSERT_NE(rig.port, 0);
        keyed(*rig.sim.device("01"));
        rig.sim.faults().dropReplyFrameAt = c.dropped;
        rig.sim.faults().wrongChecksumAtFrame = c.garbled;
        QTemporaryDir dir;
        const LinkRun run = zeqlink(QStringList{"read", "--tcp", rig.address(), "--bus", "01",
                                                "--out", dir.filePath("read.tvp")});
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.errors.toStdString();
        QStringList singles;
        for (const auto& received : rig.sim.recorder().receivedFrames())
            if (received.frame.contains("=?:") && !received.frame.contains("P00=?:"))
                singles.append(QString::fromLatin1(received.frame.left(9)));
        EXPECT_EQ(singles, QStringList({"{0100P18=", "{0100P19=", "{0100P1A=", "{0100P1B="}))
            << c.name;
    }
}

TEST(ZeqSimProcess, LiveValuesFollowTheSeedAndTheReportStyleGiven) {
    OnSample<SimProcess> seeded(1, 2, QStringList{"--seed", "7"});
    OnSample<SimProcess> oldStyle(1, 2, QStringList{"--old-report-style"});
    ASSERT_TRUE(seeded.ready() && oldStyle.ready());

    LinkToProcess toSeeded(seeded.sim.port);
    toSeeded.comm.RequestStatus("01", "01", "00000001:00000000");  // Temperature
    ASSERT_TRUE(LinkRig::waitUntil([&] { return !toSeeded.entries("StatusReport").isEmpty(); }));
    const auto r = sim::SimLiveValues::reading(7, 1, 16, 0);
    EXPECT_EQ(toSeeded.entries("StatusReport"),
              QStringList({"StatusReport:01|01|" +
                           QString::fromLatin1(r.value + '|' + r.eu + '|' + r.counts) + "|1|1"}));

    LinkToProcess toOld(oldStyle.sim.port);
    toOld.comm.RequestStatus("01", "01", "00000001:00000000");
    EXPECT_TRUE(LinkRig::waitUntil([&] { return !toOld.entries("DoNotUseReportMask").isEmpty(); }));

    QProcess badSeed;
    badSeed.start(ZEQSIM_PATH, {"--tcp", "0", "--seed", "seven"});
    ASSERT_TRUE(badSeed.waitForFinished(10000));
    EXPECT_EQ(badSeed.exitCode(), 2);
}

}  // namespace
}  // namespace zeq::test
