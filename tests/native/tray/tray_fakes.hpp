#pragma once
// Fakes shared by the tray and shortcut tests: a window host that records
// every call and can be told to fail, an event sink, and an application
// state whose settings file lives in a fresh folder.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "commands/ports.hpp"
#include "lib/app_state.hpp"
#include "lib/window_host.hpp"

namespace orvanta::testing {

class FakeWindowHost : public WindowHost {
public:
    std::set<std::string> windows{kMainLabel};
    std::map<std::string, bool> visible{{kMainLabel, true}};
    std::map<std::string, std::string> failing;  // "hide:main" -> error text
    std::vector<std::string> calls;
    std::vector<std::string> errors;

    bool exists(const std::string& label) override { return windows.count(label) > 0; }
    Status show(const std::string& l) override { return op("show:" + l, [&] { visible[l] = true; }); }
    Status hide(const std::string& l) override { return op("hide:" + l, [&] { visible[l] = false; }); }
    Status focus(const std::string& l) override { return op("focus:" + l, [&] { visible[l] = true; }); }
    Result<bool> is_visible(const std::string& l) override {
        std::lock_guard lock(mutex_);
        return visible[l];
    }
    Status build_settings_window() override {
        return op("build", [&] {
            windows.insert(kSettingsLabel);
            visible[kSettingsLabel] = false;
        });
    }
    Status emit(const std::string& l, const std::string& event, const std::string& payload) override {
        return op("emit:" + l + ":" + event + ":" + payload, [] {});
    }
    void spawn_thread(std::function<void()> task) override {
        record("thread");
        task();
    }
    void log_error(const std::string& line) override {
        std::lock_guard lock(mutex_);
        errors.push_back(line);
    }

    std::vector<std::string> recorded() {
        std::lock_guard lock(mutex_);
        return calls;
    }

private:
    std::mutex mutex_;  // the shortcut tests call in from other threads

    void record(const std::string& call) {
        std::lock_guard lock(mutex_);
        calls.push_back(call);
    }
    template <class F>
    Status op(const std::string& key, F&& effect) {
        std::lock_guard lock(mutex_);
        calls.push_back(key);
        if (auto it = failing.find(key); it != failing.end()) return make_error(it->second);
        effect();
        return ok_status();
    }
};

class RecordingEmit : public EmitPort {
public:
    struct Sent {
        std::string event;
        std::string label;
        nlohmann::json payload;
    };
    std::vector<Sent> sent;
    Status emit(std::string_view event, std::string_view label, const nlohmann::json& payload) override {
        sent.push_back({std::string(event), std::string(label), payload});
        return ok_status();
    }
};

// An AppState whose settings.json sits in a folder of its own.
class StateWithSettings {
public:
    StateWithSettings() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-tray-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        dir_ = pattern;
        state.settings_path = dir_ / "settings.json";
    }
    ~StateWithSettings() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    StateWithSettings(const StateWithSettings&) = delete;
    StateWithSettings& operator=(const StateWithSettings&) = delete;

    void write_settings(const std::string& text) {
        std::ofstream out(state.settings_path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string read_settings() const {
        std::ifstream in(state.settings_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    const std::filesystem::path& dir() const { return dir_; }

    AppState state;

private:
    std::filesystem::path dir_;
};

}  // namespace orvanta::testing
