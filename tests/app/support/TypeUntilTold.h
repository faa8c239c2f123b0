#pragma once

#include <QApplication>
#include <QTest>

#include "tests/app/support/ScriptedDialogService.h"

namespace zeq::test {

// Types `keys` into `widget` one at a time, each handled before the next as on a keyboard, and
// stops at the first message told: the keys typed while a message box is up go to that box.
// Returns how many keys were typed.
inline qsizetype typeUntilTold(QWidget& widget, const QString& keys,
                               const ScriptedDialogService& dialogs) {
    const qsizetype told = dialogs.questions().size();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QTest::keyClick(&widget, keys[i].toLatin1());
        QApplication::processEvents();
        if (dialogs.questions().size() > told) return i + 1;
    }
    return keys.size();
}

}  // namespace zeq::test
