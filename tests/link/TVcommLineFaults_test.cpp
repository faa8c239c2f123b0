#include <gtest/gtest.h>

#include <QRegularExpression>
#include <functional>

#include "LinkTransferRig.h"
#include "ScriptedLine.h"
#include "link/LinkIntervals.h"
#include "profile/WriteOrder.h"
#include "tests/profile/SampleProfile.h"

// Reads and writes over a line that loses, delays (up to 600 ms), repeats, garbles and splits
// the odd frame but keeps passing them: each seed a plan of its own, every transfer ends true.
// A line that goes silent or is cut ends honestly, naming what the device lacks.
namespace zeq::test {
namespace {

constexpr int kSeeds = 100;
// Stream frames read, about, for the frames lost in turn of one profile: every frame of a short
// stream is lost once, a sample spread over a long one.
constexpr int kFramesRead = 5000;

// What a device holds, as it streams it for a read-all; its checksum text left out when the
// comparison is of values only (a device keeps the text it was last sent).
QList<QByteArray> held(sim::SimDevice& device, bool checksum) {
    QList<QByteArray> items;
    for (const auto& reply : device.answer({device.bus(), "00", {{'P', 0, "?:0000"}}}))
        for (const QByteArray& item : reply.items.split('}'))
            if (!item.isEmpty() && (checksum || !item.startsWith("PFF=")))
                items.append(reply.meter + item);
    return items;
}

// What a device holding `profile` streams for a read-all, its checksum text included; of the
// device a transfer went to, what it holds, whatever else it does of its own.
QList<QByteArray> heldIn(const std::shared_ptr<Profile>& profile) {
    sim::SimDevice device("01");
    device.setProfile(profile);
    return held(device, true);
}

struct LineRig {
    LineRig() {
        h.openLink();
        QObject::connect(h.comm.get(), &TVcomm::ProfileReadAll,
                         [this](auto, auto, const ProfilePtr& p) { read = p; });
    }
    // Runs the clock until the transfer ends; false when it never does.
    bool runToEnd() {
        for (int ms = 0; ms < 1500000; ms += 100) {
            if (!h.entries("ProfileWriteAllFinished").isEmpty() ||
                !h.entries("ProfileReadAll").isEmpty() || !h.entries("sendError").isEmpty())
                return true;
            h.clock->advance(100);
        }
        return false;
    }
    QString events() const { return h.log.filter(QRegularExpression("^[^w]")).join('\n'); }

    LinkHarness h;
    sim::SimDevice device{"01"};
    ScriptedLine line{*h.socket, *h.clock, device};
    ProfilePtr read;
};

// The number of reply frames of a read-all of `profile`.
int streamFrames(const std::shared_ptr<Profile>& profile) {
    sim::SimDevice device("01");
    device.holdWritten(profile);
    return int(device.answer({"01", "00", {{'P', 0, "?:0000"}}}).size());
}

TEST(TVcommLineFaults, EveryWriteLeavesTheDeviceHoldingTheProfile) {
    const int span = int(writeOrder(twoMeters()).size());
    sim::SimDevice expected("01");
    expected.holdWritten(twoMeters());
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        LineRig rig;
        rig.line.setPlan(ScriptedLine::randomPlan(seed, 1 + int(seed % 5), span));
        ASSERT_TRUE(rig.h.comm->RequestProfileWriteAll(twoMeters()));
        ASSERT_TRUE(rig.runToEnd()) << seed;
        EXPECT_EQ(rig.h.entries("ProfileWriteAllFinished").size(), 1)
            << seed << "\n" << rig.events().toStdString();
        EXPECT_EQ(rig.h.comm->LastTransferEnd().outcome, TransferEnd::Outcome::Done) << seed;
        EXPECT_EQ(held(rig.device, false), held(expected, false)) << seed;
    }
}

TEST(TVcommLineFaults, EveryReadBringsWhatTheDeviceHolds) {
    const int span = 2 * streamFrames(twoMeters());
    for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
        LineRig rig;
        rig.device.holdWritten(twoMeters());
        rig.line.setPlan(ScriptedLine::randomPlan(seed, 1 + int(seed % 4), span));
        ASSERT_TRUE(rig.h.comm->RequestProfileReadAll("01"));
        ASSERT_TRUE(rig.runToEnd()) << seed;
        ASSERT_TRUE(rig.read) << seed << "\n" << rig.events().toStdString();
        EXPECT_EQ(rig.h.comm->ReadAllWarning(), QString()) << seed;
        EXPECT_EQ(heldIn(rig.read), heldIn(rig.device.profile())) << seed;
    }
}

