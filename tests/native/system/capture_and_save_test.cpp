// The capture-and-save step against a capture layer and a clock of the
// test's making: what it names the file in any time zone, and what it does
// when the layer lists no monitor.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "system/capture.hpp"
#include "system/screenshot_task.hpp"
#include "temp_dir.hpp"

namespace orvanta {
namespace {

class OneMonitorOrNone : public ScreenCapture {
public:
    std::vector<MonitorArea> monitors{MonitorArea{"only", 0, 0, 2, 1, true}};
    std::vector<std::string> captured;

    Result<std::vector<MonitorArea>> list_monitors() override { return monitors; }
    Result<RgbaImage> capture_monitor(const MonitorArea& m) override {
        captured.push_back(m.name);
        return RgbaImage{2, 1, std::vector<std::uint8_t>(8, 0x7f)};
    }
};

class FixedClock : public ScreenshotClock {
public:
    explicit FixedClock(std::chrono::system_clock::time_point at) : at_(at) {}
    std::chrono::system_clock::time_point now() override { return at_; }

private:
    std::chrono::system_clock::time_point at_;
};

// Sets TZ for the test's process and puts the old value back.
class ZoneOverride {
public:
    explicit ZoneOverride(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneOverride() {
        if (old_) ::setenv("TZ", old_->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

// 23:30:05 UTC on 31 December 2025: ahead of UTC it is already the next
// day, month and year; behind it, another hour of the same day.
TEST(ScreenshotName, IsUtcWhateverTheLocalZone) {
    using namespace std::chrono;
    const auto instant = sys_days{year{2025} / 12 / 31} + hours(23) + minutes(30) + seconds(5);
    // POSIX zone texts need no time-zone database: UTC+14, UTC+5:45, UTC-11.
    for (const char* zone : {"<+14>-14", "<+0545>-5:45", "<-11>11"}) {
        ZoneOverride local(zone);
        EXPECT_EQ(screenshot_file_name(instant), "Orvanta_2025-12-31T23-30-05.png") << zone;
        TempDir tmp;
        OneMonitorOrNone capture;
        FixedClock clock(instant);
        const auto saved = capture_and_save_screenshot({tmp.str(), false}, capture, clock);
        ASSERT_TRUE(saved.ok()) << saved.error();
        EXPECT_EQ(*saved, (tmp.path() / "Orvanta_2025-12-31T23-30-05.png").string()) << zone;
    }
}

TEST(CaptureAndSave, ALayerListingNoMonitorCapturesNothing) {
    TempDir tmp;
    const std::string folder = tmp.sub("Screenshots");
    OneMonitorOrNone capture;
    capture.monitors.clear();
    FixedClock clock(std::chrono::system_clock::now());
    const auto saved = capture_and_save_screenshot({folder, false}, capture, clock);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "Could not capture screen");
    EXPECT_TRUE(capture.captured.empty());
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "the folder is made before the layer is asked";
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no file is left behind";
}

}  // namespace
}  // namespace orvanta
