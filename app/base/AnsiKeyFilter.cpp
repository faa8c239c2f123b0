/*
 * Turns a box's key presses into character codes and lets a callback swallow them. Once install
 * has attached the filter, eventFilter passes each press through keyAscii and calls the routine
 * only when a code comes back.
 */
#include "app/base/AnsiKeyFilter.h"

#include <QKeyEvent>
#include <QWidget>

#include "common/Cp1252.h"

namespace zeq {

AnsiKeyFilter::AnsiKeyFilter(QWidget& box, Routine routine)
    : QObject(&box), m_routine(std::move(routine)) {
    box.installEventFilter(this);
}

void AnsiKeyFilter::install(QWidget& box, Routine routine) {
    // No pointer is kept because the constructor makes the box the QObject parent, which deletes
    // the filter.
    new AnsiKeyFilter(box, std::move(routine));
}

std::optional<int16_t> AnsiKeyFilter::keyAscii(const QKeyEvent& event) {
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    switch (event.key()) {
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Backspace:
            return ctrl ? 127 : 8;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return ctrl ? 10 : 13;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
            return std::nullopt;  // focus moves and deletes are not characters
        default:
            break;
    }
    const QString text = event.text();
    // A printable character counts whatever the modifiers (AltGr arrives as Ctrl+Alt).
    if (!text.isEmpty() && text[0].isPrint()) {
        // Only the first character counts; one outside the code page becomes 63, the code of "?".
        const int byte = Cp1252::byteOf(text.toUcs4().value(0));
        return int16_t(byte < 0 ? '?' : byte);
    }
    const bool alt = event.modifiers() & (Qt::AltModifier | Qt::MetaModifier);
    // Ctrl+C gives 67 - 65 + 1 = 3; with Alt or Meta also held there is no code.
    if (ctrl && !alt && event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z)
        return int16_t(event.key() - Qt::Key_A + 1);
    return std::nullopt;
}

bool AnsiKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto code = keyAscii(*static_cast<QKeyEvent*>(event));
    // True ends the event here, so the box never sees the key.
    return code && m_routine(*code) == 0;
}

}  // namespace zeq
