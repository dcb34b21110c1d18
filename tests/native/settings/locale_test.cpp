// The system locale from the environment and the interface language.
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "fake_env.hpp"
#include "settings/settings.hpp"

namespace orvanta::settings {
namespace {

using testing::fake_env;

struct LocaleCase {
    const char* name;
    std::map<std::string, std::string> env;
    std::optional<std::string> locale;
};

class SystemLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(SystemLocale, FirstUsableVariable) {
    EXPECT_EQ(system_locale(fake_env(GetParam().env)), GetParam().locale);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemLocale,
    ::testing::Values(
        LocaleCase{"NoneSet", {}, std::nullopt},
        LocaleCase{"AllEmpty", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", ""}},
                   std::nullopt},
        LocaleCase{"LangWithCodeset", {{"LANG", "pt_BR.UTF-8"}}, "pt-BR"},
        LocaleCase{"CLocale", {{"LANG", "C.UTF-8"}}, "C"},
        LocaleCase{"Modifier", {{"LC_MESSAGES", "sr_RS@latin"}}, "sr-RS"},
        LocaleCase{"LanguageListFirst", {{"LANGUAGE", "fr_CA:en_US"}, {"LANG", "de_DE.UTF-8"}},
                   "fr-CA"},
        LocaleCase{"OrderOfVariables", {{"LC_ALL", "ja_JP"}, {"LC_MESSAGES", "ko_KR"}, {"LANG", "de"}},
                   "ja-JP"},
        LocaleCase{"EmptySkipped", {{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "es_ES"}}, "es-ES"},
        LocaleCase{"InvalidUtf8Skipped", {{"LC_ALL", "de_DE\xff"}, {"LANG", "ru_RU.KOI8-R"}},
                   "ru-RU"},
        LocaleCase{"EmptyFirstListEntrySkipped", {{"LANGUAGE", ":fr"}, {"LANG", "it_IT"}}, "it-IT"},
        LocaleCase{"NothingBeforeCodesetIsTheEmptyLocale", {{"LC_ALL", ".UTF-8"}, {"LANG", "de_DE"}}, ""},
        LocaleCase{"NothingBeforeModifierIsTheEmptyLocale", {{"LANGUAGE", "@euro:fr"}, {"LANG", "de_DE"}}, ""},
        LocaleCase{"UnderscoresAll", {{"LANG", "zh_Hant_TW"}}, "zh-Hant-TW"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LanguageCase {
    const char* setting;
    const char* locale;
    const char* language;
};

TEST(ResolveLanguage, Table) {
    const LanguageCase cases[] = {
        {"auto", "fr-CA", "fr"},   {"auto", "C", "en"},        {"", "ko_KR", "ko"},
        {"  Ja\t", "de", "ja"},    {"EN", "pt", "en"},         {"PT", "", "pt"},
        {"pt-br", "pt", "en"},     {"AUTO", "pt-br", "pt"},    {"auto", "zh-hant-tw", "zh"},
        {"auto", "english", "en"}, {"auto", " RU_ru ", "ru"},  {"auto", "ar", "ar"},
        {"auto", "es-", "es"},     {"auto", "", "en"},         {"xx", "de", "en"},
        {"auto", "de_DE", "de"},   {" ", "ja", "ja"},          {"auto", "dee", "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolve_language(c.setting, c.locale), c.language)
            << "setting '" << c.setting << "' locale '" << c.locale << "'";
    }
}

TEST(ResolveLanguage, WithLookedUpLocale) {
    auto locale = system_locale(fake_env({{"LANGUAGE", "fr_CA:en_US"}, {"LANG", "de_DE.UTF-8"}}));
    EXPECT_EQ(resolve_language("auto", locale.value_or("en")), "fr");
}

}  // namespace
}  // namespace orvanta::settings
