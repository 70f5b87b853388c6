/*
 * Checks two separate helpers. The first is a cipher that works in place, where one call both
 * enciphers and deciphers and also yields a 64-bit check value. The second is a binary tree that
 * files item pointers under an integer size.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/VornBase/clsBTree.h"
#include "engine/VornBase/clsString.h"

using vornbase::clsString;

TEST(CipherWithCheck, SameCallBothWaysAndACheckOfKeyAndData)
{
    const std::string plain = "Condominio Via Roma 12, rata di marzo";
    std::string data = plain;
    std::uint64_t enciphered = 0;
    clsString::CipherWithCheck(data.data(), static_cast<int>(data.size()), 1, 2, enciphered);
    EXPECT_NE(data, plain);
    std::uint64_t deciphered = 0;
    clsString::CipherWithCheck(data.data(), static_cast<int>(data.size()), 1, 2, deciphered);
    EXPECT_EQ(data, plain);
    EXPECT_EQ(enciphered, deciphered);

    std::uint64_t otherKey = 0;
    clsString::CipherWithCheck(data.data(), static_cast<int>(data.size()), 1, 3, otherKey);
    // The second call undoes the first, so data is plain text again when its first byte is changed
    // below.
    clsString::CipherWithCheck(data.data(), static_cast<int>(data.size()), 1, 3, otherKey);
    EXPECT_NE(otherKey, enciphered);
    data[0] = 'X';
    std::uint64_t otherData = 0;
    clsString::CipherWithCheck(data.data(), static_cast<int>(data.size()), 1, 2, otherData);
    EXPECT_NE(otherData, enciphered);
    // Starts at 1 to show that the check is written even when there is no data.
    std::uint64_t empty = 1;
    clsString::CipherWithCheck(nullptr, 0, 1, 2, empty);
    EXPECT_NE(empty, 1U);
}

TEST(BTree, ItemsBySizeWithHeights)
{
    int a = 1;
    int b = 2;
    int c = 3;
    int d = 4;
    vornbase::clsBTree<int> tree;
    EXPECT_EQ(tree.Height(), 0);
    EXPECT_EQ(tree.Find(10), nullptr);
    tree.Insert(10, &a);
    tree.Insert(5, &b);
    tree.Insert(7, &c);
    tree.Insert(10, &d);
    ASSERT_NE(tree.Find(10), nullptr);
    EXPECT_EQ(tree.Find(10)->Items, (std::vector<int*>{&a, &d}));
    EXPECT_EQ(tree.Find(7)->Items.front(), &c);
    // 5 went left of 10 and 7 right of 5, so the left side is two levels deep. The second 10
    // joined the items of the root instead of adding a node.
    EXPECT_EQ(tree.Root->LeftHeight, 2);
    EXPECT_EQ(tree.Root->RightHeight, 0);
    EXPECT_EQ(tree.Height(), 3);
    // The items are addresses of locals, so the tree must not delete them.
    tree.Clear();
    EXPECT_EQ(tree.Find(5), nullptr);
}
