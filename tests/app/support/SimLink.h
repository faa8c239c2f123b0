#pragma once

#include "link/TVcomm.h"
#include "tools/zeqsim/SimServer.h"

namespace zeq::test {

// Puts the simulator on a free loopback port and opens the link to it over TCP; false when no
// port could be had.
bool connectToSim(sim::SimServer& sim, TVcomm& comm);

}  // namespace zeq::test
