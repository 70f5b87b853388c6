/*
 * Reads XML text into a tree of clsXML nodes. A document is decoded, its whitespace is normalised
 * into a scratch buffer, and the result is walked once from one '<' to the next, with one pointer
 * to the open element and another to the node that takes the text. Directives in "<?zx" tags copy
 * parts of the tree already read, add fields from a form file, or run the same parser on further
 * files. One budget per outer call is handed down by reference, so nested files spend from a
 * single allowance. Parsing gives the number of children, or a negative position on an error.
 */
#include "engine/VornBase/clsXML.h"

#include "engine/VornBase/XmlTextCodec.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/clsTimer.h"
#include "engine/VornBase/clsStrings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vornbase {

using xmltext::SameName;
using xmltext::View;

namespace {

// Includes inside includes stop here, so a file that includes itself cannot recurse without end.
constexpr int kMaxIncludeDepth = 16;
// Deeper element nesting is refused: every walk of a tree is recursive.
constexpr int kMaxNesting = 1000;
// What the directives of one document may bring in: nodes copied or made by class, merge and include directives,
// files read and their bytes. Each directive can double a tree, so a few dozen would otherwise exhaust memory.
constexpr std::size_t kMaxDirectiveNodes = 50000;
constexpr std::size_t kMaxDirectiveFiles = 1000;
constexpr std::size_t kMaxDirectiveBytes = 16u << 20;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Strips blanks alone, not TAB, CR or LF: in normalised text those have already been turned into
// blanks.
std::string_view Trim(std::string_view text) noexcept
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) noexcept
{
    // substr cuts at the end of the text, so a text shorter than the prefix compares unequal
    // instead of reading past its end.
    return text.substr(0, prefix.size()) == prefix;
}

std::string Lower(std::string_view text)
{
    // Works on a copy and changes the letters A to Z alone ('A' is 65, 'a' is 97), so the result
    // does not depend on a locale and bytes above 127 stay as they are.
    std::string result(text);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return result;
}

// Copies the bytes from in up to the first of the six stop bytes, sixteen at a time; the rest of a run that is
// shorter than sixteen bytes is left to the caller. out never runs ahead of in within buffers of equal length, so
// a whole group may be stored.
#if defined(__SSE2__)
inline void CopyPlain(const char*& in, char*& out, const char* end, const char* stops) noexcept
{
    const __m128i a = _mm_set1_epi8(stops[0]);
    const __m128i b = _mm_set1_epi8(stops[1]);
    const __m128i c = _mm_set1_epi8(stops[2]);
    const __m128i d = _mm_set1_epi8(stops[3]);
    const __m128i e = _mm_set1_epi8(stops[4]);
    const __m128i f = _mm_set1_epi8(stops[5]);
    while (end - in >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, a), _mm_cmpeq_epi8(bytes, b)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, c), _mm_cmpeq_epi8(bytes, d))),
            _mm_or_si128(_mm_cmpeq_epi8(bytes, e), _mm_cmpeq_epi8(bytes, f)));
        // All sixteen bytes are stored before the stop byte is looked at. With the first stop at
        // byte 5, both pointers move on by 5 and the other eleven stored bytes are overwritten by
        // what comes next.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        // The lowest set bit of the mask belongs to the first stop byte in memory order. The zero
        // case is split off because __builtin_ctz(0) is undefined.
        const int plain = mask == 0 ? 16 : __builtin_ctz(mask);
        in += plain;
        out += plain;
        if (mask != 0)
            return;
    }
}
#else
// Without SSE2 nothing is copied here. Callers must therefore follow each call with their own byte
// loop, which does the whole work in that case and the tail of fewer than sixteen bytes in the
// other.
inline void CopyPlain(const char*&, char*&, const char*, const char*) noexcept {}
#endif

