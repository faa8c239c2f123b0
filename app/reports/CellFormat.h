#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

namespace zeq {

// How a report cell looks: font, alignment, number format, the four border edges and the
// interior colour. Copied whole with the cell.
struct CellFormat {
    enum class HAlign { General, Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };
    enum class Border { None, Thin, Medium, Thick };
    enum Edge { Top, Bottom, Left, Right, Edges };
    // The interior colour index of a cell without fill.
    static constexpr int32_t NoFill = 0;
    // The palette's grey, the colour of table rows the profile leaves empty.
    static constexpr int32_t Grey = 15;

    QString fontName = QStringLiteral("Arial");
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    // Smaller type rather than a cut text when the text does not fit the cell.
    bool shrink = false;
    // "General", "0", "0.00" (any number of decimals), "0.00E+00"; texts show as they are.
    QString numberFormat = QStringLiteral("General");
    std::array<Border, Edges> borders{Border::None, Border::None, Border::None, Border::None};
    int32_t interiorColorIndex = NoFill;

    // Palette colours 1 to 56 of the default palette; an invalid colour for any other index.
    static QColor paletteColor(int32_t index);

    friend bool operator==(const CellFormat&, const CellFormat&) = default;
};

}  // namespace zeq
