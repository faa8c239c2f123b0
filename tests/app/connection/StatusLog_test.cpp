/*
 * Tests the status log and the text of its lines without a window. A rig stands in for the editor:
 * it hands the log callbacks for polling, header, line text, progress bar and line display, and
 * records what they receive. A test fills in the entries, calls the start handler and then ends
 * poll cycles by hand until a stop rule applies. Starting goes through checks of the entries, the
 * question about an existing file, the making of a folder and the opening of the file, and a
 * failure at any of these has to leave polling off.
 */
#include "app/connection/StatusLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/base/ProgramState.h"
#include "app/connection/StatusLogText.h"
#include "app/services/MessageStyle.h"
#include "app/services/TimeStamp.h"
#include "common/SettingsStore.h"
#include "common/VbError.h"
#include "common/cStringHandler.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "tests/app/support/TestServices.h"
#include "tests/support/Deadline.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TinyDisk.h"

using namespace zeq;

namespace {

// Reads raw bytes, so line endings and the encoding of the units count in the comparisons.
QByteArray contents(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<no file>");
}

QByteArray fixture(const QString& name) {
    return contents(test::fixturePath(QStringLiteral("statuslog/") + name));
}

// A new-style profile with meter "01" shown and three rows enabled: an old-style status text,
// units outside ASCII, and a value holding one ":".
void fillProfile(Profile& profile) {
    profile.setOldReportStyle(false);
    auto meter = std::make_shared<MeterInfo>();
    meter->setIDinZEQ("01");
    meter->setOldReportStyle(false);
    // The meter is added first and filled in afterwards. The profile shares the object, so the
    // later values still appear in its lines.
    profile.Meters()->AddMeter(meter);
    profile.ReportItemSetEnabled(0, true);
    // Two colons make the value bring its own unit and counts, which is why neither is set for
    // this row.
    profile.ReportItemSetValue(0, "1.5:GPM:120");
    profile.ReportItemSetEnabled(1, true);
    profile.ReportItemSetValue(1, "12.5");
    profile.ReportItemSetEU(1, QString::fromUtf8("°F"));
    profile.ReportItemSetCounts(1, "7");
    meter->ReportItemSetEnabled(0, true);
    // With one colon the value splits in two and the unit and counts still follow, so this row
    // fills four columns: a, b, µA, 3.
    meter->ReportItemSetValue(0, "a:b");
    meter->ReportItemSetEU(0, QString::fromUtf8("µA"));
    meter->ReportItemSetCounts(0, "3");
}

// The log with the editor around it played by plain values: polling is a flag the connect
// button toggles, the bar and the Real Time Log are recorded.
struct LogRig {
    LogRig() {
        fillProfile(profile);
        state.setErrorSink([this](const QString& text) { errors << text; });
        // Expired timers report only their id. Without this routing the log-stop timer would run
        // out and the log would never hear of it.
        services.timers.setCallback([this](int32_t id) {
            if (id == state.lLogStopTimer) log.LogStopTimerFired();
        });
    }

    // The defaults are a valid start: 250 ms and no automatic stop. Tests change just the field
    // they are about.
    LogEntries entries(const QString& name = "log.txt") const {
        return {QDir(folder).filePath(name), "250", false, StatusLog::ManualStop, "100"};
    }
    // One poll cycle ends; the next one ends 250 ms later.
    void cycle() {
        // The step comes before the clock moves, so the first line carries the start time, 07:045.
        // Only the clock advances here; the timers stay still until a test moves them.
        log.LogStep();
        services.clock.advance(250);
    }
    // Returns the number of cycles run. The limit ends the loop for a log that does not stop by
    // itself, so a result equal to it needs a look at bLogging() as well.
    int cyclesUntilStopped(int most) {
        int n = 0;
        while (log.bLogging() && n < most) {
            cycle();
            ++n;
        }
        return n;
    }

