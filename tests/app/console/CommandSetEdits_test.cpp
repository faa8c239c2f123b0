/*
 * Exercises edits of a command-set file: saving held values, copying and deleting. The fixture
 * starts with a shipped file and no custom file; an edit loads the file in force and writes its
 * result to the custom one, so a missing custom file shows that a refused edit wrote nothing.
 * Answers to the questions an edit asks are queued in files.dialogs before the call, and the same
 * object records what was asked or shown. Errors are collected in files.errors, while results are
 * compared byte for byte with fixtures or read again through sets().
 */
#include "app/console/CommandSetEdits.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "app/console/CommandSetDocument.h"
#include "app/console/CommandSetReader.h"
#include "app/services/MessageStyle.h"
#include "tests/app/console/ConsoleFiles.h"
#include "tests/support/FileSizeLimit.h"

using namespace zeq;
using test::ConsoleFiles;

namespace {

// Edits find the set by this exact text, so it must stay equal to the first display name in
// edit_base.xml. The apostrophe would end a single-quoted XPath literal if the name were pasted
// into a query.
const QString kToms = "Tom's set";

struct Editing : ::testing::Test {
    void SetUp() override { files.writeShipped(ConsoleFiles::fixture("edit_base.xml")); }
    // Loads from disk on each call, so after an edit it shows what was written and not what a test
    // still holds. The list is empty both when no document loads and when the document has no
    // sets.
    QList<udtCmdSet> sets() {
        const auto document = files.file.getCmdSetFile();
        return document ? CommandSetReader(files.logError()).readSets(*document)
                        : QList<udtCmdSet>();
    }
    bool shippedUnchanged() const {
        return ConsoleFiles::read(files.file.shippedPath()) ==
               ConsoleFiles::fixture("edit_base.xml");
    }
    ConsoleFiles files;
    // Must stay below files: members are initialised in declaration order, and this initialiser
    // already uses files.file and files.logError().
    CommandSetEdits edits{files.file, files.logError()};
};

}  // namespace

// An edit writes the whole document back, so any layout lost between load and toBytes would show
// up as changes to parts nobody edited. A leading byte-order mark belongs to that layout and has
// to return as well.
TEST(CommandSetDocumentLayout, WritesBackTheBytesItRead) {
    for (const char* name : {"edit_base.xml", "every_element.xml"}) {
        const QByteArray bytes = ConsoleFiles::fixture(name);
        CommandSetDocument document;
        ASSERT_TRUE(document.load(bytes));
        EXPECT_EQ(document.toBytes(), bytes) << name;
        CommandSetDocument withBom;
        ASSERT_TRUE(withBom.load("\xEF\xBB\xBF" + bytes));
        EXPECT_EQ(withBom.toBytes(), "\xEF\xBB\xBF" + bytes) << name;
    }
}

TEST_F(Editing, SaveWritesTheHeldValuesIntoTheCustomFile) {
    QList<udtCmdSet> held = sets();
    // Stops the test here when loading failed, since the indexing below would run past an empty
    // list.
    ASSERT_EQ(held.size(), 2);
    held[0].commands[0].headerSuffix[0].value = "7";
    held[0].commands[0].fields[0].value = "2";  // the third entry of the list
    EXPECT_TRUE(edits.saveCmdSet(held[0]));
    EXPECT_EQ(files.custom(), ConsoleFiles::fixture("edit_saved.xml"));
    EXPECT_TRUE(shippedUnchanged());
    EXPECT_EQ(sets()[0].commands[0].fields[0].value, "2");  // the custom file is read now
    EXPECT_TRUE(files.errors.isEmpty());
}

