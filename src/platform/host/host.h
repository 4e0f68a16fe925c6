// What the layers above the platform may call of the host: DOS files and drives, files
// written whole or not at all, locks, folders of files, the keyboard, the terminal and
// its kept messages, quit signals, waits, the time of day and memory. The raw calls
// that the backends provide (host_io.h) are the platform's own and not in here.
#pragma once

#include "platform/host/atomic_file.h"
#include "platform/host/dosfile.h"
#include "platform/host/file_lock.h"
#include "platform/host/folder_files.h"
#include "platform/host/keyboard.h"
#include "platform/host/memory.h"
#include "platform/host/quit.h"
#include "platform/host/terminal.h"
#include "platform/host/time_of_day.h"
#include "platform/host/timed_wait.h"
