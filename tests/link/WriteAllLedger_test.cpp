#include "link/WriteAllLedger.h"

#include <gtest/gtest.h>

#include <functional>

#include "link/LinkIntervals.h"
#include "profile/WriteOrder.h"
#include "tests/profile/SampleProfile.h"
#include "tests/support/QStringPrinter.h"

namespace zeq {
inline void PrintTo(const ParameterRef& p, std::ostream* os) {
    *os << p.text().toStdString();
}
}  // namespace zeq

namespace zeq::test {
namespace {

using Step = WriteAllLedger::Step;
constexpr int kAnswerTimeMs = 100;

std::shared_ptr<Profile> twoMeters() {
    auto profile = std::make_shared<Profile>();
    sample::fillProfile(*profile, 2, 2);
    profile->setBusID("01");
    return profile;
}

QList<ParameterRef> refsOf(const QList<Step>& steps) {
    QList<ParameterRef> refs;
    for (const Step& s : steps) refs.append({s.ipid, s.meterID});
    return refs;
}

// What becomes of the `n`-th step of a write (the Erase All is 0): 'a' answered, 'r' answered
// once its frame went again, 'g' given up, 'l' given up and then answered late.
using Fate = std::function<char(int n, const Step& step)>;

// The fates spelled out for the first steps; every later step is answered.
Fate spelled(QByteArray fates) {
    return [fates](int n, const Step&) { return n < fates.size() ? fates[n] : 'a'; };
}

// A ledger kept over a write-all of the sample profile as the link keeps it. The drive stops
// after `steps` steps, when the write ends (its checksum answered, or too many steps given up
// in a row) or when the next frame cannot be rendered; the frame of the step then under way has
// gone out unless `lastWent` says otherwise (a pause after a reply holds it back).
struct Drive {
    Drive(const Fate& fate, int steps = -1, bool lastWent = true) : profile(twoMeters()) {
        ledger.start();
        for (int n = 0; steps < 0 || n < steps; ++n) {
            if (n > 0) sent.append(ledger.step());
            const char what = fate(n, ledger.step());
            const ProfileParameterID id = ledger.step().ipid;
            if (what == 'g' || what == 'l') {
                if (ledger.givenUp(false)) {
                    stopped = true;
                    return;
                }
                if (what == 'l') ledger.lateAnswer();
            } else {
                ledger.answered(what == 'r');
            }
            if (id == ProfileParameterID(255)) {
                finished = true;
                return;
            }
            const auto next = ledger.next(*profile, id);
            if (!next) return;
            ledger.begin(*next);
            if (lastWent || n + 1 != steps) ledger.went();
        }
    }
    QString left() { return ledger.left(*profile, QStringLiteral("The ZEQ"), kAnswerTimeMs); }

