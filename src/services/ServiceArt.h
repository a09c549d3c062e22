#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {
class Sprite;
}

// A picture of the game's generated UI art ("frame_panel", "btn_yellow", "icon_close"), with
// the nine-slice border the art build recorded for it. Null when the build has no such picture.
std::shared_ptr<const engine::Sprite> ServiceArt(std::string_view name);

// Puts a picture of the UI art on the Image of its object when it comes alive, so that the
// services' templates name their art by picture name.
class ServiceArtImage : public engine::Component {
  public:
    std::string art;
    void Awake() override;
};

void RegisterServiceArtComponents();
