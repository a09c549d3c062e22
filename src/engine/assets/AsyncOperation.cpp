#include "engine/assets/AsyncOperation.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Runtime.h"

namespace engine {

// Queued -> Running (loader or Complete) -> Worked; delivered on the main thread afterwards.
struct AsyncOperation::State {
    enum Stage : int { Queued, Running, Worked };
    std::atomic<int> stage{Queued};
    std::function<void()> work;
    std::function<void()> deliver;
    int64_t askedInFrame = 0;
    uint64_t runtimeGeneration = 0;

    // Claims the work for the calling thread; false when someone else has it.
    bool Claim() {
        int expected = Queued;
        return stage.compare_exchange_strong(expected, Running);
    }
};

// The loader thread, its queue, and the list of finished operations waiting for the main thread.
struct AsyncDispatch {
    std::mutex mutex;
    std::condition_variable wake;      // the loader: new work or stop
    std::condition_variable finished;  // Complete(): some work got done
    std::deque<std::weak_ptr<AsyncOperation>> queue;
    std::vector<std::weak_ptr<AsyncOperation>> worked;
    // Every operation not yet delivered, in the order asked; kept only to deliver next frame.
    std::vector<std::weak_ptr<AsyncOperation>> asked;
    bool deliverNextFrame = false;
    std::size_t pending = 0;
    bool stop = false;
    std::thread thread;

    // Which runtime the delivery hook lives in; a new runtime (the next test, say) gets its own.
    uint64_t generation = 1;
    bool hooked = false;
    bool resetRegistered = false;

    static AsyncDispatch& Get() {
        static AsyncDispatch dispatch;
        return dispatch;
    }

    ~AsyncDispatch() {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    void StartThreadLocked() {
        if (thread.joinable()) return;
        thread = std::thread([this] { Loop(); });
    }

    void Loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stop || !queue.empty(); });
            if (stop) return;
            std::weak_ptr<AsyncOperation> next = std::move(queue.front());
            queue.pop_front();
            std::shared_ptr<AsyncOperation> op = next.lock();
            if (!op) {
                --pending;
                continue;
            }
            std::shared_ptr<AsyncOperation::State> state = op->state_;
            lock.unlock();
            if (state->Claim()) RunWork(*state);
            op.reset();
            lock.lock();
            worked.push_back(next);
            --pending;
            finished.notify_all();
        }
    }

    static void RunWork(AsyncOperation::State& state) {
        try {
            if (state.work) state.work();
        } catch (const std::exception& e) {
            Log::Error("[AsyncOperation] background work failed: {0}", e.what());
        } catch (...) {
            Log::Error("[AsyncOperation] background work failed");
        }
        state.work = nullptr;
        state.stage = AsyncOperation::State::Worked;
    }

    // Takes from `list` the live operations of this runtime asked for before `frame`, in order;
    // drops the dead and delivered ones and keeps the rest.
    std::vector<std::shared_ptr<AsyncOperation>> TakeAskedBefore(
        std::vector<std::weak_ptr<AsyncOperation>>& list, int64_t frame) {
        std::vector<std::shared_ptr<AsyncOperation>> due;
        std::lock_guard lock(mutex);
        std::vector<std::weak_ptr<AsyncOperation>> keep;
        for (auto& weak : list) {
            auto op = weak.lock();
            if (!op || op->delivered_ || op->state_->runtimeGeneration != generation) continue;
            if (op->state_->askedInFrame < frame)
                due.push_back(std::move(op));
            else
                keep.push_back(weak);
        }
        list = std::move(keep);
        return due;
    }

    // Main thread, early in each frame: hand over what the loader finished in earlier frames;
    // in headless runs first finish everything asked for in earlier frames, in the order asked.
    void DeliverWorked() {
        const int64_t frame = Runtime::Get().timeState().frameCount;
        if (deliverNextFrame)
            for (auto& op : TakeAskedBefore(asked, frame)) op->Complete();
        for (auto& op : TakeAskedBefore(worked, frame)) op->Deliver();
    }

    void EnsureHook() {
        Runtime* runtime = Runtime::Current();
        if (!runtime || hooked) return;
        hooked = true;
        runtime->AddFrameHook(FramePhase::EarlyUpdate, [this] { DeliverWorked(); });
        RegisterReset();
    }

    void RegisterReset() {
        if (resetRegistered) return;
        resetRegistered = true;
        Runtime::AddStaticReset([this] {
            // The runtime is going: what it asked for is not delivered into the next one.
            std::lock_guard lock(mutex);
            hooked = false;
            ++generation;
            worked.clear();
            asked.clear();
            deliverNextFrame = false;
        });
    }
};

AsyncOperation::AsyncOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}

std::shared_ptr<AsyncOperation> AsyncOperation::Start(std::function<void()> work,
                                                      std::function<void()> deliver) {
    auto state = std::make_shared<State>();
    state->work = std::move(work);
    state->deliver = std::move(deliver);
    if (Runtime* runtime = Runtime::Current()) state->askedInFrame = runtime->timeState().frameCount;
    auto op = std::make_shared<AsyncOperation>(state);

    AsyncDispatch& dispatch = AsyncDispatch::Get();
    dispatch.EnsureHook();
    {
        std::lock_guard lock(dispatch.mutex);
        state->runtimeGeneration = dispatch.generation;
        dispatch.queue.push_back(op);
        if (dispatch.deliverNextFrame) dispatch.asked.push_back(op);
        ++dispatch.pending;
        dispatch.StartThreadLocked();
    }
    dispatch.wake.notify_one();
    return op;
}

void AsyncOperation::Complete() {
    if (delivered_) return;
    if (state_->Claim()) {
        AsyncDispatch::RunWork(*state_);
    } else {
        AsyncDispatch& dispatch = AsyncDispatch::Get();
        std::unique_lock lock(dispatch.mutex);
        dispatch.finished.wait(lock, [this] { return state_->stage == State::Worked; });
    }
    Deliver();
}

void AsyncOperation::Deliver() {
    if (delivered_) return;
    delivered_ = true;
    auto deliver = std::move(state_->deliver);
    state_->deliver = nullptr;
    if (deliver) deliver();
}

void AsyncOperation::SetDeliverNextFrame(bool on) {
    AsyncDispatch& dispatch = AsyncDispatch::Get();
    dispatch.RegisterReset();
    std::lock_guard lock(dispatch.mutex);
    dispatch.deliverNextFrame = on;
}

std::size_t PendingAsyncOperations() {
    AsyncDispatch& dispatch = AsyncDispatch::Get();
    std::lock_guard lock(dispatch.mutex);
    return dispatch.pending;
}

}  // namespace engine
