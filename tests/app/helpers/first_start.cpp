// The program's first start on a screen the test chooses (the offscreen platform's configuration
// file names its size), for the test of the main window's first size
// (tests/app/shell/frmMain_test.cpp). It starts the main window on an empty settings
// store with the shipped data folder and prints, in pixels, one line:
//
//   available X Y W H frame X Y W H viewport W H editor X Y W H
//
// the screen's available area, the main window's frame, the editor area's visible part and the
// editor's window within it.
//
//   first_start DATAFOLDER      (ZEQ_HOME names an empty folder)
#include <QApplication>
#include <QMdiArea>
#include <QScreen>
#include <cstdio>

#include "app/services/ProgramServices.h"
#include "app/shell/StartUp.h"
#include "app/shell/frmMain.h"
#include "common/SettingsStore.h"

namespace {

QString rect(const QRect& r) {
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fprintf(stderr, "usage: first_start DATAFOLDER\n");
        return 255;
    }
    // On TCP the editor's start opens no serial port of the machine.
    zeq::SettingsStore().WriteLong(zeq::SettingsStore::Hive::CurrentUser,
                                   zeq::SettingsStore::DefaultRoot + QStringLiteral("\\options"),
                                   QStringLiteral("USEIP"), 1);
    zeq::ProgramServices services;
    const std::unique_ptr<zeq::frmMain> main = zeq::StartUp::Main(
        services.services(), zeq::SettingsStore::DefaultRoot, app.arguments()[1], {});
    QApplication::processEvents();
    const auto* area = main->findChild<QMdiArea*>();
    const QWidget* editor = main->frmS() ? main->frmS()->parentWidget() : nullptr;
    if (!area || !editor) return 254;
    const QSize viewport = area->viewport()->size();
    std::printf("available %s frame %s viewport %d %d editor %s\n",
                qPrintable(rect(main->screen()->availableGeometry())),
                qPrintable(rect(main->frameGeometry())), viewport.width(), viewport.height(),
                qPrintable(rect(editor->geometry())));
    return 0;
}
