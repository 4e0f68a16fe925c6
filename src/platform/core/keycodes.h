// Key codes in their DOS form: plain keys are one byte, an extended key is a 0
// followed by one of the scan codes below.
#pragma once

enum KeyByte : int {
    kKeyBackspace = 0x08,
    kKeyTab = 0x09,
    kKeyEnter = 0x0D,
    kKeyEsc = 0x1B,
};

enum ScanCode : int {
    kScanShiftTab = 0x0F,
    kScanAltQ = 0x10, kScanAltW = 0x11, kScanAltE = 0x12, kScanAltR = 0x13, kScanAltT = 0x14,
    kScanAltY = 0x15, kScanAltU = 0x16, kScanAltI = 0x17, kScanAltO = 0x18, kScanAltP = 0x19,
    kScanAltA = 0x1E, kScanAltS = 0x1F, kScanAltD = 0x20, kScanAltF = 0x21, kScanAltG = 0x22,
    kScanAltH = 0x23, kScanAltJ = 0x24, kScanAltK = 0x25, kScanAltL = 0x26,
    kScanAltZ = 0x2C, kScanAltX = 0x2D, kScanAltC = 0x2E, kScanAltV = 0x2F, kScanAltB = 0x30,
    kScanAltN = 0x31, kScanAltM = 0x32,
    kScanAltSpace = 0x39,
    kScanF1 = 0x3B, kScanF2 = 0x3C, kScanF3 = 0x3D, kScanF4 = 0x3E, kScanF5 = 0x3F,
    kScanF6 = 0x40, kScanF7 = 0x41, kScanF8 = 0x42, kScanF9 = 0x43, kScanF10 = 0x44,
    kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B, kScanRight = 0x4D,
    kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51, kScanIns = 0x52, kScanDel = 0x53,
};
