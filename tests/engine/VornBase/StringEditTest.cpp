/*
 * Checks the editing, trimming, case, replacing, filtering and quoting methods of clsString
 * against tables of input and expected bytes. A row holds a lambda that runs one call; WalkTable
 * builds a fresh text from the row's input with Make, runs the lambda, and compares the returned
 * text with the expected one through Bytes. Text goes in and out by length, not as a C string, so
 * rows can carry zero bytes in the middle. Rows share no state, so their order doesn't matter.
 * What a table can't see, such as a freed buffer or an untouched source, is checked outside it.
 */
#include "engine/VornBase/clsString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace vornbase;

namespace {

// Passes the size explicitly, so a zero byte inside the input stays part of the text:
// std::string("ab\0c", 4) gives a text of length 4.
clsString Make(const std::string& bytes) {
    clsString text;
    text.Assign(static_cast<int>(bytes.size()), bytes.data(), 0);
    return text;
}

// Reads Length() bytes, so bytes behind an inner zero are compared too. A null buffer comes out as
// an empty string, so a row that expects "" can't tell a freed buffer from an empty text.
std::string Bytes(const clsString& text) {
    return text.Buffer() ? std::string(text.Buffer(), static_cast<size_t>(text.Length())) : std::string();
}

// Every edited text must still be followed by a zero byte.
void ExpectTerminated(const clsString& text) {
    // A null buffer has no byte to look at and passes unchecked.
    if (text.Buffer()) {
        EXPECT_EQ(text.Buffer()[text.Length()], '\0');
    }
}

struct EditRow {
    const char* name;
    // A std::string rather than a C string, since some rows need a zero byte inside the text;
    // those rows must give the size as well.
    std::string input;
    // The lambdas return by value, so a row tests what the method hands back, not what it leaves
    // in its argument. The argument is not const because in-place edits have to change it.
    std::function<clsString(clsString&)> edit;
    std::string expected;
};

void WalkTable(const std::vector<EditRow>& rows) {
    for (const EditRow& row : rows) {
        clsString text = Make(row.input);
        const clsString result = row.edit(text);
        // EXPECT lets the remaining rows run after a failure. The row name is printed because the
        // source line is the same for every row.
        EXPECT_EQ(Bytes(result), row.expected) << row.name;
        ExpectTerminated(result);
    }
}

} // namespace

