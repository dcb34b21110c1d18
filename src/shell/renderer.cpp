#include "shell/renderer.hpp"

#include <glob.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace orvanta::shell {
namespace {

// WebKit's own switches: set and not "0".
bool switched_on(const char* value) { return value && std::strcmp(value, "0") != 0; }

// Mesa's reading of a boolean variable.
bool mesa_true(const char* value) {
    if (!value) return false;
    for (std::string_view yes : {"1", "true", "t", "yes", "y"}) {
        if (std::string_view(value) == yes) return true;
    }
    return false;
}

bool render_node_exists() {
    glob_t found{};
    bool any = ::glob("/dev/dri/renderD*", GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
    ::globfree(&found);
    return any;
}

}  // namespace

// WebKit shows a page either as composited frames, handed over as DMA-BUF or
// through shared memory, or, where it cannot composite, from a backing store
// that every update is blended into. That blend never makes a pixel
// transparent again, so on our transparent windows erased strokes, the
// moving tool cursor and scrolled rows would stay behind. Turning the DMA-BUF
// renderer off is what sends WebKit down that path; shared-memory frames keep
// the wish (no DMA-BUF) without losing compositing.
//
// Without a GPU the GL that WebKit paints layers and canvases with is a
// software rasteriser; Skia's own CPU painting is leaner there (about 50 MB
// less in the web process) and opens the settings window in half the time.
// Compositing stays on either way. "0" keeps GPU painting.
RendererChoice decide_renderer(const RendererEnv& env) {
    RendererChoice choice;
    if (switched_on(env.disable_dmabuf)) {
        choice.set.emplace_back("WEBKIT_DMABUF_RENDERER_FORCE_SHM", "1");
        choice.unset.emplace_back("WEBKIT_DISABLE_DMABUF_RENDERER");
    }
    if (env.cpu_painting) {
        // Gone rather than "0", so WebKit's reading of the value cannot differ from ours.
        if (std::strcmp(env.cpu_painting, "0") == 0) choice.unset.emplace_back("WEBKIT_SKIA_ENABLE_CPU_RENDERING");
    } else if (!env.gpu_device || mesa_true(env.gl_software)) {
        choice.set.emplace_back("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1");
    }
    if (switched_on(env.disable_compositing)) {
        choice.warning =
            "[Orvanta] WEBKIT_DISABLE_COMPOSITING_MODE is set: erased drawings and the moving cursor "
            "will leave marks on the overlay";
    }
    return choice;
}

void choose_renderer() {
    RendererEnv env;
    env.disable_dmabuf = std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    env.disable_compositing = std::getenv("WEBKIT_DISABLE_COMPOSITING_MODE");
    env.cpu_painting = std::getenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING");
    env.gl_software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    env.gpu_device = render_node_exists();
    RendererChoice choice = decide_renderer(env);
    for (const auto& [name, value] : choice.set) ::setenv(name.c_str(), value.c_str(), 1);
    for (const auto& name : choice.unset) ::unsetenv(name.c_str());
    if (!choice.warning.empty()) std::fprintf(stderr, "%s\n", choice.warning.c_str());
}

}  // namespace orvanta::shell
