#pragma once

#include "board/BoardMove.h"
#include "board/LevelData.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The solver's answer for one shipped level, kept in content/levels/solutions.json so that a check can
// replay the moves instead of searching again.
struct LevelProof {
    std::int32_t chapter = 0;
    std::int32_t level = 0;
    std::int32_t optimal = 0;
    // Layouts the solver kept: what proving the level again costs.
    std::size_t layouts = 0;
    std::vector<BoardMove> moves;
};

using ProofTable = std::map<std::pair<std::int32_t, std::int32_t>, LevelProof>;

// An empty table when the file does not exist; nothing, with `error` set, when it does not read.
std::optional<ProofTable> ReadProofs(const std::filesystem::path& file, std::string& error);
// One level a line, in chapter and level order. Throws std::runtime_error when it cannot be written.
void WriteProofs(const std::filesystem::path& file, const ProofTable& proofs);

// One line of the printed report.
struct ReportRow {
    LevelData level;
    std::int32_t scramble = 0;  // 0 when the level was not made by this run
    std::int32_t optimal = 0;
    std::size_t layouts = 0;
    double milliseconds = 0;
};

// Markdown: a table of every level, then one line per chapter (board sizes, tile mix, optimal and
// step-limit ranges, slowest proof).
std::string FormatReport(const std::vector<ReportRow>& rows);