ScriptedLine::Plan planOf(QList<ScriptedLine::Strike> strikes) {
    ScriptedLine::Plan plan;
    plan.strikes = std::move(strikes);
    return plan;
}

// The frames the link wrote that hold `text`.
int writtenWith(const LineRig& rig, const char* text) {
    const QList<QByteArray>& written = rig.h.socket->written;
    return int(std::count_if(written.begin(), written.end(),
                             [text](const QByteArray& frame) { return frame.contains(text); }));
}
// The read-all requests the link wrote, and its single reads of a parameter.
int openings(const LineRig& rig) {
    return writtenWith(rig, "P00=?:");
}
int singleReads(const LineRig& rig) {
    return writtenWith(rig, "=?:") - openings(rig);
}

// The number of the first reply frame of a read-all of `profile` that holds `item`; -1: none.
int frameWith(const std::shared_ptr<Profile>& profile, const QByteArray& item) {
    sim::SimDevice device("01");
    device.holdWritten(profile);
    const QList<sim::SimDevice::Reply> replies = device.answer({"01", "00", {{'P', 0, "?:0000"}}});
    for (qsizetype i = 0; i < replies.size(); ++i)
        if (replies[i].items.startsWith(item) || replies[i].items.contains("}" + item))
            return int(i);
    return -1;
}

// The place in the write order of the first frame of `id` whose next frame has the same id (a
// table's rows, a meter's comment lines); -1 when none.
qsizetype firstOfARun(const QList<Sent>& order, const std::function<bool(int id)>& pick) {
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        if (pick(order[i].id) && order[i + 1].ref() == order[i].ref()) return i;
    return -1;
}

