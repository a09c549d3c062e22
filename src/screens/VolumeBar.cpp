/*
 * Converts between volume and handle position; for width 200, startX 50 and localX 50, DragTo
 * gives x 100 and volume 1.875.
 */
#include "screens/VolumeBar.h"

#include <algorithm>

float VolumeBar::HandleX(float volume) const {
    return startX - width / 2 + (volume / MAX_VOLUME) * width;
}

VolumeBar::Drag VolumeBar::DragTo(float localX) const {
    const float left = startX - width / 2;
    const float x = std::clamp(startX + localX, left, startX + width / 2);
    // A bar without width would divide by zero here.
    const float volume = width > 0 ? (x - left) / width * MAX_VOLUME : MIN_VOLUME;
    return {x, volume};
}
