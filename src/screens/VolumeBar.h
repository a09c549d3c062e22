#pragma once

// The settings' volume bar: a handle slides along a bar centred on `startX` (the bar's anchored
// x) and `width` wide; its position maps linearly onto the volume range 0 to 2.5.
struct VolumeBar {
    static constexpr float MIN_VOLUME = 0.0f;
    static constexpr float MAX_VOLUME = 2.5f;

    float startX = 0;
    float width = 0;

    // The handle's x for a volume (not clamped: a stored volume outside the range puts the
    // handle beyond the bar's end).
    float HandleX(float volume) const;

    struct Drag {
        float handleX;
        float volume;
    };
    // The handle position and volume for a pointer at `localX` in the bar's own space.
    Drag DragTo(float localX) const;
};
