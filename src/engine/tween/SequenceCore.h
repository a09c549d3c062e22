#pragma once

#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine::detail {

// A timeline of tweens and callbacks played as one tween. Its tweens are owned and driven by it;
// the layout is fixed once the sequence starts playing.
class SequenceCore final : public TweenCore {
  public:
    ~SequenceCore() override;

    // Each returns false, logging why, when the sequence has started or the tween cannot go in.
    bool Append(const std::shared_ptr<TweenCore>& tween);
    bool Join(const std::shared_ptr<TweenCore>& tween);
    bool Insert(double time, const std::shared_ptr<TweenCore>& tween);
    bool Prepend(const std::shared_ptr<TweenCore>& tween);
    bool AppendInterval(double seconds);
    bool PrependInterval(double seconds);
    bool AppendCallback(TweenCallback callback);
    bool InsertCallback(double time, TweenCallback callback);

    void Rewind() override;

  protected:
    void ApplyAt(int cycle, double local) override;
    void KillChildren() override;

  private:
    struct Item {
        double start = 0;
        double span = 0;
        std::shared_ptr<TweenCore> tween;  // or a callback
        TweenCallback callback;
        bool reached = false;  // the play head has come to this tween since the last rewind
    };

    static Item TweenItem(double start, std::shared_ptr<TweenCore> tween);
    static Item CallbackItem(double start, TweenCallback callback);
    bool CanChangeLayout() const;
    bool CanNest(const std::shared_ptr<TweenCore>& tween) const;
    void Place(Item item);
    void ShiftAll(double seconds);
    double Playhead(int cycle, double local) const;
    void Seek(double from, double to);
    void RewindItems();

    std::vector<Item> items_;  // sorted by start; equal starts keep the order they came in
    double lastPlacedAt_ = 0;  // where the latest item or interval went: where Join puts the next
};

}  // namespace engine::detail
