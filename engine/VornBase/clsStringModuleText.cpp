#include "engine/VornBase/clsString.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vornbase {

namespace {

bool SameText(const clsString& a, const char* b)
{
    return a.CompareText(b, false) == 0 && a.Length() == int(std::char_traits<char>::length(b));
}

// The value's number, read whole; a value that is none is no number at all.
std::optional<long long> NumberOf(const clsString& text)
{
    const auto read = LeggiIntero(text.ToStdString(), std::numeric_limits<std::int64_t>::min(),
                                  std::numeric_limits<std::int64_t>::max());
    if (!read)
        TracciaErrore("clsString::ModuleTextToXml", "'" + text.ToStdString() + "' non \xE8 un numero intero");
    return read;
}

clsString FontStyleNames(long long value)
{
    static constexpr struct {
        long long bit;
        const char* name;
    } styles[] = {{0x10000, "BOLD"}, {0x20000, "ITALIC"}, {0x40000, "UNDERLINED"}, {0x2, "STRIKEOUT"}};
    clsString names;
    for (const auto& style : styles) {
        if ((value & style.bit) != 0)
            names.AppendSeparated(clsString(style.name), "|");
    }
    return names;
}

clsString ColorText(long long value)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "#%08" PRIX64, static_cast<std::uint64_t>(value));
    return clsString(digits);
}

clsString Quoted(const clsString& name)
{
    clsString quoted("\"");
    for (int i = 0; i < name.Length(); ++i) {
        if (name.Buffer()[i] == '"')
            quoted.AppendChar('"');
        quoted.AppendChar(static_cast<unsigned char>(name.Buffer()[i]));
    }
    quoted.AppendChar('"');
    return quoted;
}

// Reads from position up to the stop byte (or the end); position is left on the stop byte.
clsString ReadUntil(const clsString& text, int& position, char stop)
{
    const int start = position;
    while (position < text.Length() && text.Buffer()[position] != stop)
        ++position;
    clsString part;
    part.Assign(position - start, text.Buffer() + start);
    return part;
}

} // namespace

clsString& clsString::ModuleTextToXml(int flag)
{
    if (flag != 0) {
        Clear();
        return *this;
    }
    clsString xml;
    // Open elements; a block or item without a name holds an empty place so that its closing stays paired.
    std::vector<clsString> open;
    bool itemOpen = false;
    auto close = [&] {
        if (open.empty())
            return;
        if (!open.back().IsEmpty())
            xml += clsString("</") + open.back() + ">";
        open.pop_back();
    };
    int position = 0;
    while (position < Length()) {
        const char c = Buffer()[position];
        if (c == '{' || c == '*') {
            if (c == '*' && itemOpen)
                close();
            itemOpen = c == '*';
            ++position;
            clsString name = ReadUntil(*this, position, '\t');
            if (SameText(name, "Variables"))
                name = "Parameters";
            const char* element = nullptr;
            if (open.empty())
                element = "Module";
            else if (SameText(open.back(), "Styles"))
                element = "Style";
            if (name.IsEmpty()) {
                open.emplace_back();
            } else if (element) {
                xml += clsString("<") + element + " Name=" + Quoted(name) + ">";
                open.emplace_back(element);
            } else {
                xml += clsString("<") + name + ">";
                open.push_back(name);
            }
        } else if (c == '}') {
            if (itemOpen)
                close();
            close();
            itemOpen = false;
            ++position;
        } else if (c == '\t' || c == '\n' || c == '\r') {
            ++position;
        } else {
            clsString key = ReadUntil(*this, position, '=');
            if (position < Length())
                ++position;
            clsString value = ReadUntil(*this, position, '\t');
            const clsString top = open.empty() ? clsString() : open.back();
            if (!top.IsEmpty() && key.Length() > top.Length() && key.StartsWith(top, false))
                key.Assign(key.Length() - top.Length(), key.Buffer() + top.Length());
            if (value == clsString("-2147483648"))
                value = "-1";
            // A style or colour that is no number stays as written.
            const bool style = SameText(top, "Font") && SameText(key, "Style");
            if (style || SameText(key, "Color")) {
                if (const std::optional<long long> number = NumberOf(value))
                    value = style ? FontStyleNames(*number) : ColorText(*number);
            }
            xml += clsString("<") + key + ">" + value.EncodeEntities(false, false, false) + "</" + key + ">";
        }
    }
    while (!open.empty())
        close();
    *this = xml;
    return *this;
}

} // namespace vornbase
