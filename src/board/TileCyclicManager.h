#pragma once

#include "engine/scene/Component.h"

// A board component kept for the scenes that carry it; it does nothing.
class TileCyclicManager : public engine::Component {};
