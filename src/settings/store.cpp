// Load, write, reset and the load-modify-write sequences, all under one
// process-wide lock: commands write on the main thread while the screenshot
// task writes and the start-up task reads on workers, and neither may lose
// the other's change.
#include <cerrno>
#include <mutex>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include <fmt/format.h>

#include "settings/file_io.hpp"
#include "settings/json_text.hpp"
#include "settings/settings.hpp"

namespace fs = std::filesystem;

namespace orvanta::settings {

namespace {

// Recursive so that a change handed to update_settings may itself load.
std::recursive_mutex& file_lock() {
    static std::recursive_mutex lock;
    return lock;
}

std::mutex fallback_lock;
std::optional<fs::path> fallback_dir;

bool in_fallback_dir(const fs::path& path) {
    std::lock_guard guard(fallback_lock);
    if (!fallback_dir) return false;
    auto normal = [](const fs::path& p) {
        fs::path n = p.lexically_normal();
        return n.has_filename() ? n : n.parent_path();
    };
    return normal(path.parent_path()) == normal(*fallback_dir);
}

detail::FolderRule folder_rule(const fs::path& path) {
    return in_fallback_dir(path) ? detail::FolderRule::private_fallback : detail::FolderRule::configuration;
}

Result<json> load_unlocked(const fs::path& path) {
    json document = default_settings();
    auto read = detail::read_settings_file(path, kMaxSettingsFileBytes, folder_rule(path));
    if (!read) return make_error(read.error());
    if (!read->has_value()) return document;
    const std::string& text = **read;
    if (!detail::is_valid_utf8(text)) return make_error("stream did not contain valid UTF-8");
    auto parsed = detail::parse_settings_text(text);
    if (!parsed) return make_error(parsed.error());

    merge_json_objects(document, std::move(parsed.value()));
    auto& orientation = document["key_binding_toggle_toolbar_orientation"];
    if (orientation.is_string() && orientation.get_ref<const std::string&>().empty()) {
        orientation = "Control+Space";
    }
    return document;
}

Status write_unlocked(const fs::path& path, const json& document) {
    if (detail::nesting_depth(document, kMaxNestingDepth) > kMaxNestingDepth) {
        return make_error(
            fmt::format("settings nested more than {} levels deep", kMaxNestingDepth));
    }
    fs::path parent = path.parent_path();
    if (!parent.empty()) {
        if (in_fallback_dir(path)) {
            if (auto st = ensure_private_dir(parent); !st) return st;
        } else if (auto made = detail::create_private_folders(parent); !made) {
            return made;
        }
    }
    return detail::replace_file(path, serialize_settings(document), folder_rule(path));
}

}  // namespace

std::string serialize_settings(const json& document) {
    return document.dump(2, ' ', false, json::error_handler_t::replace);
}

Result<json> load_settings(const fs::path& path) {
    std::lock_guard guard(file_lock());
    return load_unlocked(path);
}

Status write_settings(const fs::path& path, const json& document) {
    std::lock_guard guard(file_lock());
    return write_unlocked(path, document);
}

Result<json> reset_settings_to_defaults(const fs::path& path) {
    json document = default_settings();
    std::lock_guard guard(file_lock());
    if (auto st = write_unlocked(path, document); !st) return make_error(st.error());
    return document;
}

Result<json> update_settings(const fs::path& path, const SettingsChange& change) {
    std::lock_guard guard(file_lock());
    auto loaded = load_unlocked(path);
    if (!loaded) return loaded;
    json document = std::move(loaded.value());
    if (auto st = change(document); !st) return make_error(st.error());
    if (auto st = write_unlocked(path, document); !st) return make_error(st.error());
    return document;
}

Status save_settings(const fs::path& path, json patch) {
    auto written = update_settings(path, [&patch](json& document) {
        normalize_settings(document, std::move(patch), max_stroke_width_bound(document));
        return ok_status();
    });
    if (!written) return make_error(written.error());
    return ok_status();
}

void remove_leftover_temp_files(const fs::path& path) {
    std::lock_guard guard(file_lock());
    detail::remove_leftover_temp_files(path, folder_rule(path));
}

void set_private_fallback_dir(std::optional<fs::path> dir) {
    std::lock_guard guard(fallback_lock);
    fallback_dir = std::move(dir);
}

Status ensure_private_dir(const fs::path& given) {
    fs::path dir = given.has_filename() ? given : given.parent_path();
    if (dir.has_parent_path()) {
        if (auto made = detail::create_private_folders(dir.parent_path()); !made) return made;
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return make_error(detail::os_error_text(errno));
    }
    return detail::check_private_dir(dir, true);
}

}  // namespace orvanta::settings
