/*
 * Checks how a reply line is turned into a tab-separated grid row, and what comes back when it
 * cannot be. The helpers build a small command set, the tests vary copies of it, and a
 * ReplyDecoder with a recorded error log is run over each. A result carries a kind, the row text
 * and the matched response with its raw values, so the tests can tell a reply that matched nothing
 * from one that failed while being decoded.
 */
#include "app/console/ReplyDecoder.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"

using namespace zeq;
using Kind = ReplyDecoder::Reply::Kind;

namespace {

// Each item goes in as the second part of a pair whose first part is empty; the expected rows show
// that second part.
udtCmdField element(const QString& name, QStringList items = {}, CmdBase view = CmdBase::Decimal,
                    CmdBase base = CmdBase::Decimal) {
    udtCmdField field;
    field.displayName = name;
    field.defaultView = view;
    field.numericBase = base;
    for (const QString& item : items) field.items.append({QString(), item});
    return field;
}

udtCmdResponse statusReply() {
    udtCmdResponse reply;
    reply.displayName = "Status";
    reply.header = "S";
    reply.fieldSeparator = ",";
    reply.headerSuffix = {element("Unit"), element("Mode", {"Off", "On"})};
    reply.fields = {element("Temp", {}, CmdBase::Decimal, CmdBase::Hex),
                    element("State", {"Idle", "Run", "Stop"})};
    return reply;
}

// The response that does not match stands first, so a match on S has to report index 1 and cannot
// pass by falling back on the first entry.
udtCmdSet statusSet() {
    udtCmdSet set;
    set.eot = "\r\n";
    udtCmdResponse other;
    other.header = "Q";
    set.responses = {other, statusReply()};
    return set;
}

// The decoder's callback captures this struct, so a Decoding has to stay where it was built. The
// notifier is passed to nobody; being alive is enough for it to record messages.
struct Decoding {
    QStringList errors;
    RecordingNotifier notes;
    ReplyDecoder decoder{[this](const QString& text) { errors.append(text); }};
};

}  // namespace

TEST(ReplyDecoder, DecodesHeaderSuffixesAndFields) {
    Decoding d;
    // After the header S, the characters 0 and 1 go to Unit and Mode, and entry 1 of Mode's list
    // is On. The parts after the commas go to the fields: 1A is hexadecimal and shown as 26, and 2
    // picks Stop, the third entry.
    const auto reply = d.decoder.ReceiveResponse(statusSet(), "S", "S01,1A,2\r\n");
    EXPECT_EQ(reply.kind, Kind::Decoded);
    EXPECT_EQ(reply.message, "S01,1A,2");
    EXPECT_EQ(reply.index, 1);
    EXPECT_EQ(reply.row.split('\t'), QStringList({"Status", "S01,1A,2", "Unit: 0", "Mode: On",
                                                  "Temp: 26", "State: Stop"}));
    // The response keeps the text as received; the converted form appears in the row alone.
    EXPECT_EQ(reply.response.headerSuffix[1].value, "1");
    EXPECT_EQ(reply.response.fields[0].value, "1A");
    EXPECT_EQ(reply.response.fields[1].value, "2");
    EXPECT_TRUE(d.errors.isEmpty());
}

