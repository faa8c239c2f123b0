#include <gtest/gtest.h>

#include "LinkHarness.h"
#include "common/Notifier.h"

namespace zeq::test {
namespace {

TEST(TVcommReplies, RunAndCalibrationItems) {
    // A status item that is neither a status nor a report is named for the host's list: a box
    // for it would come again with every poll.
    const struct {
        const char* item;
        QStringList log;
    } cases[] = {
        {"R00=OK}", {"UseReportMask:"}},
        {"R2F=OK}", {"DoNotUseReportMask:"}},
        {"R05=OK}",
         {"replyIgnored:01|Error in TVComm : handleRun\r\nSubscript out of range\r\nPID = "
          "5\tValue = OK"}},
        {"R05=a:b}",
         {"replyIgnored:01|Error in TVComm : handleRun\r\nSubscript out of range\r\nPID = "
          "5\tValue = a:b"}},
        {"R40=12.5:kg/s:100}", {"Status:01|00|12.5:kg/s:100|64"}},
        {"R02=ABCD:hex:0:8000}", {"StatusReport:01|00|ABCD|hex|0|2|8000"}},
        {"R02=1:2:3:4:5}", {"StatusReport:01|00|1|2|3|2|4"}},
        {"R02=:::}", {"Status:01|00|::|2"}},
        {"R02=::::}", {"StatusReport:01|00||||2|"}},
        {"C18=anything}", {"CalOk:01|00|24"}},
    };
    for (const auto& c : cases) {
        RecordingNotifier boxes;
        LinkHarness h;
        h.reply(QByteArray("0100") + c.item);
        h.log.removeFirst();  // commReceived
        EXPECT_EQ(h.log, c.log) << c.item;
        EXPECT_TRUE(boxes.messages().isEmpty()) << c.item;
    }
}

}  // namespace
}  // namespace zeq::test
