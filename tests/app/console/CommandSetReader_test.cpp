/*
 * Exercises the way from XML bytes to command sets and back. CommandSetFile picks the custom or
 * the shipped file, CommandSetDocument turns its bytes into a tree or refuses them with a reason,
 * and CommandSetReader fills the records from that tree. Trouble surfaces in different places: a
 * file that doesn't load in files.dialogs, a bad element in files.errors, and a failed hex
 * conversion at the notifier. The last tests save what was loaded and require that it opens again
 * with the same sets.
 */
#include "app/console/CommandSetReader.h"

#include <gtest/gtest.h>

#include "app/console/CommandSetDocument.h"
#include "common/Notifier.h"
#include "tests/app/console/ConsoleFiles.h"
#include "tests/support/Deadline.h"
#include "tests/support/NestedXml.h"
#include "tests/support/SpecialFiles.h"

using namespace zeq;

namespace {

// Runs the whole path in its constructor: write the bytes as the shipped file, load, read. Members
// are built before the constructor body, so notes already exists when readSets runs. When the
// document doesn't load, sets stays empty, which is why tests check its size before indexing.
struct Loaded {
    explicit Loaded(const QByteArray& bytes) {
        files.writeShipped(bytes);
        const auto document = files.file.getCmdSetFile();
        if (document) sets = CommandSetReader(files.logError()).readSets(*document);
    }
    test::ConsoleFiles files;
    RecordingNotifier notes;
    QList<udtCmdSet> sets;
};

}  // namespace

TEST(CommandSetReader, ReadsEveryElementAndDefault) {
    Loaded loaded(test::ConsoleFiles::fixture("every_element.xml"));
    ASSERT_EQ(loaded.sets.size(), 2);
    const udtCmdSet& set = loaded.sets[0];
    EXPECT_EQ(set.displayName, "Status set");
    EXPECT_EQ(set.eot, "\r\n");
    ASSERT_EQ(set.commands.size(), 2);

    const udtCmd& status = set.commands[0];
    EXPECT_EQ(status.displayName, "Get Status");
    EXPECT_EQ(status.header, "S");
    EXPECT_TRUE(status.includeHeaderInChecksum);
    EXPECT_EQ(status.fieldSeparator, ",");
    EXPECT_EQ(status.suffixCount, 2);
    EXPECT_EQ(status.fieldCount, 3);
    // True because the checksum is the last of the three fields. The next test has a field of that
    // name in the second of four places, where it doesn't count.
    EXPECT_TRUE(status.hasChecksum);

    const udtCmdField& unit = status.headerSuffix[0];
    EXPECT_EQ(unit.displayName, "Unit");
    EXPECT_EQ(unit.value, "20");
    EXPECT_EQ(unit.defaultView, CmdBase::Hex);
    EXPECT_EQ(unit.numericBase, CmdBase::Hex);
    // The limits of a hex field are hex text turned into numbers: 31 is 1F and 255 is FF.
    EXPECT_EQ(unit.min, 31);
    EXPECT_EQ(unit.max, 255);
    EXPECT_TRUE(unit.isText);
    EXPECT_FALSE(unit.isList);

    const udtCmdField& mode = status.headerSuffix[1];
    // Positions count from 0, so this one matches the index in headerSuffix.
    EXPECT_EQ(mode.position, 1);
    EXPECT_TRUE(mode.isList);
    EXPECT_FALSE(mode.isText);
    ASSERT_EQ(mode.items.size(), 2);
    EXPECT_EQ(mode.items[1].displayName, "On");
    EXPECT_EQ(mode.items[1].value, "1");

    const udtCmdField& temp = status.fields[0];
    EXPECT_EQ(temp.prefixCharacter, "=:");
    EXPECT_EQ(temp.defaultView, CmdBase::Decimal);
    EXPECT_EQ(temp.min, 10);
    // The maximum is 0 here although the minimum is 10, so code that uses the limits can't assume
    // that min is at most max.
    EXPECT_EQ(temp.max, 0);
    EXPECT_EQ(temp.fixedLength, 4);
    EXPECT_EQ(temp.padLeading, "0");
    EXPECT_EQ(temp.value, "");

    const udtCmdField& limit = status.fields[1];
    EXPECT_EQ(limit.defaultView, CmdBase::Decimal);  // an unknown word
    EXPECT_EQ(limit.numericBase, CmdBase::Decimal);
    EXPECT_EQ(limit.min, 0);
    EXPECT_EQ(limit.max, 250);
    EXPECT_EQ(limit.fixedLength, 0);

    const udtCmdField& checksum = status.fields[2];
    EXPECT_EQ(checksum.defaultView, CmdBase::Text);
    EXPECT_EQ(checksum.numericBase, CmdBase::Text);
    EXPECT_EQ(checksum.min, 0);  // text reads no limits
    EXPECT_EQ(checksum.max, 0);

    // The first response only; the command's own name and header fill the blanks.
    const udtCmdResponse& reply = status.response;
    EXPECT_EQ(reply.displayName, "Status");
    EXPECT_EQ(reply.header, "T");
    EXPECT_EQ(reply.fieldSeparator, ",");
    ASSERT_EQ(reply.headerSuffix.size(), 1);
    ASSERT_EQ(reply.fields.size(), 1);
    EXPECT_EQ(reply.fields[0].numericBase, CmdBase::Hex);

    // The commands' replies at their indexes, then the set-level one.
    ASSERT_EQ(set.responses.size(), 3);
    EXPECT_EQ(set.responses[0].header, "T");
    EXPECT_EQ(set.responses[1].header, "N");
    // The reply has no name of its own and takes the command's.
    EXPECT_EQ(set.responses[1].displayName, "Bad elements");
    EXPECT_EQ(set.responses[2].displayName, "Event");
    EXPECT_EQ(set.responses[2].header, "E");
}

