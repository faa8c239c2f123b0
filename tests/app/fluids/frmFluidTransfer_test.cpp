/*
 * Runs the fluid transfer dialog against a real fluid editor and a store in a fresh folder.
 * Putting a path in the text box loads its fluids into the list, the current entry is previewed in
 * two grids, and OK sends the ticked entries to the editor, which saves them in the store. Sources
 * are profiles, fluid stores and files that must be refused. The dialog's own errors and statuses
 * are collected apart from the editor's, and message boxes are recorded by the editor's scripted
 * services.
 */
#include "app/fluids/frmFluidTransfer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include "app/fluids/FluidFile.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/ProfileDocument.h"
#include "profile/cls_Fluid.h"
#include "tests/app/editor/GridCells.h"
#include "tests/app/fluids/FluidEditor.h"
#include "tests/support/Deadline.h"
#include "tests/support/NestedXml.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestPaths.h"

using namespace zeq;
using zeq::test::cells;
using zeq::test::FluidEditor;

namespace {

// A profile whose two meters both measure "Oil", each with its own tables.
QString twoMeterProfile(const QString& folder) {
    // Meter 1 gets viscosities 10 and 5 and gravity 0.81, meter 2 gets 20 and 10 and 0.82. The
    // names are equal, so only these numbers show which meter a preview came from.
    Profile profile;
    for (int m = 1; m <= 2; ++m) {
        auto meter = std::make_shared<MeterInfo>();
        meter->setIDinZEQ(QString::number(m));
        const std::shared_ptr<cls_Fluid>& fluid = meter->Fluid();
        fluid->setName(QStringLiteral("Oil"));
        fluid->Viscosity()->Add(60, QString::number(10 * m));
        fluid->Viscosity()->Add(100, QString::number(5 * m));
        fluid->SpecificGravity()->Add(60, QStringLiteral("0.8%1").arg(m));
        profile.Meters()->AddMeter(meter);
    }
    const QString path = QDir(folder).filePath("two meters.tvp");
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(ProfileDocument::save(profile, path));
    return path;
}

// Data rows of a grid, cells joined by "|", rows by "/"; "" with the header row alone.
QString rows(const FlexGrid& grid) {
    QStringList out;
    // Row 0 holds the captions, which header() reads.
    for (int r = 1; r < grid.Rows(); ++r) {
        QStringList row;
        for (int c = 0; c < grid.Cols(); ++c) row << grid.TextMatrix(r, c);
        out << row.join('|');
    }
    return out.join('/');
}

QString header(const FlexGrid& grid) {
    QStringList out;
    // Captions are trimmed so that padding in the grid's header does not matter to the comparison.
    for (int c = 0; c < grid.Cols(); ++c) out << grid.TextMatrix(0, c).trimmed();
    return out.join('|');
}

class FluidTransfer : public ::testing::Test {
protected:
    // The dialog shares the editor's services, controls and store, so a transfer shows up in the
    // editor's grids and in the store file.
    FluidTransfer()
        : dialog({editor.services.services, editor.controls, editor.store,
                  [this](const QString& t) { errors << t; },
                  [this](const QString& t) { statuses << t; }}) {
        dialog.show();
    }

    template <typename T>
    T& child(const char* name) {
        T* widget = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    QListWidget& list() { return child<QListWidget>("lstFluids"); }
    FlexGrid& visc() { return child<FlexGrid>("grdVisc"); }
    FlexGrid& density() { return child<FlexGrid>("grdDensity"); }
    void click(const char* button) {
        QTest::mouseClick(&child<QPushButton>(button), Qt::LeftButton);
    }
    // setText reports one change with the whole path, where typing would report one per key. The
    // dialog loads on that change, with no button to press.
    void type(const QString& path) { child<QLineEdit>("txtFileLocation").setText(path); }
    QStringList names() {
        QStringList out;
        for (int i = 0; i < list().count(); ++i) out << list().item(i)->text();
        return out;
    }
    // A real click at the middle of the entry, in viewport coordinates, so the current row changes
    // as it would for a user and the preview follows.
    void clickEntry(int row) {
        QListWidgetItem* item = list().item(row);
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                          list().visualItemRect(item).center());
    }

