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

// A settings file of its own and the program started on the shipped data folder.
struct MainWindowFixture {
    MainWindowFixture() : home(freshFolder()) { qputenv("ZEQ_HOME", home.toLocal8Bit()); }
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
