#pragma once

namespace zeq {

class MeterInfo;
class Profile;
class ReportSteps;
struct ReportLists;

// The meter pages of the profile report: for every meter, in collection order, its identity,
// its linearization table and its meter tables, on its own block 224 rows below the previous.
namespace ReportMeters {

void writeMeters(ReportSteps& steps, Profile& profile, const ReportLists& lists);
void writeInformation(ReportSteps& steps, MeterInfo& meter, const ReportLists& lists);
void writeLinearization(ReportSteps& steps, MeterInfo& meter);

}  // namespace ReportMeters

}  // namespace zeq
