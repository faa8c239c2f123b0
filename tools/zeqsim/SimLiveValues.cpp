#include "tools/zeqsim/SimLiveValues.h"

#include <cmath>

namespace zeq::sim::SimLiveValues {

namespace {

struct Typical {
    const char* eu;
    double value;
};

// A value and unit a running meter might show, by item. The firmware checksums (items 11 and
// 12) are the device's own texts and never come from here.
constexpr Typical kTypical[ItemCount] = {
    {"Hz", 250},    {"Hz", 250},  {"mA", 12},    {"mA", 12},      {"mA", 12},     {"mA", 12},
    {"F", 85},      {"MHz", 16},  {"mA", 12},    {"mA", 12},      {"mA", 12},     {"hex", 0},
    {"hex", 0},     {"Hz", 500},  {"Hz", 500},   {"Hz", 450},     {"F", 70},      {"Hz", 500},
    {"Hz", 450},    {"Hz", 950},  {"", 1.5},     {"", 2000},      {"", 1.4},      {"", 1800},
    {"cSt", 1.2},   {"SG", 0.85}, {"GPM", 120},  {"lb/min", 850}, {"P/gal", 250}, {"Hz", 500},
    {"Hz", 500},    {"Hz", 450},  {"Hz", 450},   {"Hz", 950},     {"Hz", 950},    {"", 3800},
    {"", 3800},     {"", 2.9},    {"", 2.9},     {"%", 0.5},      {"", 1},        {"", 1},
    {"PSIA", 14.7}, {"PSID", 5},  {"GPM", 120},  {"GPM", 118},    {"", 1},        {"", 2},
    {"", 3},        {"", 4},      {"gal", 1000}, {"", 1.1},       {"Hz", 500},    {"gal", 10},
    {"", 1},
};

// Polls in one climb of the sawtooth, and its rise per poll as a share of the typical value.
constexpr qint64 kPeriod = 50;
constexpr double kStep = 0.01;
// The noise's greatest share of the typical value.
constexpr double kNoise = 0.002;

// SplitMix64: a well-mixed 64-bit value from any 64-bit input.
quint64 mixed(quint64 x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Uniform in [-1, 1), the same for the same arguments.
double noise(quint64 seed, int meter, int item, qint64 sample) {
    const quint64 h =
        mixed(mixed(mixed(seed) ^ (quint64(meter) << 8) ^ quint64(item)) ^ quint64(sample));
    return double(h >> 11) / double(1ull << 52) - 1.0;
}

}  // namespace

Reading reading(quint64 seed, int meter, int item, qint64 sample) {
    const Typical& typical = kTypical[item];
    const double climb = 1.0 + kStep * double(sample % kPeriod);
    const double value = typical.value * (climb + kNoise * noise(seed, meter, item, sample));
    return {QByteArray::number(value, 'f', 3), typical.eu,
            QByteArray::number(qint64(std::llround(value * 10)))};
}

}  // namespace zeq::sim::SimLiveValues
