// The program ZEQ: start-up and shut-down only.
#include <QApplication>
#include <cstdio>

#include "app/shell/StartUp.h"

int main(int argc, char** argv) {
    // Without a display the application object would abort; say why instead.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fputs("ZEQ needs a display: no DISPLAY or WAYLAND_DISPLAY is set.\n", stderr);
        return 2;
    }
    zeq::StartUp::LoadLocalZoneOnce();
    QApplication app(argc, argv);
    return zeq::StartUp::run(app);
}
