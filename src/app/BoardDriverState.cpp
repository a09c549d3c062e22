/*
 * Turns a board's live state into one flat JSON object for the driver, reading the map, its drag
 * manager and the target without changing them. Both pointers may be null: the same keys are still
 * written, with neutral values such as width 0, scale 1 and an empty tile list, so a reader needs
 * no special case. The two counters are passed through as given.
 */
#include "app/BoardDriverState.h"

#include <cstddef>
#include <cstdint>

#include "board/TargetMapManager.h"
#include "board/TileData.h"
#include "board/TileDragManager.h"
#include "board/TileMap.h"

nlohmann::ordered_json DescribeBoard(const TileMap* map, const TargetMapManager* target, int mapMoves,
                                     int dragEnds) {
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    const TileDragManager* drag = map ? map->dragManager.get() : nullptr;
    const engine::Vector2 cell = map ? map->GetCellSize() : engine::Vector2{};
    nlohmann::ordered_json tiles = nlohmann::ordered_json::array();
    std::size_t copies = 0;
    if (map) {
        for (const TileData& tile : map->CurrentTiles())
            tiles.push_back({{"ID", tile.ID},
                             {"X", tile.X},
                             {"Y", tile.Y},
                             {"Type", static_cast<std::int32_t>(tile.Type)},
                             {"HasItem", tile.HasItem},
                             {"ItemImageID", tile.ItemImageID}});
    }
    // Counts live pointers and not list lengths, since an entry may be null: lists of 8 and 7 with
    // one null in the second count as 14 copies.
    if (drag)
        for (const auto& [id, list] : drag->cycleTileDict)
            for (const auto& copy : list)
                if (copy) ++copies;
    state["width"] = map ? map->Width() : 0;
    state["height"] = map ? map->Height() : 0;
    state["sizeAdapt"] = map ? map->SizeAdapt() : 1.0f;
    state["cell"] = {cell.x, cell.y};
    state["tiles"] = std::move(tiles);
    state["cycleTiles"] = copies;
    state["isDragging"] = drag && drag->isDragging;
    state["dragDirection"] = drag ? drag->dragDirection : 0;
    state["dragEnabled"] = drag && drag->dragEnabled && drag->enabled();
    state["matches"] = target && target->CheckMapMatchesTarget(map);
    state["mapMoves"] = mapMoves;
    state["dragEnds"] = dragEnds;
    return state;
}
