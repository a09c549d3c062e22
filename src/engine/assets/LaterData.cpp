/*
 * Holds one process-wide flag, initially clear, so Ready is true until Expect is called.
 */
#include "engine/assets/LaterData.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<bool> g_waiting{false};
}

void LaterData::Expect() {
    g_waiting = true;
}

void LaterData::Arrived() {
    g_waiting = false;
}

bool LaterData::Ready() {
    return !g_waiting;
}

}  // namespace engine
