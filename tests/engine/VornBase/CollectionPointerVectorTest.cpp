/*
 * Checks the pointer vectors clsPCollection and clsC with GoogleTest: growth, ownership, empty
 * slots, lookup, sorting and the two kinds of copy. Fill builds an int vector from a short text
 * and Render turns the outcome back into one, so a test can compare whole states such as "1,_,3".
 * Where deletion matters, Tracked items report their own destruction to a log held by the test.
 * Assignment through clsPCollection shares the item pointers, while copying into a clsC creates
 * new items that it owns, and the later tests keep these two apart.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsString.h"

using vornbase::clsC;
using vornbase::clsPCollection;
using vornbase::clsString;

namespace {

// An item that writes its id into a log when it is destroyed, so tests see exactly what was deleted.
struct Tracked {
    Tracked(int id_, std::vector<int>* log_) : id(id_), log(log_) {}
    // Writes through a raw pointer, so the log must outlive the item. Tests declare the log first
    // because locals are destroyed in reverse order, and a vector going out of scope may still
    // delete items.
    ~Tracked() { log->push_back(id); }
    int id;
    std::vector<int>* log;
};

// "1,_,3": the items of an int vector, _ for an empty slot.
std::string Render(const clsPCollection<int>& vector)
{
    std::string text;
    for (int i = 0; i < vector.Count(); ++i) {
        if (i > 0)
            text += ',';
        const int* item = vector.GetItem(i);
        text += item != nullptr ? std::to_string(*item) : "_";
    }
    return text;
}

// Fills an owning int vector from "1,_,3".
void Fill(clsPCollection<int>& vector, const std::string& text)
{
    // Appends to what the vector already holds and clears nothing; PopValueAndPopItem relies on
    // this to put an empty slot behind "1".
    std::size_t start = 0;
    // The emptiness check keeps an empty text from reaching std::stoi, which throws on an empty
    // piece. For "1,_,3" the pieces start at 0, 2 and 4; the last one sets start to 6, past the
    // size of 5, and the loop ends.
    while (start <= text.size() && !text.empty()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        vector.Add(piece == "_" ? nullptr : new int(std::stoi(piece)));
        start = end + 1;
    }
}

// Receives the addresses of two slots, hence the double dereference. It has no null check, so it
// depends on Sort removing empty slots before comparing. Comparing rather than subtracting avoids
// int overflow.
int CompareInts(int* const* a, int* const* b)
{
    return **a < **b ? -1 : (**a > **b ? 1 : 0);
}

} // namespace

TEST(CollectionPointerVector, NewVectorHoldsNoArrayAndFirstAddAllocatesTwoSlots)
{
    clsC<int> vector;
    EXPECT_FALSE(vector.HasArray());
    EXPECT_EQ(vector.Capacity(), 0);
    EXPECT_EQ(vector.Add(new int(7)), 0);
    EXPECT_EQ(vector.Capacity(), 2);
}

TEST(CollectionPointerVector, CapacityGrowsByAQuarterWithTwoFreeSlotsAtLeast)
{
    // The numbers fit old + max(2, old / 4 + 1): 6 gives 6 + 2 = 8, 8 gives 8 + 3 = 11, and 18
    // gives 18 + 5 = 23.
    const std::vector<int> expected = {2, 4, 6, 8, 11, 14, 18, 23};
    clsC<int> vector;
    std::vector<int> seen;
    while (seen.size() < expected.size()) {
        vector.Add(new int(0));
        // Records a capacity only when it differs from the last one seen, so the list holds the
        // growth steps and not one entry per Add.
        if (seen.empty() || seen.back() != vector.Capacity())
            seen.push_back(vector.Capacity());
    }
    EXPECT_EQ(seen, expected);
}

TEST(CollectionPointerVector, SetCapacity)
{
    struct Case {
        const char* items;
        int request;
        bool result;
        int capacity;
    };
    const Case cases[] = {
        {"", 0, true, 1},       // no array yet: a request below 1 allocates 1 slot
        {"", 5, true, 5},       //
        {"1,2,3", 1, false, 4}, // below count: refused, nothing changes
        {"1,2,3", 3, true, 4},  // not above the capacity: never shrinks
        {"1,2,3", 9, true, 9},  //
    };
    for (const Case& c : cases) {
        clsC<int> vector;
        // Three items leave a capacity of 4, by way of 0, 2 and 4. That is the 4 expected in the
        // rows where the request changes nothing.
        Fill(vector, c.items);
        EXPECT_EQ(vector.SetCapacity(c.request), c.result) << c.items << " " << c.request;
        EXPECT_EQ(vector.Capacity(), c.capacity) << c.items << " " << c.request;
        EXPECT_EQ(Render(vector), c.items);
    }
}

TEST(CollectionPointerVector, RemoveAtDeletesOwnedItemsAndDropsTrailingEmptySlots)
{
    std::vector<int> deleted;
    clsPCollection<Tracked> owning(1);
    owning.Add(new Tracked(1, &deleted));
    owning.Add(new Tracked(2, &deleted));
    owning.Add(nullptr);
    // With true the gap is closed: deleting item 2 leaves item 1 and the empty slot, which is then
    // at the end and goes too, so the count falls from 3 to 1.
    EXPECT_TRUE(owning.RemoveAt(1, true));
    EXPECT_EQ(deleted, std::vector<int>{2});
    EXPECT_EQ(owning.Count(), 1);
    EXPECT_FALSE(owning.RemoveAt(1, true));
    EXPECT_FALSE(owning.RemoveAt(-1, true));

    // With false the item is deleted but its slot stays as null, even though it is the last one,
    // so the count remains 1.
    EXPECT_TRUE(owning.RemoveAt(0, false));
    EXPECT_EQ(deleted, (std::vector<int>{2, 1}));
    EXPECT_EQ(owning.Count(), 1);
    EXPECT_EQ(owning.GetItem(0), nullptr);
}

TEST(CollectionPointerVector, NonOwningVectorNeverDeletes)
{
    std::vector<int> deleted;
    // These items live on the stack, so a delete by the vector would be undefined behaviour as
    // well as a log entry. Their own destructors run after the final check on the log.
    Tracked first(1, &deleted);
    Tracked second(2, &deleted);
    {
        clsPCollection<Tracked> view(0);
        EXPECT_FALSE(view.OwnsItems());
        view.Add(&first);
        view.Add(&second);
        EXPECT_TRUE(view.RemoveAt(0, false));
        // Without ownership and without closing the gap, RemoveAt reports success yet leaves the
        // pointer in its slot, unlike the owning case, where the slot becomes null.
        EXPECT_EQ(view.GetItem(0), &first);
        view.SetItem(0, &second);
        view.Clear(true, false);
        view.Add(&first);
    }
    EXPECT_TRUE(deleted.empty());
}

TEST(CollectionPointerVector, OwningOnlyWhenTheArgumentIsOne)
{
    // The argument is compared with 1 and not read as a truth value, so 2 and -1 also give a
    // non-owning vector.
    EXPECT_TRUE(clsPCollection<int>(1).OwnsItems());
    EXPECT_FALSE(clsPCollection<int>(2).OwnsItems());
    EXPECT_FALSE(clsPCollection<int>(-1).OwnsItems());
}

TEST(CollectionPointerVector, ClearKeepsTheArrayOnlyWhenAsked)
{
    clsC<int> vector;
    Fill(vector, "1,2,3");
    vector.Clear(true, true);
    EXPECT_EQ(vector.Count(), 0);
    // The second argument decides about the array: true keeps the 4 slots for reuse, false gives
    // them back and the capacity returns to 0.
    EXPECT_EQ(vector.Capacity(), 4);
    Fill(vector, "4");
    vector.Clear(true, false);
    EXPECT_FALSE(vector.HasArray());
    EXPECT_EQ(vector.Capacity(), 0);
}

TEST(CollectionPointerVector, AddCopies)
{
    clsC<int> vector;
    EXPECT_EQ(vector.AddCopies(5, 0), -1);
    EXPECT_EQ(vector.AddCopies(5, -2), -1);
    EXPECT_EQ(vector.Count(), 0);
    // The result is the index of the first copy, so the next call, starting behind two items,
    // returns 2. A count below 1 adds nothing and returns -1.
    EXPECT_EQ(vector.AddCopies(5, 2), 0);
    EXPECT_EQ(vector.AddCopies(6, 1), 2);
    EXPECT_EQ(Render(vector), "5,5,6");
    // Each copy must be a separate allocation. One pointer stored in two slots of an owning vector
    // would be deleted twice.
    EXPECT_NE(vector.GetItem(0), vector.GetItem(1));
}

TEST(CollectionPointerVector, AddAllCopiesNonEmptyItems)
{
    clsC<int> source;
    Fill(source, "1,_,2");
    clsC<int> target;
    Fill(target, "9");
    // The result is 0 even though the copies start at index 1, so it must not be taken for a
    // position as with AddCopies.
    EXPECT_EQ(target.AddAll(source), 0);
    EXPECT_EQ(Render(target), "9,1,2");
    EXPECT_NE(target.GetItem(1), source.GetItem(0));
    // Appending a vector to itself copies what it held when the call began.
    EXPECT_EQ(target.AddAll(target), 0);
    EXPECT_EQ(Render(target), "9,1,2,9,1,2");
}

TEST(CollectionPointerVector, InsertEmptyAndInsertAt)
{
    struct Case {
        const char* items;
        int position;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"1,2,3", 5, 2, "1,2,3,_,_,_,_"},
        {"1,2,3", 1, 2, "1,_,_,2,3"},
        {"1,2,3", 3, 1, "1,2,3,_"},
        {"1,2,3", 0, 1, "_,1,2,3"},
        {"1,2,3", -1, 2, "1,2,3"},
        {"1,2,3", 1, 0, "1,2,3"},
        {"", 0, 2, "_,_"},
    };
    for (const Case& c : cases) {
        clsC<int> vector;
        Fill(vector, c.items);
        // A position past the end first pads up to it: inserting 2 at 5 into three items adds
        // slots 3 and 4, then the 2 requested, for 7 in total. A negative position or n of 0
        // leaves the vector unchanged.
        vector.InsertEmpty(c.position, c.n);
        EXPECT_EQ(Render(vector), c.expected) << c.items << " at " << c.position << " n " << c.n;
    }

    clsC<int> vector;
    Fill(vector, "1,2");
    vector.InsertAt(1, new int(9));
    EXPECT_EQ(Render(vector), "1,9,2");
    // Position 4 is one past the end of three items, so slot 3 is filled with null and the new
    // item lands exactly at 4.
    vector.InsertAt(4, new int(8));
    EXPECT_EQ(Render(vector), "1,9,2,_,8");
    // A stack variable suits this call because a refused item is not taken over; an owning vector
    // that stored it would later delete a local.
    int outside = 3;
    vector.InsertAt(-1, &outside);
    EXPECT_EQ(Render(vector), "1,9,2,_,8");
}

TEST(CollectionPointerVector, SetAtFillsUpToTheIndex)
{
    struct Case {
        const char* items;
        int index;
        const char* expected;
    };
    const Case cases[] = {
        {"1,2", 4, "1,2,0,0,7"},
        {"1,2", 2, "1,2,7"},
        {"1,2", 0, "7,2"},
        {"1,_,3", 1, "1,7,3"},
        {"1,2", -1, "1,2"},
        {"", 0, "7"},
    };
    for (const Case& c : cases) {
        clsC<int> vector;
        Fill(vector, c.items);
        // The third argument is the value for newly created slots before the index. With "1,2" and
        // index 4, slots 2 and 3 get 0 and slot 4 gets 7. An existing empty slot, as in "1,_,3",
        // simply receives a new item.
        vector.SetAt(c.index, 7, 0);
        EXPECT_EQ(Render(vector), c.expected) << c.items << " at " << c.index;
    }
}

TEST(CollectionPointerVector, SetItemReplacesAndDeletesTheOldItem)
{
    std::vector<int> deleted;
    clsPCollection<Tracked> vector(1);
    auto* first = new Tracked(1, &deleted);
    vector.Add(first);
    // Storing the pointer a slot already holds must not delete it first, or the slot would be left
    // pointing at freed memory.
    EXPECT_TRUE(vector.SetItem(0, first));
    EXPECT_TRUE(deleted.empty());
    EXPECT_TRUE(vector.SetItem(0, new Tracked(2, &deleted)));
    EXPECT_EQ(deleted, std::vector<int>{1});

    // The same pointer is offered three times. The two refusals leave it with the caller
    // undeleted, so the third call can still hand it over; from then on the vector owns it.
    auto* outside = new Tracked(3, &deleted);
    EXPECT_FALSE(vector.SetItem(2, outside, false));
    EXPECT_FALSE(vector.SetItem(-1, outside, true));
    EXPECT_EQ(vector.Count(), 1);
    // With true the vector grows to reach index 2, and the skipped slot 1 stays null.
    EXPECT_TRUE(vector.SetItem(2, outside, true));
    EXPECT_EQ(vector.Count(), 3);
    EXPECT_EQ(vector.GetItem(1), nullptr);
    EXPECT_EQ(vector.GetItem(2), outside);
}

TEST(CollectionPointerVector, SetValueAndGetValue)
{
    clsC<int> vector;
    Fill(vector, "1,_,3");
    vector.SetValue(0, 5);
    // SetValue writes into an existing item and does not create one, so the empty slot stays
    // empty; use SetAt to fill it. An index past the end is ignored too.
    vector.SetValue(1, 6);
    vector.SetValue(9, 6);
    EXPECT_EQ(Render(vector), "5,_,3");
    EXPECT_EQ(vector.GetValue(0), 5);
    // An empty slot and an index outside the vector both read as 0, so GetValue can't tell them
    // from a stored 0; GetItem shows whether an item is there.
    EXPECT_EQ(vector.GetValue(1), 0);
    EXPECT_EQ(vector.GetValue(3), 0);
    EXPECT_EQ(vector.GetValue(-1), 0);
    EXPECT_EQ(vector.LastValue(), 3);
    EXPECT_EQ(*vector.Last(), 3);
}

TEST(CollectionPointerVector, StringValuesAreCopiesAndMatchIgnoringCase)
{
    clsC<clsString> vector;
    vector.Add(nullptr);
    vector.Add(new clsString("ABC"));
    vector.Add(new clsString("abcd"));
    // The empty slot at 0 is skipped. The match covers the whole text, so "abc" stops at "ABC" and
    // "ab" matches neither string.
    EXPECT_EQ(vector.IndexOf(clsString("abc")), 1);
    EXPECT_EQ(vector.IndexOf(clsString("ABCD")), 2);
    EXPECT_EQ(vector.IndexOf(clsString("ab")), -1);
    EXPECT_EQ(vector.IndexOf(clsString("")), -1);

    clsString value = vector.GetValue(1);
    value.AssignText("changed");
    EXPECT_EQ(vector.GetItem(1)->ToStdString(), "ABC");
    EXPECT_TRUE(vector.GetValue(0).IsEmpty());
    EXPECT_TRUE(vector.GetValue(7).IsEmpty());
}

TEST(CollectionPointerVector, IndexOfItemMatchesThePointer)
{
    clsC<int> vector;
    Fill(vector, "1,_,1");
    // Slots 0 and 2 hold equal values in different allocations. The pointer search finds 2, while
    // IndexOf compares values and returns the first match, 0.
    EXPECT_EQ(vector.IndexOfItem(vector.GetItem(2)), 2);
    // Null is not a searchable item: the result is -1 although slot 1 is empty.
    EXPECT_EQ(vector.IndexOfItem(nullptr), -1);
    int other = 1;
    EXPECT_EQ(vector.IndexOfItem(&other), -1);
    EXPECT_EQ(vector.IndexOf(1), 0);
    EXPECT_EQ(vector.IndexOf(2), -1);
}

TEST(CollectionPointerVector, Compare)
{
    struct Case {
        const char* mine;
        const char* theirs;
        bool prefix;
        int expected;
    };
    // The first difference decides, and an empty slot sorts before a value and equals another
    // empty slot. If one list runs out first, it is the smaller, except that with prefix set a
    // shorter "mine" that matches so far gives 0.
    const Case cases[] = {
        {"1,2", "1,2,3", false, -1}, {"1,2", "1,2,3", true, 0}, {"1,2,3", "1,2", false, 1},
        {"1,2", "1,2", false, 0},    {"1,3", "1,2", false, 1},  {"1,2", "1,3", true, -1},
        {"1,_", "1,2", false, -1},   {"1,2", "1,_", false, 1},  {"_", "_", false, 0},
        {"", "1", false, -1},        {"", "1", true, 0},        {"", "", false, 0},
    };
    for (const Case& c : cases) {
        clsC<int> mine;
        clsC<int> theirs;
        Fill(mine, c.mine);
        Fill(theirs, c.theirs);
        EXPECT_EQ(mine.Compare(theirs, c.prefix), c.expected) << c.mine << " vs " << c.theirs;
    }
}

TEST(CollectionPointerVector, StringVectorsCompareIgnoringCase)
{
    clsC<clsString> mine;
    clsC<clsString> theirs;
    mine.Add(new clsString("abc"));
    theirs.Add(new clsString("ABC"));
    EXPECT_EQ(mine.Compare(theirs, false), 0);
    theirs.Add(new clsString("x"));
    EXPECT_EQ(mine.Compare(theirs, false), -1);
    mine.Add(new clsString("Y"));
    // The result depends on ignoring case: "Y" follows "x" as letters, but by ASCII code 'Y' is 89
    // and 'x' is 120, which would give -1.
    EXPECT_EQ(mine.Compare(theirs, false), 1);
}

TEST(CollectionPointerVector, PopValueAndPopItem)
{
    clsC<int> vector;
    Fill(vector, "1,_,3");
    EXPECT_EQ(vector.PopValue(), 3);
    // Popping 3 exposes the empty slot before it, which is dropped as well, so two slots
    // disappear.
    EXPECT_EQ(Render(vector), "1");

    Fill(vector, "_");
    // On an empty last slot PopValue returns 0 and removes nothing, whereas PopItem returns null
    // and does remove the slot. A loop that pops values until the count is 0 would therefore hang
    // here.
    EXPECT_EQ(vector.PopValue(), 0);
    EXPECT_EQ(Render(vector), "1,_");
    EXPECT_EQ(vector.PopItem(), nullptr);
    EXPECT_EQ(Render(vector), "1");

    // PopItem passes ownership to the caller, so the test has to delete the item itself.
    int* item = vector.PopItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(*item, 1);
    delete item;
    EXPECT_EQ(vector.Count(), 0);
    EXPECT_EQ(vector.PopItem(), nullptr);
    EXPECT_EQ(vector.PopValue(), 0);
    EXPECT_FALSE(vector.RemoveLast());
}

TEST(CollectionPointerVector, TrimEndPackAndSwap)
{
    clsC<int> vector;
    Fill(vector, "_,1,_,2,_,_");
    // The result is the new count: of six slots the two empty ones at the end go, and the gaps at
    // 0 and 2 stay until Pack closes them.
    EXPECT_EQ(vector.TrimEnd(), 4);
    EXPECT_EQ(Render(vector), "_,1,_,2");
    vector.Pack();
    EXPECT_EQ(Render(vector), "1,2");
    EXPECT_TRUE(vector.Swap(0, 1));
    EXPECT_EQ(Render(vector), "2,1");
    EXPECT_FALSE(vector.Swap(0, 2));
    EXPECT_FALSE(vector.Swap(-1, 0));
}

TEST(CollectionPointerVector, SortPacksThenOrdersWithTheFunction)
{
    clsC<int> vector;
    Fill(vector, "5,_,3,9,_,1,3");
    // Without a function Sort still removes the empty slots but keeps the items in their order.
    vector.Sort(nullptr);
    EXPECT_EQ(Render(vector), "5,3,9,1,3");
    vector.Sort(&CompareInts);
    EXPECT_EQ(Render(vector), "1,3,3,5,9");
}

// A comparison that is not an order must not make the sort touch memory outside the vector.
TEST(CollectionPointerVector, SortSurvivesAComparisonThatIsNotAnOrder)
{
    clsC<int> vector;
    for (int i = 0; i < 500; ++i)
        vector.Add(new int((i * 7919) % 263));
    // Claims that each item comes before the other, whichever way round they are passed, so a scan
    // that relies on the comparison to stop could run past the ends.
    vector.Sort([](int* const*, int* const*) { return -1; });
    // Symmetric in a and b, so swapping the arguments gives the same sign. With 1 and 1 the result
    // is 2 % 3 - 1 = 1 both ways, each item claiming to be the greater.
    vector.Sort([](int* const* a, int* const* b) { return (**a + **b) % 3 - 1; });
    EXPECT_EQ(vector.Count(), 500);
}

TEST(CollectionPointerVector, SharingCopyMakesANonOwningView)
{
    std::vector<int> deleted;
    clsPCollection<Tracked> source(1);
    source.Add(new Tracked(1, &deleted));
    source.Add(nullptr);
    source.Add(new Tracked(3, &deleted));
    {
        clsPCollection<Tracked> view(1);
        view.Add(new Tracked(9, &deleted));
        // The view starts as an owner, so it must delete item 9 before it takes over the pointers,
        // and then give up ownership. Two owners of the same items would delete them twice.
        view = source;
        EXPECT_EQ(deleted, std::vector<int>{9});
        EXPECT_FALSE(view.OwnsItems());
        ASSERT_EQ(view.Count(), 3);
        EXPECT_EQ(view.GetItem(0), source.GetItem(0));
        // The shared copy keeps empty slots in place, so indices agree with the source; the deep
        // copy of clsC drops them.
        EXPECT_EQ(view.GetItem(1), nullptr);
        view.RemoveAt(0, true);
        view.Clear(true, false);
    }
    // Checked after the inner scope so that the view's destructor is covered along with its
    // RemoveAt and Clear.
    EXPECT_EQ(deleted, std::vector<int>{9});
    EXPECT_EQ(source.Count(), 3);
}

TEST(CollectionPointerVector, SharingCopyOfAnEmptyVectorKeepsOwnership)
{
    clsPCollection<int> target(1);
    target.Add(new int(1));
    const clsPCollection<int> empty(1);
    // With no items to share there is nothing that could be deleted twice, so the target drops its
    // old item and remains an owner.
    target = empty;
    EXPECT_EQ(target.Count(), 0);
    EXPECT_TRUE(target.OwnsItems());
}

// Assigning a vector to itself must not delete the items it is about to share.
TEST(CollectionPointerVector, SharingCopyOfItselfKeepsTheItems)
{
    clsPCollection<int> vector(1);
    vector.Add(new int(4));
    clsPCollection<int>& alias = vector;
    vector = alias;
    EXPECT_EQ(Render(vector), "4");
    EXPECT_TRUE(vector.OwnsItems());
}

TEST(CollectionPointerVector, DeepCopyCopiesTheItemsAndDropsEmptySlots)
{
    clsC<int> source;
    Fill(source, "1,_,2");
    clsC<int> copy(source);
    EXPECT_EQ(Render(copy), "1,2");
    EXPECT_TRUE(copy.OwnsItems());
    EXPECT_NE(copy.GetItem(0), source.GetItem(0));

    clsC<int> assigned;
    Fill(assigned, "7,7,7");
    assigned = source;
    EXPECT_EQ(Render(assigned), "1,2");
    assigned = assigned;
    EXPECT_EQ(Render(assigned), "1,2");

    // Has to be non-owning because it holds the address of a local. The clsC made from it owns its
    // items, so it needs its own copy of 5; sharing the pointer would end in deleting the local.
    clsPCollection<int> plain(0);
    int local = 5;
    plain.Add(&local);
    clsC<int> fromPlain(plain);
    EXPECT_EQ(Render(fromPlain), "5");
    EXPECT_NE(fromPlain.GetItem(0), &local);
}

// A deep copy into a vector that had become a sharing view must own the new copies, or they would leak.
TEST(CollectionPointerVector, DeepCopyIntoASharingViewOwnsTheCopies)
{
    clsC<int> source;
    Fill(source, "1,2");
    clsC<int> target;
    // The cast selects the assignment of the base class, which shares pointers. A plain assignment
    // between two clsC objects makes copies, as the later line does.
    static_cast<clsPCollection<int>&>(target) = source;
    EXPECT_FALSE(target.OwnsItems());
    target = source;
    EXPECT_TRUE(target.OwnsItems());
    EXPECT_NE(target.GetItem(0), source.GetItem(0));
}

TEST(CollectionPointerVector, ThrowRuntimeErrorCarriesTheText)
{
    try {
        vornbase::ThrowRuntimeError("clsPCollection: not enough memory");
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "clsPCollection: not enough memory");
    }
}
