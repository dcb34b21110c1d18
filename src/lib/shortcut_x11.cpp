#include "lib/shortcut_x11.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>
// xkb.h names a struct member "explicit", which C++ reserves.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "lib/accelerator.hpp"

namespace orvanta {
namespace {

constexpr std::uint32_t kNumLockKeysym = 0xff7f;

std::uint16_t x_modifiers(std::uint8_t modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & kModShift) mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & kModControl) mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & kModAlt) mask |= XCB_MOD_MASK_1;
    if (modifiers & kModSuper) mask |= XCB_MOD_MASK_4;
    return mask;
}

constexpr std::uint16_t kMatchedModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

struct Grab {
    std::string text;
    Accelerator accelerator;
    std::uint16_t modifiers = 0;
    std::vector<xcb_keycode_t> keycodes;
    bool down = false;   // a press reported and its release not yet seen
    bool struck = false; // a key of it went down on the keyboard since the last press reported

    bool has(xcb_keycode_t code) const {
        for (xcb_keycode_t c : keycodes) {
            if (c == code) return true;
        }
        return false;
    }
};

struct Delivery {
    std::string text;
    KeyState state;
};

}  // namespace

struct X11GlobalShortcuts::Impl {
    ShortcutHandler handler;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    int wake_fd = -1;
    std::thread listener;
    std::atomic<bool> stopping{false};

    std::mutex mutex;  // guards everything below
    xcb_key_symbols_t* symbols = nullptr;
    std::uint16_t num_lock_mask = 0;
    std::vector<Grab> grabs;
    // The server tells us of every key that goes down on a keyboard (XI2 raw
    // events), whoever has the focus; its own auto-repeat makes none.
    bool sees_strikes = false;
    std::uint8_t xinput_opcode = 0;
    std::uint8_t xkb_first_event = 0;

    bool usable() const { return connection && listener.joinable(); }

    // Grabs must hold whatever state CapsLock and NumLock are in.
    std::vector<std::uint16_t> lock_variants() const {
        std::vector<std::uint16_t> v{0, XCB_MOD_MASK_LOCK};
        if (num_lock_mask) {
            v.push_back(num_lock_mask);
            v.push_back(static_cast<std::uint16_t>(num_lock_mask | XCB_MOD_MASK_LOCK));
        }
        return v;
    }