// Steps 2 and 3 of the normalisation: TAB, CR and LF become blanks, runs of blanks outside quotes become one
// blank, blanks at both ends go. The result lives in buffer.
std::string_view Normalize(std::string_view text, XmlScratch& buffer)
{
    // Text ends at the first zero byte, whatever length the view has; nothing behind it is parsed.
    std::size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    // Output never grows: each byte read yields at most one byte written, so the size of the input
    // is enough room, also for the group stores of CopyPlain.
    char* const begin = buffer.Reset(text.size() + 1);
    char* o = begin;
    const char* p = text.data();
    const char* const end = p + text.size();
    // 1 for the blanks, 2 for the quotes, 0 for the bytes copied as they are.
    static constexpr auto kinds = [] {
        std::array<unsigned char, 256> table{};
        table['\t'] = table['\r'] = table['\n'] = table[' '] = 1;
        table['"'] = table['\''] = 2;
        return table;
    }();
    bool blank = false;
    while (p < end) {
        const char* run = p;
        // The stop list must hold the same six bytes that the kinds table marks with 1 or 2. A
        // byte missing here would be copied as plain text before the table is asked.
        CopyPlain(p, o, end, "\t\r\n \"'");
        while (p < end && kinds[static_cast<unsigned char>(*p)] == 0)
            *o++ = *p++;
        if (p != run)
            blank = false;
        if (p == end)
            break;
        const char c = *p++;
        if (kinds[static_cast<unsigned char>(c)] == 1) {
            if (!blank)
                *o++ = ' ';
            blank = true;
            while (p < end && kinds[static_cast<unsigned char>(*p)] == 1)
                ++p;
            continue;
        }
        blank = false;
        *o++ = c;
        // Inside quotes the blank is not a stop byte, so runs of blanks survive: <a  b="x  y">
        // becomes <a b="x  y">. The other kind of quote is plain text here. The quote stands three
        // times to fill the six places CopyPlain reads.
        const char stops[] = {'\t', '\r', '\n', c, c, c, 0};
        while (p < end) {
            CopyPlain(p, o, end, stops);
            if (p == end)
                break;
            char q = *p++;
            // In quotes each TAB, CR or LF becomes a blank of its own, so CR LF gives two blanks
            // here but one outside quotes.
            if (q == '\t' || q == '\r' || q == '\n')
                q = ' ';
            *o++ = q;
            if (q == c)
                break;
        }
    }
    const char* first = begin;
    while (first < o && *first == ' ')
        ++first;
    while (o > first && o[-1] == ' ')
        --o;
    return std::string_view(first, static_cast<std::size_t>(o - first));
}

// The encoding named by a leading XML declaration, lower case; empty when there is none.
std::string DeclaredEncoding(std::string_view text)
{
    // A byte order mark would count as the first character and hide the declaration, so the caller
    // removes it first.
    std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos || !StartsWith(text.substr(start), "<?xml"))
        return std::string();
    std::size_t close = text.find("?>", start);
    // When the declaration has no end mark the search is held to 200 bytes, so that the word
    // "encoding" far down in the document is not taken for a declaration.
    std::string_view declaration = text.substr(start, close == std::string_view::npos ? 200 : close - start);
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return std::string();
    std::size_t quote = declaration.find_first_of("\"'", at);
    if (quote == std::string_view::npos)
        return std::string();
    std::size_t endQuote = declaration.find(declaration[quote], quote + 1);
    if (endQuote == std::string_view::npos)
        return std::string();
    return Lower(declaration.substr(quote + 1, endQuote - quote - 1));
}

// No byte of the text has its high bit set; read eight bytes at a time.
bool IsAscii(std::string_view bytes) noexcept
{
    constexpr std::uint64_t high = 0x8080808080808080u;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    std::uint64_t seen = 0;
    for (; end - p >= 32; p += 32) {
        std::uint64_t words[4];
        std::memcpy(words, p, sizeof words);
        seen |= words[0] | words[1] | words[2] | words[3];
        if ((seen & high) != 0)
            return false;
    }
    // The last bytes, fewer than 32, are merged one by one into the lowest byte of seen. Its top
    // bit is part of the mask too, so the same final test covers them.
    for (; p < end; ++p)
        seen |= static_cast<unsigned char>(*p);
    return (seen & high) == 0;
}

// Windows-1252 text of a whole document: UTF-8 unless an 8-bit encoding is declared. The result is empty when
// the bytes stand as they are.
clsString DecodeDocument(std::string_view bytes)
{
    if (StartsWith(bytes, kBom))
        bytes.remove_prefix(kBom.size());
    std::string encoding = DeclaredEncoding(bytes);
    // Any other declared encoding leaves the bytes alone, even if they would pass as UTF-8.
    if (!(encoding.empty() || encoding == "utf-8" || encoding == "utf8"))
        return clsString();
    // Plain ASCII is the same in both encodings and needs no copy. Bytes that are not valid UTF-8
    // are taken as 8-bit text although nothing declared them so.
    if (IsAscii(bytes) || !xmltext::IsValidUtf8(bytes))
        return clsString();
    return xmltext::ToString(bytes).FromUtf8();
}

