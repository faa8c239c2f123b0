/*
 * Measures sample glyphs to tell whether a font keeps text columns aligned, and falls back to the
 * system's fixed-pitch face where it does not.
 */
#include "widgets/FixedPitch.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>

namespace zeq::FixedPitch {

bool hasEvenGlyphs(const QFont& font) {
    // Narrow, wide, digit and punctuation glyphs: a proportional face differs among them.
    static constexpr char16_t kProbe[] = u"iWm0.|_M";
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QChar(kProbe[0]));
    for (const char16_t glyph : kProbe) {
        // The loop also meets the array's terminating zero, which is no glyph.
        if (glyph != 0 && qAbs(metrics.horizontalAdvance(QChar(glyph)) - width) > 0.01) return false;
    }
    return true;
}

QFont orSystemFace(const QFont& preferred) {
    if (hasEvenGlyphs(preferred)) return preferred;
    QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // A font sized in pixels reports -1, and the system face then keeps its own size.
    if (preferred.pointSizeF() > 0) system.setPointSizeF(preferred.pointSizeF());
    return system;
}

}  // namespace zeq::FixedPitch
