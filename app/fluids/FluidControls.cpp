/*
 * Tells whether the meter type list stands on its vortex entry.
 */
#include "app/fluids/FluidControls.h"

#include <QComboBox>

namespace zeq {

bool FluidControls::vortex() const {
    return cmbMeterType.currentIndex() == VortexMeterType;
}

}  // namespace zeq
