// The keys of the scripted-key tests as the headless keyboard takes them: extended
// keys as a zero byte and the scan code, the others as their character.
#pragma once

#include <string>

#include "platform/headless/headless.h"
#include "platform/core/keycodes.h"

inline const std::string kUp = ext(kScanUp), kDown = ext(kScanDown), kPgUp = ext(kScanPgUp), kPgDn = ext(kScanPgDn);
inline const std::string kHome = ext(kScanHome), kEnd = ext(kScanEnd), kLeft = ext(kScanLeft);
inline const std::string kRight = ext(kScanRight), kIns = ext(kScanIns), kDel = ext(kScanDel);
inline const std::string kF1 = ext(kScanF1), kF2 = ext(kScanF2), kF6 = ext(kScanF6), kF10 = ext(kScanF10);
inline const std::string kShiftTab = ext(kScanShiftTab), kAltSpace = ext(kScanAltSpace);
inline const std::string kEnter = "\r", kEsc = "\x1b", kTab = "\t", kBs = "\x08";
