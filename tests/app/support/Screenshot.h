#pragma once

#include <QDir>
#include <QWidget>

namespace zeq::test {

// Saves the widget's picture as <name>.png in the folder ZEQ_SCREENSHOT_DIR names, when it names
// one: the look at a window under Xvfb.
inline void saveScreenshot(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("ZEQ_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

}  // namespace zeq::test
