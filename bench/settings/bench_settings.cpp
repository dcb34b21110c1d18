// Load and save of a full settings document, as the overlay does 300 ms after
// each toolbar change. The file lives in the temporary folder; a save flushes
// it to disk, so the figure depends on that folder's file system.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "settings/settings.hpp"

namespace {

namespace fs = std::filesystem;
using orvanta::settings::json;
namespace settings = orvanta::settings;

class SettingsFile {
public:
    SettingsFile() {
        std::string pattern = (fs::temp_directory_path() / "bench_settings-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        json doc = settings::default_settings();
        doc["custom_colors"] = {{"1", "#ff0000"}, {"2", "#00ff00"}, {"3", "#0000ff"}};
        if (!settings::write_settings(path(), doc)) std::abort();
    }
    ~SettingsFile() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path path() const { return dir_ / "settings.json"; }

private:
    fs::path dir_;
};

void BM_LoadSettings(benchmark::State& state) {
    SettingsFile file;
    for (auto _ : state) {
        auto loaded = settings::load_settings(file.path());
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadSettings);

void BM_LoadAndSaveSettings(benchmark::State& state) {
    SettingsFile file;
    std::uint64_t x = 0;
    for (auto _ : state) {
        auto loaded = settings::load_settings(file.path());
        benchmark::DoNotOptimize(loaded);
        json patch = {{"tool_bar_x", ++x % 1000}, {"tool_bar_active_tool", "pen"}};
        if (!settings::save_settings(file.path(), patch)) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_LoadAndSaveSettings);

}  // namespace
