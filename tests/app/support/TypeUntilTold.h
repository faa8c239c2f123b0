#pragma once

#include <QApplication>
#include <QTest>

#include "tests/app/support/ScriptedDialogService.h"

namespace zeq::test {

// Types `keys` into `widget` one at a time, each handled before the next as on a keyboard, and
// stops at the first message told: the keys typed while a message box is up go to that box.
inline void typeUntilTold(QWidget& widget, const QString& keys,
                          const ScriptedDialogService& dialogs) {
    const qsizetype told = dialogs.questions().size();
    for (const QChar key : keys) {
        QTest::keyClick(&widget, key.toLatin1());
        QApplication::processEvents();
        if (dialogs.questions().size() > told) return;
    }
}

}  // namespace zeq::test
