#include "shell/renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvanta::shell {
namespace {

bool sets(const RendererChoice& c, const std::string& name, const std::string& value) {
    return std::find(c.set.begin(), c.set.end(), std::make_pair(name, value)) != c.set.end();
}
bool unsets(const RendererChoice& c, const std::string& name) {
    return std::find(c.unset.begin(), c.unset.end(), name) != c.unset.end();
}

TEST(Renderer, PaintsOnTheCpuOnlyWhereGlIsSoftwareAndTheUserLeftItToUs) {
    struct Case {
        const char* what;
        RendererEnv env;
        bool cpu_set;
        bool cpu_unset;
    };
    const Case cases[] = {
        {"GPU device, nothing set", {nullptr, nullptr, nullptr, nullptr, true}, false, false},
        {"no GPU device", {nullptr, nullptr, nullptr, nullptr, false}, true, false},
        {"software GL asked for", {nullptr, nullptr, nullptr, "true", true}, true, false},
        {"software GL switched off", {nullptr, nullptr, nullptr, "0", true}, false, false},
        {"user asks for CPU painting", {nullptr, nullptr, "1", nullptr, true}, false, false},
        {"user keeps GPU painting without a GPU", {nullptr, nullptr, "0", nullptr, false}, false, true},
    };
    for (const Case& c : cases) {
        RendererChoice choice = decide_renderer(c.env);
        EXPECT_EQ(sets(choice, "WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"), c.cpu_set) << c.what;
        EXPECT_EQ(unsets(choice, "WEBKIT_SKIA_ENABLE_CPU_RENDERING"), c.cpu_unset) << c.what;
    }
}

TEST(Renderer, PagesDrawCanvasesOnTheCpuAndCompositeWholeFramesWhereGlIsSoftware) {
    auto has = [](const RendererChoice& c, const std::string& id, bool on) {
        auto f = page_features(c);
        return std::find(f.begin(), f.end(), std::make_pair(id, on)) != f.end();
    };
    RendererChoice none = decide_renderer({nullptr, nullptr, nullptr, nullptr, false});
    RendererChoice asked = decide_renderer({nullptr, nullptr, nullptr, "1", true});
    // GPU painting asked for without a GPU still rasterises in software.
    RendererChoice gpu_painting = decide_renderer({nullptr, nullptr, "0", nullptr, false});
    for (const RendererChoice* c : {&none, &asked, &gpu_painting}) {
        EXPECT_TRUE(c->software_gl);
        EXPECT_TRUE(has(*c, "CanvasUsesAcceleratedDrawing", false));
        // Frames composited from their damage alone lost whatever had not just changed.
        EXPECT_FALSE(has(*c, "UseDamagingInformationForCompositing", true));
    }
    RendererChoice gpu = decide_renderer({nullptr, nullptr, nullptr, nullptr, true});
    EXPECT_FALSE(gpu.software_gl);
    EXPECT_TRUE(page_features(gpu).empty());
}

TEST(Renderer, DocumentPagesScrollWithoutALayerOfTheirOwnOnlyWhenPaintedOnTheCpuWithoutAGpu) {
    struct Case {
        const char* what;
        RendererEnv env;
        bool plain_scrolling;
    };
    const Case cases[] = {
        {"no GPU device", {nullptr, nullptr, nullptr, nullptr, false}, true},
        {"software GL asked for", {nullptr, nullptr, nullptr, "1", true}, true},
        {"user asks for CPU painting without a GPU", {nullptr, nullptr, "1", nullptr, false}, true},
        {"GPU painting without a GPU", {nullptr, nullptr, "0", nullptr, false}, false},
        {"GPU device", {nullptr, nullptr, nullptr, nullptr, true}, false},
        {"GPU device, CPU painting asked for", {nullptr, nullptr, "1", nullptr, true}, false},
    };
    for (const Case& c : cases) {
        auto f = document_features(decide_renderer(c.env));
        bool plain = std::find(f.begin(), f.end(), std::make_pair(std::string("AsyncOverflowScrolling"), false)) != f.end();
        EXPECT_EQ(plain, c.plain_scrolling) << c.what;
    }
}

TEST(Renderer, DmabufOffKeepsCompositingThroughSharedMemory) {
    RendererChoice off = decide_renderer({"1", nullptr, nullptr, nullptr, true});
    EXPECT_TRUE(sets(off, "WEBKIT_DMABUF_RENDERER_FORCE_SHM", "1"));
    EXPECT_TRUE(unsets(off, "WEBKIT_DISABLE_DMABUF_RENDERER"));
    RendererChoice zero = decide_renderer({"0", nullptr, nullptr, nullptr, true});
    EXPECT_TRUE(zero.set.empty());
    EXPECT_TRUE(zero.unset.empty());
}

TEST(Renderer, CompositingOffIsReportedOnce) {
    EXPECT_NE(decide_renderer({nullptr, "1", nullptr, nullptr, true}).warning.find("WEBKIT_DISABLE_COMPOSITING_MODE"),
              std::string::npos);
    EXPECT_TRUE(decide_renderer({nullptr, "0", nullptr, nullptr, true}).warning.empty());
}

}  // namespace
}  // namespace orvanta::shell
