// The colours of the dragged band and the grid lines of the editor's board.
#include <algorithm>
#include <string>

#include "board/Tile.h"
#include "board/TileDragManager.h"
#include "board/TileMap.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace {

constexpr engine::Color kGridLineColor{0.3f, 0.3f, 0.3f, 0.5f};
constexpr engine::Color kRefusedColor{1.0f, 0.35f, 0.35f, 1.0f};

// Brightening can push a channel past 1, and the blend factor is a free setting; both are brought
// back into 0 to 1.
float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

engine::Color TileDragManager::BrightenedColorOf(engine::Color color) const {
    return {Clamp01(color.r * brightnessFactor), Clamp01(color.g * brightnessFactor),
            Clamp01(color.b * brightnessFactor), color.a};
}

// Brightens first, then moves each colour channel toward highlightColor by the blend factor; alpha
// stays that of the input. With a brightness of 1.2 and a blend of 0.5, a red of 0.5 becomes 0.6,
// then 0.8 when the highlight's red is 1.
engine::Color TileDragManager::HighlightColorOf(engine::Color color) const {
    const engine::Color bright = BrightenedColorOf(color);
    const float t = Clamp01(highlightBlendFactor);
    return {bright.r + (highlightColor.r - bright.r) * t, bright.g + (highlightColor.g - bright.g) * t,
            bright.b + (highlightColor.b - bright.b) * t, color.a};
}

// Keyed by record ID, so if two members of the group share an ID, the colour of the later one is
// kept.
engine::OrderedMap<std::int32_t, engine::Color> TileDragManager::NoteGroupColors() const {
    engine::OrderedMap<std::int32_t, engine::Color> colors;
    for (const auto& member : currentSlidingGroup)
        if (member && member->Data() && member->uiImage)
            colors.insert_or_assign(member->Data()->ID, member->uiImage->color);
    return colors;
}

// Switching on notes each member's colour before tinting it, and switching off puts the noted
// colours back. Switching on twice in a row would note the tinted colour as the original.
void TileDragManager::HighlightSlidingGroup(bool highlight) {
    if (highlight) {
        for (auto& member : currentSlidingGroup) {
            if (!member || !member->Data() || !member->uiImage) continue;
            engine::Color& color = member->uiImage->color;
            originalTileColors.insert_or_assign(member->Data()->ID, color);
            color = HighlightColorOf(color);
        }
        return;
    }
    for (auto& member : currentSlidingGroup) {
        if (!member || !member->Data() || !member->uiImage) continue;
        auto original = originalTileColors.find(member->Data()->ID);
        if (original != originalTileColors.end()) member->uiImage->color = original->second;
    }
    // From here on RestoreHighlightedTiles finds no noted colours, so it has an effect only while
    // the highlight is on.
    originalTileColors.clear();
}

// Gives a tile's real view and its wrapped copies the same colour, alpha included. The callers
// have checked tileMap, which is used here without a test.
void TileDragManager::ColorTileAndCopies(std::int32_t id, engine::Color color) {
    auto real = tileMap->tileDict.find(id);
    if (real != tileMap->tileDict.end() && real->second && real->second->uiImage)
        real->second->uiImage->color = color;
    auto copies = cycleTileDict.find(id);
    if (copies == cycleTileDict.end()) return;
    for (auto& copy : copies->second)
        if (copy && copy->uiImage) copy->uiImage->color = color;
}

// The tiles get the brightened form of their noted colour, without the blend toward
// highlightColor. IDs with no noted colour are left alone.
void TileDragManager::RestoreHighlightedTiles(const std::vector<std::int32_t>& highlightedTileIds) {
    if (highlightedTileIds.empty() || !tileMap) return;
    for (std::int32_t id : highlightedTileIds) {
        auto original = originalTileColors.find(id);
        if (original != originalTileColors.end()) ColorTileAndCopies(id, BrightenedColorOf(original->second));
    }
}

void TileDragManager::RestoreHighlightedTilesColor(
    const engine::OrderedMap<std::int32_t, engine::Color>& highlightedTiles) {
    if (highlightedTiles.empty() || !tileMap) return;
    for (const auto& [id, color] : highlightedTiles) ColorTileAndCopies(id, color);
}

