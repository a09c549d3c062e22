// The two step formulas the win and fail screens share with the in-level screen.
#include <gtest/gtest.h>

#include "screens/WinSteps.h"

TEST(StepRules, AnAdvertGrantsFourFifthsOfTheLimitAndAtLeastOneStep) {
    const struct {
        int limit;
        int grant;
    } cases[] = {{10, 8}, {7, 5}, {3, 2}, {1, 1}, {0, 1}, {12, 9}};
    for (const auto& c : cases) EXPECT_EQ(AdditionalStepsFor(c.limit), c.grant) << "limit " << c.limit;
}

TEST(StepRules, StepsTakenCountEveryAllowanceUsedUpBeforeTheLastGrant) {
    // Without an advert: the steps of the attempt.
    EXPECT_EQ(StepsTaken(6, 0, 10, 0), 6);
    // Limit 10, failed once, continued for 8 steps, won with 5 more: 10 + 5.
    EXPECT_EQ(StepsTaken(5, 8, 10, 0), 15);
    // Failed twice: 10 + 8 + 3.
    EXPECT_EQ(StepsTaken(3, 16, 10, 0), 21);
}
