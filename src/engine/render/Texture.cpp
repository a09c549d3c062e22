#include "engine/render/Texture.h"

#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "engine/io/FileSystem.h"
#include "engine/io/ReadableFile.h"
#include "engine/log/Log.h"
#include "engine/render/PngCodec.h"
#include "engine/render/TextureFile.h"
#include "engine/render/WorkerPool.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextTextureId{1};
std::mutex g_retiredMutex;
std::vector<uint64_t> g_retired;
std::atomic<size_t> g_pendingDecodes{0};
#ifdef __EMSCRIPTEN__
// The browser starts a worker for every thread the game may run at once before the game starts,
// each one costing time at the page's start (cmake/WebLink.cmake sizes the pool): four decoders.
constexpr unsigned kMaxDecodeThreads = 4;
#else
constexpr unsigned kMaxDecodeThreads = 8;
#endif
std::mutex g_copiedMutex;
// Deferred textures a renderer has copied, the least recently copied first: their pixels are
// kept while they fit kKeptPixelBytes, for the next drawn size of them (a tween, a panel that
// slides in at another scale) to need no decode; past it the oldest are let go.
constexpr size_t kKeptPixelBytes = 24u << 20;
std::atomic<size_t> g_keptPixelBudget{kKeptPixelBytes};
std::list<const Texture*> g_copied;
std::unordered_map<const Texture*, std::list<const Texture*>::iterator> g_copiedAt;
size_t g_copiedBytes = 0;

void ForgetCopiedLocked(const Texture* texture) {
    auto at = g_copiedAt.find(texture);
    if (at == g_copiedAt.end()) return;
    g_copiedBytes -= texture->bytes();
    g_copied.erase(at->second);
    g_copiedAt.erase(at);
}

// Freed pixels, and what the decoder threads left behind, go back to the system once there is
// much of it: glibc keeps each thread's heap otherwise. Below that they stay, for the next
// pictures to reuse without the kernel mapping and clearing fresh pages again.
[[maybe_unused]] constexpr size_t kFreeKeptBytes = 24u << 20;
void ReturnFreedMemory() {
#ifdef __GLIBC__
    if (mallinfo2().fordblks > kFreeKeptBytes) malloc_trim(0);
#endif
}

std::atomic<size_t> g_aheadBytes{0};

// The background decoders: a few threads for the whole run that decode, one by one, the
// pictures handed over by DecodeAhead. They hold each texture until it is decoded.
class AheadDecoders {
  public:
    static AheadDecoders& Get() {
        static AheadDecoders decoders;
        return decoders;
    }
    ~AheadDecoders() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        for (auto& thread : threads_) thread.join();
    }
    void Add(std::shared_ptr<const Texture> texture) {
        {
            std::lock_guard lock(mutex_);
            Start();
            queuedBytes_ += texture->bytes();
            queue_.push_back(std::move(texture));
        }
        wake_.notify_one();
    }
    // Pixels let go of: freeing a large block unmaps it, which the frame need not wait for.
    void Discard(std::vector<std::vector<uint8_t>> pixels) {
        {
            std::lock_guard lock(mutex_);
            Start();
            for (auto& p : pixels) discard_.push_back(std::move(p));
        }
        wake_.notify_one();
    }
    size_t queuedBytes() {
        std::lock_guard lock(mutex_);
        return queuedBytes_;
    }
    bool idle() {
        std::lock_guard lock(mutex_);
        return queue_.empty() && busy_ == 0;
    }

  private:
    static constexpr unsigned kThreads = 2;
    void Start() {
        if (threads_.empty())
            for (unsigned i = 0; i < kThreads; ++i) threads_.emplace_back([this] { Run(); });
    }
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty() || !discard_.empty(); });
            if (stop_) return;
            if (!discard_.empty()) {
                std::vector<std::vector<uint8_t>> freed = std::move(discard_);
                discard_.clear();
                lock.unlock();
                freed.clear();
                ReturnFreedMemory();
                lock.lock();
                continue;
            }
            std::shared_ptr<const Texture> texture = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
            lock.unlock();
            if (!texture->decoded()) texture->pixels();
            const size_t bytes = texture->bytes();
            texture.reset();
            lock.lock();
            --busy_;
            queuedBytes_ -= bytes;
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<const Texture>> queue_;
    std::vector<std::vector<uint8_t>> discard_;
    std::vector<std::thread> threads_;
    size_t queuedBytes_ = 0;
    unsigned busy_ = 0;
    bool stop_ = false;
};
}  // namespace