// The view returned points either into bytes or into storage, so both must outlive it. When
// nothing was converted, a leading byte order mark is still there; ParseText removes it.
std::string_view Decoded(std::string_view bytes, clsString& storage)
{
    storage = DecodeDocument(bytes);
    return storage.IsEmpty() ? bytes : View(storage);
}

// The text with its entities decoded; scratch holds the decoded bytes when there are any.
std::string_view DecodedText(std::string_view text, std::string& scratch)
{
    // A text without '&' is returned as it came, with no copy. Otherwise the view points into
    // scratch and holds until the next call with the same scratch.
    if (text.find('&') == std::string_view::npos)
        return text;
    scratch.clear();
    xmltext::AppendDecoded(scratch, text);
    return scratch;
}

// Texts too long to stand inside a node are kept in the arena when one is given.
void SetText(clsXMLText& text, std::string_view value, XmlArena* arena)
{
    if (arena && value.size() > 19)
        text.Refer(arena->CopyText(value), static_cast<std::uint32_t>(value.size()));
    else
        text.Assign(value);
}

// The first c at or after from, or npos; without a library call, as attributes are a few bytes apart.
std::size_t FindNear(std::string_view text, char c, std::size_t from) noexcept
{
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    // Takes the last fifteen bytes or fewer, or the whole text without SSE2. A start at the end of
    // the text falls through to npos, which ParseAttributeList relies on when a name has no '='.
    for (; i < text.size(); ++i) {
        if (text[i] == c)
            return i;
    }
    return std::string_view::npos;
}

// Expects the tag without its angle brackets and skips the element name by starting at the first
// blank. For item id="5"/ it starts at 4, finds '=' at 7 and the quotes at 8 and 10, and stores id
// with the value 5; the next round starts at 11, sees the lone "/" and stops. The old content of
// the list is dropped first.
int ParseAttributeList(std::string_view tag, clsXMLAttributes& attributes, std::string& scratch,
                       XmlArena* arena = nullptr)
{
    attributes.clear();
    std::size_t position = FindNear(tag, ' ', 0);
    while (position != std::string_view::npos && position < tag.size()) {
        std::size_t equals = FindNear(tag, '=', position);
        std::size_t nameEnd = equals == std::string_view::npos ? tag.size() : equals;
        std::string_view name = Trim(tag.substr(position, nameEnd - position));
        if (name.empty() || name == "/")
            break;
        std::size_t open = FindNear(tag, '"', nameEnd);
        std::size_t close = open == std::string_view::npos ? open : FindNear(tag, '"', open + 1);
        // The entry is made before the closing quote is checked, so a name without a complete
        // quoted value is still listed, with an empty value, and ends the list.
        clsXMLAttribute& attribute = attributes.emplace_back();
        SetText(attribute.name, name, arena);
        if (close == std::string_view::npos)
            break;
        SetText(attribute.value, DecodedText(tag.substr(open + 1, close - open - 1), scratch), arena);
        position = close + 1;
    }
    return static_cast<int>(attributes.size());
}

// Compares each name with those before it. The cost grows with the square of the count, which is
// small for the attributes of one tag.
bool HasRepeatedName(const clsXMLAttributes& attributes)
{
    for (std::size_t i = 1; i < attributes.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            // Names of unequal length differ: the common case is settled without comparing letters.
            if (attributes[i].name.Length() == attributes[j].name.Length()
                && SameName(attributes[i].name.View(), attributes[j].name.View()))
                return true;
        }
    }
    return false;
}

// Turns the class name of a form field into a field type: TStringField loses "Field" and its first
// letter and becomes "string", TAutoIncField becomes "integer" and TBCDField "currency". An empty
// name is kept out of substr(1), which would throw on it.
std::string FieldType(const clsString& className)
{
    std::string type(View(className));
    for (std::size_t at; (at = type.find("Field")) != std::string::npos;)
        type.erase(at, 5);
    type = type.empty() ? type : Lower(type.substr(1));
    if (type == "autoinc")
        return "integer";
    if (type == "bcd")
        return "currency";
    return type;
}

