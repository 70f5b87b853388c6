#include "engine/VornBase/clsXML.h"

#include "engine/VornBase/XmlTextCodec.h"
#include "engine/VornBase/clsTimer.h"

#include <string>
#include <vector>

namespace vornbase {

using xmltext::View;

namespace {

constexpr std::size_t kMaxLine = 65535;
// Deeper nesting of objects, collections and lists is refused, as by the XML reader: every walk of a tree is
// recursive.
constexpr std::size_t kMaxNesting = 1000;

std::string_view TrimSet(std::string_view text, std::string_view set) noexcept
{
    std::size_t first = text.find_first_not_of(set);
    if (first == std::string_view::npos)
        return std::string_view();
    std::size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

std::string_view Trim(std::string_view text) noexcept
{
    return TrimSet(text, " ");
}

bool EndsWith(std::string_view text, char c) noexcept
{
    return !text.empty() && text.back() == c;
}

// The file's lines without their line ends; a line longer than the line buffer arrives in pieces.
std::vector<std::string> ReadLines(const clsString& fileName)
{
    std::vector<std::string> lines;
    clsString content;
    if (content.LoadFromFile(fileName) <= 0)
        return lines;
    std::string_view text = View(content);
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        while (EndsWith(line, '\r'))
            line.remove_suffix(1);
        do {
            lines.emplace_back(line.substr(0, kMaxLine));
            line = line.size() > kMaxLine ? line.substr(kMaxLine) : std::string_view();
        } while (!line.empty());
    }
    return lines;
}

clsString Encoded(std::string_view text)
{
    std::string encoded;
    xmltext::AppendEncoded(encoded, text);
    return xmltext::ToString(encoded);
}

// Reads the nested object blocks of a form-definition text into nodes below a root.
class FormReader {
public:
    explicit FormReader(clsXML& root) : root_(root) {}

    // False when the text nests deeper than the limit; the reading stops there, at LinesRead().
    bool Read(const std::vector<std::string>& lines)
    {
        for (linesRead_ = 0; linesRead_ < lines.size() && !tooDeep_; ++linesRead_)
            ReadLine(lines, linesRead_);
        return !tooDeep_;
    }

    std::size_t LinesRead() const { return linesRead_; }

private:
    struct Level {
        clsXML* node;
        bool list;
    };

    clsXML& Target() { return current_ ? *current_ : root_; }
    bool InList() const { return !stack_.empty() && stack_.back().list; }

    void Push(clsXML* node, bool list)
    {
        if (stack_.size() >= kMaxNesting) {
            tooDeep_ = true;
            return;
        }
        stack_.push_back({current_, list});
        current_ = node;
    }

    void Pop()
    {
        if (stack_.empty()) {
            current_ = nullptr;
            return;
        }
        current_ = stack_.back().node;
        stack_.pop_back();
    }

    static std::string Prepared(std::string_view raw)
    {
        clsString line = xmltext::ToString(Trim(raw));
        clsXML::DecodeFormCharCodes(line);
        return std::string(View(line));
    }

    void ReadListItem(const std::vector<std::string>& lines, std::size_t& i, std::string item)
    {
        bool closes = false;
        while (true) {
            closes = EndsWith(item, ')');
            bool continues = EndsWith(item, '+');
            if (closes || continues)
                item = std::string(Trim(std::string_view(item).substr(0, item.size() - 1)));
            item = std::string(TrimSet(item, "'"));
            if (!continues || i + 1 >= lines.size())
                break;
            std::string_view next = lines[++i];
            next = Trim(next.substr(0, next.find_last_not_of(" \r\n") + 1));
            while (!next.empty() && next.front() == '\'')
                next.remove_prefix(1);
            item += next;
        }
        clsString text = xmltext::ToString(item);
        clsXML::DecodeFormCharCodes(text);
        Target().AddValue("item", text);
        if (closes)
            Pop();
    }