TEST(CommandSetReader, BadElementsCostOnlyThemselves) {
    Loaded loaded(test::ConsoleFiles::fixture("every_element.xml"));
    ASSERT_EQ(loaded.sets.size(), 2);
    const udtCmd& bad = loaded.sets[0].commands[1];
    EXPECT_FALSE(bad.includeHeaderInChecksum);  // "false"
    EXPECT_EQ(bad.fieldSeparator, "");          // not hex: the routine's message, no characters
    EXPECT_FALSE(bad.hasChecksum);              // "checksum" is not the last field
    // Fields that fail to parse still take their place in the list. Dropping them would shift the
    // later fields, and the indexes would no longer match the file's elements.
    ASSERT_EQ(bad.fields.size(), 4);
    EXPECT_EQ(bad.fields[0].displayName, "");  // no position: an empty record
    EXPECT_FALSE(bad.fields[0].isText);
    EXPECT_EQ(bad.fields[1].displayName, "checksum");
    EXPECT_EQ(bad.fields[2].min, 0);  // no numericBase: limits not read
    EXPECT_EQ(bad.fields[2].max, 0);
    EXPECT_EQ(bad.fields[3].displayName, "");  // a hex limit that is not hex
    // One error for each field that came back as an empty record, 0 and 3. The field without a
    // numericBase adds none, since its limits are skipped and not converted.
    EXPECT_EQ(loaded.files.errors,
              QStringList({"Error in frmCommand:parseField\r\nType mismatch",
                           "Error in frmCommand:parseField\r\nType mismatch"}));
    // The conversion routines report by themselves through the notifier: first the separator that
    // isn't hex, then the limit of field 3. That limit therefore shows up both here and in
    // files.errors.
    ASSERT_EQ(loaded.notes.messages().size(), 2);
    EXPECT_TRUE(loaded.notes.messages()[0].startsWith("Error in modTVIcommon:HexToString"));
    EXPECT_TRUE(loaded.notes.messages()[1].startsWith("Error in modTVIcommon:HexToDecimal"));
}

