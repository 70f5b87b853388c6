#pragma once

#include "engine/VornBase/clsVCollection.h"

namespace vornbase {

// One page of a paged array: a fixed number of elements.
template <class T>
class clsTPage {
public:
    // Elements start zeroed, so reading one that was never stored is still defined.
    explicit clsTPage(int n) : elements(new T[n > 0 ? n : 1]()), length(n > 0 ? n : 1) {}
    clsTPage(const clsTPage&) = delete;
    clsTPage& operator=(const clsTPage&) = delete;
    virtual ~clsTPage() { delete[] elements; }

    T* elements;
    int length;
};

// The value collection that holds the pages of a paged array.
template <class Page>
class clsTCollection : public clsVCollection {
public:
    clsTCollection(int owns, FreeItemFunction freeItem) : clsVCollection(owns, freeItem) {}
    ~clsTCollection() override = default;
};

// Growable array stored in fixed-size pages, so growing never moves the elements already stored.
template <class T>
class clsTArray {
public:
    // A page size below 1 is taken as 1.
    explicit clsTArray(int pageSize) : pages_(1, &FreePage), pageSize_(pageSize > 0 ? pageSize : 1) {}
    clsTArray(const clsTArray&) = delete;
    clsTArray& operator=(const clsTArray&) = delete;
    virtual ~clsTArray() = default;

    // Address of an element; null when its page does not exist.
    T* At(int index)
    {
        if (index < 0)
            return nullptr;
        auto* page = static_cast<clsTPage<T>*>(pages_.ItemAt(index / pageSize_));
        return page != nullptr ? page->elements + index % pageSize_ : nullptr;
    }
    // The value's position, or -1 when its page cannot be had.
    int Add(const T& value)
    {
        if (count_ == 0x7fffffff)
            return -1;
        const int pageIndex = count_ / pageSize_;
        if (pages_.ItemAt(pageIndex) == nullptr) {
            auto* page = new clsTPage<T>(pageSize_);
            if (pages_.Count() != pageIndex || pages_.Add(page) < 0) {
                delete page;
                return -1;
            }
        }
        *At(count_) = value;
        ++count_;
        if (count_ > highestCount_)
            highestCount_ = count_;
        return count_ - 1;
    }
    void Reset()
    {
        count_ = 0;
        highestCount_ = 0;
        pages_.Clear(true);
    }
    int Count() const noexcept { return count_; }
    int HighestCount() const noexcept { return highestCount_; }
    int PageSize() const noexcept { return pageSize_; }
    int PageCount() const noexcept { return pages_.Count(); }

private:
    static void FreePage(void** slot)
    {
        delete static_cast<clsTPage<T>*>(*slot);
        *slot = nullptr;
    }

    clsTCollection<clsTPage<T>> pages_;
    int pageSize_;
    int count_ = 0;
    int highestCount_ = 0;
};

} // namespace vornbase
