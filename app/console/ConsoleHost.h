#pragma once

#include <QString>
#include <functional>

#include "app/shell/modCommonRoutines.h"

namespace zeq {

class ProgramState;
class TVcomm;
struct Services;

// What the console takes from the main window that holds it.
struct ConsoleHost {
    ProgramState& state;
    Services& services;
    TVcomm& comm;
    modCommonRoutines::ErrorReport logError;
    std::function<void(const QString&)> statusLine;  // panel 1 of the main window's status bar
    std::function<QString()> mainCaption;
    QString shippedFolder;  // holds commandset.xml
    QString customFolder;   // receives commandset_custom.xml
};

}  // namespace zeq
