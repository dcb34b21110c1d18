#include "context/application_context.hpp"

#include <utility>

#ifndef ORVANTA_CRASH_DSN
#define ORVANTA_CRASH_DSN ""
#endif

namespace orvanta::context {

std::string_view build_crash_dsn() { return ORVANTA_CRASH_DSN; }

Result<ApplicationContext> make_application_context(AssetTable table, std::string_view crash_dsn) {
    auto ingest = crash_ingest_origin(crash_dsn);
    if (!ingest) return make_error(ingest.error());
    ContentSecurityPolicy policy = ContentSecurityPolicy::for_pages(kAppOrigin, *ingest);
    AssetStore assets(table, policy);
    return ApplicationContext{
        std::string(kProductName),
        std::string(kVersion),
        std::string(kIdentifier),
        std::string(kDescription),
        std::move(policy),
        make_default_icon(),
        make_page_capability(kAppOrigin),
        std::move(assets),
    };
}

}  // namespace orvanta::context