    std::shared_ptr<Profile> profile;
    WriteAllLedger ledger;
    QList<Step> sent;  // the steps after the Erase All that went, in order
    bool stopped = false;
    bool finished = false;
};

// The frames of a write with every step answered once, the checksum's included.
const QList<Step>& order() {
    static const QList<Step> steps = Drive(spelled("")).sent;
    return steps;
}

ParameterRef refAt(qsizetype index) {
    return {order()[index].ipid, order()[index].meterID};
}

QString notWrittenText(qsizetype count) {
    return QStringLiteral(": %1 parameters were not written").arg(count);
}

const QString kLate =
    "the ZEQ answers later than the Answer Time of 100 ms: raise it in Options > Comm";

// How a write-all that ends after a few steps is told, and what it lists as not written: from
// the step under way on, and before it every step given up and never answered. A frame that went
// out and was never answered may have been taken: the words name it.
TEST(WriteAllLedger, AnEarlyEndSaysWhatTheDeviceWasLeftWith) {
    const QList<ParameterRef> all = refsOf(order());
    ASSERT_EQ(all.mid(0, 3), QList<ParameterRef>({{ProfileParameterID(1), "00"},
                                                  {ProfileParameterID(2), "00"},
                                                  {ProfileParameterID(3), "00"}}));
    const struct {
        const char* name;
        QByteArray fate;
        int steps;
        bool lastWent;
        QString words;
        QList<ParameterRef> notWritten;
    } cases[] = {
        {"the Erase All unanswered", "", 0, true,
         " may have been erased" + notWrittenText(all.size()), all},
        {"only the Erase All answered", "a", 1, false,
         " was erased and nothing was written after the erase" + notWrittenText(all.size()), all},
        {"only the Erase All answered, the next frame out", "a", 1, true,
         " was erased; parameter 1 of meter 00 was sent after the erase but not acknowledged, "
         "so the ZEQ may hold it" +
             notWrittenText(all.size()),
         all},
        {"the three steps after the erase given up", "aggg", 4, true,
         " was erased; parameters 1 to 3 of meter 00 were sent after the erase but not "
         "acknowledged, so the ZEQ may hold them" +
             notWrittenText(all.size()),
         all},
        {"three steps answered", "aaaa", 4, false,
         " was erased and is partly written" + notWrittenText(all.size() - 3), all.mid(3)},
        {"three steps answered, the next frame out", "aaaa", 4, true,
         " was erased and is partly written; " + all[3].text() +
             " was sent but not acknowledged, so the ZEQ may hold it" +
             notWrittenText(all.size() - 3),
         all.mid(3)},
        {"one step given up on the way", "aagaa", 5, false,
         " was erased and is partly written; parameter 2 of meter 00 was sent but not "
         "acknowledged, so the ZEQ may hold it" +
             notWrittenText(all.size() - 3),
         QList<ParameterRef>{all[1]} + all.mid(4)},
        {"a step given up, then answered late", "aalaa", 5, false,
         " was erased and is partly written" + notWrittenText(all.size() - 4) + "; " + kLate,
         all.mid(4)},
    };
    for (const auto& c : cases) {
        Drive drive(spelled(c.fate), c.steps, c.lastWent);
        EXPECT_EQ(drive.left(), "The ZEQ" + c.words + ".") << c.name;
        EXPECT_EQ(drive.ledger.notWritten(), c.notWritten) << c.name;
    }
}

// Steps given up in a row end the write at the third; an answer between them, or a late answer
// to one, starts the count again. The first of the run is the one named.
TEST(WriteAllLedger, StepsGivenUpInARowEndTheWrite) {
    const struct {
        QByteArray fate;
        bool stopped;
        qsizetype firstGivenUp;  // in the order after the erase
    } cases[] = {
        {"aaggg", true, 1},
        {"aaggagg", false, -1},
        {"aaglggg", true, 3},
        {"aaggaggg", true, 4},
    };
    for (const auto& c : cases) {
        Drive drive(spelled(c.fate), int(c.fate.size()));
        EXPECT_EQ(drive.stopped, c.stopped) << c.fate.constData();
        if (c.stopped) {
            EXPECT_EQ(drive.ledger.firstGivenUp(), refAt(c.firstGivenUp)) << c.fate.constData();
        }
    }
    static_assert(LinkIntervals::MaxGivenUpInRow == 3, "the fates above give up three in a row");
}

// A write that reached its checksum: the steps it passed over unacknowledged, and the rows the
// device may hold twice. No frame goes again on the way: the read-back settles what is in doubt.
TEST(WriteAllLedger, AFinishedWriteKeepsWhatItLeftInDoubt) {
    const QList<Step>& steps = order();
    const auto isRow = [](const Step& s) { return WriteOrder::isRowId(int32_t(s.ipid)); };
    const qsizetype firstRow = std::find_if(steps.begin(), steps.end(), isRow) - steps.begin();
    ASSERT_LT(firstRow, steps.size());
    const ParameterRef row = WriteAllLedger::refOf(steps[firstRow]);
    // Fates of the steps after the erase, counted as `order` counts them.
    const auto at = [](qsizetype index, QByteArray fates) {
        return spelled(QByteArray(index + 1, 'a') + fates);
    };
    const struct {
        const char* name;
        Fate fate;
        QList<ParameterRef> duplicated;
        QList<ParameterRef> unacknowledged;
    } cases[] = {
        {"every step answered once", spelled(""), {}, {}},
        {"a value answered late", at(2, "l"), {}, {}},
        {"a value given up", at(2, "g"), {}, {refAt(2)}},
        {"a value given up and another answered late", at(2, "gal"), {}, {refAt(2)}},
        {"a value that went twice", at(2, "r"), {}, {}},
        {"a row that went twice", at(firstRow, "r"), {row}, {}},
        {"a row given up", at(firstRow, "g"), {}, {refAt(firstRow)}},
    };
    for (const auto& c : cases) {
        Drive drive(c.fate);
        ASSERT_TRUE(drive.finished) << c.name;
        EXPECT_EQ(drive.ledger.duplicated(), c.duplicated) << c.name;
        EXPECT_EQ(drive.ledger.unacknowledged(), c.unacknowledged) << c.name;
        EXPECT_EQ(refsOf(drive.sent), refsOf(steps)) << c.name;
    }
}

// The step a refusal names.
TEST(WriteAllLedger, TheStepUnderWayIsNamedAsTheDeviceRefusedIt) {
    Drive erase(spelled(""), 0);
    EXPECT_EQ(erase.ledger.stepText(), "the Erase All");
    Drive first(spelled(""), 1);
    EXPECT_EQ(first.ledger.stepText(), refAt(0).text());
    // Refused, it was not taken: the end does not say the device may hold it.
    first.ledger.refused();
    EXPECT_EQ(first.left(), "The ZEQ was erased and nothing was written after the erase" +
                                notWrittenText(order().size()) + ".");
}

}  // namespace
}  // namespace zeq::test
