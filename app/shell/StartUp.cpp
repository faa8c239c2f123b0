/*
 * Brings the program up and turns the command line into at most one profile to open. The run
 * method builds the instance lock, the services, the dialog notifier and the main window in that
 * order, then enters the event loop. Main shows and loads the window first, and only then opens in
 * it the path that commandLineProfile accepted.
 */
#include "app/shell/StartUp.h"

#include <QApplication>
#include <QFileInfo>

#include "app/services/ProgramServices.h"
#include "app/shell/DialogNotifier.h"
#include "app/shell/InstanceLock.h"
#include "app/shell/frmMain.h"
#include "common/DataFolder.h"

namespace zeq {

namespace {
constexpr int kShortestCommandLine = 5;
}

void StartUp::LoadLocalZoneOnce() {
    const QString zoneFile = QStringLiteral("/etc/localtime");
    // A TZ that is already set, even to an empty text, is kept.
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(zoneFile)) return;
    qputenv("TZ", ":" + zoneFile.toLocal8Bit());
}

int StartUp::run(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("ZEQ"));
    const InstanceLock lock;
    ProgramServices services;
    const DialogNotifier notifier(services.services().dialogs);
    // Declared last, so the window is destroyed first, while the services and the lock still
    // exist.
    const std::unique_ptr<frmMain> main =
        Main(services.services(), lock.sRegBase(), DataFolder::path(), app.arguments().mid(1));
    return app.exec();
}

std::unique_ptr<frmMain> StartUp::Main(Services& services, const QString& sRegBase,
                                       const QString& dataFolder, const QStringList& arguments) {
    auto main = std::make_unique<frmMain>(services, sRegBase, dataFolder);
    main->show();
    main->MDIForm_Load();
    const QString profile = commandLineProfile(arguments);
    if (!profile.isEmpty()) main->openCommandLineProfile(profile);
    return main;
}

QString StartUp::commandLineProfile(const QStringList& arguments) {
    // An unquoted path with blanks arrives in pieces: "my" and "file.tvp" join to "my file.tvp",
    // which passes both tests below.
    QString text = arguments.join(u' ');
    // The length test counts the quotes, since it comes before they are removed.
    if (text.size() < kShortestCommandLine) return {};
    for (const QChar quote : {QChar(u'"'), QChar(u'\'')}) {
        if (text.size() >= 2 && text.front() == quote && text.back() == quote) {
            text = text.mid(1, text.size() - 2);
            break;
        }
    }
    return text.right(4).toLower() == QStringLiteral(".tvp") ? text : QString();
}

}  // namespace zeq