    // Members are initialised in the order they are declared. The text needs the builder before
    // it, and the log comes last because its host is made from the services and state and its
    // callbacks use the other members.
    TestServices services;
    ProgramState state;
    Profile profile;
    cStringHandler builder;
    StatusLogText text{builder};
    QString folder = test::freshFolder();
    bool connected = false;
    int connectClicks = 0;
    int headers = 0;
    int32_t barValue = -1;
    int32_t barMax = -1;
    QStringList lines;
    QStringList errors;
    // The connect callback is a toggle, as the button is, so the log must ask whether polling is
    // on before it clicks. Two clicks bring the flag back to where it was.
    StatusLog log{StatusLogHost{
        state, services.services, [this] { return connected; },
        [this] {
            connected = !connected;
            ++connectClicks;
        },
        [this] {
            ++headers;
            return text.BuildLogHeader(profile, 1);
        },
        [this] { return text.BuildLogLine(profile, 1, modTime::TimeStamp(services.clock)); },
        [this](int32_t value, int32_t maximum) {
            barValue = value;
            barMax = maximum;
        },
        [this](const QString& line) { lines << line; }}};
};

}  // namespace

TEST(StatusLog, SampleStopWritesTheHeaderAndExactlyThatManyLines) {
    LogRig rig;
    LogEntries entries = rig.entries();
    entries.cmbLogStop = StatusLog::SampleStop;
    entries.txtLogSampleMax = "3";
    rig.log.cmdLogStart_Click(entries);
    ASSERT_TRUE(rig.log.bLogging());
    EXPECT_TRUE(rig.connected);
    // The allowance of 10 is well above the limit, so a result of 3 means that the log stopped by
    // itself.
    EXPECT_EQ(rig.cyclesUntilStopped(10), 3);
    EXPECT_EQ(contents(entries.txtLogPath), fixture("sample_stop_3.txt"));
    // The bar's maximum is the sample limit plus one, 3 + 1, and it is full once the log has
    // stopped.
    EXPECT_EQ(rig.barValue, 4);
    EXPECT_EQ(rig.barMax, 4);
    // The stop ends polling and closes the file.
    EXPECT_FALSE(rig.connected);
    EXPECT_FALSE(rig.log.fileOpen());
    // One click turned polling on for the start and one turned it off at the stop.
    EXPECT_EQ(rig.connectClicks, 2);
    ASSERT_EQ(rig.lines.size(), 3);
    // The lines reach the display callback without a line ending. The two rows of the profile come
    // first and the meter's row last.
    EXPECT_EQ(rig.lines[0], "2007-03-02T09:05:07:045\t1.5\tGPM\t120\t12.5\t°F\t7\ta\tb\tµA\t3");
    EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.join('\n').toStdString();
}

TEST(StatusLog, StartWhilePollingRestartsPollingAndStopLeavesTheHeader) {
    LogRig rig;
    rig.connected = true;
    rig.log.cmdLogStart_Click(rig.entries());
    // Polling went off for the start and on again with the log.
    EXPECT_EQ(rig.connectClicks, 2);
    EXPECT_TRUE(rig.connected);
    rig.log.cmdLogStop_Click();
    EXPECT_FALSE(rig.connected);
    EXPECT_EQ(contents(rig.entries().txtLogPath), fixture("header_only.txt"));
}

