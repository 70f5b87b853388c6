#pragma once

#include <cstdint>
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
            delete[] heap_.data;
    }

    operator clsString() const; // NOLINT: read as a clsString wherever one is asked for

    void Assign(std::string_view text);
    // Refers to a text ending in a NUL byte that outlives this object; a later change copies it first.
    void Refer(const char* text, std::uint32_t length) noexcept;
    void Append(std::string_view text);
    void Clear() noexcept;

    std::string_view View() const noexcept { return {Text(), length_}; }
    const char* Text() const noexcept { return IsLocal() ? local_ : heap_.data; }
    int Length() const noexcept { return static_cast<int>(length_); }
    bool IsEmpty() const noexcept { return length_ == 0; }

private:
    static constexpr std::uint32_t kLocal = 19;

    bool IsLocal() const noexcept { return length_ <= kLocal; }
    // A text referred to has no capacity of its own.
    bool Owns() const noexcept { return !IsLocal() && heap_.capacity != 0; }
    void Free() noexcept;

    struct Heap {
        char* data;
        std::uint32_t capacity;
    };
    union {
        char local_[kLocal + 1];
        Heap heap_;
    };
    std::uint32_t length_ = 0;
};

} // namespace vornbase
