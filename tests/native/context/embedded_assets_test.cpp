#include "context/embedded_assets.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace orvanta::context {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bundle as the page build left it on disk: key -> bytes.
std::map<std::string, std::string> dist_files() {
    std::map<std::string, std::string> files;
    const fs::path root(ORVANTA_UI_DIST);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files["/" + fs::relative(entry.path(), root).generic_string()] = read_file(entry.path());
    }
    return files;
}

std::string sha256_source(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    unsigned char base64[64] = {};
    const int length = EVP_EncodeBlock(base64, digest, sizeof digest);
    return "'sha256-" + std::string(reinterpret_cast<char*>(base64), static_cast<std::size_t>(length)) + "'";
}

std::string text_of(const std::vector<unsigned char>& body) { return {body.begin(), body.end()}; }

class EmbeddedAssetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto made = make_embedded_application_context();
        ASSERT_TRUE(made.ok()) << made.error();
        context_ = new ApplicationContext(std::move(made).value());
        files_ = new std::map<std::string, std::string>(dist_files());
    }
    static void TearDownTestSuite() {
        delete context_;
        delete files_;
    }
    static const AssetStore& store() { return context_->assets; }
    static std::vector<std::string> keys_like(const std::string& pattern) {
        std::vector<std::string> keys;
        for (const auto& [key, bytes] : *files_) {
            if (std::regex_match(key, std::regex(pattern))) keys.push_back(key);
        }
        return keys;
    }

    static inline ApplicationContext* context_ = nullptr;
    static inline std::map<std::string, std::string>* files_ = nullptr;
};

TEST_F(EmbeddedAssetsTest, EveryBuiltFileRoundTrips) {
    ASSERT_FALSE(files_->empty());
    EXPECT_EQ(store().size(), files_->size());
    for (const auto& [key, bytes] : *files_) {
        const EmbeddedAsset* asset = store().find(key);
        ASSERT_NE(asset, nullptr) << key;
        EXPECT_EQ(asset->plain_size, bytes.size()) << key;
        auto response = store().serve(key);
        ASSERT_TRUE(response.ok()) << key << ": " << response.error();
        EXPECT_TRUE(text_of(response->body) == bytes) << key;
    }
    // Generated keys come in byte order.
    EXPECT_TRUE(std::is_sorted(store().assets().begin(), store().assets().end(),
                               [](const EmbeddedAsset& a, const EmbeddedAsset& b) { return a.key < b.key; }));
}

TEST_F(EmbeddedAssetsTest, ScriptHashesMatchTheBundle) {
    std::vector<std::string> expected;
    for (const auto& [key, bytes] : *files_) {
        if (key.ends_with(".js")) expected.push_back(sha256_source(bytes));
    }
    std::sort(expected.begin(), expected.end());
    ASSERT_FALSE(expected.empty());
    const std::vector<std::string> actual(store().script_hashes().begin(), store().script_hashes().end());
    EXPECT_EQ(actual, expected);
    for (const std::string& hash : actual) EXPECT_EQ(hash.size(), 8u + 44u + 1u) << hash;
}

TEST_F(EmbeddedAssetsTest, PagesCarryThePolicyWithEveryScriptHash) {
    std::string hashes;
    for (std::string_view hash : store().script_hashes()) hashes += " " + std::string(hash);
    const std::string expected = "default-src 'self' data: asset: orvanta://localhost; script-src 'self' 'unsafe-inline'" +
                                 hashes + "; style-src 'self' 'unsafe-inline'; img-src 'self' data: asset: orvanta://localhost; " +
                                 "connect-src 'self' ipc: orvanta://localhost" +
                                 (build_crash_dsn().empty() ? "" : " " + *crash_ingest_origin(build_crash_dsn()));
    for (std::string_view page : {"/app.html", "/settings.html"}) {
        auto response = store().serve(page);
        ASSERT_TRUE(response.ok()) << page;
        EXPECT_EQ(response->content_type, "text/html");
        ASSERT_TRUE(response->content_security_policy.has_value()) << page;
        EXPECT_EQ(*response->content_security_policy, expected) << page;
    }
    for (const std::string& key : keys_like(R"(/assets/.*\.(css|js|woff2))")) {
        auto response = store().serve(key);
        ASSERT_TRUE(response.ok()) << key;
        EXPECT_FALSE(response->content_security_policy.has_value()) << key;
    }
}

