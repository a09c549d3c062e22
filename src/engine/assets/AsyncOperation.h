#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

// Work done on the loader thread whose result is handed over on the main thread, at the start
// of a later frame (never inside the frame that asked for it). Reading files, opening
// archives and decoding run there; `deliver` then publishes the result where game code reads
// it, so game code only ever sees finished results on its own thread.
class AsyncOperation {
  public:
    // `work` runs on the loader thread (or inside Complete); `deliver` on the main thread.
    static std::shared_ptr<AsyncOperation> Start(std::function<void()> work, std::function<void()> deliver);

    // Headless runs: every operation is delivered at the start of the frame after the one that
    // asked for it, waiting for the loader when it is not done yet, so that a run that steps N
    // frames sees the same picture every time. Off (the default): delivered in the first frame
    // after the loader finished, as a window does so as not to stall.
    static void SetDeliverNextFrame(bool on);

    // Main thread: true once the result has been delivered.
    bool isDone() const { return delivered_; }
    // Main thread: finishes now. Runs the work here when the loader has not begun it yet, else
    // waits for the loader, then delivers at once.
    void Complete();

    struct State;
    explicit AsyncOperation(std::shared_ptr<State> state);

  private:
    friend struct AsyncDispatch;
    void Deliver();

    std::shared_ptr<State> state_;
    bool delivered_ = false;
};

// How many operations are queued or in flight; for tests and the driver.
std::size_t PendingAsyncOperations();

}  // namespace engine
