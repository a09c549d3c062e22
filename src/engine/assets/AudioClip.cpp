/*
 * Parses the headers of a WAV or Ogg Vorbis file held in memory and makes a clip that keeps the
 * whole file; no samples are decoded here. FromFile picks the parser by the leading bytes, and
 * each parser returns either a clip in the Loaded state or null with a reason in `error`.
 * Afterwards, unloading drops the bytes and loading fetches them again through the source, while
 * the header values stay as first read.
 */
#include "engine/assets/AudioClip.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/log/Log.h"

namespace engine {
namespace {

// Little-endian whatever the host: 44 AC 00 00 gives 0xAC44, or 44100. Nothing is checked here, so
// the caller must know that four bytes exist at `at`. The top byte is widened first because
// shifting it as a signed int could overflow.
uint32_t U32(std::string_view b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t U16(std::string_view b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// FromWav fills this by position, so the order of the fields matters.
struct WavFormat {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

uint64_t U64(std::string_view b, size_t at) {
    return U32(b, at) | (static_cast<uint64_t>(U32(b, at + 4)) << 32);
}

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::string bytes, std::string& error) {
    const std::string_view b = bytes;
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") {
        error = "not a WAV file (no RIFF/WAVE header)";
        return nullptr;
    }
    std::optional<WavFormat> format;
    std::optional<uint64_t> dataSize;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string_view id = b.substr(at, 4);
        const uint64_t size = U32(b, at + 4);
        const size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > b.size()) {
                error = "the format chunk is cut short";
                return nullptr;
            }
            WavFormat f{U16(b, body), U16(b, body + 2), U32(b, body + 4), U16(b, body + 12),
                        U16(b, body + 14)};
            // The extensible form keeps the real encoding 24 bytes into the chunk. When the chunk
            // is too short for that, the value stays 0xFFFE and is refused below.
            if (f.format == kExtensible && size >= 26 && body + 26 <= b.size()) f.format = U16(b, body + 24);
            format = f;
        } else if (id == "data") {
            // A writer that streamed the file may leave the size too large; what is there counts.
            dataSize = std::min<uint64_t>(size, b.size() - body);
            // Nothing after the data is read, so the format chunk has to come before it.
            break;
        }
        // An odd-sized body is followed by a pad byte that its size leaves out: a 5-byte chunk at
        // 36 has its body at 44, and the next chunk starts at 50.
        at = body + static_cast<size_t>(size) + (size & 1);
    }
    if (!format) {
        error = "no format chunk";
        return nullptr;
    }
    if (!dataSize) {
        error = "no data chunk";
        return nullptr;
    }
    if (format->format != kPcm && format->format != kFloat) {
        error = "unsupported sample encoding " + std::to_string(format->format);
        return nullptr;
    }
    if (format->channels == 0 || format->rate == 0 || format->bits == 0 || format->bits % 8 != 0) {
        error = "impossible format values";
        return nullptr;
    }
    // The checks above keep this at 1 or more, so it can divide. For 16-bit stereo without a block
    // size it is 2 * 16 / 8 = 4, and 176400 data bytes make 44100 samples per channel.
    const uint32_t frameBytes =
        format->blockAlign ? format->blockAlign : format->channels * format->bits / 8u;

    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = format->channels;
    clip->frequency = static_cast<int>(format->rate);
    clip->bitsPerSample = format->bits;
    clip->samples = static_cast<int>(*dataSize / frameBytes);
    clip->length = static_cast<float>(static_cast<double>(clip->samples) / format->rate);
    // `b` views `bytes`, so this move must follow the last read through it.
    clip->data_ = std::make_shared<const std::string>(std::move(bytes));
    clip->loadState_ = AudioDataLoadState::Loaded;
    return clip;
}

// An Ogg Vorbis file: the first page carries the identification header (channels, rate); the
// granule position of the last page is the stream's length in samples.
std::shared_ptr<AudioClip> AudioClip::FromOgg(std::string name, std::string bytes, std::string& error) {
    const std::string_view b = bytes;
    constexpr size_t kPageHeader = 27;
    if (b.size() < kPageHeader || b.substr(0, 4) != "OggS") {
        error = "not an Ogg file (no OggS page)";
        return nullptr;
    }
    const size_t segments = static_cast<unsigned char>(b[26]);
    // The segment table, one byte per segment, precedes the packet: with one segment the packet
    // starts at 28 and the rate is at 40.
    const size_t packet = kPageHeader + segments;
    if (packet + 16 > b.size() || b.substr(packet, 7) != "\x01vorbis") {
        error = "the first Ogg page holds no Vorbis identification header";
        return nullptr;
    }
    const int channels = static_cast<unsigned char>(b[packet + 11]);
    const uint32_t rate = U32(b, packet + 12);
    if (channels == 0 || rate == 0) {
        error = "impossible format values";
        return nullptr;
    }
    const size_t last = b.rfind("OggS");
    // The search finds at least the page at 0. A last page cut off within its header counts as
    // length 0.
    const uint64_t granule = last + kPageHeader <= b.size() ? U64(b, last + 6) : 0;
    // All ones means that no packet ends on the page; the upper bound keeps the cast to int in
    // range.
    if (granule == ~uint64_t{0} || granule > static_cast<uint64_t>(INT32_MAX)) {
        error = "the last Ogg page gives no length";
        return nullptr;
    }

    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels = channels;
    clip->frequency = static_cast<int>(rate);
    clip->bitsPerSample = 16;  // what the decoder hands out
    clip->samples = static_cast<int>(granule);
    clip->length = static_cast<float>(static_cast<double>(granule) / rate);
    clip->compressed_ = true;
    clip->data_ = std::make_shared<const std::string>(std::move(bytes));
    clip->loadState_ = AudioDataLoadState::Loaded;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(std::string name, std::string bytes, std::string& error) {
    if (bytes.compare(0, 4, "OggS") == 0) return FromOgg(std::move(name), std::move(bytes), error);
    return FromWav(std::move(name), std::move(bytes), error);
}

bool AudioClip::LoadAudioData() {
    if (loadState_ == AudioDataLoadState::Loaded) return true;
    std::string error = "the clip has no source to read from";
    std::optional<std::string> bytes = source_ ? source_(error) : std::nullopt;
    if (!bytes) {
        Log::Error("[AudioClip] cannot load the data of {0}: {1}", name, error);
        // Not final: the next call tries the source again.
        loadState_ = AudioDataLoadState::Failed;
        return false;
    }
    data_ = std::make_shared<const std::string>(std::move(*bytes));
    loadState_ = AudioDataLoadState::Loaded;
    return true;
}

const std::string& AudioClip::wavData() const {
    // Gives the returned reference something to refer to while no data is held.
    static const std::string none;
    return data_ ? *data_ : none;
}

bool AudioClip::UnloadAudioData() {
    // Drops only the clip's own share; holders of sharedData keep the bytes alive.
    data_.reset();
    loadState_ = AudioDataLoadState::Unloaded;
    return true;
}

}  // namespace engine
