#pragma once

#include <QRect>

class QWidget;

// Where top-level windows open and stay: on a screen, and a window opened for another one over
// the part of that one the technician can see. Rectangles are frames (title bar and border
// included); a window the platform has not framed yet is given the frame of the window it opens
// for.
namespace zeq::ScreenPlacement {

// `frame` shrunk to fit `area` where larger, then moved the least distance that puts it inside.
QRect keptInside(QRect frame, const QRect& area);

// A frame of `size`, shrunk to fit `area` where larger, centred on it.
QRect centredIn(QSize size, const QRect& area);

// A window sized for `clientSize` of content: as large as that where the available area of its
// screen allows, centred on that area. The client size it was given.
QSize centreOnScreen(QWidget& window, QSize clientSize);

// A window at a restored placement: brought whole onto the screen it overlaps most (the primary
// screen when it overlaps none).
void bringOnScreen(QWidget& window);

// A top-level window that opens for `parent`: at least as large as its size hint asks, so its
// controls show whole, centred on the part of the parent's window that lies on screen, and whole
// on that screen.
void openInside(QWidget& window, const QWidget& parent);

}  // namespace zeq::ScreenPlacement
