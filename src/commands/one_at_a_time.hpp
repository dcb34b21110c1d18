#pragma once
// Jobs that must not overlap, run one after another without a thread held
// while one of them waits: a job gets the function that ends its turn, and
// jobs asked for meanwhile wait in a queue, in the order they came.
#include <deque>
#include <functional>
#include <mutex>

namespace orvanta::commands {

class OneAtATime {
public:
    // Ends the turn of the job it was given to; later calls do nothing.
    using Done = std::function<void()>;
    using Job = std::function<void(Done)>;

    // Runs the job at once, on the calling thread, when no other holds the
    // turn; otherwise it runs on the thread that ends the turn before it.
    void run(Job job);

private:
    void start(Job job);
    void finish();

    std::mutex mutex_;
    std::deque<Job> waiting_;
    bool busy_ = false;
};

}  // namespace orvanta::commands
