/*
 * Connects the names used in board templates to the C++ component types and to the members a
 * template may fill in. Each field pairs a text name with a member pointer, so renaming a member
 * leaves the templates valid as long as the text stays the same, while changing the text means
 * changing the templates too.
 */
#include "board/BoardComponents.h"

#include "board/TargetMapManager.h"
#include "board/Tile.h"
#include "board/TileCyclicManager.h"
#include "board/TileDragManager.h"
#include "board/TileDragOperations.h"
#include "board/TileMap.h"
#include "engine/template/ComponentRegistry.h"

void RegisterBoardComponents() {
    using engine::ComponentRegistry;
    using engine::Field;
    ComponentRegistry::Register<Tile>("Tile", Field("itemObject", &Tile::itemObject),
                                      Field("moveAnimationDuration", &Tile::moveAnimationDuration));
    ComponentRegistry::Register<TileMap>("TileMap", Field("Tile1x1Prefab", &TileMap::Tile1x1Prefab),
                                         Field("Tile1x2Prefab", &TileMap::Tile1x2Prefab),
                                         Field("Tile2x1Prefab", &TileMap::Tile2x1Prefab),
                                         Field("Tile2x2Prefab", &TileMap::Tile2x2Prefab),
                                         Field("TileMapContainer", &TileMap::TileMapContainer));
    ComponentRegistry::Register<TileDragManager>("TileDragManager",
                                                 Field("dragEnabled", &TileDragManager::dragEnabled),
                                                 Field("isEditorMode", &TileDragManager::isEditorMode));
    ComponentRegistry::Register<TargetMapManager>(
        "TargetMapManager", Field("Target1x1Prefab", &TargetMapManager::Target1x1Prefab),
        Field("Target1x2Prefab", &TargetMapManager::Target1x2Prefab),
        Field("Target2x1Prefab", &TargetMapManager::Target2x1Prefab),
        Field("Target2x2Prefab", &TargetMapManager::Target2x2Prefab));
    // These two types have no members for a template to set, so they register with an empty field
    // list. They are still registered by name like the others.
    ComponentRegistry::Register<TileCyclicManager>("TileCyclicManager", std::vector<engine::FieldSpec>{});
    ComponentRegistry::Register<TileDragOperations>("TileDragOperations", std::vector<engine::FieldSpec>{});
}
