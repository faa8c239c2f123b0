#pragma once

#include <QMarginsF>
#include <QPageLayout>

namespace zeq {

// How a report sheet goes onto paper: orientation, margins in points, and whether the print
// range is shrunk to the page width (never enlarged). The paper size is the printer's choice.
struct ReportPageSetup {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{36, 36, 36, 36};
    bool fitToWidth = true;
};

}  // namespace zeq
