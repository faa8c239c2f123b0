/*
 * Holds only the transport base's destructor, defaulted here out of line.
 */
#include "link/LinkTransport.h"

namespace zeq {

LinkTransport::~LinkTransport() = default;

}  // namespace zeq