// Insert takes positions from 0 up to the length, so 3 appends to "abc" while 4 and -1 leave it
// alone. MoveChar needs both positions inside the text: moving 1 to 3 in "abcde" takes out b,
// leaving "acde", then puts it back at index 3 for "acdbe".
TEST(StringEdit, InsertDeleteAndPartsTable) {
    // Negative counts mean different things. Delete ignores them, Truncate empties the text, Mid
    // with -1 runs to the end, and Left with -1 or Mid with -5 stops at the first zero byte.
    // DropRight gets the smallest int because its negation doesn't fit in an int. Too large a
    // count gives the whole text from Left but nothing from Right. InsertEvery also puts its
    // separator after a short last chunk, hence "ab|cd|e|".
    WalkTable({
        {"Insert at the length appends", "abc", [](clsString& s) { return s.Insert(3, "de"); }, "abcde"},
        {"Insert at length + 1 does nothing", "abc", [](clsString& s) { return s.Insert(4, "de"); }, "abc"},
        {"Insert in the middle", "ad", [](clsString& s) { return s.Insert(1, "bc"); }, "abcd"},
        {"Insert at a negative position", "abc", [](clsString& s) { return s.Insert(-1, "x"); }, "abc"},
        {"Insert into an empty string", "", [](clsString& s) { return s.Insert(0, "x"); }, "x"},
        {"Insert itself does nothing", "abc", [](clsString& s) { return s.Insert(1, s); }, "abc"},
        {"InsertChar at the front", "bc", [](clsString& s) { return s.InsertChar(0, 'a'); }, "abc"},
        {"InsertChar past the end", "bc", [](clsString& s) { return s.InsertChar(3, 'a'); }, "bc"},
        {"MoveChar forwards", "abcde", [](clsString& s) { return s.MoveChar(1, 3); }, "acdbe"},
        {"MoveChar backwards", "abcde", [](clsString& s) { return s.MoveChar(4, 0); }, "eabcd"},
        {"MoveChar outside", "abc", [](clsString& s) { return s.MoveChar(1, 3); }, "abc"},
        {"Delete to past the end", "abcde", [](clsString& s) { return s.Delete(2, 100); }, "ab"},
        {"Delete inside", "abcde", [](clsString& s) { return s.Delete(1, 2); }, "ade"},
        {"Delete a negative count", "abcde", [](clsString& s) { return s.Delete(1, -2); }, "abcde"},
        {"Delete at the length", "abc", [](clsString& s) { return s.Delete(3, 1); }, "abc"},
        {"Truncate", "abcde", [](clsString& s) { return s.Truncate(2); }, "ab"},
        {"Truncate negative", "abcde", [](clsString& s) { return s.Truncate(-3); }, ""},
        {"Truncate longer", "abc", [](clsString& s) { return s.Truncate(10); }, "abc"},
        {"DropRight", "abcde", [](clsString& s) { return s.DropRight(2); }, "abc"},
        {"DropRight the smallest int", "abc", [](clsString& s) { return s.DropRight(-2147483647 - 1); }, "abc"},
        {"DropLeft", "abcde", [](clsString& s) { return s.DropLeft(2); }, "cde"},
        {"DropLeft all", "abc", [](clsString& s) { return s.DropLeft(5); }, ""},
        {"Left longer than the text", "abc", [](clsString& s) { return s.Left(10); }, "abc"},
        {"Left negative stops at a zero byte", std::string("ab\0c", 4), [](clsString& s) { return s.Left(-1); },
         "ab"},
        {"Right longer than the text", "abc", [](clsString& s) { return s.Right(10); }, ""},
        {"Right", "abcde", [](clsString& s) { return s.Right(2); }, "de"},
        {"Mid to the end", "abc", [](clsString& s) { return s.Mid(1, -1); }, "bc"},
        {"Mid clipped", "abcde", [](clsString& s) { return s.Mid(3, 10); }, "de"},
        {"Mid below -1 stops at a zero byte", std::string("abc\0d", 5), [](clsString& s) { return s.Mid(1, -5); },
         "bc"},
        {"Mid at the length", "abc", [](clsString& s) { return s.Mid(3, 1); }, ""},
        {"Mid at a negative start", "abc", [](clsString& s) { return s.Mid(-1, 2); }, ""},
        {"FromPosition", "abcde", [](clsString& s) { return s.FromPosition(3); }, "de"},
        {"FromPosition past the end", "abc", [](clsString& s) { return s.FromPosition(3); }, ""},
        {"TailText stops at a zero byte", std::string("abc\0d", 5), [](clsString& s) { return s.TailText(1); },
         "bc"},
        {"Repeat", "", [](clsString&) { return clsString::Repeat('-', 3); }, "---"},
        {"Repeat nothing", "", [](clsString&) { return clsString::Repeat('-', -3); }, ""},
        {"InsertEvery", "abcde", [](clsString& s) { return s.InsertEvery(2, "|"); }, "ab|cd|e|"},
        {"InsertEvery without a chunk size", "abc", [](clsString& s) { return s.InsertEvery(0, "|"); }, "abc"},
    });
}

// A negative count releases the buffer. This can't be a table row, because Bytes turns a null
// buffer into an empty string and would hide the difference.
TEST(StringEdit, DropLeftNegativeFreesTheBuffer) {
    clsString text("abc");
    text.DropLeft(-1);
    EXPECT_EQ(text.Buffer(), nullptr);
    EXPECT_EQ(text.Length(), 0);
}

// PutZeroAt writes a byte without touching the stored length: "abcd" still has length 4
// afterwards, yet reads as "ab" for code that stops at the first zero. Truncate is the call that
// shortens the text.
TEST(StringEdit, PutZeroAtKeepsTheLength) {
    clsString text("abcd");
    text.PutZeroAt(2);
    EXPECT_EQ(text.Length(), 4);
    EXPECT_STREQ(text.Buffer(), "ab");
    // A negative position and one equal to the capacity must leave the length at 4 as well.
    text.PutZeroAt(-1);
    text.PutZeroAt(text.Capacity());
    EXPECT_EQ(text.Length(), 4);
}

