#pragma once

#include <cstdint>

namespace zeq {

class Profile;
class ReportSteps;
struct ReportLists;

// The output channel sections of the profile report: analog outputs 1 to 4 and frequency outputs
// 1 and 2, each block filled from the top and its empty rows greyed. Rows are absolute.
namespace ReportChannels {

void writeAnalogOutput(ReportSteps& steps, Profile& profile, const ReportLists& lists, int16_t c);
void writeFrequencyOutput(ReportSteps& steps, Profile& profile, const ReportLists& lists,
                          int16_t c);

}  // namespace ReportChannels

}  // namespace zeq
