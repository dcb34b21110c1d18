#include "context/asset_store.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "context/content_type.hpp"

namespace orvanta::context {
namespace {

std::vector<unsigned char> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

std::vector<unsigned char> brotli(std::string_view plain) {
    std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(plain.size()) + 16);
    std::size_t size = out.size();
    const bool ok = BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                                          reinterpret_cast<const std::uint8_t*>(plain.data()), &size, out.data());
    EXPECT_TRUE(ok);
    out.resize(size);
    return out;
}

// A tiny table built like the generated one, so the store is tested apart
// from whatever the page build emits.
class FixtureTable {
public:
    void add(std::string key, std::string_view plain) { add_raw(std::move(key), brotli(plain), plain.size()); }
    void add_raw(std::string key, std::vector<unsigned char> stored, std::size_t plain_size) {
        keys_.push_back(std::move(key));
        data_.push_back(std::move(stored));
        entries_.push_back({keys_.back(), data_.back().data(), data_.back().size(), plain_size});
    }
    AssetTable table() const { return {entries_, hashes_}; }
    std::vector<std::string_view> hashes_{"'sha256-AAAA'", "'sha256-BBBB'"};

private:
    std::deque<std::string> keys_;
    std::deque<std::vector<unsigned char>> data_;
    std::vector<EmbeddedAsset> entries_;
};

const ContentSecurityPolicy kPolicy = ContentSecurityPolicy::for_pages("orvanta://localhost", "");

class AssetStoreTest : public ::testing::Test {
protected:
    AssetStoreTest() {
        fixture_.add("/app.html", "<!DOCTYPE html>\n<html><head></head><body><div id=\"root\"></div></body></html>\n");
        fixture_.add("/assets/app-X1.js", "console.log('[Morlith]: Main page loading...');\n");
        fixture_.add("/assets/app-X1.css", "body { margin: 0 }\n");
        fixture_.add("/assets/empty.txt", "");
        fixture_.add("/assets/a b.json", "{\"x\": 1}");
        fixture_.add_raw("/assets/broken.js", bytes_of("this is not a brotli stream"), 10);
        const std::string plain = "twelve bytes";
        fixture_.add_raw("/assets/short.css", brotli(plain), plain.size() + 1);
        fixture_.add_raw("/assets/long.css", brotli(plain), plain.size() - 1);
        auto trailing = brotli(plain);
        trailing.push_back(0x00);
        fixture_.add_raw("/assets/trailing.css", trailing, plain.size());
    }
    FixtureTable fixture_;
};

TEST_F(AssetStoreTest, ServesEveryEntryDecompressed) {
    AssetStore store(fixture_.table(), kPolicy);
    EXPECT_EQ(store.size(), 9u);
    const struct {
        std::string_view key;
        std::string_view plain;
    } cases[] = {
        {"/assets/app-X1.js", "console.log('[Morlith]: Main page loading...');\n"},
        {"/assets/app-X1.css", "body { margin: 0 }\n"},
        {"/assets/empty.txt", ""},
        {"/assets/a b.json", "{\"x\": 1}"},
    };
    for (const auto& c : cases) {
        auto response = store.serve(c.key);
        ASSERT_TRUE(response.ok()) << c.key << ": " << response.error();
        EXPECT_EQ(std::string(response->body.begin(), response->body.end()), c.plain) << c.key;
    }
}

TEST_F(AssetStoreTest, QueryAndFragmentAreIgnored) {
    AssetStore store(fixture_.table(), kPolicy);
    for (std::string_view path : {"/assets/app-X1.css?v=2", "/assets/app-X1.css#top", "/assets/app-X1.css?a#b", "/assets/app-X1.css?"}) {
        auto response = store.serve(path);
        ASSERT_TRUE(response.ok()) << path;
        EXPECT_EQ(response->content_type, "text/css") << path;
    }
    EXPECT_EQ(strip_query_and_fragment("/a#b?c"), "/a");
    EXPECT_EQ(strip_query_and_fragment("?only"), "");
}

TEST_F(AssetStoreTest, MissingKeysServeNothing) {
    AssetStore store(fixture_.table(), kPolicy);
    for (std::string_view path : {"", "/", "app.html", "/APP.HTML", "/app.html/", "//app.html", "/assets/../app.html",
                                  "/assets/app-X1.js.map", "/assets", "?/app.html", "/app.htm"}) {
        auto response = store.serve(path);
        EXPECT_FALSE(response.ok()) << path;
        EXPECT_FALSE(store.contains(path)) << path;
    }
    EXPECT_EQ(store.serve("/nope?x=1").error(), "asset not found: /nope");
}

