// The scripted random source: it replays in order, and a script that runs dry fails the test.
#include "test_doubles.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace porukane {
namespace {

TEST(TestDoubles, ScriptedRandomReplaysInOrderAndFailsWhenItRunsDry) {
    test::CallJournal journal;
    test::ScriptedRandom random({0.25f, 0.75f}, &journal);
    random.seedFromClock();
    EXPECT_EQ(random.draw(), 0.25f);
    EXPECT_EQ(random.draw(), 0.75f);
    EXPECT_NONFATAL_FAILURE(random.draw(), "ran out after 2 draws");
    EXPECT_EQ(random.seeds(), 1);
    EXPECT_EQ(journal, (test::CallJournal{"seed", "draw", "draw", "draw"}));
}

}  // namespace
}  // namespace porukane
