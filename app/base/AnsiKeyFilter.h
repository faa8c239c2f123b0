#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace zeq {

// Hands every character key a box receives to a key-press routine as its ANSI code (the code
// page 1252 byte, 8 backspace, 13 Enter, 27 Esc, Ctrl+letter 1 to 26) and drops the key when
// the routine answers 0; any other answer lets the key through as typed. Keys without such a
// code (arrows, Delete, Tab, function keys) always pass, as they never reached KeyPress.
class AnsiKeyFilter : public QObject {
    Q_OBJECT
public:
    using Routine = std::function<int16_t(int16_t keyAscii)>;

    // Installs a filter on `box`; the box owns it.
    static void install(QWidget& box, Routine routine);

    // The ANSI code of a key press, or nothing when the key has none.
    static std::optional<int16_t> keyAscii(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AnsiKeyFilter(QWidget& box, Routine routine);

    Routine m_routine;
};

}  // namespace zeq
