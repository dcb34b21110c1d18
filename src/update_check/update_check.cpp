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

nlohmann::json check_for_updates_answer(HttpPort* http, std::string_view api_base_url,
                                        std::string_view running_version) {
    std::optional<std::string> latest;
    if (http != nullptr) latest = fetch_latest_version(*http, api_base_url);
    if (!latest) return nlohmann::json{{"currentVersion", running_version}, {"status", "unavailable"}};
    nlohmann::json answer = update_available_payload(running_version, *latest, api_base_url);
    answer["status"] = is_newer_version(*latest, running_version) ? "update_available" : "up_to_date";
    return answer;
}

nlohmann::json check_for_updates_task(const AppState* state, std::string_view running_version) {
    if (state == nullptr) return check_for_updates_answer(nullptr, {}, running_version);
    return check_for_updates_answer(state->http_client.get(), state->api_base_url, running_version);
}

void startup_checks(const StartupCheckPorts& ports, std::string_view running_version) {
    ports.after(kStartupDelay, [ports, version = std::string(running_version)] {
        const AppState* state = ports.find_state();
        if (state == nullptr) return;
        if (state->http_client) {
            const auto latest = fetch_latest_version(*state->http_client, state->api_base_url);
            if (latest && is_newer_version(*latest, version)) {
                ports.emit_update_available(update_available_payload(version, *latest, state->api_base_url));
            }
        }
        ports.broadcast_settings();
    });
}

}  // namespace orvanta::update_check
