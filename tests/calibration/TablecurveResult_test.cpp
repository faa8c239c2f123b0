/*
 * Feeds literal texts to TablecurveResult::parse, one table of cases for texts that yield points
 * and one for texts that raise a VbError. The data begins on the fourth line, where each line
 * holds the base-10 logarithm of X and then Y as it stands.
 */
#include "calibration/TablecurveResult.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/VbError.h"

using namespace zeq;

namespace {
const QString kHeader = "Title\r\nfit\r\nlogX Y\r\n";
}

TEST(TablecurveResult, Points) {
    struct Case {
        const char* what;
        QString text;
        // X is ten to the power of the first number, so "1 2 3" gives 10 for X and, with its later
        // blank dropped, 23 for Y.
        DoubleArray2D expected;
    } cases[] = {
        {"four lines, one point", kHeader + "2 0.5", {{100, 0.5}}},
        {"blanks around and between", kHeader + "   1.5    0.123   \r\n", {{std::pow(10, 1.5), 0.123}}},
        {"blanks after the first are dropped", kHeader + "1 2 3", {{10, 23}}},
        {"file order kept", kHeader + "3 1\r\n2 2\r\n", {{1000, 1}, {100, 2}}},
        {"NUL characters ignored", kHeader + QString::fromLatin1("2\0 1", 4) + QChar(0), {{100, 1}}},
        {"nothing at all", "", {}},
        {"only blanks and a line end", "   \r\n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(TablecurveResult::parse(c.text), c.expected) << c.what;
}

TEST(TablecurveResult, FaultsRaise) {
    struct Case {
        const char* what;
        QString text;
        int number;
    } cases[] = {
        {"three lines", "a\r\nb\r\nc", VbError::SubscriptOutOfRange},
        {"no second number", kHeader + "1.5", VbError::SubscriptOutOfRange},
        {"not a number", kHeader + "x 2", VbError::TypeMismatch},
        {"empty data line", kHeader + "1 2\r\n\r\n3 4", VbError::SubscriptOutOfRange},
        {"beyond a double", kHeader + "400 1", VbError::Overflow},
    };
    for (const Case& c : cases) {
        try {
            TablecurveResult::parse(c.text);
            // Reached only when parse returns normally, so a missing error fails its case and the
            // loop still goes on.
            ADD_FAILURE() << c.what;
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), c.number) << c.what;
        }
    }
}
