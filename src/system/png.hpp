#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "system/byte_writer.hpp"
#include "system/image.hpp"
#include "util/result.hpp"

namespace orvanta {

// How hard the encoder works. Screens are written with the fastest zlib level
// and the "sub" filter on every row: measured on a desktop of text, photos
// and gradients (bench/system), that is five times faster than libpng's
// defaults (level 6, a filter chosen per row) for files about 7% larger.
struct PngOptions {
    int compression_level = 1;  // zlib, 0..9; -1 leaves libpng's default
    int filters = 0x10;         // PNG_FILTER_SUB; -1 leaves libpng's choice
};

// One PNG image, colour type RGBA with 8 bits a channel. Succeeds only when
// every write and the final flush of `out` succeeded.
Status encode_png(ByteWriter& out, const RgbaImage& image, const PngOptions& options = {});

// Any PNG, converted to 8-bit RGBA.
Result<RgbaImage> decode_png_file(const std::string& path);
Result<RgbaImage> decode_png_memory(const std::vector<std::uint8_t>& bytes);

}  // namespace orvanta
