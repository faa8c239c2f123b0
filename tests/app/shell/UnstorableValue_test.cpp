// A value of the editor that cannot be stored stops a write before the device is erased, and the
// stop names the field and its text.
#include <gtest/gtest.h>

#include <QTest>

#include "app/shell/frmError.h"
#include "tests/app/connection/TransferRig.h"

namespace zeq {
namespace {

using test::TransferRig;

constexpr int kWrite = 1, kRead = 2;

TEST(UnstorableValue, AWriteStopsNamingTheFieldAndItsText) {
    const QString reason =
        QStringLiteral(R"(Low Flow Cutoff holds "1E+999", which is beyond any number the ZEQ holds)");
    TransferRig rig;
    rig.state().bLoggedIn = true;
    rig.main->show();
    ASSERT_TRUE(rig.press(kRead, "Uploaded profile from ZEQ"));
    QLineEdit& box = rig.control<QLineEdit>("txtLowFlowCutOff");
    box.setFocus();
    box.selectAll();
    // A number's form, past what a double holds: the box takes it as typed, and refuses it
    // when left; the write, before it is left, refuses it in the same words.
    QTest::keyClicks(&box, QStringLiteral("1e999"));
    ASSERT_EQ(box.text(), QStringLiteral("1E+999"));
    for (const bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "direct write" : "synch");
        rig.fixture.services.keyboard.setModifiers(ctrl ? Qt::ControlModifier : Qt::NoModifier);
        const QString stopped = ctrl ? QStringLiteral("Profile write stopped: ")
                                     : QStringLiteral("Profile synch stopped: ");
        ASSERT_TRUE(rig.press(kWrite, stopped)) << rig.main->statusText().toStdString();
        EXPECT_EQ(rig.main->statusText(),
                  stopped + reason + QStringLiteral("; nothing was written to the ZEQ.") +
                      (ctrl ? QString()
                            : QStringLiteral(" The edits are still in the editor, not saved.")));
        EXPECT_EQ(rig.main->errorLog().frmErrorForm()->grdComm().TextMatrix(rig.errorCount(), 1),
                  QStringLiteral("Error in frmSimpleView : updateZEQFromGUI\r\n") + reason);
        EXPECT_TRUE(rig.toolbarEnabled());
    }
    EXPECT_EQ(rig.received("P0=Erase All"), 0);
}

}  // namespace
}  // namespace zeq
