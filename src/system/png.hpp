#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "system/byte_writer.hpp"
#include "system/image.hpp"
#include "util/result.hpp"

namespace orvanta {

// One PNG image, colour type RGBA with 8 bits a channel, the encoder's own
// compression and filter choice. Succeeds only when every write and the final
// flush of `out` succeeded.
Status encode_png(ByteWriter& out, const RgbaImage& image);

// Any PNG, converted to 8-bit RGBA.
Result<RgbaImage> decode_png_file(const std::string& path);
Result<RgbaImage> decode_png_memory(const std::vector<std::uint8_t>& bytes);

}  // namespace orvanta
