/*
 * Checks two containers: clsVCollection, a list of untyped pointers with a free function given at
 * construction, and clsTArray, which stores values in pages of fixed size. The list tests put heap
 * ints in, change the list and compare its rendered text, with FreeInt releasing items when the
 * collection owns them. Collections made with 0 hold borrowed pointers, which lets tests use stack
 * variables or the items of another collection. The paged array tests cover how an index maps to a
 * page and what reads outside the stored items return.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/VornBase/clsTArray.h"
#include "engine/VornBase/clsVCollection.h"

using vornbase::clsTArray;
using vornbase::clsVCollection;

namespace {

// Items are heap ints; the free function deletes one and nulls its slot.
void FreeInt(void** slot)
{
    // The cast back to int* is required, since deleting through a void* is undefined. A null slot
    // is harmless here because deleting null does nothing.
    delete static_cast<int*>(*slot);
    *slot = nullptr;
}

// Gets slot addresses and reads both items without a null check, so Sort has to pack the
// collection before calling it.
int CompareInts(void* const* a, void* const* b)
{
    const int x = *static_cast<const int*>(*a);
    const int y = *static_cast<const int*>(*b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::string Render(clsVCollection& collection)
{
    std::string text;
    for (int i = 0; i < collection.Count(); ++i) {
        if (i > 0)
            text += ',';
        const auto* item = static_cast<const int*>(collection.ItemAt(i));
        text += item != nullptr ? std::to_string(*item) : "_";
    }
    return text;
}

// Hands each new int to the collection and expects it to be an owner; otherwise the ints would
// leak. It can't make empty slots, so tests get those from RemoveAt or SetAt.
void Fill(clsVCollection& collection, const std::vector<int>& values)
{
    for (int value : values)
        collection.Add(new int(value));
}

} // namespace

TEST(CollectionValue, CapacityStartsAtOneAndGrowsByAQuarter)
{
    clsVCollection collection(1, &FreeInt);
    EXPECT_EQ(collection.Capacity(), 1);
    std::vector<int> capacities;
    for (int i = 0; i < 8; ++i) {
        collection.Add(new int(i));
        capacities.push_back(collection.Capacity());
    }
    // Growth fits needed + needed / 4: the fourth item needs 4 and gets 4 + 1 = 5, the sixth gets
    // 6 + 1 = 7, and the eighth gets 8 + 2 = 10.
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 3, 5, 5, 7, 7, 10}));
}

TEST(CollectionValue, Insert)
{
    struct Case {
        int position;
        int result;
        const char* expected;
    };
    const Case cases[] = {
        {1, 1, "1,9,2,3"}, {0, 0, "9,1,2,3"}, {3, 3, "1,2,3,9"}, {-1, 3, "1,2,3,9"}, {8, 3, "1,2,3,9"},
    };
    for (const Case& c : cases) {
        clsVCollection collection(1, &FreeInt);
        Fill(collection, {1, 2, 3});
        // The result is the index where the item landed. Position 3 equals the count and appends;
        // -1 and 8 lie outside the range and append as well instead of failing.
        EXPECT_EQ(collection.Insert(new int(9), c.position), c.result) << c.position;
        EXPECT_EQ(Render(collection), c.expected) << c.position;
    }
}

TEST(CollectionValue, RemoveAtAlwaysCompactsTheLastPosition)
{
    struct Case {
        int index;
        bool compact;
        bool result;
        const char* expected;
    };
    const Case cases[] = {
        {2, false, true, "1,2"}, {0, false, true, "_,2,3"}, {0, true, true, "2,3"},
        {3, true, false, "1,2,3"}, {-1, false, false, "1,2,3"},
    };
    for (const Case& c : cases) {
        clsVCollection collection(1, &FreeInt);
        Fill(collection, {1, 2, 3});
        // Without compact, removing index 0 leaves an empty slot there, but removing the last
        // index shortens the list, so "1,2,3" becomes "1,2".
        EXPECT_EQ(collection.RemoveAt(c.index, c.compact), c.result) << c.index;
        EXPECT_EQ(Render(collection), c.expected) << c.index;
        collection.Pack();
        EXPECT_EQ(Render(collection).find('_'), std::string::npos);
    }
}

TEST(CollectionValue, SetAtGrowsWithEmptySlots)
{
    clsVCollection collection(1, &FreeInt);
    Fill(collection, {1, 2, 3});
    // The true lets the list grow: with three items, index 5 adds empty slots 3 and 4 in front of
    // the new item.
    collection.SetAt(5, new int(9), true);
    EXPECT_EQ(Render(collection), "1,2,3,_,_,9");
    collection.SetAt(0, new int(7), false);
    EXPECT_EQ(Render(collection), "7,2,3,_,_,9");
    // Puts back the pointer the slot already holds. It must not be freed first, or the following
    // Render would read released memory.
    collection.SetAt(1, collection.ItemAt(1), false);
    EXPECT_EQ(Render(collection), "7,2,3,_,_,9");
    int outside = 4;
    // Index 6 is one past the end and growth is off, so the call is ignored; -1 is ignored even
    // with growth on. Storing the address of a local here would make the owner free it later.
    collection.SetAt(6, &outside, false);
    collection.SetAt(-1, &outside, true);
    EXPECT_EQ(Render(collection), "7,2,3,_,_,9");
}

TEST(CollectionValue, NonOwningCollectionFreesNothing)
{
    int a = 1;
    int b = 2;
    // FreeInt is supplied, yet the 0 keeps it from being used. That matters because a and b are on
    // the stack.
    clsVCollection collection(0, &FreeInt);
    collection.Add(&a);
    collection.Add(&b);
    collection.RemoveAt(0, false);
    collection.SetAt(1, &a, false);
    collection.Clear(true);
    EXPECT_EQ(collection.Count(), 0);
    EXPECT_EQ(collection.Capacity(), 0);
    // Clear(true) gave up the array, and Add has to allocate a new one and start again at index 0.
    EXPECT_EQ(collection.Add(&b), 0);
}

TEST(CollectionValue, SwapMoveIndexOf)
{
    clsVCollection collection(1, &FreeInt);
    Fill(collection, {1, 2, 3, 4});
    EXPECT_TRUE(collection.Move(3, 1));
    EXPECT_EQ(Render(collection), "1,4,2,3");
    // The second argument is the final index, counted after the item has been taken out: moving 1
    // out of "1,4,2,3" leaves "4,2,3", and index 2 puts it before the 3.
    EXPECT_TRUE(collection.Move(0, 2));
    EXPECT_EQ(Render(collection), "4,2,1,3");
    // Moving an item onto itself reports false, the same result as an index outside the list.
    EXPECT_FALSE(collection.Move(1, 1));
    EXPECT_FALSE(collection.Move(1, 4));
    EXPECT_TRUE(collection.Swap(0, 3));
    EXPECT_EQ(Render(collection), "3,2,1,4");
    EXPECT_FALSE(collection.Swap(0, 4));
    EXPECT_EQ(collection.IndexOf(collection.ItemAt(2)), 2);
    EXPECT_EQ(collection.IndexOf(nullptr), -1);
    EXPECT_EQ(collection.ItemSlot(4), nullptr);
}

TEST(CollectionValue, Sort)
{
    const std::vector<std::vector<int>> cases = {
        {2, 1},
        {3, 1, 2},
        {2, 3, 1},
        {5, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5},
        {1, 2, 3, 4, 5, 6, 7, 8},
        {8, 7, 6, 5, 4, 3, 2, 1},
        {4, 4, 4, 4, 4},
    };
    for (const std::vector<int>& values : cases) {
        clsVCollection collection(1, &FreeInt);
        Fill(collection, values);
        collection.Sort(&CompareInts);
        // The expected text comes from std::sort on the same values, so a new row needs no
        // hand-written result. Items of equal value look alike in it, so their relative order is
        // not checked.
        std::vector<int> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        std::string expected;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (i > 0)
                expected += ',';
            expected += std::to_string(sorted[i]);
        }
        EXPECT_EQ(Render(collection), expected);
    }
}

TEST(CollectionValue, SortPacksAndSurvivesAComparisonThatIsNotAnOrder)
{
    clsVCollection collection(1, &FreeInt);
    Fill(collection, {3, 1, 2});
    // Leaves slots 3 and 4 empty on purpose, so the test fails if Sort passes a null item to
    // CompareInts or keeps the gaps.
    collection.SetAt(5, new int(0), true);
    collection.Sort(&CompareInts);
    EXPECT_EQ(Render(collection), "0,1,2,3");

    clsVCollection large(1, &FreeInt);
    for (int i = 0; i < 600; ++i)
        large.Add(new int(i % 17));
    large.Sort([](void* const*, void* const*) { return 1; });
    // Ignores its second argument, so an item with value 2 claims to be greater than everything,
    // itself included. The count afterwards shows that no slot was dropped.
    large.Sort([](void* const* a, void* const*) { return *static_cast<const int*>(*a) % 3 - 1; });
    EXPECT_EQ(large.Count(), 600);
}

TEST(CollectionValue, CopyFromSharesTheItems)
{
    clsVCollection owner(1, &FreeInt);
    Fill(owner, {1, 2});
    // Needs no free function as it owns nothing. It is declared after the owner and so destroyed
    // before it, while the shared items still exist.
    clsVCollection view(0, nullptr);
    view.CopyFrom(owner);
    EXPECT_EQ(Render(view), "1,2");
    EXPECT_EQ(view.ItemAt(0), owner.ItemAt(0));
    // Copying from itself must not clear the list before reading it, or the items would be lost.
    view.CopyFrom(view);
    EXPECT_EQ(Render(view), "1,2");
}

TEST(CollectionValue, PagedArray)
{
    clsTArray<unsigned> array(4);
    for (unsigned value = 10; value < 16; ++value)
        EXPECT_EQ(array.Add(value), static_cast<int>(value - 10));
    // With 4 values per page, indices 0 to 3 fall in page 0 and 4 to 7 in page 1, so six values
    // need two pages.
    EXPECT_EQ(array.PageCount(), 2);
    ASSERT_NE(array.At(5), nullptr);
    EXPECT_EQ(*array.At(5), 15u);
    // Indices 4 and 5 are slots 0 and 1 of page 1, and slots within a page are adjacent in memory.
    EXPECT_EQ(array.At(5), array.At(4) + 1);
    // Index 7 is beyond the six stored values but inside an allocated page, so At returns a zeroed
    // slot and not null. Index 9 would be in page 2, which does not exist, and gives null. A
    // non-null result thus does not prove that the index is below Count.
    EXPECT_EQ(*array.At(7), 0u);
    EXPECT_EQ(array.At(9), nullptr);
    EXPECT_EQ(array.At(-1), nullptr);
    EXPECT_EQ(array.Count(), 6);
    EXPECT_EQ(array.HighestCount(), 6);

    // Reset drops the pages along with both counters, and the array stays usable: the next Add
    // allocates again and returns index 0.
    array.Reset();
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.HighestCount(), 0);
    EXPECT_EQ(array.PageCount(), 0);
    EXPECT_EQ(array.At(0), nullptr);
    EXPECT_EQ(array.Add(7u), 0);
    EXPECT_EQ(*array.At(0), 7u);
}

// A page size of 0 must not divide by zero on the first access.
TEST(CollectionValue, PagedArrayWithoutAPageSizeUsesPagesOfOne)
{
    clsTArray<unsigned> array(0);
    EXPECT_EQ(array.PageSize(), 1);
    EXPECT_EQ(array.Add(3u), 0);
    EXPECT_EQ(array.Add(4u), 1);
    EXPECT_EQ(*array.At(1), 4u);
    // With one value per page, each index has its own page, so two values make two pages.
    EXPECT_EQ(array.PageCount(), 2);
}
