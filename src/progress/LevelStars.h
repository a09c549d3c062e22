#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A level's grade from its best step count against the fewest moves that win it: 3 stars at the
// optimum, 2 within half the slack between the optimum and the step limit, 1 otherwise. 0 while
// the level has no best step or its optimum is unknown. Derived each time, never saved.
std::int32_t LevelStars(std::int32_t bestSteps, std::int32_t optimum, std::int32_t stepLimit);
// "★★☆" for 2 of 3; empty for 0.
std::string StarsText(std::int32_t stars);

// The fewest moves of each shipped level, as the level generator proved them
// ("Resources/LevelOptima/solutions"), read on first use.
class LevelOptima {
  public:
    static std::optional<std::int32_t> Of(std::int32_t chapterID, std::int32_t levelID);
    // Reads the table again at the next use (tests).
    static void Forget();
};
