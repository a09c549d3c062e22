/*
 * Turns the generator's JSON text into a checked GeneratorConfig, or into one error string.
 * ReadGeneratorConfig takes the root values and hands each chapter entry to ReadChapter, which
 * hands each level entry to ReadLevel; that reads the board first, since the tile checks need its
 * size. A text naming the current place is passed down for the messages. A bad value throws, and
 * the one handler at the top turns that into an empty result, so a half-read config is never
 * returned.
 */
#include "levelgen/GeneratorConfig.h"

#include "board/BoardSearchSpace.h"
#include "engine/data/JsonText.h"
#include "engine/io/FileSystem.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

using nlohmann::json;

// A position here is also the footprint's index in a TileMix, and CountOf uses the TileType value
// as that index, so this array and the next must keep the order of the enum's values.
constexpr std::array<const char*, 4> FOOTPRINT_NAMES{"1x1", "1x2", "2x1", "2x2"};
constexpr std::array<std::int32_t, 4> FOOTPRINT_CELLS{1, 2, 2, 4};

// Thrown while reading; caught at the top with the file's name added.
struct ConfigError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A missing key gives the fallback without a range check. Required values rely on this: the caller
// passes 0 with a minimum of 1, so a result of 0 can only mean that the key was absent.
std::int32_t ReadInt(const json& object, const char* key, std::int32_t fallback, std::int32_t min,
                     std::int32_t max, const std::string& where) {
    if (!object.contains(key)) return fallback;
    const json& value = object.at(key);
    if (!value.is_number_integer()) throw ConfigError(where + ": \"" + key + "\" must be a whole number");
    const auto number = value.get<std::int64_t>();
    // Compared as 64 bits before narrowing, so 4294967297 is refused instead of wrapping round to
    // 1.
    if (number < min || number > max)
        throw ConfigError(where + ": \"" + key + "\" must lie in " + std::to_string(min) + " .. " +
                          std::to_string(max));
    return static_cast<std::int32_t>(number);
}

// "WxH".
void ReadBoard(const json& level, LevelSpec& spec, const std::string& where) {
    const std::string text = level.value("board", std::string());
    const auto cross = text.find('x');
    // The invalid_argument and out_of_range of stoi are both logic_errors, so a missing number,
    // other text and a number too large for an int all end in the same message.
    try {
        if (cross == std::string::npos) throw std::invalid_argument(text);
        std::size_t used = 0;
        spec.width = std::stoi(text.substr(0, cross), &used);
        // stoi stops at the first character it cannot use, so the count of characters used must
        // equal the length of the part. In "4x3b" the second part is "3b": used is 1, the length
        // 2, and the board is refused.
        if (used != cross) throw std::invalid_argument(text);
        spec.height = std::stoi(text.substr(cross + 1), &used);
        if (used != text.size() - cross - 1) throw std::invalid_argument(text);
    } catch (const std::logic_error&) {
        throw ConfigError(where + ": \"board\" must read like \"4x3\" (columns x rows)");
    }
    const std::int32_t side = BoardSearchSpace::MAX_SIDE;
    if (spec.width < 2 || spec.height < 2 || spec.width > side || spec.height > side)
        throw ConfigError(where + ": boards are 2x2 to " + std::to_string(side) + "x" + std::to_string(side));
}

LevelSpec ReadLevel(const json& level, const std::string& where) {
    if (!level.is_object()) throw ConfigError(where + ": a level is an object");
    LevelSpec spec;
    ReadBoard(level, spec, where);
    const json tiles = level.value("tiles", json::object());
    if (!tiles.is_object()) throw ConfigError(where + ": \"tiles\" maps footprints to counts");
    for (auto it = tiles.begin(); it != tiles.end(); ++it) {
        std::size_t footprint = 0;
        while (footprint < FOOTPRINT_NAMES.size() && it.key() != FOOTPRINT_NAMES[footprint]) ++footprint;
        // The search ran past the last name, so the key is no known footprint. A misspelt key is
        // an error rather than tiles silently left out.
        if (footprint == FOOTPRINT_NAMES.size())
            throw ConfigError(where + ": unknown footprint \"" + it.key() + "\" (1x1, 1x2, 2x1, 2x2)");
        spec.tiles[footprint] = ReadInt(tiles, it.key().c_str(), 0, 0, 64, where);
    }
    if (TileCount(spec.tiles) == 0) throw ConfigError(where + ": a level needs tiles");
    // Three 1x1, one 1x2 and one 2x2 cover 3 + 2 + 4 = 9 cells: refused on a 3x3 board, accepted
    // on a 4x3 one with 12.
    if (CoveredCells(spec.tiles) >= spec.width * spec.height)
        throw ConfigError(where + ": the tiles must leave at least one cell of the board empty");
    // The first number of a footprint is its width. A board 2 wide and 4 high may therefore hold
    // 1x2 tiles, but no 2x1 or 2x2 ones.
    if ((CountOf(spec.tiles, TileType::Size_2x1) + CountOf(spec.tiles, TileType::Size_2x2) > 0 &&
         spec.width < 3) ||
        (CountOf(spec.tiles, TileType::Size_1x2) + CountOf(spec.tiles, TileType::Size_2x2) > 0 &&
         spec.height < 3))
        throw ConfigError(where +
                          ": a two-cell tile needs a board at least three cells long in its direction");
    spec.scramble = ReadInt(level, "scramble", 0, 1, 40, where);
    if (spec.scramble == 0) throw ConfigError(where + ": \"scramble\" (random moves) is required");
    return spec;
}