// Collects in document order, a node before its children, starting with the node itself. The
// pointers belong to the tree and last no longer than it does.
void CollectNamed(clsXML& node, const clsString& name, std::vector<clsXML*>& found)
{
    if (SameName(node.GetName(), name))
        found.push_back(&node);
    for (int i = 0; i < node.ChildCount(); ++i)
        CollectNamed(*node.ChildAt(i), name, found);
}

// The field list of a table defined on a data module, read once per file; false for a file that was refused.
bool AddFormFields(clsXML& current, const clsString& path, const clsString& table)
{
    struct FormTree {
        std::unique_ptr<clsXML> tree;
        bool refused = false;
    };
    // The lock is held for the whole call, loading included, because the cached trees are shared
    // by all threads and the nodes collected below point into them.
    static std::mutex mutex;
    static std::map<std::string, FormTree> cache;
    std::lock_guard<std::mutex> lock(mutex);
    // The entry stays for the life of the process, so a form file changed on disk is not read
    // again, and a refused one stays refused.
    auto& entry = cache[path.ToStdString()];
    if (!entry.tree) {
        entry.tree = std::make_unique<clsXML>();
        entry.refused = entry.tree->LoadFormFile(path) == -2;
    }
    if (entry.refused)
        return false;
    clsXML* tableNode = entry.tree->FindByAttribute("name", table, "TTable", false);
    // A table that is not in the file adds no fields but counts as success; false is kept for
    // refused files, which end the parse in ParseText.
    if (!tableNode)
        return true;
    std::vector<clsXML*> names;
    CollectNamed(*tableNode, "FieldName", names);
    for (clsXML* fieldName : names) {
        // FieldName is a child of the field's own node, so its parent carries the other properties
        // and the class name. Fields marked as calculated, and those whose FieldKind is not
        // fkData, are left out.
        clsXML* field = fieldName->Parent();
        if (!field || field->GetChildValue("Calculated") == clsString("True")
            || !(field->GetChildValue("FieldKind") == clsString("fkData")))
            continue;
        clsString id = fieldName->GetValue();
        // Only the first letter changes, and only after a leading "Id": IdOrder becomes idOrder,
        // while ID stays as it is. The length test protects the two reads.
        if (id.Length() >= 2 && id.Text()[0] == 'I' && id.Text()[1] == 'd')
            id.Buffer()[0] = 'i';
        clsXML* added = current.AddElement("field");
        added->SetAttribute("id", id);
        added->SetAttribute("type", xmltext::ToString(FieldType(field->GetName())));
    }
    return true;
}

// The XML document inside a signed envelope, or an empty text.
clsString EmbeddedDocument(clsString content)
{
    // Works on its own copy of the content, since removing the octet headers changes the text in
    // place. The headers go before the search, as they could otherwise split the very text looked
    // for.
    content.StripOctetHeaders();
    std::string_view bytes = View(content);
    std::size_t start = bytes.find("<?xml ");
    // Declared outside the branch because bytes goes on pointing into it after the Base64 attempt.
    clsString decoded;
    if (start == std::string_view::npos) {
        decoded = content;
        decoded.DecodeBase64();
        decoded.StripOctetHeaders();
        bytes = View(decoded);
        start = bytes.find("<?xml ");
        if (start == std::string_view::npos)
            return clsString();
    }
    std::size_t open = start;
    // Steps from the declaration over further "<?" tags to the first other '<', which opens the
    // root element.
    do {
        open = bytes.find('<', open + 1);
    } while (open != std::string_view::npos && open + 1 < bytes.size() && bytes[open + 1] == '?');
    if (open == std::string_view::npos)
        return clsString();
    std::size_t nameEnd = bytes.find_first_of(" \t\r\n/>", open + 1);
    if (nameEnd == std::string_view::npos || nameEnd == open + 1)
        return clsString();
    // The end tag is built from the root's name and must match it byte for byte. With a root
    // <Order> the result runs from "<?xml " through "</Order>", and the signature data around it
    // is dropped.
    std::string closing = "</" + std::string(bytes.substr(open + 1, nameEnd - open - 1)) + ">";
    std::size_t close = bytes.find(closing, nameEnd);
    if (close == std::string_view::npos)
        return clsString();
    return xmltext::ToString(bytes.substr(start, close + closing.size() - start));
}

