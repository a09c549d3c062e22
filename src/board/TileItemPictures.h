#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Image;
class SceneObject;
class Sprite;
}  // namespace engine

// Where the tile views and the target view get their item pictures. The item picture service
// (ItemManager, which lives above the board) installs its lookup; without one, no picture comes
// back and each view keeps the picture its template shows.
class TileItemPictures {
  public:
    using Lookup = std::function<std::shared_ptr<const engine::Sprite>(const std::string& imageID)>;

    // Null removes the lookup.
    static void SetLookup(Lookup lookup);
    static bool HasLookup();
    // The picture for an item picture ID, or null.
    static std::shared_ptr<const engine::Sprite> Get(const std::string& imageID);
    // The image that shows the picture in an item holder: the holder's own, else the first among
    // its children; null without a holder or an image.
    static engine::Image* ImageOfHolder(engine::SceneObject* holder);
};
