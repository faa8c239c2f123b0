// View > Options > Generate opens the history; Load shows the chosen stored profile in the
// editor, by its row id, and the captions and status line name it so.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "app/connection/frmCommWatch.h"
#include "app/console/frmCommand.h"
#include "app/settings/frmHistory.h"
#include "tests/app/editor/EditorFixture.h"
#include "tests/app/settings/HistoryDb.h"
#include "tests/app/support/WhenModal.h"

namespace zeq {
namespace {

TEST(EditorHistoryLoad, LoadShowsTheChosenProfileInTheEditor) {
    test::HistoryDb db;
    db.addSample();
    test::EditorFixture f;
    f.get<QLabel>(QStringLiteral("lblDatabaseLocation")).setText(db.path());

    whenModal([](QWidget* options) {
        // From the first stored profile on; the dialog offers today only.
        options->findChild<QLineEdit*>(QStringLiteral("txtStartDate"))->setText("2026-01-01");
        options->findChild<QLineEdit*>(QStringLiteral("txtEndDate"))->clear();
        options->findChild<QPushButton*>(QStringLiteral("cmdGenerate"))->click();
    });
    f.main->findChild<QAction*>(QStringLiteral("mnuViewOptions"))->trigger();
    const auto windows = f.main->findChildren<frmHistory*>();
    ASSERT_EQ(windows.size(), 1);
    frmHistory& history = *windows.front();
    ASSERT_TRUE(history.isVisible());
    FlexGrid& grid = *history.findChild<FlexGrid*>(QStringLiteral("grdSummary"));
    int row = 1;
    while (row < grid.Rows() && grid.TextMatrix(row, 0) != QString::number(db.a)) ++row;
    ASSERT_LT(row, grid.Rows()) << "profile A is listed";
    grid.setRow(row);
    QTest::mouseClick(history.findChild<QPushButton*>(QStringLiteral("cmdLoad")), Qt::LeftButton);

    EXPECT_FALSE(history.isVisible());
    Profile stored;
    ASSERT_TRUE(stored.LoadProfileFromDb_ID(db.path(), int32_t(db.a)));
    EXPECT_EQ(f.editor->oProfile()->GUID(), stored.GUID());
    EXPECT_EQ(f.box(QStringLiteral("txtGUID")).text(), stored.GUID());
    EXPECT_EQ(f.box(QStringLiteral("txtZEQSerialNumber")).text(), QStringLiteral("SN-1"));
    EXPECT_EQ(f.box(QStringLiteral("txtMeterSN")).text(), QStringLiteral("S1"));
    QStringList menu;
    for (QAction* item : f.main->mnuMeter()) menu << item->text() + (item->isChecked() ? "*" : "");
    EXPECT_EQ(menu, (QStringList{"Meter &1*", "Meter &2"}));
    // A profile from the history names no file, but the history.
    const QString name = QStringLiteral("profile %1 from the history").arg(db.a);
    EXPECT_EQ(f.main->windowTitle(), QStringLiteral("ZEQ (comm 1 - %1)").arg(name));
    EXPECT_EQ(f.main->statusText(),
              QStringLiteral("Opened %1 (GUID:%2)").arg(name, stored.GUID()));

    // The windows whose captions name the profile follow the one shown, after File > New too.
    for (const char* item : {"mnuViewCommands", "mnuViewCommWatch"})
        f.main->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    const auto captions = [&] {
        return QStringList{f.main->findChild<frmCommand*>()->windowTitle(),
                           f.main->frmCWatch()->windowTitle()};
    };
    EXPECT_EQ(captions(), (QStringList{"Commands (comm 1 - " + name + ")",
                                       "Comm Watch (comm 1 - " + name + ")"}));
    f.main->state().DisableSave();
    f.main->findChild<QAction*>(QStringLiteral("mnuFileNew"))->trigger();
    EXPECT_EQ(captions(), (QStringList{"Commands (comm 1 - default.tvp)",
                                       "Comm Watch (comm 1 - default.tvp)"}));
}

}  // namespace
}  // namespace zeq