// The width given to PadLeft and PadRight is exact, so a longer text is cut: PadRight keeps the
// first bytes, PadLeft the last ones, as in "12345" to "45".
TEST(StringEdit, TrimAndPadTable) {
    // Pad picks the side by sign: -6 fills "ab" on the left with four blanks, 3 adds one dot on
    // the right, and 0 changes nothing instead of cutting to zero width. TrimBlanks counts
    // carriage returns and line feeds as blanks and drops what follows a zero byte.
    WalkTable({
        {"Trim both", "  x  ", [](clsString& s) { return s.Trim(' ', true, false); }, "x"},
        {"Trim only blanks", "    ", [](clsString& s) { return s.Trim(' ', true, false); }, ""},
        {"TrimLeft", "00120", [](clsString& s) { return s.TrimLeft('0'); }, "120"},
        {"TrimRight", "00120", [](clsString& s) { return s.TrimRight('0'); }, "0012"},
        {"TrimBlanks trailing", " a \r\n", [](clsString& s) { return s.TrimBlanks(false); }, " a"},
        {"TrimBlanks both", "\r\n a b \n", [](clsString& s) { return s.TrimBlanks(true); }, "a b"},
        {"TrimBlanks cuts at a zero byte", std::string("ab\0cd ", 6), [](clsString& s) { return s.TrimBlanks(); },
         "ab"},
        {"PadRight truncates", "12345", [](clsString& s) { return s.PadRight('0', 3); }, "123"},
        {"PadRight fills", "12", [](clsString& s) { return s.PadRight(' ', 4); }, "12  "},
        {"PadLeft fills", "123", [](clsString& s) { return s.PadLeft('0', 8); }, "00000123"},
        {"PadLeft keeps the last bytes", "12345", [](clsString& s) { return s.PadLeft('0', 2); }, "45"},
        {"Pad negative", "ab", [](clsString& s) { return s.Pad(' ', -6); }, "    ab"},
        {"Pad positive", "ab", [](clsString& s) { return s.Pad('.', 3); }, "ab."},
        {"Pad zero", "ab", [](clsString& s) { return s.Pad('.', 0); }, "ab"},
        {"PadLeft an empty string", "", [](clsString& s) { return s.PadLeft('0', 3); }, "000"},
    });
}

// Only ASCII letters change case; bytes such as E8 and C8 pass through. Upper stops converting at
// a zero byte but keeps the bytes behind it, so the length stays 3. For CapitalizeWords a hyphen
// or a dot starts a new word but a digit doesn't, so "3rd" keeps its small r, and the other
// letters are lowered. CapitalizeFirst leaves the rest as it was.
TEST(StringEdit, CaseTable) {
    WalkTable({
        {"Upper leaves accented letters", "abc\xE8z", [](clsString& s) { return s.Upper(); }, "ABC\xE8Z"},
        {"Lower", "AbC\xC8", [](clsString& s) { return s.Lower(); }, "abc\xC8"},
        {"Upper stops at a zero byte", std::string("a\0b", 3), [](clsString& s) { return s.Upper(); },
         std::string("A\0b", 3)},
        {"CapitalizeWords", "via ROMA-nord", [](clsString& s) { return s.CapitalizeWords(); }, "Via Roma-Nord"},
        {"CapitalizeWords after digits", "3rd c.so", [](clsString& s) { return s.CapitalizeWords(); }, "3rd C.So"},
        {"CapitalizeFirst", "aBC", [](clsString& s) { return s.CapitalizeFirst(); }, "ABC"},
    });
}

// The flags after the two texts are first match only, match case, and match at a word start only.
// The last one keeps "kid" whole, since its "id" follows a letter.
TEST(StringEdit, ReplaceTable) {
    // Replaced text is not searched again, so each a in "aaa" grows to three and the result has
    // nine. Matches don't overlap: "aaaa" holds two of "aa". ReplaceLineEnds counts a CR LF pair
    // as one line end.
    WalkTable({
        {"without case", "aBcab", [](clsString& s) { return s.Replace("ab", "X", false, false); }, "XcX"},
        {"without case, first only", "aBcab", [](clsString& s) { return s.Replace("ab", "X", true, false); },
         "Xcab"},
        {"with case", "aBcab", [](clsString& s) { return s.Replace("ab", "X", false, true); }, "aBcX"},
        {"word start", "id idx kid", [](clsString& s) { return s.Replace("id", "ID", false, true, true); },
         "ID IDx kid"},
        {"growing", "aaa", [](clsString& s) { return s.Replace("a", "aaa"); }, "aaaaaaaaa"},
        {"shrinking", "aaaa", [](clsString& s) { return s.Replace("aa", "a"); }, "aa"},
        {"to nothing", "a-b-c", [](clsString& s) { return s.Replace("-", ""); }, "abc"},
        {"empty find", "abc", [](clsString& s) { return s.Replace("", "x"); }, "abc"},
        {"no match", "abc", [](clsString& s) { return s.Replace("x", "y"); }, "abc"},
        {"find longer than the text", "ab", [](clsString& s) { return s.Replace("abc", "y"); }, "ab"},
        {"Replaced leaves the source", "a.b", [](clsString& s) { return s.Replaced(".", ","); }, "a,b"},
        {"ReplaceChar", "aAb", [](clsString& s) { return s.ReplaceChar('a', 'x'); }, "xAb"},
        {"ReplaceChar either case", "aAb", [](clsString& s) { return s.ReplaceChar('a', 'x', true); }, "xxb"},
        {"ReplaceLineEnds", "a\r\nb\rc\n", [](clsString& s) { return s.ReplaceLineEnds(' '); }, "a b c "},
    });
    // A row sees just the returned text, so that Replaced leaves its source alone needs this
    // separate check.
    clsString source("a.b");
    source.Replaced(".", ",");
    EXPECT_EQ(Bytes(source), "a.b");
}

