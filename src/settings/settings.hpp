#pragma once
// The settings store: settings.json laid over its defaults, the normalising
// save of the pages' changes, the object the pages receive, and the choice of
// the interface language. No display types; usable from any thread.
//
// API summary
//   Document and file (every call below takes the one process-wide file lock):
//     json   default_settings()                          the 33 keys, 18 toolbar items
//     void   merge_json_objects(json& target, json src)  deep merge of objects only
//     Result<json> load_settings(path)                   defaults when the file is missing
//     Status write_settings(path, doc)                   whole file, atomically replaced
//     Result<json> reset_settings_to_defaults(path)      writes and returns the defaults
//     Result<json> update_settings(path, change)         load, change(doc), write; returns
//                                                        the written doc; change's error
//                                                        aborts without writing
//     Status save_settings(path, patch)                  load, normalise the patch, write
//     void   remove_leftover_temp_files(path)            temporary files of killed writes
//   Normalisation (pure):
//     uint32_t max_stroke_width_bound(doc)               W, from the document before a patch
//     void   normalize_settings(doc, patch, W)
//   Pages:
//     json   make_settings_payload(doc, locale)          pure SettingsPayload rules
//     Result<json> build_settings_payload(path, env)     load + the rules above
//     json   build_shortcuts_response(success, doc)      ShortcutsResponse
//     std::string to_outgoing_accelerator(text)          "CmdOrCtrl" -> "Control"
//   Language:
//     EnvGetter process_env()                            the real environment
//     std::optional<std::string> system_locale(env)      LANGUAGE, LC_ALL, LC_MESSAGES, LANG
//     std::string resolve_language(setting, locale)      one of the ten codes
//   Private fallback folder (settings folder under the temporary directory):
//     void   set_private_fallback_dir(dir)               writes there must stay private
//     Status ensure_private_dir(dir)                     create 0700 / refuse foreign or symlink
//
// Commands that read, change and write the document in one step (shortcuts,
// toolbar items, the screenshot folder) use update_settings, so that no other
// load or write of this process comes between their read and their write.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "util/result.hpp"

namespace orvanta::settings {

using json = nlohmann::json;

inline constexpr std::array<std::string_view, 10> kToolNames = {
    "select", "pen", "highlighter", "line", "arrow", "rectangle", "oval", "text", "laser", "eraser"};

inline constexpr std::array<std::string_view, 10> kLanguageCodes = {
    "en", "pt", "es", "fr", "de", "zh", "ja", "ko", "ru", "ar"};

// The six key bindings, in the order every shortcut loop visits them.
inline constexpr std::array<std::string_view, 6> kKeyBindingKeys = {
    "key_binding_show_hide_app",     "key_binding_show_hide_toolbar",
    "key_binding_show_hide_whiteboard", "key_binding_show_hide_drawings",
    "key_binding_clear_desk",        "key_binding_toggle_toolbar_orientation"};

// Name of the settings folder under the temporary directory, used when the
// per-user configuration directory cannot be determined.
inline constexpr std::string_view kFallbackDirName = "orvanta";

// Deeper documents are refused on reading and writing: nothing the program
// stores nests beyond three levels, and the reader and writer recurse.
inline constexpr int kMaxNestingDepth = 128;

// A settings file holds a few kilobytes; a larger one is refused unread.
inline constexpr std::size_t kMaxSettingsFileBytes = 1024 * 1024;

// ---- document and file ------------------------------------------------------

json default_settings();
json default_toolbar_items();

void merge_json_objects(json& target, json source);

Result<json> load_settings(const std::filesystem::path& path);
Status write_settings(const std::filesystem::path& path, const json& document);
Result<json> reset_settings_to_defaults(const std::filesystem::path& path);

using SettingsChange = std::function<Status(json& document)>;
Result<json> update_settings(const std::filesystem::path& path, const SettingsChange& change);

// Removes the temporary files that writes interrupted by a kill left beside
// the settings file; call at start-up.
void remove_leftover_temp_files(const std::filesystem::path& path);

// The text written to settings.json: two-space indent, keys in byte order,
// no final newline, invalid UTF-8 replaced.
std::string serialize_settings(const json& document);

// ---- normalising save -------------------------------------------------------

std::uint32_t max_stroke_width_bound(const json& document);
void normalize_settings(json& document, json patch, std::uint32_t max_width);
Status save_settings(const std::filesystem::path& path, json patch);

// ---- language ---------------------------------------------------------------

using EnvGetter = std::function<std::optional<std::string>(const char* name)>;
EnvGetter process_env();

std::optional<std::string> system_locale(const EnvGetter& env);
std::string resolve_language(std::string_view setting, std::string_view locale);

// ---- what the pages receive -------------------------------------------------

std::string to_outgoing_accelerator(std::string_view stored);

json make_settings_payload(json document, const std::optional<std::string>& locale);
Result<json> build_settings_payload(const std::filesystem::path& path, const EnvGetter& env);
json build_shortcuts_response(bool success, const json& document);

// ---- private fallback folder ------------------------------------------------

// Marks the folder whose settings file must live in a private directory;
// std::nullopt clears it. Loads treat a foreign or symlinked folder there as
// holding no file, and writes refuse it.
void set_private_fallback_dir(std::optional<std::filesystem::path> dir);

// Creates the directory with mode 0700 when missing (its ancestors as usual),
// tightens an own directory to 0700, and fails when the path is a symbolic
// link, not a directory, or owned by another user.
Status ensure_private_dir(const std::filesystem::path& dir);

}  // namespace orvanta::settings
