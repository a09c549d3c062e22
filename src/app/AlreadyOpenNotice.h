#pragma once

#include <string>

#include "engine/scene/Component.h"

// The scene a second game on the same data folder shows instead of the game: the game is already
// open (its saves are the other game's to write), a button to close this one, which also closes
// by itself a few seconds later. Nothing here reads or writes the data folder.
class AlreadyOpenNotice : public engine::Component {
  public:
    static constexpr float SECONDS_SHOWN = 6;
    // The folder the other game holds, shown to the player.
    static inline std::string folder;

    static void RegisterComponentType();

    void Start() override;
    void Update() override;

  private:
    float shownFor_ = 0;
};

// The scene's name in the build order.
inline constexpr const char* kAlreadyOpenScene = "already-open";
