// A writer and readers at once: no read sees a torn file, no change is lost.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "settings/settings.hpp"
#include "temp_folder.hpp"

namespace orvanta::settings {
namespace {

using testing::read_text;
using testing::TempFolder;

TEST(SettingsConcurrency, ReadersNeverSeeATornFile) {
    TempFolder dir;
    auto path = dir / "settings.json";
    // Large enough that a write in place would be seen half done.
    json first = default_settings();
    first["padding"] = std::string(256 * 1024, 'a');
    json second = default_settings();
    second["padding"] = std::string(128 * 1024, 'b');
    second["theme"] = "light";
    ASSERT_TRUE(write_settings(path, first).ok());

    std::atomic<bool> done{false};
    std::atomic<int> bad{0}, reads{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&, locked = i != 0] {
            while (!done) {
                if (locked) {
                    auto loaded = load_settings(path);
                    if (!loaded || (*loaded != first && *loaded != second)) ++bad;
                } else {
                    // Another process reading takes no lock of ours.
                    json raw = json::parse(read_text(path), nullptr, false);
                    if (raw != first && raw != second) ++bad;
                }
                ++reads;
            }
        });
    }
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(write_settings(path, i % 2 ? first : second).ok());
    }
    while (reads < 50) std::this_thread::yield();
    done = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(bad, 0);
}

TEST(SettingsConcurrency, ConcurrentLoadModifyWritesLoseNothing) {
    TempFolder dir;
    auto path = dir / "settings.json";
    constexpr int kThreads = 4, kRounds = 40;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                auto counted = update_settings(path, [](json& doc) {
                    doc["counter"] = doc.value("counter", 0) + 1;
                    return ok_status();
                });
                EXPECT_TRUE(counted.ok());
                EXPECT_TRUE(
                    save_settings(path, json{{"writer_" + std::to_string(t), r}}).ok());
                EXPECT_TRUE(load_settings(path).ok());
            }
        });
    }
    for (auto& t : writers) t.join();
    auto final_doc = load_settings(path);
    ASSERT_TRUE(final_doc.ok());
    EXPECT_EQ((*final_doc)["counter"], kThreads * kRounds);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ((*final_doc)["writer_" + std::to_string(t)], kRounds - 1);
    }
}

}  // namespace
}  // namespace orvanta::settings
