#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace orvanta::context {

// The MIME type an asset is served with. ".js" and ".mjs" are always
// "text/javascript" (module scripts need a script type whatever their first
// bytes look like); otherwise recognisable bytes (HTML, PNG, JPEG, GIF, WebP,
// WOFF, WOFF2, TrueType, OpenType) decide, then the extension of `path`, then
// "application/octet-stream".
std::string_view content_type_for(std::string_view path, std::span<const unsigned char> bytes);

}  // namespace orvanta::context