// Makes the views outside the sliding group opaque. The group's colours are noted first and then
// written to its real tiles and copies alike, so a copy ends up with its group member's colour and
// alpha.
void TileDragManager::FixAllTilesTransparency() {
    if (!tileMap) return;
    const auto group = NoteGroupColors();
    ForEachView([&group](Tile& tile) {
        if (!tile.uiImage || !tile.Data() || group.contains(tile.Data()->ID)) return;
        tile.uiImage->color.a = 1;
    });
    RestoreHighlightedTilesColor(group);
}

// Replaces any earlier grid with a new one under the tile container; without a container nothing
// changes.
void TileDragManager::CreateGridVisuals(std::int32_t width, std::int32_t height) {
    if (!tileMap || !tileMap->TileMapContainer) return;
    ClearGridVisuals();
    engine::SceneObject* root = engine::SceneObject::Create("GridVisuals", tileMap->TileMapContainer.get());
    // Laid over the container, so that the lines measure from its bottom-left corner.
    root->rect().StretchToParent();
    root->rect().pivot = {0, 0};
    gridVisual = root;
    const engine::Vector2 cell = tileMap->GetScaledCellSize();

    auto addLine = [root](const std::string& name, engine::Vector2 pivot, engine::Vector2 position,
                          engine::Vector2 size) {
        engine::SceneObject* line = engine::SceneObject::Create(name, root);
        engine::UIRect& rect = line->rect();
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.pivot = pivot;
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        auto* image = line->AddComponent<engine::Image>();
        image->color = kGridLineColor;
        // The lines lie over the board and must not catch the pointer in place of what is beneath
        // them.
        image->raycastTarget = false;
    };
    for (std::int32_t i = 0; i <= height; ++i)
        addLine("HLine_" + std::to_string(i), {0, 0.5f}, {0, tileMap->GridToPixel({0, i}).y},
                {cell.x * static_cast<float>(width), 1});
    for (std::int32_t x = 0; x <= width; ++x)
        addLine("VLine_" + std::to_string(x), {0.5f, 0}, {tileMap->GridToPixel({x, 0}).x, 0},
                {1, cell.y * static_cast<float>(height)});
}

void TileDragManager::ClearGridVisuals() {
    if (gridVisual) {
        // Hidden first, so the old lines are out of sight even if the object outlasts this call.
        gridVisual->SetActive(false);
        engine::Destroy(gridVisual.get());
    }
    gridVisual = nullptr;
}

// Turns the tile and its wrapped copies to the refused colour at once, then fades to their own
// colour, back to the refused one and to their own again, 0.6 seconds in all.
void TileDragManager::FlashTile(std::int32_t tileId) {
    if (!tileMap) return;
    std::vector<Tile*> views;
    if (auto real = tileMap->tileDict.find(tileId); real != tileMap->tileDict.end() && real->second)
        views.push_back(real->second.get());
    if (auto copies = cycleTileDict.find(tileId); copies != cycleTileDict.end())
        for (const engine::Ref<Tile>& copy : copies->second)
            if (copy) views.push_back(copy.get());
    // Must come before the colours are read below: a view still flashing would otherwise have a
    // half-faded red noted as its own colour. This ends the flashes of other tiles too.
    StopFlashes();
    for (Tile* view : views) {
        if (!view->uiImage) continue;
        engine::Image& image = *view->uiImage;
        const engine::Color rest = image.color;
        flashing_.emplace_back(view, rest);
        image.color = kRefusedColor;
        // The image is set as the sequence's target so that StopFlashes can end it by that image.
        engine::Tweens::Sequence()
            .Append(engine::Tweens::DOColor(image, rest, 0.2f))
            .Append(engine::Tweens::DOColor(image, kRefusedColor, 0.15f))
            .Append(engine::Tweens::DOColor(image, rest, 0.25f))
            .SetTarget(&image);
    }
}

// Ends the flashes and puts back the colours noted by FlashTile, passing over views that no longer
// exist.
void TileDragManager::StopFlashes() {
    for (auto& [view, rest] : flashing_) {
        if (!view || !view->uiImage) continue;
        // Killed before the colour is written, since a running tween would overwrite it.
        engine::Tweens::Kill(view->uiImage.get());
        view->uiImage->color = rest;
    }
    flashing_.clear();
}
