#pragma once

namespace engine {

// Marks a stage of the game's start in the browser's performance timeline as
// "tidyshop-<stage>" (docs/web.md lists them in order). On the desktop, with TIDYSHOP_START_MARKS
// set, each stage is written to standard error as "mark <stage> <ms>" (milliseconds on the steady
// clock), so a start can be taken apart there too.
void MarkStart(const char* stage);

}  // namespace engine