    std::vector<xcb_keycode_t> keycodes_for(std::uint32_t keysym) const {
        std::vector<xcb_keycode_t> out;
        if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym)) {
            for (xcb_keycode_t* c = codes; *c != XCB_NO_SYMBOL; ++c) out.push_back(*c);
            std::free(codes);
        }
        return out;
    }

    std::uint16_t find_num_lock_mask() const {
        std::vector<xcb_keycode_t> num_lock = keycodes_for(kNumLockKeysym);
        xcb_get_modifier_mapping_reply_t* reply =
            xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
        if (!reply) return 0;
        std::uint16_t mask = 0;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        const int per = reply->keycodes_per_modifier;
        for (int modifier = 0; modifier < 8 && !mask; ++modifier) {
            for (int i = 0; i < per; ++i) {
                xcb_keycode_t code = codes[modifier * per + i];
                for (xcb_keycode_t n : num_lock) {
                    if (code != 0 && code == n) mask = static_cast<std::uint16_t>(1u << modifier);
                }
            }
        }
        std::free(reply);
        return mask;
    }

    // A held key then repeats as presses alone, which the down flag drops.
    void ask_for_detectable_auto_repeat() const {
        xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
            connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr);
        bool supported = use && use->supported;
        std::free(use);
        if (!supported) return;
        std::free(xcb_xkb_per_client_flags_reply(
            connection,
            xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                                     XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                     XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
            nullptr));
    }

    // Moving the focus takes the key's release away from the grab wherever
    // the X server sits behind a compositor (XWayland drops the keys held at
    // a focus change without a release), so "held" cannot be told from
    // "released unseen" by the grab's own events. The raw events can.
    void watch_key_strikes() {
        const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(connection, &xcb_input_id);
        if (!xinput || !xinput->present) return;
        // Raw events reach every client whatever the grabs from version 2.1 on.
        xcb_input_xi_query_version_reply_t* version =
            xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr);
        bool recent = version && (version->major_version > 2 || (version->major_version == 2 && version->minor_version >= 1));
        std::free(version);
        if (!recent) return;
        struct {
            xcb_input_event_mask_t head;
            std::uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS};
        xcb_generic_error_t* error =
            xcb_request_check(connection, xcb_input_xi_select_events_checked(connection, root, 1, &mask.head));
        std::free(error);
        if (error) return;
        xinput_opcode = xinput->major_opcode;
        sees_strikes = true;
    }

    // A new layout or keyboard moves keys to other codes, or brings keys
    // for grabs that had none; the grabs follow.
    void watch_keymap_changes() {
        const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
        if (!xkb || !xkb->present) return;
        xkb_first_event = xkb->first_event;
        const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
        const std::uint16_t parts = XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
        xcb_xkb_select_events(connection, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, parts, parts, nullptr);
    }

    void ungrab(const Grab& grab, const std::vector<std::uint16_t>& locks) {
        for (xcb_keycode_t code : grab.keycodes) {
            for (std::uint16_t lock : locks) {
                xcb_ungrab_key(connection, code, root, static_cast<std::uint16_t>(grab.modifiers | lock));
            }
        }
    }
    void ungrab(const Grab& grab) { ungrab(grab, lock_variants()); }

    // False when another client holds some of the combinations; none of
    // ours stays behind then.
    bool take(const Grab& grab) {
        std::vector<xcb_void_cookie_t> cookies;
        for (xcb_keycode_t code : grab.keycodes) {
            for (std::uint16_t lock_mask : lock_variants()) {
                cookies.push_back(xcb_grab_key_checked(connection, 1, root,
                                                       static_cast<std::uint16_t>(grab.modifiers | lock_mask), code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            }
        }
        bool refused = false;
        for (xcb_void_cookie_t cookie : cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
                refused = true;
                std::free(error);
            }
        }
        if (refused) {
            ungrab(grab);
            sync();
        }
        return !refused;
    }

    void remap() {
        std::lock_guard lock(mutex);
        std::vector<std::uint16_t> old_locks = lock_variants();
        xcb_key_symbols_free(symbols);
        symbols = xcb_key_symbols_alloc(connection);
        num_lock_mask = find_num_lock_mask();
        for (Grab& grab : grabs) {
            std::vector<xcb_keycode_t> keycodes = keycodes_for(grab.accelerator.keysym);
            if (keycodes == grab.keycodes && old_locks == lock_variants()) continue;
            ungrab(grab, old_locks);
            grab.keycodes = std::move(keycodes);
            grab.down = grab.struck = false;
            // Taken meanwhile by another program: the shortcut rests until
            // the map changes again.
            if (!take(grab)) grab.keycodes.clear();
        }
    }

    // Another client's grab of the same keys may follow at once; the server
    // must have processed our ungrab by then, not merely received it.
    void sync() {
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        wake_listener();
    }

    // Requests made on the main thread may read events off the socket into
    // xcb's queue; the listener would sleep on them without this.
    void wake_listener() const {
        std::uint64_t one = 1;
        (void)!write(wake_fd, &one, sizeof one);
    }

    void on_strike(xcb_keycode_t code) {
        std::lock_guard lock(mutex);
        for (Grab& grab : grabs) {
            if (grab.has(code)) grab.struck = true;
        }
    }

    std::optional<Delivery> on_key(bool press, xcb_keycode_t code, std::uint16_t state) {
        std::lock_guard lock(mutex);
        for (Grab& grab : grabs) {
            if (!grab.has(code)) continue;
            if (press) {
                if ((state & kMatchedModifiers) != grab.modifiers) continue;
                // Auto-repeat of a held key; without raw events a release
                // is the only sign of a new press.
                if (sees_strikes ? !grab.struck : grab.down) return std::nullopt;
                grab.struck = false;
                grab.down = true;
                return Delivery{grab.text, KeyState::pressed};
            }
            // Modifiers may be let go first, so a release goes by key alone.
            if (grab.down) {
                grab.down = false;
                return Delivery{grab.text, KeyState::released};
            }
        }
        return std::nullopt;
    }

    void handle(xcb_generic_event_t* event) {
        std::uint8_t type = event->response_type & 0x7f;
        std::optional<Delivery> delivery;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
            delivery = on_key(type == XCB_KEY_PRESS, key->detail, key->state);
        } else if (type == XCB_GE_GENERIC) {
            auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            if (sees_strikes && generic->extension == xinput_opcode && generic->event_type == XCB_INPUT_RAW_KEY_PRESS) {
                auto* raw = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event);
                if (!(raw->flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT)) on_strike(static_cast<xcb_keycode_t>(raw->detail));
            }
        } else if (type == XCB_MAPPING_NOTIFY) {
            if (reinterpret_cast<xcb_mapping_notify_event_t*>(event)->request != XCB_MAPPING_POINTER) remap();
        } else if (xkb_first_event && type == xkb_first_event) {
            std::uint8_t xkb_type = reinterpret_cast<xcb_xkb_map_notify_event_t*>(event)->xkbType;
            if (xkb_type == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkb_type == XCB_XKB_MAP_NOTIFY) remap();
        }
        if (delivery && handler) handler(delivery->text, delivery->state);
    }

    void drain() {
        xcb_generic_event_t* pending = nullptr;
        for (;;) {
            xcb_generic_event_t* event = pending ? pending : xcb_poll_for_event(connection);
            pending = nullptr;
            if (!event) return;
            if ((event->response_type & 0x7f) == XCB_KEY_RELEASE) {
                // Without detectable auto-repeat a held key arrives as
                // release + press pairs stamped with the same time.
                xcb_generic_event_t* next = xcb_poll_for_event(connection);
                if (next && (next->response_type & 0x7f) == XCB_KEY_PRESS) {
                    auto* release = reinterpret_cast<xcb_key_release_event_t*>(event);
                    auto* press = reinterpret_cast<xcb_key_press_event_t*>(next);
                    if (press->detail == release->detail && press->time == release->time) {
                        std::free(event);
                        std::free(next);
                        continue;
                    }
                }
                pending = next;
            }
            handle(event);
            std::free(event);
        }
    }

    void listen() {
        pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {wake_fd, POLLIN, 0}};
        while (!stopping.load()) {
            drain();
            if (xcb_connection_has_error(connection)) return;
            fds[0].revents = fds[1].revents = 0;
            if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
            if (fds[1].revents & POLLIN) {
                std::uint64_t count;
                (void)!read(wake_fd, &count, sizeof count);
            }
        }
    }
};

