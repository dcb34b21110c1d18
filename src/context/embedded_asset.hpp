#pragma once
// One entry of the compressed asset table that the build generates from the
// page bundle (tools/gen-assets.mjs). The generated table keeps its entries
// sorted by key; the script hashes are "'sha256-<base64>'" texts in byte order.
#include <cstddef>
#include <span>
#include <string_view>

namespace orvanta::context {

struct EmbeddedAsset {
    std::string_view key;        // "/app.html", "/assets/app-<hash>.js", ...
    const unsigned char* data;   // Brotli stream
    std::size_t size;            // stored bytes
    std::size_t plain_size;      // bytes after decompression
};

struct AssetTable {
    std::span<const EmbeddedAsset> assets;
    std::span<const std::string_view> script_hashes;
};

}  // namespace orvanta::context
