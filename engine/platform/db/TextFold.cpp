/*
 * Folds, capitalises, compares and pattern-matches UTF-8 text without a locale, one code point at
 * a time. Next turns bytes into code points, FoldCodePoint or UpperCodePoint maps them, and
 * FoldText and UpperText encode the result again with Append. CompareTextNoCase adds BaseLetter so
 * that accented words sort beside plain ones, while LikeNoCase keeps the accents and checks folded
 * code points against the items of the pattern. The one state kept between calls is a step counter
 * per thread.
 */
#include "engine/platform/db/TextFold.h"

#include <vector>

namespace db {

namespace {

// Adds up over the LIKE matches of the thread and is not set back here, so the cost of one match
// is the difference between two readings.
thread_local std::uint64_t likeSteps = 0;

// Decodes one code point; a malformed byte stands for itself so that no input is ever lost.
char32_t Next(std::string_view s, std::size_t& i)
{
    // The caller guarantees i < s.size(). Every path moves i by at least one byte, which is what
    // ends the callers' loops.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > s.size()) {
        ++i;
        // A bad byte maps into 0xDC80-0xDCFF: a lone 0xE8 becomes 0xDCE8, which folding leaves
        // alone and Append writes back as the single byte 0xE8.
        return 0xDC00 + b0;
    }
    // The mask keeps the payload of the lead byte: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. The
    // bytes 0xC3 0xA8 give 3, then (3 << 6) | 0x28 = 0xE8.
    char32_t c = b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Just the lead byte is given up: the byte that broke the sequence may itself start a
            // character and is read next.
            ++i;
            return 0xDC00 + b0;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    return c;
}

void Append(std::string& out, char32_t c)
{
    if (c >= 0xDC80 && c <= 0xDCFF) {
        out += static_cast<char>(c - 0xDC00);
    } else if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One item of a LIKE pattern: a folded letter, or a wildcard.
struct LikeItem {
    enum Kind { Letter, AnyOne, AnyRun } kind;
    char32_t letter;
};

std::vector<LikeItem> LikeItems(std::string_view pattern, char32_t escape)
{
    std::vector<LikeItem> items;
    for (std::size_t i = 0; i < pattern.size();) {
        char32_t c = Next(pattern, i);
        if (c == '%') {
            // A run of % is one wildcard.
            if (items.empty() || items.back().kind != LikeItem::AnyRun)
                items.push_back({LikeItem::AnyRun, 0});
            continue;
        }
        if (c == '_') {
            items.push_back({LikeItem::AnyOne, 0});
            continue;
        }
        if (escape != 0 && c == escape && i < pattern.size())
            c = Next(pattern, i);
        items.push_back({LikeItem::Letter, FoldCodePoint(c)});
    }
    return items;
}

// The plain letter of a folded accented Latin letter.
char32_t BaseLetter(char32_t c)
{
    // The argument must already be folded: a capital such as 0xC0 lies below 0xDF and would come
    // back with its accent. 0xF7 is the division sign, not a letter.
    if (c < 0xDF || c == 0xF7)
        return c;
    if (c <= 0xFF) {
        static const char latin1[] = "saaaaaaaceeeeiiiidnooooo/ouuuuyty";
        return static_cast<unsigned char>(latin1[c - 0xDF]);
    }
    if (c > 0x17F)
        return c;
    struct Range {
        char32_t Last;
        char Letter;
    };
    // Must stay sorted by Last, since the first range that reaches c wins: 0x119 is past 0x111 but
    // within 0x11B, so it gives e.
    static const Range ranges[] = {{0x105, 'a'}, {0x10D, 'c'}, {0x111, 'd'}, {0x11B, 'e'}, {0x123, 'g'},
                                   {0x127, 'h'}, {0x131, 'i'}, {0x133, 'i'}, {0x135, 'j'}, {0x138, 'k'},
                                   {0x142, 'l'}, {0x14B, 'n'}, {0x151, 'o'}, {0x153, 'o'}, {0x159, 'r'},
                                   {0x161, 's'}, {0x167, 't'}, {0x173, 'u'}, {0x175, 'w'}, {0x178, 'y'},
                                   {0x17E, 'z'}, {0x17F, 's'}};
    for (const Range& range : ranges)
        if (c <= range.Last)
            return static_cast<char32_t>(range.Letter);
    return c;
}

}  // namespace

char32_t FoldCodePoint(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0xC0)
        return c;
    if (c <= 0xDE)
        return c == 0xD7 ? c : c + 32;
    // Here capitals are even and the small letter is the next odd number: 0x10C becomes 0x10D.
    // From 0x139 to 0x148 and from 0x179 to 0x17E the parity is reversed, hence the odd test
    // there.
    if (c >= 0x100 && c <= 0x137)
        return c | 1;
    if (c >= 0x139 && c <= 0x148)
        return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177)
        return c | 1;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x179 && c <= 0x17E)
        return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32;
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

