#pragma once
// What the window logic needs of the shell, by window label. The real one
// sits on our GTK shell; tests use a recording fake.
#include <functional>
#include <string>

#include "util/result.hpp"

namespace orvanta {

inline constexpr const char* kMainLabel = "main";
inline constexpr const char* kSettingsLabel = "settings";

class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual bool exists(const std::string& label) = 0;
    virtual Status show(const std::string& label) = 0;
    virtual Status hide(const std::string& label) = 0;
    virtual Status focus(const std::string& label) = 0;
    virtual Result<bool> is_visible(const std::string& label) = 0;
    virtual Status build_settings_window() = 0;
    virtual Status emit(const std::string& label, const std::string& event, const std::string& payload_json) = 0;
    // Starts a detached thread (the settings-opening thread).
    virtual void spawn_thread(std::function<void()> task) = 0;
    // One line to standard error.
    virtual void log_error(const std::string& line) = 0;
    // Runs `task` on the main loop and waits for it: the window operations
    // inside it run in one go, with no other window operation between them.
    virtual void on_main(std::function<void()> task) { task(); }
};

}  // namespace orvanta
