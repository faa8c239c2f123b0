#pragma once

#include <QString>
#include <functional>

#include "app/base/WindowHost.h"

namespace zeq {

class TVcomm;

// What the console takes from the main window that holds it.
struct ConsoleHost {
    WindowHost window;
    TVcomm& comm;
    std::function<QString()> mainCaption;
    QString shippedFolder;  // holds commandset.xml
    QString customFolder;   // receives commandset_custom.xml
};

}  // namespace zeq