char32_t UpperCodePoint(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c < 0xE0)
        return c;
    if (c <= 0xFE)
        return c == 0xF7 ? c : c - 32;
    // The capital of 0xFF lies outside Latin-1; subtracting 32 would give 0xDF, the sharp s.
    if (c == 0xFF)
        return 0x178;
    // The dotless i is the capital I's; the dotted capital stays.
    if (c == 0x131)
        return 'I';
    if (c >= 0x100 && c <= 0x137 && c != 0x130)
        return c & ~char32_t{1};
    if (c >= 0x139 && c <= 0x148)
        return (c & 1) ? c : c - 1;
    if (c >= 0x14A && c <= 0x177)
        return c & ~char32_t{1};
    if (c >= 0x179 && c <= 0x17E)
        return (c & 1) ? c : c - 1;
    // The final sigma shares its capital with the ordinary one. It must be caught before the next
    // range, where subtracting 32 would give the unassigned 0x3A2.
    if (c == 0x3C2)
        return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3CB)
        return c - 32;
    if (c >= 0x430 && c <= 0x44F)
        return c - 32;
    if (c >= 0x450 && c <= 0x45F)
        return c - 80;
    return c;
}

int CompareTextNoCase(std::string_view a, std::string_view b)
{
    if (a == b)
        return 0;
    // First the letters without their accents, so that accented words sort beside the plain ones; then the accents.
    // A first pass that met no accented letter has nothing left for the second.
    for (const bool accents : {false, true}) {
        // For "città" and "citta" the first pass finds no difference and the second puts "citta"
        // first, as a is below 0xE0. "èa" against "eb" is settled in the first pass, by a and b.
        std::size_t i = 0;
        std::size_t j = 0;
        bool ascii = true;
        while (i < a.size() && j < b.size()) {
            const auto ca = static_cast<unsigned char>(a[i]);
            const auto cb = static_cast<unsigned char>(b[j]);
            // Two ASCII bytes are compared without decoding. They carry no accent, so the outcome
            // is the same in both passes.
            if (ca < 0x80 && cb < 0x80) {
                const int fa = ca >= 'A' && ca <= 'Z' ? ca + 32 : ca;
                const int fb = cb >= 'A' && cb <= 'Z' ? cb + 32 : cb;
                if (fa != fb)
                    return fa < fb ? -1 : 1;
                ++i;
                ++j;
                continue;
            }
            ascii = false;
            char32_t fa = FoldCodePoint(Next(a, i));
            char32_t fb = FoldCodePoint(Next(b, j));
            if (!accents) {
                fa = BaseLetter(fa);
                fb = BaseLetter(fb);
            }
            if (fa != fb)
                return fa < fb ? -1 : 1;
        }
        if (i < a.size())
            return 1;
        if (j < b.size())
            return -1;
        if (ascii)
            return 0;
    }
    return 0;
}

std::string FoldText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        Append(out, FoldCodePoint(Next(text, i)));
    return out;
}

std::string UpperText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = Next(text, i);
        // The sharp s has no single capital: it becomes SS, as in the databases' upper().
        if (c == 0xDF)
            out += "SS";
        else
            Append(out, UpperCodePoint(c));
    }
    return out;
}

bool LikeNoCase(std::string_view pattern, std::string_view text, char32_t escape)
{
    // The greedy wildcard match: on a mismatch only the last % takes one more letter, so the time is at most the
    // product of the two lengths, whatever the number of %.
    const std::vector<LikeItem> items = LikeItems(pattern, escape);
    std::vector<char32_t> letters;
    letters.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        letters.push_back(FoldCodePoint(Next(text, i)));
    std::size_t p = 0;
    std::size_t t = 0;
    // items.size() means that no % has been met yet, in which case a mismatch ends the match.
    std::size_t starItem = items.size();
    std::size_t starLetter = 0;
    while (t < letters.size()) {
        ++likeSteps;
        if (p < items.size() && items[p].kind == LikeItem::AnyRun) {
            starItem = p++;
            starLetter = t;
        } else if (p < items.size()
                   && (items[p].kind == LikeItem::AnyOne || items[p].letter == letters[t])) {
            ++p;
            ++t;
        } else if (starItem < items.size()) {
            // Return to the item after the last % and let that % take one letter more. With %ab on
            // "aab", b fails against the second a, the % takes the first a, and ab then matches
            // the rest, in five steps.
            p = starItem + 1;
            t = ++starLetter;
        } else {
            return false;
        }
    }
    // The text is used up. A trailing % may stand for nothing, but another item left over fails
    // the match, so an empty pattern matches just an empty text.
    while (p < items.size() && items[p].kind == LikeItem::AnyRun)
        ++p;
    return p == items.size();
}

std::uint64_t LikeSteps()
{
    return likeSteps;
}

}  // namespace db
