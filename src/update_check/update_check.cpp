#include "update_check/update_check.hpp"

#include <optional>
#include <string>

#include "update_check/latest_version.hpp"
#include "update_check/version.hpp"

namespace orvanta::update_check {

nlohmann::json update_available_payload(std::string_view running_version, std::string_view latest_version,
                                        std::string_view api_base_url) {
    return nlohmann::json{{"currentVersion", running_version},
                          {"downloadUrl", download_url(api_base_url)},
                          {"latestVersion", latest_version}};
}

void check_for_updates_answer(HttpPort* http, std::string_view api_base_url, std::string_view running_version,
                              AnswerDone done) {
    auto answer = [done = std::move(done), base = std::string(api_base_url),
                   running = std::string(running_version)](const std::optional<std::string>& latest) {
        if (!latest) {
            done(nlohmann::json{{"currentVersion", running}, {"status", "unavailable"}});
            return;
        }
        nlohmann::json reply = update_available_payload(running, *latest, base);
        reply["status"] = is_newer_version(*latest, running) ? "update_available" : "up_to_date";
        done(std::move(reply));
    };
    if (http == nullptr) {
        answer(std::nullopt);
        return;
    }
    fetch_latest_version(*http, api_base_url, std::move(answer));
}

void check_for_updates_task(const AppState* state, std::string_view running_version, AnswerDone done) {
    if (state == nullptr) {
        check_for_updates_answer(nullptr, {}, running_version, std::move(done));
        return;
    }
    check_for_updates_answer(state->http_client.get(), state->api_base_url, running_version, std::move(done));
}

void startup_checks(const StartupCheckPorts& ports, std::string_view running_version) {
    ports.after(kStartupDelay, [ports, version = std::string(running_version)] {
        const AppState* state = ports.find_state();
        if (state == nullptr) return;
        if (!state->http_client) {
            ports.broadcast_settings();
            return;
        }
        fetch_latest_version(*state->http_client, state->api_base_url,
                             [ports, version, base = state->api_base_url](const std::optional<std::string>& latest) {
                                 if (latest && is_newer_version(*latest, version))
                                     ports.emit_update_available(update_available_payload(version, *latest, base));
                                 ports.broadcast_settings();
                             });
    });
}

}  // namespace orvanta::update_check
