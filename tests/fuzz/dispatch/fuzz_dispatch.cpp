// Arbitrary bytes as the arguments text of every command: decoding never
// crashes, every call is answered exactly once, what a handler receives
// agrees with an independent reading of the text, and every answer is text
// the page can take (valid UTF-8; rejections on one line).
#include <filesystem>
#include <cstdlib>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/dispatcher.hpp"
#include "commands/fakes.hpp"

namespace {

using nlohmann::json;
using namespace orvanta;
using namespace orvanta::commands;

void require(bool condition) {
    if (!condition) std::abort();
}

// The member as an independent parse sees it; null when there is none.
json member_of(std::string_view text, const char* name) {
    const json parsed = json::parse(text, nullptr, false);
    if (!parsed.is_object() || !parsed.contains(name)) return json(json::value_t::discarded);
    return parsed.at(name);
}

std::string_view current_input;

const CommandTable& probe_table() {
    static const CommandTable table = {
        command("whole", [](CommandContext&, std::int64_t v) -> Result<json> {
            const json m = member_of(current_input, "value");
            require(m.is_number_integer() && m == json(v));
            return json(v);
        }, whole("value")),
        command("text", [](CommandContext&, std::string v) -> Result<json> {
            require(member_of(current_input, "value") == json(v));
            return json(v);
        }, text("value")),
        command("flag", [](CommandContext&, bool v) -> Result<json> {
            require(member_of(current_input, "value") == json(v));
            return json(v);
        }, flag("value")),
        command("value", [](CommandContext&, json v) -> Result<json> {
            require(member_of(current_input, "value") == v);
            return v;
        }, value("value")),
        command("optional", [](CommandContext&, std::optional<std::string> v) -> Result<json> {
            const json m = member_of(current_input, "value");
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

// Commands that save write a real file: keep it on a memory file system
// where one exists, so a run costs microseconds instead of an fsync.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    current_input = input;
    fakes::FakeApp app;
    std::error_code ignored;
    std::filesystem::remove(settings_file(), ignored);
    app.state.settings_path = settings_file();

    for (const char* name : {"whole", "text", "flag", "value", "optional"}) {
        auto [reply, log] = fakes::make_reply();
        require(invoke_from(probe_table(), app.ctx, name, input, std::move(reply)));
        check_answer(*log);
    }
    for (std::string_view name : names::commands) {
        auto [reply, log] = fakes::make_reply();
        require(invoke_dispatcher(app.ctx, name, input, std::move(reply)));
        app.executor.run_all();
        for (auto& open : app.dialogs.opened) open.done(std::nullopt);
        app.dialogs.opened.clear();
        app.main_thread.run_all();
        check_answer(*log);
    }
    return 0;
}