// The list is emptied as it is returned, so each id is reported to one caller, who must act on it.
std::vector<uint64_t> TakeRetiredTextureIds() {
    std::lock_guard lock(g_retiredMutex);
    return std::exchange(g_retired, {});
}

Texture::~Texture() {
    if (!decoded_) --g_pendingDecodes;
    LeaveAhead();
    {
        std::lock_guard lock(g_copiedMutex);
        ForgetCopiedLocked(this);
    }
    std::lock_guard lock(g_retiredMutex);
    g_retired.push_back(id_);
}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : width_(width), height_(height), rgba_(std::move(rgba)), name_(std::move(name)), id_(g_nextTextureId++) {
    // The buffer is made to match the size: 2×2 means 16 bytes, with missing ones filled with
    // zeros and surplus ones cut. A negative side counts as 0.
    rgba_.resize(static_cast<size_t>(std::max(width_, 0)) * static_cast<size_t>(std::max(height_, 0)) * 4);
}

Texture::Texture(int width, int height, Decoder decoder, std::string name)
    : width_(width),
      height_(height),
      decoder_(std::move(decoder)),
      name_(std::move(name)),
      id_(g_nextTextureId++) {
    if (decoder_) {
        decoded_ = false;
        holds_ = false;
        ++g_pendingDecodes;
    }
}

// Stays true after the first decode, while holdsPixels() turns false again when the pixels are
// released.
bool Texture::decoded() const {
    return decoded_.load(std::memory_order_acquire);
}

bool Texture::holdsPixels() const {
    return holds_.load(std::memory_order_acquire);
}

size_t Texture::bytes() const {
    return static_cast<size_t>(std::max(width_, 0)) * static_cast<size_t>(std::max(height_, 0)) * 4;
}

void Texture::LeaveAhead() const {
    if (ahead_.exchange(false)) g_aheadBytes -= bytes();
}

size_t Texture::AheadBytes() {
    return g_aheadBytes;
}

bool Texture::AheadIdle() {
    return AheadDecoders::Get().idle();
}

bool Texture::DecodeAhead(const std::vector<std::shared_ptr<const Texture>>& textures, size_t budgetBytes) {
#ifdef __EMSCRIPTEN__
    // The browser's workers are made with the page, exactly as many as the game's threads (see
    // docs/architecture.md): two more decoders would wait for workers that never come.
    (void)textures;
    (void)budgetBytes;
    return false;
#endif
    AheadDecoders& decoders = AheadDecoders::Get();
    size_t planned = g_aheadBytes + decoders.queuedBytes();
    bool handed = false;
    for (const auto& texture : textures) {
        if (!texture || texture->decoded() || texture->queuedAhead_) continue;
        if (planned + texture->bytes() > budgetBytes) break;
        texture->queuedAhead_ = true;
        planned += texture->bytes();
        decoders.Add(texture);
        handed = true;
    }
    return handed || !decoders.idle();
}

void Texture::PixelsCopied() const {
    LeaveAhead();
    if (!decoder_ || keep_) return;
    std::lock_guard lock(g_copiedMutex);
    ForgetCopiedLocked(this);
    g_copied.push_back(this);
    g_copiedAt[this] = std::prev(g_copied.end());
    g_copiedBytes += bytes();
}

size_t Texture::SetKeptPixelBudget(size_t bytes) {
    return g_keptPixelBudget.exchange(bytes);
}

bool Texture::ReleaseCopiedPixels(bool busyFrame) {
    // A quiet frame lets go of about one full-screen picture's pixels: the rest on the next ones.
    constexpr size_t kQuietFrameRelease = 8u << 20;
    return busyFrame ? ReleaseCopiedPixelsPast(2 * g_keptPixelBudget)
                     : ReleaseCopiedPixelsPast(g_keptPixelBudget, kQuietFrameRelease);
}

bool Texture::ReleaseAllCopiedPixels() {
    const bool released = ReleaseCopiedPixelsPast(0, SIZE_MAX, false);
#ifdef __GLIBC__
    malloc_trim(0);  // and the free memory kept for the next pictures
#endif
    return released;
}