// A replacement of 0 drops the unwanted bytes; another value takes the place of each one, so the
// length stays the same. KeepAlnum takes an extra byte to keep as its second argument. KeepChars
// is also given the text itself, where source and character set are one object.
TEST(StringEdit, FilterTable) {
    // FF makes CollapseRepeats fold runs of any byte; '-' folds dashes alone. CollapseBlanks turns
    // a leading run into one blank and removes a trailing one. With true it also removes blanks
    // after a comma, but not after a star. Blanks in quotes stay, and an open quote protects the
    // rest of the text.
    WalkTable({
        {"RemoveChar", "a-b-c", [](clsString& s) { return s.RemoveChar('-'); }, "abc"},
        {"WithoutChar", "a b", [](clsString& s) { return s.WithoutChar(' '); }, "ab"},
        {"KeepPrintableAscii drops", "caff\xE8\t!", [](clsString& s) { return s.KeepPrintableAscii(0); }, "caff!"},
        {"KeepPrintableAscii replaces", "a\x7F\x01z", [](clsString& s) { return s.KeepPrintableAscii('?'); },
         "a??z"},
        {"KeepChars in either case", "aXbxc", [](clsString& s) { return s.KeepChars("ax"); }, "aXx"},
        {"KeepChars replaces", "a1b", [](clsString& s) { return s.KeepChars("ab", '_'); }, "a_b"},
        {"KeepChars of itself keeps everything", "abca", [](clsString& s) { return s.KeepChars(s); }, "abca"},
        {"RemoveChars", "a.b,c", [](clsString& s) { return s.RemoveChars(".,"); }, "abc"},
        {"RemoveChars replaces in either case", "aAb", [](clsString& s) { return s.RemoveChars("A", '*'); },
         "**b"},
        {"KeepAlnum", "a-1 b_2", [](clsString& s) { return s.KeepAlnum(0, '_'); }, "a1b_2"},
        {"KeepAlnum replaces", "a-1", [](clsString& s) { return s.KeepAlnum(' '); }, "a 1"},
        {"CollapseRepeats any", "aabbbca", [](clsString& s) { return s.CollapseRepeats('\xFF'); }, "abca"},
        {"CollapseRepeats one byte", "aa--b--", [](clsString& s) { return s.CollapseRepeats('-'); }, "aa-b-"},
        {"CollapseBlanks after punctuation", "a , \r\nb",
         [](clsString& s) { return s.CollapseBlanks(true); }, "a ,b"},
        {"CollapseBlanks keeps quoted blanks", "x 'a  b' y",
         [](clsString& s) { return s.CollapseBlanks(true); }, "x 'a  b' y"},
        {"CollapseBlanks folds runs", " a  \r\n b   ", [](clsString& s) { return s.CollapseBlanks(false); },
         " a b"},
        {"CollapseBlanks keeps blanks after a star", "a *  b",
         [](clsString& s) { return s.CollapseBlanks(true); }, "a * b"},
        {"CollapseBlanks with an open quote", "a  \"b  c", [](clsString& s) { return s.CollapseBlanks(); },
         "a \"b  c"},
        {"CollapseBlanks of only blanks", "   ", [](clsString& s) { return s.CollapseBlanks(); }, ""},
        {"CollapsedBlanks", "a  b", [](clsString& s) { return s.CollapsedBlanks(); }, "a b"},
    });
}

// Unquote with 0 takes the quote byte from the start of the text, so the apostrophe in "it's"
// within double quotes is plain text. Its first argument decides whether the outer quotes go;
// doubled inner quotes become single either way. Quote with 0 adds nothing.
TEST(StringEdit, QuoteTable) {
    WalkTable({
        {"Quote doubles the quote", "l'uomo", [](clsString& s) { return s.Quote('\''); }, "'l''uomo'"},
        {"Quote with no quote byte", "ab", [](clsString& s) { return s.Quote(0); }, "ab"},
        {"Unquote strips", "'l''uomo'", [](clsString& s) { return s.Unquote(true, 0); }, "l'uomo"},
        {"Unquote keeps the outer quotes", "\"a\"\"b\"", [](clsString& s) { return s.Unquote(false, 0); },
         "\"a\"b\""},
        {"Unquote of the first quote only", "\"it's\"", [](clsString& s) { return s.Unquote(true, 0); }, "it's"},
        {"Unquote of a lone quote", "'", [](clsString& s) { return s.Unquote(true, 0); }, ""},
    });
}
