#pragma once
// The one shared record of the native side, created once by setup and looked
// up by every handler. No display types here: the command room uses it too.
//
// Each field that changes after creation has a mutex of its own, held only for
// the single read or write; nobody holds one while waiting for the main loop,
// and nobody holds two at once.
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvanta {

class HttpPort;   // src/update_check
struct TrayItems; // src/lib/tray: the seven item handles, in tray order

template <class T>
class Guarded {
public:
    explicit Guarded(T initial = T{}) : value_(std::move(initial)) {}
    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    // Read the old value and store a new one in one step.
    T exchange(T value) {
        std::lock_guard lock(mutex_);
        std::swap(value_, value);
        return value;
    }
    template <class F>
    auto with(F&& f) {
        std::lock_guard lock(mutex_);
        return f(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_;
};

struct AppState {
    // Written only while the record is created.
    std::filesystem::path settings_path;
    std::string api_base_url;
    std::chrono::steady_clock::time_point start_instant;
    std::shared_ptr<HttpPort> http_client;

    Guarded<bool> main_window_visible{true};
    Guarded<std::string> pending_settings_tab{"appearance"};
    Guarded<std::vector<nlohmann::json>> startup_metrics{};
    Guarded<std::optional<std::vector<std::string>>> system_fonts_cache{};
    Guarded<std::shared_ptr<TrayItems>> tray_menu_items{};
};

}  // namespace orvanta
