#include "editor/EditorGameLink.h"

#include "core/AudioConfig.h"
#include "editor/EditorPanel.h"
#include "editor/LevelEditor.h"
#include "engine/scene/Runtime.h"

namespace editorlink {

LevelEditor* AcquireLevelEditor(EditorPanel& /*panel*/) {
    return engine::FindObjectOfType<LevelEditor>(true);
}

void LeaveEditor(EditorPanel& panel) {
    if (panel.levelEditor) panel.levelEditor->ToggleEditorMode();
    AudioConfig::PlayButtonClick();
}

}  // namespace editorlink
