/*
 * Builds the About window with and without a profile and compares its title and label texts, found
 * by object name, as exact strings. The system information message does not appear in a label: it
 * arrives through the callback handed to the constructor.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "app/shell/frmAbout.h"
#include "profile/Profile.h"

namespace zeq {
namespace {

TEST(frmAbout, ShowsVersionAndTheProfilesFirmware) {
    Profile profile;
    profile.setRevision(QStringLiteral("ZEQ15 v4.12"));
    profile.setFirmwareProgramChecksum(QStringLiteral("A1B2"));
    profile.setFirmwareTableChecksum(QStringLiteral("0C3D"));
    QStringList reports;
    frmAbout about(nullptr, &profile, [&](const QString& text) { reports.append(text); });
    auto label = [&](const char* name) {
        return about.findChild<QLabel*>(QString::fromUtf8(name))->text();
    };
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About ZEQ15"));
    EXPECT_EQ(label("lblVersion"), QStringLiteral("Version 1.0.0"));
    EXPECT_EQ(label("lblFirmwareVersion"), QStringLiteral("ZEQ15 v4.12"));
    EXPECT_EQ(label("lblProgramChecksum"), QStringLiteral("Program Checksum: A1B2"));
    EXPECT_EQ(label("lblTableChecksum"), QStringLiteral("Table Checksum: 0C3D"));
    EXPECT_EQ(label("lblDescription"), QStringLiteral("This software is used to interface with the ZEQ15."));
    // click() runs the connected slot before it returns, so the callback has filled the list by
    // the next line.
    about.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click();
    EXPECT_EQ(reports, QStringList{QStringLiteral("System Information Is Unavailable At This Time")});
}

// With a null profile the label keeps its heading and the trailing space, with nothing after it.
// The callback can be empty because the button that reports is not pressed here.
TEST(frmAbout, WithoutAProfileTheChecksumsAreEmpty) {
    frmAbout about(nullptr, nullptr, {});
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("lblProgramChecksum"))->text(),
              QStringLiteral("Program Checksum: "));
}

}  // namespace
}  // namespace zeq
