#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include "tests/support/TestPaths.h"

namespace zeq::test {

// The files of tests/fixtures/kestrix and the screens that screens.kxd holds.
struct KestrixFixtures {
    static QString path(const QString& name) {
        return fixturePath(QStringLiteral("kestrix/") + name);
    }
    static QByteArray bytes(const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    static void write(const QString& path, const QByteArray& bytes) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly)) out.write(bytes);
    }
    // Types `text` into `box` key by key, any character of the code page included.
    static void type(QWidget* box, const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static QStringList screens() {
        return {QStringLiteral("ZEQ16 FLOW COMPUTER Temp \u00B0F             Rate  GPM           "
                               "Total \u20AC             "),
                QStringLiteral("Screen two                              Line three          "
                               "Last line of four!!!")};
    }
};

}  // namespace zeq::test
