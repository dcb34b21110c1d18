#include "lib/command_bridge.hpp"

#include "commands/dispatcher.hpp"
#include "commands/reply.hpp"
#include "lib/command_context.hpp"

namespace orvanta {
namespace {

// A command's answer travels to the page as its compact JSON text.
class ShellReply final : public commands::Reply {
public:
    explicit ShellReply(std::unique_ptr<shell::Reply> reply) : reply_(std::move(reply)) {}
    void resolve(const nlohmann::json& value) override { reply_->resolve_json(commands::compact_json(value)); }
    void reject(std::string message) override { reply_->reject(std::move(message)); }

private:
    std::unique_ptr<shell::Reply> reply_;
};

}  // namespace

void dispatch_page_command_to(CommandContext& ctx, const std::string& command, const std::string& args_json,
                              std::unique_ptr<shell::Reply> reply) {
    commands::dispatch_call(ctx, command, args_json, std::make_unique<ShellReply>(std::move(reply)));
}

void dispatch_page_command(const std::string&, const std::string& command, const std::string& args_json,
                           std::unique_ptr<shell::Reply> reply) {
    CommandContext* ctx = find_command_context();
    if (!ctx) {
        reply->reject("the application is still starting");
        return;
    }
    dispatch_page_command_to(*ctx, command, args_json, std::move(reply));
}

shell::PageGrantCheck page_grant_check(context::PageCapability capability) {
    return [capability = std::move(capability)](std::string_view label, std::string_view origin, std::string_view area,
                                                 std::string_view operation) {
        return capability.allows(label, origin, context::ShellOperation{area, operation});
    };
}

}  // namespace orvanta
