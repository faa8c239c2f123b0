#include "link/ParameterRef.h"

#include <gtest/gtest.h>

#include "tests/support/QStringPrinter.h"

namespace zeq::test {
namespace {

ParameterRef p(int id, const char* meter, int16_t row = 0) {
    return {ProfileParameterID(id), QString::fromLatin1(meter), row};
}

// A list as the end of a transfer names it: a parameter once, a run of one with its count; in
// the ranges form also a run of plain parameters of one meter whose ids follow one another.
TEST(ParameterRef, ListsNameRunsOnce) {
    const struct {
        const char* name;
        QList<ParameterRef> list;
        QString plain;
        QString ranges;
    } cases[] = {
        {"one", {p(1, "00")}, "parameter 1 of meter 00", "parameter 1 of meter 00"},
        {"ids in a row",
         {p(1, "00"), p(2, "00"), p(3, "00")},
         "parameter 1 of meter 00, parameter 2 of meter 00, parameter 3 of meter 00",
         "parameters 1 to 3 of meter 00"},
        {"a gap",
         {p(1, "00"), p(3, "00"), p(4, "00")},
         "parameter 1 of meter 00, parameter 3 of meter 00, parameter 4 of meter 00",
         "parameter 1 of meter 00, parameters 3 and 4 of meter 00"},
        {"across meters",
         {p(9, "00"), p(10, "01")},
         "parameter 9 of meter 00, parameter 10 of meter 01",
         "parameter 9 of meter 00, parameter 10 of meter 01"},
        {"the same one twice",
         {p(13, "01"), p(13, "01")},
         "parameter 13 of meter 01 (2 times)",
         "parameter 13 of meter 01 (2 times)"},
        // A table's count and rows are named as the editor shows them, never as a range.
        {"a count and its rows",
         {p(61, "01"), p(62, "01", 1), p(62, "01", 2)},
         "the row count of the linearization table (parameter 61) of meter 01, row 1 of the "
         "linearization table (parameter 62) of meter 01, row 2 of the linearization table "
         "(parameter 62) of meter 01",
         "the row count of the linearization table (parameter 61) of meter 01, row 1 of the "
         "linearization table (parameter 62) of meter 01, row 2 of the linearization table "
         "(parameter 62) of meter 01"},
        {"a plain run up to a count",
         {p(58, "01"), p(59, "01"), p(60, "01"), p(61, "01")},
         "parameter 58 of meter 01, parameter 59 of meter 01, parameter 60 of meter 01, the row "
         "count of the linearization table (parameter 61) of meter 01",
         "parameters 58 to 60 of meter 01, the row count of the linearization table (parameter "
         "61) of meter 01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParameterRef::listText(c.list), c.plain) << c.name;
        EXPECT_EQ(ParameterRef::rangesText(c.list), c.ranges) << c.name;
    }
}

}  // namespace
}  // namespace zeq::test
