/*
 * Checks the text of error reports and the way a recording notifier stands in for the current one
 * while it lives, along with the numbers and descriptions of the VbError values.
 */
#include "common/Notifier.h"

#include <gtest/gtest.h>

#include "common/VbError.h"

using namespace zeq;

TEST(Notifier, TrapReportText) {
    RecordingNotifier recorder;
    // An error value and a plain string give the same layout: the place, a CR LF, then the
    // description.
    Notifier::reportError("modCommon:Exp2Normal", VbError::typeMismatch());
    Notifier::reportError("TVComm : Send", QString("broken"));
    EXPECT_EQ(recorder.messages(),
              QStringList({"Error in modCommon:Exp2Normal\r\nType mismatch",
                           "Error in TVComm : Send\r\nbroken"}));
}

TEST(Notifier, RecorderRestoresThePreviousNotifier) {
    RecordingNotifier outer;
    {
        RecordingNotifier inner;
        Notifier::show("inner");
        EXPECT_EQ(inner.messages().size(), 1);
    }
    // The inner recorder is gone by now, so this message must reach the outer one, which never saw
    // "inner".
    Notifier::show("outer");
    EXPECT_EQ(outer.messages(), QStringList({"outer"}));
}

TEST(VbError, NumbersAndDescriptions) {
    EXPECT_EQ(VbError::overflow().number(), 6);
    EXPECT_EQ(VbError::subscriptOutOfRange().description(), "Subscript out of range");
    EXPECT_EQ(VbError::typeMismatch().number(), 13);
    EXPECT_EQ(VbError::objectNotSet().description(),
              "Object variable or With block variable not set");
    EXPECT_EQ(VbError::invalidUseOfNull().number(), 94);
}
