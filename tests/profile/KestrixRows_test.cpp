/*
 * Checks a list of text rows that are padded or cut to a fixed width. Rows are stored with Set or
 * received with loadMessage, read with Get, and sent one at a time by nextMessage from a cursor.
 * Get and the message numbers count rows from 0, but Set, Delete and the send cursor count from 1.
 * An index of -1 means the whole list for Get and Delete.
 */
#include "profile/KestrixRows.h"

#include <gtest/gtest.h>

using namespace zeq;

namespace {

QString blanks(int n) {
    return QString(n, u' ');
}

TEST(KestrixRows, GetJoinsRowsAtFullWidth) {
    KestrixRows rows(80);
    EXPECT_EQ(rows.Get(-1), "");
    rows.Set("one");
    rows.Set("two");
    // Two rows of 80 characters plus a line break of 2 after each: 2 * 82 = 164. A single row
    // comes without the line break.
    EXPECT_EQ(rows.Get(-1).size(), 164);
    EXPECT_EQ(rows.Get(-1), "one" + blanks(77) + "\r\ntwo" + blanks(77) + "\r\n");
    EXPECT_EQ(rows.Get(1), "two" + blanks(77));
    EXPECT_EQ(rows.Get(2), "");
}

TEST(KestrixRows, SetFitsToWidthAndOverwrites) {
    KestrixRows rows(82);
    // Set returns the number of the row it stored, counted from 1. An empty text still makes a
    // row, filled with blanks.
    EXPECT_EQ(rows.Set(""), 1);
    EXPECT_EQ(rows.Get(0), blanks(82));
    rows.Set(QString(100, u'x'));
    EXPECT_EQ(rows.Get(1), QString(82, u'x'));
    rows.Set("c");
    // Row 1 for Set is row 0 for Get, so this overwrites the first row and adds none.
    EXPECT_EQ(rows.Set("7 chars", 1), 1);
    EXPECT_EQ(rows.Get(0), "7 chars" + blanks(75));
    EXPECT_EQ(rows.Count(), 3);
    EXPECT_EQ(rows.Set("past", 4), 0);  // names no row: refused
    EXPECT_EQ(rows.Count(), 3);
}

TEST(KestrixRows, RoomGrowsByTwenty) {
    KestrixRows rows(80);
    rows.Set("a");
    EXPECT_EQ(rows.Room(), 20);
    // Rows 2 to 20 fill the existing room; the next one forces it up to 40.
    for (int i = 2; i <= 20; ++i) rows.Set("a");
    EXPECT_EQ(rows.Room(), 20);
    rows.Set("b");
    EXPECT_EQ(rows.Room(), 40);
    EXPECT_EQ(rows.Count(), 21);
    EXPECT_EQ(rows.Get(20).trimmed(), "b");
}

TEST(KestrixRows, DeleteClosesTheGap) {
    KestrixRows rows(80);
    for (const char* t : {"a", "b", "c"}) rows.Set(t);
    // Rows count from 1 here, so 0 and 4 name no row of the three and change nothing.
    rows.Delete(0);
    rows.Delete(4);
    EXPECT_EQ(rows.Count(), 3);
    // Removes "a", and "b" moves up to the first place.
    rows.Delete(1);
    EXPECT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.Get(0).trimmed(), "b");
    rows.Delete(2);
    EXPECT_EQ(rows.Get(-1).trimmed(), "b");
    rows.setSendCursor(1);
    // Emptying the list this way also resets the cursor and gives up the room.
    rows.Delete(-1);
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(rows.sendCursor(), 0);
    EXPECT_EQ(rows.Room(), 0);
}

TEST(KestrixRows, SendsRowsNumberedFromZero) {
    KestrixRows rows(80);
    EXPECT_EQ(rows.nextMessage(":"), "");
    rows.Set("first");
    rows.Set("second");
    // Sending starts at cursor 1, which goes out as number 0. After two rows the cursor rests at
    // 3, one past the end.
    rows.setSendCursor(1);
    EXPECT_EQ(rows.nextMessage(":"), "0:first" + blanks(75));
    EXPECT_EQ(rows.nextMessage(":"), "1:second" + blanks(74));
    EXPECT_EQ(rows.nextMessage(":"), "");
    EXPECT_EQ(rows.sendCursor(), 3);
}

TEST(KestrixRows, ReceivesTheTextAfterTheFirstColon) {
    struct Case {
        const char* value;
        bool stored;
        QString row;
    };
    // The number before the colon does not choose a place: "12:Hello" becomes the first row. Later
    // colons belong to the text, and "5:" stores a blank row, while text without a colon is
    // refused.
    const Case cases[] = {
        {"", false, {}},
        {"0", false, {}},
        {"no colon", false, {}},
        {"12:Hello", true, "Hello" + blanks(75)},
        {"3:AB:CD", true, "AB:CD" + blanks(75)},
        {"5:", true, blanks(80)},
    };
    for (const Case& c : cases) {
        KestrixRows rows(80);
        rows.emptyForReceive();
        EXPECT_EQ(rows.loadMessage(c.value), c.stored) << c.value;
        EXPECT_EQ(rows.Count(), c.stored ? 1 : 0) << c.value;
        if (c.stored) {
            EXPECT_EQ(rows.Get(0), c.row) << c.value;
        }
    }
}

TEST(KestrixRows, EmptyForReceiveKeepsRoom) {
    KestrixRows rows(80);
    rows.Set("old");
    // Unlike Delete(-1), this drops the rows but keeps the room of 20 for the ones about to
    // arrive.
    rows.emptyForReceive();
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(rows.Room(), 20);
    rows.loadMessage("0:new");
    EXPECT_EQ(rows.Get(0).trimmed(), "new");
}

}  // namespace
