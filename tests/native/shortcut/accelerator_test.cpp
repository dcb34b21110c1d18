#include "lib/accelerator.hpp"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

struct Valid {
    const char* text;
    std::uint8_t modifiers;
    std::uint32_t keysym;
};

TEST(ParseAccelerator, ReadsModifiersAndTheMainKey) {
    const Valid cases[] = {
        {"CmdOrCtrl+Shift+D", kModControl | kModShift, 'd'},
        {"Control+Shift+D", kModControl | kModShift, 'd'},
        {"ctrl+SHIFT+d", kModControl | kModShift, 'd'},
        {"CommandOrControl+B", kModControl, 'b'},
        {"Control+Space", kModControl, 0x20},
        {"Alt+F4", kModAlt, 0xffc1},
        {"Option+F24", kModAlt, 0xffd5},
        {"Super+Meta+K", kModSuper, 'k'},
        {"Control+Alt+Shift+Super+1", kModControl | kModAlt | kModShift | kModSuper, '1'},
        {"Control+,", kModControl, ','},
        {"Control+-", kModControl, '-'},
        {"Shift+\\", kModShift, '\\'},
        {"Control+Minus", kModControl, '-'},
        {"Control+KeyQ", kModControl, 'q'},
        {"Control+Digit7", kModControl, '7'},
        {"Control+Enter", kModControl, 0xff0d},
        {"Control+Return", kModControl, 0xff0d},
        {"Shift+ArrowUp", kModShift, 0xff52},
        {"Control+Esc", kModControl, 0xff1b},
        {"PageDown", 0, 0xff56},
        {"K", 0, 'k'},
        {"F1", 0, 0xffbe},
    };
    for (const Valid& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = parse_accelerator(c.text);
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        EXPECT_EQ(parsed->modifiers, c.modifiers);
        EXPECT_EQ(parsed->keysym, c.keysym);
    }
}

TEST(ParseAccelerator, RefusesWhatNamesNoSingleKey) {
    const char* cases[] = {
        "",              // nothing
        "[NULL]",        // the removed-binding marker is not a shortcut
        "Control+Shift", // no main key
        "Control",       //
        "Control+A+B",   // two main keys
        "D+Control",     // modifier after the key
        "Control++",     // empty token
        "+D",            //
        "Control+D+",    //
        "Control+F0",    // no such function keys
        "Control+F25",   //
        "Control+F01",   //
        "Control+Plus",  // unknown names
        "Hyper+D",       //
        "Control+é",     // a character no key is named by
        "Control+ D",    // tokens are not trimmed
    };
    for (const char* text : cases) {
        auto parsed = parse_accelerator(text);
        EXPECT_FALSE(parsed.ok()) << '"' << text << '"';
        if (!parsed.ok()) {
            EXPECT_FALSE(parsed.error().empty());
        }
    }
}

TEST(ParseAccelerator, SpellingsOfOneCombinationCompareEqual) {
    auto stored = parse_accelerator("CmdOrCtrl+Shift+D");
    auto recorded = parse_accelerator("Control+Shift+D");
    auto reordered = parse_accelerator("Shift+Ctrl+d");
    auto other = parse_accelerator("Control+Alt+D");
    ASSERT_TRUE(stored.ok() && recorded.ok() && reordered.ok() && other.ok());
    EXPECT_EQ(*stored, *recorded);
    EXPECT_EQ(*stored, *reordered);
    EXPECT_FALSE(*stored == *other);
}

}  // namespace
}  // namespace orvanta
