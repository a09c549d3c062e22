#pragma once

namespace synth {

struct AdsrSpec {
    double attack = 0.005;   // seconds, linear rise from silence
    double decay = 0.2;      // seconds to fall (exponentially) close to the sustain level
    double sustain = 0.7;    // level while the key is held, 0..1
    double release = 0.15;   // seconds from key-up to exact silence
};

// An ADSR envelope stepped once a sample. The release curve is an exponential bent to reach exactly
// zero at its end, so a voice never stops on a step.
class Envelope {
  public:
    Envelope(const AdsrSpec& spec, double sampleRate, int gateSamples);

    double Next();
    // True once the release has run out; the voice can stop.
    bool Done() const { return sample_ > gateSamples_ + releaseSamples_; }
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
    double level_ = 0;
    double levelAtGateOff_ = 0;
};

}  // namespace synth
