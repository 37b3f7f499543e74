// The user-interface thread and worker threads. Widgets are touched only on the UI thread (the
// thread of the QApplication); a worker reaches them through CallOnUiThread, which the UI thread
// carries out while the worker waits.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>

namespace platform {

// True on the QApplication's thread, and everywhere while there is no QApplication.
bool OnUiThread();

// Runs fn on the UI thread and returns once it has run. On the UI thread it runs at once. The
// UI thread carries the call out from its event loop (modal loops and message boxes included)
// and from WorkerThread::Wait, so a worker waiting here never deadlocks against a UI thread
// that waits for that worker.
void CallOnUiThread(const std::function<void()>& fn);

// CallOnUiThread for a function with a result: answers fn's result.
template <class F>
auto RunOnUiThread(F&& fn) -> decltype(fn()) {
    using Result = decltype(fn());
    if constexpr (std::is_void_v<Result>) {
        CallOnUiThread(fn);
    } else {
        std::optional<Result> result;
        CallOnUiThread([&] { result.emplace(fn()); });
        return std::move(*result);
    }
}

// A worker thread started on the UI thread's request.
class WorkerThread {
public:
    WorkerThread() = default;
    // Waits for a running thread (see Wait).
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts work on a new thread. Answers false when a thread of this object is still running.
    // Exceptions leaving work are swallowed: the thread simply ends.
    bool Start(std::function<void()> work);
    // True from Start until work has returned.
    bool Running() const;
    // Blocks until work has returned, carrying out the worker's CallOnUiThread calls meanwhile.
    // Returns at once when no thread was started.
    void Wait();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace platform
