/*
 * Gives a console test two fresh folders, a command set file object that works over them, and
 * helpers that move raw bytes in and out. A test writes the shipped set before the window is shown
 * and reads the custom file back after a save. Failed opens are not reported: a file that cannot
 * be read comes back as empty bytes.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include "app/console/CommandSetFile.h"
#include "tests/app/support/ScriptedDialogService.h"
#include "tests/support/TestPaths.h"

namespace zeq::test {

// A program folder and a base folder of their own, the scripted dialogs and the error log.
struct ConsoleFiles {
    QString shipped = freshFolder();
    QString base = freshFolder();
    ScriptedDialogService dialogs;
    QStringList errors;
    // Must stay below the folders and the dialogs: members are initialised in declaration order,
    // and this one takes all three.
    CommandSetFile file{shipped, base, dialogs};

    // The returned function keeps this object's address, so it must not be called once the struct
    // is gone.
    modCommonRoutines::ErrorReport logError() {
        return [this](const QString& text) { errors.append(text); };
    }

    static QByteArray fixture(const QString& name) {
        QFile in(fixturePath(QStringLiteral("console/") + name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    }
    static QByteArray read(const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    void writeShipped(const QByteArray& bytes) const { write(file.shippedPath(), bytes); }
    void writeCustom(const QByteArray& bytes) const { write(file.customPath(), bytes); }
    QByteArray custom() const { return read(file.customPath()); }
};

}  // namespace zeq::test
