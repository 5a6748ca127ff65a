/*
 * Checks a pool that makes objects on demand and hands stored ones out again. The callbacks given
 * after the size are creation, reset and init, in that order, and a log shows when each runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "util/Pool.h"

namespace {

TEST(PoolTest, WithoutCreationFunctionMakesEmptyValuesAndStillInitialisesThem) {
    int inits = 0;
    // With no creation function the pool hands out an empty shared_ptr, and init still runs on it.
    Pool<std::shared_ptr<int>> pool(4, {}, {}, [&](std::shared_ptr<int>&) { ++inits; });
    EXPECT_EQ(pool.Create(), nullptr);
    EXPECT_EQ(inits, 1);
}

TEST(PoolTest, StoredObjectsComeBackLastInFirstOutWithoutASecondInit) {
    std::vector<std::string> log;
    int made = 0;
    Pool<std::string> pool(
        2, [&] { return "obj" + std::to_string(++made); },
        [&](std::string& s) { log.push_back("reset " + s); },
        [&](std::string& s) { log.push_back("init " + s); });
    const std::string a = pool.Create();
    const std::string b = pool.Create();
    EXPECT_EQ(pool.GetSize(), 0);
    pool.Store(a);
    EXPECT_EQ(pool.GetSize(), 1) << "only idle objects count";
    pool.Store(b);
    EXPECT_EQ(pool.Create(), "obj2");
    EXPECT_EQ(pool.Create(), "obj1");
    EXPECT_EQ(pool.Create(), "obj3");
    // Init runs once per new object and reset on each Store. Resets are logged in storing order, 1
    // then 2, although the objects come back as 2 then 1. The third Create finds nothing idle and
    // makes obj3.
    EXPECT_EQ(log, (std::vector<std::string>{"init obj1", "init obj2", "reset obj1", "reset obj2",
                                             "init obj3"}));
}

}  // namespace