// Levels above the node, up to its root.
int Depth(const clsXML* node)
{
    int depth = 0;
    for (node = node->Parent(); node; node = node->Parent())
        ++depth;
    return depth;
}

// Levels below the node: 0 for a node without children.
int Height(const clsXML& node)
{
    int height = 0;
    for (int i = 0; i < node.ChildCount(); ++i)
        height = std::max(height, 1 + Height(*node.ChildAt(i)));
    return height;
}

// Counts the node itself, so a single node without children gives 1.
std::size_t NodeCount(const clsXML& node)
{
    std::size_t count = 1;
    for (int i = 0; i < node.ChildCount(); ++i)
        count += NodeCount(*node.ChildAt(i));
    return count;
}

// A node counts as within itself, which lets the class directive refuse both the node and its
// ancestors with one test.
bool IsWithin(const clsXML* node, const clsXML* ancestor)
{
    for (; node; node = node->Parent()) {
        if (node == ancestor)
            return true;
    }
    return false;
}

// Writes one line to the shared output, such as "** class not found at 120: base/button". The
// position refers to the normalised text, not to the file.
void Report(const char* what, std::size_t position, std::string_view argument)
{
    std::string line = std::string("** ") + what + " at " + std::to_string(position) + ": ";
    line += argument;
    clsTSafeOutput::Shared().Print(line.c_str());
}

} // namespace

// What the directives of one outer Parse call have used so far. Each method compares with what is
// left before it adds, so no counter passes its limit and the subtractions of unsigned values
// cannot wrap around.
struct clsXML::DirectiveBudget {
    std::size_t nodes = 0;
    std::size_t files = 0;
    std::size_t bytes = 0;

    // Counts what a directive brings below target; false, counting nothing, when the document's directives would
    // then bring in too much or nest the tree too deeply.
    bool Take(const clsXML& target, const clsXML& source)
    {
        // With 49990 nodes used, a source of 11 is refused and one of 10 still fits. The depth sum
        // treats the source as if it hung below the deepest node of the target, so it errs on the
        // strict side.
        const std::size_t count = NodeCount(source);
        if (count > kMaxDirectiveNodes - nodes || Depth(&target) + Height(target) + Height(source) > kMaxNesting)
            return false;
        nodes += count;
        return true;
    }

    // Counts a file read by a directive; false when there are too many, or too many bytes.
    bool TakeFile(std::size_t size)
    {
        if (files >= kMaxDirectiveFiles || size > kMaxDirectiveBytes - bytes)
            return false;
        ++files;
        bytes += size;
        return true;
    }

    // Counts nodes an included document made; false when there are too many.
    bool TakeNodes(std::size_t count)
    {
        if (count > kMaxDirectiveNodes - nodes)
            return false;
        nodes += count;
        return true;
    }
};

// The entry for text in memory. storage and budget live here because ParseText works on a view of
// the one and shares the other with every file it reads.
int clsXML::Parse(const clsString& text, const clsCStrings* includeFolders, bool clear, bool mergeById,
                  bool directives)
{
    clsString storage;
    DirectiveBudget budget;
    return ParseText(Decoded(View(text), storage), includeFolders, clear, mergeById, directives, 0, budget);
}

// The text must begin with the tag name or a blank, as attributes are looked for from the first
// blank on; a text without a blank gives none. Old entries are cleared.
int clsXML::ParseAttributes(const clsString& tagText, clsStrings& attributes)
{
    clsXMLAttributes list;
    std::string scratch;
    ParseAttributeList(View(tagText), list, scratch);
    attributes.Clear(true);
    for (const auto& attribute : list)
        attributes.AddEntry(attribute.name, attribute.value);
    return attributes.Count();
}

// The result is turned into a string of its own because the buffer ends with this call.
clsString clsXML::NormalizeWhitespace(const clsString& text)
{
    XmlScratch buffer;
    return xmltext::ToString(Normalize(View(text), buffer));
}

