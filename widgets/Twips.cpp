/*
 * Converts between pixels and twips at a widget's logical DPI, taken separately for each axis,
 * rounding to the nearest unit both ways.
 */
#include "widgets/Twips.h"

#include <QWidget>
#include <cmath>

namespace zeq::Twips {

namespace {
constexpr double kTwipsPerInch = 1440.0;

int32_t fromPixels(int pixels, int dpi) {
    return static_cast<int32_t>(std::lround(pixels * kTwipsPerInch / dpi));
}
// At 96 dpi a pixel is 15 twips, so 100 twips become 7 pixels, which convert back to 105.
int toPixels(int32_t twips, int dpi) {
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}
}  // namespace

int32_t fromPixelsX(const QWidget& widget, int pixels) {
    return fromPixels(pixels, widget.logicalDpiX());
}
int32_t fromPixelsY(const QWidget& widget, int pixels) {
    return fromPixels(pixels, widget.logicalDpiY());
}
int toPixelsX(const QWidget& widget, int32_t twips) { return toPixels(twips, widget.logicalDpiX()); }
int toPixelsY(const QWidget& widget, int32_t twips) { return toPixels(twips, widget.logicalDpiY()); }

}  // namespace zeq::Twips
