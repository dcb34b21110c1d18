#include "update_check/version.hpp"

#include <gtest/gtest.h>

namespace orvanta::update_check {
namespace {

using Numbers = std::vector<std::uint64_t>;

TEST(ParseVersion, AcceptsDottedUnsignedNumbers) {
    struct Case {
        const char* text;
        Numbers numbers;
    };
    const Case cases[] = {
        {"1.10.2", {1, 10, 2}},
        {"2", {2}},
        {" 1 .\t2 . 3\n", {1, 2, 3}},
        {"+1.+0", {1, 0}},
        {"007.0", {7, 0}},
        {"18446744073709551615", {18446744073709551615ULL}},
        {"\xC2\xA0" "1.2\xE3\x80\x80", {1, 2}},  // no-break space and ideographic space are white space too
    };
    for (const auto& c : cases) {
        const auto parsed = parse_version(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.numbers) << c.text;
    }
}

TEST(ParseVersion, RejectsAnythingElse) {
    const char* cases[] = {"",     ".",          "1.",    ".1",   "1..2",         "v1.2",  "1.2.0-beta",
                           "-1",   "1.-2",       "+",     "++1",  "1 2",          "1,2",   "18446744073709551616",
                           "1.\xFF", "\xC2\xA0"};
    for (const char* text : cases) EXPECT_FALSE(parse_version(text).has_value()) << text;
}

TEST(IsNewerVersion, ComparesAgainstTheRunningRelease) {
    struct Case {
        const char* fetched;
        const char* running;
        bool newer;
    };
    const Case cases[] = {
        {"1.2.0", "1.1.101", true},
        {"1.1.101", "1.1.101", false},
        {"1.1.101.0", "1.1.101", false},
        {"1.0.999", "1.1.101", false},
        {"1.1.102", "1.1.101", true},
        {"1.1.100", "1.1.101", false},
        {"2", "1.1.101", true},
        {"1.1", "1.1.101", false},
        {"1.2", "1.2.0", false},
        {"1.1.101.1", "1.1.101", true},
        {"1.10.0", "1.9.0", true},  // numbers, not text
        // Texts that do not parse compare as texts, letters folded.
        {"1.2.0-beta", "1.1.101", true},
        {"v1.1.101", "1.1.101", true},
        {"", "1.1.101", true},
        {"Beta", "beta", false},
        {"beta", "BETA", false},
        {"beta", "betb", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_newer_version(c.fetched, c.running), c.newer) << c.fetched << " vs " << c.running;
    }
}

}  // namespace
}  // namespace orvanta::update_check
