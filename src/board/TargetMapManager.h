#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "board/TileData.h"
#include "board/TileType.h"
#include "engine/data/OrderedMap.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

class LevelData;
class TileMap;

// The small picture of the level's target layout, and the win rule: whether the board matches the
// target of the level being played. The target tiles are children of this object, measured from its
// bottom-left corner.
class TargetMapManager : public engine::Component {
  public:
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Set by the scene: one target tile template per tile size, each with a child "Item".
    std::shared_ptr<const engine::Template> Target1x1Prefab;
    std::shared_ptr<const engine::Template> Target1x2Prefab;
    std::shared_ptr<const engine::Template> Target2x1Prefab;
    std::shared_ptr<const engine::Template> Target2x2Prefab;
    engine::OrderedMap<std::int32_t, engine::Ref<engine::SceneObject>> targetTileDict;
    float sizeAdapt = 1;

    // The level being played, whose target the win rule compares with: the level catalogue
    // installs it (a development scene may install its own, and puts back the one it replaced,
    // which this returns). Null when there is none.
    using CurrentLevelSource = std::function<const LevelData*()>;
    static CurrentLevelSource SetCurrentLevelSource(CurrentLevelSource source);
    static const LevelData* CurrentLevel();

    void OnDestroy() override;

    // Shows the level's target layout. A target record with an item but no picture ID is given the
    // fallback picture "1-11-1" in the level itself, which is what the win rule compares afterwards.
    void CreateTargetMap(LevelData& levelData);
    void ClearTargetMap();
    void CreateTargetTile(TileData& tileData);
    std::shared_ptr<const engine::Template> GetTargetPrefab(TileType type) const;
    // The size of the 1x1 target template; 100 x 100 without one.
    engine::Vector2 GetBaseUnitSize() const;
    // The win rule, against the current level's target.
    bool CheckMapMatchesTarget(const TileMap* tileMap) const;
};