// Single frames duplicated, lost, cut or late, a slow device and a busy one, a device that
// changes between streams or sends what the profile cannot take: each transfer ends true, the
// device holding the profile written, or the profile read being what the device holds.
TEST(TVcommLineFaults, EachFaultALineOrADeviceMakesEndsTrue) {
    using F = ScriptedLine::Fault;
    const QList<Sent> order = writeOrder(twoMeters());
    const int frames = streamFrames(twoMeters());
    // Step i of the write order goes as request i + 1, after the Erase All, and is answered by
    // reply frame i + 1.
    const qsizetype row = firstOfARun(order, [](int id) { return WriteOrder::isRowId(id); });
    const qsizetype comment = firstOfARun(order, [](int id) { return id == 13; });
    ASSERT_GE(row, 0);
    ASSERT_GE(comment, 0);
    ScriptedLine::Plan everyTwice = planOf({});
    everyTwice.turnaroundMs = 50;
    everyTwice.repeatEveryMs = 20;
    everyTwice.loseEvery = 50;
    ScriptedLine::Plan slow = planOf({});
    slow.turnaroundMs = 3000;
    ScriptedLine::Plan busy = planOf({});
    busy.turnaroundMs = 150;
    busy.busy = true;
    // Tables of 40 rows: a row's OK repeated after the next row went out would be taken as its
    // answer, and a request lost later in the table would go unnoticed.
    auto longTables = std::make_shared<Profile>();
    sample::fillProfile(*longTables, 2, 40);
    longTables->setBusID("01");
    ScriptedLine::Plan everyThird = planOf({});
    everyThird.loseEvery = 3;
    // Stream frames of values only, and of a table's count and rows; the first single read's
    // answer comes after the stream's frames.
    const int values = frameWith(twoMeters(), "P24=");
    const int rows = frameWith(twoMeters(), "P3D=");
    ASSERT_GE(values, 0);
    ASSERT_GE(rows, 0);
    // Rotor B's maximum and the ratio's error range, each in a frame of plain values, and the
    // first meter's rotor A minimum, a number.
    const int maximum = frameWith(twoMeters(), "P3C=");
    const int errorRange = frameWith(twoMeters(), "P41=");
    const int minimum = frameWith(twoMeters(), "P37=");
    ASSERT_GE(maximum, 0);
    ASSERT_GT(errorRange, maximum);
    ASSERT_NE(rows, errorRange);
    ASSERT_GE(minimum, 0);
    const auto changedAfterFirstStream = [](sim::SimDevice& device) {
        device.changes = {{1, 0x3C, "01", "1460.5"}, {1, 0x41, "01", "3.5"}};
    };
    const QList<ScriptedLine::Strike> singleUnheard = {
        {F::LoseReply, values}, {F::LoseRequest, 1}, {F::LoseRequest, 2}, {F::LoseRequest, 3},
        {F::LoseRequest, 4},    {F::LoseRequest, 5}, {F::LoseRequest, 6}};
    const struct {
        const char* name;
        bool write;
        ScriptedLine::Plan plan;
        std::shared_ptr<Profile> profile = twoMeters();
        // Of a read: the read-all requests and the single reads that went, copies included, and
        // the replies named as dropped; not looked at when `openings` is -1.
        int openings = -1;
        int singles = -1;
        int named = -1;
        std::function<void(sim::SimDevice&)> quirks = {};  // what the device does of its own
    } cases[] = {
        {"a clean read", false, planOf({}), twoMeters(), 1, 0, 0},
        {"a stream frame of values lost: each value read singly", false,
         planOf({{F::LoseReply, values}}), twoMeters(), 1, 4, 0},
        {"a stream frame with a table's rows lost: the stream read again", false,
         planOf({{F::LoseReply, rows}}), twoMeters(), 2, 0, 0},
        {"a single read's answer lost: the read sent again", false,
         planOf({{F::LoseReply, values}, {F::LoseReply, frames}}), twoMeters(), 1, 5, 0},
        {"a single read never heard: the stream read again", false, planOf(singleUnheard),
         twoMeters(), 2, 6, 0},
        // The read-back's stream begins after the Erase All's and every step's answer.
        {"a stream frame of values lost in the write's read-back", true,
         planOf({{F::LoseReply, int(order.size()) + 1 + values}}), twoMeters(), 1, 4, 0},
        {"a row's OK twice while the next row's request is lost", true,
         planOf({{F::Repeat, int(row + 1), 10}, {F::LoseRequest, int(row + 2)}})},
        {"a row's OK lost: the device takes the row twice", true,
         planOf({{F::LoseReply, int(row + 1)}})},
        {"a row's OK lost on 40-row tables", true, planOf({{F::LoseReply, int(row + 1)}}),
         longTables},
        {"every reply twice 20 ms apart, a row's OK lost", true,
         [&] {
             ScriptedLine::Plan plan = everyTwice;
             plan.loseEvery = 0;
             plan.strikes = {{F::LoseReply, int(2 * (row + 1))}};
             return plan;
         }()},
        {"a comment line's OK twice while the next line's request is lost", true,
         planOf({{F::Repeat, int(comment + 1), 10}, {F::LoseRequest, int(comment + 2)}})},
        {"every reply twice 20 ms apart, every 50th request lost", true, everyTwice},
        {"every reply twice 20 ms apart, every 50th request lost, 40-row tables", true, everyTwice,
         longTables},
        // The copy of the last frame, its end among it, comes while a single read is owed.
        {"the 10th stream frame lost and the last twice", false,
         planOf({{F::LoseReply, 9}, {F::Repeat, frames - 1, 5}}), twoMeters(), 1, 4, 1},
        {"a reply cut before its CR in a write", true, planOf({{F::Cut, 6}})},
        {"a reply cut before its CR in a read", false, planOf({{F::Cut, 6}})},
        {"a write to a device answering in 3000 ms", true, slow},
        {"a read of a device answering in 3000 ms", false, slow},
        {"a busy device answering in 150 ms", true, busy},
        {"every 3rd request lost", true, everyThird},
        // The first stream loses the frame of one changed value and a frame of rows; the second,
        // of the changed device, the other's: never a pair the device did not hold.
        {"two values changed between streams, each stream losing the frame of one", false,
         planOf({{F::LoseReply, errorRange}, {F::LoseReply, rows},
                 {F::LoseReply, frames + maximum}}),
         twoMeters(), -1, -1, -1, changedAfterFirstStream},
        {"a single read answered \"ERR\": the stream read again", false,
         planOf({{F::LoseReply, minimum}}), twoMeters(), 2, 4, 1,
         [](sim::SimDevice& device) { device.singleReadText = {{0x37, "ERR"}}; }},
        {"a stream item the profile cannot take: read singly", false, planOf({}), twoMeters(), 1,
         2, 2, [](sim::SimDevice& device) { device.streamText = {{0x37, "abc"}}; }},
        // Asked under "01", the device would never answer.
        {"a value streamed under meter 00, lost after a frame of rows was: asked under 00", false,
         planOf({{F::LoseReply, rows}, {F::LoseReply, frames + values}}), twoMeters(), 2, 4, 0,
         [](sim::SimDevice& device) {
             for (int id = 0x24; id < 0x28; ++id) device.streamMeterOf[id] = "00";
         }},
    };
    for (const auto& c : cases) {
        sim::SimDevice expected("01");
        expected.holdWritten(c.profile);
        LineRig rig;
        rig.line.setPlan(c.plan);
        if (c.quirks) c.quirks(rig.device);
        if (c.write) {
            ASSERT_TRUE(rig.h.comm->RequestProfileWriteAll(c.profile)) << c.name;
        } else {
            rig.device.holdWritten(c.profile);
            ASSERT_TRUE(rig.h.comm->RequestProfileReadAll("01")) << c.name;
        }
        ASSERT_TRUE(rig.runToEnd()) << c.name;
        EXPECT_TRUE(rig.h.entries("sendError").isEmpty()) << c.name << "\n"
                                                          << rig.events().toStdString();
        if (c.write) {
            EXPECT_EQ(rig.h.entries("ProfileWriteAllFinished").size(), 1) << c.name;
            EXPECT_EQ(rig.h.comm->LastTransferEnd().outcome, TransferEnd::Outcome::Done) << c.name;
            EXPECT_EQ(held(rig.device, false), held(expected, false)) << c.name;
        } else {
            ASSERT_TRUE(rig.read) << c.name;
            EXPECT_EQ(rig.h.comm->ReadAllWarning(), QString()) << c.name;
            EXPECT_EQ(heldIn(rig.read), heldIn(rig.device.profile())) << c.name;
        }
        if (c.openings >= 0) {
            EXPECT_EQ(openings(rig), c.openings) << c.name;
            EXPECT_EQ(singleReads(rig), c.singles) << c.name;
            EXPECT_EQ(rig.h.entries("replyIgnored").size(), c.named)
                << c.name << "\n" << rig.h.entries("replyIgnored").join('\n').toStdString();
        }
    }
}

