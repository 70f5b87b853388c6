#include "engine/VornBase/clsStringsBundle.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsStrings.h"

namespace vornbase {

namespace {

const clsString& LineBreak()
{
    static const clsString lineBreak("\r\n");
    return lineBreak;
}

clsString Encoded(clsString text)
{
    text.EncodeBase64(76, LineBreak());
    return text;
}

clsString Decoded(const char* start, int length)
{
    clsString text;
    text.AssignBytes(start, length);
    text.DecodeBase64();
    return text;
}

}  // namespace

clsString ToBundleText(const clsStrings& entries, const ScrambleKey& key)
{
    clsString pairs;
    for (int i = 0; i < entries.Count(); ++i) {
        const clsString* name = entries.KeyAt(i);
        pairs.Append(Encoded(name != nullptr ? *name : clsString()));
        pairs.AppendChar('\t');
        pairs.Append(Encoded(entries.GetValueAt(i)));
        pairs.AppendChar('\t');
    }
    pairs.CompressLZ(false, 9, 2);
    pairs.Scramble(key);
    pairs.EncodeBase64(76, LineBreak());
    return pairs;
}

int FromBundleText(clsStrings& entries, const clsString& body, const ScrambleKey& key)
{
    entries.Clear();
    clsString pairs = body;
    pairs.DecodeBase64();
    if (pairs.IsEmpty())
        return 0;
    pairs.Unscramble(key);
    if (!pairs.UncompressLZ())
        return -1;
    const char* text = pairs.Text();
    const int length = pairs.Length();
    int position = 0;
    const auto token = [&] {
        int end = position;
        while (end < length && text[end] != '\t')
            ++end;
        clsString piece = Decoded(text + position, end - position);
        position = end + 1;
        return piece;
    };
    do {
        const clsString name = token();
        const clsString value = token();
        entries.AddEntry(name, value);
    } while (position < length);
    return entries.Count();
}

}  // namespace vornbase
