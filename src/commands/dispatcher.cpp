#include "commands/dispatcher.hpp"

namespace orvanta::commands {

namespace detail {

std::string argument_error(std::string_view command, std::string_view argument, std::string_view reason) {
    return fmt::format("invalid argument \"{}\" of command \"{}\": {}", argument, command, reason);
}

std::string arguments_error(std::string_view command, std::string_view reason) {
    return fmt::format("invalid arguments of command \"{}\": {}", command, reason);
}

}  // namespace detail

std::string unknown_command_text(std::string_view name) {
    return fmt::format("unknown command \"{}\"", name);
}

bool invoke_from(const CommandTable& table, CommandContext& ctx, std::string_view name,
                 std::string_view args_json, std::unique_ptr<Reply>&& reply) {
    for (const CommandEntry& entry : table) {
        if (entry.name != name) continue;
        ReplyChannel channel(std::move(reply), std::string(name));
        // A command without arguments ignores the whole object, even one
        // that is not JSON at all.
        const CallArgs args(entry.arguments.empty() ? std::string_view{} : args_json);
        entry.run(ctx, args, std::move(channel));
        return true;
    }
    return false;
}

bool invoke_dispatcher(CommandContext& ctx, std::string_view name, std::string_view args_json,
                       std::unique_ptr<Reply>&& reply) {
    return invoke_from(command_table(), ctx, name, args_json, std::move(reply));
}

void dispatch_call(CommandContext& ctx, std::string_view name, std::string_view args_json,
                   std::unique_ptr<Reply> reply) {
    if (invoke_dispatcher(ctx, name, args_json, std::move(reply))) return;
    ReplyChannel(std::move(reply), std::string(name)).reject(unknown_command_text(name));
}

}  // namespace orvanta::commands