// The fixture profiles that hold a meter (new_profile.tvp holds none: its stream is its end
// alone), each as a device at bus 01 holds it.
std::shared_ptr<Profile> fixture(const QString& file) {
    auto profile = std::make_shared<Profile>();
    EXPECT_TRUE(profile->LoadProfileFromXMLFile(ZEQ_SOURCE_DIR "/" + file)) << file.toStdString();
    profile->setBusID("01");
    return profile;
}
const QStringList kFixtures = {"data/default.tvp", "tests/fixtures/profile/fluid_tables.tvp",
                               "tests/fixtures/profile/meter_new_style.tvp",
                               "tests/fixtures/reports/three_meters.tvp",
                               "tests/fixtures/reports/sixteen_meters.tvp"};

// Where each read-back of a write begins (its first opening), and the write's frames between.
QList<qsizetype> readBackStarts(const LineRig& rig) {
    QList<qsizetype> starts;
    const QList<QByteArray>& written = rig.h.socket->written;
    for (qsizetype i = 1; i < written.size(); ++i)
        if (written[i].contains("P00=?:") && !written[i - 1].contains("P00=?:")) starts.append(i);
    return starts;
}

// A write whose verification the line or the device cuts short, or whose device keeps other than
// it is written: the end says what is known last of the device, from its latest read-back and
// what was written since; what the device holds other than written leaves parameters not
// written, what is only not verified none.
TEST(TVcommLineFaults, AWriteEndsSayingWhatIsKnownLastOfTheDevice) {
    using F = ScriptedLine::Fault;
    const QList<Sent> order = writeOrder(twoMeters());
    const qsizetype row = firstOfARun(order, [](int id) { return WriteOrder::isRowId(id); });
    ASSERT_GE(row, 0);
    const Sent& taken = order[row];
    const ParameterRef table{ProfileParameterID(taken.id), QString::fromLatin1(taken.meter)};
    // A row's OK lost: the device takes it twice, and the read-back finds it.
    const ScriptedLine::Plan okLost = planOf({{F::LoseReply, int(row + 1)}});
    LineRig probe;
    probe.line.setPlan(okLost);
    ASSERT_TRUE(probe.h.comm->RequestProfileWriteAll(twoMeters()));
    ASSERT_TRUE(probe.runToEnd());
    const QList<qsizetype> starts = readBackStarts(probe);
    ASSERT_EQ(starts.size(), 2);
    qsizetype rewrite = starts[0];
    while (probe.h.socket->written[rewrite].contains("P00=?:")) ++rewrite;
    const auto silentFrom = [&](qsizetype request) {
        ScriptedLine::Plan plan = okLost;
        plan.silentFromRequest = int(request);
        return plan;
    };
    const QString notVerified = "what it holds is not verified";
    const struct {
        const char* name;
        ScriptedLine::Plan plan;
        std::function<void(sim::SimDevice&)> keeps;
        QString words;   // found in the end's words
        bool leftOther;  // parameters not written
        bool holdsProfile;
    } cases[] = {
        {"the device repaired, then silent for the 2nd read-back",
         silentFrom(starts[1]),
         {},
         "The ZEQ was written again where it read back other than written, but not read back: " +
             table.text() + " was written again, not read back; " + notVerified + ".",
         false,
         true},
        {"silent from the rewrite's 1st row on",
         silentFrom(rewrite + 1),
         {},
         table.text() + " was written again, not read back, rows 1 and 2 sent but not "
                        "acknowledged; the ZEQ may hold duplicated rows",
         true,
         false},
        {"a row taken twice and never read back",
         silentFrom(starts[0]),
         {},
         "The ZEQ was written, but not read back: " + notVerified +
             "; the ZEQ may hold duplicated rows: " +
             ParameterRef{table.ipid, table.meterID, int16_t(1)}.text() +
             " (read it back and write it again).",
         false,
         false},
        {"a value acknowledged and never kept", planOf({}),
         [](sim::SimDevice& d) { d.keeps[56] = std::nullopt; },
         "It holds other values than were written: the ZEQ does not hold parameter 56 of meter "
         "01 (written \"",
         true, false},
        {"a value kept as the device writes it", planOf({}),
         [](sim::SimDevice& d) { d.keeps[56] = "0.00001"; },
         "parameter 56 of meter 01 is \"0.00001\", written \"", true, false},
        {"every row acknowledged, one kept", planOf({}), [](sim::SimDevice& d) { d.rowsKept = 1; },
         ParameterRef{table.ipid, table.meterID}.text() +
             " holds 1 of the 2 rows written, not row 2",
         true, false},
    };
    sim::SimDevice expected("01");
    expected.holdWritten(twoMeters());
    for (const auto& c : cases) {
        LineRig rig;
        if (c.keeps) c.keeps(rig.device);
        rig.line.setPlan(c.plan);
        ASSERT_TRUE(rig.h.comm->RequestProfileWriteAll(twoMeters())) << c.name;
        ASSERT_TRUE(rig.runToEnd()) << c.name;
        const QStringList errors = rig.h.entries("sendError");
        ASSERT_EQ(errors.size(), 1) << c.name << "\n" << rig.events().toStdString();
        EXPECT_TRUE(errors[0].contains(c.words)) << c.name << "\n" << errors[0].toStdString();
        EXPECT_EQ(rig.h.comm->NotWrittenParameters().isEmpty(), !c.leftOther)
            << c.name << ": "
            << ParameterRef::listText(rig.h.comm->NotWrittenParameters()).toStdString();
        if (c.holdsProfile) {
            EXPECT_EQ(held(rig.device, false), held(expected, false)) << c.name;
        }
    }
}