TEST_F(EmbeddedAssetsTest, PageHeadsHaveTheFixedStructure) {
    const struct {
        std::string_view key;
        std::string_view title;
        std::string_view bundle;
    } pages[] = {{"/app.html", "Orvanta", "app"}, {"/settings.html", "Orvanta Settings", "settings"}};
    for (const auto& page : pages) {
        auto response = store().serve(page.key);
        ASSERT_TRUE(response.ok());
        const std::string html = text_of(response->body);
        const std::string b(page.bundle);
        const std::regex structure(
            "<!doctype html>\\s*<html[^>]*>\\s*<head>\\s*"
            "<meta charset=\"UTF-8\" />\\s*"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\" />\\s*"
            "<title>" + std::string(page.title) + "</title>\\s*"
            "<script type=\"module\" crossorigin src=\"\\./assets/" + b + "-[\\w-]+\\.js\"></script>\\s*"
            "<link rel=\"modulepreload\" crossorigin href=\"\\./assets/telemetry-[\\w-]+\\.js\">\\s*"
            "<link rel=\"modulepreload\" crossorigin href=\"\\./assets/common-[\\w-]+\\.js\">\\s*"
            "<link rel=\"stylesheet\" crossorigin href=\"\\./assets/" + b + "-[\\w-]+\\.css\">\\s*"
            "</head>\\s*<body>\\s*<div id=\"root\"></div>\\s*</body>\\s*</html>\\s*",
            std::regex::icase);
        EXPECT_TRUE(std::regex_match(html, structure)) << html;

        // Every file the page names is in the store.
        const std::regex reference("(?:src|href)=\"\\./([^\"]+)\"");
        for (auto it = std::sregex_iterator(html.begin(), html.end(), reference); it != std::sregex_iterator(); ++it) {
            EXPECT_TRUE(store().contains("/" + (*it)[1].str())) << (*it)[1].str();
        }
    }
}

TEST_F(EmbeddedAssetsTest, ContentTypesOfTheBundle) {
    const struct {
        std::string pattern;
        std::string_view type;
    } kinds[] = {
        {R"(/[a-z]+\.html)", "text/html"},
        {R"(/assets/.*\.js)", "text/javascript"},
        {R"(/assets/.*\.css)", "text/css"},
        {R"(/assets/.*\.woff2)", "font/woff2"},
    };
    std::size_t seen = 0;
    for (const auto& kind : kinds) {
        for (const std::string& key : keys_like(kind.pattern)) {
            auto response = store().serve(key);
            ASSERT_TRUE(response.ok()) << key;
            EXPECT_EQ(response->content_type, kind.type) << key;
            ++seen;
        }
    }
    EXPECT_EQ(seen, files_->size()) << "a file of an unexpected kind was built";
}

TEST_F(EmbeddedAssetsTest, FontsAreStoredThoughBrotliCannotShrinkThem) {
    const auto excalifont = keys_like(R"(/assets/Excalifont-Regular-[\w-]+\.woff2)");
    const auto inter = keys_like(R"(/assets/inter-(latin|cyrillic)-[4-7]00-normal-[\w-]+\.woff2)");
    EXPECT_EQ(excalifont.size(), 7u);
    EXPECT_EQ(inter.size(), 8u);
    for (const auto& key : excalifont) {
        const EmbeddedAsset* asset = store().find(key);
        ASSERT_NE(asset, nullptr);
        // WOFF2 is Brotli inside already: storing it again gains at most a
        // trace and costs at most a few bytes of framing.
        EXPECT_GE(asset->size * 100, asset->plain_size * 99) << key;
        EXPECT_LE(asset->size, asset->plain_size + 8) << key;
    }
}

TEST_F(EmbeddedAssetsTest, PagesSayTheyAreLoading) {
    std::string app_scripts, settings_scripts;
    for (const std::string& key : keys_like(R"(/assets/app-[\w-]+\.js)")) app_scripts += text_of(store().serve(key)->body);
    for (const std::string& key : keys_like(R"(/assets/settings-[\w-]+\.js)")) settings_scripts += text_of(store().serve(key)->body);
    EXPECT_NE(app_scripts.find("[Morlith]: Main page loading..."), std::string::npos);
    EXPECT_NE(settings_scripts.find("[Morlith]: Settings page loading..."), std::string::npos);
}

TEST_F(EmbeddedAssetsTest, IdentityAndIcon) {
    EXPECT_EQ(context_->product_name, "Orvanta");
    EXPECT_EQ(context_->version, "1.1.101");
    EXPECT_EQ(context_->identifier, "br.kelbrin.orvanta");
    EXPECT_EQ(context_->default_icon.rgba.size(), 4096u);
}

}  // namespace
}  // namespace orvanta::context
