// Work from other threads carried out on the main loop, the caller waiting for it.
#include "shell/main_thread.hpp"

#include <glib.h>

#include <atomic>
#include <thread>

namespace orvanta::shell {
namespace {
std::atomic<std::thread::id> main_id{};

gboolean run_task(gpointer data) {
    auto* task = static_cast<std::function<void()>*>(data);
    (*task)();
    delete task;
    return G_SOURCE_REMOVE;
}
}  // namespace

void mark_main_thread() { main_id.store(std::this_thread::get_id()); }

bool on_main_thread() { return main_id.load() == std::this_thread::get_id(); }

void post_to_main(std::function<void()> task) {
    auto* copy = new std::function<void()>(std::move(task));
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, copy, nullptr);
}

}  // namespace orvanta::shell
