#pragma once
// The folder chooser of `set_screenshot_folder`. It returns at once; the main
// loop keeps running while the chooser is open, and `done` is called on the
// main thread when it closes.
#include <functional>
#include <optional>
#include <string>

typedef struct _GtkWindow GtkWindow;

namespace orvanta {

// `done` gets the chosen folder as text (invalid UTF-8 replaced), or nothing
// when the chooser was cancelled or the choice is not a local path.
void choose_folder(GtkWindow* parent, const std::string& title,
                   std::function<void(std::optional<std::string>)> done);

}  // namespace orvanta