TEST_F(AssetStoreTest, DamagedEntriesFailInsteadOfServingWrongBytes) {
    AssetStore store(fixture_.table(), kPolicy);
    for (std::string_view key : {"/assets/broken.js", "/assets/short.css", "/assets/long.css", "/assets/trailing.css"}) {
        auto response = store.serve(key);
        ASSERT_FALSE(response.ok()) << key;
        EXPECT_EQ(response.error(), "stored asset " + std::string(key) + " is damaged");
    }
}

TEST_F(AssetStoreTest, OnlyHtmlCarriesThePolicyWithScriptHashes) {
    AssetStore store(fixture_.table(), kPolicy);
    auto page = store.serve("/app.html?lang=en");
    ASSERT_TRUE(page.ok());
    EXPECT_EQ(page->content_type, "text/html");
    ASSERT_TRUE(page->content_security_policy.has_value());
    EXPECT_EQ(*page->content_security_policy,
              "default-src 'self' data: asset: orvanta://localhost; "
              "script-src 'self' 'unsafe-inline' 'sha256-AAAA' 'sha256-BBBB'; "
              "style-src 'self' 'unsafe-inline'; "
              "img-src 'self' data: asset: orvanta://localhost; "
              "connect-src 'self' ipc: orvanta://localhost");
    EXPECT_EQ(store.html_policy(), *page->content_security_policy);
    for (std::string_view key : {"/assets/app-X1.js", "/assets/app-X1.css", "/assets/empty.txt"}) {
        auto response = store.serve(key);
        ASSERT_TRUE(response.ok());
        EXPECT_FALSE(response->content_security_policy.has_value()) << key;
    }
}

TEST(ContentTypeTest, BytesThenExtensionThenOctetStream) {
    using namespace std::string_view_literals;
    const std::string_view html = "<!DOCTYPE html><html></html>";
    const std::string_view png = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv;
    const std::string_view woff2 = "wOF2\0\1\0\0"sv;
    const struct {
        std::string_view path;
        std::string_view bytes;
        std::string_view type;
    } cases[] = {
        // .js is a script whatever it starts with
        {"/assets/app.js", "let x = 1;", "text/javascript"},
        {"/assets/app.js", html, "text/javascript"},
        {"/assets/app.js", png, "text/javascript"},
        {"/a/B.MJS", "", "text/javascript"},
        // recognisable bytes beat the extension
        {"/page", html, "text/html"},
        {"/page.txt", "\xEF\xBB\xBF \n<html lang=en>", "text/html"},
        {"/page.bin", "<!doctype HTML>", "text/html"},
        {"/image", png, "image/png"},
        {"/image.css", png, "image/png"},
        {"/photo", "\xFF\xD8\xFF\xE0", "image/jpeg"},
        {"/anim", "GIF89a...", "image/gif"},
        {"/pic", "RIFF\4\0\0\0WEBPVP8 "sv, "image/webp"},
        {"/font", woff2, "font/woff2"},
        {"/font", "wOFF\0\1\0\0"sv, "font/woff"},
        {"/font", "\0\1\0\0\0\x10"sv, "font/ttf"},
        {"/font", "OTTO\0\x0A"sv, "font/otf"},
        // then the extension
        {"/app.html", "<div></div>", "text/html"},
        {"/assets/app.css", "body{}", "text/css"},
        {"/assets/APP.CSS", "body{}", "text/css"},
        {"/data.json", "{}", "application/json"},
        {"/flag.json", "true", "application/json"},
        {"/icon.svg", "<svg/>", "image/svg+xml"},
        {"/assets/Excalifont.woff2", "", "font/woff2"},
        {"/assets/Inter.ttf", "", "font/ttf"},
        // else nothing known
        {"/assets/readme", "hello", "application/octet-stream"},
        {"/assets/archive.tar", "hello", "application/octet-stream"},
        {"/assets.d/noext", "", "application/octet-stream"},
        {"", "", "application/octet-stream"},
        {"/short", "wOF", "application/octet-stream"},
    };
    for (const auto& c : cases) {
        const std::vector<unsigned char> bytes = bytes_of(c.bytes);
        EXPECT_EQ(content_type_for(c.path, bytes), c.type) << c.path << " / " << c.bytes;
    }
}

}  // namespace
}  // namespace orvanta::context
