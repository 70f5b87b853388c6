/*
 * Pins down clsCollection, an array of nodes that pair an optional key with a value pointer the
 * node may own. Fill gives each key its original position as value and Render prints the
 * collection as one string, so after a sort, move or removal the text shows where each node came
 * from. Tracked logs its destruction, which makes ownership visible. The sorted mark decides
 * between a linear scan and a bisection, so several tests watch which calls set, keep or clear it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsString.h"

using vornbase::clsCollection;
using vornbase::clsString;

namespace {

using Collection = clsCollection<int, clsString>;

// Writes its id to the log when destroyed, so the log gives both the number and the order of
// deletions. The log is borrowed and must outlive the object, which is why the tests declare it
// before the collection.
struct Tracked {
    Tracked(int id_, std::vector<int>* log_) : id(id_), log(log_) {}
    ~Tracked() { log->push_back(id); }
    int id;
    std::vector<int>* log;
};

// "a=1,_,=3": key=value per position, _ for an empty slot, an empty key for a node without key.
std::string Render(const Collection& collection)
{
    std::string text;
    for (int i = 0; i < collection.Count(); ++i) {
        if (i > 0)
            text += ',';
        // A slot without a node prints as '_', while a node whose value is null prints as "null".
        if (collection.NodeAt(i) == nullptr) {
            text += '_';
            continue;
        }
        const clsString* key = collection.KeyAt(i);
        text += key != nullptr ? key->ToStdString() : "";
        const int* value = collection.GetAt(i);
        text += '=';
        text += value != nullptr ? std::to_string(*value) : "null";
    }
    return text;
}

// Keys in the order given, each valued with its position.
void Fill(Collection& collection, const std::vector<std::string>& keys)
{
    for (const std::string& key : keys)
        collection.AddRef(clsString(key.c_str()), new int(collection.Count()));
}

int Find(const Collection& collection, const char* key)
{
    const clsString text(key);
    return collection.Find(&text);
}

// The comparison receives pointers to the array's node pointers and reads both keys unchecked, so
// it suits just collections where each node has a key.
int CompareKeysByLength(Collection::Node* const* a, Collection::Node* const* b)
{
    return (*a)->key->Length() - (*b)->key->Length();
}

} // namespace

TEST(CollectionKeyed, ArrayDoublesKeepingOneSlotFree)
{
    Collection collection;
    EXPECT_FALSE(collection.HasArray());
    std::vector<int> capacities;
    for (int i = 0; i < 9; ++i) {
        collection.AddValue(new int(i));
        capacities.push_back(collection.Capacity());
    }
    // The array grows as soon as an item would take the last free slot: the 2nd item brings 4
    // slots, the 4th brings 8 and the 8th brings 16.
    EXPECT_EQ(capacities, (std::vector<int>{2, 4, 4, 8, 8, 8, 8, 16, 16}));
}

TEST(CollectionKeyed, StringKeysIgnoreLetterCase)
{
    struct Case {
        const char* stored;
        const char* searched;
        bool found;
    };
    // The bytes of the last pair differ by 32, as 'a' and 'A' do, yet they do not match: the
    // folding leaves them alone.
    const Case cases[] = {
        {"ABC", "abc", true},  {"abc", "abcd", false}, {"Casa", "CASA", true},
        {"Casa", "Casale", false}, {"", "", true},     {"\xE0", "\xC0", false},
    };
    for (const Case& c : cases) {
        Collection collection;
        Fill(collection, {c.stored});
        EXPECT_EQ(Find(collection, c.searched) == 0, c.found) << c.stored << " / " << c.searched;
    }
}

TEST(CollectionKeyed, DuplicateKeysAreAppendedAndTheFirstIsFound)
{
    Collection collection;
    Fill(collection, {"a", "B", "b"});
    EXPECT_EQ(collection.Count(), 3);
    EXPECT_EQ(Find(collection, "b"), 1);

    const clsString key("B");
    // GetNext searches after the position passed and moves it to the match, so -1 starts at the
    // beginning. When nothing more is found it returns null and leaves the position at the last
    // match, here 2.
    int position = -1;
    std::vector<int> visited;
    while (int* value = collection.GetNext(&key, position))
        visited.push_back(*value);
    EXPECT_EQ(visited, (std::vector<int>{1, 2}));
    EXPECT_EQ(position, 2);
}

TEST(CollectionKeyed, SetReplacesTheValueAndTakesTheNewKeyText)
{
    std::vector<int> deleted;
    clsCollection<Tracked, clsString> collection;
    const clsString stored("ABC");
    collection.Add(&stored, new Tracked(1, &deleted));
    const clsString key("Abc");
    auto* fresh = new Tracked(2, &deleted);
    // "Abc" equals the stored "ABC" ignoring case, so node 0 is reused: its old value is deleted
    // and its key takes the new spelling.
    EXPECT_EQ(collection.Set(&key, fresh), 0);
    EXPECT_EQ(deleted, std::vector<int>{1});
    EXPECT_EQ(collection.GetAt(0), fresh);
    EXPECT_EQ(collection.KeyAt(0)->ToStdString(), "Abc");
    EXPECT_EQ(collection.Count(), 1);

    const clsString other("other");
    // An absent key is appended, and its position is returned.
    EXPECT_EQ(collection.Set(&other, new Tracked(3, &deleted)), 1);
}

// Setting the value a node already holds must not delete it and keep a dangling pointer.
TEST(CollectionKeyed, SetOfTheSameValueKeepsIt)
{
    std::vector<int> deleted;
    clsCollection<Tracked, clsString> collection;
    const clsString key("k");
    auto* value = new Tracked(1, &deleted);
    collection.Add(&key, value);
    collection.Set(&key, value);
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(collection.Get(&key), value);
}

TEST(CollectionKeyed, AddUniqueKeepsTheExistingNode)
{
    Collection collection;
    Fill(collection, {"x", "y"});
    // A local is enough here because "Y" matches "y" and the candidate is not taken over. An
    // owning collection that took it would delete a stack variable. The absent "z" below needs a
    // value from new.
    int candidate = 9;
    const clsString key("Y");
    EXPECT_EQ(collection.AddUnique(&key, &candidate), 1);
    EXPECT_EQ(collection.Count(), 2);
    EXPECT_EQ(*collection.GetAt(1), 1);
    const clsString fresh("z");
    EXPECT_EQ(collection.AddUnique(&fresh, new int(2)), 2);
}

// Move keeps the sorted mark, so a misplaced key shows which search was used: the linear scan still finds
// it, the bisection does not.
TEST(CollectionKeyed, SortedCollectionsBisectFromSixNodes)
{
    struct Case {
        std::vector<std::string> keys;
        bool foundAfterMisplacing;
    };
    const Case cases[] = {
        {{"a", "b", "c", "d", "e"}, true},
        {{"a", "b", "c", "d", "e", "f"}, false},
    };
    for (const Case& c : cases) {
        Collection collection;
        Fill(collection, c.keys);
        collection.Sort();
        ASSERT_TRUE(collection.IsSorted());
        // "a" now lies last. The scan over five nodes reaches it, but with six the bisection meets
        // larger keys, turns to the front and misses it.
        ASSERT_TRUE(collection.Move(0, collection.Count() - 1));
        EXPECT_EQ(Find(collection, "a") >= 0, c.foundAfterMisplacing) << c.keys.size() << " nodes";
    }
}

TEST(CollectionKeyed, BisectionFindsEveryKeyAcrossEmptySlots)
{
    Collection collection;
    std::vector<std::string> keys;
    // 7 and 40 have no common factor, so i * 7 % 40 takes each number from 0 to 39 once, out of
    // order. Once sorted, the key with number 1000 + i stands at position i, which the loop below
    // relies on.
    for (int i = 0; i < 40; ++i)
        keys.push_back("Key" + std::to_string(1000 + i * 7 % 40));
    Fill(collection, keys);
    collection.Sort();
    // Removing without compacting leaves holes at both ends, in runs of three and alone in the
    // middle, so the bisection must step over empty slots in either direction. The positions of
    // the others do not change.
    for (int i : {0, 1, 2, 5, 6, 7, 20, 38, 39})
        collection.RemoveAt(i, false);
    EXPECT_TRUE(collection.IsSorted());
    for (int i = 0; i < 40; ++i) {
        const std::string key = "KEY" + std::to_string(1000 + i);
        const int position = Find(collection, key.c_str());
        EXPECT_EQ(position, collection.NodeAt(i) != nullptr ? i : -1) << key;
    }
    EXPECT_EQ(Find(collection, "Key0999"), -1);
    EXPECT_EQ(Find(collection, "Key2000"), -1);
}

TEST(CollectionKeyed, SortOrdersKeysIgnoringCaseAndDropsNodesWithoutValue)
{
    Collection collection;
    // Folding to upper case puts "aZb" before "a_b", since 'Z' is 90 and '_' 95. The node without
    // key comes first, and the key "empty" disappears because its value is null.
    Fill(collection, {"Casale", "b", "aZb", "CASA", "a_b"});
    const clsString empty("empty");
    collection.Add(&empty, nullptr);
    collection.AddValue(new int(7));
    collection.Sort();
    EXPECT_EQ(Render(collection), "=7,aZb=2,a_b=4,b=1,CASA=3,Casale=0");
}

TEST(CollectionKeyed, DescendingSortIsSearchedLinearly)
{
    Collection collection;
    Fill(collection, {"b", "d", "a", "f", "c", "e", "g"});
    collection.AddValue(new int(7));
    // This leaves neither mark set, so the searches below scan the nodes and still find "A" at the
    // far end. The node without key goes last in this order.
    collection.SortDescending();
    EXPECT_EQ(Render(collection), "g=6,f=3,e=5,d=1,c=4,b=0,a=2,=7");
    EXPECT_FALSE(collection.IsSorted());
    EXPECT_FALSE(collection.IsDescending());
    EXPECT_EQ(Find(collection, "A"), 6);
    EXPECT_EQ(Find(collection, "g"), 0);

    // The third argument makes the order descending for good. FindSorted sorts before it searches,
    // so even the vain search for a null key leaves the nodes in order.
    Collection built(true, false, true, 0);
    Fill(built, {"x", "z", "y"});
    EXPECT_EQ(built.FindSorted(nullptr), -1);
    EXPECT_EQ(Render(built), "z=1,y=2,x=0");
    EXPECT_TRUE(built.IsDescending());
}

TEST(CollectionKeyed, CustomComparisonMarksTheCollectionSorted)
{
    Collection collection;
    Fill(collection, {"ccc", "a", "bb"});
    // Sorting by length sets the mark as well, although the mark does not tell which comparison
    // was used. The node appended below clears it.
    collection.Sort(&CompareKeysByLength);
    EXPECT_EQ(Render(collection), "a=1,bb=2,ccc=0");
    EXPECT_TRUE(collection.IsSorted());
    collection.AddValue(new int(3));
    EXPECT_FALSE(collection.IsSorted());
}

TEST(CollectionKeyed, NullKeysEqualOnlyNullKeysAndSortFirst)
{
    Collection collection;
    Fill(collection, {"a"});
    collection.AddValue(new int(1));
    // A null key finds the node without key, whereas an empty string is a key of its own and finds
    // nothing here.
    EXPECT_EQ(collection.Find(nullptr), 1);
    EXPECT_EQ(Find(collection, ""), -1);
    EXPECT_EQ(collection.Get(nullptr), collection.GetAt(1));
    collection.Sort();
    EXPECT_EQ(Render(collection), "=1,a=0");
}

TEST(CollectionKeyed, IntKeysCompareNumerically)
{
    clsCollection<int, int> collection;
    for (int key : {30, -5, 100, 7, 8, 9, 2})
        collection.AddRef(key, new int(key * 10));
    const int key = 100;
    // The keys were added out of order; FindSorted sorts them first, so 100 is found at the last
    // position and the mark is set.
    EXPECT_EQ(collection.FindSorted(&key), 6);
    EXPECT_TRUE(collection.IsSorted());
    std::vector<int> order;
    for (int i = 0; i < collection.Count(); ++i)
        order.push_back(*collection.KeyAt(i));
    EXPECT_EQ(order, (std::vector<int>{-5, 2, 7, 8, 9, 30, 100}));
    // The search compares the integers, not their addresses: 300 belongs to key 30, now at 5.
    EXPECT_EQ(collection.IndexOfValue(300), 5);
    EXPECT_EQ(collection.IndexOfValue(1), -1);
    // A position past the end gives the fallback passed as second argument.
    EXPECT_EQ(collection.GetKeyAt(9, -1), -1);
    EXPECT_EQ(collection.GetKeyAt(0, -1), -5);
}

TEST(CollectionKeyed, RemoveAtOptions)
{
    struct Case {
        int index;
        bool compact;
        bool swapLast;
        const char* expected;
    };
    // Without flags the slot stays empty; compact moves the later nodes down; swapLast fills the
    // gap with the last node and takes precedence when both are set. If the last node itself goes,
    // nothing is swapped. A position outside the collection changes nothing.
    const Case cases[] = {
        {0, false, false, "_,b=1,c=2"},
        {0, true, false, "b=1,c=2"},
        {0, false, true, "c=2,b=1"},
        {0, true, true, "c=2,b=1"},
        {2, false, true, "a=0,b=1"},
        {1, true, false, "a=0,c=2"},
        {3, true, false, "a=0,b=1,c=2"},
        {-1, true, false, "a=0,b=1,c=2"},
    };
    for (const Case& c : cases) {
        Collection collection;
        Fill(collection, {"a", "b", "c"});
        collection.RemoveAt(c.index, c.compact, false, c.swapLast);
        EXPECT_EQ(Render(collection), c.expected) << c.index << " " << c.compact << " " << c.swapLast;
    }
}

TEST(CollectionKeyed, EmptySlotReadsAsNullUntilPacked)
{
    Collection collection;
    Fill(collection, {"a", "b", "c"});
    // An empty slot still counts, so the result is 3 until Pack closes the gap and returns 2.
    EXPECT_EQ(collection.RemoveAt(1, false, false, false), 3);
    EXPECT_EQ(collection.GetAt(1), nullptr);
    EXPECT_EQ(collection.KeyAt(1), nullptr);
    EXPECT_EQ(Find(collection, "b"), -1);
    EXPECT_EQ(collection.Pack(), 2);
    EXPECT_EQ(Render(collection), "a=0,c=2");
}

TEST(CollectionKeyed, KeepValueHandsTheValueBack)
{
    std::vector<int> deleted;
    clsCollection<Tracked, clsString> collection;
    const clsString key("k");
    auto* value = new Tracked(1, &deleted);
    collection.Add(&key, value);
    collection.Add(&key, new Tracked(2, &deleted));
    // The third argument keeps the value alive: the node goes, the log stays empty, and the caller
    // must now delete the value.
    EXPECT_EQ(collection.RemoveAt(0, true, true, false), 1);
    EXPECT_TRUE(deleted.empty());
    delete value;
    EXPECT_EQ(collection.Remove(&key, true, false, false), 0);
    EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
}

TEST(CollectionKeyed, RemoveByKeyAndByValue)
{
    Collection collection;
    Fill(collection, {"a", "b", "c"});
    const clsString absent("x");
    // The result is the number of slots left, also when the key is absent.
    EXPECT_EQ(collection.Remove(&absent), 3);
    // Equals the value stored under "b", but values are looked up by address, so it is not found.
    int outside = 1;
    EXPECT_EQ(collection.RemoveValue(&outside), -1);
    EXPECT_EQ(collection.RemoveValue(nullptr), -1);
    EXPECT_EQ(collection.FindValue(collection.GetAt(2)), 2);
    EXPECT_EQ(collection.RemoveValue(collection.GetAt(2)), 2);
    const clsString key("A");
    EXPECT_EQ(collection.Remove(&key), 1);
    EXPECT_EQ(Render(collection), "b=1");
}

TEST(CollectionKeyed, Truncate)
{
    struct Case {
        int from;
        int result;
        const char* expected;
    };
    // Drops the nodes from the given position on and returns how many remain. A negative position
    // counts as 0, and one at or past the end drops nothing.
    const Case cases[] = {
        {2, 2, "a=0,b=1"},
        {0, 0, ""},
        {-3, 0, ""},
        {7, 5, "a=0,b=1,c=2,d=3,e=4"},
        {5, 5, "a=0,b=1,c=2,d=3,e=4"},
    };
    for (const Case& c : cases) {
        Collection collection;
        Fill(collection, {"a", "b", "c", "d", "e"});
        EXPECT_EQ(collection.Truncate(c.from, true, false, false), c.result) << c.from;
        EXPECT_EQ(Render(collection), c.expected) << c.from;
        // The array itself is released when nothing remains.
        EXPECT_EQ(collection.HasArray(), c.result > 0) << c.from;
    }
}

TEST(CollectionKeyed, Move)
{
    struct Case {
        int from;
        int to;
        bool result;
        const char* expected;
    };
    // The target is the position the node has afterwards: from 3 to 1, "d" lands at 1 while "b"
    // and "c" move up by one. Equal positions, or one out of range, give false and leave the order
    // alone.
    const Case cases[] = {
        {3, 1, true, "a=0,d=3,b=1,c=2"},  {0, 3, true, "b=1,c=2,d=3,a=0"},
        {1, 1, false, "a=0,b=1,c=2,d=3"}, {4, 0, false, "a=0,b=1,c=2,d=3"},
        {0, -1, false, "a=0,b=1,c=2,d=3"},
    };
    for (const Case& c : cases) {
        Collection collection;
        Fill(collection, {"a", "b", "c", "d"});
        EXPECT_EQ(collection.Move(c.from, c.to), c.result) << c.from << " -> " << c.to;
        EXPECT_EQ(Render(collection), c.expected) << c.from << " -> " << c.to;
    }
}

TEST(CollectionKeyed, SetKeyAtClearsTheSortedMark)
{
    Collection collection;
    Fill(collection, {"a", "b"});
    collection.Sort();
    // "Z" still sorts after "a", yet the mark goes: it is cleared without comparing the
    // neighbours.
    EXPECT_TRUE(collection.SetKeyAt(1, clsString("Z")));
    EXPECT_FALSE(collection.IsSorted());
    EXPECT_EQ(Render(collection), "a=0,Z=1");
    EXPECT_FALSE(collection.SetKeyAt(2, clsString("y")));
    // Leaves an empty slot at 0, which has no node to take a key, so the next call must fail like
    // the one past the end.
    collection.RemoveAt(0, false);
    EXPECT_FALSE(collection.SetKeyAt(0, clsString("y")));
}

TEST(CollectionKeyed, KeysAreCopiesOwnedByTheNodes)
{
    Collection collection;
    clsString key("first");
    collection.AddRef(key, new int(1));
    // The node holds its own copy, so changing the caller's key does not reach it.
    key.AssignText("second");
    EXPECT_EQ(collection.KeyAt(0)->ToStdString(), "first");
    EXPECT_EQ(collection.GetKeyAt(0, clsString("none")).ToStdString(), "first");
    EXPECT_EQ(collection.GetKeyAt(5, clsString("none")).ToStdString(), "none");
    EXPECT_EQ(*collection.GetByText("FIRST"), 1);
    EXPECT_EQ(collection.GetByText("second"), nullptr);
    EXPECT_EQ(collection.Item(0), collection.GetAt(0));
    EXPECT_EQ(collection.GetAt(-1), nullptr);
}

TEST(CollectionKeyed, OwnershipOfValues)
{
    std::vector<int> deleted;
    const clsString key("k");
    // A local, which the view must not delete. It outlives both collections, and its own id 9 is
    // logged after the last check.
    Tracked kept(9, &deleted);
    {
        clsCollection<Tracked, clsString> owning(true);
        clsCollection<Tracked, clsString> view(false);
        auto* value = new Tracked(1, &deleted);
        owning.Add(&key, value);
        view.Add(&key, &kept);
        // The view gets a node of its own for the same value, without owning it. The value stays
        // with the first collection and is deleted once.
        EXPECT_EQ(view.AddNode(owning.NodeAt(0)), 1);
        EXPECT_EQ(view.AddNode(nullptr), -1);
        EXPECT_FALSE(view.NodeAt(1)->ownsValue);
        // Even with true, clearing a view deletes no values.
        view.Clear(true);
        EXPECT_TRUE(deleted.empty());
        EXPECT_EQ(owning.PushValue(new Tracked(2, &deleted))->id, 2);
    }
    // The owning collection, destroyed at the end of the block, deletes its values in position
    // order.
    EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
}

TEST(CollectionKeyed, ClearValuesKeepsTheNodes)
{
    std::vector<int> deleted;
    clsCollection<Tracked, clsString> collection;
    const clsString key("k");
    collection.Add(&key, new Tracked(1, &deleted));
    // Deletes the values and drops the keys, but the nodes stay and still count. Pack then removes
    // them, since a node without value is treated like an empty slot.
    collection.ClearValues();
    EXPECT_EQ(deleted, std::vector<int>{1});
    EXPECT_EQ(collection.Count(), 1);
    ASSERT_NE(collection.NodeAt(0), nullptr);
    EXPECT_EQ(collection.KeyAt(0), nullptr);
    EXPECT_EQ(collection.GetAt(0), nullptr);
    EXPECT_EQ(collection.Pack(), 0);
}

TEST(CollectionKeyed, OptionAndTagAreKept)
{
    // The arguments are ownership, option, descending order and tag.
    const Collection collection(false, true, false, 42);
    EXPECT_FALSE(collection.OwnsValues());
    EXPECT_TRUE(collection.HasOption());
    EXPECT_EQ(collection.Tag(), 42);
    EXPECT_EQ(collection.Find(nullptr), -1);
}
