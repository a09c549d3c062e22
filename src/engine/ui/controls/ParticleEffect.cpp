/*
 * Keeps a list of flying pieces in the object's local space. Play appends randomly chosen ones,
 * Update feeds game time to Simulate, which moves them and drops those past their life, and Draw
 * maps the survivors to world rectangles. Stop and disabling empty the list without sending
 * onFinished.
 */
#include "engine/ui/controls/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UIRect.h"

namespace engine {
namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
float Pick(ParticleEffect::Range r) {
    return Random::Range(r.min, r.max);
}
}  // namespace

ParticleEffect::ParticleEffect() {
    raycastTarget = false;
}
ParticleEffect::~ParticleEffect() = default;

void ParticleEffect::Play() {
    const Rect area = gameObject()->rect().rect();
    // A negative count throws nothing.
    const int n = std::max(0, count);
    pieces_.reserve(pieces_.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Piece p{};
        p.position = {Random::Range(area.xMin(), area.xMax()), Random::Range(area.yMin(), area.yMax())};
        const float angle = Pick(angleDegrees) * std::numbers::pi_v<float> / 180;
        const float launch = Pick(speed);
        p.velocity = {std::cos(angle) * launch, std::sin(angle) * launch};
        p.width = std::max(0.0f, Pick(size));
        // The floor gives even a zero or negative lifetime setting a brief existence.
        p.life = std::max(0.05f, Pick(lifetime));
        p.spin = Random::Range(0.0f, kTwoPi);
        p.spinSpeed = Pick(spinSpeed) * (Random::Value() < 0.5f ? -1 : 1);
        p.swayPhase = Random::Range(0.0f, kTwoPi);
        p.color = palette.empty()
                      ? Color::White()
                      : palette[static_cast<size_t>(Random::Range(0, static_cast<int>(palette.size())))];
        p.sprite = sprites.empty() ? -1 : Random::Range(0, static_cast<int>(sprites.size()));
        pieces_.push_back(p);
    }
}

void ParticleEffect::Stop() {
    pieces_.clear();
}

void ParticleEffect::Simulate(float dt) {
    if (dt <= 0 || pieces_.empty()) return;
    // Exponential decay makes the drag independent of frame length: at a rate of 1.6 about 20% of
    // the speed is left after one second, however it is divided into steps.
    const float keep = std::exp(-std::max(0.0f, airResistance) * dt);
    for (Piece& p : pieces_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.velocity = p.velocity * keep;
        // Sway is added to the position only, so it neither builds up in the velocity nor is
        // damped by the drag.
        const float sway = std::sin(p.swayPhase + p.age * 3) * swayAmplitude;
        p.position += p.velocity * dt + Vector2{sway * dt, 0};
        p.spin += p.spinSpeed * dt;
    }
    std::erase_if(pieces_, [](const Piece& p) { return p.age >= p.life; });
    // Reached only if there were pieces before this step, so it fires once per emptying; the loop
    // is over, so a listener may call Play again.
    if (pieces_.empty()) onFinished.Invoke();
}

void ParticleEffect::Update() {
    Simulate(Time::deltaTime());
}

void ParticleEffect::OnDisable() {
    Stop();
}

void ParticleEffect::Draw(IRenderer& renderer) {
    if (pieces_.empty()) return;
    const UIRect& r = gameObject()->rect();
    const Vector3 scale = r.lossyScale();
    const Color tone = drawColor();
    for (const Piece& p : pieces_) {
        const float remaining = p.life - p.age;
        // With a fadeTime of 0.5, a piece with 0.2 seconds left is drawn at 0.4 of its opacity.
        const float fade = fadeTime > 0 ? std::clamp(remaining / fadeTime, 0.0f, 1.0f) : 1.0f;
        Color c = tone * p.color;
        c.a *= fade;
        if (c.a <= 0) continue;
        // Turning about its long axis, a flat piece narrows to an edge and widens again.
        const float w = p.width * std::max(0.08f, std::abs(std::cos(p.spin))) * std::abs(scale.x);
        const float h = p.width * aspect * std::abs(scale.y);
        // Only the centre goes through the full transform; the rectangle stays upright even when
        // the object is rotated.
        const Vector2 at = r.TransformPoint(p.position);
        const Rect world{at.x - w / 2, at.y - h / 2, w, h};
        // The sprite list can have shrunk since the piece was thrown, so the stored index is
        // checked again and a plain quad used instead.
        const Sprite* sprite = p.sprite >= 0 && static_cast<size_t>(p.sprite) < sprites.size()
                                   ? sprites[p.sprite].get()
                                   : nullptr;
        if (sprite && sprite->texture)
            renderer.DrawTexture(*sprite->texture, sprite->rect, world, c);
        else
            renderer.FillRect(world, c);
    }
}

}  // namespace engine
