#include "context/content_security_policy.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "context/application_context.hpp"
#include "util/crash_dsn.hpp"

namespace orvanta::context {
namespace {

TEST(ContentSecurityPolicyTest, FiveDirectivesInOrder) {
    EXPECT_EQ(ContentSecurityPolicy::for_pages("orvanta://localhost", "").text(),
              "default-src 'self' data: asset: orvanta://localhost; "
              "script-src 'self' 'unsafe-inline'; "
              "style-src 'self' 'unsafe-inline'; "
              "img-src 'self' data: asset: orvanta://localhost; "
              "connect-src 'self' ipc: orvanta://localhost");
    EXPECT_EQ(ContentSecurityPolicy::for_pages("orvanta://localhost", "https://o1.ingest.example").text(),
              "default-src 'self' data: asset: orvanta://localhost; "
              "script-src 'self' 'unsafe-inline'; "
              "style-src 'self' 'unsafe-inline'; "
              "img-src 'self' data: asset: orvanta://localhost; "
              "connect-src 'self' ipc: orvanta://localhost https://o1.ingest.example");
}

TEST(ContentSecurityPolicyTest, HashesGoToTheEndOfScriptSrcOnly) {
    const auto policy = ContentSecurityPolicy::for_pages("orvanta://localhost", "https://h.example");
    const std::vector<std::string_view> hashes{"'sha256-one'", "'sha256-two'"};
    EXPECT_EQ(policy.text_with_script_hashes(hashes),
              "default-src 'self' data: asset: orvanta://localhost; "
              "script-src 'self' 'unsafe-inline' 'sha256-one' 'sha256-two'; "
              "style-src 'self' 'unsafe-inline'; "
              "img-src 'self' data: asset: orvanta://localhost; "
              "connect-src 'self' ipc: orvanta://localhost https://h.example");
    EXPECT_EQ(policy.text_with_script_hashes({}), policy.text());
}

TEST(CrashIngestOriginTest, HostOfTheDsnAsHttpsOrigin) {
    const struct {
        std::string_view dsn;
        std::string_view origin;
    } cases[] = {
        {"", ""},
        {"https://abc123@o42.ingest.example.io/4501", "https://o42.ingest.example.io"},
        {"https://abc:secret@Reports.Example.COM/7", "https://reports.example.com"},
        {"https://key@reports.example:8443/7", "https://reports.example:8443"},
        {"https://key@reports.example/sub/path/7", "https://reports.example"},
        // The pages post where the address says, as the native sender does.
        {"http://key@localhost:9000/1", "http://localhost:9000"},
    };
    for (const auto& c : cases) {
        auto origin = crash_ingest_origin(c.dsn);
        ASSERT_TRUE(origin.ok()) << c.dsn << ": " << origin.error();
        EXPECT_EQ(*origin, c.origin) << c.dsn;
        if (c.dsn.empty()) continue;
        // The policy lets the pages reach where the native sender posts.
        std::string envelope = parse_dsn(c.dsn)->envelope_url();
        for (char& ch : envelope) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(envelope.rfind(std::string(c.origin) + "/", 0), 0u) << envelope;
    }
}

TEST(CrashIngestOriginTest, MalformedDsnIsAnError) {
    for (std::string_view dsn : {"not a dsn", "reports.example/1", "ftp://key@reports.example/1", "https://reports.example/1",
                                 "https://@reports.example/1", "https://key@/1", "https://key@reports.example",
                                 "https://key@reports.example/", "https://key@reports.example:/1",
                                 "https://key@reports.example:80a/1", "https://key@evil.example; script-src *;/1",
                                 "https://key@a b/1", "https://key@host\"/1", "https://key@[::1]/1"}) {
        auto origin = crash_ingest_origin(dsn);
        ASSERT_FALSE(origin.ok()) << dsn;
        EXPECT_EQ(origin.error(), parse_dsn(dsn).error()) << "the sender refuses it alike";
    }
}

TEST(ApplicationContextTest, IdentityPolicyAndFailureOnBadDsn) {
    auto context = make_application_context({}, "https://k@o1.ingest.example/2");
    ASSERT_TRUE(context.ok()) << context.error();
    EXPECT_EQ(context->product_name, "Orvanta");
    EXPECT_EQ(context->version, "1.1.101");
    EXPECT_EQ(context->identifier, "br.kelbrin.orvanta");
    EXPECT_FALSE(context->description.empty());
    EXPECT_EQ(context->policy.directives().back().sources.back(), "https://o1.ingest.example");
    EXPECT_EQ(context->assets.html_policy(), context->policy.text());
    EXPECT_TRUE(context->page_capability.allows("main", kAppOrigin, {"window", "show"}));

    EXPECT_FALSE(make_application_context({}, "garbage").ok());
}

}  // namespace
}  // namespace orvanta::context
