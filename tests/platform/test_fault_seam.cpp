// Every file operation of the platform goes through the host calls that the headless
// backend puts its faults in front of: whole-or-absent files, locks, the serial port
// and the printer port can each be cut as the DOS file calls can.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "config/temp_dir_fixture.h"
#include "platform/devices/printer_port.h"
#include "platform/devices/serial_port.h"
#include "platform/headless/faults.h"
#include "platform/host/atomic_file.h"
#include "platform/host/file_lock.h"

namespace {

class FaultSeam : public TempDirTest {
protected:
    void TearDown() override {
        serial_close(1);
        unsetenv("TELVARA_COM1");
        TempDirTest::TearDown();
    }
    std::string read(const char* name) const {
        const Bytes bytes = get(name);
        return std::string(bytes.begin(), bytes.end());
    }
    size_t entries() const {
        size_t n = 0;
        for (auto& e : std::filesystem::directory_iterator(root)) n += e.exists() ? 1 : 0;
        return n;
    }
};

// Writes "abc" as a whole-or-absent file; true when it was committed.
bool atomic_write(const std::string& final_path, AtomicFile* file) {
    if (atomic_file_begin(final_path.c_str(), file) < 0) return false;
    if (write(file->fd, "abc", 3) != 3) {
        atomic_file_abort(file);
        return false;
    }
    return atomic_file_commit(file);
}

TEST_F(FaultSeam, WholeOrAbsentFileCutAtEachOfItsCalls) {
    // The calls: the create, the flush, the close, then the folder's open, flush, close.
    struct Case {
        int fail_call;
        bool committed;  // the file is whole under its name
        int error;       // what the file reports
    };
    const Case cases[] = {
        {1, false, EIO}, {2, false, EIO}, {3, false, EIO},
        // Once the name is given, only the folder's flush is in doubt.
        {4, true, EIO},  {5, true, EIO},  {6, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("call " + std::to_string(c.fail_call));
        std::filesystem::remove(path("NEW"));
        platform_reset_faults();
        g_faults.fail_call = c.fail_call;
        AtomicFile file;
        EXPECT_EQ(atomic_write(path("NEW"), &file), c.committed);
        EXPECT_EQ(file.error, c.error);
        EXPECT_EQ(entries(), c.committed ? 1u : 0u) << "a temporary file is left";
        if (c.committed) {
            EXPECT_EQ(read("NEW"), "abc");
        }
    }
    platform_reset_faults();
    std::filesystem::remove(path("NEW"));
    AtomicFile file;
    EXPECT_TRUE(atomic_write(path("NEW"), &file));
    EXPECT_EQ(g_faults.calls, 6);
}

TEST_F(FaultSeam, LockThatCannotOpenItsFileFails) {
    std::ofstream(path("BOOK.FIL")) << "x";
    g_faults.fail_call = 1;
    FileLock lock = kNoFileLock;
    EXPECT_EQ(file_lock_take(path("BOOK.FIL").c_str(), &lock), FileLockResult::failed);
    EXPECT_EQ(lock.error, EIO);
    platform_reset_faults();
    EXPECT_EQ(file_lock_take(path("BOOK.FIL").c_str(), &lock), FileLockResult::locked);
    file_lock_release(&lock);
    EXPECT_EQ(g_faults.calls, 2);  // the open and the close
}

TEST_F(FaultSeam, SerialPortOpenAndWritesGoThroughTheFaults) {
    setenv("TELVARA_COM1", path("COM1").c_str(), 1);
    g_faults.fail_call = 1;
    EXPECT_FALSE(serial_init(1));
    platform_reset_faults();
    ASSERT_TRUE(serial_init(1));
    const uint8_t bytes[] = {'A', 'B', 'C'};
    EXPECT_TRUE(serial_write(1, bytes, 1));
    g_faults.write_budget = 0;  // a port that takes nothing fails, and says so
    EXPECT_FALSE(serial_write(1, bytes + 1, 1));
    EXPECT_STRNE(serial_fault(1), "");
    g_faults.write_budget = -1;
    EXPECT_TRUE(serial_write(1, bytes + 2, 1));
    EXPECT_EQ(read("COM1"), "AC");
}

TEST_F(FaultSeam, PrinterPortOpenWritesAndCloseGoThroughTheFaults) {
    const PrinterSink sink = lpt_target_sink(LptTarget{LptTargetKind::file, path("LPT1")});
    g_faults.fail_call = 1;
    EXPECT_EQ(sink.begin(sink.context), kLptNotBusy | kLptIoError);
    platform_reset_faults();
    ASSERT_EQ(sink.begin(sink.context), 0);
    const uint8_t bytes[] = {'x', 'y'};
    sink.put(sink.context, bytes, 2);
    g_faults.write_budget = 0;
    sink.put(sink.context, bytes, 2);
    EXPECT_NE(sink.status(sink.context) & kLptIoError, 0);
    g_faults.write_budget = -1;
    g_faults.close_fails = true;
    EXPECT_EQ(sink.end(sink.context), kLptIoError);
    EXPECT_EQ(read("LPT1"), "xy");
}

}  // namespace
