/*
 * Checks the list of GUIDs that undo and redo step through, using SynchHistory alone with no
 * window or device. Each recorded synch passes the GUID found on the device and the GUID written.
 * The pending flags decide whether that call appends an entry, or moves the position and replaces
 * the entry it lands on.
 */
#include "app/connection/SynchHistory.h"

#include <gtest/gtest.h>

#include "tests/support/QStringPrinter.h"

namespace zeq {
namespace {

// Puts the whole history in one line to compare. "D0,A2,B @1/2 UR" means three GUIDs, position 1
// of a count of 2, with both undo and redo enabled. The count is one less than the number of
// entries, because entry 0 is what the device held before the first synch.
QString state(const SynchHistory& h) {
    return h.sGUIDHistory().join(u',') + QStringLiteral(" @") + QString::number(h.iHistoryPos()) +
           u'/' + QString::number(h.iHistoryCount()) + (h.undoEnabled() ? " U" : " -") +
           (h.redoEnabled() ? "R" : "-");
}

TEST(SynchHistory, SynchsUndoAndRedoMoveThroughTheGuids) {
    SynchHistory h;
    EXPECT_EQ(state(h), QStringLiteral(" @0/0 --"));
    struct Step {
        const char* action;  // "synch", "undo" or "redo"
        const char* device;
        const char* written;
        const char* expected;
    };
    // The steps share one history, so each expected state is the start of the next and their order
    // matters. The last undo lands on entry 0, where D1 replaces D0 and undo is no longer enabled.
    const Step steps[] = {
        {"synch", "D0", "A", "D0,A @1/1 U-"},
        {"synch", "A", "B", "D0,A,B @2/2 U-"},
        // Undo writes entry 1 again; the GUID it gets on its save takes the entry.
        {"undo", "B", "A2", "D0,A2,B @1/2 UR"},
        {"redo", "A2", "B2", "D0,A2,B2 @2/2 U-"},
        {"undo", "B2", "A3", "D0,A3,B2 @1/2 UR"},
        // A new synch inside the history drops what lay above the position.
        {"synch", "A3", "C", "D0,A3,C @2/2 U-"},
        {"undo", "C", "A4", "D0,A4,C @1/2 UR"},
        {"undo", "A4", "D1", "D1,A4,C @0/2 -R"},
    };
    for (const Step& step : steps) {
        const QString action = QString::fromUtf8(step.action);
        if (action == QStringLiteral("undo")) {
            h.bUndoPending = true;
        } else if (action == QStringLiteral("redo")) {
            h.bRedoPending = true;
        }
        h.recordSynch(QString::fromUtf8(step.device), QString::fromUtf8(step.written));
        EXPECT_EQ(state(h), QString::fromUtf8(step.expected)) << step.action << " " << step.written;
        // recordSynch must clear the flag it used, or the next plain synch in the table would be
        // taken for another undo or redo.
        EXPECT_FALSE(h.bUndoPending || h.bRedoPending);
    }
}

TEST(SynchHistory, UndoAndRedoGuidsAreTheNeighboursAndEmptyAtTheEnds) {
    SynchHistory h;
    EXPECT_EQ(h.undoGUID(), QString());
    EXPECT_EQ(h.redoGUID(), QString());
    h.recordSynch(QStringLiteral("D"), QStringLiteral("A"));
    h.recordSynch(QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(h.undoGUID(), QStringLiteral("A"));
    EXPECT_EQ(h.redoGUID(), QString());
    int16_t p = 1;
    // Moving back from 2 to 1 without recording leaves the GUIDs alone, so D and B are now the
    // neighbours of A.
    h.SetHistoryPosition(p);
    EXPECT_EQ(h.undoGUID(), QStringLiteral("D"));
    EXPECT_EQ(h.redoGUID(), QStringLiteral("B"));
}

TEST(SynchHistory, PositionsAreClampedInPlace) {
    SynchHistory h;
    h.recordSynch(QStringLiteral("D"), QStringLiteral("A"));
    h.recordSynch(QStringLiteral("A"), QStringLiteral("B"));
    // Two synchs give a count of 2, so valid positions run from 0 to 2: -3 becomes 0 and 9 becomes
    // 2, both in the caller's variable and in the history.
    const std::pair<int16_t, int16_t> cases[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {9, 2}};
    for (const auto& [given, taken] : cases) {
        int16_t p = given;
        h.SetHistoryPosition(p);
        EXPECT_EQ(p, taken) << given;
        EXPECT_EQ(h.iHistoryPos(), taken) << given;
    }
}

TEST(SynchHistory, APlaceholderDeviceGuidIsRecordedLikeAnyOther) {
    SynchHistory h;
    const QString placeholder = QStringLiteral("The GUI Id") + QString(22, u'.');
    h.recordSynch(placeholder, QStringLiteral("A"));
    EXPECT_EQ(h.undoGUID(), placeholder);
}

}  // namespace
}  // namespace zeq
