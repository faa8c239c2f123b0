/*
 * Exercises how a command's send text is put together from its header, suffix rows and field rows,
 * with fake rows in place of the form. Building loads a command definition, connects rows and
 * builder both ways and collects the errors reported. A test either fills the rows and calls
 * CreateCommand() itself, or types through the rows, which makes the builder bound the entry,
 * build the text and, where the last field is a checksum, run the checksum pass. Results are read
 * from the rows' send text and from the values kept in currentCmd.
 */
#include "app/console/CommandBuilder.h"

#include <gtest/gtest.h>

#include "common/Notifier.h"
#include "common/modTVIcommon.h"
#include "tests/app/console/FakeRows.h"

using namespace zeq;

namespace {

// The view is the form an entry is typed in and the base the form it is sent in, so Decimal with
// Hex turns a typed 26 into 1A.
udtCmdField element(const QString& name, CmdBase view = CmdBase::Text,
                    CmdBase base = CmdBase::Text) {
    udtCmdField field;
    field.displayName = name;
    field.defaultView = view;
    field.numericBase = base;
    field.isText = true;
    return field;
}

// Starts from a text element and swaps the two flags, so that a field is either a list or a text
// and not both. Each item's first text equals its index.
udtCmdField listOf(int items, CmdBase view = CmdBase::Text, CmdBase base = CmdBase::Text) {
    udtCmdField field = element("list", view, base);
    for (int i = 0; i < items; ++i) field.items.append({QString::number(i), "item"});
    field.isList = true;
    field.isText = false;
    return field;
}

struct Building {
    // The builder is constructed on the rows, and the rows need its address in return to pass
    // typed text on as change events.
    Building() { rows.builder = &builder; }
    // Derives the counts and the checksum flag from the definition, so they cannot disagree with
    // it. A last field named "checksum" in any letter case sets the flag. Row contents are left
    // alone, so a second show() builds from the entries made before it.
    void show(udtCmd command) {
        command.suffixCount = int16_t(command.headerSuffix.size());
        command.fieldCount = int16_t(command.fields.size());
        command.hasChecksum =
            !command.fields.isEmpty() && command.fields.last().displayName.toLower() == "checksum";
        builder.currentCmd = command;
        builder.bHasChecksum = command.hasChecksum;
    }
    // Types `text` into a field row, as the user does.
    void typeField(int k, const QString& text) { rows.setFieldText(k, text); }
    void typeSuffix(int k, const QString& text) { rows.setSuffixText(k, text); }

    test::FakeRows rows;
    QStringList errors;
    CommandBuilder builder{rows, [this](const QString& text) { errors.append(text); }};
    RecordingNotifier notes;
};

udtCmd textCommand() {
    udtCmd command;
    command.header = "A";
    command.fieldSeparator = ",";
    command.headerSuffix = {element("s1"), element("s2")};
    command.fields = {element("x")};
    return command;
}

}  // namespace

TEST(CommandBuilder, HeaderSuffixesFieldsAndSeparators) {
    Building b;
    b.show(textCommand());
    b.rows.suffixes[0].text = "1";
    b.rows.suffixes[1].text = "2";
    b.rows.fields[0].text = "x";
    b.builder.CreateCommand();
    // Suffixes follow the header directly and the separator goes before the field: A, 1, 2, comma,
    // x.
    EXPECT_EQ(b.rows.send, "A12,x");
    EXPECT_EQ(b.builder.currentCmd.headerSuffix[1].value, "2");
    EXPECT_EQ(b.builder.currentCmd.fields[0].value, "x");
    EXPECT_FALSE(b.builder.bBuilding);

    udtCmd prefixed = textCommand();
    // A field's own prefix character takes the place of the command's separator, so the comma
    // gives way to "=".
    prefixed.fields[0].prefixCharacter = "=";
    prefixed.includeHeaderInChecksum = true;
    b.show(prefixed);
    b.builder.CreateCommand();
    EXPECT_EQ(b.rows.send, "A12=x");
}