// Does the work for the outer document and, by recursion, for included ones, with this as the node
// that receives the children. On an error it returns at once, and what was read up to then stays
// in the tree.
int clsXML::ParseText(std::string_view raw, const clsCStrings* includeFolders, bool clear, bool mergeById,
                      bool directives, int depth, DirectiveBudget& budget)
{
    if (clear) {
        children_.clear();
        DropSpareArena();
    }
    if (StartsWith(raw, kBom))
        raw.remove_prefix(kBom.size());
    XmlScratch buffer;
    const std::string_view s = Normalize(raw, buffer);
    // Each position passed in lies behind a '<' and is at least 1, so an error is below zero and
    // cannot be confused with a count of 0 children.
    const auto errorAt = [](std::size_t position) { return -static_cast<int>(position); };

    // current is the open element that new nodes go under; last is the node started most recently,
    // which takes the text that follows. last is null before the first node and after an include.
    clsXML* current = this;
    clsXML* last = nullptr;
    // Nesting counts from the root, so that included documents cannot go deeper than the limit either.
    int nesting = Depth(this);
    std::size_t position = 0;
    std::size_t textStart = 0;
    clsXMLAttributes attributes;
    std::string decoded;
    while (true) {
        const char* found = static_cast<const char*>(
            position < s.size() ? std::memchr(s.data() + position, '<', s.size() - position) : nullptr);
        if (!found)
            break;
        std::size_t lt = static_cast<std::size_t>(found - s.data());
        // Sections, comments and declarations all open with '!'.
        const bool bang = lt + 1 < s.size() && s[lt + 1] == '!';
        // Sections are handled before the search for '>' because their content may hold both
        // brackets. The content is appended as it stands, without decoding entities, and reading
        // goes on behind the end mark.
        if (bang && s.compare(lt + 1, 8, "![CDATA[") == 0) {
            std::size_t start = lt + 9;
            std::size_t end = s.find("]]>", start);
            if (end == std::string_view::npos)
                return errorAt(start);
            if (last) {
                last->value_.Append(s.substr(start, end - start));
                last->type_ = kTextElement;
            }
            position = textStart = end + 3;
            continue;
        }
        if (last && lt > textStart) {
            std::string_view segment = s.substr(textStart, lt - textStart);
            // Whitespace between two tags has shrunk to a single blank by now and is no value.
            if (!(segment.size() == 1 && segment[0] == ' ')) {
                std::string_view value = Trim(segment);
                if (value.find('&') != std::string_view::npos) {
                    decoded.clear();
                    xmltext::AppendDecoded(decoded, value);
                    // Trimmed a second time because decoding entities can bring new blanks to the
                    // ends.
                    value = Trim(decoded);
                }
                if (!value.empty()) {
                    last->type_ = kTextElement;
                    last->Keep(last->value_, value);
                }
            }
        }
        std::size_t gt = s.find('>', lt + 1);
        if (gt == std::string_view::npos)
            break;
        // A comment runs to its own end mark, so markup inside it stays inside it.
        if (bang && s.compare(lt + 1, 3, "!--") == 0) {
            // For <!--a>b--> the first '>' is at 5 and the end mark starts at 7, so gt moves to 9,
            // the last byte of the comment. Without an end mark the first '>' stands.
            std::size_t close = s.find("-->", lt + 4);
            if (close != std::string_view::npos)
                gt = close + 2;
        }
        std::string_view tag = Trim(s.substr(lt + 1, gt - lt - 1));
        position = gt;
        textStart = gt + 1;

        if (!tag.empty() && tag.front() == '?' && StartsWith(tag, "?zx")) {
            // With directives off the tag is passed over and leaves no node, unlike other
            // processing instructions.
            if (!directives)
                continue;
            ParseAttributeList(tag, attributes, decoded);
            for (const auto& directive : attributes) {
                // The '?' that closes the tag comes out of ParseAttributeList as a last name
                // without a value.
                if (View(directive.name) == "?")
                    continue;
                std::string_view value = View(directive.value);
                // Only the part before '|' is the argument; the dfm directive below uses the rest
                // as a table name.
                std::string_view argument = value.substr(0, value.find('|'));
                std::string kind = Lower(View(directive.name));
                if (kind == "class") {
                    // The argument has the form path:key=value. From base/button:name=big come the
                    // path base/button, the key name and the value big. The '=' is looked for
                    // after the colon, so one in the path does no harm; without a colon the whole
                    // argument is the path.
                    std::size_t colon = argument.find(':');
                    std::size_t equals = argument.find('=', colon == std::string_view::npos ? 0 : colon);
                    std::string_view path = argument.substr(0, colon);
                    std::string_view key;
                    std::string_view keyValue;
                    if (colon != std::string_view::npos) {
                        key = argument.substr(colon + 1, equals == std::string_view::npos ? equals
                                                                                          : equals - colon - 1);
                        if (equals != std::string_view::npos)
                            keyValue = argument.substr(equals + 1);
                    }
                    clsString keyName = xmltext::ToString(key);
                    clsXML* classNode = current->Root()->FindPath(xmltext::ToString(path), keyName,
                                                                  xmltext::ToString(keyValue));
                    if (!classNode) {
                        Report("class not found", gt, argument);
                        return errorAt(gt);
                    }
                    // A node taking over its own class, or an ancestor of it, would copy itself into itself.
                    if (IsWithin(current, classNode)) {
                        Report("class contains the node", gt, argument);
                        return errorAt(gt);
                    }
                    if (!budget.Take(*current, *classNode)) {
                        Report("class too large", gt, argument);
                        return errorAt(gt);
                    }
                    current->MergeClass(*classNode, keyName, false, false);
                    continue;
                }
                // Every directive but class names a file, which is looked up in the given folders.
                clsString path = clsString::FindFile(xmltext::ToString(argument),
                                                     includeFolders ? *includeFolders : EmptyStrings(), true);
                clsString content;
                // A file that is not found, cannot be read or is empty is an error, and so is any
                // file asked for at depth 16; the outer document has depth 0.
                if (path.IsEmpty() || content.LoadFromFile(path) <= 0 || depth >= kMaxIncludeDepth)
                    return errorAt(gt);
                if (!budget.TakeFile(static_cast<std::size_t>(content.Length()))) {
                    Report("too many files read", gt, argument);
                    return errorAt(gt);
                }
                if (kind == "dfm") {
                    std::size_t bar = value.find('|');
                    std::string_view table = bar == std::string_view::npos ? std::string_view() : value.substr(bar + 1);
                    if (!AddFormFields(*current, path, xmltext::ToString(table)))
                        return errorAt(gt);
                    continue;
                }
                clsString decodedFile;
                std::string_view file = Decoded(View(content), decodedFile);
                // Takes what lies between the first '>' and the last '<', so <root><a/></root>
                // gives <a/>. In a file that is just <a/> the last '<' comes before the first '>',
                // and inner stays empty.
                std::size_t first = file.find('>');
                std::size_t lastLt = file.rfind('<');
                std::string_view inner;
                if (first != std::string_view::npos && lastLt != std::string_view::npos && lastLt > first)
                    inner = file.substr(first + 1, lastLt - first - 1);
                if (kind == "merge") {
                    // Parsed into a temporary tree, so that the budget can refuse it before
                    // current is changed.
                    clsXML tree(kDocument, current);
                    tree.ParseText(inner, includeFolders, true, false, directives, depth + 1, budget);
                    if (!budget.Take(*current, tree)) {
                        Report("merge too large", gt, argument);
                        return errorAt(gt);
                    }
                    current->MergeChildren(tree, "id", false, false);
                } else {
                    // Any other directive name is an include. It clears the children current
                    // already has, where merge adds to them.
                    current->ParseText(inner, includeFolders, true, false, directives, depth + 1, budget);
                    // last may have pointed to one of the children just cleared, so text after the
                    // directive must not reach it.
                    last = nullptr;
                    // Counted after the fact: all nodes below current now come from this include,
                    // and the 1 taken off is current itself.
                    if (!budget.TakeNodes(NodeCount(*current) - 1)) {
                        Report("include too large", gt, argument);
                        return errorAt(gt);
                    }
                }
            }
            continue;
        }

        int kind;
        std::string_view body;
        if (!tag.empty() && tag.front() == '/') {
            // An end tag must name the open element. Reaching this means no element opened by this
            // call is left, so an included document cannot close an element of the document around
            // it.
            if (current == this || !SameName(tag.substr(1), View(current->name_)))
                return errorAt(gt);
            current = current->parent_;
            --nesting;
            continue;
        }
        if (!tag.empty() && tag.front() == '!') {
            kind = kComment;
            body = tag.substr(1);
        } else if (!tag.empty() && tag.front() == '?') {
            kind = kInstruction;
            // Drops the '?' at both ends. A tag that is a single '?' gives an empty body, and thus
            // an empty name, which is refused below.
            body = tag.size() >= 2 ? tag.substr(1, tag.size() - 2) : std::string_view();
        } else {
            kind = (!tag.empty() && tag.back() == '/') ? kEmptyElement : kElement;
            body = tag;
        }
        std::size_t blank = body.find(' ');
        std::string_view name = body.substr(0, blank);
        // In <br/> the slash sticks to the name because no blank comes between them; with
        // attributes it stands at the end of the tag, where ParseAttributeList stops at it.
        if (kind == kEmptyElement && !name.empty() && name.back() == '/')
            name.remove_suffix(1);
        // Attribute texts go straight to the storage of the node they are read for.
        XmlArena* arena = current->ChildArena();
        if (blank == std::string_view::npos)
            attributes.clear();
        else
            ParseAttributeList(body, attributes, decoded, arena);

        clsXML* target = nullptr;
        // The first id with a value selects an existing node, which is then filled further instead
        // of a new one being made. The tag's own name plays no part in the choice, yet the end tag
        // must match the name of the node found.
        if (mergeById) {
            for (const auto& attribute : attributes) {
                if (SameName(View(attribute.name), "id") && !attribute.value.IsEmpty()) {
                    target = current->FindByAttribute("id", attribute.value, clsString::EmptyString(), false);
                    break;
                }
            }
        }
        if (!target) {
            // An element or a processing instruction needs its name ("<?>" has none).
            if (name.empty() && (kind == kElement || kind == kEmptyElement || kind == kInstruction))
                return errorAt(gt);
            auto node = current->NewChild(kind, current);
            node->Keep(node->name_, name);
            // A comment without a name, such as <!>, is dropped. target stays null, and text up to
            // the next node is then ignored.
            if (!(node->name_.IsEmpty() && kind == kComment))
                target = current->Adopt(std::move(node), true);
        }
        last = target;
        if (!last)
            continue;
        if (!attributes.empty()) {
            // The quick way needs a node without attributes, no name given twice, and the same
            // arena, since longer texts refer to memory in the arena they were parsed into. A node
            // found by id can fail these tests, and then each attribute goes through SetAttribute.
            if (last->Attributes().empty() && last->arena_.Get() == arena && !HasRepeatedName(attributes)) {
                // Moved over into storage of the exact size; the list keeps its room for the next tag.
                clsXMLAttributes& own = last->EditAttributes();
                own.reserve(attributes.size());
                std::move(attributes.begin(), attributes.end(), std::back_inserter(own));
            } else {
                for (const auto& attribute : attributes)
                    last->SetAttribute(attribute.name, attribute.value);
            }
        }
        // Only an element with an end tag to come opens a level. The others still become last, so
        // text behind them goes to them.
        if (kind == kElement) {
            if (++nesting > kMaxNesting)
                return errorAt(gt);
            current = last;
        }
    }
    // Elements still open when the text runs out are not an error.
    return ChildCount();
}

