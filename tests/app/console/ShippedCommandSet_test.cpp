// The command sets shipped in data/: they load cleanly, survive a save unchanged, and every
// command builds, from its defaults, the device's console form of a request.
#include <gtest/gtest.h>

#include "app/console/CommandBuilder.h"
#include "app/console/CommandSetDocument.h"
#include "app/console/CommandSetReader.h"
#include "common/Notifier.h"
#include "tests/app/console/ConsoleFiles.h"
#include "tests/app/console/FakeRows.h"

using namespace zeq;

namespace {

// Read from the source tree, so the tests see the very file that is shipped.
QByteArray shipped() {
    return test::ConsoleFiles::read(QStringLiteral(ZEQ_SOURCE_DIR "/data/commandset.xml"));
}

// The rows get no builder pointer and are filled directly, so no change event builds a half-filled
// request; the one CreateCommand call at the end sees the complete set of defaults.
QString built(const udtCmd& command) {
    test::FakeRows rows;
    CommandBuilder builder(rows, {});
    builder.currentCmd = command;
    // The index is not checked against the row arrays, so a command must not have more suffixes or
    // fields than there are rows.
    for (int k = 0; k < command.headerSuffix.size(); ++k) {
        rows.suffixes[k].text = command.headerSuffix[k].value;
    }
    for (int k = 0; k < command.fields.size(); ++k) rows.fields[k].text = command.fields[k].value;
    builder.CreateCommand();
    return rows.send;
}

}  // namespace

TEST(ShippedCommandSet, LoadsAndRoundTrips) {
    const QByteArray bytes = shipped();
    CommandSetDocument document;
    ASSERT_TRUE(document.load(bytes));
    // Compared byte for byte, so a save that altered indentation, line ends or the order of
    // elements would fail here.
    EXPECT_EQ(document.toBytes(), bytes);
    QStringList errors;
    RecordingNotifier notes;
    const QList<udtCmdSet> sets =
        CommandSetReader([&](const QString& text) { errors.append(text); }).readSets(document);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(notes.messages().isEmpty());
    ASSERT_EQ(sets.size(), 1);
    for (const udtCmd& command : sets[0].commands) {
        EXPECT_LE(command.suffixCount, 5);
        EXPECT_LE(command.fieldCount, 5);
        // Positions count from 0 and must follow the order in the file, so that a field's place in
        // the list is also its position.
        for (qsizetype k = 0; k < command.fields.size(); ++k) {
            EXPECT_EQ(command.fields[k].position, k) << command.displayName.toStdString();
        }
    }
}

TEST(ShippedCommandSet, CommandsBuildTheDevicesConsoleRequests) {
    CommandSetDocument document;
    ASSERT_TRUE(document.load(shipped()));
    // With no set read, value(0) gives a default-built set instead of indexing past the end, and
    // the checks below fail in the ordinary way.
    const udtCmdSet set = CommandSetReader({}).readSets(document).value(0);
    EXPECT_EQ(set.eot, "\r\n");
    // Bus id, meter id and one request item, without the frame's braces and checksum.
    const QMap<QString, QString> lines = {
        {"Read Parameter", "0100P02=?"},
        {"Write Parameter", "0100P02="},
        {"Run Poll", "0100R00=?"},
        {"Status Request", "0100R2F=00000100:00000000"},
        {"Calibration Value", "0100C18=0"},
        {"Calibration Record", "0100D01=0"},
        {"Set Device Clock", "0100PE5=2026-01-01T00:00:00:000"},
    };
    // A command added to the shipped file needs a line in the map above, or this count no longer
    // agrees.
    ASSERT_EQ(set.commands.size(), lines.size());
    for (const udtCmd& command : set.commands) {
        SCOPED_TRACE(command.displayName.toStdString());
        ASSERT_TRUE(lines.contains(command.displayName));
        EXPECT_EQ(built(command), lines[command.displayName]);
    }
}
