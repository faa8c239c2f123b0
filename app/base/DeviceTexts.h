#pragma once

#include <QString>

namespace zeq {

class Profile;

// The texts a write-all sends, judged before anything is written: the device holds code page
// 1252 only, and a character beyond it would reach the device as "?" while the history kept it.
namespace DeviceTexts {

// The first text the write would send that holds a character the device cannot hold, named as
// a technician finds it: "the Meter 01 Comment holds "Ω", which the ZEQ cannot hold". Empty when
// every text can be held, or when the profile cannot be walked (the write then says why).
QString unwritable(Profile& profile);

}  // namespace DeviceTexts

}  // namespace zeq
