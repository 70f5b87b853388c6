/*
 * Turns a node tree into XML or JSON lines and sends them to a string, a list of lines or a file.
 * ToText, WriteLines and WriteChildren set up a LineSink; WriteNode and WriteChildNodes then call
 * each other down the tree, with WriteJsonNode taking over when JSON is asked for. Children are
 * handed a comma as suffix, which only JSON uses, and the last one is removed once the siblings
 * are done. The two save methods build the whole text first and pass its UTF-8 bytes to WriteFile,
 * so an empty text touches no file.
 */
#include "engine/VornBase/clsXML.h"

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/XmlTextCodec.h"
#include "engine/VornBase/clsCStrings.h"

#include <cstdio>
#include <string>

namespace vornbase {

using xmltext::View;

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// Receives the lines of a tree: either joined into one text or kept as a list.
class LineSink {
public:
    explicit LineSink(std::string_view separator) : separator_(separator) {}
    explicit LineSink(clsCStrings& lines) : lines_(&lines) {}

    // Empty text adds nothing, not even its prefix, so a node without a line of its own, such as a
    // document, leaves no blank line.
    void Add(std::string_view prefix, std::string_view text)
    {
        if (text.empty())
            return;
        if (lines_) {
            auto line = std::make_unique<clsString>(xmltext::ToString(prefix));
            line->AppendText(text.data(), static_cast<int>(text.size()));
            // The line is released only after Add has accepted it; on a negative result the
            // unique_ptr still deletes it.
            if (lines_->Add(line.get()) < 0)
                return;
            line.release();
        } else {
            if (count_ > 0)
                out_ += separator_;
            out_ += prefix;
            out_ += text;
        }
        ++count_;
    }
    // With a list this includes the lines it held beforehand, so only the difference between two
    // calls tells what was written.
    std::size_t Count() const noexcept { return lines_ ? static_cast<std::size_t>(lines_->Count()) : count_; }
    // Also runs after XML children, where it changes nothing because an XML line ends in '>'.
    void DropLastComma()
    {
        if (lines_) {
            clsString* last = lines_->Last();
            if (last && last->Length() > 0 && last->Text()[last->Length() - 1] == ',')
                *last = xmltext::ToString(View(*last).substr(0, static_cast<std::size_t>(last->Length() - 1)));
        } else if (!out_.empty() && out_.back() == ',') {
            out_.pop_back();
        }
    }
    std::string& Text() noexcept { return out_; }

private:
    std::string_view separator_;
    clsCStrings* lines_ = nullptr;
    std::string out_;
    std::size_t count_ = 0;
};

// A text that a JSON parser reads as a literal when written without quotes.
bool IsJsonLiteral(std::string_view text) noexcept
{
    if (text == "true" || text == "false" || text == "null")
        return true;
    std::size_t i = 0;
    auto digits = [&]() {
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - start;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    std::size_t start = i;
    std::size_t whole = digits();
    // JSON allows no leading zero: 007 has three whole digits with a 0 in front and is refused, so
    // it gets quotes, while 0 and 0.5 pass.
    if (whole == 0 || (whole > 1 && text[start] == '0'))
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (digits() == 0)
            return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    // Anything left after the number, as in 12a or 1.2.3, makes it plain text.
    return i == text.size();
}

void WriteNode(const clsXML& node, LineSink& sink, std::string_view indent, bool compact, bool json,
               std::string_view suffix);

void WriteChildNodes(const clsXML& node, LineSink& sink, std::string_view indent, bool compact, bool json)
{
    if (node.ChildCount() == 0)
        return;
    std::string childIndent(indent);
    // Children of a document stay at its level, since it writes no line of its own.
    if (node.GetType() != clsXML::kDocument && !compact)
        childIndent += '\t';
    std::size_t before = sink.Count();
    for (int i = 0; i < node.ChildCount(); ++i)
        WriteNode(*node.ChildAt(i), sink, childIndent, compact, json, ",");
    // Some nodes, comments among them, give no JSON line. If no child wrote one, a comma at the
    // end belongs to a line that was in the sink before and has to stay.
    if (sink.Count() > before)
        sink.DropLastComma();
}

void WriteJsonNode(const clsXML& node, LineSink& sink, std::string_view indent, bool compact,
                   std::string_view suffix)
{
    std::string_view prefix = compact ? std::string_view() : indent;
    const clsString& name = node.GetName();
    std::string key;
    if (!name.IsEmpty()) {
        key += '"';
        xmltext::AppendJsonEscaped(key, View(name));
        key += "\": ";
    }
    int type = node.GetType();
    std::string line;
    if (type == clsXML::kElement || type == clsXML::kObject) {
        line = key + "{";
    } else if (type == clsXML::kList) {
        line = key + "[";
    } else if (type == clsXML::kTextElement || type == clsXML::kEmptyElement) {
        // An empty element carries its text in its name and is written as a bare value, which is
        // how a plain array item is held: an item named abc gives "abc" without a key.
        clsString value = type == clsXML::kEmptyElement ? name : node.GetValue();
        // A value that a parser would not take as a literal is written as a string.
        bool quoted = node.IsQuoted() || !IsJsonLiteral(View(value));
        if (type == clsXML::kTextElement)
            line = key;
        if (quoted)
            line += '"';
        xmltext::AppendJsonEscaped(line, View(value));
        if (quoted)
            line += '"';
        // A plain value takes the suffix at once; a container takes it on its closing bracket,
        // after its children.
        line += suffix;
    }
    sink.Add(prefix, line);
    if (type == clsXML::kDocument) {
        WriteChildNodes(node, sink, prefix, compact, true);
    } else if (type == clsXML::kElement || type == clsXML::kObject || type == clsXML::kList) {
        WriteChildNodes(node, sink, std::string(prefix) + "\t", compact, true);
        std::string closing(type == clsXML::kList ? "]" : "}");
        closing += suffix;
        sink.Add(prefix, closing);
    }
}

void WriteNode(const clsXML& node, LineSink& sink, std::string_view indent, bool compact, bool json,
               std::string_view suffix)
{
    if (json) {
        WriteJsonNode(node, sink, indent, compact, suffix);
        return;
    }
    std::string_view prefix = compact ? std::string_view() : indent;
    std::string attributes;
    for (const auto& attribute : node.Attributes()) {
        attributes += ' ';
        xmltext::AppendEncoded(attributes, View(attribute.name));
        attributes += "=\"";
        xmltext::AppendEncoded(attributes, View(attribute.value));
        attributes += '"';
    }
    int type = node.GetType();
    std::string tag;
    // XML needs a tag even for a node without a name, so it gets this fixed one, and the closing
    // line reuses the same string.
    if (node.GetName().IsEmpty() || type == clsXML::kObject)
        tag = "_object_";
    else
        xmltext::AppendEncoded(tag, View(node.GetName()));
    std::string line;
    switch (type) {
    case clsXML::kElement:
    case clsXML::kObject:
    case clsXML::kList: line = "<" + tag + attributes + ">"; break;
    case clsXML::kEmptyElement: line = "<" + tag + attributes + "/>"; break;
    case clsXML::kTextElement:
        line = "<" + tag + attributes + ">";
        xmltext::AppendEncoded(line, View(node.GetValue()));
        line += "</" + tag + ">";
        break;
    case clsXML::kInstruction:
        // A declaration is written by SaveToFile, which knows the encoding; other targets keep their attributes.
        if (!node.GetValue().IsEmpty()) {
            line = "<?";
            xmltext::AppendEncoded(line, View(node.GetValue()));
            line += "?>";
        } else if (!node.GetName().IsEmpty() && !xmltext::SameName(View(node.GetName()), "xml")) {
            line = "<?" + tag + attributes + "?>";
        }
        break;
    case clsXML::kComment:
        line = "<!--";
        xmltext::AppendEncoded(line, View(node.GetValue()));
        line += "-->";
        break;
    case clsXML::kCData:
        // The content goes out unencoded, since XML does not expand entities inside a CDATA
        // section.
        line = "<![CDATA[";
        line += View(node.GetValue());
        line += "]]>";
        break;
    default: break;
    }
    sink.Add(prefix, line);
    // Containers put their opening and closing tags on separate lines around the children. A
    // document has children but no tags, so it is missing from the second test.
    if (type == clsXML::kDocument || type == clsXML::kElement || type == clsXML::kObject || type == clsXML::kList)
        WriteChildNodes(node, sink, indent, compact, false);
    if (type == clsXML::kElement || type == clsXML::kObject || type == clsXML::kList)
        sink.Add(prefix, "</" + tag + ">");
}

// A file written anew is replaced whole, so a failed write leaves the old file whole; otherwise the bytes are appended.
bool WriteFile(const clsString& fileName, std::string_view bytes, bool overwrite)
{
    if (fileName.IsEmpty())
        return false;
    const std::string target = fileName.SystemPath();
    if (overwrite)
        return ScriviFileSicuro(target, bytes);
    // Append mode creates a missing file, and binary mode leaves the \r\n already in the text
    // untranslated.
    std::FILE* file = std::fopen(target.c_str(), "ab+");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may be written only then.
    return std::fclose(file) == 0 && written;
}

} // namespace

clsString clsXML::ToText(const clsString& indent, bool compact, bool json) const
{
    LineSink sink(compact ? std::string_view() : std::string_view("\r\n"));
    WriteNode(*this, sink, View(indent), compact, json, std::string_view());
    return xmltext::ToString(sink.Text());
}

void clsXML::WriteLines(clsCStrings& lines, const clsString& indent, bool compact, bool json,
                        const clsString& suffix) const
{
    LineSink sink(lines);
    WriteNode(*this, sink, View(indent), compact, json, View(suffix));
}

void clsXML::WriteChildren(clsCStrings& lines, const clsString& indent, bool compact, bool json) const
{
    LineSink sink(lines);
    WriteChildNodes(*this, sink, View(indent), compact, json);
}

clsString clsXML::ToJson(const clsString& indent, bool compact) const
{
    clsString text = ToText(indent, compact, true);
    std::string_view view = View(text);
    // Compact text starts with two braces when one unnamed object wraps another, and the outer
    // pair is cut off: {{"a": 1}} has 10 characters, of which the middle 8 remain. Text with line
    // breaks has a break between the two braces and is returned as it is.
    if (view.size() >= 2 && view[0] == '{' && view[1] == '{')
        return xmltext::ToString(view.substr(1, view.size() - 2));
    return text;
}

bool clsXML::SaveToFile(const clsString& fileName, bool overwrite)
{
    clsString text = ToText();
    if (text.IsEmpty())
        return false;
    // A declaration may stand only at the start of an XML document, so appended text goes without
    // one.
    std::string bytes(overwrite ? kDeclaration : std::string_view());
    bytes += View(text.ToUtf8());
    return WriteFile(fileName, bytes, overwrite);
}

bool clsXML::SaveJsonToFile(const clsString& fileName, bool overwrite)
{
    clsString text = ToJson();
    if (text.IsEmpty())
        return false;
    return WriteFile(fileName, View(text.ToUtf8()), overwrite);
}

} // namespace vornbase
