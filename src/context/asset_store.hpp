#pragma once
// Read-only store of the page assets, kept Brotli-compressed in the
// executable and decompressed per request. Immutable after construction, so
// any thread may read it without a lock.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "context/content_security_policy.hpp"
#include "context/embedded_asset.hpp"
#include "util/result.hpp"

namespace orvanta::context {

struct AssetResponse {
    std::vector<unsigned char> body;
    std::string content_type;
    // Value of the "Content-Security-Policy" header; set for HTML only.
    std::optional<std::string> content_security_policy;
};

class AssetStore {
public:
    AssetStore(AssetTable table, const ContentSecurityPolicy& policy);

    // `path` is the request path below our origin ("/app.html?x#y"); query and
    // fragment are ignored and the rest must equal a key exactly.
    Result<AssetResponse> serve(std::string_view path) const;

    bool contains(std::string_view key) const;
    const EmbeddedAsset* find(std::string_view key) const;
    std::size_t size() const { return table_.assets.size(); }
    std::span<const EmbeddedAsset> assets() const { return table_.assets; }
    std::span<const std::string_view> script_hashes() const { return table_.script_hashes; }
    // Header value sent with every HTML page.
    const std::string& html_policy() const { return html_policy_; }

private:
    AssetTable table_;
    std::unordered_map<std::string_view, const EmbeddedAsset*> by_key_;
    std::string html_policy_;
};

// Plain bytes of one stored asset; an error when the stream is damaged or its
// length differs from the recorded one.
Result<std::vector<unsigned char>> decompress_asset(const EmbeddedAsset& asset);

// The request path without query and fragment.
std::string_view strip_query_and_fragment(std::string_view path);

}  // namespace orvanta::context
