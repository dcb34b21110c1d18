#include "shell/placement_area.hpp"

#include <algorithm>

namespace orvanta::shell {
namespace {

std::optional<ScreenRect> overlap(const ScreenRect& a, const ScreenRect& b) {
    const int left = std::max(a.x, b.x);
    const int top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return std::nullopt;
    return ScreenRect{left, top, right - left, bottom - top};
}

}  // namespace

ScreenRect work_area_on(const ScreenRect& monitor, const std::vector<ScreenRect>& per_monitor,
                        const std::optional<ScreenRect>& desktop) {
    // A monitor's own area is exact where the desktop's one is a single
    // rectangle: a panel on one monitor takes its rows from every other.
    // Of areas that reach over the monitor's edge, the largest part on it.
    std::optional<ScreenRect> best;
    for (const ScreenRect& area : per_monitor) {
        std::optional<ScreenRect> part = overlap(monitor, area);
        if (part && (!best || part->width * part->height > best->width * best->height)) best = part;
    }
    if (best) return *best;
    if (desktop) {
        if (std::optional<ScreenRect> part = overlap(monitor, *desktop)) return *part;
    }
    return monitor;
}

}  // namespace orvanta::shell
