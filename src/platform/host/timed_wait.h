// The one wait of whole seconds: the tagged-records notice and the dialer's waits.
// Seconds are counted on the time of day, modulo a day, so that a wait begun just
// before midnight still ends. It sleeps between the seconds instead of spinning.
#pragma once

enum class KeyEndsWait { no, yes };
enum class WaitEnd { deadline, key };

// Waits until `seconds` whole seconds of the time of day have passed. With
// KeyEndsWait::yes a waiting key ends it early; the key is left to be read.
WaitEnd timed_wait(int seconds, KeyEndsWait key_ends);
