/*
 * Supplies the base PressureTable with the strings for pressure; the behaviour lives in the base.
 */
#include "profile/cls_Pressure.h"

#include "common/modGUID.h"

namespace zeq {

cls_Pressure::cls_Pressure()
    : PressureTable({QStringLiteral("Pressure"), modGUID::Tab3, QStringLiteral("PressureEU"),
                     QStringLiteral("cls_Pressure")}) {}

}  // namespace zeq
