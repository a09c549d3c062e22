#pragma once

// Registers the component types of the play screens (GameManager, GamePanel, WinPanel,
// FailPanel, SkipPanel, GuildGuideManager, HintPresenter) with their template fields.
void RegisterPlayScreenComponents();
