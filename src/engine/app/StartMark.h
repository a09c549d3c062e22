#pragma once

namespace engine {

// Marks a stage of the game's start in the browser's performance timeline as
// "tidyshop-<stage>" (docs/web.md lists them in order); nothing elsewhere.
void MarkStart(const char* stage);

}  // namespace engine
