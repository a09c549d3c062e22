#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

class AssetBundle;
class AsyncOperation;
class Texture;

// A GET of a packaged file: a "file://" URL or a plain local path. Other schemes fail with
// "unsupported scheme".
//   Get(url)     reads at once; the request is done when Get returns.
//   Send(url)    reads on the loader thread; isDone turns true on the main thread in a later
//                frame (a routine holding it waits with `co_await request->UntilDone();`).
class WebRequest {
  public:
    enum class Result { InProgress, Success, Failure };
    // What the downloaded bytes become besides `text` and `bytes`.
    enum class Download { Buffer, Texture, AssetBundle };

    static WebRequest Get(const std::string& url);
    static std::shared_ptr<WebRequest> Send(const std::string& url, Download download = Download::Buffer);

    // Blocks until the request is done (a sent request is finished on this thread).
    void Wait();
    // For routines; the request must stay alive while it is awaited.
    Until UntilDone() const {
        return Until([this] { return isDone; });
    }

    std::string url;
    bool isDone = false;
    Result result = Result::InProgress;
    std::string text;
    std::vector<std::uint8_t> bytes;
    std::string error;
    // Download::Texture: the decoded picture. Download::AssetBundle: the opened bundle.
    std::shared_ptr<Texture> texture;
    std::shared_ptr<AssetBundle> assetBundle;

  private:
    std::shared_ptr<AsyncOperation> operation_;
};

}  // namespace engine
