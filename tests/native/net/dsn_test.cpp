#include "util/crash_dsn.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(ParseDsn, SplitsWellFormedAddresses) {
    struct Case {
        const char* text;
        const char* key;
        const char* secret;
        const char* host;
        const char* port;
        const char* path;
        const char* project;
        const char* envelope_url;
    };
    const Case cases[] = {
        {"https://abc123@o1.ingest.example.com/42", "abc123", "", "o1.ingest.example.com", "", "/", "42",
         "https://o1.ingest.example.com/api/42/envelope/"},
        {"http://key@127.0.0.1:9000/7", "key", "", "127.0.0.1", "9000", "/", "7",
         "http://127.0.0.1:9000/api/7/envelope/"},
        {"https://pub:sec@example.com/sub/dir/99", "pub", "sec", "example.com", "", "/sub/dir/", "99",
         "https://example.com/sub/dir/api/99/envelope/"},
    };
    for (const auto& c : cases) {
        const auto dsn = parse_dsn(c.text);
        ASSERT_TRUE(dsn.ok()) << c.text << ": " << dsn.error();
        EXPECT_EQ(dsn->text, c.text);
        EXPECT_EQ(dsn->public_key, c.key);
        EXPECT_EQ(dsn->secret_key, c.secret);
        EXPECT_EQ(dsn->host, c.host);
        EXPECT_EQ(dsn->port, c.port);
        EXPECT_EQ(dsn->path, c.path);
        EXPECT_EQ(dsn->project_id, c.project);
        EXPECT_EQ(dsn->envelope_url(), c.envelope_url);
    }
}

TEST(ParseDsn, RejectsMalformedAddresses) {
    const char* cases[] = {
        "abc",
        "https://example.com/42",          // no key
        "https://@example.com/42",         // empty key
        "ftp://key@example.com/42",        // scheme
        "HTTPS://key@example.com/42",
        "https://key@/42",                 // no host
        "https://key@example.com",         // no project
        "https://key@example.com/",        // empty project
        "https://key@example.com:/42",     // empty port
        "https://key@example.com:0/42",
        "https://key@example.com:65536/42",
        "https://key@example.com:80a/42",
        "https://key@example.com//42",     // empty segment
        "https://key@example.com/42?x=1",
        "https://key@example.com/42#x",
        "https://key@exa mple.com/42",
        " https://key@example.com/42",
        "https://k@y@example.com/42",
        "https://key@[::1/42",
        "https://key@[zz]/42",
        "http://k@[::1]:8080/5",           // no policy source can name it
    };
    for (const char* text : cases) {
        const auto dsn = parse_dsn(text);
        EXPECT_FALSE(dsn.ok()) << text;
        if (!dsn.ok()) {
            EXPECT_THAT(dsn.error(), ::testing::StartsWith("invalid crash-report DSN"));
        }
    }
}

TEST(ParseDsn, AuthHeaderNamesKeyAndClient) {
    const auto plain = parse_dsn("https://pub@example.com/1");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain->auth_header("orvanta-native/1.1.101"),
              "X-Sentry-Auth: Sentry sentry_version=7, sentry_client=orvanta-native/1.1.101, sentry_key=pub");
    const auto secret = parse_dsn("https://pub:sec@example.com/1");
    ASSERT_TRUE(secret.ok());
    EXPECT_THAT(secret->auth_header("c"), ::testing::EndsWith("sentry_key=pub, sentry_secret=sec"));
}

}  // namespace
}  // namespace orvanta
