#include "engine/VornBase/clsCompress.h"
#include "engine/VornBase/clsCurrency.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsRandom.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

namespace vornbase {

clsString::clsString(const clsDateTime& date) : clsString()
{
    *this = date.ToText();
}

clsString::clsString(const clsCurrency& amount) : clsString()
{
    AssignDoubleDefault(double(amount.ToDoubleUnchecked()));
}

void clsString::GetCurrency(clsCurrency& target) const
{
    // A text whose amount does not fit reads as 0, like any other text that is not a number.
    target = clsCurrency::InitFromString(*this).value_or(clsCurrency());
}

void clsString::GetDateTime(clsDateTime& target) const
{
    target = clsDateTime::InitFromText(*this);
}

void clsString::FillRandom(int n, int low, int high, bool setLength)
{
    if (n > 0 && !Reserve(n, false))
        return;
    if (!buffer_)
        return;
    clsRandom::Shared().FillBytes(reinterpret_cast<unsigned char*>(buffer_.get()), capacity_, low, high);
    SetTerminatedLength(setLength && n > 0 ? n : length_);
}

void clsString::Wipe()
{
    if (buffer_) {
        // Written through a volatile view so that the stores are not dropped before the memory is freed.
        volatile unsigned char* bytes = reinterpret_cast<unsigned char*>(buffer_.get());
        unsigned char random[256];
        for (int done = 0; done < capacity_ + 3; done += int(sizeof random)) {
            clsRandom::Shared().FillBytes(random, int(sizeof random), 0, 255);
            for (int i = 0; i < int(sizeof random) && done + i < capacity_ + 3; ++i)
                bytes[done + i] = random[i];
        }
    }
    Clear(true);
}

clsString& clsString::Compress(clsCompress& compressor, bool onlyIfSmaller, int mode)
{
    const clsBufferPointer input{reinterpret_cast<const std::uint8_t*>(buffer_.get()), std::uint32_t(length_)};
    if (compressor.Compress(input, mode) && !(onlyIfSmaller && compressor.OutputSize >= length_))
        AssignBytes(compressor.Output.Bytes(), compressor.OutputSize);
    return *this;
}

clsString& clsString::CompressLZ(bool onlyIfSmaller, int level, int mode)
{
    clsCompressLZ compressor(level);
    return Compress(compressor, onlyIfSmaller, mode);
}

bool clsString::Uncompress(clsCompress& compressor)
{
    const clsBufferPointer input{reinterpret_cast<const std::uint8_t*>(buffer_.get()), std::uint32_t(length_)};
    if (!compressor.Uncompress(input))
        return false;
    AssignBytes(compressor.Output.Bytes(), compressor.OutputSize);
    return true;
}

bool clsString::UncompressLZ()
{
    clsCompressLZ compressor(9);
    return Uncompress(compressor);
}

clsString clsString::ReplaceMap(const clsStrings& map) const
{
    clsString result(*this);
    for (int i = 0; i < map.Count(); ++i) {
        const clsString* key = map.KeyAt(i);
        if (key && !key->IsEmpty())
            result.Replace(*key, map.GetValueAt(i), false, false);
    }
    return result;
}

int clsString::SplitSections(const clsPCollection<clsString>& markers, clsStrings& sections) const
{
    int cursor = 0;
    const clsString* open = nullptr;
    auto store = [&](int end) {
        auto* section = new clsString();
        section->Assign(end - cursor, Buffer() + cursor);
        if (sections.Add(open, section) < 0)
            delete section;
    };
    for (int i = 0; i < markers.Count(); ++i) {
        const clsString* marker = markers.GetItem(i);
        if (!marker || marker->IsEmpty())
            continue;
        const int position = Find(*marker, cursor, '\'', '"', false, false);
        if (position < 0)
            continue;
        if (open)
            store(position);
        cursor = position + marker->Length();
        open = marker;
    }
    if (open)
        store(Length());
    return sections.Count();
}

clsString clsString::MakeUniqueCode(const clsString& extension)
{
    clsDateTime now;
    now.SetNow();
    unsigned char random[16];
    clsRandom::Shared().FillBytes(random, int(sizeof random), 1, 255);
    clsString bytes;
    bytes.AssignBytes(random, int(sizeof random));
    clsString code = now.FormatTimestamp() + "_";
    code.AppendText(bytes.MD5(false).Text(), 8);
    if (!extension.IsEmpty())
        code += clsString(".") + extension;
    return code;
}

} // namespace vornbase

namespace vornbase {

bool clsCurrency::AssignDate(const clsDateTime& date)
{
    return SetDouble(double(date.GetDaySerial()));
}

clsDateTime::clsDateTime(const clsString& text) : clsDateTime(InitFromText(clsString(text.Text()))) {}

} // namespace vornbase