// Returns 0, leaving the present tree alone, when the file cannot be read, is empty or holds no
// embedded document; otherwise the result is that of Parse.
int clsXML::LoadFromFile(const clsString& fileName, bool extractEmbedded, const clsCStrings* includeFolders,
                         bool directives)
{
    clsCStrings folders;
    std::string_view name = View(fileName);
    std::size_t slash = name.find_last_of("/\\");
    // The file's own folder goes in first, ahead of those of the caller, so that a directive can
    // name a file lying beside it. Both kinds of slash are accepted; a bare file name gives an
    // empty folder.
    folders.AddCopies(slash == std::string_view::npos ? clsString() : xmltext::ToString(name.substr(0, slash)), 1);
    for (int i = 0; includeFolders && i < includeFolders->Count(); ++i) {
        if (const clsString* folder = includeFolders->GetItem(i))
            folders.AddCopies(*folder, 1);
    }
    clsString content;
    if (content.LoadFromFile(fileName) <= 0)
        return 0;
    if (!extractEmbedded)
        return Parse(content, &folders, true, false, directives);
    clsString document = EmbeddedDocument(std::move(content));
    if (document.IsEmpty())
        return 0;
    // A document from outside never reaches the directives.
    return Parse(document, &folders, true, false, false);
}

} // namespace vornbase
