#pragma once

// Makes the screens known to templates: the menu panels and the play screens (GameManager,
// GamePanel, WinPanel, FailPanel, SkipPanel, GuildGuideManager, HintPresenter) with their
// template fields. Call once at start, before the game scene or a panel template is loaded.
void RegisterScreenComponents();