X11GlobalShortcuts::X11GlobalShortcuts(ShortcutHandler handler, const char* display_name)
    : impl_(std::make_unique<Impl>()) {
    impl_->handler = std::move(handler);
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(display_name, &screen_number);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return;
    }
    impl_->connection = connection;
    impl_->root = screens.data->root;
    impl_->symbols = xcb_key_symbols_alloc(connection);
    impl_->num_lock_mask = impl_->find_num_lock_mask();
    impl_->ask_for_detectable_auto_repeat();
    impl_->watch_keymap_changes();
    impl_->watch_key_strikes();
    impl_->wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (impl_->wake_fd < 0) return;
    try {
        impl_->listener = std::thread([impl = impl_.get()] { impl->listen(); });
    } catch (const std::system_error&) {
        // No listener, no service: registrations fail from here on.
    }
}

X11GlobalShortcuts::~X11GlobalShortcuts() {
    if (impl_->listener.joinable()) {
        impl_->stopping.store(true);
        impl_->wake_listener();
        impl_->listener.join();
    }
    if (impl_->connection) {
        for (const Grab& grab : impl_->grabs) impl_->ungrab(grab);
        std::free(xcb_get_input_focus_reply(impl_->connection, xcb_get_input_focus(impl_->connection), nullptr));
        if (impl_->symbols) xcb_key_symbols_free(impl_->symbols);
        xcb_disconnect(impl_->connection);
    }
    if (impl_->wake_fd >= 0) close(impl_->wake_fd);
}

bool X11GlobalShortcuts::connected() const { return impl_->usable(); }

Status X11GlobalShortcuts::register_shortcut(std::string_view text) {
    auto parsed = parse_accelerator(text);
    if (!parsed.ok()) return make_error(parsed.error());
    if (!impl_->usable()) return make_error("no connection to the X server");

    Status result = ok_status();
    {
        std::lock_guard lock(impl_->mutex);
        for (const Grab& grab : impl_->grabs) {
            if (grab.accelerator == *parsed)
                return make_error(fmt::format("the shortcut \"{}\" is already registered", text));
        }
        Grab grab;
        grab.text = std::string(text);
        grab.accelerator = *parsed;
        grab.modifiers = x_modifiers(parsed->modifiers);
        // No key gives it under the present layout (a Latin letter on a
        // Cyrillic one): the grab waits for a map that has one.
        grab.keycodes = impl_->keycodes_for(parsed->keysym);

        if (impl_->take(grab)) {
            impl_->grabs.push_back(std::move(grab));
        } else {
            result = make_error(fmt::format("the shortcut \"{}\" is held by another program", text));
        }
    }
    impl_->wake_listener();
    return result;
}

Status X11GlobalShortcuts::unregister_shortcut(std::string_view text) {
    auto parsed = parse_accelerator(text);
    if (!parsed.ok()) return make_error(parsed.error());
    std::lock_guard lock(impl_->mutex);
    for (auto it = impl_->grabs.begin(); it != impl_->grabs.end(); ++it) {
        if (it->accelerator == *parsed) {
            impl_->ungrab(*it);
            impl_->sync();
            impl_->grabs.erase(it);
            return ok_status();
        }
    }
    return make_error(fmt::format("the shortcut \"{}\" is not registered", text));
}

Status X11GlobalShortcuts::unregister_all() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->grabs.empty()) return ok_status();
    for (const Grab& grab : impl_->grabs) impl_->ungrab(grab);
    impl_->sync();
    impl_->grabs.clear();
    return ok_status();
}

bool X11GlobalShortcuts::is_registered(std::string_view text) {
    auto parsed = parse_accelerator(text);
    if (!parsed.ok()) return false;
    std::lock_guard lock(impl_->mutex);
    for (const Grab& grab : impl_->grabs) {
        if (grab.accelerator == *parsed) return true;
    }
    return false;
}

}  // namespace orvanta
