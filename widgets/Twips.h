#pragma once

#include <cstdint>

class QWidget;

// Positions and sizes of window parts are given in twips (1/1440 inch); Qt works in pixels.
namespace zeq::Twips {

int32_t fromPixelsX(const QWidget& widget, int pixels);
int32_t fromPixelsY(const QWidget& widget, int pixels);
// Rounded to the nearest pixel.
int toPixelsX(const QWidget& widget, int32_t twips);
int toPixelsY(const QWidget& widget, int32_t twips);

}  // namespace zeq::Twips
