#pragma once

#include <cstdint>

namespace zeq {

class Profile;
class ReportSteps;

// The device part of the profile report: identity cells, the board temperature and oscillation
// tables, and one copy of the first meter's block (with its page breaks) per further meter.
namespace ReportDevice {

constexpr int32_t MeterBlockFirstRow = 113;
constexpr int32_t MeterBlockRows = 224;

void writeIdentity(ReportSteps& steps, Profile& profile);
void writeBoardTemperature(ReportSteps& steps, Profile& profile);
void writeBoardOscillation(ReportSteps& steps, Profile& profile);
void addMeterPages(ReportSteps& steps, Profile& profile);

}  // namespace ReportDevice

}  // namespace zeq