TEST(CommandSetReader, FindsSetsAnywhereInDocumentOrder) {
    Loaded loaded(test::ConsoleFiles::fixture("every_element.xml"));
    ASSERT_EQ(loaded.sets.size(), 2);
    // This set lies deeper in the document than a child of the root and is still found, after the
    // one that precedes it.
    const udtCmdSet& nested = loaded.sets[1];
    EXPECT_EQ(nested.displayName, "Nested");
    EXPECT_EQ(nested.eot, "");
    const udtCmd& two = nested.commands[0];
    EXPECT_TRUE(two.includeHeaderInChecksum);  // "True"
    EXPECT_EQ(two.suffixCount, 2);
    EXPECT_EQ(two.fieldCount, 0);
    EXPECT_TRUE(two.fields.isEmpty());
    EXPECT_FALSE(two.hasChecksum);
    const udtCmd& bare = nested.commands[1];
    EXPECT_FALSE(bare.includeHeaderInChecksum);
    // A command without a response element still gets a reply, filled with its own name and header
    // and with no fields.
    EXPECT_EQ(bare.response.displayName, "Bare");
    EXPECT_EQ(bare.response.header, "B");
    EXPECT_EQ(bare.response.fieldSeparator, "");
    EXPECT_TRUE(bare.response.fields.isEmpty());
    // One reply for each of the two commands and none from the set itself.
    EXPECT_EQ(nested.responses.size(), 2);
}

// Paths are taken relative to the given node, and the first match wins: of the two b elements
// "one" is returned. A missing element, a missing attribute or a null node gives an empty text
// without an error, so callers can read optional parts without checking first.
TEST(CommandSetReader, NodeReaders) {
    test::ConsoleFiles files;
    CommandSetDocument document;
    ASSERT_TRUE(document.load("<a x='1'><b>one</b><b>two</b><c><d>deep</d></c></a>"));
    const CommandSetReader reader(files.logError());
    const pugi::xml_node root = document.root();
    EXPECT_EQ(reader.getXMLValue(root, "b"), "one");
    EXPECT_EQ(reader.getXMLValue(root, "c/d"), "deep");
    EXPECT_EQ(reader.getXMLValue(root, "missing"), "");
    EXPECT_EQ(reader.getXMLValue(pugi::xml_node(), "b"), "");
    EXPECT_EQ(reader.getAttributeValue(root, "x"), "1");
    EXPECT_EQ(reader.getAttributeValue(root, "y"), "");
    EXPECT_EQ(reader.getAttributeValue(pugi::xml_node(), "x"), "");
    EXPECT_TRUE(files.errors.isEmpty());
    // An unclosed bracket is no valid XPath. Unlike a path that finds nothing, it is logged, and
    // the caller still gets an empty text.
    EXPECT_EQ(reader.getXMLValue(root, "b["), "");
    ASSERT_EQ(files.errors.size(), 1);
    EXPECT_TRUE(files.errors[0].startsWith("Error in frmCommand:getXMLValue\r\n"));
}

