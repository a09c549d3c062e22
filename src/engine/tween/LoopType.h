#pragma once

namespace engine {

// How a looping tween goes on after each loop: from the start again, back and forth, or
// onwards from where the previous loop ended.
enum class LoopType { Restart, Yoyo, Incremental };

}  // namespace engine
