#include "link/WriteAllSession.h"

#include <gtest/gtest.h>

#include "FakeTransferLine.h"
#include "link/LinkFrame.h"
#include "link/WriteStream.h"
#include "profile/Profile.h"
#include "tests/profile/SampleProfile.h"
#include "tests/support/QStringPrinter.h"

namespace zeq::test {
namespace {

const QByteArray kErase = "{0100P00=Erase All:0000}XX\r";

std::shared_ptr<Profile> twoMeters() {
    auto profile = std::make_shared<Profile>();
    sample::fillProfile(*profile, 2, 2);
    profile->setBusID("01");
    return profile;
}

// The frames of a write-all of `profile` after its Erase All, as they go to bus "01".
QList<QByteArray> framesOf(Profile& profile) {
    QList<QByteArray> frames;
    const auto steps = WriteStream::all(profile);
    for (const WriteStream::Step& s : *steps)
        frames.append(LinkFrame::request("01", s.meterID,
                                         LinkFrame::itemHead(u'P', int32_t(s.ipid)) + s.value));
    return frames;
}

QList<ParameterRef> refsFrom(Profile& profile, qsizetype first) {
    QList<ParameterRef> refs;
    const auto steps = WriteStream::all(profile);
    for (const WriteStream::Step& s : steps->mid(first))
        refs.append({s.ipid, s.meterID});
    return refs;
}

// A write driven step by step: `fates` says what becomes of each frame in turn (the Erase All
// first): 'a' answered, 'g' given up, 'r' refused, 's' the host stops the write; every later
// frame is answered.
struct Drive {
    explicit Drive(const QByteArray& fates) {
        line.onEnd = [this] { session.stop(); };
        session.start(profile, "01", kErase);
        for (int n = 0; session.running(); ++n) {
            session.went();
            const char fate = n < fates.size() ? fates[n] : 'a';
            const ProfileParameterID id = session.ledger().step().ipid;
            if (fate == 'a') {
                answeredOwn = answeredOwn && session.answers(id);
                session.answered();
            } else if (fate == 'g') {
                session.givenUp(id);
            } else if (fate == 'r') {
                session.refused("ERR 12");
            } else {
                stopped = session.endNow(TransferEnd::Outcome::Stopped,
                                         "Profile synch aborted by user.");
                session.stop();
            }
        }
    }
    std::shared_ptr<Profile> profile = twoMeters();
    FakeTransferLine line;
    WriteAllSession session{line};
    TransferEnd stopped;
    bool answeredOwn = true;  // every answer taken answered its own step
};

TEST(WriteAllSession, EachStepGoesAfterTheOneBeforeIsAnsweredAndEveryEndSaysWhatItLeft) {
    const auto held = twoMeters();
    Profile& sample = *held;
    const QList<QByteArray> frames = framesOf(sample);
    const qsizetype n = frames.size();
    const QString partly = "The ZEQ was erased and is partly written";
    const struct {
        const char* name;
        QByteArray fates;
        qsizetype sent;  // frames after the Erase All
        QString end;     // empty: the write finished
        qsizetype notWrittenFrom;
    } cases[] = {
        {"every step answered", "", n, "", n},
        {"refused at the second parameter", "aar", 2,
         QString("The ZEQ refused parameter 2 of meter 00: \"ERR 12\". %1: %2 parameters were not "
                 "written.")
             .arg(partly)
             .arg(n - 1),
         1},
        {"three steps given up in a row", "aaagggg", 5,
         QString("The ZEQ stopped answering at parameter 3 of meter 00. It was erased and is "
                 "partly written; parameters 3 to 5 of meter 00 were sent but not acknowledged, "
                 "so the ZEQ may hold them: %1 parameters were not written.")
             .arg(n - 2),
         2},
        {"two given up, then answered", "aggaaa", n, "", n},
        {"stopped by the host after the erase", "as", 1,
         QString("Profile synch aborted by user. The ZEQ was erased; parameter 1 of meter 00 was "
                 "sent after the erase but not acknowledged, so the ZEQ may hold it: %1 "
                 "parameters were not written.")
             .arg(n),
         0},
    };
    for (const auto& c : cases) {
        const Drive d(c.fates);
        EXPECT_TRUE(d.answeredOwn) << c.name;
        ASSERT_EQ(d.line.sent.size(), 1 + c.sent) << c.name;
        EXPECT_EQ(d.line.sent[0], kErase) << c.name;
        EXPECT_EQ(d.line.sent.mid(1), frames.mid(0, c.sent)) << c.name;
        EXPECT_EQ(d.line.counted, QList<bool>{false} + QList<bool>(c.sent, true)) << c.name;
        const TransferEnd end = d.line.ends.isEmpty() ? d.stopped : d.line.ends[0];
        if (c.end.isEmpty()) {
            EXPECT_EQ(d.line.finished, QStringList{"01|02"}) << c.name;
            EXPECT_TRUE(d.line.ends.isEmpty()) << c.name;
            continue;
        }
        EXPECT_TRUE(d.line.finished.isEmpty()) << c.name;
        EXPECT_TRUE(end.write) << c.name;
        EXPECT_EQ(end.words(), c.end) << c.name;
        EXPECT_EQ(end.notWritten, refsFrom(sample, c.notWrittenFrom)) << c.name;
    }
}

// Only an answer begun after its step's frame went out answers it: an earlier one answered
// an earlier frame, and a garbled one sends the frame again only then.
TEST(WriteAllSession, AnAnswerBegunBeforeTheFrameWentAnswersNothing) {
    FakeTransferLine line;
    WriteAllSession session{line};
    session.start(twoMeters(), "01", kErase);
    session.went();
    line.replyBegunAfterSend = false;
    EXPECT_FALSE(session.answers(ProfileParameterID(0)));
    session.unreadable();
    EXPECT_EQ(line.unreadable, 0);
    line.replyBegunAfterSend = true;
    EXPECT_TRUE(session.answers(ProfileParameterID(0)));
    EXPECT_FALSE(session.answers(ProfileParameterID(1)));
    session.unreadable();
    EXPECT_EQ(line.unreadable, 1);
}

// A profile whose frame would fail the request check is refused before anything is sent.
TEST(WriteAllSession, AFrameThatFailsTheCheckRefusesTheWrite) {
    auto profile = twoMeters();
    EXPECT_EQ(WriteAllSession::fault(*profile, "01"), QString());
    profile->setZEQSerialNumber("S}1");
    EXPECT_EQ(WriteAllSession::fault(*profile, "01"),
              "Parameter 3 of meter 00: Value holds characters that cannot be sent: nothing was "
              "written.");
}

}  // namespace
}  // namespace zeq::test
