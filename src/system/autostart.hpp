#pragma once
// Start at login through an XDG autostart desktop entry. The entry runs the
// executable by its absolute path with no arguments.
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace orvanta {

// One argument of an Exec line, quoted by the Desktop Entry rules (always in
// double quotes; `"`, `` ` ``, `$` and `\` escaped; `%` doubled), and then
// escaped as a key-file string value.
std::string desktop_exec_argument(std::string_view argument);

// The whole entry file for the program `app_name` started as `executable`.
std::string autostart_entry_text(std::string_view app_name, std::string_view executable);

// The running executable's absolute path, read from /proc/self/exe.
Result<std::string> current_executable_path();

// XDG_CONFIG_HOME when it is absolute, else ~/.config.
std::string default_config_dir();

class XdgAutostart {
public:
    // The entry is <config_dir>/autostart/<app_name>.desktop.
    XdgAutostart(std::string config_dir, std::string app_name, std::string executable);

    // Creates or replaces the entry (written whole, then renamed into place).
    Status enable() const;
    // Removes the entry; no entry is no error.
    Status disable() const;
    bool is_enabled() const;
    std::string entry_path() const;

private:
    std::string config_dir_;
    std::string app_name_;
    std::string executable_;
};

}  // namespace orvanta
