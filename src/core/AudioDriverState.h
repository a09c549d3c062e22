#pragma once

// Registers the driver's "audio" state: the music player, the effect players handed out, and
// the sound service's volumes.
void RegisterAudioDriverState();
