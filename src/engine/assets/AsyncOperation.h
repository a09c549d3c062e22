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
