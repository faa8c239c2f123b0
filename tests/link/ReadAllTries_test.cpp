#include "link/ReadAllTries.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <optional>

#include "profile/WriteOrder.h"
#include "tests/support/QStringPrinter.h"

namespace zeq::test {
namespace {

using Item = ReadAllTries::Item;
using Fit = ReadAllTries::Fit;

// A small stream: values, a table's count and three rows, a meter's comment lines, its end.
const QList<Item> kStream = {
    {"01", ProfileParameterID(10), "M1"},    {"01", ProfileParameterID(11), "S1"},
    {"01", ProfileParameterID(61), "3"},     {"01", ProfileParameterID(62), "0:1:2"},
    {"01", ProfileParameterID(62), "1:3:4"}, {"01", ProfileParameterID(62), "2:5:6"},
    {"01", ProfileParameterID(13), "0:a"},   {"01", ProfileParameterID(13), "1:b"},
    {"01", ProfileParameterID(254), ""},     {"00", ProfileParameterID(229), "12:00:01"},
    {"00", ProfileParameterID(255), "8F36"},
};

QList<Item> without(QList<int> places, QList<Item> items = kStream) {
    std::sort(places.rbegin(), places.rend());
    for (int place : places) items.removeAt(place);
    return items;
}

QStringList texts(const QList<Item>& items) {
    QStringList out;
    for (const Item& i : items)
        out.append(i.meter + u'/' + QString::number(int32_t(i.ipid)) + u'=' + i.value);
    return out;
}

// Tries laid over one another give the stream when each holds what the others lack, in the
// stream's order; tries that cannot be laid over one another, or are of another moment, leave
// what was gathered as it was.
TEST(ReadAllTries, TriesThatEachLackSomethingGiveTheStreamTogether) {
    ASSERT_TRUE(WriteOrder::isRowId(62));
    QList<Item> clockLater = kStream;
    clockLater[9].value = "12:00:02";
    QList<Item> valueChanged = without({3});
    valueChanged[1].value = "S2";
    QList<Item> rowChanged = without({0});
    rowChanged[3].value = "1:3:5";
    // A table that holds a row twice, as the device took it: more rows than its count.
    QList<Item> rowTwice = kStream;
    rowTwice.insert(4, kStream[3]);
    QList<Item> repeated = kStream;
    repeated.insert(4, {"01", ProfileParameterID(62), "0:1:2", true});
    QList<Item> swapped = kStream;
    std::swap(swapped[0], swapped[1]);
    QList<Item> twice = without({3});
    twice.insert(1, kStream[0]);
    const struct {
        const char* name;
        QList<QList<Item>> tries;
        QList<Fit> fit;                       // of each try after the first
        std::optional<QList<Item>> gathered;  // none: the first try's, as it was
    } cases[] = {
        {"a value lost, then another", {without({0}), without({2})}, {Fit::Laid}, kStream},
        {"a row lost, then the row after it", {without({3}), without({4})}, {Fit::Laid}, kStream},
        {"a row and a line lost, then the end",
         {without({5, 7}), without({10})},
         {Fit::Laid},
         kStream},
        {"a stream that stopped short", {without({4}), kStream.mid(0, 5)}, {Fit::Laid}, kStream},
        {"three tries",
         {without({3, 4}), without({3, 8}), without({4, 8})},
         {Fit::Laid, Fit::Laid},
         kStream},
        {"the same lost twice", {without({6}), without({6})}, {Fit::Laid}, without({6})},
        {"the clock moved on between the tries: as it is now",
         {without({3}), clockLater},
         {Fit::Laid},
         clockLater},
        {"a frame repeated on its heels is left out",
         {without({5}), repeated},
         {Fit::Laid},
         kStream},
        {"a row twice in every try, each lacking another item",
         {without({0}, rowTwice), without({7}, rowTwice)},
         {Fit::Laid},
         rowTwice},
        {"a value the device changed between the tries",
         {without({0}), valueChanged},
         {Fit::Changed},
         std::nullopt},
        {"a row the device changed between the tries",
         {without({2}), rowChanged},
         {Fit::Changed},
         std::nullopt},
        {"two adjacent values, each lost in one try: no order to tell",
         {without({0}), without({1})},
         {Fit::Unfit},
         std::nullopt},
        {"a comment line and the end after it, each lost in one try",
         {without({7}), without({8})},
         {Fit::Unfit},
         std::nullopt},
        {"items in another order", {without({3}), swapped}, {Fit::Unfit}, std::nullopt},
        {"an item twice in one try", {without({4}), twice}, {Fit::Unfit}, std::nullopt},
        {"a row twice in one try, once in the other",
         {without({0}, rowTwice), without({5})},
         {Fit::Unfit},
         std::nullopt},
    };
    for (const auto& c : cases) {
        ReadAllTries tries;
        ASSERT_EQ(tries.gather(c.tries[0]), Fit::Laid) << c.name;
        for (qsizetype t = 1; t < c.tries.size(); ++t)
            EXPECT_EQ(tries.gather(c.tries[t]), c.fit[t - 1]) << c.name << " " << t;
        EXPECT_EQ(texts(tries.items()), texts(c.gathered.value_or(c.tries[0]))) << c.name;
    }
}

// A try of another moment names the item that differs, as it was and as it is.
TEST(ReadAllTries, ATryOfAnotherMomentNamesWhatChanged) {
    QList<Item> later = kStream;
    later[1].value = "S2";
    ReadAllTries tries;
    ASSERT_EQ(tries.gather(without({0})), Fit::Laid);
    ASSERT_EQ(tries.gather(later), Fit::Changed);
    EXPECT_EQ(texts({tries.changed().before, tries.changed().now}),
              QStringList({"01/11=S1", "01/11=S2"}));
}

}  // namespace
}  // namespace zeq::test
