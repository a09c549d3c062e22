#pragma once

#include <cstdint>

// The UI layers, each a container under the canvas. Which layer covers which is fixed by the
// order of the containers in the canvas template, not by these numbers.
enum class E_UILayer : int32_t {
    Ground = 0,
    Bottom = 1,
    Middle = 2,
    Top = 3,
    UpperTop = 4,
    UpMostTop = 5,
    System = 6,
};
