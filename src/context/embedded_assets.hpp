#pragma once
// The asset table generated from this build's page bundle. Link
// `orvanta_assets` to get it (it brings `orvanta_context` along).
#include <cstddef>
#include <string_view>

#include "context/application_context.hpp"
#include "context/embedded_asset.hpp"

namespace orvanta::context {

extern const EmbeddedAsset kEmbeddedAssets[];
extern const std::size_t kEmbeddedAssetCount;
extern const std::string_view kScriptHashes[];
extern const std::size_t kScriptHashCount;

AssetTable embedded_asset_table();

// The context of this build: generated assets and the configured crash DSN.
Result<ApplicationContext> make_embedded_application_context();

}  // namespace orvanta::context
