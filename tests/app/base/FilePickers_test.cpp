/*
 * Runs the file pickers against scripted dialog services, so no real dialog opens. A test queues
 * an outcome with answer, cancel or fail, calls a picker, then reads back the requests the file
 * service recorded and the messages the dialog service recorded. The file service carries state
 * from one call to the next, including the name last chosen, so the order of the calls matters
 * wherever one instance serves several pickers.
 */
#include "app/base/FilePickers.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "tests/app/support/ScriptedDialogService.h"
#include "tests/app/support/ScriptedFileDialogService.h"

using namespace zeq;
using Mode = FileDialogService::Mode;

TEST(FilePickers, TitleAndFilterOfEachPicker) {
    struct Case {
        // One signature fits all the pickers: those that need no DialogService are wrapped in a
        // lambda that ignores the second argument.
        std::function<QString(FileDialogService&, DialogService&)> pick;
        Mode mode;
        QStringList filters;
        QString selected;
    };
    const QStringList profiles{"Profiles (*.tvp)", "XML (*.xml)", "Fluid (*.fld)", "Text (*.txt)"};
    const QStringList database{"History Database (*.db)", "All (*.*)"};
    // The profile picker's mode hangs on the exact title: "Save Profile As" gives Save, while
    // "Export Profile As" and the lower-case "save profile" give Open. The database picker opens
    // even under a title starting with "Save", and the PDF picker saves under a plain "Report".
    // For findFile, "Save Kestrix Display Set" gives Save and "Specify Log File" gives Open.
    const Case cases[] = {
        {[](auto& f, auto&) { return modCommonRoutines::GetProfileFileName(f, "Save Profile As"); },
         Mode::Save, profiles, profiles[0]},
        {[](auto& f, auto&) { return modCommonRoutines::GetProfileFileName(f, "Load Profile"); },
         Mode::Open, profiles, profiles[0]},
        {[](auto& f, auto&) {
             return modCommonRoutines::GetProfileFileName(f, "Export Profile As");
         },
         Mode::Open, profiles, profiles[0]},
        {[](auto& f, auto&) { return modCommonRoutines::GetProfileFileName(f, "save profile"); },
         Mode::Open, profiles, profiles[0]},
        {[](auto& f, auto&) {
             return modCommonRoutines::GetDatabaseFileName(f, "Save Access Database", "/d/a.db");
         },
         Mode::Open, database, database[0]},
        {[](auto& f, auto&) { return modCommonRoutines::GetPdfFileName(f, "Report", "a.pdf"); },
         Mode::Save,
         {"Adobe PDF (*.pdf)", "All (*.*)"},
         "Adobe PDF (*.pdf)"},
        {[](auto& f, auto& d) {
             // The filter text alternates label and pattern, and the index counts pairs from 1.
             // Here index 2 selects the second pair, so the label "Kestrix Display (*.kxd)" is
             // expected, and the bare patterns do not show up among the name filters.
             return modTVIcommon::findFile(f, d, "Save Kestrix Display Set",
                                           "All Files (*.*)|*.*|Kestrix Display (*.kxd)|*.kxd", 2,
                                           ".kxd", "/tmp");
         },
         Mode::Save,
         {"All Files (*.*)", "Kestrix Display (*.kxd)"},
         "Kestrix Display (*.kxd)"},
        {[](auto& f, auto& d) {
             return modTVIcommon::findFile(f, d, "Specify Log File",
                                           "All Files (*.*)|*.*|Text Files (*.txt)|*.txt", 2,
                                           ".txt", "/var/log");
         },
         Mode::Open,
         {"All Files (*.*)", "Text Files (*.txt)"},
         "Text Files (*.txt)"},
    };
    for (const Case& c : cases) {
        // Fresh services for each case keep the request count at one and stop a name chosen in one
        // case from reaching the next.
        ScriptedFileDialogService files;
        ScriptedDialogService dialogs;
        files.answer("/data/chosen");
        EXPECT_EQ(c.pick(files, dialogs), "/data/chosen");
        // ASSERT rather than EXPECT, because first() on an empty list would be undefined
        // behaviour.
        ASSERT_EQ(files.requests().size(), 1);
        const FileDialogService::Request& shown = files.requests().first();
        // The title is printed on failure because the loop gives no other hint of which case
        // broke.
        EXPECT_EQ(shown.mode, c.mode) << shown.options.DialogTitle.toStdString();
        EXPECT_EQ(shown.nameFilters, c.filters);
        EXPECT_EQ(shown.selectedNameFilter, c.selected);
        EXPECT_TRUE(dialogs.questions().isEmpty());
    }
}

