#pragma once
#include "lib/window_host.hpp"

namespace orvanta {

// The window host on our GTK shell.
class ShellWindowHost final : public WindowHost {
public:
    bool exists(const std::string& label) override;
    Status show(const std::string& label) override;
    Status hide(const std::string& label) override;
    Status focus(const std::string& label) override;
    Result<bool> is_visible(const std::string& label) override;
    Status build_settings_window() override;
    Status emit(const std::string& label, const std::string& event, const std::string& payload_json) override;
    void spawn_thread(std::function<void()> task) override;
    void log_error(const std::string& line) override;
    void on_main(std::function<void()> task) override;
};

ShellWindowHost& shell_window_host();

}  // namespace orvanta
