#pragma once
// One running instance per session: the first launch owns a name on the
// D-Bus session bus; a later launch finds it taken, hands its argument list
// and working directory to the owner ("ExecuteCallback" of the interface
// "org.SingleInstance.DBus") and ends.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lib/app_state.hpp"
#include "lib/window_host.hpp"

namespace orvanta {

inline constexpr const char* kSingleInstanceBusName = "br.kelbrin.orvanta.SingleInstance";
inline constexpr const char* kSingleInstanceObjectPath = "/br/kelbrin/orvanta/SingleInstance";
inline constexpr const char* kSingleInstanceInterface = "org.SingleInstance.DBus";

// How long a second launch waits for the running instance's answer.
inline constexpr std::chrono::milliseconds kHandOverTimeout{5000};

// Runs on the instance's own bus thread.
using SecondInstanceCallback = std::function<void(std::vector<std::string> args, std::string cwd)>;

class SingleInstance {
public:
    enum class Claim {
        first,       // this process owns the name now
        handed_over, // another process owns it and was told
        no_bus,      // no session bus: nothing to coordinate with
        failed,      // another process owns it but did not take the hand-over
    };

    explicit SingleInstance(SecondInstanceCallback callback, std::chrono::milliseconds timeout = kHandOverTimeout);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // On its own connection, so two objects in one process see each other.
    // Arguments and folder travel as UTF-8: bytes that are not are converted
    // from the file-name encoding, or replaced.
    Claim claim(const std::vector<std::string>& args, const std::string& cwd);
    // The same on the bus at `address`; empty means there is no bus.
    Claim claim_on(const std::string& address, const std::vector<std::string>& args, const std::string& cwd);
    // The session bus's address from the environment, or empty.
    static std::string session_bus_address();
    // Why the last claim failed.
    const std::string& failure() const;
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

// This process's claim of the name, made on a thread of its own so that the
// toolkit starts meanwhile. Start it before other threads and before the
// toolkit: what it needs from the environment is read in the constructor.
// wait() gives the answer, before any window exists. handed_over: another
// instance runs and was told; the caller ends with exit code 0. failed: the
// owner of the name did not take it (the reason is on standard error); the
// caller ends with a failure code. first: this instance answers later
// launches from then on. no_bus: nothing to coordinate with.
class SingleInstanceClaim {
public:
    SingleInstanceClaim();
    ~SingleInstanceClaim();
    SingleInstanceClaim(const SingleInstanceClaim&) = delete;
    SingleInstanceClaim& operator=(const SingleInstanceClaim&) = delete;

    // Waits for the claim the first time; later calls give the same answer.
    SingleInstance::Claim wait();

private:
    std::future<SingleInstance::Claim> answer_;
    std::optional<SingleInstance::Claim> claim_;
    std::thread thread_;
};

}  // namespace orvanta
