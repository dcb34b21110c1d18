#include "lib/shell_window_host.hpp"

#include <cstdio>
#include <thread>

#include "lib/fatal.hpp"
#include "shell/main_thread.hpp"
#include "shell/shell.hpp"

namespace orvanta {

bool ShellWindowHost::exists(const std::string& label) { return shell::window_exists(label); }
Status ShellWindowHost::show(const std::string& label) { return shell::show(label); }
Status ShellWindowHost::hide(const std::string& label) { return shell::hide(label); }
Status ShellWindowHost::focus(const std::string& label) { return shell::focus(label); }
Result<bool> ShellWindowHost::is_visible(const std::string& label) { return shell::is_visible(label); }

Status ShellWindowHost::build_settings_window() {
    shell::WindowSpec spec;
    spec.label = kSettingsLabel;
    spec.page = "settings.html";
    spec.title = "Orvanta Settings";
    spec.width = 700;
    spec.height = 760;
    spec.resizable = false;
    spec.visible = false;
    spec.transparent = true;
    spec.decorations = false;
    spec.share_process_with = kMainLabel;
    return shell::build_window(spec);
}

Status ShellWindowHost::emit(const std::string& label, const std::string& event, const std::string& payload_json) {
    return shell::emit_to(label, event, payload_json);
}

void ShellWindowHost::spawn_thread(std::function<void()> task) {
    try {
        std::thread(std::move(task)).detach();
    } catch (const std::system_error& e) {
        fatal_stop(std::string("cannot start a thread: ") + e.what());
    }
}

void ShellWindowHost::log_error(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void ShellWindowHost::on_main(std::function<void()> task) { shell::run_on_main_sync(task); }

ShellWindowHost& shell_window_host() {
    static ShellWindowHost host;
    return host;
}

}  // namespace orvanta
