#include <gtest/gtest.h>

#include <QList>
#include <QPair>

#include "link/ReadAllCheck.h"
#include "tests/support/QStringPrinter.h"

namespace zeq::test {
namespace {

using Item = QPair<int, QString>;  // id and the meter id of its frame

// The items of one pass of a small stream: device values, a meter's values, its four comment
// lines, a table of two rows, the meter's end.
QList<Item> pass() {
    QList<Item> items{{1, "00"}, {2, "00"}, {3, "00"}, {10, "01"}, {11, "01"}};
    for (int line = 0; line < 4; ++line) items.append({13, "01"});
    items += QList<Item>{{61, "01"}, {62, "01"}, {62, "01"}, {254, "00"}};
    return items;
}

// A stream that will never end as a read does is told apart from one a line only disturbs:
// the device began the profile again, or sent a parameter or a table's rows more often than any
// profile holds them. A line that repeats a frame repeats it on its heels.
TEST(ReadAllCheck, AStreamWithoutItsEndIsToldApartFromARepeatingLine) {
    const QList<Item> once = pass();
    const auto repeated = [&](qsizetype at, qsizetype count) {
        QList<Item> items = once;
        for (qsizetype i = 0; i < count; ++i) items.insert(at + count + i, once[at + i]);
        return items;
    };
    QList<Item> valueFlood = once.mid(0, 4);
    for (int i = 0; i < ReadAllCheck::MostArrivals; ++i) valueFlood.append({10, "01"});
    QList<Item> commentsTwice = once;
    for (int line = 0; line < 4; ++line) commentsTwice.insert(6, {13, "01"});
    QList<Item> rowFlood = once.mid(0, 10);
    for (int i = 0; i <= ReadAllCheck::MostRows; ++i) rowFlood.append({62, "01"});
    QList<Item> rowsAfterACount = rowFlood;
    rowsAfterACount.insert(10 + ReadAllCheck::MostRows / 2, {61, "01"});
    const struct {
        const char* name;
        QList<Item> items;
        QString endless;
    } cases[] = {
        {"one pass", once, ""},
        {"the pass again", once + once, "it began the profile again after 13 items"},
        {"the first frame repeated", repeated(0, 3), ""},
        {"the frame with the meter's end repeated", repeated(11, 2), ""},
        {"comment lines, each twice", commentsTwice, ""},
        {"a value on and on", valueFlood,
         "it sent parameter 10 of meter 01 more often than any profile holds it"},
        {"rows on and on", rowFlood,
         "it sent more rows of the linearization table (parameter 62) of meter 01 than any "
         "table holds"},
        // A count empties its table: the rows after it are counted anew.
        {"rows on and on, a count between", rowsAfterACount, ""},
    };
    for (const auto& c : cases) {
        ReadAllCheck check;
        check.clear();
        for (const Item& item : c.items)
            check.received(ProfileParameterID(item.first), item.second, QStringLiteral("2"));
        EXPECT_EQ(check.endless(), c.endless) << c.name;
        check.clear();
        EXPECT_EQ(check.endless(), QString()) << c.name;
    }
}

}  // namespace
}  // namespace zeq::test
