#pragma once

#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsString.h"

#include <cstdint>
#include <memory>

namespace vornbase {
class clsFile;
class clsVariant;
struct ScrambleKey;
} // namespace vornbase

namespace ferrolo {

using vornbase::clsCurrency;
using vornbase::clsDateTime;
using vornbase::clsString;

// The value one row holds for one column. Every operation that reads or writes one value takes the element
// index last; single values ignore it. A field never fails a conversion: it gives the reader's neutral value.
class clsField {
public:
    virtual ~clsField();

    virtual std::unique_ptr<clsField> Clone() const = 0;
    virtual void SetFromText(const clsString& text, int element) = 0;
    virtual void SetInt(int value, int element) = 0;
    virtual void SetChar(char value, int element) = 0;
    virtual void SetBool(bool value, int element) = 0;
    virtual void SetUInt64(std::uint64_t value, int element) = 0;
    virtual void SetDouble(double value, int element) = 0;
    virtual void SetCurrency(const clsCurrency& value, int element) = 0;
    virtual void SetDateTime(const clsDateTime& value, int element) = 0;
    // The format text is the line-break marker of a text value or the element separator of an array.
    virtual void SetFromFormattedText(const clsString& text, const clsString& format) = 0;
    virtual clsString GetFormattedText(const clsString& format) const = 0;
    // None for short, char and float values and for a missing element.
    virtual std::unique_ptr<vornbase::clsVariant> ToVariant(int element) const = 0;
    virtual clsString GetText(int element) const = 0;
    virtual int GetInt(int element) const = 0;
    virtual char GetChar(int element) const = 0;
    virtual bool GetBool(int element) const = 0;
    virtual std::uint64_t GetUInt64(int element) const = 0;
    virtual double GetDouble(int element) const = 0;
    virtual clsCurrency GetCurrency(int element) const = 0;
    virtual clsDateTime GetDateTime(int element) const = 0;
    // 1 when other is absent or of another kind; else CompareSameType.
    virtual int Compare(const clsField* other) const = 0;
    virtual int CompareSameType(const clsField* other) const = 0;
    // Archive form under the key. Single values: 1 when read; arrays: the element count read.
    virtual int ReadBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file) = 0;
    // Memory form from at most length bytes at source; the bytes taken, 0 when they do not suffice.
    virtual int ReadFromMemory(const vornbase::ScrambleKey& key, const char* source, int length) = 0;
    virtual bool WriteBinary(const vornbase::ScrambleKey& key, vornbase::clsFile& file) const = 0;
    // Appends the memory form; single values return 1, arrays their element count.
    virtual int AppendToBuffer(const vornbase::ScrambleKey& key, clsString& buffer) const = 0;
    virtual int GetCount() const { return 1; }
    // Starts loading what reading the value will touch beyond the value itself (a text's characters).
    virtual void Prefetch() const {}
    virtual std::int64_t GetInt64(int element) const = 0;
};

} // namespace ferrolo
