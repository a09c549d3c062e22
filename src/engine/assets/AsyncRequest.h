#pragma once

#include <memory>

#include "engine/assets/Asset.h"
#include "engine/assets/AsyncOperation.h"
#include "engine/routine/Routine.h"

namespace engine {

// What an asynchronous load hands back at once: poll isDone (a routine waits with
// `co_await request->UntilDone();` while it holds the request), then read the result.
class AsyncRequest {
  public:
    // True once the result is there; it arrives on the main thread in a later frame.
    bool isDone() const { return !operation_ || operation_->isDone(); }
    // Finishes the load now, on this thread.
    void Complete() {
        if (operation_) operation_->Complete();
    }
    // Keep the request alive while waiting. (GCC 12 destroys what a lambda captures by value
    // inside a co_await expression too early, so the wait captures only `this`.)
    Until UntilDone() const {
        return Until([this] { return isDone(); });
    }
    void Track(std::shared_ptr<AsyncOperation> operation) { operation_ = std::move(operation); }

  private:
    std::shared_ptr<AsyncOperation> operation_;
};

// An asset loaded in the background, from a bundle or the resources folder.
class AssetRequest : public AsyncRequest {
  public:
    // Null until done, and when nothing was found.
    std::shared_ptr<Asset> asset;

    template <class T>
    std::shared_ptr<T> As() const {
        return AssetCast<T>(asset);
    }
};

using AssetBundleRequest = AssetRequest;
using ResourceRequest = AssetRequest;

}  // namespace engine
