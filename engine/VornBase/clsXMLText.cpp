/*
 * Keeps a text in one of two forms chosen by its length: up to 19 bytes sit in local_, and a
 * longer text puts a pointer and a capacity into those same bytes. length_ alone tells which form
 * is there, so storage and length have to change together. When storage is replaced, Free deletes
 * the old buffer only if its capacity is not 0, since a capacity of 0 marks text held elsewhere.
 */
#include "engine/VornBase/clsXMLText.h"

#include "engine/VornBase/XmlTextCodec.h"
#include "engine/VornBase/clsString.h"

#include <cstring>

namespace vornbase {

clsXMLText::clsXMLText(const clsString& text) : clsXMLText()
{
    Assign(xmltext::View(text));
}

clsXMLText::clsXMLText(clsXMLText&& other) noexcept : length_(other.length_)
{
    // The bytes are copied whole, whether they are characters or a pointer. Setting the other
    // length to 0 makes that object local, so its destructor does not delete the buffer taken
    // here.
    std::memcpy(local_, other.local_, sizeof local_);
    other.length_ = 0;
    other.local_[0] = 0;
}

clsXMLText& clsXMLText::operator=(const clsXMLText& other)
{
    if (this != &other)
        Assign(other.View());
    return *this;
}

clsXMLText& clsXMLText::operator=(clsXMLText&& other) noexcept
{
    if (this != &other) {
        Free();
        std::memcpy(local_, other.local_, sizeof local_);
        length_ = other.length_;
        other.length_ = 0;
        other.local_[0] = 0;
    }
    return *this;
}

clsXMLText::operator clsString() const
{
    return xmltext::ToString(View());
}

void clsXMLText::Free() noexcept
{
    if (Owns())
        delete[] HeapData();
    length_ = 0;
    local_[0] = 0;
}

void clsXMLText::AssignOther(std::string_view text)
{
    const auto size = static_cast<std::uint32_t>(text.size());
    if (size <= kLocal) {
        // The text may lie in this object's own storage: copy it out before any of it is freed.
        char copy[kLocal + 1];
        if (size != 0)
            std::memcpy(copy, text.data(), size);
        Free();
        if (size != 0)
            std::memcpy(local_, copy, size);
        local_[size] = 0;
        length_ = size;
        return;
    }
    if (!IsLocal() && size <= HeapCapacity() && text.data() == HeapData()) {
        HeapData()[size] = 0;
        length_ = size;
        return;
    }
    // Allocation and copy come before Free: the text may lie in the old buffer, and if new throws,
    // the object is unchanged.
    char* data = new char[size + 1];
    std::memcpy(data, text.data(), size);
    data[size] = 0;
    Free();
    SetHeap(data, size);
    length_ = size;
}

void clsXMLText::Refer(const char* text, std::uint32_t length) noexcept
{
    if (length <= kLocal) {
        Free();
        std::memcpy(local_, text, length);
        local_[length] = 0;
        length_ = length;
        return;
    }
    Free();
    // Capacity 0 keeps Owns false, so the text is not deleted; Append finds no room in it and
    // copies it first.
    SetHeap(const_cast<char*>(text), 0);
    length_ = length;
}

void clsXMLText::Append(std::string_view text)
{
    if (text.empty())
        return;
    const std::uint32_t size = length_ + static_cast<std::uint32_t>(text.size());
    if (size <= kLocal) {
        std::memmove(local_ + length_, text.data(), text.size());
        local_[size] = 0;
        length_ = size;
        return;
    }
    if (!IsLocal() && size <= HeapCapacity()) {
        std::memmove(HeapData() + length_, text.data(), text.size());
        HeapData()[size] = 0;
        length_ = size;
        return;
    }
    // Half as much again is kept as spare room for later appends: a size of 20 gives a capacity of
    // 30, and 31 bytes with the NUL.
    const std::uint32_t capacity = size + size / 2;
    char* data = new char[capacity + 1];
    std::memcpy(data, Text(), length_);
    std::memcpy(data + length_, text.data(), text.size());
    data[size] = 0;
    Free();
    SetHeap(data, capacity);
    length_ = size;
}

void clsXMLText::Clear() noexcept
{
    Free();
}

} // namespace vornbase