// Each row starts a log, runs up to 20 cycles and then, where a stop timer is set, lets it expire.
// The bar's maximum is the duration divided by the sample rate, plus one: 10 s at 1 s gives 11,
// and half a minute at 250 ms gives 30000 / 250 + 1 = 121.
TEST(StatusLog, StopRulesEndTheLogWhereTheyShould) {
    struct Case {
        const char* name;
        int32_t rule;
        const char* limit;
        const char* rate;
        bool seconds;
        int32_t stopTimerMs;   // 0: no log-stop timer
        int32_t barMax;        // -1: the bar is not set up
        int linesWhenStopped;  // -1: still logging after 20 cycles
    };
    const Case cases[] = {
        // 250 ms cycles from 09:05:07.045: the fifth ends at 09:05:08.045.
        {"date", StatusLog::TimedDate, "2007-03-02 09:05:08", "250", false, 0, -1, 5},
        {"seconds", StatusLog::TimedSeconds, "10", "1", true, 10000, 11, -1},
        {"minutes", StatusLog::TimedMinutes, "0.5", "250", false, 30000, 121, -1},
        {"none", StatusLog::ManualStop, "3", "250", false, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRig rig;
        LogEntries entries = rig.entries();
        entries.cmbLogStop = c.rule;
        entries.txtLogSampleMax = c.limit;
        entries.txtLogSampleRate = c.rate;
        entries.seconds = c.seconds;
        rig.log.cmdLogStart_Click(entries);
        ASSERT_TRUE(rig.log.bLogging());
        const auto timer = rig.services.timers.interval(rig.state.lLogStopTimer);
        // No interval means that the timer was never set, which the table writes as 0.
        EXPECT_EQ(timer.value_or(0), c.stopTimerMs);
        if (c.barMax >= 0) {
            EXPECT_EQ(rig.barMax, c.barMax);
        }
        const int cycles = rig.cyclesUntilStopped(20);
        // Each cycle adds one line, the one that ends the log included.
        EXPECT_EQ(rig.lines.size(), cycles);
        if (c.linesWhenStopped >= 0) {
            EXPECT_EQ(cycles, c.linesWhenStopped);
            EXPECT_FALSE(rig.log.bLogging());
        } else {
            EXPECT_TRUE(rig.log.bLogging());
        }
        if (c.stopTimerMs == 0) continue;
        // Each cycle moved the bar; the timer's expiry stops the log with the bar full.
        EXPECT_EQ(rig.barValue, std::min(20, c.barMax));
        rig.services.timers.advance(c.stopTimerMs);
        EXPECT_FALSE(rig.log.bLogging());
        EXPECT_FALSE(rig.connected);
        EXPECT_EQ(rig.barValue, c.barMax);
        EXPECT_FALSE(rig.services.timers.isRunning(rig.state.lLogStopTimer));
    }
}

// The limits apply after conversion to milliseconds: 6000 s is exactly 6,000,000 ms and passes,
// 6001 s does not. 9000000 s would be 9,000,000,000 ms, more than a 32-bit integer holds, and must
// still be refused. Path and rate complaints are joined in one message, while a bad date is
// reported alone even when the path and rate are wrong too.
TEST(StatusLog, RefusedStartsSayWhyAndLeavePollingOff) {
    struct Case {
        const char* path;  // "-" for the rig's own
        const char* rate;
        bool seconds;
        int32_t rule;
        const char* limit;
        const char* message;  // empty: accepted
    };
    const Case cases[] = {
        {"", "250", false, StatusLog::ManualStop, "100", "Empty log path!\r\n"},
        {"-", "99", false, StatusLog::ManualStop, "100",
         "Samplerate must be between 100ms and 6,000,000ms!\r\n"},
        {"-", "100", false, StatusLog::ManualStop, "100", ""},
        {"-", "6000", true, StatusLog::ManualStop, "100", ""},
        {"-", "6001", true, StatusLog::ManualStop, "100",
         "Samplerate must be between 100ms and 6,000,000ms!\r\n"},
        {"-", "9000000", true, StatusLog::ManualStop, "100",
         "Samplerate must be between 100ms and 6,000,000ms!\r\n"},
        {"", "99", false, StatusLog::ManualStop, "100",
         "Empty log path!\r\nSamplerate must be between 100ms and 6,000,000ms!\r\n"},
        {"", "99", false, StatusLog::TimedDate, "tomorrow",
         "Must specify correct Date/Time if Stopping by Date!"},
        {"-", "250", false, StatusLog::TimedDate, "2007-03-02T10:00:00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.rate + " " + c.limit);
        LogRig rig;
        // Polling is on beforehand, so the check further down shows that a refused start turns it
        // off and does not turn it on again.
        rig.connected = true;
        LogEntries entries = rig.entries();
        if (QString(c.path) != "-") entries.txtLogPath = c.path;
        entries.txtLogSampleRate = c.rate;
        entries.seconds = c.seconds;
        entries.cmbLogStop = c.rule;
        entries.txtLogSampleMax = c.limit;
        rig.log.cmdLogStart_Click(entries);
        // A refusal is a message to the user and never goes to the error sink.
        EXPECT_TRUE(rig.errors.isEmpty()) << rig.errors.join('\n').toStdString();
        if (QString(c.message).isEmpty()) {
            EXPECT_TRUE(rig.log.bLogging());
            EXPECT_TRUE(rig.services.dialogs.questions().isEmpty());
            continue;
        }
        ASSERT_EQ(rig.services.dialogs.questions().size(), 1);
        const auto& asked = rig.services.dialogs.questions().first();
        EXPECT_EQ(asked.prompt, c.message);
        EXPECT_EQ(asked.style, MessageStyle::vbOKOnly);
        EXPECT_FALSE(rig.log.bLogging());
        EXPECT_FALSE(rig.connected);
        // The check is on the rig's own path: a refusal comes before any file is created.
        EXPECT_FALSE(QFile::exists(rig.entries().txtLogPath));
    }
}

TEST(StatusLog, EntriesThatAreNoNumberAreReportedAsErrors) {
    LogRig rig;
    LogEntries entries = rig.entries();
    entries.txtLogSampleRate = "fast";
    rig.log.cmdLogStart_Click(entries);
    // Text that is no number fails in the conversion, so it takes the way of an error and not that
    // of the range message.
    EXPECT_EQ(rig.errors,
              QStringList{"Error in frmSimpleView : cmdLogStart_Click\r\nType mismatch"});
    EXPECT_FALSE(rig.log.bLogging());
    EXPECT_TRUE(rig.services.dialogs.questions().isEmpty());
}

TEST(StatusLog, AnExistingFileIsOverwrittenOnlyWithOK) {
    for (const int32_t answer : {MessageStyle::vbCancel, MessageStyle::vbOK}) {
        SCOPED_TRACE(answer);
        LogRig rig;
        const QString path = rig.entries().txtLogPath;
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier log\r\n");
        // Closing writes the text out, so the log finds a complete earlier file.
        old.close();
        // The answer has to be in place before the start, which asks during the call.
        rig.services.dialogs.answer(answer);
        rig.log.cmdLogStart_Click(rig.entries());
        ASSERT_EQ(rig.services.dialogs.questions().size(), 1);
        const auto& asked = rig.services.dialogs.questions().first();
        EXPECT_EQ(asked.prompt, "Over write file: \r\n\r\n" + path);
        EXPECT_EQ(asked.title, "Existing Log File Found");
        EXPECT_EQ(asked.style, MessageStyle::vbOKCancel);
        const bool overwritten = answer == MessageStyle::vbOK;
        EXPECT_EQ(rig.log.bLogging(), overwritten);
        EXPECT_EQ(rig.connected, overwritten);
        // OK empties the file before the header goes in; Cancel leaves every byte of the earlier
        // log.
        EXPECT_EQ(contents(path), overwritten ? fixture("header_only.txt") : "earlier log\r\n");
    }
}

TEST(StatusLog, StartKeepsTheEntriesAsSettings) {
    LogRig rig;
    LogEntries entries = rig.entries();
    entries.txtLogSampleRate = "6";
    entries.seconds = true;
    entries.cmbLogStop = StatusLog::SampleStop;
    entries.txtLogSampleMax = "12";
    rig.log.cmdLogStart_Click(entries);
    // The entries are read back through a separate store object. The defaults of -1 and empty text
    // differ from the expected values, so a setting that was not written fails the test.
    const SettingsStore registry;
    const QString key = rig.state.sRegBase + "\\options";
    const auto hive = SettingsStore::Hive::CurrentUser;
    EXPECT_EQ(registry.ReadString(hive, key, "logpath", {}), entries.txtLogPath);
    // The unit is kept as the number of its option: 1 for seconds.
    EXPECT_EQ(registry.ReadLong(hive, key, "logsamplerateoption", -1), 1);
    EXPECT_EQ(registry.ReadLong(hive, key, "logsamplerate", -1), 6);
    EXPECT_EQ(registry.ReadLong(hive, key, "logstop", -1), 4);
    EXPECT_EQ(registry.ReadString(hive, key, "logsamplemax", {}), "12");
}

// The folder is made one level deep, so a path with two missing levels fails at opening and leaves
// no folder behind. A failed start has to leave polling off in each of these cases.
TEST(StatusLog, StartCreatesOneMissingFolderLevel) {
    struct Case {
        const char* name;
        bool logging;
        bool folderMade;  // the path's folder (or the path itself) exists afterwards
        bool errorReported;
    };
    const Case cases[] = {
        {"new/log.txt", true, true, false},
        {"two/levels/log.txt", false, false, true},
        // No "." at all: the whole path is the folder, and the file cannot take its place.
        {"plainname", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogRig rig;
        const LogEntries entries = rig.entries(c.name);
        rig.log.cmdLogStart_Click(entries);
        EXPECT_EQ(rig.log.bLogging(), c.logging);
        // Follows the rule of the code under test: a name with a dot is a file inside its folder,
        // a name without one is taken as the folder itself.
        const QString folder = QString(c.name).contains('.') ? QFileInfo(entries.txtLogPath).path()
                                                             : entries.txtLogPath;
        EXPECT_EQ(QFileInfo(folder).isDir(), c.folderMade);
        // A folder made and a log written are the user's alone.
        constexpr auto kOwnerFile =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        if (c.folderMade) {
            EXPECT_EQ(QFile::permissions(folder), kOwnerFile | QFile::ExeOwner | QFile::ExeUser);
        }
        if (c.logging) {
            EXPECT_EQ(QFile::permissions(entries.txtLogPath), kOwnerFile);
        }
        ASSERT_EQ(rig.errors.size(), c.errorReported ? 1 : 0);
        if (c.errorReported) {
            EXPECT_TRUE(rig.errors[0].startsWith("Error in frmSimpleView : cmdLogStart_Click\r\n"));
        }
        EXPECT_EQ(rig.connected, c.logging);
    }
}

// With two or more colons the first three parts become value, unit and counts, and a fourth part
// is dropped. With fewer, the parts of the value are followed by the row's own unit and counts.
TEST(StatusLogText, ValueColumnsFollowTheColonRule) {
    struct Case {
        const char* value;
        const char* line;  // after the stamp
    };
    const Case cases[] = {
        {"1.5:GPM:120", "\t1.5\tGPM\t120"},
        {"1.5:GPM:120:9", "\t1.5\tGPM\t120"},
        {"1.5", "\t1.5\tHz\t40"},
        {"7:30", "\t7\t30\tHz\t40"},  // one ":" gives one column more
        {"", "\t\tHz\t40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Profile profile;  // the old style, no meter
        profile.ReportItemSetEnabled(2, true);
        profile.ReportItemSetValue(2, c.value);
        profile.ReportItemSetEU(2, "Hz");
        profile.ReportItemSetCounts(2, "40");
        cStringHandler builder;
        StatusLogText text(builder);
        EXPECT_EQ(text.BuildLogLine(profile, 1, "2007-03-02T09:05:07:045"),
                  QString("2007-03-02T09:05:07:045") + c.line);
        // The header has three columns for the row whatever the value holds, so a value with one
        // colon makes its line a column longer than the header.
        EXPECT_EQ(text.BuildLogHeader(profile, 1).count('\t'), 3);
    }
}

// The stamp stands alone, with no tab after it, because each row brings its own leading tab.
TEST(StatusLogText, WithNoRowEnabledTheLinesHoldOnlyTheirFirstColumn) {
    Profile profile;
    cStringHandler builder;
    StatusLogText text(builder);
    EXPECT_EQ(text.BuildLogHeader(profile, 1), "Date/Time");
    EXPECT_EQ(text.BuildLogLine(profile, 1, "2007-03-02T09:05:07:045"), "2007-03-02T09:05:07:045");
}

// Without the guarded opening a named pipe held Start (and the whole window) until a reader
// opened it, a device took the header and failed on the next line, and a pipe without a "." in
// its name was taken for a folder to make.
TEST(StatusLog, WhatIsNoFileIsRefusedAtOnceNamingItAndNothingStarts) {
    const test::Deadline deadline;
    for (const test::SpecialFile& special : test::specialFilesAndBrokenLinks()) {
        if (special.kind == test::Special::Unreadable) continue;
        // Both spellings are tried, because a name without a dot is otherwise treated as a folder
        // to make.
        for (const char* suffix : {"", ".txt"}) {
            // Slashes are replaced so that the name stays a single entry in the rig's folder,
            // which already exists.
            const QString name = QString::fromUtf8(special.name).replace(u'/', u'_') + suffix;
            SCOPED_TRACE(name.toStdString());
            LogRig rig;
            const LogEntries entries = rig.entries(name);
            ASSERT_TRUE(test::makeSpecial(special.kind, entries.txtLogPath));
            // The state of the path is noted before the start and compared afterwards: a refusal
            // must not alter, remove or replace what is there.
            const QString before = test::standing(entries.txtLogPath);
            rig.log.cmdLogStart_Click(entries);
            ASSERT_EQ(rig.errors.size(), 1);
            EXPECT_TRUE(rig.errors[0].startsWith(
                "Error in frmSimpleView : cmdLogStart_Click\r\n"
                "Status log " +
                entries.txtLogPath + ": " + QString::fromUtf8(special.why)))
                << rig.errors[0].toStdString();
            EXPECT_FALSE(rig.log.bLogging());
            EXPECT_FALSE(rig.log.fileOpen());
            EXPECT_FALSE(rig.connected);
            EXPECT_TRUE(rig.services.dialogs.questions().isEmpty());
            EXPECT_EQ(test::standing(entries.txtLogPath), before);
        }
    }
    LogRig rig;
    LogEntries entries = rig.entries();
    // This device is already on the system, so nothing has to be made, and its path lies outside
    // the rig's folder.
    entries.txtLogPath = "/dev/full";
    rig.log.cmdLogStart_Click(entries);
    EXPECT_EQ(rig.errors, QStringList{"Error in frmSimpleView : cmdLogStart_Click\r\n"
                                      "Status log /dev/full: it is not a file (a device)"});
}

// A line the disk cannot take names the log and why; the lines before it are kept.
TEST(StatusLog, ALineTheDiskCannotTakeNamesTheLog) {
    // Declared before the rig, so the rig and its log are destroyed while the disk still exists.
    const test::TinyDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "no right to mount a small disk";
    LogRig rig;
    LogEntries entries = rig.entries();
    entries.txtLogPath = disk.filePath("log.txt");
    rig.log.cmdLogStart_Click(entries);
    ASSERT_TRUE(rig.log.bLogging());
    // The disk is filled only after the start, so the header is already written and the failure
    // falls on a later line.
    disk.fill();
    QString error;
    try {
        // The rig calls the log step directly, so the error arrives here as an exception and not
        // through the error sink. If no cycle fails, the text stays empty and the check below does
        // not pass.
        for (int i = 0; i < 10000; ++i) rig.cycle();
    } catch (const VbError& e) {
        error = e.description();
    }
    EXPECT_TRUE(error.startsWith("Status log " + entries.txtLogPath + ": the disk is full"))
        << error.toStdString();
    EXPECT_TRUE(contents(entries.txtLogPath).startsWith(fixture("header_only.txt")));
}
