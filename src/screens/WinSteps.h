#pragma once

#include <cstdint>

// The steps a won level took, from the in-level screen's counters. Without an advert
// continuation it is the steps of the attempt; after one it counts the whole first allowance,
// every advert grant but the last (each attempt before a continuation used up its allowance)
// and the steps of the current attempt.
inline std::int32_t StepsTaken(std::int32_t usedStep, std::int32_t adAddStepCount,
                               std::int32_t initialStepLimit, std::int32_t failedUsedSteps) {
    if (adAddStepCount <= 0) return usedStep;
    const auto lastGrant = static_cast<std::int32_t>(static_cast<float>(initialStepLimit) * 0.8f);
    return adAddStepCount + initialStepLimit + failedUsedSteps + usedStep - lastGrant;
}

// The extra steps an advert gives on a failure: 80 % of the step limit, at least 1.
inline std::int32_t AdditionalStepsFor(std::int32_t stepLimit) {
    const float steps = static_cast<float>(stepLimit) * 0.8f;
    return static_cast<std::int32_t>(steps > 1.0f ? steps : 1.0f);
}
