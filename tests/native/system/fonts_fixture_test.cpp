// The font list through fontconfig, against the fixture configuration named
// by FONTCONFIG_FILE (set by the test registration, never by the test).
#include <cstdlib>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "system/fonts.hpp"

namespace orvanta {
namespace {

std::vector<std::string> expected_families() {
    std::vector<std::string> names;
    const char* list = std::getenv("ORVANTA_EXPECTED_FONTS");
    std::stringstream in(list ? list : "");
    for (std::string name; std::getline(in, name, ';');) {
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// The lookup the program makes (the command keeps its answer in the
// application state; its tests cover that cache).
TEST(SystemFonts, FixtureFamiliesOnceEachInByteOrder) {
    ASSERT_NE(std::getenv("FONTCONFIG_FILE"), nullptr) << "run through ctest";
    const auto expected = expected_families();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(finish_font_families(fontconfig_font_families()), expected);
}

}  // namespace
}  // namespace orvanta
