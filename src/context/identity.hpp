#pragma once
// Who the program is. Fixed at build time; the version feeds get_app_version,
// the update check and the pages' crash-report release name, the identifier
// names the per-user configuration directory.
#include <string_view>

namespace orvanta::context {

inline constexpr std::string_view kProductName = "Orvanta";
inline constexpr std::string_view kVersion = "1.1.101";
inline constexpr std::string_view kIdentifier = "br.kelbrin.orvanta";
inline constexpr std::string_view kDescription = "Desktop application for drawing, pointing and highlighting on top of the screen";

// Our application-local scheme. It is the HTTP-style origin of both the asset
// protocol and the command bridge.
inline constexpr std::string_view kAppScheme = "orvanta";
inline constexpr std::string_view kAppOrigin = "orvanta://localhost";

// The crash-report address this build was configured with (ORVANTA_CRASH_DSN);
// empty when reporting is off.
std::string_view build_crash_dsn();

}  // namespace orvanta::context