// Every fixture profile read with one of its stream frames lost (each in turn, or a sample of
// a long stream's) and the last, with the end, twice: the read brings what the device holds,
// with no warning, a frame of plain values by single reads and the rest by reading again.
TEST(TVcommLineFaults, AReadOfAnyProfileThatLostAFrameBringsWhatTheDeviceHolds) {
    using F = ScriptedLine::Fault;
    for (const QString& file : kFixtures) {
        const auto profile = fixture(file);
        const int frames = streamFrames(profile);
        int singly = 0;
        const int step = std::max(1, frames / std::max(1, kFramesRead / frames));
        for (int lost = 0; lost < frames - 1; lost += step) {
            LineRig rig;
            rig.device.holdWritten(profile);
            rig.line.setPlan(planOf({{F::LoseReply, lost}, {F::Repeat, frames - 1, 5}}));
            ASSERT_TRUE(rig.h.comm->RequestProfileReadAll("01"));
            ASSERT_TRUE(rig.runToEnd());
            const std::string name = file.toStdString() + " frame " + std::to_string(lost);
            ASSERT_TRUE(rig.read) << name << "\n" << rig.events().toStdString();
            EXPECT_EQ(rig.h.comm->ReadAllWarning(), QString()) << name;
            EXPECT_EQ(heldIn(rig.read), heldIn(rig.device.profile())) << name;
            if (openings(rig) == 1) ++singly;
        }
        EXPECT_GT(singly, 0) << file.toStdString();
    }
}

