/*
 * Finds where a text can be split into syllables and adds the offsets to a list. Syllables moves a
 * cursor i by the pattern of vowels and consonants in the next characters, then shifts or drops
 * the cut for letters that belong together. last holds the start of the syllable in progress, so a
 * cut records last and then moves it to i.
 */
#include "engine/VornBase/Baseutils.h"
#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsString.h"

namespace vornbase {

namespace {

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// ASCII letters and digits, and the letters of the upper half of the code page (accented vowels included),
// so that an accented letter does not split a word.
bool IsWordChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    if (byte == 0x8A || byte == 0x8C || byte == 0x8E || byte == 0x9A || byte == 0x9C || byte == 0x9E
        || byte == 0x9F)
        return true;
    return byte >= 0xC0 && byte != 0xD7 && byte != 0xF7;
}

bool IsStopBeforeLiquid(char c)
{
    return c == 'b' || c == 'c' || c == 'd' || c == 'f' || c == 'g' || c == 'p' || c == 't' || c == 'v';
}

void AddPosition(clsPCollection<int>& positions, int value)
{
    int* item = new int(value);
    if (positions.Add(item) < 0 && positions.OwnsItems())
        delete item;
}

} // namespace

// "casa" gives 0, 2 and 4: the start of each syllable, then the length. Offsets go behind those
// already in the list, and the result counts them all.
int clsString::Syllables(clsPCollection<int>& positions) const
{
    const int length = Length();
    const char* text = Buffer();
    // Gives '\0' outside the text, so the patterns can look ahead and behind without bounds
    // checks.
    auto ch = [&](int k) { return k < 0 || k >= length ? '\0' : LowerAscii(text[k]); };
    const int first = positions.Count();
    int i = 0;
    int last = 0;
    while (i < length) {
        const int start = i;
        const char c0 = ch(i);
        const char c1 = ch(i + 1);
        const char c2 = ch(i + 2);
        const char c3 = ch(i + 3);
        if (c0 == '\0')
            break;
        if (!IsWordChar(c0)) {
            if (last == 0)
                AddPosition(positions, 0);
            do {
                AddPosition(positions, i);
                ++i;
            } while (ch(i) != '\0' && !IsWordChar(ch(i)));
            last = i;
            continue;
        }
        if (i == 0 && IsVowel(c0) && !IsVowel(c1) && IsVowel(c2)) {
            // cut before the consonant: i stays
        } else if (c1 == c0) {
            i += 1;
        } else if (!IsVowel(c0) && IsVowel(c1)) {
            i += 2;
            if (c0 == 'q' || (!IsVowel(c2) && !IsVowel(c3)))
                i += 1;
        } else if (IsVowel(c0) && !IsVowel(c1) && !IsVowel(c2)) {
            i += 2;
        } else if (IsVowel(c0) && IsVowel(ch(i - 1)) && !IsVowel(c1)) {
            // cut here: i stays
        } else {
            i += 1;
            continue;
        }
        // These stops open a syllable together with the l or r after them, so "abla" is cut at 1,
        // before the b.
        if ((ch(i) == 'l' || ch(i) == 'r') && IsStopBeforeLiquid(ch(i - 1)))
            i -= 1;
        const char before = ch(i - 1);
        const char at = ch(i);
        // An i or u before a vowel stays with it; i != start ensures that the cursor has moved
        // before the loop goes round again.
        if ((before == 'i' || before == 'u') && IsVowel(at) && i != start)
            continue;
        if (before == 's' && at != 's' && !IsVowel(at) && i - 1 > 0)
            i -= 1;
        else if ((at == 'i' || at == 'u') && IsVowel(before) && i != start)
            continue;
        // A cut at last would make an empty syllable. In "ala" i is still 0 here, so it moves to 1
        // and the offsets become 0, 1 and 3.
        if (last == i)
            i += 1;
        AddPosition(positions, last);
        last = i;
    }
    const int added = positions.Count() - first;
    // A single offset means that nothing was split, so it is taken back.
    if (added == 1)
        positions.RemoveLast();
    else if (added >= 2)
        AddPosition(positions, length);
    return positions.Count();
}

} // namespace vornbase
