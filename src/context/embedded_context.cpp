// Part of orvanta_assets: ties the generated table to the context.
#include "context/embedded_assets.hpp"

namespace orvanta::context {

AssetTable embedded_asset_table() {
    return AssetTable{{kEmbeddedAssets, kEmbeddedAssetCount}, {kScriptHashes, kScriptHashCount}};
}

Result<ApplicationContext> make_embedded_application_context() {
    return make_application_context(embedded_asset_table(), build_crash_dsn());
}

}  // namespace orvanta::context
