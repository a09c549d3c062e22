#pragma once

namespace synth {

struct AdsrSpec {
    double attack = 0.005;  // seconds, linear rise from silence
    double decay = 0.2;     // seconds to fall (exponentially) close to the sustain level
    double sustain = 0.7;   // level while the key is held, 0..1
    double release = 0.15;  // seconds from key-up to exact silence
};

// An ADSR envelope, applied block by block. The release curve is an exponential bent to reach
// exactly zero at its end, so a voice never stops on a step.
class Envelope {
  public:
    Envelope(const AdsrSpec& spec, double sampleRate, int gateSamples);

    // Multiplies `count` samples by the envelope, stepping it on.
    void ApplyBlock(double* block, int count) {
        int sample = sample_;
        double level = level_;
        for (int i = 0; i < count; ++i, ++sample) {
            if (sample < gateSamples_) {
                if (sample < attackSamples_) {
                    level = static_cast<double>(sample) / attackSamples_;
                } else {
                    level = spec_.sustain + (1.0 - spec_.sustain) * decayState_;
                    decayState_ *= decayCoefficient_;
                }
                levelAtGateOff_ = level;
            } else if (sample < gateSamples_ + releaseSamples_) {
                level = levelAtGateOff_ * (releaseState_ - releaseFloor_) / (1.0 - releaseFloor_);
                releaseState_ *= releaseCoefficient_;
            } else {
                level = 0;
            }
            block[i] *= level;
        }
        sample_ = sample;
        level_ = level;
    }
    // True once nothing more will sound: the release has run out, or a note without sustain has
    // decayed below hearing (-80 dB) before its key-up.
    bool Silent() const {
        return sample_ > gateSamples_ + releaseSamples_ ||
               (spec_.sustain == 0 && sample_ > attackSamples_ && level_ < 1e-4);
    }
    int TotalSamples() const { return gateSamples_ + releaseSamples_ + 1; }

  private:
    AdsrSpec spec_;
    int gateSamples_;
    int attackSamples_;
    int releaseSamples_;
    int sample_ = 0;
    double decayCoefficient_;
    double decayState_ = 1.0;
    double releaseCoefficient_;
    double releaseState_ = 1.0;
    double releaseFloor_;
    double level_ = 0;
    double levelAtGateOff_ = 0;
};

}  // namespace synth
