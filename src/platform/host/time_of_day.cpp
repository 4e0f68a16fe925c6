// The time of day counted in seconds, over whichever backend tells the time.
#include "platform/host/time_of_day.h"

int seconds_of_day() {
    DosTime t;
    platform_get_time(&t);
    return t.hour * 3600 + t.minute * 60 + t.second;
}
