#pragma once
// The real command table against a settings file in a private folder and
// the recording fakes: what a page would send, and what became of it.
#include <chrono>
#include <cstdlib>
#include <stdlib.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "commands/dispatcher.hpp"
#include "commands/fakes.hpp"

namespace orvanta::testing {

// Collects what is written to standard error while it lives.
class StderrCapture {
public:
    StderrCapture() : previous_(std::cerr.rdbuf(captured_.rdbuf())) {}
    ~StderrCapture() { std::cerr.rdbuf(previous_); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    std::string text() const { return captured_.str(); }

private:
    std::ostringstream captured_;
    std::streambuf* previous_;
};

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvanta-commands-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        app.state.settings_path = dir / "settings.json";
        app.state.start_instant = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
        app.clock.steady = app.state.start_instant;
        app.env.vars["LANG"] = "de_DE.UTF-8";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Sends one command as a page would; the dispatcher must know it.
    std::shared_ptr<fakes::ReplyLog> call(std::string_view name, std::string_view args = "{}") {
        return call_with(app.ctx, name, args);
    }
    std::shared_ptr<fakes::ReplyLog> call_with(CommandContext& ctx, std::string_view name, std::string_view args) {
        auto [reply, log] = fakes::make_reply();
        EXPECT_TRUE(commands::invoke_dispatcher(ctx, name, args, std::move(reply))) << name;
        return log;
    }

    const std::filesystem::path& path() const { return app.state.settings_path; }
    bool file_exists() const { return std::filesystem::exists(path()); }
    void write_file(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
    void write_document(const nlohmann::json& document) const { write_file(document.dump(2)); }
    std::string file_text() const {
        std::ifstream in(path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    nlohmann::json stored() const { return nlohmann::json::parse(file_text()); }

    // The windows that were sent refresh_settings, in order.
    std::vector<std::string> refreshed() const {
        std::vector<std::string> labels;
        for (const auto& sent : app.events.sent) {
            if (sent.event == "refresh_settings") labels.push_back(sent.label);
        }
        return labels;
    }
    void forget_calls() {
        app.events.sent.clear();
        app.shortcuts.calls.clear();
        app.windows.calls.clear();
        app.tray.refreshes = 0;
    }

    std::filesystem::path dir;
    fakes::FakeApp app;
};

inline const std::vector<std::string> kBothWindows = {"main", "settings"};

}  // namespace orvanta::testing
