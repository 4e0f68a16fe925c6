// What the layers above the platform may call of the devices: the serial ports, the
// printer port and the commands that stand for them.
#pragma once

#include "platform/devices/child_process.h"
#include "platform/devices/printer_port.h"
#include "platform/devices/serial_port.h"
