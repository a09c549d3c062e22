/*
 * Reads and writes the table of solver proofs and formats the Markdown report. ReadProofs turns
 * JSON entries into a map keyed by chapter and level, and WriteProofs walks that map, so its key
 * order becomes the order in the file. Key and ParseKey are the two directions of the same
 * "chapter-level" text and have to change together. FormatReport works from its rows alone and
 * expects the rows of one chapter to be adjacent.
 */
#include "levelgen/ProofReport.h"

#include "engine/data/JsonText.h"
#include "engine/io/FileSystem.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace {

std::string Key(std::int32_t chapter, std::int32_t level) {
    return std::to_string(chapter) + "-" + std::to_string(level);
}

std::optional<std::pair<std::int32_t, std::int32_t>> ParseKey(const std::string& key) {
    std::int32_t chapter = 0;
    std::int32_t level = 0;
    char tail = 0;
    // The extra character catches trailing text: "3-12" fills two fields and passes, while "3-12x"
    // fills three and is refused.
    if (std::sscanf(key.c_str(), "%d-%d%c", &chapter, &level, &tail) != 2) return std::nullopt;
    return std::make_pair(chapter, level);
}

std::string Board(const LevelData& level) {
    return std::to_string(level.Width) + "x" + std::to_string(level.Height);
}

// Tile counts by footprint, "1x1 / 1x2 / 2x1 / 2x2".
std::string Mix(const LevelData& level) {
    std::array<int, 4> counts{};
    for (const TileData& tile : level.Tiles) {
        const auto type = static_cast<std::size_t>(tile.Type);
        // A type outside the four footprints is left out of the counts instead of writing past the
        // array.
        if (type < counts.size()) ++counts[type];
    }
    return std::to_string(counts[0]) + " / " + std::to_string(counts[1]) + " / " + std::to_string(counts[2]) +
           " / " + std::to_string(counts[3]);
}

// Subtracts the tiles' areas from the board's: a 4x5 board with three 2x2 tiles gives 20 - 12 = 8.
// This counts empty cells as long as tiles neither overlap nor reach over the edge.
std::int32_t EmptyCells(const LevelData& level) {
    std::int32_t covered = 0;
    for (const TileData& tile : level.Tiles) covered += tile.Width() * tile.Height();
    return level.Width * level.Height - covered;
}

// A range with equal ends prints as one number: 5 and 5 give "5", 5 and 8 give "5–8".
std::string Range(std::int32_t low, std::int32_t high) {
    return low == high ? std::to_string(low) : std::to_string(low) + "–" + std::to_string(high);
}

std::string Milliseconds(double ms) {
    char text[32];
    // Short times keep two decimals so that they do not all round to 0: 3.14159 prints as "3.14",
    // 41.7 as "42".
    std::snprintf(text, sizeof text, ms < 10 ? "%.2f" : "%.0f", ms);
    return text;
}

}  // namespace

std::optional<ProofTable> ReadProofs(const std::filesystem::path& file, std::string& error) {
    ProofTable proofs;
    // Tested before reading, so that a first run without a solutions file starts from an empty
    // table instead of failing.
    if (!engine::File::Exists(file)) return proofs;
    std::string readError;
    const std::optional<std::string> text = engine::File::ReadAllText(file, readError);
    if (!text) {
        error = "cannot read " + file.string() + ": " + readError;
        return std::nullopt;
    }
    // A missing field or a wrong type throws from the JSON library and lands in the same handler
    // as the throw below. One bad entry therefore gives up the whole table, not just that level.
    try {
        const nlohmann::json root = engine::ReadJson(*text);
        for (const nlohmann::json& entry : root.at("levels")) {
            const auto key = entry.at("level").get<std::string>();
            const auto chapterLevel = ParseKey(key);
            const auto moves = ParseBoardMoves(entry.at("moves").get<std::string>());
            if (!chapterLevel || !moves) throw std::runtime_error("entry \"" + key + "\" does not read");
            LevelProof proof;
            proof.chapter = chapterLevel->first;
            proof.level = chapterLevel->second;
            proof.optimal = entry.at("optimal").get<std::int32_t>();
            proof.layouts = entry.at("layouts").get<std::size_t>();
            proof.moves = *moves;
            // Assignment through the key means that a later entry for the same level replaces an
            // earlier one.
            proofs[*chapterLevel] = std::move(proof);
        }
    } catch (const std::exception& e) {
        error = file.string() + ": " + e.what();
        return std::nullopt;
    }
    return proofs;
}

