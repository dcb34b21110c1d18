#pragma once
// One running instance per session: the first launch owns a name on the
// D-Bus session bus; a later launch finds it taken, hands its argument list
// and working directory to the owner ("ExecuteCallback" of the interface
// "org.SingleInstance.DBus") and ends.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/app_state.hpp"
#include "lib/window_host.hpp"

namespace orvanta {

inline constexpr const char* kSingleInstanceBusName = "br.kelbrin.orvanta.SingleInstance";
inline constexpr const char* kSingleInstanceObjectPath = "/br/kelbrin/orvanta/SingleInstance";
inline constexpr const char* kSingleInstanceInterface = "org.SingleInstance.DBus";

// Runs on the instance's own bus thread.
using SecondInstanceCallback = std::function<void(std::vector<std::string> args, std::string cwd)>;

class SingleInstance {
public:
    enum class Claim {
        first,       // this process owns the name now
        handed_over, // another process owns it and was told
        no_bus,      // no session bus: nothing to coordinate with
    };

    explicit SingleInstance(SecondInstanceCallback callback);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // On its own connection, so two objects in one process see each other.
    Claim claim(const std::vector<std::string>& args, const std::string& cwd);
    // Starts the bus thread that answers later launches; calls that came in
    // after claim() are answered then.
    void serve();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Show and focus the overlay; the arguments are not looked at.
void on_second_instance(WindowHost& windows, AppState* state, const std::vector<std::string>& args,
                        const std::string& cwd);

// Call before any window exists. True: another instance runs and was told;
// the caller ends with exit code 0. False: go on starting, then call
// serve_single_instance().
bool hand_over_to_running_instance();
void serve_single_instance();

}  // namespace orvanta
