// WebKit's painting and compositing switches, settled from the environment at start.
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
    choice.software_gl = !env.gpu_device || mesa_true(env.gl_software);
    if (switched_on(env.disable_dmabuf)) {
        choice.set.emplace_back("WEBKIT_DMABUF_RENDERER_FORCE_SHM", "1");
        choice.unset.emplace_back("WEBKIT_DISABLE_DMABUF_RENDERER");
    }
    if (env.cpu_painting) {
        // Gone rather than "0", so WebKit's reading of the value cannot differ from ours.
        if (std::strcmp(env.cpu_painting, "0") == 0) choice.unset.emplace_back("WEBKIT_SKIA_ENABLE_CPU_RENDERING");
        else choice.cpu_painting = true;
    } else if (choice.software_gl) {
        choice.set.emplace_back("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1");
        choice.cpu_painting = true;
    }
    if (switched_on(env.disable_compositing)) {
        choice.warning =
            "[Orvanta] WEBKIT_DISABLE_COMPOSITING_MODE is set: erased drawings and the moving cursor "
            "will leave marks on the overlay";
    }
    return choice;
}

// With a software rasteriser WebKit draws 2D canvases through GL by default;
// drawn by Skia on the CPU instead, the canvas kept up better with a burst
// of strokes (the screen final 79 ms after the last of 1,500, against 120).
//
// WebKit's damage-based compositing (PropagateDamagingInformation with
// UseDamagingInformationForCompositing) is not used, although it would
// composite only what changed: on this path the frames it hands over hold
// only the areas of their own damage, so after a toolbar click or a second
// stroke the window showed the last changes alone, and neither the rest of
// the toolbar nor the strokes before.
std::vector<std::pair<std::string, bool>> page_features(const RendererChoice& choice) {
    if (!choice.software_gl) return {};
    return {{"CanvasUsesAcceleratedDrawing", false}};
}

// A scrolling box gets a compositing layer of its own, which the software
// rasteriser composites on every frame beside the page's, and for which it
// compiles shaders when a view first shows it: that was a good part of the
// settings window's first opening. Painted on the CPU, a scroll repaints
// the box's few hundred pixels instead. Where GPU painting was asked for,
// repainting a scrolled box drew its rounded edges a little differently
// from the first time, so that path keeps the engine's default.
std::vector<std::pair<std::string, bool>> document_features(const RendererChoice& choice) {
    if (!choice.software_gl || !choice.cpu_painting) return {};
    return {{"AsyncOverflowScrolling", false}};
}

namespace {
std::vector<std::pair<std::string, bool>> chosen_features;
std::vector<std::pair<std::string, bool>> chosen_documents;
bool chosen_software_gl = false;
}  // namespace

const std::vector<std::pair<std::string, bool>>& chosen_page_features() { return chosen_features; }
const std::vector<std::pair<std::string, bool>>& chosen_document_features() { return chosen_documents; }

bool chosen_redraw_only_changes() { return chosen_software_gl; }

void choose_renderer() {
    RendererEnv env;
    env.disable_dmabuf = std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER");
    env.disable_compositing = std::getenv("WEBKIT_DISABLE_COMPOSITING_MODE");
    env.cpu_painting = std::getenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING");
    env.gl_software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    env.gpu_device = render_node_exists();
    RendererChoice choice = decide_renderer(env);
    chosen_features = page_features(choice);
    chosen_documents = document_features(choice);
    chosen_software_gl = choice.software_gl;
    for (const auto& [name, value] : choice.set) ::setenv(name.c_str(), value.c_str(), 1);
    for (const auto& name : choice.unset) ::unsetenv(name.c_str());
    if (!choice.warning.empty()) std::fprintf(stderr, "%s\n", choice.warning.c_str());
}

}  // namespace orvanta::shell
