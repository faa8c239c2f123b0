#pragma once

#include <QString>
#include <cstdint>

#include "app/base/WindowHost.h"

class QAction;
class QMenu;
class QToolBar;
class QWidget;

namespace zeq {

class TVcomm;
class modFluid;
struct Services;

// What the editor and its parts take from the main window that holds them: the main window
// implements it, so the editor never sees the main window's own parts.
class EditorHost {
public:
    virtual ProgramState& state() = 0;
    virtual Services& services() = 0;
    virtual TVcomm& comm() = 0;
    // The fluid store, kept for the whole run.
    virtual modFluid& fluids() = 0;
    // The state, the services and the status line, as every window takes them.
    virtual WindowHost windowHost() = 0;
    // The main window as a widget: the parent of the windows the editor opens, its caption
    // their title.
    virtual QWidget& mainWindow() = 0;

    // Panel 1 of the status bar.
    virtual void setStatusText(const QString& text) = 0;
    // The transfer's progress bar made afresh, 0 to max.
    virtual void pbInitialize(int16_t max) = 0;
    // "ZEQ (comm " port ")", before a profile file is named.
    virtual void setPortCaption(const QString& port) = 0;
    // Names the profile file in txtProfile and the caption "ZEQ (comm " port " - " name ")".
    virtual void setProfileFile(const QString& path, const QString& port) = 0;
    // The meter menu: items 1..count captioned "Meter &" + n; `checked` 0 for none.
    virtual void rebuildMeterMenu(int count, int checked) = 0;

    // The transfer toolbar's buttons by index: 1 write, 2 read, 4 undo, 5 redo.
    virtual QAction* tbConnectionsButton(int index) const = 0;
    virtual QToolBar& tbConnections() const = 0;
    // The file toolbar's buttons by index: 1 to 3 fluid, 4 separator, 5 and 6 rotor.
    virtual QAction* tbFilesButton(int index) const = 0;
    virtual QToolBar& tbFiles() const = 0;
    virtual QAction& mnuViewDispense() const = 0;
    // The hidden status menu the status grid pops up: Copy Status and the decimals.
    virtual QMenu& DisplayMenu() const = 0;

protected:
    ~EditorHost() = default;
};

}  // namespace zeq