ChapterSpec ReadChapter(const json& chapter, std::size_t index) {
    // Until the chapter number has been read, messages can only name the entry by its position,
    // counted from 1.
    std::string where = "chapter entry " + std::to_string(index + 1);
    if (!chapter.is_object()) throw ConfigError(where + " is not an object");
    ChapterSpec spec;
    spec.chapter = ReadInt(chapter, "chapter", 0, 1, 99, where);
    if (spec.chapter == 0) throw ConfigError(where + ": \"chapter\" is required");
    where = "chapter " + std::to_string(spec.chapter);
    spec.slack = ReadInt(chapter, "slack", 0, 0, 50, where);
    spec.gold = ReadInt(chapter, "gold", 50, 0, 1'000'000, where);
    // A missing list becomes an empty array, so it fails the same check as a list without entries.
    const json levels = chapter.value("levels", json::array());
    if (!levels.is_array() || levels.empty()) throw ConfigError(where + ": \"levels\" lists the levels");
    for (const json& level : levels) {
        // Counts the levels already expanded, not the entries: after a first entry with a count of
        // 3, the next one is reported as level 4, which is the number it gets.
        const std::string levelWhere = where + " level " + std::to_string(spec.levels.size() + 1);
        const LevelSpec one = ReadLevel(level, levelWhere);
        // "count" repeats a spec for that many levels in a row; each still gets its own layout.
        const std::int32_t count = level.is_object() ? ReadInt(level, "count", 1, 1, 99, levelWhere) : 1;
        for (std::int32_t i = 0; i < count; ++i) spec.levels.push_back(one);
    }
    return spec;
}

}  // namespace

std::int32_t CountOf(const TileMix& mix, TileType type) {
    return mix[static_cast<std::size_t>(type)];
}

std::int32_t TileCount(const TileMix& mix) {
    return mix[0] + mix[1] + mix[2] + mix[3];
}

std::int32_t CoveredCells(const TileMix& mix) {
    std::int32_t cells = 0;
    for (std::size_t i = 0; i < mix.size(); ++i) cells += mix[i] * FOOTPRINT_CELLS[i];
    return cells;
}

// A mix without tiles gives an empty text.
std::string DescribeMix(const TileMix& mix) {
    std::string text;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        if (mix[i] == 0) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(mix[i]) + " " + FOOTPRINT_NAMES[i];
    }
    return text;
}

// The error text is set only on failure; on success it keeps whatever the caller had in it.
std::optional<GeneratorConfig> ReadGeneratorConfig(const std::filesystem::path& file, std::string& error) {
    std::string readError;
    const std::optional<std::string> text = engine::File::ReadAllText(file, readError);
    if (!text) {
        error = "cannot read " + file.string() + ": " + readError;
        return std::nullopt;
    }
    try {
        const json root = engine::ReadJson(*text);
        if (!root.is_object()) throw ConfigError("the config is one JSON object");
        GeneratorConfig config;
        // The JSON library keeps whole numbers from 0 up as unsigned, so -1, 1.5 and text are
        // refused. ReadInt would not do here, as a seed may use all 64 bits.
        if (root.contains("seed")) {
            if (!root.at("seed").is_number_unsigned())
                throw ConfigError("\"seed\" must be a whole number >= 0");
            config.seed = root.at("seed").get<std::uint64_t>();
        }
        // The defaults of GeneratorConfig serve as fallbacks, so they are stated in one place
        // only.
        config.maxShortfall = ReadInt(root, "maxShortfall", config.maxShortfall, 0, 40, "config");
        config.attempts = ReadInt(root, "attempts", config.attempts, 1, 1'000'000, "config");
        // Both the default and the upper limit fit 32 bits, so the casts lose nothing.
        config.maxStates = static_cast<std::size_t>(ReadInt(
            root, "maxStates", static_cast<std::int32_t>(config.maxStates), 1000, 200'000'000, "config"));
        config.goldPerLevel = ReadInt(root, "goldPerLevel", 0, 0, 1'000'000, "config");
        const json chapters = root.value("chapters", json::array());
        if (!chapters.is_array() || chapters.empty()) throw ConfigError("\"chapters\" lists the chapters");
        for (std::size_t i = 0; i < chapters.size(); ++i) {
            ChapterSpec chapter = ReadChapter(chapters[i], i);
            // Compared before the chapter is added, so it cannot match itself.
            for (const ChapterSpec& earlier : config.chapters)
                if (earlier.chapter == chapter.chapter)
                    throw ConfigError("chapter " + std::to_string(chapter.chapter) + " is listed twice");
            config.chapters.push_back(std::move(chapter));
        }
        return config;
    } catch (const std::exception& e) {
        // Also reached by the JSON library's own exceptions, such as the type error when "board"
        // is a number instead of text.
        error = file.string() + ": " + e.what();
        return std::nullopt;
    }
}