TEST(FilePickers, FindFileHandsOnTheCallersSettings) {
    ScriptedFileDialogService files;
    ScriptedDialogService dialogs;
    // No answer is queued, since the test looks at the request and not at the returned name.
    modTVIcommon::findFile(files, dialogs, "Load Fluids From", "Profile (*.tvp)|*.tvp", 1, ".tvp",
                           "/data/fluids");
    ASSERT_EQ(files.requests().size(), 1);
    const FileDialogOptions& options = files.requests().first().options;
    EXPECT_EQ(options.DialogTitle, "Load Fluids From");
    EXPECT_EQ(options.DefaultExt, ".tvp");
    EXPECT_EQ(options.InitDir, "/data/fluids");
}

TEST(FilePickers, OnlyThePdfAndDatabasePickersPresetTheFileName) {
    ScriptedFileDialogService files;
    ScriptedDialogService dialogs;
    files.answer("/data/unit.tvp");
    modCommonRoutines::GetProfileFileName(files, "Load Profile");
    files.answer("/out/report.pdf");
    modCommonRoutines::GetPdfFileName(files, "Save Report As", "/out/1234.pdf");
    // findFile takes no file name, so its request still shows the one the PDF picker returned just
    // before. Moving this call would change the name expected below.
    modTVIcommon::findFile(files, dialogs, "Specify Log File", "A|*.a", 1, "", "");
    // The database picker opens on the database set now, not on the profile last chosen.
    modCommonRoutines::GetDatabaseFileName(files, "Open Access Database",
                                           "/home/t/database/ZEQ15.db");
    ASSERT_EQ(files.requests().size(), 4);
    EXPECT_EQ(files.requests()[1].fileName, "/out/1234.pdf");
    EXPECT_EQ(files.requests()[2].fileName, "/out/report.pdf");  // the name last chosen
    EXPECT_EQ(files.requests()[3].fileName, "/home/t/database/ZEQ15.db");
    // The start folder is derived from the path passed in: "/home/t/database/ZEQ15.db" without its
    // last part.
    EXPECT_EQ(files.requests()[3].options.InitDir, "/home/t/database");
}

TEST(FilePickers, CancelReturnsAnEmptyTextSilently) {
    ScriptedFileDialogService files;
    ScriptedDialogService dialogs;
    // A successful choice comes first, so that a cancelled picker handing back the earlier
    // "/data/unit.tvp" would be caught.
    files.answer("/data/unit.tvp");
    modCommonRoutines::GetProfileFileName(files, "Load Profile");
    // One cancel for each of the four picker calls that follow.
    for (int i = 0; i < 4; ++i) files.cancel();
    EXPECT_EQ(modCommonRoutines::GetProfileFileName(files, "Load Profile"), QString());
    EXPECT_EQ(modCommonRoutines::GetDatabaseFileName(files, "Open Access Database", "/d/a.db"),
              QString());
    EXPECT_EQ(modCommonRoutines::GetPdfFileName(files, "Save Report As", "r.pdf"), QString());
    EXPECT_EQ(modTVIcommon::findFile(files, dialogs, "Save Set", "A|*.a", 1, "", ""), QString());
    EXPECT_TRUE(dialogs.questions().isEmpty());
}

TEST(FilePickers, FailuresAreReportedAsEachPickerSays) {
    ScriptedFileDialogService files;
    ScriptedDialogService dialogs;
    // Each queued failure serves one call, so it is queued again before every picker.
    files.fail("Bad file name");
    EXPECT_EQ(modTVIcommon::findFile(files, dialogs, "Save Set", "A|*.a", 1, "", ""), QString());
    ASSERT_EQ(dialogs.questions().size(), 1);
    EXPECT_EQ(dialogs.questions().first().kind, ScriptedDialogService::Kind::ShowMessage);
    // The whole prompt is compared, so the prefix and the CRLF before the error text must stay
    // exactly as they are.
    EXPECT_EQ(dialogs.questions().first().prompt,
              "Error in modCommonRoutines:findFile\r\nBad file name");
    EXPECT_EQ(dialogs.questions().first().style, 0);

    files.fail("Bad file name");
    EXPECT_EQ(modCommonRoutines::GetProfileFileName(files, "Load Profile"), QString());
    files.fail("Bad file name");
    EXPECT_EQ(modCommonRoutines::GetPdfFileName(files, "Save Report As", "r.pdf"), QString());
    files.fail("Bad file name");
    // Unlike the others, the database picker lets the error through, so its callers must be ready
    // to catch it.
    EXPECT_THROW(modCommonRoutines::GetDatabaseFileName(files, "Open Access Database", "/d/a.db"),
                 std::runtime_error);
    // Still the single message from findFile: the profile and PDF pickers turn a failure into an
    // empty text, which callers cannot tell from a cancel.
    EXPECT_EQ(dialogs.questions().size(), 1);
}
