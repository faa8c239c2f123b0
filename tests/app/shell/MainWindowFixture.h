#pragma once

#include <QDir>
#include <QString>
#include <memory>

#include "app/shell/StartUp.h"
#include "app/shell/frmMain.h"
#include "common/SettingsStore.h"
#include "tests/app/support/TestServices.h"
#include "tests/support/TestPaths.h"

namespace zeq::test {

// A settings file of its own and the program started on the shipped data folder. The link starts
// on TCP: on a serial link the first request opens the configured port, and many test programs
// at once would contend for the machine's real port. Tests of the serial settings themselves ask
// for the empty store.
struct MainWindowFixture {
    enum class Store { TcpLink, Empty };

    explicit MainWindowFixture(Store store = Store::TcpLink) : home(freshFolder()) {
        qputenv("ZEQ_HOME", home.toLocal8Bit());
        if (store == Store::TcpLink)
            SettingsStore().WriteLong(SettingsStore::Hive::CurrentUser,
                                      SettingsStore::DefaultRoot + QStringLiteral("\\options"),
                                      QStringLiteral("USEIP"), 1);
    }
    ~MainWindowFixture() { qputenv("ZEQ_HOME", savedHome); }

    static QString dataFolder() { return QStringLiteral(ZEQ_SOURCE_DIR "/data"); }

    std::unique_ptr<frmMain> start(const QStringList& arguments = {},
                                   const QString& root = SettingsStore::DefaultRoot) {
        return StartUp::Main(services.services, root, dataFolder(), arguments);
    }

    QByteArray savedHome = qgetenv("ZEQ_HOME");
    QString home;
    TestServices services;
};

}  // namespace zeq::test
