#pragma once
// The one entry point of page commands. The shell hands every call (name,
// arguments text, reply) to invoke_dispatcher on the main thread.
//
// Adding a handler is one entry in command_table.cpp:
//
//   command(cmd::set_app_scale, set_app_scale, whole("value")),
//
// The handler gets the context and the decoded arguments, in table order:
//
//   Result<nlohmann::json> set_app_scale(CommandContext& ctx, std::int64_t value);
//
// and its outcome becomes the reply (a value, or a rejection with the error
// text). A handler that answers later takes the reply channel instead and
// answers it itself, exactly once (an unanswered channel rejects when it is
// dropped):
//
//   void set_screenshot_folder(CommandContext& ctx, ReplyChannel reply);
//
// `task(...)` in place of `command(...)` runs the handler (of either shape)
// on ctx.executor after the arguments were decoded on the main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "command_names.hpp"
#include "commands/arguments.hpp"
#include "commands/ports.hpp"
#include "commands/reply.hpp"
#include "util/result.hpp"

namespace orvanta::commands {

namespace cmd = names::command;

struct CommandEntry {
    std::string_view name;
    // The arguments, in decoding order.
    std::vector<std::pair<std::string_view, ArgKind>> arguments;
    // Decodes the arguments, then runs or spawns the handler.
    std::function<void(CommandContext&, const CallArgs&, ReplyChannel)> run;
};

using CommandTable = std::vector<CommandEntry>;

// The table of every command the pages may send.
const CommandTable& command_table();

// Answers whether `name` is a command of the table. When it is, `reply` has
// been taken over and is answered (perhaps later, from a task); when it is
// not, nothing has been done and `reply` is left to the caller.
bool invoke_dispatcher(CommandContext& ctx, std::string_view name, std::string_view args_json,
                       std::unique_ptr<Reply>&& reply);
bool invoke_from(const CommandTable& table, CommandContext& ctx, std::string_view name,
                 std::string_view args_json, std::unique_ptr<Reply>&& reply);

// invoke_dispatcher, and the rejection of a name it does not know.
void dispatch_call(CommandContext& ctx, std::string_view name, std::string_view args_json,
                   std::unique_ptr<Reply> reply);
std::string unknown_command_text(std::string_view name);

// The handler of a command whose implementation has not landed yet.
inline auto not_available(std::string_view name) {
    return [name](CommandContext&, const auto&...) -> Result<nlohmann::json> {
        return make_error(fmt::format("{} is not available yet", name));
    };
}

namespace detail {

template <class F, class... T>
constexpr bool gives_outcome = std::is_invocable_r_v<Result<nlohmann::json>, F&, CommandContext&, T...>;

template <class F, class... T>
constexpr bool takes_reply = std::is_invocable_v<F&, CommandContext&, ReplyChannel, T...>;

std::string argument_error(std::string_view command, std::string_view argument, std::string_view reason);
std::string arguments_error(std::string_view command, std::string_view reason);

// Decodes in table order; the first argument that fails rejects the call.
template <class... T>
std::optional<std::tuple<T...>> decode_all(std::string_view command, const std::tuple<ArgDecl<T>...>& decls,
                                           const CallArgs& args, ReplyChannel& reply) {
    if constexpr (sizeof...(T) > 0) {
        if (args.parse_error()) {
            reply.reject(arguments_error(command, *args.parse_error()));
            return std::nullopt;
        }
    }
    std::tuple<T...> values;
    const bool decoded = [&]<std::size_t... I>(std::index_sequence<I...>) {
        auto one = [&](const auto& decl, auto& slot) {
            auto result = decode(decl, args.member(decl.name));
            if (!result) {
                reply.reject(argument_error(command, decl.name, result.error()));
                return false;
            }
            slot = std::move(result).value();
            return true;
        };
        (void)one;  // unused by commands without arguments
        return (one(std::get<I>(decls), std::get<I>(values)) && ...);
    }(std::index_sequence_for<T...>{});
    if (!decoded) return std::nullopt;
    return values;
}

template <class F, class... T>
void run_handler(F& handler, CommandContext& ctx, ReplyChannel reply, std::tuple<T...>& values) {
    if constexpr (gives_outcome<F, T...>) {
        reply_json(reply, std::apply([&](auto&... v) { return handler(ctx, std::move(v)...); }, values));
    } else {
        std::apply([&](auto&... v) { handler(ctx, std::move(reply), std::move(v)...); }, values);
    }
}

template <class F, class... T>
void check_handler_shape() {
    static_assert(gives_outcome<F, T...> || takes_reply<F, T...>,
                  "a handler takes (CommandContext&, arguments...) and returns Result<nlohmann::json>, "
                  "or takes (CommandContext&, ReplyChannel, arguments...)");
}

}  // namespace detail

// A command that runs on the calling (main) thread.
template <class F, class... T>
CommandEntry command(std::string_view name, F handler, ArgDecl<T>... args) {
    detail::check_handler_shape<F, T...>();
    return {name,
            {{args.name, kind_of(args)}...},
            [name, handler, decls = std::make_tuple(args...)](CommandContext& ctx, const CallArgs& call,
                                                             ReplyChannel reply) mutable {
                auto values = detail::decode_all(name, decls, call, reply);
                if (values) detail::run_handler(handler, ctx, std::move(reply), *values);
            }};
}

// A command whose handler runs on a worker; the call returns at once.
template <class F, class... T>
CommandEntry task(std::string_view name, F handler, ArgDecl<T>... args) {
    detail::check_handler_shape<F, T...>();
    return {name,
            {{args.name, kind_of(args)}...},
            [name, handler, decls = std::make_tuple(args...)](CommandContext& ctx, const CallArgs& call,
                                                             ReplyChannel reply) {
                auto values = detail::decode_all(name, decls, call, reply);
                if (!values) return;
                struct Pending {
                    ReplyChannel reply;
                    std::tuple<T...> values;
                };
                // The executor takes copyable tasks; the reply rides along
                // behind a shared pointer and rejects if the task never runs.
                auto pending = std::make_shared<Pending>(Pending{std::move(reply), std::move(*values)});
                ctx.executor.spawn([&ctx, handler, pending]() mutable {
                    detail::run_handler(handler, ctx, std::move(pending->reply), pending->values);
                });
            }};
}

}  // namespace orvanta::commands
