#include "widgets/ScreenPlacement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace zeq::ScreenPlacement {

namespace {

// Title bar and border; none while the platform has not framed the window.
QMargins frameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

const QScreen& screenOf(const QRect& frame) {
    const QScreen* best = QGuiApplication::primaryScreen();
    qint64 most = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect common = frame & screen->availableGeometry();
        const qint64 overlap = qint64(common.width()) * common.height();
        if (overlap > most) {
            most = overlap;
            best = screen;
        }
    }
    return *best;
}

// Placed by its client area: a window shown but not yet framed would take a move for the
// position of its client area, and the frame would stand out past the screen's top.
void place(QWidget& window, const QRect& frame, const QMargins& margins) {
    window.setGeometry(frame.marginsRemoved(margins));
}

}  // namespace

QRect keptInside(QRect frame, const QRect& area) {
    frame.setSize(frame.size().boundedTo(area.size()));
    frame.moveLeft(std::clamp(frame.left(), area.left(), area.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), area.top(), area.bottom() + 1 - frame.height()));
    return frame;
}

QRect centredIn(QSize size, const QRect& area) {
    QRect frame(QPoint(), size.boundedTo(area.size()));
    frame.moveCenter(area.center());
    return frame;
}

QSize centreOnScreen(QWidget& window, QSize clientSize) {
    const QMargins margins = frameMargins(window);
    const QRect frame =
        centredIn(clientSize.grownBy(margins), window.screen()->availableGeometry());
    place(window, frame, margins);
    return frame.size().shrunkBy(margins);
}

void bringOnScreen(QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect kept = keptInside(frame, screenOf(frame).availableGeometry());
    if (kept != frame) place(window, kept, frameMargins(window));
}

void openInside(QWidget& window, const QWidget& parent) {
    const QWidget& owner = *parent.window();
    // Until the platform frames the window (it may be shown already), the owner's frame stands
    // in for its own.
    QMargins margins = frameMargins(window);
    if (margins.isNull()) margins = frameMargins(owner);
    const QRect ownerFrame = owner.frameGeometry();
    const QRect area = screenOf(ownerFrame).availableGeometry();
    QRect shown = ownerFrame & area;
    if (shown.isEmpty()) shown = area;
    QRect frame(QPoint(), window.size().expandedTo(window.sizeHint()).grownBy(margins));
    frame.moveCenter(shown.center());
    place(window, keptInside(frame, area), margins);
}

}  // namespace zeq::ScreenPlacement