// Every fixture profile read from a device whose values change between streams, each stream
// losing the frame of one, or that streams a number as a text the profile cannot take: the read
// brings what the device holds at its end, without a warning.
TEST(TVcommLineFaults, AReadOfAnyProfileFromAChangingOrOddDeviceBringsWhatItHolds) {
    using F = ScriptedLine::Fault;
    for (const QString& file : kFixtures) {
        const auto profile = fixture(file);
        const int frames = streamFrames(profile);
        const int maximum = frameWith(profile, "P3C=");
        const int errorRange = frameWith(profile, "P41=");
        ASSERT_GE(maximum, 0) << file.toStdString();
        ASSERT_GE(errorRange, 0) << file.toStdString();
        const struct {
            const char* name;
            ScriptedLine::Plan plan;
            std::function<void(sim::SimDevice&)> quirks;
        } cases[] = {
            {"two values changed between streams",
             planOf({{F::LoseReply, errorRange}, {F::LoseReply, frames + maximum}}),
             [](sim::SimDevice& device) {
                 device.changes = {{1, 0x3C, "01", "1460.5"}, {1, 0x41, "01", "3.5"}};
             }},
            {"a number streamed as a text", planOf({}),
             [](sim::SimDevice& device) { device.streamText = {{0x37, "abc"}}; }},
        };
        for (const auto& c : cases) {
            const std::string name = file.toStdString() + ": " + c.name;
            LineRig rig;
            rig.device.holdWritten(profile);
            c.quirks(rig.device);
            rig.line.setPlan(c.plan);
            ASSERT_TRUE(rig.h.comm->RequestProfileReadAll("01"));
            ASSERT_TRUE(rig.runToEnd()) << name;
            ASSERT_TRUE(rig.read) << name << "\n" << rig.events().toStdString();
            EXPECT_EQ(rig.h.comm->ReadAllWarning(), QString()) << name;
            EXPECT_EQ(heldIn(rig.read), heldIn(rig.device.profile())) << name;
        }
    }
}

