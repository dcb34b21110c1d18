#include "context/content_type.hpp"

#include <array>
#include <cstring>
#include <string>
#include <utility>

namespace orvanta::context {
namespace {

bool starts_with(std::span<const unsigned char> bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

char lower(unsigned char c) { return static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c); }

bool starts_with_nocase(std::span<const unsigned char> bytes, std::string_view prefix) {
    if (bytes.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lower(bytes[i]) != prefix[i]) return false;
    }
    return true;
}

bool looks_like_html(std::span<const unsigned char> bytes) {
    if (starts_with(bytes, "\xEF\xBB\xBF")) bytes = bytes.subspan(3);
    while (!bytes.empty() && (bytes[0] == ' ' || bytes[0] == '\t' || bytes[0] == '\n' || bytes[0] == '\r' || bytes[0] == '\f')) {
        bytes = bytes.subspan(1);
    }
    return starts_with_nocase(bytes, "<!doctype html") || starts_with_nocase(bytes, "<html");
}

std::string_view sniff(std::span<const unsigned char> bytes) {
    using namespace std::string_view_literals;
    if (looks_like_html(bytes)) return "text/html";
    if (starts_with(bytes, "\x89PNG\r\n\x1A\n"sv)) return "image/png";
    if (starts_with(bytes, "\xFF\xD8\xFF"sv)) return "image/jpeg";
    if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv)) return "image/gif";
    if (starts_with(bytes, "RIFF"sv) && bytes.size() >= 12 && std::memcmp(bytes.data() + 8, "WEBP", 4) == 0) return "image/webp";
    if (starts_with(bytes, "wOF2"sv)) return "font/woff2";
    if (starts_with(bytes, "wOFF"sv)) return "font/woff";
    // Not the old "true" tag: plain text may start with that word.
    if (starts_with(bytes, "\x00\x01\x00\x00"sv)) return "font/ttf";
    if (starts_with(bytes, "OTTO"sv)) return "font/otf";
    return {};
}

std::string extension_of(std::string_view path) {
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string ext;
    for (char c : name.substr(dot + 1)) ext += lower(static_cast<unsigned char>(c));
    return ext;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kByExtension{{
    {"html", "text/html"},        {"htm", "text/html"},         {"js", "text/javascript"},
    {"mjs", "text/javascript"},   {"css", "text/css"},          {"json", "application/json"},
    {"svg", "image/svg+xml"},     {"png", "image/png"},         {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},       {"gif", "image/gif"},         {"webp", "image/webp"},
    {"ico", "image/x-icon"},      {"woff2", "font/woff2"},      {"woff", "font/woff"},
    {"ttf", "font/ttf"},          {"otf", "font/otf"},          {"txt", "text/plain"},
}};

}  // namespace

std::string_view content_type_for(std::string_view path, std::span<const unsigned char> bytes) {
    const std::string ext = extension_of(path);
    if (ext == "js" || ext == "mjs") return "text/javascript";
    if (std::string_view sniffed = sniff(bytes); !sniffed.empty()) return sniffed;
    for (const auto& [extension, type] : kByExtension) {
        if (ext == extension) return type;
    }
    return "application/octet-stream";
}

}  // namespace orvanta::context
