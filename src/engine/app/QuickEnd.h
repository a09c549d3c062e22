#pragma once

namespace engine {

// Whether a finished run may end its process without tearing the game down (freeing the scene,
// the pictures, the pages and the font costs milliseconds that nobody waits for). Builds under a
// sanitizer keep the whole teardown: the leak check reads what is still held at exit.
// TIDYSHOP_TEARDOWN=full or =quick chooses either.
bool EndsWithoutTeardown();

// Ends the process with `code` at once, once what must outlive it has reached the disk: the
// preferences saved, the log file flushed and closed, standard output and error flushed.
// Progress is written when it changes and on the quit that came before, never by a teardown.
[[noreturn]] void EndWithoutTeardown(int code);

}  // namespace engine
