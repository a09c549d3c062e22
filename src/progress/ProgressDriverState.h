#pragma once

// Registers the driver's "level" and "player" state reports. Asking for either one reaches the
// level manager through LevelManager::Instance(), which makes it on first use.
void RegisterProgressDriverState();
