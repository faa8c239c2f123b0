#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "app/base/WindowHost.h"

namespace zeq {

class Profile;
class TVcomm;

// What the calibration records window takes from the main window that holds it.
struct CalDataHost {
    WindowHost window;
    TVcomm& comm;
    std::function<QString()> busId;                     // the editor's bus-id box
    std::function<std::shared_ptr<Profile>()> profile;  // the editor's profile; null without one
    QString dataFolder;                                 // holds the report template
};

}  // namespace zeq
