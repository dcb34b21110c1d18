#pragma once
// Everything the shell is handed at start-up about the application: identity,
// policy, page grants, icon and assets. Built once, read-only afterwards.
#include <string>
#include <string_view>

#include "context/asset_store.hpp"
#include "context/content_security_policy.hpp"
#include "context/default_icon.hpp"
#include "context/embedded_asset.hpp"
#include "context/identity.hpp"
#include "context/page_capability.hpp"
#include "util/result.hpp"

namespace orvanta::context {

struct ApplicationContext {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::string description;
    ContentSecurityPolicy policy;
    WindowIcon default_icon;
    PageCapability page_capability;
    AssetStore assets;
};

// Fails only for a malformed non-empty crash DSN.
Result<ApplicationContext> make_application_context(AssetTable table, std::string_view crash_dsn);

}  // namespace orvanta::context
