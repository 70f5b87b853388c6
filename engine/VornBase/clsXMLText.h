#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace vornbase {

class clsString;

// A name, value or attribute text of an XML node. Texts of up to 19 bytes, the most a document holds, are kept
// inside the object, so that reading a tree allocates nothing for them; a longer text read into a document lies in
// the document's storage, which outlives it.
class clsXMLText {
public:
    clsXMLText() noexcept { local_[0] = 0; }
    clsXMLText(const clsString& text); // NOLINT: a clsString stands wherever a node text is asked for
    explicit clsXMLText(std::string_view text) : clsXMLText() { Assign(text); }
    clsXMLText(const clsXMLText& other) : clsXMLText() { Assign(other.View()); }
    clsXMLText(clsXMLText&& other) noexcept;
    clsXMLText& operator=(const clsXMLText& other);
    clsXMLText& operator=(clsXMLText&& other) noexcept;
    ~clsXMLText()
    {
        if (Owns())
            delete[] HeapData();
    }

    operator clsString() const; // NOLINT: read as a clsString wherever one is asked for

    void Assign(std::string_view text)
    {
        // A short text into a short one, the common case of reading, is copied in place.
        if (text.size() <= kLocal && IsLocal()) {
            // An empty view may have no data at all: nothing is copied from it.
            if (!text.empty())
                std::memmove(local_, text.data(), text.size());
            local_[text.size()] = 0;
            length_ = static_cast<std::uint32_t>(text.size());
            return;
        }
        AssignOther(text);
    }
    // Refers to a text ending in a NUL byte that outlives this object; a later change copies it first.
    void Refer(const char* text, std::uint32_t length) noexcept;
    void Append(std::string_view text);
    void Clear() noexcept;

    std::string_view View() const noexcept { return {Text(), length_}; }
    const char* Text() const noexcept { return IsLocal() ? local_ : HeapData(); }
    int Length() const noexcept { return static_cast<int>(length_); }
    bool IsEmpty() const noexcept { return length_ == 0; }

private:
    static constexpr std::uint32_t kLocal = 19;
    static_assert(kLocal + 1 >= sizeof(char*) + sizeof(std::uint32_t));

    bool IsLocal() const noexcept { return length_ <= kLocal; }
    // A text referred to has no capacity of its own.
    bool Owns() const noexcept { return !IsLocal() && HeapCapacity() != 0; }
    void Free() noexcept;
    void AssignOther(std::string_view text);

    // A longer text's address and capacity lie in the first bytes of local_, unaligned, so that a text takes
    // 24 bytes.
    char* HeapData() const noexcept
    {
        char* data;
        std::memcpy(&data, local_, sizeof data);
        return data;
    }
    std::uint32_t HeapCapacity() const noexcept
    {
        std::uint32_t capacity;
        std::memcpy(&capacity, local_ + sizeof(char*), sizeof capacity);
        return capacity;
    }
    void SetHeap(char* data, std::uint32_t capacity) noexcept
    {
        std::memcpy(local_, &data, sizeof data);
        std::memcpy(local_ + sizeof(char*), &capacity, sizeof capacity);
    }

    char local_[kLocal + 1];
    std::uint32_t length_ = 0;
};

} // namespace vornbase
