#pragma once

#include <QStringList>

namespace zeq {

class Profile;
class StatusDecimals;
class tviStatora;

// Switches the report style of the editor's profile and rebuilds the status grid's items.
class ReportStyle {
public:
    // Sets the profile's style (which converts its report table and every meter's), builds the
    // item names of that style, hands them to the grid and returns them (sStatusItemNames).
    // The caller then presets the status cycle's markers (StatusHandler::PresetMarkers).
    static QStringList SetReportStyle(Profile& profile, bool AsOld, tviStatora& grid,
                                      const StatusDecimals& decimals);
    // One item per name, each with its decimals, every row hidden until its first value.
    static void SetStatusGridItems(const QStringList& sStatusItemNames, tviStatora& grid,
                                   const StatusDecimals& decimals);
};

}  // namespace zeq