    void ReadLine(const std::vector<std::string>& lines, std::size_t& i)
    {
        std::string line = Prepared(lines[i]);
        if (InList()) {
            ReadListItem(lines, i, line);
            return;
        }
        std::string_view text = line;
        std::size_t wordEnd = text.find(' ');
        std::string word(text.substr(0, wordEnd));
        if (EndsWith(word, '>')) {
            Pop();
            word.pop_back();
        }
        if (word == "object" || word == "inherited" || word == "item") {
            std::string_view rest = wordEnd == std::string_view::npos ? std::string_view() : text.substr(wordEnd);
            std::size_t colon = rest.find(':');
            std::string_view objectName = Trim(rest.substr(0, colon));
            std::string_view className = colon == std::string_view::npos ? std::string_view()
                                                                          : Trim(rest.substr(colon + 1));
            clsString name = xmltext::ToString(className);
            if (className.empty() && current_)
                name = current_->GetName() + ".item";
            clsXML* element = Target().AddElement(name);
            if (element && !objectName.empty())
                element->SetAttribute("Name", xmltext::ToString(objectName));
            if (element && word == "inherited")
                element->SetAttribute("Inherited", "true");
            Push(element, false);
            return;
        }
        if (word == "end") {
            Pop();
            return;
        }
        std::size_t equals = text.find('=');
        if (equals == std::string_view::npos)
            return;
        clsString property = xmltext::ToString(Trim(text.substr(0, equals)));
        std::string_view value = TrimSet(text.substr(equals + 1), " \r\n");
        char first = value.empty() ? '\0' : value.front();
        if (first == '\'' || first == '[') {
            std::string_view inner = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string_view();
            Target().AddValue(property, Encoded(inner));
        } else if (first == '(') {
            clsXML* element = Target().AddElement(property);
            if (element)
                element->SetAttribute("dfm_array", "true");
            // A list that closes on its own line is complete at once.
            if (EndsWith(value, ')')) {
                std::string_view inner = TrimSet(Trim(value.substr(1, value.size() - 2)), "'");
                if (element && !inner.empty())
                    element->AddValue("item", xmltext::ToString(inner));
            } else {
                Push(element, true);
            }
        } else if (first == '<') {
            clsXML* element = Target().AddElement(property);
            // An empty collection "<>" has no items and no closing line of its own.
            if (!EndsWith(value, '>'))
                Push(element, false);
        } else if (first == '{') {
            clsXML* element = Target().AddElement(property);
            if (element)
                element->SetAttribute("dfm_data", "true");
            if (EndsWith(value, '}')) {
                if (element && value.size() > 2)
                    element->AddValue("data", xmltext::ToString(value.substr(1, value.size() - 2)));
                return;
            }
            Push(element, false);
            while (i + 1 < lines.size()) {
                std::string data = Prepared(lines[++i]);
                bool last = EndsWith(data, '}');
                if (last)
                    data.pop_back();
                Target().AddValue("data", xmltext::ToString(data));
                if (last)
                    break;
            }
            Pop();
        } else {
            Target().AddValue(property, xmltext::ToString(value));
        }
    }

    clsXML& root_;
    clsXML* current_ = nullptr;
    std::vector<Level> stack_;
    std::size_t linesRead_ = 0;
    bool tooDeep_ = false;
};

} // namespace

int clsXML::LoadFormFile(const clsString& fileName)
{
    // Read apart, so that a refused file adds nothing.
    clsXML read;
    FormReader reader(read);
    if (!reader.Read(ReadLines(fileName))) {
        std::string line = "** form file nested deeper than " + std::to_string(kMaxNesting) + " levels at line " +
                           std::to_string(reader.LinesRead()) + ": ";
        line += View(fileName);
        clsTSafeOutput::Shared().Print(line.c_str());
        return -2;
    }
    for (auto& child : read.children_) {
        child->parent_ = this;
        children_.push_back(std::move(child));
    }
    return -1;
}

void clsXML::DecodeFormCharCodes(clsString& text)
{
    std::string_view in = View(text);
    if (in.find("'#") == std::string_view::npos)
        return;
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        std::size_t start = in.find("'#", i);
        if (start == std::string_view::npos) {
            out.append(in.substr(i));
            break;
        }
        out.append(in.substr(i, start - i));
        // A run of character codes between two string pieces: '#13#10'
        std::string codes;
        std::size_t at = start + 1;
        while (at < in.size() && in[at] == '#') {
            std::size_t digits = at + 1;
            unsigned code = 0;
            while (digits < in.size() && in[digits] >= '0' && in[digits] <= '9' && code < 0x110000)
                code = code * 10 + static_cast<unsigned>(in[digits++] - '0');
            if (digits == at + 1)
                break;
            if (code != 0)
                codes += static_cast<char>(xmltext::CodePointToByte(code));
            at = digits;
        }
        if (at < in.size() && in[at] == '\'' && at > start + 1 && in[at - 1] != '#') {
            out += codes;
            i = at + 1;
        } else {
            out += '\'';
            i = start + 1;
        }
    }
    text.Assign(static_cast<int>(out.size()), out.data());
}

} // namespace vornbase
