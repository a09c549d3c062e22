/*
 * Turns the editor panel and its level editor into a JSON snapshot for the driver. Registration
 * stores a function under the name "editor"; each call of it runs Describe, which reads the
 * current values afresh and changes none of the editor's fields. The panel is held through a Ref,
 * so the function can outlast it and then answers null.
 */
#include "editor/EditorDriverState.h"

#include <nlohmann/json.hpp>

#include "editor/EditorPanel.h"
#include "editor/LevelEditor.h"
#include "editor/LevelSolveWorker.h"
#include "engine/driver/DriverState.h"
#include "engine/ui/Label.h"

namespace {

// Keeps the tiles in the level's own order, and the fields in the order written, as ordered_json
// does.
nlohmann::ordered_json TilesJson(const std::vector<TileData>& tiles) {
    // Starting from an explicit array makes a level without tiles come out as [] and not as null.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TileData& tile : tiles)
        list.push_back({{"ID", tile.ID},
                        {"X", tile.X},
                        {"Y", tile.Y},
                        {"Type", static_cast<int>(tile.Type)},
                        {"HasItem", tile.HasItem},
                        {"ItemImageID", tile.ItemImageID}});
    return list;
}

// Works without a level editor: flags become false, numbers 0, the image id empty, and preview and
// level null, so the same top-level keys are there in either case.
nlohmann::ordered_json Describe(EditorPanel& panel) {
    nlohmann::ordered_json state = nlohmann::ordered_json::object();
    LevelEditor* editor = panel.levelEditor.get();
    state["editorMode"] = editor && editor->editorMode;
    state["isTargetEditMode"] = editor && editor->isTargetEditMode;
    state["isDragMode"] = editor && editor->isDragMode;
    state["currentTileType"] = editor ? static_cast<int>(editor->currentTileType) : 0;
    state["currentHasItem"] = editor && editor->currentHasItem;
    state["currentItemImageID"] = editor ? editor->currentItemImageID : "";
    state["nextTileID"] = editor ? editor->nextTileID : 0;
    // Set to null first so that the key exists without a preview tile. With one at cell (3, 2)
    // that fits, it becomes {"x":3,"y":2,"fits":true}.
    state["preview"] = nullptr;
    if (editor && editor->previewTile)
        state["preview"] = {{"x", editor->lastGridPosition.x},
                            {"y", editor->lastGridPosition.y},
                            {"fits", editor->CanPlaceAt(editor->lastGridPosition)}};
    state["level"] = nullptr;
    if (editor && editor->currentLevel) {
        const LevelData& level = *editor->currentLevel;
        state["level"] = {{"ChapterID", level.ChapterID}, {"LevelID", level.LevelID},
                          {"Width", level.Width},         {"Height", level.Height},
                          {"StepLimit", level.StepLimit}, {"Tiles", TilesJson(level.Tiles)}};
    }
    // The solver lines and the message come from the panel itself, so they are filled in even when
    // there is no level editor.
    state["solver"] = panel.LastSolveText();
    state["solverBusy"] = panel.SolverBusy();
    state["message"] = panel.messageText ? panel.messageText->text : "";
    return state;
}

}  // namespace

void RegisterEditorDriverState(EditorPanel& panel) {
    engine::Ref<EditorPanel> handle(&panel);
    // The return type is spelled out because one branch returns nullptr, which becomes JSON null,
    // and the other an object.
    engine::DriverState::Register("editor", [handle]() -> nlohmann::ordered_json {
        if (!handle) return nullptr;
        return Describe(*handle);
    });
}

void UnregisterEditorDriverState() {
    // Must be the same name as in the registration.
    engine::DriverState::Unregister("editor");
}
