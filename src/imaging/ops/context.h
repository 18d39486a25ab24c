#pragma once

#include <atomic>
#include <functional>
#include <stdexcept>

namespace imaging::ops {

// What a caller hands to every operation besides the picture and its parameters: a way to
// stop it and a way to hear how far it got. Previews run on a worker thread and set the flag
// from the UI thread, so the flag is the caller's and must outlive the call.
struct Context
{
    const std::atomic<bool>* cancel = nullptr;
    // Percent done, 0..100, always called on the thread that called the operation.
    std::function<void(int percent)> progress;
    // Worker threads to use; 0 means one per core.
    int threads = 0;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

// Thrown by an operation that saw the cancel flag; the input picture is untouched.
class Cancelled : public std::runtime_error
{
public:
    Cancelled()
        : std::runtime_error("operation cancelled")
    {}
};

// Thrown for parameters outside the documented ranges or a picture the operation cannot use.
class BadParameter : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

} // namespace imaging::ops
