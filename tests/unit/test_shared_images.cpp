// SPDX-FileCopyrightText: 2026 The Quillmarch developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/catalogue/PayloadLoader.h"
#include "core/catalogue/SharedImages.h"
#include "support/ScopedTempDir.h"

namespace quillmarch {
namespace {

using test::ScopedTempDir;
using test::WriteFile;

std::string ImageAsText(const Payload& payload) {
    return payload.Data()
               ? std::string(reinterpret_cast<const char*>(payload.Data()), payload.Size())
               : std::string();
}

class SharedImagesTest : public ::testing::Test {
protected:
    // A loader of the fleet's kind: loads go through the shared images.
    std::unique_ptr<PayloadLoader> Loader() {
        auto loader = std::make_unique<PayloadLoader>(m_dir.Str());
        loader->ShareThrough(m_images);
        return loader;
    }

    ScopedTempDir m_dir;
    std::shared_ptr<SharedImages> m_images = std::make_shared<SharedImages>();
};

TEST_F(SharedImagesTest, RunsHoldingTheSameImageShareOneCopy) {
    WriteFile(m_dir.Path() / "156.bin", "image one");
    auto first = Loader();
    auto second = Loader();
    Result<Payload> a = first->Load(156);
    ASSERT_TRUE(a.Ok());
    // Changed on disk while a run holds it: the others get the copy in memory, not a second.
    WriteFile(m_dir.Path() / "156.bin", "image two");
    Result<Payload> b = second->Load(156);
    ASSERT_TRUE(b.Ok());
    EXPECT_EQ(a.Value().bytes, b.Value().bytes);
    EXPECT_EQ(ImageAsText(b.Value()), "image one");
    // Once no run holds it, it is let go: the next load reads the file again.
    a = Failure{"let go"};
    b = Failure{"let go"};
    first->Release();
    second->Release();
    a = first->Load(156);
    ASSERT_TRUE(a.Ok());
    EXPECT_EQ(ImageAsText(a.Value()), "image two");
}

// A run that let go of an image still shares it with a run that holds it; the runs' loaders
// letting go never take the bytes from a caller that holds them.
TEST_F(SharedImagesTest, ACallerHoldingTheImageKeepsItWhenEveryLoaderLetsGo) {
    WriteFile(m_dir.Path() / "156.bin", "image one");
    auto first = Loader();
    auto second = Loader();
    const Result<Payload> held = first->Load(156);
    ASSERT_TRUE(held.Ok());
    first->Release();
    WriteFile(m_dir.Path() / "156.bin", "image two");
    const Result<Payload> again = second->Load(156);
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(again.Value().bytes, held.Value().bytes);
    second->Release();
    EXPECT_EQ(ImageAsText(held.Value()), "image one");
}

TEST_F(SharedImagesTest, RunsInThreadsGetTheSameBytes) {
    WriteFile(m_dir.Path() / "158.bin", std::string(100000, 'x'));
    constexpr int kRuns = 8;
    std::vector<std::unique_ptr<PayloadLoader>> loaders;
    for (int i = 0; i < kRuns; ++i) loaders.push_back(Loader());
    std::vector<Payload> payloads(kRuns);
    std::vector<std::thread> threads;
    for (int i = 0; i < kRuns; ++i)
        threads.emplace_back([&, i] {
            Result<Payload> payload = loaders[i]->Load(158);
            EXPECT_TRUE(payload.Ok()) << i;
            if (payload) payloads[i] = std::move(payload).Value();
        });
    for (auto& thread : threads) thread.join();
    for (int i = 0; i < kRuns; ++i) {
        ASSERT_NE(payloads[i].bytes, nullptr) << i;
        EXPECT_EQ(payloads[i].bytes, payloads[0].bytes) << i;
        EXPECT_EQ(payloads[i].Size(), 100000u) << i;
    }
}

}  // namespace
}  // namespace quillmarch
