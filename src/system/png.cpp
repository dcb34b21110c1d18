#include "system/png.hpp"

#include <csetjmp>
#include <png.h>

#include <fmt/format.h>

namespace orvanta {
namespace {

static_assert(PngOptions{}.filters == PNG_FILTER_SUB);

// libpng reports errors by longjmp. Nothing with a destructor may be alive in
// a frame that such a jump crosses, so the C++ work sits in small functions
// that have returned before libpng is told to jump.
struct PngSink {
    ByteWriter* out = nullptr;
    std::string error;
};

bool forward_write(PngSink* sink, const std::uint8_t* data, std::size_t size) {
    Status s = sink->out->write(data, size);
    if (s) return true;
    if (sink->error.empty()) sink->error = s.error();
    return false;
}

bool forward_flush(PngSink* sink) {
    Status s = sink->out->flush();
    if (s) return true;
    if (sink->error.empty()) sink->error = s.error();
    return false;
}

void record_error(PngSink* sink, const char* message) {
    if (sink->error.empty()) sink->error = fmt::format("PNG encoding failed: {}", message);
}

void on_write(png_structp png, png_bytep data, png_size_t size) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (!forward_write(sink, data, size)) png_error(png, "write failed");
}

void on_flush(png_structp png) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    if (!forward_flush(sink)) png_error(png, "flush failed");
}

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
    record_error(static_cast<PngSink*>(png_get_error_ptr(png)), message);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

bool write_image(png_structp png, png_infop info, const RgbaImage& image, const PngOptions& options) {
    if (setjmp(png_jmpbuf(png))) return false;
    if (options.compression_level >= 0) png_set_compression_level(png, options.compression_level);
    if (options.filters >= 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, options.filters);
    // Fewer, larger IDAT chunks: less bookkeeping for a screen-sized image.
    png_set_compression_buffer_size(png, 64 * 1024);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        png_write_row(png, image.pixels.data() + stride * y);
    }
    png_write_end(png, info);
    return true;
}

Result<RgbaImage> finish_read(png_image& img) {
    img.format = PNG_FORMAT_RGBA;
    // A picture handed over by another process is bounded before any buffer
    // is sized from its header (2^28 pixels is 16k x 16k).
    if (static_cast<std::uint64_t>(img.width) * img.height > (std::uint64_t{1} << 28)) {
        png_image_free(&img);
        return make_error(fmt::format("Could not decode the PNG image: {} x {} pixels is too large", img.width,
                                      img.height));
    }
    RgbaImage out;
    out.width = img.width;
    out.height = img.height;
    out.pixels.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) {
        std::string message = img.message;
        png_image_free(&img);
        return make_error(fmt::format("Could not decode the PNG image: {}", message));
    }
    return out;
}

}  // namespace

Status encode_png(ByteWriter& out, const RgbaImage& image, const PngOptions& options) {
    if (image.width == 0 || image.height == 0 || image.width > 0x7fffffffu || image.height > 0x7fffffffu ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        return make_error(fmt::format("PNG encoding failed: invalid image of {} x {} pixels with {} bytes",
                                      image.width, image.height, image.pixels.size()));
    }
    PngSink sink;
    sink.out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
    if (!png) return make_error("PNG encoding failed: out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return make_error("PNG encoding failed: out of memory");
    }
    png_set_write_fn(png, &sink, on_write, on_flush);
    const bool written = write_image(png, info, image, options);
    png_destroy_write_struct(&png, &info);
    if (!written) return make_error(sink.error.empty() ? std::string("PNG encoding failed") : sink.error);
    return out.flush();
}

Result<RgbaImage> decode_png_file(const std::string& path) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) {
        std::string message = img.message;
        png_image_free(&img);
        return make_error(fmt::format("Could not read the PNG image {}: {}", path, message));
    }
    return finish_read(img);
}

Result<RgbaImage> decode_png_memory(const std::vector<std::uint8_t>& bytes) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        std::string message = img.message;
        png_image_free(&img);
        return make_error(fmt::format("Could not decode the PNG image: {}", message));
    }
    return finish_read(img);
}

}  // namespace orvanta
