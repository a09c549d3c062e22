#pragma once

#include <cstdint>

// The play events the managers talk through; the comment says what each carries.
enum class E_EventType : int32_t {
    E_BattleFormation_Selected = 0,  // none
    E_SceneLoadChange = 1,           // float, load progress 0..1
    E_Input_Horizontal = 2,          // float
    E_Input_Vertical = 3,            // float
    E_DragStart = 4,                 // none
    E_Dragging = 5,                  // none
    E_DragEnd = 6,                   // none: a drag on the board ended
    E_MapMove = 7,                   // none: a drag moved the board; fired just before E_DragEnd
    E_LevelLoaded = 8,               // none
    E_LevelDataUpdated = 9,          // none
    E_LevelCompleted = 10,           // none
    E_SkinChanged = 11,              // int32, the skin id now in use
    E_GoldChanged = 12,              // int32, the new gold total
};
