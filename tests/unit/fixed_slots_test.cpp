// The slots that keep objects alive across a modal loop without allocating.
#include "common/fixed_slots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item {
    bool bInLoop = true;
};

TEST(FixedSlots, FullAtItsSizeAndFreeAgainOnceTaken) {
    std::vector<Item> items(5);
    nortw::FixedSlots<Item, 4> slots;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(slots.Add(&items[i])) << i;
    EXPECT_FALSE(slots.Add(&items[4])) << "one more than the slots";
    EXPECT_EQ(slots.Count(), 4u);

    items[1].bInLoop = items[3].bInLoop = false;
    std::vector<Item*> taken;
    slots.TakeIf([](Item* p) { return !p->bInLoop; }, [&](Item* p) { taken.push_back(p); });
    EXPECT_EQ(taken, (std::vector<Item*>{&items[1], &items[3]}));
    EXPECT_EQ(slots.Count(), 2u);
    EXPECT_TRUE(slots.Add(&items[4]));
    EXPECT_TRUE(slots.Add(&items[1]));
    EXPECT_FALSE(slots.Add(&items[3]));
}

// What done does may put an object back: the slot it came from is free.
TEST(FixedSlots, DoneMayAddAgain) {
    Item a, b;
    nortw::FixedSlots<Item, 1> slots;
    ASSERT_TRUE(slots.Add(&a));
    bool bAdded = false;
    slots.TakeIf([&](Item* p) { return p == &a; }, [&](Item*) { bAdded = slots.Add(&b); });
    EXPECT_TRUE(bAdded);
    EXPECT_EQ(slots.Count(), 1u);
}

}  // namespace
