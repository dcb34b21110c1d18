#pragma once
// An environment the tests control, so nothing calls setenv beside threads.
#include <map>
#include <optional>
#include <string>

#include "settings/settings.hpp"

namespace orvanta::settings::testing {

inline EnvGetter fake_env(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

}  // namespace orvanta::settings::testing
