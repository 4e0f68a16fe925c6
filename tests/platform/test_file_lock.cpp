// The exclusive lock on a host file: one holder at a time, dropped by release and by
// the end of the holding process however it ends, never inherited by a command.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <chrono>
#include <string>
#include <thread>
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

// Counts the calls of the slow-wait notice.
void count_call(void* context) { ++*static_cast<int*>(context); }

TEST_F(FileLockTest, AWaitingTakerGetsTheLockWhenTheHolderLetsGoAndIsToldOnceWhenSlow) {
    ASSERT_EQ(file_lock_take(path_.c_str(), &a_), FileLockResult::locked);
    int told = 0;
    // Held beyond the bound: in use, the notice told once.
    EXPECT_EQ(file_lock_wait(path_.c_str(), &b_, 20, 150, count_call, &told), FileLockResult::in_use);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(b_.fd, -1);
    // Let go within the bound: taken, and nobody told before slow_ms.
    told = 0;
    std::thread holder([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        file_lock_release(&a_);
    });
    EXPECT_EQ(file_lock_wait(path_.c_str(), &b_, 5000, 10000, count_call, &told), FileLockResult::locked);
    holder.join();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(file_lock_take(path_.c_str(), &a_), FileLockResult::in_use);
}

TEST_F(FileLockTest, AWaitingTakerLocksTheFileThatHasTheNameAndCreatesIt) {
    // The file is renamed away while it is waited for: the lock goes to the file that
    // has the name then, made anew (owner-only).
    ASSERT_EQ(file_lock_take(path_.c_str(), &a_), FileLockResult::locked);
    std::thread holder([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(rename(path_.c_str(), (dir_ + "/OLD.FIL").c_str()), 0);
        file_lock_release(&a_);
    });
    EXPECT_EQ(file_lock_wait(path_.c_str(), &b_, 5000, 10000, nullptr, nullptr), FileLockResult::locked);
    holder.join();
    struct stat held, named, old;
    ASSERT_EQ(fstat(b_.fd, &held), 0);
    ASSERT_EQ(stat(path_.c_str(), &named), 0);
    ASSERT_EQ(stat((dir_ + "/OLD.FIL").c_str(), &old), 0);
    EXPECT_EQ(held.st_ino, named.st_ino);
    EXPECT_NE(held.st_ino, old.st_ino);
    EXPECT_EQ(named.st_mode & 0777, 0600u);
    // A symbolic link in the name is refused, not followed.
    file_lock_release(&b_);
    ASSERT_EQ(symlink((dir_ + "/OLD.FIL").c_str(), (dir_ + "/LINK.FIL").c_str()), 0);
    EXPECT_EQ(file_lock_wait((dir_ + "/LINK.FIL").c_str(), &b_, 10, 20, nullptr, nullptr), FileLockResult::failed);
    EXPECT_EQ(b_.error, ELOOP);
}

}  // namespace
