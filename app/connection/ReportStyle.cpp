/*
 * Sets the profile's report style, derives the item names for it and loads them into the status
 * grid.
 */
#include "app/connection/ReportStyle.h"

#include "app/connection/StatusDecimals.h"
#include "app/connection/StatusItems.h"
#include "profile/Profile.h"
#include "statusgrid/tviStatora.h"

namespace zeq {

QStringList ReportStyle::SetReportStyle(Profile& profile, bool AsOld, tviStatora& grid,
                                        const StatusDecimals& decimals) {
    profile.setOldReportStyle(AsOld);
    // Must follow the style change, since the rows are read from the profile whose report table
    // that change converts.
    const QStringList names = StatusItems::Names(StatusItems::Rows(profile, AsOld));
    SetStatusGridItems(names, grid, decimals);
    return names;
}

void ReportStyle::SetStatusGridItems(const QStringList& sStatusItemNames, tviStatora& grid,
                                     const StatusDecimals& decimals) {
    grid.setItemList(sStatusItemNames);
    decimals.Apply(grid);
    grid.HideAll();
}

}  // namespace zeq
