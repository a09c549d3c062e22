#pragma once

// The one way the project reads JSON text. Whatever the text holds, reading it either gives a
// document or throws JsonTextError with a message fit for a log line: no library exception
// leaves it. Reading takes time in proportion to the text, however many keys an object has.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/data/JsonError.h"

namespace engine {

struct JsonReadOptions {
    // Bytes of text; longer texts are refused before reading.
    std::size_t maxBytes = std::size_t{16} << 20;
    // Objects and arrays open at once.
    int maxDepth = 128;
    // `//` and `/* */` comments, as hand-written templates have them.
    bool allowComments = false;
};

// The document the text holds. An object keeps its keys in the order of the text; a key given
// twice keeps its first place and its last value. Throws JsonTextError.
nlohmann::ordered_json ReadJson(std::string_view text, const JsonReadOptions& options = {});

// As much of the document as the text still holds, for saves that should lose no more than the
// damage: a number no double holds (1e400) is read as null, and a text that breaks off (cut
// short, or damaged) gives everything read before the break, with a key left without its value
// and a number that runs into the break with nothing between (the cut or the damage may have
// shortened it: 345 cut to 34, or 34u) left out.
// Each repair is added to `repairs`. Throws JsonTextError only when nothing of a document could
// be read, or the text is over the size limit.
nlohmann::ordered_json ReadJsonSalvaging(std::string_view text, std::vector<JsonTextError>& repairs,
                                         const JsonReadOptions& options = {});

// The same, for readers that only tell whether the text was usable: a discarded value
// (is_discarded()) instead of the error.
nlohmann::ordered_json ReadJsonOrDiscarded(std::string_view text, const JsonReadOptions& options = {});

}  // namespace engine
