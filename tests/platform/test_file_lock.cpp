// The exclusive lock on a host file: one holder at a time, dropped by release and by
// the end of the holding process however it ends, never inherited by a command.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/file_lock.h"

extern char** environ;

namespace {

class FileLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/telvara-lock-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = dir_ + "/BOOK.FIL";
        std::FILE* f = std::fopen(path_.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    void TearDown() override {
        file_lock_release(&a_);
        file_lock_release(&b_);
        std::system(("rm -rf " + dir_).c_str());
    }
    std::string dir_, path_;
    FileLock a_ = kNoFileLock, b_ = kNoFileLock;
};

TEST_F(FileLockTest, SecondHolderIsRefusedUntilTheFirstReleases) {
    ASSERT_EQ(file_lock_take(path_.c_str(), &a_), FileLockResult::locked);
    EXPECT_EQ(file_lock_take(path_.c_str(), &b_), FileLockResult::in_use);
    EXPECT_EQ(b_.fd, -1);
    file_lock_release(&a_);
    file_lock_release(&a_);  // twice is harmless
    EXPECT_EQ(file_lock_take(path_.c_str(), &b_), FileLockResult::locked);
}

TEST_F(FileLockTest, WhatCannotBeLockedFailsWithItsReason) {
    mkfifo((dir_ + "/PIPE.FIL").c_str(), 0600);
    struct Case {
        std::string path;
        int error;
    } cases[] = {{dir_ + "/MISSING.FIL", ENOENT}, {dir_, EISDIR}, {dir_ + "/PIPE.FIL", EINVAL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A FIFO with no writer must not block the open.
        EXPECT_EQ(file_lock_take(c.path.c_str(), &a_), FileLockResult::failed);
        EXPECT_EQ(a_.error, c.error);
        EXPECT_EQ(a_.fd, -1);
    }
}

TEST_F(FileLockTest, KilledHolderLeavesTheFileFree) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock held = kNoFileLock;
        char ok = file_lock_take(path_.c_str(), &held) == FileLockResult::locked ? 'y' : 'n';
        (void)write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    EXPECT_EQ(file_lock_take(path_.c_str(), &a_), FileLockResult::in_use);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(file_lock_take(path_.c_str(), &a_), FileLockResult::locked);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(FileLockTest, CommandStartedWhileLockedDoesNotKeepIt) {
    ASSERT_EQ(file_lock_take(path_.c_str(), &a_), FileLockResult::locked);
    pid_t child;
    char sleep_arg[] = "sleep", seconds[] = "5";
    char* argv[] = {sleep_arg, seconds, nullptr};
    ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
    file_lock_release(&a_);
    EXPECT_EQ(file_lock_take(path_.c_str(), &b_), FileLockResult::locked);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

}  // namespace