bool Texture::ReleaseCopiedPixelsPast(size_t budget, size_t atMost, bool freeAside) {
    std::vector<const Texture*> oldest;
    {
        std::lock_guard lock(g_copiedMutex);
        size_t letGo = 0;
        while (g_copiedBytes > budget && !g_copied.empty() && letGo < atMost) {
            letGo += g_copied.front()->bytes();
            oldest.push_back(g_copied.front());
            ForgetCopiedLocked(g_copied.front());
        }
    }
    std::vector<std::vector<uint8_t>> freed;
    for (const Texture* texture : oldest)
        if (auto pixels = texture->Release()) freed.push_back(std::move(*pixels));
    if (freed.empty()) return false;
#ifdef __EMSCRIPTEN__
    freeAside = false;  // the browser's workers are all the game's own threads (see DecodeAhead)
#endif
    if (freeAside) {
        AheadDecoders::Get().Discard(std::move(freed));
    } else {
        freed.clear();
        ReturnFreedMemory();
    }
    return true;
}

std::optional<std::vector<uint8_t>> Texture::Release() const {
    std::lock_guard lock(decodeMutex_);
    if (keep_ || !holds_) return std::nullopt;
    holds_.store(false, std::memory_order_release);
    return std::exchange(rgba_, {});
}

size_t Texture::PendingDecodes() {
    return g_pendingDecodes;
}

void Texture::DecodeTogether(const std::vector<const Texture*>& textures,
                             const std::function<void()>& alongside) {
    // A picture drawn many times (the tiles of a board share their face) is one decode.
    std::vector<const Texture*> work;
    for (const Texture* t : textures)
        if (t && !t->decoded() && std::find(work.begin(), work.end(), t) == work.end()) work.push_back(t);
    const size_t threads = work.size() + (alongside ? 1 : 0);
    if (threads < 2) {
        if (alongside) alongside();
        for (const Texture* t : work) t->pixels();
        return;
    }
    // The largest first, so that no thread is left with a large one at the end.
    std::stable_sort(work.begin(), work.end(),
                     [](const Texture* a, const Texture* b) { return a->bytes() > b->bytes(); });
#ifdef __EMSCRIPTEN__
    WorkerPool pool(WorkerPool::HelpersFor(std::min<size_t>(threads, kMaxDecodeThreads)));
#else
    WorkerPool& pool = WorkerPool::Frames();  // its threads kept: a first frame need not start them
#endif
    pool.Run(
        work.size(), [&](size_t i) { work[i]->pixels(); }, alongside);
    ReturnFreedMemory();
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (!holdsPixels()) {
        std::lock_guard lock(decodeMutex_);
        // Checked again under the lock: a thread that waited while another decoded finds the
        // pixels there and does not decode twice.
        if (!holdsPixels()) {
            // Asked for again after they were let go: this texture is drawn at changing sizes.
            if (decoded()) keep_ = true;
            Decode();
        }
    }
    return rgba_;
}

