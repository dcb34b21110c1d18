#include "context/default_icon.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvanta::context {
namespace {

struct Rgb {
    double r, g, b;
};
struct Point {
    double x, y;
};

constexpr Rgb kBadge{0x6d, 0x28, 0xd9};   // violet
constexpr Rgb kSquare{0xc4, 0xb5, 0xfd};  // lighter violet
constexpr Rgb kStroke{0xff, 0xff, 0xff};
constexpr double kStrokeHalfWidth = 1.9;
constexpr int kSamplesPerAxis = 4;

bool in_rounded_rect(Point p, double left, double top, double right, double bottom, double radius) {
    const double cx = std::clamp(p.x, left + radius, right - radius);
    const double cy = std::clamp(p.y, top + radius, bottom - radius);
    if (p.x < left || p.x > right || p.y < top || p.y > bottom) return false;
    const double dx = p.x - cx, dy = p.y - cy;
    return dx * dx + dy * dy <= radius * radius;
}

double distance_to_segment(Point p, Point a, Point b) {
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double length2 = vx * vx + vy * vy;
    const double t = length2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / length2, 0.0, 1.0) : 0.0;
    const double dx = p.x - (a.x + t * vx), dy = p.y - (a.y + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

// A hand-drawn looking swash: one cubic curve, flattened.
std::vector<Point> pen_stroke() {
    constexpr Point p0{7.0, 21.5}, p1{12.0, 8.0}, p2{18.5, 27.0}, p3{25.0, 10.5};
    std::vector<Point> points;
    constexpr int kSteps = 48;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = static_cast<double>(i) / kSteps, u = 1.0 - t;
        points.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                          u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y});
    }
    return points;
}

bool on_stroke(Point p, const std::vector<Point>& stroke) {
    for (std::size_t i = 1; i < stroke.size(); ++i) {
        if (distance_to_segment(p, stroke[i - 1], stroke[i]) <= kStrokeHalfWidth) return true;
    }
    return false;
}

}  // namespace

WindowIcon make_default_icon() {
    const std::vector<Point> stroke = pen_stroke();
    WindowIcon icon{};
    for (int y = 0; y < WindowIcon::kHeight; ++y) {
        for (int x = 0; x < WindowIcon::kWidth; ++x) {
            // Supersampled coverage, accumulated premultiplied so the badge's
            // anti-aliased rim keeps its colour.
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
                for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
                    const Point p{x + (sx + 0.5) / kSamplesPerAxis, y + (sy + 0.5) / kSamplesPerAxis};
                    if (!in_rounded_rect(p, 0.5, 0.5, 31.5, 31.5, 7.5)) continue;
                    Rgb colour = kBadge;
                    if (in_rounded_rect(p, 8.0, 8.0, 24.0, 24.0, 2.5)) colour = kSquare;
                    if (on_stroke(p, stroke)) colour = kStroke;
                    r += colour.r;
                    g += colour.g;
                    b += colour.b;
                    a += 1;
                }
            }
            std::uint8_t* px = &icon.rgba[static_cast<std::size_t>((y * WindowIcon::kWidth + x) * 4)];
            if (a == 0) continue;
            px[0] = static_cast<std::uint8_t>(std::lround(r / a));
            px[1] = static_cast<std::uint8_t>(std::lround(g / a));
            px[2] = static_cast<std::uint8_t>(std::lround(b / a));
            px[3] = static_cast<std::uint8_t>(std::lround(255.0 * a / (kSamplesPerAxis * kSamplesPerAxis)));
        }
    }
    return icon;
}

}  // namespace orvanta::context
