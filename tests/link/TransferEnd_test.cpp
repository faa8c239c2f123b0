/*
 * Checks how the end of a verified write is put into words and which parameters it lists as not
 * written. A table of cases feeds TransferEnd::ofVerifiedWrite a cause, a read-back flag, the
 * differences last read back with what their rewrites sent, and the rows known as duplicated. The
 * helpers build those inputs around one table and one single value of meter 01, so the expected
 * sentences and lists can be followed by row number.
 */
#include "link/TransferEnd.h"

#include <gtest/gtest.h>

#include "tests/support/QStringPrinter.h"

namespace zeq {
// Lives in namespace zeq because GoogleTest finds it by argument-dependent lookup on ParameterRef;
// a failed list comparison then prints the parameters' texts. It is inline so that the same
// definition can stand in several test sources of one program.
inline void PrintTo(const ParameterRef& p, std::ostream* os) {
    *os << p.text().toStdString();
}
}  // namespace zeq

namespace zeq::test {
namespace {

using Sent = TransferEnd::Checked::Sent;

const ParameterRef kCount{ProfileParameterID(61), "01"};
// The third member tells rows apart: all rows share parameter 62 and meter 01, so row(1) and
// row(2) differ in n alone.
ParameterRef row(int16_t n) {
    return {ProfileParameterID(62), "01", n};
}
const ParameterRef kValue{ProfileParameterID(56), "01"};

// The text is expected word for word in the end's sentence as long as the table was not rewritten,
// and row 2 is then what is listed as not written.
const ReadBackComparison::Difference kTwice{
    row(2), "01", 2,
    "the ZEQ holds row 2 of the linearization table (parameter 62) of meter 01 twice"};
const ReadBackComparison::Difference kOther{kValue, "01", 1,
                                            "parameter 56 of meter 01 is \"abc\", written \"900\""};

// The table of kTwice, its count and three rows each sent as `fates` says ('t' taken, 'u' sent
// but not acknowledged, 'n' not sent or refused), or not rewritten when `fates` is empty.
TransferEnd::Checked table(const char* fates = "") {
    TransferEnd::Checked c{{kTwice}, {}};
    // Every letter other than 't' and 'u' gives Not.
    const auto fate = [](char f) {
        return f == 't' ? Sent::Taken : f == 'u' ? Sent::Unacknowledged : Sent::Not;
    };
    // Position 0 is the row count and position i is row i: "tunn" makes the count taken, row 1
    // unacknowledged and rows 2 and 3 not sent. The default empty string ends the loop at once and
    // leaves the rewrite list empty.
    for (int i = 0; fates[i] != 0; ++i)
        c.rewrite.append({i == 0 ? kCount : row(int16_t(i)), fate(fates[i])});
    return c;
}

// The end of a write that went through to its end: built from the latest read-back of each
// table and value, and from what the rewrites since it sent; what the ledger knows of rows
// taken twice stays in every end. A device other than written leaves parameters not written
// (zeqlink's exit 3); one that is only not verified leaves none (exit 1).
TEST(TransferEnd, AVerifiedWriteEndsWithWhatIsKnownLast) {
    const QString timedOut = "Profile Read All timed out";
    // Has no full stop, since a case closes it either with "." or with the duplicated rows'
    // clause.
    const QString notVerified =
        "Profile Read All timed out. The ZEQ was written, but not read "
        "back: what it holds is not verified";
    // Begins with "; " and brings its own full stop, so it is appended to a sentence still open. A
    // duplicated row adds to the words only: it is not listed as not written.
    const QString dup =
        "; the ZEQ may hold duplicated rows: row 1 of the linearization table "
        "(parameter 62) of meter 01 (read it back and write it again).";
    const QString tableText = "the linearization table (parameter 62) of meter 01";
    // Each checked entry pairs differences with the rewrite that followed. With no rewrite, the
    // difference's own text and parameter are expected; once a rewrite has taken anything, the
    // words tell of the rewrite instead. In the last case the value's rewrite sent nothing, so its
    // old difference still stands, and it is told ahead of the table although the table comes
    // first in the input.
    const struct {
        const char* name;
        QString cause;
        bool readBack;
        QList<TransferEnd::Checked> checked;
        QList<ParameterRef> duplicated;
        QString words;
        QList<ParameterRef> notWritten;
    } cases[] = {
        {"never read back", timedOut, false, {}, {}, notVerified + ".", {}},
        {"never read back, a row sent twice", timedOut, false, {}, {row(1)}, notVerified + dup, {}},
        {"read back other than written, the rounds spent",
         "The ZEQ did not take the profile as written",
         true,
         {table(), {{kOther}, {}}},
         {},
         "The ZEQ did not take the profile as written. The ZEQ holds other values than were "
         "written: " +
             kTwice.text + "; " + kOther.text + ".",
         {row(2), kValue}},
        {"rewritten whole, then never read back",
         timedOut,
         true,
         {table("tttt")},
         {},
         "Profile Read All timed out. The ZEQ was written again where it read back other than "
         "written, but not read back: " +
             tableText +
             " was written again, not read back; what "
             "it holds is not verified.",
         {}},
        {"rewritten whole with a row sent twice, then never read back",
         timedOut,
         true,
         {table("tttt")},
         {row(1)},
         "Profile Read All timed out. The ZEQ was written again where it read back other than "
         "written, but not read back: " +
             tableText +
             " was written again, not read back; what "
             "it holds is not verified" +
             dup,
         {}},
        {"the rewrite refused at the table's 2nd row",
         "The ZEQ refused row 2 of " + tableText + ": \"ERR\"",
         true,
         {table("ttnn")},
         {},
         "The ZEQ refused row 2 of " + tableText +
             ": \"ERR\". The ZEQ holds other values than "
             "were written: " +
             tableText + " was written again, not read back, without rows 2 and 3.",
         {row(2), row(3)}},
        {"silent from the rewrite's 1st row on",
         "The ZEQ stopped answering at row 1 of " + tableText,
         true,
         {table("tunn")},
         {},
         "The ZEQ stopped answering at row 1 of " + tableText +
             ". The ZEQ holds other values "
             "than were written: " +
             tableText +
             " was written again, not read back, without rows 2 "
             "and 3, row 1 sent but not acknowledged.",
         {row(2), row(3), row(1)}},
        {"silent from the rewrite on",
         "The ZEQ stopped answering at " + kCount.text(),
         true,
         {table("unnn")},
         {},
         "The ZEQ stopped answering at " + kCount.text() +
             ". The ZEQ holds other values than "
             "were written: " +
             tableText +
             " was written again, not read back, without rows 1 to 3, "
             "its row count sent but not acknowledged.",
         {row(1), row(2), row(3), kCount}},
        {"a table rewritten, a value not reached",
         "Profile synch aborted by user.",
         true,
         {table("tttt"), {{kOther}, {{kValue, Sent::Not}}}},
         {row(1)},
         "Profile synch aborted by user. The ZEQ holds other values than were written: " +
             kOther.text + "; " + tableText + " was written again, not read back" + dup,
         {kValue}},
    };
    for (const auto& c : cases) {
        const TransferEnd end = TransferEnd::ofVerifiedWrite(
            TransferEnd::Outcome::Failed, c.cause, "The ZEQ", c.readBack, c.checked, c.duplicated);
        EXPECT_TRUE(end.write) << c.name;
        EXPECT_EQ(end.words().toStdString(), c.words.toStdString()) << c.name;
        // The order counts: parameters not sent come before those sent but unacknowledged, so
        // "tunn" expects rows 2, 3 and then 1, and "unnn" expects rows 1 to 3 and then the row
        // count.
        EXPECT_EQ(end.notWritten, c.notWritten) << c.name;
    }
}

}  // namespace
}  // namespace zeq::test
