#pragma once

namespace engine {

// Serves the sprites templates name from the asset layer: a single picture "UI/button" from
// the resources folders (overlay first), else the picture the art build generated
// (Generated/UI/button.png in the data folder, with its nine-slice border), and atlas "Item1" sprite "1-11-1"
// from the atlas index Resources/Item1.json. An atlas that is not there falls back to the template engine's
// own layout (Resources/Item1/1-11-1.png). Each sprite and atlas is loaded once.
void InstallTemplateSpriteSource();
// Forgets the sprites and atlases loaded for templates so far.
void ClearTemplateSpriteSource();

}  // namespace engine
