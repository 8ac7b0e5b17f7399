#include "core/Wait.h"

#include <QTimer>
#include <gtest/gtest.h>

TEST(PumpUntil, EndsWhenTheConditionComesTrueOrTheBoundPasses) {
    bool flag = false;
    QTimer::singleShot(5, [&] { flag = true; });
    EXPECT_TRUE(PumpUntil([&] { return flag; }, 5000));

    // Repeated short bounds: a wake timer that fires early must not leave the loop blocked.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(PumpUntil([] { return false; }, 3));
}
