// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/FileLock.h"
#include "support/ScopedTempDir.h"

namespace quillmarch {
namespace {

using platform::FileLock;
using test::ScopedTempDir;

TEST(FileLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    ScopedTempDir dir;
    const std::string path = dir.Str("system.lock");
    FileLock first;
    const Status taken = first.TryLock(path);
    ASSERT_TRUE(taken) << taken.Error();

    FileLock second;
    const Status refused = second.TryLock(path);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(second.Busy());
    EXPECT_NE(refused.Error().find("another run holds"), std::string::npos) << refused.Error();
    EXPECT_FALSE(second.Held());

    FileLock moved = std::move(first);  // a moved lock stays held
    EXPECT_TRUE(moved.Held());
    EXPECT_FALSE(second.TryLock(path));
    moved.Unlock();
    const Status retaken = second.TryLock(path);
    EXPECT_TRUE(retaken) << retaken.Error();
    EXPECT_FALSE(second.Busy());
}

TEST(FileLock, UnopenableLockFileIsAnErrorNotAHang) {
    ScopedTempDir dir;
    FileLock lock;
    const Status refused = lock.TryLock(dir.Str("missing-folder/system.lock"));
    EXPECT_FALSE(refused);
    EXPECT_FALSE(lock.Busy());  // nobody holds it: the run must not report a busy system
    EXPECT_NE(refused.Error().find("cannot open the lock file"), std::string::npos)
        << refused.Error();
}

TEST(FileLock, LetGoRemovesTheFileAndOnlyTheHoldersOwn) {
    ScopedTempDir dir;
    const std::string path = dir.Str("system.lock");
    {
        FileLock held;
        ASSERT_TRUE(held.TryLock(path));
        FileLock refused;
        EXPECT_FALSE(refused.TryLock(path));
        EXPECT_TRUE(std::filesystem::exists(path));  // a refused locker leaves it to the holder
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    FileLock again;  // a lock file a crashed run left behind is taken over
    { std::ofstream(path) << "left by a crashed run"; }
    ASSERT_TRUE(again.TryLock(path));
    again.Unlock();
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Holders remove the file as they let go, while others open and lock it: a locker that locked a
// file just removed must not count as a holder next to the one that made the file anew.
TEST(FileLock, NeverTwoHoldersWhileFilesComeAndGo) {
    ScopedTempDir dir;
    const std::string path = dir.Str("system.lock");
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> taken{0};
    std::vector<std::thread> lockers;
    for (int t = 0; t < 4; ++t) {
        lockers.emplace_back([&] {
            for (int i = 0; i < 3000; ++i) {
                FileLock lock;
                if (!lock.TryLock(path)) continue;
                if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
                taken.fetch_add(1);
                std::this_thread::yield();
                inside.fetch_sub(1);
            }
        });
    }
    for (auto& locker : lockers) locker.join();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_GT(taken.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace quillmarch
