#pragma once

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/controls/UIEvent.h"

namespace engine {

class Sprite;

// A confetti burst: Play throws `count` small pieces out of this object's rectangle; they fly
// up and out, slow down in the air, fall, flutter (turning edge-on and back, swaying sideways)
// and fade out at the end of their lives. Distances are in this object's local units; the
// pointer passes through. Runs on game time, so pausing the game freezes it.
class ParticleEffect : public Graphic {
  public:
    struct Range {
        float min;
        float max;
    };

    ParticleEffect();
    ~ParticleEffect() override;

    int count = 120;
    Range speed{900, 1800};       // units per second at launch
    Range angleDegrees{60, 120};  // launch direction; 90 is straight up
    Range lifetime{1.8f, 3.0f};   // seconds
    Range size{16, 30};           // width of a piece; its height is `aspect` times that
    float aspect = 0.6f;
    float gravity = 1600;        // units per second squared, downwards
    float airResistance = 1.6f;  // share of the speed lost per second, as a rate
    Range spinSpeed{4, 12};      // radians per second, either way
    float swayAmplitude = 60;    // sideways drift, units per second
    float fadeTime = 0.5f;       // seconds at the end of a life spent fading out
    // Each piece takes one at random (times the graphic's colour); white when empty.
    std::vector<Color> palette{{0.96f, 0.26f, 0.21f, 1}, {1.0f, 0.76f, 0.03f, 1},  {0.30f, 0.69f, 0.31f, 1},
                               {0.13f, 0.59f, 0.95f, 1}, {0.61f, 0.15f, 0.69f, 1}, {1.0f, 0.60f, 0.0f, 1}};
    // Drawn for the pieces instead of plain quads when any are given.
    std::vector<std::shared_ptr<const Sprite>> sprites;

    // Sent once the last piece of a burst has gone.
    UIEvent<> onFinished;

    // Starts a new burst, on top of pieces still flying.
    void Play();
    // Removes every piece at once.
    void Stop();
    bool isPlaying() const { return !pieces_.empty(); }
    size_t particleCount() const { return pieces_.size(); }

    // Advances the pieces; the update calls it with the frame's game time.
    void Simulate(float dt);

    void Update() override;
    void OnDisable() override;
    void Draw(IRenderer& renderer) override;
    bool Raycast(Vector2) const override { return false; }

  private:
    struct Piece {
        Vector2 position;  // local units, from the pivot
        Vector2 velocity;
        float width;
        float age;
        float life;
        float spin;
        float spinSpeed;
        float swayPhase;
        Color color;
        int sprite;  // index into sprites, or -1
    };
    std::vector<Piece> pieces_;
};

}  // namespace engine
