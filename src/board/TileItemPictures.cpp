/*
 * Routes picture requests through one replaceable function shared by the whole program, and finds
 * the image component in an item holder that is to show a picture.
 */
#include "board/TileItemPictures.h"

#include <utility>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

namespace {
TileItemPictures::Lookup& CurrentLookup() {
    // A function-local static is built on first use, so a lookup installed during static
    // initialisation still finds it constructed.
    static TileItemPictures::Lookup lookup;
    return lookup;
}
}  // namespace

void TileItemPictures::SetLookup(Lookup lookup) {
    CurrentLookup() = std::move(lookup);
}

bool TileItemPictures::HasLookup() {
    return static_cast<bool>(CurrentLookup());
}

std::shared_ptr<const engine::Sprite> TileItemPictures::Get(const std::string& imageID) {
    const Lookup& lookup = CurrentLookup();
    return lookup ? lookup(imageID) : nullptr;
}

engine::Image* TileItemPictures::ImageOfHolder(engine::SceneObject* holder) {
    if (!holder) return nullptr;
    if (auto* image = holder->GetComponent<engine::Image>()) return image;
    return holder->GetComponentInChildren<engine::Image>(true);
}
