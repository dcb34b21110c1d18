#pragma once
// The global-shortcut service on the X server: passive key grabs on the root
// window through a connection of its own, read by a listener thread of its
// own. Works wherever an X server is reachable (XWayland included).
#include <memory>

#include "lib/shortcut.hpp"

namespace orvanta {

class X11GlobalShortcuts final : public GlobalShortcutService {
public:
    // `display_name` null = $DISPLAY. Without a reachable X server the
    // service still exists and every registration fails.
    explicit X11GlobalShortcuts(ShortcutHandler handler, const char* display_name = nullptr);
    ~X11GlobalShortcuts() override;
    X11GlobalShortcuts(const X11GlobalShortcuts&) = delete;
    X11GlobalShortcuts& operator=(const X11GlobalShortcuts&) = delete;

    bool connected() const;

    // A combination whose key the present layout lacks is registered all
    // the same, and grabbed once a new keyboard map has the key.
    Status register_shortcut(std::string_view accelerator) override;
    Status unregister_shortcut(std::string_view accelerator) override;
    Status unregister_all() override;
    bool is_registered(std::string_view accelerator) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvanta
