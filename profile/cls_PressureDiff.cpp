/*
 * Supplies the base PressureTable with the differential-pressure strings, using Tab4 where
 * cls_Pressure uses Tab3.
 */
#include "profile/cls_PressureDiff.h"

#include "common/modGUID.h"

namespace zeq {

cls_PressureDiff::cls_PressureDiff()
    : PressureTable({QStringLiteral("PressureDiff"), modGUID::Tab4,
                     QStringLiteral("PressureDiffEU"), QStringLiteral("cls_PressureDiff")}) {}

}  // namespace zeq