    // The order of these members matters: the editor is built from the folder, and the dialog from
    // the editor, with callbacks that fill the two lists. Each must exist before the one that uses
    // it and outlive it.
    QString folder = test::freshFolder();
    FluidEditor editor{folder};
    QStringList errors;
    QStringList statuses;
    frmFluidTransfer dialog;
};

}  // namespace

TEST_F(FluidTransfer, AProfileWithTwoMetersFluidsOfOneName) {
    const QString path = twoMeterProfile(folder);
    type(path);
    EXPECT_EQ(child<QLabel>("lblName").text(), "two meters.tvp");
    EXPECT_EQ(child<QLabel>("lblDir").text(), folder + '/');
    EXPECT_EQ(dialog.fileName, "two meters.tvp");
    EXPECT_EQ(names(), QStringList({"Oil", "Oil"}));
    // The first entry is made current by loading, so its preview is there before any click.
    EXPECT_EQ(list().currentRow(), 0);
    // Each entry previews its own meter's tables (viscosity and specific gravity).
    EXPECT_EQ(rows(visc()), "1|60|10/2|100|5");
    EXPECT_EQ(rows(density()), "1|60|0.81");
    clickEntry(1);
    // Looking the fluid up by name would show the first meter's 10 and 5 again; the entry's
    // position has to decide.
    EXPECT_EQ(rows(visc()), "1|60|20/2|100|10");
    EXPECT_EQ(rows(density()), "1|60|0.82");

    click("cmdSelectAll");
    EXPECT_EQ(list().item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(list().item(1)->checkState(), Qt::Checked);
    click("cmdOK");
    EXPECT_TRUE(dialog.Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The last transferred is the one left in the editor; the store holds it once.
    EXPECT_EQ(cells(editor.grdVisc), "IDX|Fahrenheit|Viscosity/1|60|20/2|100|10");
    EXPECT_EQ(cells(editor.grdDensity), "IDX|Fahrenheit|Pounds/Gal/1|60|0.82");
    EXPECT_EQ(editor.cmbFluid.currentText(), "Oil");
    // A new FluidFile reads the store from disk, so this checks what was written and not what the
    // editor holds in memory.
    FluidFile store;
    ASSERT_EQ(store.load(editor.store.storePath()), FluidFile::Loaded::Ok);
    EXPECT_EQ(store.fluids().size(), 1u);
    EXPECT_EQ(statuses, QStringList({"Transfering Fluid: Oil", "Transfering Fluid: Oil",
                                     "Finished transferring fluids"}));
    // Two saves but one fluid in the store: the second "Oil" took the place of the first.
    EXPECT_EQ(editor.statuses, QStringList({"Save custom fluid: Oil", "Save custom fluid: Oil"}));
    EXPECT_TRUE(errors.isEmpty() && editor.errors.isEmpty());
}

TEST_F(FluidTransfer, AFluidStoreFile) {
    type(test::fixturePath("fluids/store.xml"));
    EXPECT_EQ(names(), QStringList({"Glycol 50%", "Bare"}));
    EXPECT_EQ(rows(visc()), "1|32|19.9/2|100|3.9/3|212|1.1");
    EXPECT_EQ(rows(density()), "1|60|8.99/2|200|8.6");
    clickEntry(1);
    EXPECT_EQ(rows(visc()), "1|60|1");
    // This fluid has no density rows. The rows of the one shown before must be gone while the
    // captions stay.
    EXPECT_EQ(rows(density()), "");
    EXPECT_EQ(header(density()), "IDX|Fahrenheit|Pounds/Gal");

    // Only the second entry is ticked, so the store must end up with "Bare" and without "Glycol
    // 50%".
    list().item(1)->setCheckState(Qt::Checked);
    click("cmdOK");
    FluidFile store;
    ASSERT_EQ(store.load(editor.store.storePath()), FluidFile::Loaded::Ok);
    ASSERT_EQ(store.fluids().size(), 1u);
    EXPECT_EQ(FluidFile::name(store.fluids()[0]), "Bare");
    EXPECT_EQ(statuses.last(), "Finished transferring fluids");
}

TEST_F(FluidTransfer, RowsReadByTheirOwnAttributesAndBadRowsLogged) {
    type(test::fixturePath("fluids/mixed.xml"));
    EXPECT_EQ(names(), QStringList({"Baker's Oil", "Broken"}));
    EXPECT_EQ(rows(visc()), "1|60|12/2|100|7");
    clickEntry(1);
    // The rows before the bad one stay.
    EXPECT_EQ(rows(visc()), "1|60|1");
    // A bad row is logged through the error callback and ends that table's preview; the dialog
    // stays usable.
    EXPECT_EQ(errors,
              QStringList({"Error in frmFluidTransfer:previewFluid\r\nInvalid use of Null"}));
}

TEST_F(FluidTransfer, PathsThatNameNoFluidFile) {
    const QString path = test::fixturePath("fluids/store.xml");
    // Without its last two characters the path ends in "store.x", as it would while being typed.
    type(path.left(path.size() - 2));  // not a file yet: nothing happens
    EXPECT_EQ(list().count(), 0);
    type(path);
    EXPECT_EQ(list().count(), 2);
    type(path + ".missing");
    // A path that names nothing leaves the list of the last good file in place.
    EXPECT_EQ(list().count(), 2);

    const QString broken = QDir(folder).filePath("broken.xml");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Neither element is closed, so the parser fails at the end of the text.
    file.write("<Fluids><Fluid name='x'>");
    file.close();
    type(broken);
    // A file that fails to load does not empty the list either; the two fluids of the store file
    // remain.
    EXPECT_EQ(list().count(), 2);
    EXPECT_EQ(editor.services.dialogs.prompts(),
              QStringList({"Failed to load fluids\r\nError while loading fluids xml file.\r\n"
                           "Fluid file " + broken + ": Start-end tags mismatch (line 1)"}));

    // A document without fluids: empty list, previews with their captions only, nothing said.
    const QString none = QDir(folder).filePath("none.xml");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QFile plain(none);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("<Other><Thing/></Other>");
    plain.close();
    type(none);
    // Unlike a failed load, a document that loads but has no fluids does replace the list.
    EXPECT_EQ(list().count(), 0);
    EXPECT_EQ(visc().Rows(), 1);
    EXPECT_EQ(density().Rows(), 1);
    // With no entries there is nothing to tick or preview, so the buttons must leave the grids at
    // their caption row.
    click("cmdSelectAll");
    EXPECT_EQ(visc().Rows(), 1);
    click("cmdClearAll");
    EXPECT_EQ(header(visc()), "IDX|Fahrenheit|Viscosity");
    // The one prompt is still that of broken.xml; the document without fluids added none.
    EXPECT_EQ(editor.services.dialogs.prompts().size(), 1);
    EXPECT_TRUE(errors.isEmpty());
}

// Each file that does not load is told by its name and the reason; a folder is a path being
// typed and passes unsaid. Without the one opening a named pipe held the dialog.
TEST_F(FluidTransfer, EveryFileThatDoesNotLoadIsToldByNameAndWhy) {
    const test::Deadline deadline;
    // Becomes UTF-16 bytes below: the mark FF FE announces little-endian order, and each code unit
    // takes two bytes. utf16() gives the machine's own order, so the two agree on a little-endian
    // machine.
    const QString wide = QStringLiteral("<Fluids><Fluid name='x'/></Fluids>");
    const struct {
        const char* name;
        QByteArray bytes;
        const char* why;
    } documents[] = {
        {"deep.xml", "<Fluids>\r\n<Fluid name='x'>" + test::nestedElements(1000) + "</Fluid></Fluids>",
         "Elements are nested more than 256 levels deep (line 2)"},
        {"wide.xml",
         "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2),
         "it is UTF-16 text; a fluid file is ANSI text (code page 1252)"},
        {"cut.xml", "<Fluids><Fluid name='x'><Viscosity>", "Start-end tags mismatch (line 1)"},
        {"empty.xml", "", "No document element found (line 1)"},
    };
    for (const auto& d : documents) {
        SCOPED_TRACE(d.name);
        const QString path = QDir(folder).filePath(d.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(d.bytes);
        file.close();
        // Cleared before each file, so the comparison sees this file's message alone and also
        // fails if there are two.
        editor.services.dialogs.clear();
        type(path);
        EXPECT_EQ(editor.services.dialogs.prompts(),
                  QStringList({"Failed to load fluids\r\nError while loading fluids xml file.\r\n"
                               "Fluid file " + path + ": " + d.why}));
    }
    const QString large = QDir(folder).filePath("large.xml");
    QFile(large).open(QIODevice::WriteOnly);
    // One byte over the limit. The added bytes are zeros and no XML, so getting the size as the
    // reason shows that it is judged before the content is parsed.
    ASSERT_TRUE(QFile::resize(large, ProfileDocument::MaxSize + 1));
    editor.services.dialogs.clear();
    type(large);
    EXPECT_EQ(editor.services.dialogs.prompts(),
              QStringList({"Failed to load fluids\r\nError while loading fluids xml file.\r\n"
                           "Fluid file " + large + ": it is larger than 64 MiB"}));
    for (const test::SpecialFile& special : test::specialFilesAndBrokenLinks()) {
        SCOPED_TRACE(special.name);
        // A slash in the special file's name would be read as a folder, so it becomes an
        // underscore.
        const QString path =
            QDir(folder).filePath(QString::fromUtf8(special.name).replace(u'/', u'_') + ".tvp");
        ASSERT_TRUE(test::makeSpecial(special.kind, path));
        editor.services.dialogs.clear();
        type(path);
        const QStringList told = editor.services.dialogs.prompts();
        // A folder is an ordinary stop on the way to a longer path, so it must pass without a
        // message.
        if (special.kind == test::Special::Folder) {
            EXPECT_TRUE(told.isEmpty());
            continue;
        }
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith("Failed to load fluids\r\nError while loading fluids xml "
                                       "file.\r\nFluid file " + path + ": "))
            << told[0].toStdString();
        // The start of the message is fixed by the path; the reason is only searched for within
        // the rest.
        EXPECT_TRUE(told[0].contains(QString::fromUtf8(special.why))) << told[0].toStdString();
    }
    // Nothing loaded in this test, so the list was never filled.
    EXPECT_EQ(list().count(), 0);
}

TEST_F(FluidTransfer, TheBrowseButtonShowsItsCaptionBesideTheBox) {
    const auto& browse = child<QPushButton>("cmdLogBrowse");
    const auto& box = child<QLineEdit>("txtFileLocation");
    // The style's own button margin is added to the text width, so the check follows the font and
    // style in use instead of fixed pixels.
    const int margin = browse.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &browse);
    EXPECT_GE(browse.width(), browse.fontMetrics().horizontalAdvance(browse.text()) + margin);
    // The box must end before the button begins, or it would cover part of the caption.
    EXPECT_LT(box.geometry().right(), browse.x());
    EXPECT_TRUE(dialog.rect().contains(browse.geometry()));
}

TEST_F(FluidTransfer, BrowseAndCancel) {
    // The answer is queued before the click, because the file dialog is asked for during it.
    editor.services.fileDialog.answer(test::fixturePath("fluids/store.xml"));
    click("cmdLogBrowse");
    ASSERT_EQ(editor.services.fileDialog.requests().size(), 1);
    const auto& request = editor.services.fileDialog.requests()[0];
    EXPECT_EQ(request.options.DialogTitle, "Load Fluids From");
    EXPECT_EQ(request.options.FilterIndex, 2);
    EXPECT_EQ(list().count(), 2);
    editor.services.fileDialog.cancel();
    click("cmdLogBrowse");
    // Cancelling the file dialog keeps the path chosen before.
    EXPECT_EQ(child<QLineEdit>("txtFileLocation").text(), test::fixturePath("fluids/store.xml"));

    list().item(0)->setCheckState(Qt::Checked);
    click("cmdClearAll");
    EXPECT_EQ(list().item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(header(visc()), "IDX|Fahrenheit|Viscosity");
    // Ticked again so that Cancel has something it could transfer.
    list().item(0)->setCheckState(Qt::Checked);
    click("cmdCancel");
    EXPECT_FALSE(dialog.Accepted);
    // Not even an empty store file may appear, since Cancel saves nothing.
    EXPECT_FALSE(QFile::exists(editor.store.storePath()));
}
