// Text functions, tokens and selection, and the argument and text-edit functions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <string>

#include "engine/VornBase/clsFormula.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornFerrolo/formula/clsParser.h"

namespace ferrolo {

using vornbase::clsString;

namespace {

// FTEXT reads regular files up to this size.
constexpr long long LargestTextFile = 16LL * 1024 * 1024;

// Only the first byte counts and the rest is ignored. Empty text gives a zero byte, which FTOKENR
// tests for.
char SeparatorOf(const clsString& text)
{
    return text.IsEmpty() ? '\0' : text.Text()[0];
}

// Equal length and equal bytes, letters compared without regard to case.
bool SameText(const clsString& a, const clsString& b)
{
    return a.Length() == b.Length() && a.Compare(b, false) == 0;
}

// The bytes of a regular file up to the first zero byte; false when it is not a readable regular file of at
// most LargestTextFile bytes.
bool ReadTextFile(const clsString& name, clsString& text)
{
    if (name.IsEmpty()) {
        return false;
    }
    // Opened without waiting, then checked on the open descriptor: a pipe or device is never read.
    struct Descriptor {
        int number;
        // Closing in the destructor covers each return below, including those on a failed check or
        // read. A failed open leaves a negative number, which is not closed.
        ~Descriptor()
        {
            if (number >= 0) {
                ::close(number);
            }
        }
    };
    // Without O_NONBLOCK, opening a pipe that has no writer would hang before its type could be
    // checked. O_CLOEXEC keeps the descriptor from being passed on to programs this process
    // starts.
    const Descriptor file{::open(name.Text(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    const int descriptor = file.number;
    if (descriptor < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > LargestTextFile) {
        return false;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
        // The size is checked again while reading, because a file can grow after fstat, and some
        // regular files, such as those under /proc on Linux, report a size of 0.
        if (bytes.size() > static_cast<std::size_t>(LargestTextFile)) {
            return false;
        }
    }
    // The caller's text is assigned only here, so it stays unchanged after any failure.
    text.AssignText(bytes.c_str());
    return true;
}

} // namespace

// Each case checks its argument count, reads its arguments from the operand stack and writes the
// result over argument 1, so the reading must come before the write. Success returns 0. Failures
// go through Fail, with 8 as the usual number for a wrong count and 10 for FE and FQ.
int clsParser::TextFunction(clsExpressionState& state, int code, int n, int position)
{
    clsStack& stack = state.operands;
    const int base = state.argumentBase;
    clsOperando& slot = stack.At(base);
    auto argument = [&](int k) -> clsOperando& { return stack.At(base + k - 1); };
    auto text = [&](int k) { return argument(k).ToString(); };
    switch (code) {
    case 296: // FLEN
        if (n != 1) {
            return Fail(state, 8, position);
        }
        // The slot is still argument 1 here, so its length is taken directly.
        slot.SetUInt64(static_cast<std::uint64_t>(slot.Length()));
        return 0;
    case 297: { // FCASE
        if (n != 2) {
            return Fail(state, 8, position);
        }
        const clsString value = text(1);
        switch (argument(2).ToInt()) {
        case 0:
            slot.SetString(value.Upper());
            break;
        case 1:
            slot.SetString(value.Lower());
            break;
        case 2:
            slot.SetString(value.CapitalizeFirst());
            break;
        case 3:
            slot.SetString(value.CapitalizeWords());
            break;
        // Any other case number leaves argument 1 as it was.
        default:
            break;
        }
        return 0;
    }
    case 298: { // FTEXT
        if (n != 1) {
            return Fail(state, 8, position);
        }
        clsString contents;
        // An empty name, a missing file, one that is not regular and one that is too large all end
        // in the same error 22.
        if (!ReadTextFile(text(1), contents)) {
            return Fail(state, 22, position);
        }
        slot.SetString(contents);
        return 0;
    }
    case 299: { // FCHAR
        if (n != 1) {
            return Fail(state, 8, position);
        }
        // Only the low eight bits count: 321 gives byte 65, an "A". When they are all zero, as for
        // 256, the result is an empty string and not a zero byte.
        const char byte = static_cast<char>(argument(1).ToInt() & 0xFF);
        slot.SetBytes(&byte, byte == 0 ? 0 : 1);
        return 0;
    }
    case 300: // FMD5
        if (n != 1) {
            return Fail(state, 8, position);
        }
        slot.SetString(text(1).MD5(false));
        return 0;
    case 301: // FHEX
    case 302: // FBIN
    case 303: { // F64
        if (n != 1) {
            return Fail(state, 8, position);
        }
        const std::uint64_t value = argument(1).ToUInt64();
        clsString digits;
        if (code == 301) {
            digits.AssignDigits(value, false, 16, 16);
        } else if (code == 302) {
            digits.AssignDigits(value, false, 2, 0);
        } else {
            // All 64 digits are needed, leading zeros included, so that the eight slices of eight
            // are full. For 5 the first seven lines are zeros and the last is 00000101. Each line
            // ends with a line feed, the last one too, which makes 72 characters.
            const clsString all = clsString().AssignDigits(value, false, 2, 64);
            for (int line = 0; line < 8; ++line) {
                digits.Append(all.Mid(line * 8, 8));
                digits.AppendChar('\n');
            }
        }
        slot.SetString(digits);
        return 0;
    }
    case 304: { // FREVERSE
        if (n != 2) {
            return Fail(state, 8, position);
        }
        clsString value = text(1);
        value.ReverseBlocks(argument(2).ToInt());
        slot.SetString(value);
        return 0;
    }
    case 318: { // FINSTR
        if (n != 2 && n != 3) {
            return Fail(state, 8, position);
        }
        const clsString part = text(1);
        const clsString searched = text(2);
        // The start counts from 0 and so does the result: "lo" in "hello" is found at 3. A start
        // outside the searched text gives -1, which includes any search in an empty text, while an
        // empty part is found at the start itself.
        const int start = n == 3 ? argument(3).ToInt() : 0;
        int found = -1;
        if (start >= 0 && start < searched.Length()) {
            found = part.IsEmpty() ? start : searched.Find(part, start, 0, 0, false, false);
        }
        slot.SetInt(found);
        return 0;
    }
    case 342: { // FFILL
        if (n != 3) {
            return Fail(state, 8, position);
        }
        clsString value = text(1);
        const int length = argument(2).ToInt();
        const char fill = SeparatorOf(text(3));
        // The sign of the length picks the side: "7" filled with "0" becomes "007" for 3 and "700"
        // for -3. A length of 0 empties the text.
        if (length >= 1) {
            value.PadLeft(fill, length);
        } else if (length == 0) {
            value.Truncate(0);
        } else {
            // The smallest int has no positive counterpart, so negating it would overflow; the
            // largest int is used instead.
            value.PadRight(fill, length == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -length);
        }
        slot.SetString(value);
        return 0;
    }
    case 323: // FTOKEN
    case 326: // FTOKENLW
    case 327: { // FTOKENRW
        if (n < 3) {
            return Fail(state, 8, position);
        }
        const clsString value = text(1);
        const char separator = SeparatorOf(text(2));
        const int index = argument(3).ToInt();
        // The optional fourth argument is the index of a token to use when the wanted one is
        // empty. Without it both indexes are equal and no fallback applies.
        const int defaultIndex = n >= 4 ? argument(4).ToInt() : index;
        // The tokens are read once from left to right, so the fallback must not lie after the
        // wanted token.
        if (index < defaultIndex) {
            return Fail(state, 23, position);
        }
        clsString result;
        clsString fallback;
        int reading = 0;
        // Indexes count from 0. The loop ends early when the tokens run out, and a negative index
        // never enters it; in both cases the result stays empty.
        for (int k = 0; k <= index && reading != -1; ++k) {
            const clsString token = value.NextToken(separator, reading, false, false, 0);
            if (k == defaultIndex) {
                fallback = token;
            }
            if (k == index) {
                if (code == 323) {
                    result = token;
                } else if (code == 326) {
                    // After a token, reading stands just past its separator, so one is taken off
                    // to leave the separator out. For "a,b,c" and index 1 reading is 4: FTOKEN
                    // gives "b", FTOKENLW "a,b" and FTOKENRW "c". At the last token FTOKENLW
                    // returns the whole text and FTOKENRW nothing.
                    result = reading == -1 ? value : value.Left(reading - 1);
                } else if (reading != -1) {
                    result = value.FromPosition(reading);
                }
                // With "a,,c", index 1 and fallback index 0 the token is empty, so the result is
                // "a".
                if (defaultIndex != index && result.IsEmpty()) {
                    result = fallback;
                }
            }
        }
        slot.SetString(result);
        return 0;
    }
    case 324: // FTOKENL
        if (n != 2) {
            return Fail(state, 8, position);
        }
        slot.SetString(text(1).FirstToken(SeparatorOf(text(2))));
        return 0;
    case 325: { // FTOKENR
        if (n != 2) {
            return Fail(state, 8, position);
        }
        const char separator = SeparatorOf(text(2));
        // An empty separator gives an empty result without searching the text.
        slot.SetString(separator == 0 ? clsString() : text(1).AfterFirst(separator, true));
        return 0;
    }
    case 319: { // FNE
        if (n == 0) {
            return Fail(state, 8, position);
        }
        clsString result;
        // Stops at the first argument that is not empty and leaves the later ones unread. If all
        // are empty, so is the result.
        for (int k = 1; k <= n && result.IsEmpty(); ++k) {
            result = text(k);
        }
        slot.SetString(result);
        return 0;
    }
    case 320: { // FSELECT
        if (n < 4) {
            return Fail(state, 8, position);
        }
        // The arguments after the key are pairs of value and result, and the first match wins: key
        // "b" with "a", "1", "b", "2" gives "2". Letter case is ignored, and without a match the
        // result is empty.
        const clsString key = text(1);
        clsString result;
        // A last value without its result matches nothing.
        for (int k = 2; k + 1 <= n; k += 2) {
            if (SameText(text(k), key)) {
                result = text(k + 1);
                break;
            }
        }
        slot.SetString(result);
        return 0;
    }
    case 322: { // FEQ
        if (n < 2) {
            return Fail(state, 8, position);
        }
        const clsString key = text(1);
        bool found = false;
        for (int k = 2; k <= n && !found; ++k) {
            found = SameText(text(k), key);
        }
        // The answer is the text "1" or "0", not a number.
        slot.SetText(found ? "1" : "0");
        return 0;
    }
    case 317: { // FPARSE
        if (n != 2) {
            return Fail(state, 8, position);
        }
        const clsString mode = text(1);
        // Only these two words are accepted, in any letter case; another word gives the same error
        // as a wrong count.
        if (!SameText(mode, clsString("P")) && !SameText(mode, clsString("PARAMETERS"))) {
            return Fail(state, 8, position);
        }
        vornbase::clsFormula formula;
        formula.Parse(text(2), true);
        vornbase::clsStrings names;
        formula.GetNames(names, true);
        clsString result;
        for (int i = 0; i < names.Count(); ++i) {
            if (i > 0) {
                result.AppendChar(',');
            }
            result.Append(names.GetValueAt(i));
        }
        slot.SetString(result);
        return 0;
    }
    case 262: { // FP
        // Built in a separate operand because the slot still holds the index. It starts as empty
        // text, which remains the result when the index is out of range.
        clsOperando result;
        result.SetText("");
        const int k = n >= 1 ? argument(1).ToInt() : 0;
        // Index k picks the argument after it by k places: FP(2, "a", "b") reads argument 3 and
        // gives "b".
        if (k >= 1 && k <= n - 1) {
            result.Concat(argument(k + 1));
        }
        slot = result;
        return 0;
    }
    case 263: // FN
        // No argument gives 0, and arguments after the first are ignored.
        slot.SetDouble(n >= 1 ? argument(1).ToDouble() : 0);
        return 0;
    case 264: // FE
        if (n != 1) {
            return Fail(state, 10, position);
        }
        // ResolveName writes the value into the slot itself: the argument "Tax" looks up the name
        // "FE_Tax". A name it cannot resolve is error 9.
        if (!ResolveName(clsString("FE_") + text(1), slot)) {
            return Fail(state, 9, position);
        }
        return 0;
    case 265: // FQ
        if (n != 1) {
            return Fail(state, 10, position);
        }
        slot.SetString(text(1).Quote('\''));
        return 0;
    case 266: // FS
    case 267: { // FSS
        // FSS takes its separator from argument 1 and so needs at least one more to join. FSS("-",
        // "a", "b") gives "a-b", where FS("a", "b") gives "ab".
        if (n == 0 || (code == 267 && n < 2)) {
            return Fail(state, 8, position);
        }
        const clsString separator = code == 267 ? text(1) : clsString();
        clsString result;
        for (int k = code == 267 ? 2 : 1; k <= n; ++k) {
            if (code == 267 && k > 2) {
                result.Append(separator);
            }
            result.Append(text(k));
        }
        slot.SetString(result);
        return 0;
    }
    case 277: { // FSUBST
        if (n != 3) {
            return Fail(state, 8, position);
        }
        clsString value = text(1);
        const clsString find = text(2);
        // Empty text or an empty search string skips the replacement and leaves the text as it is.
        if (!value.IsEmpty() && !find.IsEmpty()) {
            value.Replace(find, text(3), false, false);
        }
        slot.SetString(value);
        return 0;
    }
    case 278: { // FMID
        if (n != 2 && n != 3) {
            return Fail(state, 8, position);
        }
        const clsString value = text(1);
        const int start = argument(2).ToInt();
        // The start counts from 1. Without a count the rest of the text is taken: for "hello" and
        // start 2 that is 5 + 1 - 2 = 4 characters, "ello". The sum is done in long long so that
        // an extreme start cannot overflow.
        long long count = n == 2 ? static_cast<long long>(value.Length()) + 1 - start : argument(3).ToInt();
        if (count < 0) {
            count = -1;
        }
        const long long from = static_cast<long long>(start) - 1;
        // Mid counts from 0, hence the start less one. A start below 1 gives an empty result and
        // Mid is not called.
        slot.SetString(from < 0 ? clsString() : value.Mid(static_cast<int>(from), static_cast<int>(count)));
        return 0;
    }
    case 283: { // FONLYONE
        if (n != 2) {
            return Fail(state, 8, position);
        }
        clsString value = text(1);
        const clsString unit = text(2);
        if (!unit.IsEmpty()) {
            const clsString twice = unit + unit;
            // One pass can leave new pairs behind, as when four blanks become two, so it repeats
            // until the length stops changing. The -1 makes the first pass run, and each
            // replacement shortens the text, so the loop ends. An empty unit is kept out above.
            for (int before = -1; before != value.Length() && !value.IsEmpty();) {
                before = value.Length();
                value.Replace(twice, unit, false, false);
            }
        }
        slot.SetString(value);
        return 0;
    }
    case 285: // FTRIM
    case 286: // FTRIML
    case 287: { // FTRIMR
        if (n != 2) {
            return Fail(state, 8, position);
        }
        const clsString character = text(2);
        // Exactly one byte is accepted, so a character that takes several bytes in UTF-8 is
        // refused with error 12.
        if (character.Length() != 1) {
            return Fail(state, 12, position);
        }
        clsString value = text(1);
        const char c = character.Text()[0];
        if (code == 285) {
            value.Trim(c, true, false);
        } else if (code == 286) {
            value.TrimLeft(c);
        } else {
            value.Trim(c, false, true);
        }
        slot.SetString(value);
        return 0;
    }
    default:
        // A code without a case here is refused with error 1.
        return Fail(state, 1, position);
    }
}

} // namespace ferrolo
