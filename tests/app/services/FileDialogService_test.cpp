/*
 * Checks how a filter text parted by bars becomes Qt name filters, how a one-based index picks
 * one, and which file name a dialog starts with. The scripted dialog hands out queued answers in
 * order and records what it was asked.
 */
#include "app/services/FileDialogService.h"

#include <gtest/gtest.h>

#include "app/services/FileFilter.h"
#include "tests/app/support/ScriptedFileDialogService.h"

using namespace zeq;

// The text is read in pairs of description and pattern. The pattern is appended in brackets, its
// semicolons turned to blanks, unless the description already ends with exactly that. A last
// description without a pattern is dropped.
TEST(FileFilter, ConvertsTheOriginalFilterTexts) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"Profiles (*.tvp)|*.tvp|XML (*.xml)|*.xml", {"Profiles (*.tvp)", "XML (*.xml)"}},
        {"All Files (*.*)|*.*|Text Files (*.txt)|*.txt", {"All Files (*.*)", "Text Files (*.txt)"}},
        {"A|*.a|B|*.b", {"A (*.a)", "B (*.b)"}},
        {"Tables|*.csv;*.txt", {"Tables (*.csv *.txt)"}},
        {"Tables (*.csv;*.txt)|*.csv;*.txt", {"Tables (*.csv;*.txt) (*.csv *.txt)"}},
        // The pattern half decides what is listed, not the description's brackets.
        {"Profiles (*.mdb)|*.db", {"Profiles (*.mdb) (*.db)"}},
        {"A|*.a|Lone", {"A (*.a)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileFilter::ToNameFilters(QString::fromLatin1(c.filter)), c.expected) << c.filter;
}

// Index 0 and an index past the end both give the first filter, and an empty list gives an empty
// text.
TEST(FileFilter, IndexPicksOneBasedFallingBackToTheFirst) {
    const QStringList filters{"A (*.a)", "B (*.b)"};
    EXPECT_EQ(FileFilter::Selected(filters, 1), "A (*.a)");
    EXPECT_EQ(FileFilter::Selected(filters, 2), "B (*.b)");
    EXPECT_EQ(FileFilter::Selected(filters, 0), "A (*.a)");
    EXPECT_EQ(FileFilter::Selected(filters, 3), "A (*.a)");
    EXPECT_EQ(FileFilter::Selected({}, 1), QString());
}

TEST(FileDialogService, KeepsTheLastChosenNameForTheNextDialog) {
    ScriptedFileDialogService dialog;
    FileDialogOptions options;
    options.DialogTitle = "Load Profile";
    options.Filter = "A|*.a|B|*.b";
    options.FilterIndex = 2;

    // Three answers serve the three calls below in this order. Open and save share the remembered
    // name, so the save dialog starts with what the open dialog returned.
    dialog.answer("/data/first.a");
    dialog.cancel();
    dialog.answer("/data/second.b");
    EXPECT_EQ(dialog.ShowOpen(options), "/data/first.a");
    EXPECT_EQ(dialog.ShowSave(options), std::nullopt);
    EXPECT_EQ(dialog.FileName(), "/data/first.a");  // a cancel keeps the name
    EXPECT_EQ(dialog.ShowOpen(options), "/data/second.b");

    const QList<FileDialogService::Request>& shown = dialog.requests();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].fileName, QString());
    EXPECT_EQ(shown[1].fileName, "/data/first.a");
    EXPECT_EQ(shown[1].mode, FileDialogService::Mode::Save);
    EXPECT_EQ(shown[2].fileName, "/data/first.a");
    EXPECT_EQ(shown[2].nameFilters, (QStringList{"A (*.a)", "B (*.b)"}));
    EXPECT_EQ(shown[2].selectedNameFilter, "B (*.b)");
    EXPECT_EQ(dialog.FileName(), "/data/second.b");
}
