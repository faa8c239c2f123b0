#include "profile/WriteOrder.h"

#include <map>

#include "common/VbError.h"
#include "profile/MeterInfo.h"
#include "profile/Meters.h"
#include "profile/Profile.h"
#include "profile/ProfileCodec.h"

namespace zeq {

namespace {

// Count id of each table -> the id after the table; 0 marks the meter's temperature table,
// which ends in the meter test.
const std::map<int32_t, int32_t>& tables() {
    static const std::map<int32_t, int32_t> after = {
        {61, 63},   {63, 65},   {67, 69},   {70, 72},   {73, 75},   {75, 77},   {81, 83},
        {83, 85},   {85, 87},   {88, 90},   {90, 92},   {92, 94},   {94, 96},   {100, 112},
        {113, 115}, {115, 128}, {130, 0},   {162, 164}, {164, 166}, {170, 172}, {172, 174},
        {178, 180}, {180, 182}, {186, 188}, {188, 190}, {193, 195}, {201, 203}, {210, 216},
        {218, 220}, {222, 224}, {224, 226}, {231, 233}};
    return after;
}

// Fixed steps: id -> next id. Runs of "id + 1" are listed by their last id.
int32_t fixedStep(int32_t id) {
    const auto within = [id](int32_t first, int32_t last) { return id >= first && id <= last; };
    if (within(1, 7) || within(10, 12) || within(16, 46) || within(48, 51) || within(96, 99) ||
        within(128, 129) || within(160, 161) || within(168, 169) || within(176, 177) ||
        within(184, 185) || within(208, 209) || within(216, 217) || within(220, 221) ||
        within(226, 229) || within(233, 234)) {
        return id + 1;
    }
    static const std::map<int32_t, int32_t> steps = {
        {0, 1},     {8, 10},    {14, 16},   {47, 48},   {52, 55},   {55, 56},   {56, 59},
        {59, 60},   {60, 61},   {65, 66},   {66, 67},   {69, 70},   {72, 73},   {77, 78},
        {78, 79},   {79, 80},   {80, 81},   {87, 88},   {112, 113}, {166, 168}, {174, 176},
        {182, 184}, {190, 192}, {192, 193}, {195, 200}, {200, 201}, {203, 208}, {230, 231},
        {235, 254}, {254, 255}, {255, -1}};
    const auto found = steps.find(id);
    return found == steps.end() ? 0 : found->second;
}

}  // namespace

int32_t WriteOrder::afterMeter(const Profile& p, const QString& meterId) {
    const std::shared_ptr<MeterInfo> first = p.mvarMeters() ? p.mvarMeters()->find(1) : nullptr;
    const bool firstMeter = meterId == QStringLiteral("00") ||
                            (first && first->IDinZEQ().compare(meterId, Qt::CaseInsensitive) == 0);
    return firstMeter ? 160 : 254;
}

std::optional<int32_t> WriteOrder::tableStep(Profile& p, int32_t id, const QString& meterId) {
    const int32_t countId = tables().count(id) != 0 ? id : id - 1;
    const auto entry = tables().find(countId);
    if (entry == tables().end()) return std::nullopt;
    const std::shared_ptr<MeterInfo> meter =
        ProfileCodec::isMeterTable(countId) ? ProfileCodec::selectMeter(p, meterId) : nullptr;
    if (ProfileCodec::tableFor(p, countId, meter)->hasNext()) return countId + 1;
    return entry->second != 0 ? entry->second : afterMeter(p, meterId);
}

bool WriteOrder::isRowId(int32_t id) {
    return tables().count(id - 1) != 0;
}

int32_t WriteOrder::next(Profile& p, int32_t id, const QString& meterId) {
    if (id == 13) {
        const std::shared_ptr<MeterInfo> meter = ProfileCodec::selectMeter(p, meterId);
        if (!meter) throw VbError::objectNotSet();
        const int16_t line = meter->Comment_Index();
        return line >= 1 && line <= 3 ? 13 : 14;
    }
    return tableStep(p, id, meterId).value_or(fixedStep(id));
}

}  // namespace zeq
