#include "engine/VornBase/clsXML.h"

#include "engine/VornBase/XmlTextCodec.h"
#include "engine/VornBase/clsPCollection.h"

#include <string>

namespace vornbase {

using xmltext::View;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Deeper documents are refused rather than read by recursion without end.
constexpr int kMaxJsonDepth = 512;

void Append(clsPCollection<clsString>& tokens, std::string_view token)
{
    auto item = std::make_unique<clsString>(xmltext::ToString(token));
    if (tokens.Add(item.get()) >= 0)
        item.release();
}

bool IsSeparator(char c) noexcept
{
    return c == ':' || c == '{' || c == '[' || c == ',' || c == ']' || c == '}';
}

std::string_view TrimBlanks(std::string_view text) noexcept
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// TABs become blanks; runs of blanks, CR and LF outside strings become one blank; trailing blanks go.
// Inside a string a backslash escapes the next byte, so an escaped quote does not end it.
std::string Collapse(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    bool blank = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i] == '\t' ? ' ' : text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == ' ' || c == '\r' || c == '\n') {
            if (!blank)
                out += ' ';
            blank = true;
            continue;
        }
        blank = false;
        out += c;
        inString = c == '"';
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

void Tokenize(std::string_view text, clsPCollection<clsString>& tokens)
{
    std::string current;
    auto flush = [&]() {
        std::string_view token = TrimBlanks(current);
        if (!token.empty())
            Append(tokens, token);
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            // A string is a token of its own, quotes included.
            flush();
            std::size_t j = i + 1;
            while (j < text.size() && text[j] != '"')
                j += text[j] == '\\' ? 2 : 1;
            j = j < text.size() ? j : text.size() - 1;
            current.assign(text.substr(i, j - i + 1));
            flush();
            i = j;
        } else if (IsSeparator(c)) {
            flush();
            Append(tokens, text.substr(i, 1));
        } else {
            current += c;
        }
    }
    flush();
}

// The text of a string token (enclosing quotes dropped, escapes decoded), or the token itself.
clsString TokenText(std::string_view token)
{
    if (!token.empty() && token.front() == '"') {
        token.remove_prefix(1);
        if (!token.empty() && token.back() == '"')
            token.remove_suffix(1);
    }
    return xmltext::ToString(xmltext::UnescapeJson(token));
}

// One whole value: every brace and bracket outside the strings closed by its own kind, no string left open, and
// the outermost closing the last byte (a text cut short after an inner closing, or more after the end, is refused).
bool Whole(std::string_view text)
{
    std::string expected;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            expected += c == '{' ? '}' : ']';
        } else if (c == '}' || c == ']') {
            if (expected.empty() || expected.back() != c)
                return false;
            expected.pop_back();
            if (expected.empty())
                return i + 1 == text.size();
        }
    }
    return false;
}

bool IsBareValue(std::string_view token) noexcept
{
    if (!token.empty() && token.front() >= '0' && token.front() <= '9')
        return true;
    return xmltext::SameName(token, "null") || xmltext::SameName(token, "true")
           || xmltext::SameName(token, "false");
}

} // namespace

bool clsXML::ParseJson(const clsString& text)
{
    clsString decoded = xmltext::DecodeUtf8Leniently(text);
    std::string_view bytes = View(decoded);
    if (bytes.substr(0, kBom.size()) == kBom)
        bytes.remove_prefix(kBom.size());
    std::string collapsed = Collapse(bytes);
    if (collapsed.size() < 2)
        return false;
    char first = collapsed.front();
    char last = collapsed.back();
    if (!((first == '{' && last == '}') || (first == '[' && last == ']')) || !Whole(collapsed))
        return false;
    clsPCollection<clsString> tokens(1);
    Tokenize(collapsed, tokens);
    int position = 0;
    return ReadJsonTokens(tokens, position);
}

bool clsXML::ReadJsonTokens(const clsPCollection<clsString>& tokens, int& position)
{
    return ReadJsonLevel(tokens, position, 0);
}

bool clsXML::ReadJsonLevel(const clsPCollection<clsString>& tokens, int& position, int depth)
{
    if (depth > kMaxJsonDepth)
        return false;
    const int count = tokens.Count();
    auto next = [&]() {
        const clsString* token = tokens.GetItem(position++);
        return token ? TrimBlanks(View(*token)) : std::string_view();
    };
    while (position >= 0 && position < count) {
        std::string_view token = next();
        if (token.empty())
            return false;
        if (token == "{") {
            if (!AddChild(kObject, clsString())->ReadJsonLevel(tokens, position, depth + 1))
                return false;
        } else if (token == "[") {
            clsXML* list = Adopt(NewChild(kList, nullptr), false);
            if (!list->ReadJsonLevel(tokens, position, depth + 1))
                return false;
        } else if (token == "]" || token == "}") {
            return true;
        } else if (token == ",") {
            continue;
        } else if (token.front() == '"' || type_ == kList) {
            bool quoted = token.front() == '"';
            clsXML* node = AddElement(TokenText(token));
            if (!node)
                return false;
            std::string_view after = position < count ? next() : std::string_view();
            if (after == ":") {
                if (position >= count)
                    return false;
                std::string_view value = next();
                if (value.empty())
                    return false;
                if (value.front() == '[') {
                    node->type_ = kList;
                    if (!node->ReadJsonLevel(tokens, position, depth + 1))
                        return false;
                } else if (value.front() == '{') {
                    if (!node->ReadJsonLevel(tokens, position, depth + 1))
                        return false;
                } else {
                    node->type_ = kTextElement;
                    node->value_ = TokenText(value);
                    node->quoted_ = value.front() == '"';
                }
            } else if (type_ == kList) {
                node->type_ = kEmptyElement;
                node->quoted_ = quoted;
                if (after != ",")
                    return true;
            } else {
                node->type_ = kTextElement;
                node->value_ = node->name_;
                node->FreezeKey();
                node->name_.Clear();
                node->quoted_ = quoted;
                return true;
            }
        } else if (IsBareValue(token)) {
            clsXML* bare = Adopt(NewChild(kDocument, nullptr), false);
            bare->SetKey(clsXMLText(std::string_view("_object_")));
            bare->value_.Assign(token);
        } else {
            return false;
        }
    }
    return true;
}

bool clsXML::LoadJsonFile(const clsString& fileName)
{
    clsString content;
    content.LoadFromFile(fileName);
    return ParseJson(content);
}

} // namespace vornbase
