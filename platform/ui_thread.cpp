/*
 * Lets worker threads run functions on the UI thread and wait for them. CallOnUiThread puts a
 * pointer to a PendingCall on its own stack into one shared queue, posts a queued RunPending to
 * the application object and sleeps on the queue's condition until the call is done. The UI thread
 * drains the queue from that posted event or from WorkerThread::Wait, which sleeps on the same
 * condition for its worker's finished flag. An exception thrown by a call is carried back and
 * rethrown in the calling thread.
 */
#include "ui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace platform {

namespace {

struct PendingCall {
    // Points into the caller's frame, which stays valid because the caller blocks until done is
    // set.
    const std::function<void()>* fn;
    bool done = false;
    std::exception_ptr error;
};

// Calls waiting for the UI thread. One mutex and one condition serve both the callers waiting for
// their call and a UI thread waiting for a worker, so that either wakes for the other.
struct CallQueue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<PendingCall*> calls;

    // Runs each call without the lock held, so it may open modal loops that run this again; a
    // later posted event then finds the queue empty and returns.
    void RunPending() {
        for (;;) {
            PendingCall* call = nullptr;
            {
                const std::lock_guard lock(mutex);
                if (calls.empty()) return;
                call = calls.front();
                calls.pop_front();
            }
            try {
                (*call->fn)();
            } catch (...) {
                call->error = std::current_exception();
            }
            {
                const std::lock_guard lock(mutex);
                // Set under the mutex so a waiter checking its predicate cannot miss the wakeup.
                call->done = true;
            }
            changed.notify_all();
        }
    }
};

CallQueue& call_queue() {
    static CallQueue queue;
    return queue;
}

}  // namespace

struct WorkerThread::State {
    bool finished = false;  // guarded by the call queue's mutex
};

bool OnUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    // With no application every thread counts as the UI thread, so calls run inline.
    return !app || QThread::currentThread() == app->thread();
}

void CallOnUiThread(const std::function<void()>& fn) {
    if (OnUiThread()) {
        // Waiting here on the UI thread itself would never end.
        fn();
        return;
    }
    CallQueue& queue = call_queue();
    PendingCall call{&fn, false, nullptr};
    {
        const std::lock_guard lock(queue.mutex);
        queue.calls.push_back(&call);
    }
    // Wakes a UI thread blocked in Wait so it runs the call.
    queue.changed.notify_all();
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { call_queue().RunPending(); }, Qt::QueuedConnection);
    std::unique_lock lock(queue.mutex);
    queue.changed.wait(lock, [&] { return call.done; });
    if (call.error) std::rethrow_exception(call.error);
}

WorkerThread::~WorkerThread() { Wait(); }

bool WorkerThread::Start(std::function<void()> work) {
    if (Running()) return false;
    // A thread that has finished but not been joined is joined first; assigning over a joinable
    // std::thread would terminate the program.
    if (thread_.joinable()) thread_.join();
    // The thread keeps its own reference, so the flag outlives a reset of state_.
    state_ = std::make_shared<State>();
    thread_ = std::thread([state = state_, work = std::move(work)] {
        try {
            work();
        } catch (...) {
        }
        CallQueue& queue = call_queue();
        {
            const std::lock_guard lock(queue.mutex);
            state->finished = true;
        }
        queue.changed.notify_all();
    });
    return true;
}

bool WorkerThread::Running() const {
    if (!state_) return false;
    const std::lock_guard lock(call_queue().mutex);
    return !state_->finished;
}

void WorkerThread::Wait() {
    if (!thread_.joinable()) return;
    if (OnUiThread()) {
        CallQueue& queue = call_queue();
        for (;;) {
            queue.RunPending();
            std::unique_lock lock(queue.mutex);
            // Wakes either when the worker finishes or when it queues a call.
            queue.changed.wait(lock, [&] { return state_->finished || !queue.calls.empty(); });
            // Stops only once the worker has finished and no call is left.
            if (state_->finished && queue.calls.empty()) break;
        }
    }
    thread_.join();
}

}  // namespace platform
