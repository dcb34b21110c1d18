// Arbitrary bytes through the path a page's message takes: the bridge's
// decoding of the message, then the dispatcher. Decoding never crashes, the
// arguments reach the dispatcher exactly as written, every call is answered
// exactly once, what a handler receives agrees with an independent reading
// of the text, and every answer is text the page can take (valid UTF-8;
// rejections on one line).
//
// Each input is tried as a whole message and as the arguments of one; every
// argument kind sees every input, the real command table a sample of them.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "commands/dispatcher.hpp"
#include "commands/fakes.hpp"
#include "util/page_message.hpp"

namespace {

using nlohmann::json;
using namespace orvanta;
using namespace orvanta::commands;

void require(bool condition) {
    if (!condition) std::abort();
}

// The member as an independent parse sees it; discarded when there is none.
json member_of(std::string_view text, const char* name) {
    const json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_object() || !parsed.contains(name)) return json(json::value_t::discarded);
    return parsed.at(name);
}

std::string_view current_args;

const CommandTable& probe_table() {
    static const CommandTable table = {
        command("whole", [](CommandContext&, std::int64_t v) -> Result<json> {
            const json m = member_of(current_args, "value");
            require(m.is_number_integer() && m == json(v));
            return json(v);
        }, whole("value")),
        command("text", [](CommandContext&, std::string v) -> Result<json> {
            require(member_of(current_args, "value") == json(v));
            return json(v);
        }, text("value")),
        command("flag", [](CommandContext&, bool v) -> Result<json> {
            require(member_of(current_args, "value") == json(v));
            return json(v);
        }, flag("value")),
        command("value", [](CommandContext&, json v) -> Result<json> {
            require(member_of(current_args, "value") == v);
            return v;
        }, value("value")),
        command("optional", [](CommandContext&, std::optional<std::string> v) -> Result<json> {
            const json m = member_of(current_args, "value");
            require(v ? m == json(*v) : (m.is_discarded() || m.is_null()));
            return v ? json(*v) : json(nullptr);
        }, optional_text("value")),
    };
    return table;
}

void check_answer(const fakes::ReplyLog& log) {
    require(log.count() == 1);
    const auto& answer = log.answers[0];
    if (answer.resolved) {
        require(json::accept(answer.text));
    } else {
        require(answer.text.find('\n') == std::string::npos && answer.text.find('\r') == std::string::npos);
        // The strict serializer throws on invalid UTF-8.
        try {
            (void)json(answer.text).dump();
        } catch (const json::exception&) {
            std::abort();
        }
    }
}

// What the bridge hands on is a piece of the message, and JSON.
void check_decoded(const PageMessage& message, std::string_view text) {
    require(message.command.find('\0') == std::string::npos);
    require(message.args == "{}" || text.find(message.args) != std::string_view::npos);
    require(json::accept(message.args));
}

// Commands that save write a real file: keep it on a memory file system
// where one exists, so a run costs microseconds instead of a disk flush.
const std::filesystem::path& settings_file() {
    static const std::filesystem::path path = [] {
        std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/orvanta-fuzz-XXXXXX";
        char* dir = mkdtemp(pattern.data());
        if (!dir) std::abort();
        return std::filesystem::path(dir) / "settings.json";
    }();
    return path;
}

// One call of the real table, on an application of its own.
void dispatch_real(std::string_view name, std::string_view args) {
    fakes::FakeApp app;
    std::error_code ignored;
    std::filesystem::remove(settings_file(), ignored);
    app.state.settings_path = settings_file();
    auto [reply, log] = fakes::make_reply();
    dispatch_call(app.ctx, name, args, std::move(reply));
    // Tasks and their timers (the screenshot waits for one) run out.
    app.executor.advance(std::chrono::seconds(5));
    for (auto& open : app.dialogs.opened) open.done(std::nullopt);
    app.dialogs.opened.clear();
    app.main_thread.run_all();
    check_answer(*log);
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t sample = std::hash<std::string_view>{}(input);

    // The input as a page's whole message.
    if (auto message = decode_page_message(input)) {
        check_decoded(*message, input);
        if (sample % 8 == 0) dispatch_real(message->command, message->args);
    }

    // The input as the arguments of a message.
    const std::string wrapped = std::string(R"({"cmd":"probe","args":)") + std::string(input) + "}";
    auto message = decode_page_message(wrapped);
    if (!message) return 0;
    check_decoded(*message, wrapped);
    // Text that is JSON on its own arrives as it was written.
    if (json::accept(input)) require(message->args == trimmed(input));
    current_args = message->args;

    fakes::FakeApp app;
    for (const char* name : {"whole", "text", "flag", "value", "optional"}) {
        auto [reply, log] = fakes::make_reply();
        require(invoke_from(probe_table(), app.ctx, name, message->args, std::move(reply)));
        check_answer(*log);
    }
    // Every real command on a sample of the inputs, one of them on the rest.
    if (sample % 64 == 0) {
        for (std::string_view name : names::commands) dispatch_real(name, message->args);
    } else {
        dispatch_real(names::commands[sample % names::commands.size()], message->args);
    }
    return 0;
}
