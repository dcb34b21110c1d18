// Argument decoding, fed with the raw JSON text a page would send.
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "commands/arguments.hpp"

namespace orvanta::commands {
namespace {

using nlohmann::json;

template <class T>
Result<T> decode_member(const char* args_text, Result<T> (*decoder)(const json*)) {
    const CallArgs args(args_text);
    EXPECT_FALSE(args.parse_error()) << args_text << ": " << *args.parse_error();
    return decoder(args.member("value"));
}

struct WholeCase {
    const char* args;
    std::optional<std::int64_t> expected;  // nothing: rejected
};

TEST(WholeNumberArgument, AcceptsExactlyTheSigned64BitIntegerLiterals) {
    const WholeCase cases[] = {
        {R"({"value": 100})", 100},
        {R"({"value": -5})", -5},
        {R"({"value": 0})", 0},
        {R"({"value": -0})", 0},
        {R"({"value": 9223372036854775807})", INT64_MAX},
        {R"({"value": -9223372036854775808})", INT64_MIN},
        {R"({"value": 9223372036854775808})", std::nullopt},
        {R"({"value": 18446744073709551615})", std::nullopt},
        {R"({"value": 18446744073709551616})", std::nullopt},
        {R"({"value": -9223372036854775809})", std::nullopt},
        {R"({"value": 100.0})", std::nullopt},
        {R"({"value": 1e2})", std::nullopt},
        {R"({"value": 1E+2})", std::nullopt},
        {R"({"value": 100e0})", std::nullopt},
        {R"({"value": "100"})", std::nullopt},
        {R"({"value": true})", std::nullopt},
        {R"({"value": null})", std::nullopt},
        {R"({"value": [100]})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = decode_member(c.args, decode_whole);
        ASSERT_EQ(got.ok(), c.expected.has_value()) << c.args;
        if (c.expected) {
            EXPECT_EQ(*got, *c.expected) << c.args;
        }
    }
}

TEST(WholeNumberArgument, ReasonSaysWhatWasWrong) {
    EXPECT_EQ(decode_member(R"({})", decode_whole).error(), "the required member is missing");
    EXPECT_EQ(decode_member(R"({"value": 100.0})", decode_whole).error(),
              "expected a whole number, got a floating-point number");
    EXPECT_EQ(decode_member(R"({"value": "100"})", decode_whole).error(),
              "expected a whole number, got a string");
    EXPECT_EQ(decode_member(R"({"value": 9223372036854775808})", decode_whole).error(),
              "expected a whole number, got an integer above 9223372036854775807");
}

struct TextCase {
    const char* args;
    std::optional<std::string> expected;
};

TEST(TextArgument, AcceptsStringsOnly) {
    const TextCase cases[] = {
        {R"({"value": ""})", ""},
        {R"({"value": "dark"})", "dark"},
        {R"({"value": "caf\u00e9 \"q\""})", "caf\xc3\xa9 \"q\""},
        {R"({"value": null})", std::nullopt},
        {R"({"value": 5})", std::nullopt},
        {R"({"value": true})", std::nullopt},
        {R"({"value": ["dark"]})", std::nullopt},
        {R"({"value": {}})", std::nullopt},
        {R"({"Value": "dark"})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = decode_member(c.args, decode_text);
        ASSERT_EQ(got.ok(), c.expected.has_value()) << c.args;
        if (c.expected) {
            EXPECT_EQ(*got, *c.expected) << c.args;
        }
    }
    EXPECT_EQ(decode_member(R"({"value": null})", decode_text).error(), "expected a string, got null");
}

TEST(FlagArgument, AcceptsOnlyTrueAndFalse) {
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {R"({"value": true})", true},   {R"({"value": false})", false},   {R"({"value": "true"})", std::nullopt},
        {R"({"value": 1})", std::nullopt}, {R"({"value": 0})", std::nullopt}, {R"({"value": null})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& [args, expected] : cases) {
        const auto got = decode_member(args, decode_flag);
        ASSERT_EQ(got.ok(), expected.has_value()) << args;
        if (expected) {
            EXPECT_EQ(*got, *expected) << args;
        }
    }
}

TEST(JsonValueArgument, AcceptsAnyValueButNoAbsentMember) {
    const char* cases[] = {R"({"value": null})", R"({"value": {"tool_bar_x": 10}})", R"({"value": [1, "a"]})",
                           R"({"value": 1e2})", R"({"value": "x"})", R"({"value": false})"};
    for (const char* args : cases) {
        const auto got = decode_member(args, decode_value);
        ASSERT_TRUE(got.ok()) << args;
        EXPECT_EQ(*got, json::parse(args)["value"]) << args;
    }
    EXPECT_TRUE(decode_member(R"({"value": null})", decode_value)->is_null());
    EXPECT_EQ(decode_member(R"({})", decode_value).error(), "the required member is missing");
}

TEST(OptionalTextArgument, NullAndAbsentMeanNoText) {
    const struct {
        const char* args;
        bool ok;
        std::optional<std::string> expected;
    } cases[] = {
        {R"({})", true, std::nullopt},
        {R"({"value": null})", true, std::nullopt},
        {R"({"value": ""})", true, ""},
        {R"({"value": "#112233"})", true, "#112233"},
        {R"({"value": 5})", false, std::nullopt},
        {R"({"value": false})", false, std::nullopt},
        {R"({"value": []})", false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = decode_member(c.args, decode_optional_text);
        ASSERT_EQ(got.ok(), c.ok) << c.args;
        if (c.ok) {
            EXPECT_EQ(*got, c.expected) << c.args;
        }
    }
}

TEST(CallArgs, TextThatIsNoObjectHasNoMembers) {
    for (const char* text : {"", "  \n", "null", "[1]", "\"value\"", "5"}) {
        const CallArgs args(text);
        EXPECT_FALSE(args.parse_error()) << text;
        EXPECT_EQ(args.member("value"), nullptr) << text;
    }
}

TEST(CallArgs, MalformedTextKeepsTheParserMessage) {
    for (const char* text : {R"({"value": )", "{value: 1}", R"({"value": 1} x)", "\xff"}) {
        const CallArgs args(text);
        ASSERT_TRUE(args.parse_error()) << text;
        EXPECT_NE(args.parse_error()->find("parse error"), std::string::npos) << *args.parse_error();
    }
}

TEST(CallArgs, NestingIsBoundedButBracketsInStringsDoNotCount) {
    const auto nested = [](std::size_t levels) {
        // The arguments object itself is the first level.
        return R"({"value": )" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
    };
    EXPECT_FALSE(CallArgs(nested(CallArgs::max_nesting)).parse_error());
    const CallArgs too_deep(nested(CallArgs::max_nesting + 1));
    ASSERT_TRUE(too_deep.parse_error());
    EXPECT_EQ(*too_deep.parse_error(), "the arguments are nested deeper than 128 levels");
    EXPECT_EQ(too_deep.member("value"), nullptr);

    const std::string in_string = R"({"value": ")" + std::string(1000, '[') + R"(\"{"})";
    const CallArgs quoted(in_string);
    ASSERT_FALSE(quoted.parse_error());
    EXPECT_EQ(quoted.member("value")->get<std::string>(), std::string(1000, '[') + "\"{");
}

}  // namespace
}  // namespace orvanta::commands