void WriteProofs(const std::filesystem::path& file, const ProofTable& proofs) {
    // The outer brackets are written by hand because the library's indented output would spread an
    // entry over several lines; dump() without an indent keeps each on one. With an empty table
    // the result is still valid JSON.
    std::string text = "{\n    \"levels\": [";
    bool first = true;
    for (const auto& [key, proof] : proofs) {
        // The ordered variant keeps the fields in the order they are added; the plain json type
        // would sort them by name.
        nlohmann::ordered_json entry;
        entry["level"] = Key(proof.chapter, proof.level);
        entry["optimal"] = proof.optimal;
        entry["layouts"] = proof.layouts;
        entry["moves"] = FormatBoardMoves(proof.moves);
        text += first ? "\n        " : ",\n        ";
        text += entry.dump();
        first = false;
    }
    text += "\n    ]\n}\n";
    engine::File::WriteAllTextAtomic(file, text);
}

std::string FormatReport(const std::vector<ReportRow>& rows) {
    std::string text =
        "| level | board | tiles 1x1 / 1x2 / 2x1 / 2x2 | empty | scramble | optimal | step limit | layouts | "
        "ms "
        "|\n|---|---|---|---|---|---|---|---|---|\n";
    // A scramble of 0 prints as a dash, since such a row has no scramble to report.
    for (const ReportRow& row : rows)
        text += "| " + row.level.GetFullLevelID() + " | " + Board(row.level) + " | " + Mix(row.level) +
                " | " + std::to_string(EmptyCells(row.level)) + " | " +
                (row.scramble > 0 ? std::to_string(row.scramble) : std::string("–")) + " | " +
                std::to_string(row.optimal) + " | " + std::to_string(row.level.StepLimit) + " | " +
                std::to_string(row.layouts) + " | " + Milliseconds(row.milliseconds) + " |\n";

    text +=
        "\n| chapter | boards | tiles | optimal | step limit | slowest proof ms "
        "|\n|---|---|---|---|---|---|\n";
    // Each pass handles one run of rows with the same chapter and then jumps to the end of that
    // run. Chapters 1, 1, 2 give two lines; 1, 2, 1 would give three. With no rows the loop is
    // skipped, so the first row is never read from an empty list.
    for (auto begin = rows.begin(); begin != rows.end();) {
        const std::int32_t chapter = begin->level.ChapterID;
        const auto end =
            std::find_if(begin, rows.end(), [&](const ReportRow& r) { return r.level.ChapterID != chapter; });
        // Board sizes are listed in the order they first appear, hence a searched vector; the tile
        // kinds below come out in enum order from the set.
        std::vector<std::string> boards;
        std::set<TileType> kinds;
        // The ranges start from the chapter's first row, because a start at 0 would hold every
        // minimum down at 0.
        std::int32_t lowOptimal = begin->optimal, highOptimal = begin->optimal;
        std::int32_t lowLimit = begin->level.StepLimit, highLimit = begin->level.StepLimit;
        double slowest = 0;
        for (auto it = begin; it != end; ++it) {
            const std::string board = Board(it->level);
            if (std::find(boards.begin(), boards.end(), board) == boards.end()) boards.push_back(board);
            for (const TileData& tile : it->level.Tiles) kinds.insert(tile.Type);
            lowOptimal = std::min(lowOptimal, it->optimal);
            highOptimal = std::max(highOptimal, it->optimal);
            lowLimit = std::min(lowLimit, it->level.StepLimit);
            highLimit = std::max(highLimit, it->level.StepLimit);
            slowest = std::max(slowest, it->milliseconds);
        }
        std::string boardList;
        for (const std::string& board : boards) boardList += (boardList.empty() ? "" : ", ") + board;
        std::string kindList;
        for (TileType type : kinds) {
            // Width and height are asked of a tile, not of a type, so an otherwise default tile is
            // given the type just to read its size.
            TileData probe;
            probe.Type = type;
            kindList += (kindList.empty() ? "" : ", ") + std::to_string(probe.Width()) + "x" +
                        std::to_string(probe.Height());
        }
        text += "| " + std::to_string(chapter) + " | " + boardList + " | " + kindList + " | " +
                Range(lowOptimal, highOptimal) + " | " + Range(lowLimit, highLimit) + " | " +
                Milliseconds(slowest) + " |\n";
        begin = end;
    }
    return text;
}
