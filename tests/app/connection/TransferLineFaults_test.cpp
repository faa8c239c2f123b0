#include <gtest/gtest.h>

#include <functional>

#include "link/ReadBackComparison.h"
#include "tests/app/connection/TransferRig.h"

// The program's synch and Read over a line that repeats, loses and cuts single frames: each ends
// true, the device holding the profile written, or the editor showing the profile the device
// holds, with no warning.
namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2;

// Reply frames the simulator has sent and requests it has heard, since it started.
int repliesSent(TransferRig& rig) {
    int frames = 0;
    for (const auto& chunk : rig.sim.recorder().writtenChunks()) frames += chunk.bytes.count('\r');
    return frames;
}
int requestsHeard(TransferRig& rig) {
    return int(rig.sim.recorder().receivedFrames().size());
}

// As the write's first frame of `id` goes, its "OK" is set to come twice, `gapMs` apart, and the
// request after it to be lost: the next frame of the same id (a comment line's) draws no answer.
void repeatTheOkOfFirst(TransferRig& rig, int id, int gapMs) {
    auto armed = std::make_shared<bool>(false);
    QObject::connect(&rig.main->comm(), &TVcomm::ProfileProgress,
                     [&rig, id, gapMs, armed](int16_t step, const QString& message) {
                         if (*armed || step != id || !message.startsWith(">>")) return;
                         *armed = true;
                         auto& faults = rig.sim.faults();
                         faults.repeatReplyFrameAt = repliesSent(rig);
                         faults.repeatGapMs = gapMs;
                         faults.loseRequests.insert(requestsHeard(rig) + 1);
                     });
}

void everyReplyTwiceEvery50thRequestLost(TransferRig& rig) {
    auto& faults = rig.sim.faults();
    faults.replyDelayMs = 50;
    faults.repeatEveryReply = true;
    faults.repeatGapMs = 20;
    faults.loseEveryRequest = 50;
}

// The read's 10th stream frame is lost and its last, with the checksum item, comes twice.
void tenthLostLastTwice(TransferRig& rig) {
    const int frames =
        int(rig.device->answer({rig.device->bus(), "00", {{'P', 0, "?:0000"}}}).size());
    auto& faults = rig.sim.faults();
    faults.dropReplyFrameAt = repliesSent(rig) + 9;
    faults.repeatReplyFrameAt = repliesSent(rig) + frames - 1;
    faults.repeatGapMs = 5;
}

TEST(TransferLineFaults, ASynchAndAReadOverALineThatRepeatsAndLosesFramesEndTrue) {
    const struct {
        const char* name;
        int button;
        std::function<void(TransferRig&)> arm;
    } cases[] = {
        {"a comment line's OK twice 10 ms apart, the next line's request lost", kWrite,
         [](TransferRig& rig) { repeatTheOkOfFirst(rig, 13, 10); }},
        {"a comment line's OK twice 20 ms apart, the next line's request lost", kWrite,
         [](TransferRig& rig) { repeatTheOkOfFirst(rig, 13, 20); }},
        {"every reply twice, a 50 ms device, every 50th request lost", kWrite,
         everyReplyTwiceEvery50thRequestLost},
        {"every reply twice, a 50 ms device, every 50th request lost", kRead,
         everyReplyTwiceEvery50thRequestLost},
        {"the 10th stream frame lost, the last twice", kRead, tenthLostLastTwice},
    };
    for (const auto& c : cases) {
        TransferRig rig;
        rig.state().bLoggedIn = true;
        c.arm(rig);
        if (c.button == kWrite) {
            ASSERT_TRUE(rig.press(kWrite, "Profile synch complete", 120000))
                << c.name << ": " << rig.main->statusText().toStdString();
            const auto differences =
                ReadBackComparison::compare(rig.profile(), *rig.device->profile());
            ASSERT_TRUE(differences) << c.name;
            EXPECT_EQ(ReadBackComparison::named(*differences), QString()) << c.name;
        } else {
            ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ", 120000))
                << c.name << ": " << rig.main->statusText().toStdString();
            EXPECT_EQ(rig.main->comm().ReadAllWarning(), QString()) << c.name;
            const auto differences =
                ReadBackComparison::compare(*rig.device->profile(), rig.profile());
            ASSERT_TRUE(differences) << c.name;
            EXPECT_EQ(ReadBackComparison::named(*differences), QString()) << c.name;
        }
    }
}

}  // namespace
}  // namespace zeq
