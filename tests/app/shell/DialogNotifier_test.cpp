/*
 * Checks that a live DialogNotifier turns library messages into questions on the dialog service it
 * was given, and that its destruction ends this.
 */
#include <gtest/gtest.h>

#include "app/shell/DialogNotifier.h"
#include "tests/app/support/ScriptedDialogService.h"

namespace zeq {
namespace {

TEST(DialogNotifier, LibraryMessagesBecomeMessageBoxesWhileInstalled) {
    ScriptedDialogService dialogs;
    {
        const DialogNotifier notifier(dialogs);
        Notifier::show(QStringLiteral("Error in Profile:LoadProfileFromXMLFile\r\nNo such file"));
    }
    Notifier::show(QStringLiteral("after"));  // back to the previous notifier
    // Still one after two calls to show, so the second never reached the dialogs.
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions()[0].prompt,
              QStringLiteral("Error in Profile:LoadProfileFromXMLFile\r\nNo such file"));
    EXPECT_EQ(dialogs.questions()[0].style, 0);
}

}  // namespace
}  // namespace zeq