// pugixml would write a control character as a reference no parser takes ("&#01;"): the saved
// file leaves out what was typed of those (and of U+FFFF, which no document holds either), as our
// other writers do, and stays well-formed. TAB, LF and CR stay.
TEST_F(Editing, ASavedFileHoldsNoCharacterADocumentCannotHold) {
    // The attribute gives TAB, LF and CR as references because an XML parser turns the literal
    // characters into spaces within an attribute value. They must be written as references again
    // to survive the next load.
    files.writeShipped("<r a='x&#9;&#10;&#13;y'><commandset><displayName>S</displayName>"
                       "<command><displayName>C</displayName><header>H</header><field>"
                       "<displayName>F</displayName><position>1</position></field></command>"
                       "</commandset></r>");
    QList<udtCmdSet> held = sets();
    ASSERT_EQ(held.size(), 1);
    // Three characters have to go, U+0001, U+001F and U+FFFF, while the tab stays: the saved text
    // is a, tab, b, c.
    held[0].commands[0].fields[0].value =
        QString("a") + QChar(1) + "\tb" + QChar(0x1F) + QChar(0xFFFF) + "c";
    ASSERT_TRUE(edits.saveCmdSet(held[0]));
    const QByteArray saved = files.custom();
    // Looks for each forbidden control in three forms. For 1 these are "&#1;", the zero-padded
    // "&#01;" and the raw byte.
    for (int c = 0; c < 32; ++c) {
        if (c == 9 || c == 10 || c == 13) continue;
        EXPECT_FALSE(saved.contains("&#" + QByteArray::number(c) + ';')) << c;
        EXPECT_FALSE(saved.contains(QByteArray("&#0") + QByteArray::number(c) + ';')) << c;
        EXPECT_FALSE(saved.contains(char(c))) << c;
    }
    // These three bytes are U+FFFF in UTF-8.
    EXPECT_FALSE(saved.contains("\xEF\xBF\xBF"));
    EXPECT_TRUE(saved.contains("<defaultItem>a\tbc</defaultItem>")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("a=\"x&#09;&#10;&#13;y\"")) << saved.toStdString();
    // A second, independent parser judges the file. xmllint has to be installed: if it can't
    // start, waitForFinished returns false and the test fails.
    QProcess xmllint;
    xmllint.start("xmllint", {"--noout", files.file.customPath()});
    ASSERT_TRUE(xmllint.waitForFinished(10000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    EXPECT_EQ(sets()[0].commands[0].fields[0].value, "a\tbc");
}

// A text that was set to nothing but a control character goes with it, so writing again holds
// still.
TEST(CommandSetWriting, ATextOfControlsAloneLeavesNoEmptyElementBehind) {
    CommandSetDocument document;
    ASSERT_TRUE(document.load("<sets>\n<a>x</a></sets>"));
    // Sets the text in the tree directly, since load refuses a document that holds such a
    // character. Dropping it leaves nothing of the text, so the element is written as <a/>, and
    // loading that gives the same bytes again.
    document.root().child("a").text().set("\x01");
    const QByteArray written = document.toBytes();
    EXPECT_EQ(written, "<sets>\n<a/></sets>");
    CommandSetDocument again;
    ASSERT_TRUE(again.load(written));
    EXPECT_EQ(again.toBytes(), written);
}

TEST_F(Editing, SaveRefusesAFileWithMoreElementsThanHeld) {
    QList<udtCmdSet> held = sets();
    // The file's command still has its field elements, but the held one now has none to take
    // values from. The save fails as a whole, without a partly updated custom file.
    held[0].commands[0].fields.clear();
    EXPECT_FALSE(edits.saveCmdSet(held[0]));
    EXPECT_EQ(files.errors,
              QStringList{"Error in frmCommand:saveCmdSet\r\nSubscript out of range"});
    EXPECT_FALSE(QFile::exists(files.file.customPath()));
}

TEST_F(Editing, DeleteSet) {
    files.dialogs.answer(MessageStyle::vbCancel);
    EXPECT_FALSE(edits.deleteCmdSet(kToms));
    EXPECT_FALSE(QFile::exists(files.file.customPath()));
    ASSERT_EQ(files.dialogs.questions().size(), 1);
    EXPECT_EQ(files.dialogs.questions()[0].title, "Delete Command Set: Tom's set");
    EXPECT_EQ(files.dialogs.questions()[0].prompt,
              "There is no recovery for deleting a command set, do you wish to delete this "
              "command set permenantly?");
    EXPECT_EQ(files.dialogs.questions()[0].style, MessageStyle::vbOKCancel);

    // The earlier answer was used up by the cancelled call, so this one needs its own.
    files.dialogs.answer(MessageStyle::vbOK);
    EXPECT_TRUE(edits.deleteCmdSet(kToms));  // a name with an apostrophe is matched as a value
    EXPECT_EQ(files.custom(), ConsoleFiles::fixture("edit_set_deleted.xml"));
    EXPECT_TRUE(shippedUnchanged());

    // Forgets the questions recorded so far; otherwise the check that nothing was asked would see
    // the old ones.
    files.dialogs.clear();
    EXPECT_FALSE(edits.deleteCmdSet(QString()));  // an empty name asks nothing
    EXPECT_TRUE(files.dialogs.questions().isEmpty());
    // The set is already gone from the custom file. The confirmation still comes first, and the
    // failed search then shows a message, which is the last prompt.
    files.dialogs.answer(MessageStyle::vbOK);
    EXPECT_FALSE(edits.deleteCmdSet(kToms));
    EXPECT_EQ(files.dialogs.prompts().last(), "Unable to find CommandSet:Tom's set in file");
}

TEST_F(Editing, DeleteAllSetsLeavesNone) {
    files.dialogs.answer(MessageStyle::vbOK);
    files.dialogs.answer(MessageStyle::vbOK);
    EXPECT_TRUE(edits.deleteCmdSet(kToms));
    // The second delete works on the custom file written by the first. The name is given as plain
    // text, without the escapes that & needs in XML.
    EXPECT_TRUE(edits.deleteCmdSet("R&D > all"));
    EXPECT_TRUE(sets().isEmpty());
}

// The set sits inside a group and not directly under the root. CommandSetReader lists such a set,
// but deleting it ends in a logged error and leaves no custom file.
TEST_F(Editing, DeleteSetBelowTheDocumentElementIsReported) {
    files.writeShipped(
        "<r><group><commandset><displayName>Deep</displayName></commandset></group></r>");
    files.dialogs.answer(MessageStyle::vbOK);
    EXPECT_FALSE(edits.deleteCmdSet("Deep"));
    ASSERT_EQ(files.errors.size(), 1);
    EXPECT_TRUE(files.errors[0].startsWith("Error in frmCommand:deleteCmdSet\r\n"));
    EXPECT_FALSE(QFile::exists(files.file.customPath()));
}

TEST_F(Editing, CopySet) {
    files.dialogs.answerText("Copy's");
    EXPECT_TRUE(edits.copyCmdSet(kToms));
    EXPECT_EQ(files.custom(), ConsoleFiles::fixture("edit_set_copied.xml"));
    ASSERT_EQ(files.dialogs.questions().size(), 1);
    const auto& asked = files.dialogs.questions()[0];
    EXPECT_EQ(asked.kind, ScriptedDialogService::Kind::InputBox);
    EXPECT_EQ(asked.prompt, "Name to save as:");
    EXPECT_EQ(asked.title, "Copy Command Set");
    EXPECT_EQ(asked.defaultText, "copy of Tom's set");
    // The copy goes behind the existing sets, so the two old ones keep indexes 0 and 1 and the new
    // one is at 2 with both its commands.
    const QList<udtCmdSet> now = sets();
    ASSERT_EQ(now.size(), 3);
    EXPECT_EQ(now[0].displayName, kToms);
    EXPECT_EQ(now[2].displayName, "Copy's");
    EXPECT_EQ(now[2].commands.size(), 2);
}

TEST_F(Editing, CopyCancelledCopiesNothingSilently) {
    files.dialogs.cancelText();
    EXPECT_FALSE(edits.copyCmdSet(kToms));
    files.dialogs.cancelText();
    EXPECT_FALSE(edits.copyCmd(kToms, 0, "First"));
    // Two input boxes and nothing more: a message after either cancel would raise the count.
    EXPECT_EQ(files.dialogs.questions().size(), 2);
    EXPECT_FALSE(QFile::exists(files.file.customPath()));
}

TEST_F(Editing, CopyUnderAnEmptyNameIsRefusedWithAMessage) {
    // An empty text that is confirmed differs from a cancelled box: this one gets a message, the
    // cancel stays silent.
    files.dialogs.answerText(QString());
    EXPECT_FALSE(edits.copyCmdSet(kToms));
    files.dialogs.answerText(QString());
    EXPECT_FALSE(edits.copyCmd(kToms, 0, "First"));
    const auto& asked = files.dialogs.questions();
    ASSERT_EQ(asked.size(), 4);
    // Each call records its input box and then its message, so the boxes are at 0 and 2 and the
    // messages at 1 and 3.
    for (int i : {1, 3}) {
        EXPECT_EQ(asked[i].kind, ScriptedDialogService::Kind::MsgBox);
        EXPECT_EQ(asked[i].prompt, "A name is needed; nothing was copied.");
    }
    EXPECT_EQ(asked[1].title, "Copy Command Set");
    EXPECT_EQ(asked[3].title, "Copy Command");
    EXPECT_FALSE(QFile::exists(files.file.customPath()));
}

TEST_F(Editing, DeleteCommand) {
    files.dialogs.answer(MessageStyle::vbCancel);
    EXPECT_FALSE(edits.deleteCmd(kToms, 0, "First"));
    EXPECT_EQ(files.dialogs.questions()[0].title, "Delete Command: First");
    EXPECT_EQ(files.dialogs.questions()[0].prompt,
              "There is no recovery for deleting a command, do you wish to delete this command "
              "permenantly?");
    EXPECT_FALSE(QFile::exists(files.file.customPath()));

    files.dialogs.answer(MessageStyle::vbOK);
    EXPECT_TRUE(edits.deleteCmd(kToms, 0, "First"));
    EXPECT_EQ(files.custom(), ConsoleFiles::fixture("edit_command_deleted.xml"));

    files.dialogs.answer(MessageStyle::vbOK);
    // One command is left in the set, so index 5 is past its end.
    EXPECT_FALSE(edits.deleteCmd(kToms, 5, "Ghost"));
    EXPECT_EQ(files.dialogs.prompts().last(), "Unable to find Command 'Ghost' in file");
}

TEST_F(Editing, DeleteTheOnlyCommandKeepsTheSet) {
    files.dialogs.answer(MessageStyle::vbOK);
    EXPECT_TRUE(edits.deleteCmd("R&D > all", 0, "Only"));
    const QList<udtCmdSet> now = sets();
    ASSERT_EQ(now.size(), 2);
    EXPECT_EQ(now[1].displayName, "R&D > all");
    EXPECT_TRUE(now[1].commands.isEmpty());
}

TEST_F(Editing, CopyCommand) {
    files.dialogs.answerText("Third");
    // A successful copy returns the new name, which the caller can use to find the copy; a failed
    // one returns a result that tests false.
    EXPECT_EQ(edits.copyCmd(kToms, 0, "First"), "Third");
    EXPECT_EQ(files.custom(), ConsoleFiles::fixture("edit_command_copied.xml"));
    EXPECT_EQ(files.dialogs.questions()[0].title, "Copy Command");
    EXPECT_EQ(files.dialogs.questions()[0].defaultText, "copy of First");
    // The copy is the set's last command: deleting it removes the element at that place.
    files.dialogs.answer(MessageStyle::vbOK);
    EXPECT_TRUE(edits.deleteCmd(kToms, 2, "Third"));
    EXPECT_EQ(files.custom(), ConsoleFiles::fixture("edit_base.xml"));
}

TEST_F(Editing, CopyCommandWithoutNameLeavesTheFile) {
    // This command has no displayName element to take the new name, so the copy fails after the
    // name was asked for.
    files.writeShipped(
        "<r><commandset><displayName>S</displayName><command><header>A</header>"
        "</command></commandset></r>");
    files.dialogs.answerText("New");
    EXPECT_FALSE(edits.copyCmd("S", 0, ""));
    EXPECT_EQ(files.errors,
              QStringList{"Error in frmCommand:copyCmd\r\nObject variable or With block variable "
                          "not set"});
    EXPECT_FALSE(QFile::exists(files.file.customPath()));
}

TEST_F(Editing, ABrokenCustomFileStopsEveryEdit) {
    // A custom file that exists but doesn't parse is not replaced by the shipped one. If edits
    // fell back to that, they would overwrite the user's file with shipped content.
    files.writeCustom("<r>");
    QList<udtCmdSet> held;
    // Built by hand because sets() returns an empty list while the custom file is broken.
    held.append(udtCmdSet{kToms, {}, {}, {}});
    files.dialogs.answer(MessageStyle::vbOK);
    EXPECT_FALSE(edits.deleteCmdSet(kToms));
    EXPECT_FALSE(edits.saveCmdSet(held[0]));
    EXPECT_EQ(files.custom(), "<r>");
    EXPECT_TRUE(files.dialogs.prompts().last().startsWith("Failed to load Custom CommandSet file"));
}

TEST_F(Editing, ASaveOnAFullDiskKeepsTheFileAndIsReported) {
    QList<udtCmdSet> held = sets();
    ASSERT_TRUE(edits.saveCmdSet(held[0]));
    const QByteArray before = files.custom();
    held[0].commands[0].headerSuffix[0].value = "7";
    {
        // The limit lives in its own block so that it is gone before the checks below. It is too
        // small for the new file, and the old bytes must survive, so a save may not truncate the
        // custom file before the new content is complete.
        const test::FileSizeLimit limit(64);
        EXPECT_FALSE(edits.saveCmdSet(held[0]));
    }
    EXPECT_EQ(files.custom(), before);
    ASSERT_EQ(files.errors.size(), 1);
    EXPECT_TRUE(files.errors[0].startsWith("Error in frmCommand:saveCmdSet\r\n"));
}

TEST_F(Editing, AFailedSaveIsReported) {
    // A plain file takes the place of the folder, so no custom file can be created below it. The
    // folder has to go first to free its path.
    QDir(files.base).removeRecursively();
    ConsoleFiles::write(files.base, "a file where the folder should be");
    files.dialogs.answer(MessageStyle::vbOK);
    EXPECT_FALSE(edits.deleteCmdSet(kToms));
    ASSERT_EQ(files.errors.size(), 1);
    EXPECT_TRUE(files.errors[0].startsWith("Error in frmCommand:deleteCmdSet\r\n"));
}