TEST(ReplyDecoder, Cases) {
    udtCmdSet oneSuffix = statusSet();
    // With a single suffix left, the row has no suffix column, yet the fields after the separator
    // are still decoded.
    oneSuffix.responses[1].headerSuffix.removeLast();
    udtCmdSet shortReply = statusSet();
    // Leaves Temp alone, so the second part of 1A,2 has no field to go to and the decoding fails.
    // The opposite case, fewer parts than fields, just ends the row early.
    shortReply.responses[1].fields.removeLast();
    udtCmdSet views = statusSet();
    // A Text view of the decimal 26 comes out as hexadecimal 1A, while a base of Text gives an
    // empty value after the name.
    views.responses[1].fields = {element("Hex", {}, CmdBase::Text, CmdBase::Decimal),
                                 element("None", {}, CmdBase::Hex, CmdBase::Text)};
    udtCmdSet noSeparator = statusSet();
    // Without a separator the message cannot be split, so the row ends after the message although
    // fields are defined.
    noSeparator.responses[1].fieldSeparator.clear();
    noSeparator.responses[1].headerSuffix.clear();
    // An empty command makes the decoder find the header in the message itself: S10 matches S,
    // then gives Unit 1 and Mode entry 0, Off. In the list cases, Idle, Run and Stop are entries 0
    // to 2, so 3 fails just past the end.
    const struct {
        const char* name;
        udtCmdSet set;
        QString command, message;
        Kind kind;
        QString row;
    } cases[] = {
        {"one suffix shows none", oneSuffix, "S", "S01,1A,2\r\n", Kind::Decoded,
         "Status\tS01,1A,2\tTemp: 26\tState: Stop"},
        {"fewer parts than fields", statusSet(), "S", "S01,1A\r\n", Kind::Decoded,
         "Status\tS01,1A\tUnit: 0\tMode: On\tTemp: 26"},
        {"header from the message", statusSet(), "", "S10\r\n", Kind::Decoded,
         "Status\tS10\tUnit: 1\tMode: Off"},
        {"views", views, "S", "S01,26,7\r\n", Kind::Decoded,
         "Status\tS01,26,7\tUnit: 0\tMode: On\tHex: 1A\tNone: "},
        {"no separator", noSeparator, "S", "S01,1A\r\n", Kind::Decoded, "Status\tS01,1A"},
        {"unmatched", statusSet(), "X", "X1\r\n", Kind::Unmatched, ""},
        {"case counts", statusSet(), "s", "s1\r\n", Kind::Unmatched, ""},
        {"only the eot", statusSet(), "S", "\r\n", Kind::Empty, ""},
        {"more parts than fields", shortReply, "S", "S01,1A,2\r\n", Kind::Failed, ""},
        {"list value no number", statusSet(), "S", "S01,1A,x\r\n", Kind::Failed, ""},
        {"list value beyond", statusSet(), "S", "S01,1A,3\r\n", Kind::Failed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new one for each case, so that an error logged by one is not counted against the next.
        Decoding d;
        const auto reply = d.decoder.ReceiveResponse(c.set, c.command, c.message);
        EXPECT_EQ(reply.kind, c.kind);
        EXPECT_EQ(reply.row, c.row);
        if (c.kind == Kind::Failed) {
            ASSERT_EQ(d.errors.size(), 1);
            // Just the start is compared, which leaves the wording of the cause open.
            EXPECT_TRUE(d.errors[0].startsWith("Error in frmCommand:ReceiveResponse\r\n"));
        } else {
            EXPECT_TRUE(d.errors.isEmpty());
        }
    }
}

TEST(ReplyDecoder, ItemView) {
    Decoding d;
    // With view and base alike, zz passes through unconverted. The decimal 26.4 gives 1A, so the
    // fraction is lost before the hexadecimal digits are made.
    const struct {
        CmdBase view, base;
        QString text, shown;
    } cases[] = {
        {CmdBase::Hex, CmdBase::Hex, "zz", "zz"},
        {CmdBase::Hex, CmdBase::Decimal, "26", "1A"},
        {CmdBase::Text, CmdBase::Decimal, "26.4", "1A"},
        {CmdBase::Decimal, CmdBase::Hex, "1A", "26"},
        {CmdBase::Text, CmdBase::Hex, "", ""},
        {CmdBase::Decimal, CmdBase::Text, "abc", ""},
        {CmdBase::Hex, CmdBase::Text, "12", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d.decoder.itemView(c.view, c.base, c.text), c.shown) << c.text.toStdString();
    }
    // Checked before the failing calls below, which add to the same list.
    EXPECT_TRUE(d.errors.isEmpty());
    // A decimal that is no number gives an empty text and one entry in the error log; bad
    // hexadecimal also gives an empty text but is told through the notifier.
    EXPECT_EQ(d.decoder.itemView(CmdBase::Hex, CmdBase::Decimal, "abc"), "");
    EXPECT_EQ(d.errors, QStringList{"Error in frmCommand:itemView\r\nType mismatch"});
    EXPECT_EQ(d.decoder.itemView(CmdBase::Decimal, CmdBase::Hex, "zz"), "");
    EXPECT_EQ(d.notes.messages().size(), 1);  // the conversion's own message
}
