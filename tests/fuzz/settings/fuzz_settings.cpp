// Load + merge + normalise + write over arbitrary settings files and patches.
// Input: the bytes of settings.json, optionally a NUL byte and a patch (JSON
// text; anything else becomes a text value, possibly invalid UTF-8).
// Nothing may crash, a failed load must leave the file alone, and what a save
// writes must load again to the document it came from.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "settings/settings.hpp"

namespace fs = std::filesystem;
using orvanta::settings::json;
namespace settings = orvanta::settings;

namespace {

// Memory-backed when possible: every save flushes to disk.
struct WorkDir {
    WorkDir() {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "fuzz_settings-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~WorkDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

void put(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void check(bool ok) {
    if (!ok) std::abort();
}

// What a load makes of a document that was written: the defaults with the
// document laid over them, and the one repaired binding.
json as_reloaded(const json& written) {
    json want = settings::default_settings();
    settings::merge_json_objects(want, json::parse(settings::serialize_settings(written)));
    auto& orientation = want["key_binding_toggle_toolbar_orientation"];
    if (orientation == "") orientation = "Control+Space";
    return want;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const WorkDir dir;
    static const fs::path path = dir.path / "settings.json";
    std::string_view input(reinterpret_cast<const char*>(data), size);
    auto split = input.find('\0');
    std::string_view file = input.substr(0, split);
    std::string_view patch_text = split == std::string_view::npos ? "" : input.substr(split + 1);

    put(path, file);
    auto loaded = settings::load_settings(path);
    if (!loaded) {
        check(!loaded.error().empty());
        check(get(path) == file);
        return 0;
    }
    check(loaded->is_object());

    json patch = json::parse(patch_text, nullptr, false);
    if (patch.is_discarded()) patch = json{{"fuzz_text", std::string(patch_text)}};
    json expected = *loaded;
    settings::normalize_settings(expected, patch, settings::max_stroke_width_bound(expected));

    auto saved = settings::save_settings(path, patch);
    if (!saved) {
        // Only a patch nested beyond the limit is refused, and it writes nothing.
        check(get(path) == file);
        return 0;
    }
    check(get(path) == settings::serialize_settings(expected));

    auto reloaded = settings::load_settings(path);
    check(reloaded.ok());
    check(*reloaded == as_reloaded(expected));

    // A second round changes nothing.
    check(settings::write_settings(path, *reloaded).ok());
    auto again = settings::load_settings(path);
    check(again.ok() && *again == *reloaded);
    return 0;
}
