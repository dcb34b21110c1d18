#include "commands/take_screenshot.hpp"

#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "command_names.hpp"
#include "commands/events.hpp"
#include "settings/settings.hpp"

namespace orvanta::commands {
namespace {

using nlohmann::json;

// One press of the camera button, from its turn to its answer.
struct Shot {
    Shot(CommandContext& c, ReplyChannel r) : ctx(c), reply(std::move(r)) {}

    CommandContext& ctx;
    ReplyChannel reply;
    OneAtATime::Done end_turn;
    ScreenshotFolder folder;

    std::mutex mutex;
    bool answered = false;     // the overlay has shown a frame without the toolbar
    std::string answer_error;  // ... or tried to, and failed
    bool waited = false;       // kShortestHide has passed since the hide
    bool capturing = false;    // set once: the capture runs exactly once
};

// The page does nothing with a failed answer, so the reason is told here,
// as every other failure of the native side is.
void report_failure(const std::string& error) {
    std::cerr << fmt::format("[Orvanta] take_screenshot failed: {}\n", error) << std::flush;
}

Status store_folder(CommandContext& ctx, const ScreenshotFolder& folder) {
    if (folder.is_fallback) return ok_status();
    auto stored = settings::update_settings(ctx.state.settings_path, [&](json& document) {
        document["screenshot_folder"] = folder.path;
        return ok_status();
    });
    if (!stored) return make_error(stored.error());
    return ok_status();
}

void capture(const std::shared_ptr<Shot>& shot) {
    CommandContext& ctx = shot->ctx;
    auto saved = ctx.screenshots.capture_and_save(shot->folder);
    // The toolbar comes back once the picture is written, whatever became of it.
    (void)emit_to_main_window(ctx.events, names::event::show_after_screenshot);
    if (!saved) {
        report_failure(saved.error());
        shot->reply.resolve(json{{"error", saved.error()}, {"success", false}});
    } else if (auto stored = store_folder(ctx, shot->folder); !stored) {
        report_failure(stored.error());
        shot->reply.reject(stored.error());
    } else {
        shot->reply.resolve(json{{"filepath", *saved}, {"success", true}});
    }
    shot->end_turn();
}

// Runs the capture on the calling worker unless it has been started already.
void capture_once(const std::shared_ptr<Shot>& shot, bool timed_out) {
    std::string unconfirmed;
    {
        std::lock_guard lock(shot->mutex);
        if (shot->capturing) return;
        shot->capturing = true;
        if (timed_out) {
            unconfirmed = fmt::format("the overlay did not confirm within {} ms that its toolbar is hidden",
                                      kLongestHide.count());
        } else if (!shot->answer_error.empty()) {
            unconfirmed = fmt::format("the overlay could not confirm that its toolbar is hidden: {}",
                                      shot->answer_error);
        }
    }
    if (!unconfirmed.empty()) {
        std::cerr << fmt::format("[Orvanta] take_screenshot: {}; capturing anyway\n", unconfirmed) << std::flush;
    }
    capture(shot);
}

void begin(const std::shared_ptr<Shot>& shot) {
    CommandContext& ctx = shot->ctx;
    auto document = settings::load_settings(ctx.state.settings_path);
    if (!document) {
        report_failure(document.error());
        shot->reply.reject(document.error());
        return shot->end_turn();
    }
    shot->folder = ctx.screenshots.resolve_folder(*document);

    std::weak_ptr<Shot> weak = shot;
    auto answered = [weak](Status page) {
        auto s = weak.lock();
        if (!s) return;
        {
            std::lock_guard lock(s->mutex);
            s->answered = true;
            if (!page) s->answer_error = page.error();
            if (!s->waited || s->capturing) return;
        }
        // The answer may come on the main thread, which never captures.
        s->ctx.executor.spawn([s] { capture_once(s, false); });
    };
    if (auto sent = ctx.events.emit_awaiting(names::event::hide_for_screenshot, main_window, nullptr, answered);
        !sent) {
        report_failure(sent.error());
        shot->reply.reject(sent.error());
        return shot->end_turn();
    }
    ctx.executor.spawn_after(kShortestHide, [shot] {
        {
            std::lock_guard lock(shot->mutex);
            shot->waited = true;
            if (!shot->answered) return;
        }
        capture_once(shot, false);
    });
    ctx.executor.spawn_after(kLongestHide, [shot] { capture_once(shot, true); });
}

}  // namespace

void take_screenshot(CommandContext& ctx, ReplyChannel reply) {
    auto shot = std::make_shared<Shot>(ctx, std::move(reply));
    ctx.screenshot_turns.run([shot](OneAtATime::Done done) {
        shot->end_turn = std::move(done);
        begin(shot);
    });
}

}  // namespace orvanta::commands
