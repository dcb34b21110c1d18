#include "context/asset_store.hpp"

#include <brotli/decode.h>
#include <fmt/format.h>

#include <memory>

#include "context/content_type.hpp"

namespace orvanta::context {

std::string_view strip_query_and_fragment(std::string_view path) {
    const auto end = path.find_first_of("?#");
    return end == std::string_view::npos ? path : path.substr(0, end);
}

Result<std::vector<unsigned char>> decompress_asset(const EmbeddedAsset& asset) {
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!decoder) return make_error(fmt::format("cannot decompress {}: out of memory", asset.key));

    // Room for one byte more than recorded, so a longer stream shows up as a
    // length mismatch instead of being cut to fit.
    std::vector<unsigned char> out(asset.plain_size + 1);
    std::size_t available_in = asset.size;
    const std::uint8_t* next_in = asset.data;
    std::size_t available_out = out.size();
    std::uint8_t* next_out = out.data();
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    const std::size_t produced = out.size() - available_out;
    if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0 || produced != asset.plain_size) {
        return make_error(fmt::format("stored asset {} is damaged", asset.key));
    }
    out.resize(produced);
    return out;
}

AssetStore::AssetStore(AssetTable table, const ContentSecurityPolicy& policy)
    : table_(table), html_policy_(policy.text_with_script_hashes(table.script_hashes)) {
    by_key_.reserve(table_.assets.size());
    for (const EmbeddedAsset& asset : table_.assets) by_key_.emplace(asset.key, &asset);
}

const EmbeddedAsset* AssetStore::find(std::string_view key) const {
    const auto it = by_key_.find(key);
    return it == by_key_.end() ? nullptr : it->second;
}

bool AssetStore::contains(std::string_view key) const { return find(key) != nullptr; }

Result<AssetResponse> AssetStore::serve(std::string_view path) const {
    const std::string_view key = strip_query_and_fragment(path);
    const EmbeddedAsset* asset = find(key);
    if (!asset) return make_error(fmt::format("asset not found: {}", key));
    auto plain = decompress_asset(*asset);
    if (!plain) return make_error(plain.error());

    AssetResponse response;
    response.body = std::move(plain).value();
    response.content_type = std::string(content_type_for(key, response.body));
    if (response.content_type == "text/html") response.content_security_policy = html_policy_;
    return response;
}

}  // namespace orvanta::context
