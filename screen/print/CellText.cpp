/*
 * Breaks a print cell's text into lines before it is painted. FitCellText prepares the text,
 * splits it into paragraphs, lowers the canvas's font until the widest word has room, and only
 * then wraps each paragraph, since every width depends on the final font. Paragraphs and words are
 * views and offsets into one prepared string, which has to outlive them. ReadsAsNumber shares the
 * preparation and the splitting but needs no canvas.
 */
#include "screen/print/CellText.h"

#include "screen/controls/DrawTextCodec.h"
#include "screen/platform/vcl/TCanvas.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace condavero {

using vornbase::clsString;

namespace {

// The option bits of TextDraw under which it lays a text out in some other way than word wrapping.
constexpr int kLaidOutOtherwise = 0x2000 | 0x4000 | 0x8000 | 0x80000 | 0x1000000 | 0x8000000 | 0x10000000 |
                                  0x20000000 | 0x40000000;
constexpr int kRightIndent = 0x20000;
// Either these bits or those of kLaidOutOtherwise make FitCellText return the text untouched.
constexpr int kExtraOtherwise = 0x2 | 0xFFF00;
// This bit does not stop the fitting; it is passed to DrawingLines and cleared from the flags
// returned with the fitted text.
constexpr int kExtraBreaksAsBlanks = 0x40000000;
// The byte of the euro sign in Windows code page 1252; the texts here are handled as one byte per
// character.
constexpr char kEuro = '\x80';

// Empty paragraphs are kept, so that line feeds can be put back between them: an empty text gives
// one, and a text that ends in a line feed gives an empty last one.
std::vector<std::string_view> Paragraphs(std::string_view text)
{
    std::vector<std::string_view> paragraphs;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        paragraphs.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return paragraphs;
        start = end + 1;
    }
}

// Byte offsets [begin, end) within the paragraph.
struct Word {
    int begin;
    int end;
};

// The words of a paragraph between blanks; a word that starts with "€" or "%" stays with a number before it.
std::vector<Word> Words(std::string_view paragraph)
{
    std::vector<Word> words;
    const int n = static_cast<int>(paragraph.size());
    int i = 0;
    while (i < n) {
        while (i < n && paragraph[static_cast<std::size_t>(i)] == ' ')
            ++i;
        if (i == n)
            break;
        const int begin = i;
        while (i < n && paragraph[static_cast<std::size_t>(i)] != ' ')
            ++i;
        const char first = paragraph[static_cast<std::size_t>(begin)];
        // In "12 € netto" the euro sign follows a digit, so the first word grows to "12 €", its
        // blank included; in "ca. €" it follows a dot and stays a word of its own.
        if (!words.empty() && (first == kEuro || first == '%') &&
            std::isdigit(static_cast<unsigned char>(paragraph[static_cast<std::size_t>(words.back().end - 1)])))
            words.back().end = i;
        else
            words.push_back({begin, i});
    }
    return words;
}

// A paragraph measured once in the canvas's current font.
class Measured {
public:
    Measured(vcl::TCanvas& canvas, std::string_view paragraph)
        : shaped_(canvas, DrawingText(paragraph.data(), static_cast<int>(paragraph.size())))
    {
    }
    // Byte offsets serve as character offsets, which needs DrawingText to give one character for
    // each byte.
    int Width(int begin, int end) const { return shaped_.Width(begin, end - begin); }

private:
    vcl::TShapedText shaped_;
};

// The result can be zero or negative for a narrow box, so callers have to test it.
int Available(vcl::TCanvas& canvas, int width, int frameFlags)
{
    return (frameFlags & kRightIndent) != 0 ? width - canvas.TextWidth(QStringLiteral("M")) / 2 : width;
}

int WidestWord(vcl::TCanvas& canvas, const std::vector<std::string_view>& paragraphs)
{
    int widest = 0;
    for (const std::string_view paragraph : paragraphs) {
        // Widths hold for one font only, so each height tried needs a new measurement.
        const Measured measured(canvas, paragraph);
        for (const Word& word : Words(paragraph))
            widest = std::max(widest, measured.Width(word.begin, word.end));
    }
    return widest;
}

// Lowers the font height until the widest word fits in the width, or the height cannot go lower.
void ShrinkToWidestWord(vcl::TCanvas& canvas, const std::vector<std::string_view>& paragraphs, int width,
                        int frameFlags)
{
    while (true) {
        // The right indent is half an M of the current font, so the room changes with the height.
        const int available = Available(canvas, width, frameFlags);
        const int widest = WidestWord(canvas, paragraphs);
        const int height = canvas.Font().Height();
        const int magnitude = std::abs(height);
        if (widest <= available || magnitude <= 1 || available <= 0)
            return;
        // Height -20 with a word 150 wide and room for 100 gives 20 * 100 / 150 = 13, so -13 comes
        // next. The upper bound magnitude - 1 makes every round lower the height, so the loop ends
        // even where widths do not shrink in proportion; magnitude is at least 2 here, which keeps
        // the bounds in order.
        const int scaled = static_cast<int>(static_cast<long long>(magnitude) * available / widest);
        const int next = std::clamp(scaled, 1, magnitude - 1);
        // The sign is kept because a negative height measures the characters and a positive one
        // the whole cell.
        canvas.Font().SetHeight(height < 0 ? -next : next);
    }
}