// Which file is read: the custom one whenever it exists, also when it does not load.
TEST(CommandSetFile, ChoosesAndLoads) {
    const QByteArray shipped = "<r><commandset><displayName>Shipped</displayName></commandset></r>";
    const QByteArray custom = "<r><commandset><displayName>Custom</displayName></commandset></r>";
    // Each row is a pair of files with the set names and message it must lead to. In "custom
    // broken" the shipped file is fine, yet no sets are read, because a custom file that exists is
    // never passed over.
    const struct {
        const char* name;
        QByteArray shipped, custom;  // empty: no such file
        QStringList sets;
        QString message;  // the start of the one message shown, if any
    } cases[] = {
        {"neither", {}, {}, {}, {}},
        {"shipped only", shipped, {}, {"Shipped"}, {}},
        {"both", shipped, custom, {"Custom"}, {}},
        {"custom broken",
         shipped,
         "<r><commandset>",
         {},
         "Failed to load Custom CommandSet file\r\n\r\n"},
        {"shipped broken", "<r></s>", {}, {}, "Failed to load CommandSet file\r\n\r\n"},
        {"no sets", "<r/>", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each row so that files and prompts of one case can't leak into the
        // next.
        test::ConsoleFiles files;
        if (!c.shipped.isEmpty()) files.writeShipped(c.shipped);
        if (!c.custom.isEmpty()) files.writeCustom(c.custom);
        const auto document = files.file.getCmdSetFile();
        QStringList names;
        if (document) {
            for (const udtCmdSet& set : CommandSetReader(files.logError()).readSets(*document)) {
                names << set.displayName;
            }
        }
        EXPECT_EQ(names, c.sets);
        // A null document means exactly that a message was shown. With neither file present the
        // result is a document without sets, not null, just as for a file that holds none.
        EXPECT_EQ(document == nullptr, !c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(files.dialogs.prompts().isEmpty());
        } else {
            ASSERT_EQ(files.dialogs.prompts().size(), 1);
            EXPECT_TRUE(files.dialogs.prompts()[0].startsWith(c.message))
                << files.dialogs.prompts()[0].toStdString();
            // The file by its name, and the parser's reason.
            EXPECT_TRUE(files.dialogs.prompts()[0].contains("Command set " + files.base) ||
                        files.dialogs.prompts()[0].contains("Command set " + files.shipped))
                << files.dialogs.prompts()[0].toStdString();
            EXPECT_TRUE(files.dialogs.prompts()[0].endsWith("(line 1)"))
                << files.dialogs.prompts()[0].toStdString();
        }
    }
}

// Without the one opening a named pipe in the custom file's place held View > Commands.
TEST(CommandSetFile, WhatIsNoFileIsToldByName) {
    // Opening a named pipe for reading can block until something opens it for writing, so a
    // mistake here would hang the run instead of failing it.
    const test::Deadline deadline;
    for (const test::SpecialFile& special : test::kSpecialFiles) {
        SCOPED_TRACE(special.name);
        test::ConsoleFiles files;
        // A good shipped file stands ready, so the null result below shows that it isn't used when
        // something unreadable is in the custom file's place.
        files.writeShipped("<r><commandset><displayName>Shipped</displayName></commandset></r>");
        ASSERT_TRUE(test::makeSpecial(special.kind, files.file.customPath()));
        EXPECT_EQ(files.file.getCmdSetFile(), nullptr);
        ASSERT_EQ(files.dialogs.prompts().size(), 1);
        const QString prompt = files.dialogs.prompts()[0];
        EXPECT_TRUE(prompt.startsWith("Failed to load Custom CommandSet file\r\n\r\nCommand set " +
                                      files.file.customPath() + ": "))
            << prompt.toStdString();
        EXPECT_TRUE(prompt.contains(QString::fromUtf8(special.why))) << prompt.toStdString();
    }
}

// Outside files: refused with a reason, never read past their limits or through a DTD.
TEST(CommandSetDocument, RefusesMalformedFiles) {
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;  // part of the reason
    } cases[] = {
        {"empty", "", "No document element"},
        {"unclosed", "<r><commandset>", "Start-end tags mismatch"},
        {"mismatched", "<r>\n<a></b></r>", "line 2"},
        {"two roots", "<r/><s/>", "Only one top level element"},
        {"text after root", "<r/>junk", "Invalid at the top level"},
        {"bad attribute", "<r a=1/>", "attribute"},
        {"too large", QByteArray(CommandSetDocument::MaxBytes + 1, ' '), "larger than 4 MiB"},
        {"too deep", "<r>\n" + test::nestedElements(100000) + "</r>",
         "nested more than 256 levels deep (line 2)"},
        {"too deep behind a declaration",
         test::kDoctypeLine + "\n<r>\n" + test::nestedElements(500000) + "</r>",
         "nested more than 256 levels deep (line 3)"},
        {"utf-16", "\xFF\xFE<\0r\0/\0>\0", "it is UTF-16 text"},
        {"a NUL byte", QByteArray("<r>\n<a>\0</a></r>", 15), "it holds a NUL byte (line 2)"},
        {"another encoding", "<?xml version='1.0' encoding='EBCDIC-US'?><r/>",
         "declares the encoding ebcdic-us"},
        // What the parser takes but no document can hold, so no save could write it back.
        {"a reference to a surrogate", "<r>\n<a b='&#55296;'/></r>",
         "it holds the character U+D800 (line 2), which no XML document can hold"},
        {"a reference to a control", "<r><a>x&#1;</a></r>", "U+0001 (line 1)"},
        {"a raw control", "<r>\n<a>\r\n\x1b</a></r>", "U+001B (line 3)"},
        {"a reference to NUL, which would cut the text", "<r>\n\n<a>p&#x0;q</a></r>",
         "U+0000 (line 3)"},
        {"past the last character", "<r><a>&#x110000;</a></r>", "U+110000 (line 1)"},
        {"U+FFFE", "<r><a>\xEF\xBF\xBE</a></r>", "U+FFFE (line 1)"},
        {"in a declared ISO-8859-1 file",
         "<?xml version='1.0' encoding='ISO-8859-1'?><r>&#xDFFF;</r>", "U+DFFF (line 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandSetDocument document;
        // The result tests as a bool and carries the reason for a refusal.
        const auto loaded = document.load(c.bytes);
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(loaded.reason.contains(c.reason)) << loaded.reason.toStdString();
        // After a refusal no partial tree may be left that a reader could take for the file's
        // content.
        EXPECT_FALSE(document.root());
    }
}

TEST(CommandSetDocument, ReadsNoDtd) {
    CommandSetDocument document;
    // A document type declaration is no ground for refusal, but the entity it declares must not be
    // replaced by its text.
    ASSERT_TRUE(document.load(
        "<!DOCTYPE r [<!ENTITY e 'expanded'>]><r><displayName>&e;</displayName></r>"));
    EXPECT_STRNE(document.root().child("displayName").text().get(), "expanded");
}

TEST(CommandSetDocument, ReadsDeclaredLatin1AndWritesItBack) {
    // The literal is split after \xB0 because C is a hex digit: written together, the escape would
    // swallow it and become \xB0C.
    const QByteArray bytes =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<r><n>\xB0"
        "C</n></r>\r\n";
    CommandSetDocument document;
    ASSERT_TRUE(document.load(bytes));
    // The tree holds UTF-8 whatever the file declares, so the single byte B0 becomes the two bytes
    // of the degree sign here. Writing has to turn it back into one byte, or the declaration would
    // no longer fit the content.
    EXPECT_EQ(QString::fromUtf8(document.root().child("n").text().get()), QString::fromUtf8("°C"));
    EXPECT_EQ(document.toBytes(), bytes);
}

// Whatever loads is saved to bytes that load to the same sets, and saving those changes nothing.
TEST(CommandSetDocument, WhatIsSavedOpensAgainAndHoldsStill) {
    // The degree sign is two bytes in UTF-8, so a wrongly detected encoding changes the name that
    // is read. The attribute brings characters that must be saved as references.
    const QByteArray sets =
        "<r><commandset><displayName>S \xC2\xB0</displayName><command a='x&#9;&#10;&#13;y'>"
        "<displayName>C</displayName><header>H</header></command></commandset></r>";
    // The first rows put text that looks like an encoding where it declares none; a plain search
    // for "encoding=" would pick the wrong value. In the last row &#937; is a Greek letter that
    // ISO-8859-1 has no byte for, so it must be saved as a reference both in text and in an
    // attribute.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"another attribute of the declaration holds \"encoding=\" before a newline and a tab",
         "<?xml version='1.0' note='encoding=\n\t\"UTF-8\"'?>\r\n" + sets},
        {"and the declaration's own encoding after it",
         "<?xml version='1.0' note='encoding=\n\t&apos;x&apos;' encoding='UTF-8'?>\r\n" + sets},
        {"an instruction that is no declaration", "<?xmlfoo encoding=\"utf-16\"?>\r\n" + sets},
        {"a byte-order mark", "\xEF\xBB\xBF" + sets},
        {"ISO-8859-1 with a reference to what it lacks",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<r><commandset><displayName>\xB0 "
         "&#937;</displayName><command name='&#937;'/></commandset></r>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandSetDocument document;
        const auto loaded = document.load(c.bytes);
        ASSERT_TRUE(loaded) << loaded.reason.toStdString();
        QStringList reports;
        // Collects the reports of both reads, so the final check covers the reloaded document as
        // well.
        const CommandSetReader reader([&reports](const QString& report) { reports << report; });
        const QList<udtCmdSet> read = reader.readSets(document);
        ASSERT_EQ(read.size(), 1);
        // Not compared with the input, as the first save may write the same content differently.
        // What must hold is that the saved bytes give equal sets and that a second save repeats
        // them exactly; otherwise a file would keep changing with each save.
        const QByteArray saved = document.toBytes();
        CommandSetDocument again;
        const auto reloaded = again.load(saved);
        ASSERT_TRUE(reloaded) << reloaded.reason.toStdString() << "\n" << saved.toStdString();
        EXPECT_EQ(reader.readSets(again), read);
        EXPECT_EQ(again.toBytes(), saved);
        EXPECT_TRUE(reports.isEmpty()) << reports.join(u'\n').toStdString();
    }
}
