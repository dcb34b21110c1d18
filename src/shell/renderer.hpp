// How WebKit is asked to put pages on screen, settled from the environment
// before any web process starts (they inherit it).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvanta::shell {

// What the decision reads; null for a variable that is not set.
struct RendererEnv {
    const char* disable_dmabuf = nullptr;       // WEBKIT_DISABLE_DMABUF_RENDERER
    const char* disable_compositing = nullptr;  // WEBKIT_DISABLE_COMPOSITING_MODE
    const char* cpu_painting = nullptr;         // WEBKIT_SKIA_ENABLE_CPU_RENDERING
    const char* gl_software = nullptr;          // LIBGL_ALWAYS_SOFTWARE
    bool gpu_device = false;                    // a DRM render node exists
};

struct RendererChoice {
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
    std::string warning;  // one line for standard error, or empty
    bool software_gl = false;  // GL here is a software rasteriser
    bool cpu_painting = false;  // WebKit paints with Skia on the CPU
};

RendererChoice decide_renderer(const RendererEnv& env);

// Reads the environment and the device nodes and applies decide_renderer.
void choose_renderer();

// The web-engine features (identifier, state) the drawing page gets where
// GL is a software rasteriser; none elsewhere.
std::vector<std::pair<std::string, bool>> page_features(const RendererChoice& choice);

// page_features of what choose_renderer settled; none before it ran.
const std::vector<std::pair<std::string, bool>>& chosen_page_features();

// The features of a document page (the settings page): forms and text that
// scroll, painted on the CPU without a GPU; none elsewhere.
std::vector<std::pair<std::string, bool>> document_features(const RendererChoice& choice);
const std::vector<std::pair<std::string, bool>>& chosen_document_features();

// Whether the drawing window should repaint only what changed between frames
// (redraw_changes.hpp), as choose_renderer settled: where GL is a software
// rasteriser, like page_features.
bool chosen_redraw_only_changes();

}  // namespace orvanta::shell
