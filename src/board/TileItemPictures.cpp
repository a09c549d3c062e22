#include "board/TileItemPictures.h"

#include <utility>

namespace {
TileItemPictures::Lookup& CurrentLookup() {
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
