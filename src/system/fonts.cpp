#include "system/fonts.hpp"

#include <algorithm>
#include <fontconfig/fontconfig.h>

#include "system/text.hpp"

namespace orvanta {

std::vector<std::string> finish_font_families(std::vector<std::string> found) {
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto& name : found) {
        if (!name.empty() && is_valid_utf8(name)) names.push_back(std::move(name));
    }
    if (names.empty()) {
        names = {"Arial", "Helvetica", "Times New Roman", "Courier New", "Georgia", "Verdana", "Impact"};
    }
    // std::string compares as unsigned bytes, which is the order wanted.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> fontconfig_font_families() {
    std::vector<std::string> found;
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetCreate();
    if (objects) FcObjectSetAdd(objects, FC_FAMILY);
    FcFontSet* fonts = (config && pattern && objects) ? FcFontList(config, pattern, objects) : nullptr;
    if (objects) FcObjectSetDestroy(objects);
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family) {
                found.emplace_back(reinterpret_cast<const char*>(family));
            }
        }
        FcFontSetDestroy(fonts);
    }
    if (pattern) FcPatternDestroy(pattern);
    if (config) FcConfigDestroy(config);
    return found;
}

}  // namespace orvanta
