#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class AudioDataLoadState { Unloaded, Loaded, Failed };

// A sound as a WAV or Ogg Vorbis file: what its header says, and the file's bytes once loaded. Playing it is
// the audio player's business; this class only loads.
class AudioClip {
  public:
    // Reads the header of a WAV file (PCM or float samples). Null, with the reason in `error`,
    // when the bytes are not a WAV it can use. The clip keeps the bytes: its data is loaded.
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::string bytes, std::string& error);
    // The same for an Ogg Vorbis file (what the browser build ships its music as).
    static std::shared_ptr<AudioClip> FromOgg(std::string name, std::string bytes, std::string& error);
    // Either kind, told apart by the file's first bytes.
    static std::shared_ptr<AudioClip> FromFile(std::string name, std::string bytes, std::string& error);

    std::string name;
    float length = 0;  // seconds
    int channels = 0;
    int frequency = 0;  // samples per second
    int samples = 0;    // per channel
    int bitsPerSample = 0;

    // Makes the sound data available (reading it again when it was let go). True when loaded.
    bool LoadAudioData();
    // Lets the sound data go; LoadAudioData reads it again from where the clip came from.
    bool UnloadAudioData();
    AudioDataLoadState loadState() const { return loadState_; }
    // The whole file (WAV or Ogg: the mixer tells them apart) while loaded, empty otherwise.
    const std::string& wavData() const;
    // The same bytes, kept alive for a voice that plays from them after the clip lets them go.
    std::shared_ptr<const std::string> sharedData() const { return data_; }
    // Ogg Vorbis: the samples are decoded as they play.
    bool compressed() const { return compressed_; }

    // Where LoadAudioData reads the file from after UnloadAudioData.
    using Source = std::function<std::optional<std::string>(std::string& error)>;
    void SetSource(Source source) { source_ = std::move(source); }

  private:
    std::shared_ptr<const std::string> data_;
    Source source_;
    bool compressed_ = false;
    AudioDataLoadState loadState_ = AudioDataLoadState::Unloaded;
};

}  // namespace engine
