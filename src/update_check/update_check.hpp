#pragma once
// The start-up task and the answer of check_for_updates. Both reach the
// shell only through the ports given to them, so they run in tests without
// windows, timers or network.
#include <chrono>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/app_state.hpp"
#include "update_check/http_port.hpp"

namespace orvanta::update_check {

// {currentVersion, downloadUrl, latestVersion}: the payload of
// `update_available`.
nlohmann::json update_available_payload(std::string_view running_version, std::string_view latest_version,
                                        std::string_view api_base_url);

using AnswerDone = std::function<void(nlohmann::json answer)>;

// The reply object of check_for_updates, handed to `done` once the request
// has ended; never an error. A null client counts as no answer.
void check_for_updates_answer(HttpPort* http, std::string_view api_base_url, std::string_view running_version,
                              AnswerDone done);

// The same for the command's task, reading the client and base URL from the
// application state (null when it is not registered: no answer).
void check_for_updates_task(const AppState* state, std::string_view running_version, AnswerDone done);

struct StartupCheckPorts {
    // Runs `then` on a worker once the time has passed; nothing waits meanwhile.
    std::function<void(std::chrono::milliseconds, std::function<void()> then)> after;
    // The registered application state, or null.
    std::function<const AppState*()> find_state;
    // Sends `update_available` with the payload to "main"; failures are ignored.
    std::function<void(const nlohmann::json& payload)> emit_update_available;
    // broadcast_settings; its result is ignored.
    std::function<void()> broadcast_settings;
};

inline constexpr std::chrono::milliseconds kStartupDelay{500};

// Returns at once; kStartupDelay later, on a worker, starts the version
// request. Once it has ended (however it ended) a newer version is announced
// and the settings are broadcast, from where the client delivers its outcome.
void startup_checks(const StartupCheckPorts& ports, std::string_view running_version);

}  // namespace orvanta::update_check
