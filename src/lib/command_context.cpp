#include "lib/command_context.hpp"

#include <cstdlib>

#include "commands/reply.hpp"
#include "lib/app.hpp"
#include "lib/shell_window_host.hpp"
#include "lib/tray_ports.hpp"
#include "lib/windows.hpp"
#include "shell/main_thread.hpp"
#include "shell/runtime.hpp"
#include "shell/shell.hpp"
#include "system/autostart.hpp"
#include "system/capture.hpp"
#include "system/folder_chooser.hpp"
#include "system/fonts.hpp"
#include "system/screenshot_folder.hpp"
#include "system/screenshot_task.hpp"
#include "system/url_opener.hpp"

namespace orvanta {
namespace {

class ShellWindows final : public WindowPort {
public:
    explicit ShellWindows(AppState& state) : state_(state) {}
    Status show_main_window() override { return orvanta::show_main_window(shell_window_host(), &state_); }
    Status hide_main_window() override { return orvanta::hide_main_window(shell_window_host(), &state_); }
    Status toggle_main_window() override { return orvanta::toggle_main_window(shell_window_host(), &state_); }
    Status hide_settings_window() override { return orvanta::hide_settings_window(shell_window_host()); }
    void open_settings_window(std::string tab) override {
        orvanta::open_settings_window(shell_window_host(), &state_, std::move(tab));
    }
    Status close_window(std::string_view label) override {
        std::string name(label);
        if (!shell::window_exists(name)) return ok_status();
        return shell::close_window(name);
    }
    void exit_app(int code) override { shell::request_exit(code); }

private:
    AppState& state_;
};

class ShellEvents final : public EmitPort {
public:
    Status emit(std::string_view event, std::string_view label, const nlohmann::json& payload) override {
        std::string name(label);
        if (!shell::window_exists(name)) return ok_status();
        return shell::emit_to(name, std::string(event), commands::compact_json(payload));
    }
    Status emit_awaiting(std::string_view event, std::string_view label, const nlohmann::json& payload,
                         std::function<void(Status)> answered) override {
        std::string name(label);
        if (!shell::window_exists(name)) {
            answered(ok_status());
            return ok_status();
        }
        return shell::emit_to_awaiting(name, std::string(event), commands::compact_json(payload), std::move(answered));
    }
};

class RuntimeExecutor final : public Executor {
public:
    void spawn(std::function<void()> task) override { shell::spawn_task(std::move(task)); }
    void spawn_after(std::chrono::milliseconds delay, std::function<void()> task) override {
        shell::spawn_after(delay, std::move(task));
    }
};

class GlibMainThread final : public MainThread {
public:
    void post(std::function<void()> work) override { shell::post_to_main(std::move(work)); }
};

class SystemClock final : public Clock {
public:
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }
    std::chrono::system_clock::time_point wall_now() const override { return std::chrono::system_clock::now(); }
};

class GtkDialogs final : public Dialogs {
public:
    void choose_folder(std::string title,
                       std::function<void(std::optional<std::filesystem::path>)> done) override {
        orvanta::choose_folder(nullptr, title, [done = std::move(done)](std::optional<std::string> folder) {
            if (folder) done(std::filesystem::path(*folder));
            else done(std::nullopt);
        });
    }
};

class DesktopUrlOpener final : public UrlOpener {
public:
    Status open_url(std::string_view url) override {
        return open_external_url(std::string(url), launch_default_handler);
    }
};

class DesktopAutostart final : public Autostart {
public:
    Status enable() override {
        auto exe = current_executable_path();
        if (!exe.ok()) return make_error(exe.error());
        return XdgAutostart(default_config_dir(), "Orvanta", *exe).enable();
    }
    Status disable() override {
        auto exe = current_executable_path();
        return XdgAutostart(default_config_dir(), "Orvanta", exe.ok() ? *exe : std::string()).disable();
    }
};

class SystemScreenshots final : public ScreenshotService {
public:
    ScreenshotFolder resolve_folder(const nlohmann::json& settings) override {
        ResolvedFolder folder = resolve_screenshot_folder(settings, UserDirsEnv::from_process());
        return {std::move(folder.path), folder.is_private_fallback};
    }
    Result<std::string> capture_and_save(const ScreenshotFolder& folder) override {
        // Each picture gets its own capture layer and display connection, so
        // the workers that take them share nothing.
        auto capture = make_screen_capture(CaptureEnvironment::from_process());
        SystemScreenshotClock clock;
        return capture_and_save_screenshot({folder.path, folder.is_fallback}, *capture, clock);
    }
};

class FontconfigFonts final : public FontsPort {
public:
    std::vector<std::string> font_families() override { return finish_font_families(fontconfig_font_families()); }
};

class ProcessEnv final : public Env {
public:
    std::optional<std::string> get(const char* name) const override {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    }
};

struct RealPorts {
    explicit RealPorts(AppState& state)
        : windows(state),
          context{state,     windows, events, tray_port(), shortcut_port(), executor,    main_thread,
                  clock,     dialogs, opener, autostart,   env,             screenshots, fonts,
                  screenshot_turns} {}
    ShellWindows windows;
    ShellEvents events;
    RuntimeExecutor executor;
    GlibMainThread main_thread;
    SystemClock clock;
    GtkDialogs dialogs;
    DesktopUrlOpener opener;
    DesktopAutostart autostart;
    ProcessEnv env;
    SystemScreenshots screenshots;
    FontconfigFonts fonts;
    commands::OneAtATime screenshot_turns;
    CommandContext context;
};

}  // namespace

CommandContext* find_command_context() {
    AppState* state = find_app_state();
    if (!state) return nullptr;
    static RealPorts* ports = new RealPorts(*state);  // lives as long as the process
    return &ports->context;
}

}  // namespace orvanta
