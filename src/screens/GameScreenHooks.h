#pragma once

// Connects the menus to the game: the rewarded advert through the advert manager, and the
// game manager's screen switch once it exists.
void InstallGameScreenHooks();
