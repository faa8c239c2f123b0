#pragma once

namespace zeq {

class MeterInfo;
class Profile;
class ReportSteps;
struct ReportLists;

// The eight table sections of a meter's page: pressure, differential pressure, frequency ratio,
// temperature, viscosity, density, viscosity coefficient and compressability constants, with
// the pressure unit, the error range, the gas constant and the standard conditions.
namespace ReportMeterTables {

void writeTables(ReportSteps& steps, Profile& profile, MeterInfo& meter, const ReportLists& lists);

}  // namespace ReportMeterTables

}  // namespace zeq