// The builder's own "Checksum" field: over the text before it, header only when included.
TEST(CommandBuilder, ChecksumFieldOfTheBuilder) {
    // A fixed length of 2 selects the byte sum and 0 the CRC. The sum over "12,x" is 31 + 32 + 2C
    // + 78 = 107 hex, of which the low byte 07 is sent; with the header's 41 it is 148, sent as
    // 48. The separator before the checksum is not counted.
    const struct {
        const char* name;
        bool includeHeader;
        int16_t fixedLength;
        QString send;
    } cases[] = {
        {"sum", false, 2, "A12,x,07"},
        {"sum with header", true, 2, "A12,x,48"},
        {"crc", false, 0, "A12,x,439C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Building b;
        udtCmd command = textCommand();
        command.includeHeaderInChecksum = c.includeHeader;
        udtCmdField checksum = element("Checksum");
        checksum.fixedLength = c.fixedLength;
        command.fields.append(checksum);
        b.show(command);
        b.rows.suffixes[0].text = "1";
        b.rows.suffixes[1].text = "2";
        b.rows.fields[0].text = "x";
        b.builder.CreateCommand();
        EXPECT_EQ(b.rows.send, c.send);
        // Typing over it: the build writes the computed value back at once.
        b.typeField(1, "zz");
        EXPECT_EQ(b.rows.send, c.send);
        // The first six characters, "A12,x,", come before the checksum, so the rest of the send
        // text must equal the row.
        EXPECT_EQ(b.rows.fields[1].text, c.send.mid(6));
    }
}

// A field named "checksum" in another letter case is filled by the checksum pass alone.
TEST(CommandBuilder, ChecksumPass) {
    Building b;
    udtCmd command = textCommand();
    udtCmdField checksum = element("checksum");
    checksum.fixedLength = 2;
    command.fields.append(checksum);
    b.show(command);
    b.rows.suffixes[0].text = "1";
    b.rows.suffixes[1].text = "2";
    b.rows.fields[1].text = "zz";
    b.typeField(0, "x");  // a field before the last: build, then the pass over 'A12,x'
    EXPECT_EQ(b.rows.send, "A12,x,48");
    EXPECT_EQ(b.rows.fields[1].text, "48");
    b.typeField(1, "99");  // the last row itself: sent as typed, no pass
    EXPECT_EQ(b.rows.send, "A12,x,99");
    b.typeField(0, "y");
    // The pass counts the header as well: "A12,y" adds up to 149 hex, one more than with "x", so
    // the typed 99 is replaced by 49.
    EXPECT_EQ(b.rows.fields[1].text, modTVIcommon::SumChecksum("A12,y"));
}

TEST(CommandBuilder, PaddingAndHexForms) {
    // Here `sent` is the form in the send text and `value` the one kept in the command. Padding
    // and hex conversion change only the first: "1D0" is kept while "01D0" goes out. An entry
    // longer than the fixed length is not cut, and one that is no number goes out as typed. The
    // entry 26.5 becomes 26, not 27, hence 1A.
    const struct {
        const char* name;
        udtCmdField field;
        int16_t fixedLength;
        QString pad;
        QString entry;  // a text row's text, or a list row's chosen index
        QString sent, value;
    } cases[] = {
        {"padded", element("f"), 4, "0", "1D0", "01D0", "1D0"},
        {"longer than fixed", element("f"), 4, "0", "12345", "12345", "12345"},
        {"no pad character", element("f"), 4, "", "1", "1", "1"},
        {"list index", listOf(3), 0, "", "2", "2", "2"},
        {"list index in hex", listOf(11, CmdBase::Decimal, CmdBase::Hex), 0, "", "10", "A", "10"},
        {"decimal sent as hex", element("f", CmdBase::Decimal, CmdBase::Hex), 0, "", "26", "1A",
         "26"},
        {"hex view sent as is", element("f", CmdBase::Hex, CmdBase::Hex), 0, "", "26", "26", "26"},
        {"no number stays", element("f", CmdBase::Text, CmdBase::Hex), 0, "", "zz", "zz", "zz"},
        {"rounded", element("f", CmdBase::Text, CmdBase::Hex), 0, "", "26.5", "1A", "26.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Building b;
        udtCmd command;
        command.header = "H";
        udtCmdField field = c.field;
        field.fixedLength = c.fixedLength;
        field.padLeading = c.pad;
        command.fields = {field};
        b.show(command);
        if (field.isList) {
            b.rows.fields[0].index = c.entry.toInt();
        } else {
            b.rows.fields[0].text = c.entry;
        }
        b.builder.CreateCommand();
        EXPECT_EQ(b.rows.send, "H" + c.sent);
        EXPECT_EQ(b.builder.currentCmd.fields[0].value, c.value);
    }
}

TEST(CommandBuilder, SuffixKeepsItsHexForm) {
    Building b;
    udtCmd command;
    command.header = "H";
    udtCmdField suffix = element("s", CmdBase::Decimal, CmdBase::Hex);
    // Typed suffixes are bounded first. With the maximum left at 0, the 26 would become 0 before
    // it reached the conversion.
    suffix.max = 255;
    command.headerSuffix = {suffix};
    b.show(command);
    b.typeSuffix(0, "26");
    EXPECT_EQ(b.rows.send, "H1A");
    // A suffix keeps the converted form as its value, unlike a field, which keeps the entry as
    // typed.
    EXPECT_EQ(b.builder.currentCmd.headerSuffix[0].value, "1A");
}

TEST(CommandBuilder, BoundsByView) {
    udtCmdField decimal = element("d", CmdBase::Decimal, CmdBase::Decimal);
    decimal.min = 1;
    decimal.max = 10;
    udtCmdField hex = element("h", CmdBase::Hex, CmdBase::Hex);
    hex.min = 16;
    hex.max = 255;
    // Bounds left at their defaults are no free range: minimum and maximum are both 0, so an entry
    // of 3 comes back as 0.
    const udtCmdField unbounded = element("u", CmdBase::Decimal, CmdBase::Decimal);
    const udtCmdField text = element("t");
    // Bounds are numbers, but the result is written in the field's view: 16 and 255 come back as
    // "10" and "FF" for a hex field. What is empty, no number or too large to convert, such as
    // 1e999, yields the minimum. An entry within bounds comes back exactly as typed, so "0a0"
    // keeps its zero and its small letter.
    const struct {
        const udtCmdField& field;
        QString entry, bounded;
    } cases[] = {
        {decimal, "12", "10"},   {decimal, "0", "1"},   {decimal, "abc", "1"},
        {decimal, "", "1"},      {decimal, "5", "5"},   {decimal, "2.5", "2.5"},
        {decimal, "1e999", "1"}, {hex, "9", "10"},      {hex, "1FF", "FF"},
        {hex, "zz", "10"},       {hex, "", "10"},       {hex, "A0", "A0"},
        {hex, "0a0", "0a0"},     {unbounded, "3", "0"}, {unbounded, "0", "0"},
        {text, "abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandBuilder::boundedEntry(c.field, c.entry), c.bounded)
            << c.field.displayName.toStdString() << " " << c.entry.toStdString();
    }
}

TEST(CommandBuilder, TypedEntriesAreBoundedThenBuilt) {
    Building b;
    udtCmd command;
    command.header = "H";
    udtCmdField field = element("d", CmdBase::Decimal, CmdBase::Decimal);
    field.min = 1;
    field.max = 10;
    command.fields = {field};
    b.show(command);
    b.typeField(0, "12");
    EXPECT_EQ(b.rows.fields[0].text, "10");
    EXPECT_EQ(b.rows.send, "H10");
    // A hex entry beyond 32 bits: the conversion's message, then the change event's report.
    udtCmdField hex = element("h", CmdBase::Hex, CmdBase::Hex);
    command.fields = {hex};
    b.show(command);
    // Nine hex digits need more than 32 bits. The failure does not leave the change event: the
    // notifier holds one message and the error list one report.
    b.typeField(0, "123456789");
    EXPECT_EQ(b.errors.size(), 1);
    EXPECT_TRUE(b.errors[0].startsWith("Error in frmCommand:txtField_Change\r\n"));
    EXPECT_EQ(b.notes.messages().size(), 1);
}

TEST(CommandBuilder, WhileBuildingFieldEventsDoNothing) {
    Building b;
    udtCmd command;
    command.header = "H";
    // With both bounds at 0, a check would turn the typed 7 into 0. That makes it visible below
    // whether the check ran: the field keeps its 7, the suffix shows 0.
    udtCmdField field = element("d", CmdBase::Decimal, CmdBase::Decimal);
    command.fields = {field};
    command.headerSuffix = {field};
    b.show(command);
    b.builder.bBuilding = true;
    b.typeField(0, "7");
    EXPECT_EQ(b.rows.fields[0].text, "7");  // no bounds check
    EXPECT_EQ(b.rows.send, "");
    b.typeSuffix(0, "7");
    EXPECT_EQ(b.rows.suffixes[0].text, "0");  // suffixes are still checked
    EXPECT_EQ(b.rows.send, "");               // but not built
}

TEST(CommandBuilder, ChoosingItemsRebuilds) {
    Building b;
    udtCmd command = textCommand();
    command.headerSuffix = {listOf(3)};
    command.fields = {listOf(3), element("checksum")};
    command.fields[1].fixedLength = 2;
    b.show(command);
    b.rows.suffixes[0].index = 1;
    b.rows.suffixes[0].textShown = false;  // a list row shows its combo box
    b.rows.fields[0].index = 2;
    b.rows.fields[0].comboText = "item";
    b.rows.fields[1].text = "00";
    b.builder.cmbsfx_Change(0);  // build only, no checksum pass
    EXPECT_EQ(b.rows.send, "A1,2,00");
    b.builder.cmbField_Change(0);  // a field text change: build and the checksum pass
    // The change copies the combo box's text into the row, yet the command still carries the index
    // 2.
    EXPECT_EQ(b.rows.fields[0].text, "item");
    // The pass replaces the stale 00 by the sum over "A1,2": 41 + 31 + 2C + 32 = D0 hex.
    EXPECT_EQ(b.rows.send, "A1,2," + modTVIcommon::SumChecksum("A1,2"));
}

TEST(CommandBuilder, ChecksumPassEdges) {
    Building b;
    udtCmd command = textCommand();
    // No fixed length is set, so the pass uses the CRC and not the byte sum.
    command.fields.append(element("checksum"));
    b.show(command);
    b.builder.calcChecksum();  // an empty send text: nothing
    EXPECT_EQ(b.rows.fields[1].text, "");
    // The pass covers only what stands before the last separator, so the CRC expected at the end
    // is that of "A1,x".
    b.rows.send = "A1,x,";
    b.rows.suffixes[0].text = "";  // shown and empty: the pass fails
    b.builder.calcChecksum();
    // The failure stays inside calcChecksum(), which reports it under its own name. The next call,
    // with the suffix text hidden, runs through and fills the checksum row.
    EXPECT_EQ(b.errors, QStringList{"Error in frmCommand:calcChecksum\r\nInvalid procedure call "
                                    "or argument"});
    b.rows.suffixes[0].textShown = false;  // start 1
    b.builder.calcChecksum();
    EXPECT_EQ(b.rows.fields[1].text, modTVIcommon::CRC16("A1,x"));
}