// Greedy filling: each line takes as many whole words as fit; the blanks at a break are dropped, and the blanks
// that end the paragraph stay only where they fit.
void Wrap(vcl::TCanvas& canvas, std::string_view paragraph, int available, std::string& out)
{
    const std::vector<Word> words = Words(paragraph);
    if (words.empty()) {
        out += paragraph;
        return;
    }
    const Measured measured(canvas, paragraph);
    // Starting at 0 and not at the first word keeps the blanks that indent the paragraph.
    int lineBegin = 0;
    int lineEnd = words.front().end;
    for (std::size_t k = 1; k < words.size(); ++k) {
        // The blanks between words count in the width. With room for 10 equally wide characters,
        // "uno due  tre" needs 12 and breaks after "due", losing both blanks.
        if (measured.Width(lineBegin, words[k].end) <= available) {
            lineEnd = words[k].end;
            continue;
        }
        out += paragraph.substr(static_cast<std::size_t>(lineBegin), static_cast<std::size_t>(lineEnd - lineBegin));
        out += '\n';
        // The word that opens a new line is not tested: ShrinkToWidestWord has run, and a word
        // still too wide at the smallest height stays whole.
        lineBegin = words[k].begin;
        lineEnd = words[k].end;
    }
    const int n = static_cast<int>(paragraph.size());
    if (measured.Width(lineBegin, n) <= available)
        lineEnd = n;
    out += paragraph.substr(static_cast<std::size_t>(lineBegin), static_cast<std::size_t>(lineEnd - lineBegin));
}

// Strips one "€" or "%" and one plus or minus, then looks at what is left. "-1.234,50 €" comes
// down to "1.234,50" and passes; "12" has neither mark nor separator and fails.
bool LineReadsAsNumber(std::string_view line)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto trim = [&](std::string_view& s) {
        while (!s.empty() && blank(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && blank(s.back()))
            s.remove_suffix(1);
    };
    trim(line);
    bool marked = false;
    // Only one end is stripped, so "€ 12%" keeps its "%" and fails the test for a last digit.
    if (!line.empty() && line.front() == kEuro) {
        line.remove_prefix(1);
        marked = true;
    } else if (!line.empty() && (line.back() == kEuro || line.back() == '%')) {
        line.remove_suffix(1);
        marked = true;
    }
    trim(line);
    if (!line.empty() && (line.front() == '-' || line.front() == '+')) {
        line.remove_prefix(1);
        marked = true;
    }
    // isdigit is undefined for negative values, which bytes from 0x80 up are where char is signed.
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    if (line.empty() || !digit(line.front()) || !digit(line.back()))
        return false;
    if (!std::all_of(line.begin(), line.end(), [&](char c) { return digit(c) || c == '.' || c == ','; }))
        return false;
    return marked || line.find_first_of(".,") != std::string_view::npos;
}

} // namespace

bool ReadsAsNumber(const clsString& text)
{
    const std::string prepared = condavero::DrawingLines(text, false);
    bool number = false;
    for (const std::string_view line : Paragraphs(prepared)) {
        if (std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; }))
            continue;
        if (!LineReadsAsNumber(line))
            return false;
        number = true;
    }
    return number;
}

clsCellText FitCellText(vcl::TCanvas& canvas, const clsString& text, int width, int frameFlags, int extraFlags)
{
    // The flags go back whole here, because the text still has its own line breaks.
    if ((frameFlags & kLaidOutOtherwise) != 0 || (extraFlags & kExtraOtherwise) != 0 || text.IsEmpty())
        return {text, extraFlags};
    const std::string prepared = condavero::DrawingLines(text, (extraFlags & kExtraBreaksAsBlanks) != 0);
    const int extra = extraFlags & ~kExtraBreaksAsBlanks;
    const std::vector<std::string_view> paragraphs = Paragraphs(prepared);
    ShrinkToWidestWord(canvas, paragraphs, width, frameFlags);
    // Taken again, since the font may have been lowered.
    const int available = Available(canvas, width, frameFlags);
    if (available <= 0)
        return {text, extraFlags};
    std::string out;
    // An added line feed replaces at least one blank, so the result never outgrows the prepared
    // text.
    out.reserve(prepared.size() + 8);
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            out += '\n';
        Wrap(canvas, paragraphs[i], available, out);
    }
    clsString fitted;
    fitted.Assign(static_cast<int>(out.size()), out.data());
    return {fitted, extra};
}

} // namespace condavero
