#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vornbase {

// A node of the size-ordered tree: the items of one size, the smaller and the larger sizes, and the heights of
// both subtrees. Deleting a node deletes its subtrees.
template <class T>
class clsBTreeNode {
public:
    explicit clsBTreeNode(std::int64_t size) : Size(size) {}
    clsBTreeNode(const clsBTreeNode&) = delete;
    clsBTreeNode& operator=(const clsBTreeNode&) = delete;
    ~clsBTreeNode()
    {
        delete Left;
        delete Right;
    }

    int Height() const noexcept { return 1 + std::max(LeftHeight, RightHeight); }

    std::int64_t Size;
    std::vector<T*> Items;
    clsBTreeNode* Left = nullptr;
    clsBTreeNode* Right = nullptr;
    int LeftHeight = 0;
    int RightHeight = 0;
};

// Items ordered by a size, without rebalancing; the tree does not own the items, only its nodes.
template <class T>
class clsBTree {
public:
    clsBTree() = default;
    clsBTree(const clsBTree&) = delete;
    clsBTree& operator=(const clsBTree&) = delete;
    ~clsBTree() { delete Root; }

    // Appends to the node of that size or makes a new leaf; the heights are updated on the way back.
    void Insert(std::int64_t size, T* item) { Root = InsertInto(Root, size, item); }

    // The node of that size; none when absent.
    clsBTreeNode<T>* Find(std::int64_t size) const
    {
        clsBTreeNode<T>* node = Root;
        while (node != nullptr && node->Size != size)
            node = size < node->Size ? node->Left : node->Right;
        return node;
    }

    void Clear()
    {
        delete Root;
        Root = nullptr;
    }

    int Height() const noexcept { return Root != nullptr ? Root->Height() : 0; }

    clsBTreeNode<T>* Root = nullptr;

private:
    static clsBTreeNode<T>* InsertInto(clsBTreeNode<T>* node, std::int64_t size, T* item)
    {
        if (node == nullptr) {
            node = new clsBTreeNode<T>(size);
            node->Items.push_back(item);
            return node;
        }
        if (size == node->Size) {
            node->Items.push_back(item);
        } else if (size < node->Size) {
            node->Left = InsertInto(node->Left, size, item);
            node->LeftHeight = node->Left->Height();
        } else {
            node->Right = InsertInto(node->Right, size, item);
            node->RightHeight = node->Right->Height();
        }
        return node;
    }
};

} // namespace vornbase
