#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QApplication;

namespace zeq {

class frmMain;
struct Services;

// The program's start: the settings root for this copy, the main window (which opens the
// editor on the default profile) and the profile the command line names.
class StartUp {
public:
    // Before anything reads the local time: with TZ unset the C library reads the zone file
    // again at every local-time conversion (each status log line, each error row), so TZ names
    // the system's zone file, which is then read once. A change of the system's zone while the
    // program runs is seen at its next start.
    static void LoadLocalZoneOnce();

    // Runs the program to its end; the exit code.
    static int run(QApplication& app);

    // Creates and shows the main window under `sRegBase`, then loads the command line's
    // profile over the default one.
    static std::unique_ptr<frmMain> Main(Services& services, const QString& sRegBase,
                                         const QString& dataFolder, const QStringList& arguments);

    // The profile path the arguments (after the program's own) name, or an empty text: the
    // arguments joined with single blanks, at least 5 characters, enclosing quotes removed,
    // ending in ".tvp" in any case.
    static QString commandLineProfile(const QStringList& arguments);
};

}  // namespace zeq