void Texture::Decode() const {
    std::string error;
    std::optional<std::vector<uint8_t>> decoded;
    try {
        decoded = decoder_(error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    const size_t size =
        static_cast<size_t>(std::max(width_, 0)) * static_cast<size_t>(std::max(height_, 0)) * 4;
    if (decoded && decoded->size() != size) {
        error = "the picture is not the size announced";
        decoded.reset();
    }
    if (!decoded) {
        Log::Error("Picture {0} could not be decoded: {1}; drawn transparent", name_, error);
        decoded.emplace(size, 0);
    }
    rgba_ = std::move(*decoded);
    holds_.store(true, std::memory_order_release);
    if (queuedAhead_ && !decoded_ && !ahead_.exchange(true)) g_aheadBytes += bytes();
    if (!decoded_) {
        --g_pendingDecodes;
        decoded_.store(true, std::memory_order_release);
    }
}

std::shared_ptr<Texture> Texture::LoadPng(const std::filesystem::path& file, std::string& error) {
    auto bytes = File::ReadAllText(file, error);
    return bytes ? LoadPngFromMemory(*bytes, file.stem().string(), error) : nullptr;
}

std::shared_ptr<Texture> Texture::LoadPngFromMemory(std::string_view bytes, std::string name,
                                                    std::string& error) {
    auto picture = DecodePng(bytes, error);
    if (!picture) return nullptr;
    return std::make_shared<Texture>(picture->width, picture->height, std::move(picture->rgba),
                                     std::move(name));
}

bool Texture::PngSize(std::string_view header, int& width, int& height) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (header.size() < 24 || std::memcmp(header.data(), kSignature, 8) != 0 ||
        header.substr(12, 4) != "IHDR")
        return false;
    // Puts four bytes together, highest first: 00 00 01 40 gives 320.
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(header[at + i]);
        return v;
    };
    const uint32_t w = be32(16), h = be32(20);
    // The limits also keep the casts to int in range. On failure `width` and `height` are left as
    // they were.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

namespace {
std::optional<std::vector<uint8_t>> SizedPixels(std::optional<DecodedPicture> picture, int width, int height,
                                                std::string& error) {
    if (!picture) return std::nullopt;
    if (picture->width != width || picture->height != height) {
        error = "the picture is not the size announced";
        return std::nullopt;
    }
    return std::move(picture->rgba);
}

std::optional<std::vector<uint8_t>> DecodePngBytes(std::string_view bytes, int width, int height,
                                                   std::string& error) {
    return SizedPixels(DecodePng(bytes, error), width, height, error);
}

// The stored form of "X.png" is "X.tpx" beside it.
std::filesystem::path StoredTwin(std::filesystem::path png) {
    return png.replace_extension(kTextureFileExtension);
}

// The first bytes of an opened file (fewer when it is shorter).
std::string FirstBytes(const ReadableFile& file, size_t count) {
    std::string header(count, '\0');
    const ssize_t got = ::pread(file.descriptor(), header.data(), header.size(), 0);
    header.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return header;
}
}  // namespace

std::shared_ptr<Texture> Texture::DeferPngBytes(int width, int height, std::string name,
                                                ByteReader readBytes) {
    auto decode = [readBytes = std::move(readBytes), width, height](std::string& error) {
        auto bytes = readBytes(error);
        return bytes ? DecodePngBytes(*bytes, width, height, error) : std::nullopt;
    };
    return std::make_shared<Texture>(width, height, std::move(decode), std::move(name));
}

std::shared_ptr<Texture> Texture::DeferPictureBytes(int width, int height, std::string name,
                                                    ByteReader readStored, ByteReader readPng) {
    if (!TextureFilesSupported()) return DeferPngBytes(width, height, std::move(name), std::move(readPng));
    auto decode = [readStored = std::move(readStored), readPng = std::move(readPng), width, height,
                   name](std::string& error) {
        std::string why;
        if (auto stored = readStored(why)) {
            if (auto pixels = SizedPixels(DecodeTextureFile(*stored, why), width, height, why)) return pixels;
            Log::Warning("The stored form of picture {0} cannot be used ({1}); its PNG is read instead", name,
                         why);
        }
        auto bytes = readPng(error);
        return bytes ? DecodePngBytes(*bytes, width, height, error) : std::nullopt;
    };
    return std::make_shared<Texture>(width, height, std::move(decode), std::move(name));
}

std::shared_ptr<Texture> Texture::DeferPng(const std::filesystem::path& file, std::string& error) {
    auto readPng = [file](std::string& why) { return File::ReadAllText(file, why); };
    if (TextureFilesSupported() && file.extension() == ".png") {
        const std::filesystem::path stored = StoredTwin(file);
        std::string why;
        if (auto opened = ReadableFile::Open(stored, File::kTextLimit, why)) {
            int width = 0, height = 0;
            if (TextureFileSize(FirstBytes(*opened, kTextureFileHeaderBytes), width, height, why))
                return DeferPictureBytes(
                    width, height, file.stem().string(),
                    [stored](std::string& reason) { return File::ReadAllText(stored, reason); }, readPng);
            Log::Warning("Picture {0} cannot be used ({1}); its PNG is read instead", stored.string(), why);
        }
    }
    auto opened = ReadableFile::Open(file, File::kTextLimit, error);
    if (!opened) return nullptr;
    int width = 0, height = 0;
    if (!PngSize(FirstBytes(*opened, 24), width, height)) {
        error = "not a PNG file";
        return nullptr;
    }
    return DeferPngBytes(width, height, file.stem().string(), std::move(readPng));
}

// Built on the first call and shared from then on, so every user gets the same id.
std::shared_ptr<const Texture> Texture::White() {
    static const std::shared_ptr<const Texture> white =
        std::make_shared<Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255}, "white");
    return white;
}

}  // namespace engine
