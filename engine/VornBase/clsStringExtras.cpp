#include "engine/VornBase/clsString.h"

#include <cstring>
#include <string>

namespace vornbase {

clsString clsString::ToSqlLiteral(int maxRun, SqlLiteralForm form) const
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(Text());
    std::string out;
    out.reserve(static_cast<std::size_t>(length_) + 8);
    if (form == SqlLiteralForm::Quoted) {
        // One literal for the engines that take control bytes inside quotes; they store no zero bytes in text.
        out += '\'';
        for (int i = 0; i < length_; ++i) {
            if (bytes[i] == 0)
                continue;
            out += static_cast<char>(bytes[i]);
            if (bytes[i] == '\'')
                out += '\'';
        }
        out += '\'';
        clsString result;
        result.Assign(static_cast<int>(out.size()), out.data());
        return result;
    }
    if (length_ == 0)
        return clsString("''");
    enum { Start, InQuotes, AfterChar } state = Start;
    int run = 0;
    for (int i = 0; i < length_; ++i) {
        unsigned char b = bytes[i];
        if (b < 32 || (maxRun != 0 && run > maxRun)) {
            out += state == InQuotes ? "'+" : (state == AfterChar ? "+" : "");
            out += "char(" + std::to_string(b) + ")";
            state = AfterChar;
            run = 0;
        } else {
            out += state == Start ? "'" : (state == AfterChar ? "+'" : "");
            out += static_cast<char>(b);
            if (b == '\'')
                out += '\'';
            state = InQuotes;
        }
        ++run;
    }
    if (state == InQuotes)
        out += '\'';
    clsString result;
    result.Assign(static_cast<int>(out.size()), out.data());
    return result;
}

clsString clsString::TokenAt(const clsString& source, char separator, int& position, int n)
{
    clsString token;
    for (int i = 0; i <= n; ++i) {
        if (position < 0)
            return clsString();
        token = source.NextToken(separator, position);
    }
    return token;
}

clsString clsString::ExtractBetween(const clsString& source, const clsString& startMark, const clsString& endMark,
                                    int from, int quoteMode, int* outPosition)
{
    if (outPosition)
        *outPosition = -1;
    const char quote1 = quoteMode == 0 ? 0 : '\'';
    const char quote2 = quoteMode == 0 ? 0 : '"';
    const bool further = quoteMode == 2;
    int start = source.Find(startMark, from, quote1, quote2, further);
    if (start < 0)
        return clsString();
    if (outPosition)
        *outPosition = start;
    int contentStart = start + startMark.Length();
    int end = source.Find(endMark, contentStart, quote1, quote2, further);
    if (end <= contentStart)
        return clsString();
    clsString result;
    result.Assign(end - contentStart, source.Text() + contentStart);
    return result;
}

void clsString::ReplaceRange(int position, int count, const clsString& replacement)
{
    if (position < 0 || position >= length_)
        return;
    if (count < 0)
        count = 0;
    if (count > length_ - position)
        count = length_ - position;
    std::string text(Text(), static_cast<std::size_t>(length_));
    text.replace(static_cast<std::size_t>(position), static_cast<std::size_t>(count), replacement.Text(),
                 static_cast<std::size_t>(replacement.Length()));
    Assign(static_cast<int>(text.size()), text.data());
}

clsString clsString::CopyFromPointer(const clsString* source)
{
    if (!source || !source->Buffer())
        return clsString();
    return clsString(*source);
}

bool clsString::WriteAt(int position, int count, const void* bytes)
{
    if (position < 0 || count < 0 || position > length_ - count || (count > 0 && !bytes))
        return false;
    if (count > 0)
        std::memcpy(buffer_.get() + position, bytes, static_cast<std::size_t>(count));
    return true;
}

clsString clsString::TextConcat(const char* text, const clsString& string)
{
    clsString result(text ? text : "");
    result.Append(string);
    return result;
}

clsString clsString::PrefixIfNotEmpty(const char* prefix, const clsString& string)
{
    if (!prefix || !*prefix || string.IsEmpty())
        return clsString();
    return TextConcat(prefix, string);
}

void clsString::StripOctetHeaders()
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(Text());
    const std::size_t size = static_cast<std::size_t>(length_);
    std::string out;
    out.reserve(size);
    std::size_t i = 0;
    while (i < size) {
        if (in[i] != 0x04 || i + 1 >= size) {
            out += static_cast<char>(in[i++]);
            continue;
        }
        // BER length: short form, or 1 to 4 length bytes after 0x81..0x84.
        std::size_t header = 2;
        std::size_t content = in[i + 1];
        if (content >= 0x81 && content <= 0x84) {
            std::size_t lengthBytes = content - 0x80;
            if (i + 1 + lengthBytes >= size) {
                out.append(reinterpret_cast<const char*>(in + i), size - i);
                break;
            }
            content = 0;
            for (std::size_t k = 0; k < lengthBytes; ++k)
                content = (content << 8) | in[i + 2 + k];
            header = 2 + lengthBytes;
        }
        i += header;
        // A length beyond the text takes what is there.
        std::size_t take = content < size - i ? content : size - i;
        out.append(reinterpret_cast<const char*>(in + i), take);
        i += take;
    }
    Assign(static_cast<int>(out.size()), out.data());
}

} // namespace vornbase