// Silent or cut from some reply frame on: a write names from its first unanswered frame on all
// it did not write, and the device holds the rest; a read ends without a profile.
TEST(TVcommLineFaults, ALineThatGoesSilentOrIsCutEndsHonestly) {
    const QList<Sent> order = writeOrder(twoMeters());
    const int frames = streamFrames(twoMeters());
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        for (const bool cut : {false, true}) {
            const int at = 1 + int((seed * 7919u) % uint32_t(order.size() - 1));
            ScriptedLine::Plan plan;
            plan.seed = seed;
            (cut ? plan.cutFrom : plan.silentFrom) = at;
            LineRig write;
            write.line.setPlan(plan);
            write.h.comm->RequestProfileWriteAll(twoMeters());
            ASSERT_TRUE(write.runToEnd()) << seed;
            EXPECT_TRUE(write.h.entries("ProfileWriteAllFinished").isEmpty()) << seed;
            ASSERT_EQ(write.h.entries("sendError").size(), 1) << seed;
            EXPECT_TRUE(write.h.entries("sendError")[0].contains(" parameters were not written"))
                << seed;
            // Reply frame `at` answers the write order's frame at - 1 (the Erase All's is 0).
            const qsizetype first = at - 1;
            EXPECT_EQ(ParameterRef::listText(write.h.comm->NotWrittenParameters()).toStdString(),
                      ParameterRef::listText(refs(order.mid(first))).toStdString())
                << seed << (cut ? " cut" : " silent") << " at " << at;
            sim::SimDevice part("01");
            part.answer({"01", "00", {{'P', 0, "Erase All"}}});
            for (const Sent& s : order.mid(0, at - (cut ? 0 : 1)))
                part.answer({"01", s.meter, {{'P', s.id, s.value}}});
            EXPECT_EQ(held(write.device, false), held(part, false)) << seed;

            LineRig read;
            read.device.holdWritten(twoMeters());
            plan.cutFrom = plan.silentFrom = -1;
            (cut ? plan.cutFrom : plan.silentFrom) = int((seed * 104729u) % uint32_t(frames));
            read.line.setPlan(plan);
            read.h.comm->RequestProfileReadAll("01");
            ASSERT_TRUE(read.runToEnd()) << seed;
            EXPECT_FALSE(read.read) << seed;
            EXPECT_EQ(read.h.entries("sendError"),
                      QStringList({cut ? "sendError:01|Connection closed by ZEQ"
                                       : "sendError:01|Profile Read All timed out"}))
                << seed;
        }
    }
}

// A device that never answers gets few copies of its first frame in the transfer's window (the
// back-off keeps backing off), and the end says it never answered.
TEST(TVcommLineFaults, ASilentDeviceGetsFewCopiesAndIsSaidNeverToHaveAnswered) {
    for (const bool write : {true, false}) {
        LineRig rig;
        ScriptedLine::Plan plan;
        plan.silentFrom = 0;
        rig.line.setPlan(plan);
        if (write) {
            ASSERT_TRUE(rig.h.comm->RequestProfileWriteAll(twoMeters()));
        } else {
            ASSERT_TRUE(rig.h.comm->RequestProfileReadAll("01"));
        }
        ASSERT_TRUE(rig.runToEnd()) << write;
        EXPECT_LE(rig.line.requests(), 25) << write;
        const QStringList errors = rig.h.entries("sendError");
        ASSERT_EQ(errors.size(), 1) << write;
        EXPECT_TRUE(errors[0].contains(write ? "Profile Write All timed out: the ZEQ never answered."
                                             : "Profile Read All timed out: the ZEQ never answered"))
            << errors[0].toStdString();
    }
}

}  // namespace
}  // namespace zeq::test
