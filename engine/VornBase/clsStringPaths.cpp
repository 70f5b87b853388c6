// File paths of clsString. Paths are joined with "/"; both "/" and "\" are read as separators.
#include "engine/VornBase/clsString.h"

#include <string>

namespace vornbase {

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Copies by length into a separate string, so the callers below can edit it and then assign the
// result back to the source.
std::string ToStd(const clsString& text)
{
    return std::string(text.Text(), static_cast<std::size_t>(text.Length()));
}

// Position of the last byte that ends a folder part ("/", "\" or, for the name, ":"); -1 when none.
int LastSeparator(const clsString& text, bool colonToo)
{
    for (int i = text.Length() - 1; i >= 0; --i) {
        const char c = text.Buffer()[i];
        if (IsSeparator(c) || (colonToo && c == ':'))
            return i;
    }
    return -1;
}

// Position of the last "." of the file name (after the last separator); -1 when the name has none.
int ExtensionDot(const clsString& text)
{
    // The search ends at the last separator, so the dot in "v1.2/name" is not taken for an
    // extension.
    const int start = LastSeparator(text, false) + 1;
    for (int i = text.Length() - 1; i >= start; --i)
        if (text.Buffer()[i] == '.')
            return i;
    return -1;
}

// Refuses blanks, control characters and all bytes from 127 up, accented letters of the code page
// among them.
bool IsInvalidFileChar(unsigned char c)
{
    return c <= 32 || c >= 127 || c == '"' || c == '*' || c == '?' || c == '`' || c == '|';
}

// First position of the range IsValidFileName checks: after the last "/", ":" or "\", never the first byte.
int FileNameScanStart(const clsString& text)
{
    const int separator = LastSeparator(text, true);
    return separator >= 1 ? separator + 1 : 1;
}

} // namespace

// Drops one separator on each side of the joint: "C:\data\" and "\x\y" give "C:/data/x/y".
// Backslashes are rewritten only when a folder is given, but a separator at the end goes in either
// case, so an empty path leaves just the folder.
clsString& clsString::PrependFolder(const clsString& folder)
{
    std::string path = ToStd(*this);
    if (!folder.IsEmpty()) {
        std::string base = ToStd(folder);
        if (IsSeparator(base.back()))
            base.pop_back();
        if (!path.empty() && IsSeparator(path.front()))
            path.erase(0, 1);
        path = base + "/" + path;
        for (char& c : path)
            if (c == '\\')
                c = '/';
    }
    if (!path.empty() && IsSeparator(path.back()))
        path.pop_back();
    AssignBytes(path.data(), static_cast<int>(path.size()));
    return *this;
}

clsString& clsString::AppendPath(const clsString& part)
{
    clsString joined(part);
    joined.PrependFolder(*this);
    AssignString(joined);
    return *this;
}

clsString clsString::JoinedPath(const clsString& folder, const clsString& name)
{
    clsString joined(name);
    joined.PrependFolder(folder);
    return joined;
}

// An empty extension only removes the old one, and the leading dot is optional: "a/b.txt" becomes
// "a/b.csv" with "csv" or ".csv".
clsString& clsString::ChangeExtension(const clsString& extension)
{
    std::string path = ToStd(*this);
    const int dot = ExtensionDot(*this);
    if (dot >= 0)
        path.resize(static_cast<std::size_t>(dot));
    if (!extension.IsEmpty()) {
        if (extension.FirstChar() != '.')
            path += '.';
        path += ToStd(extension);
    }
    AssignBytes(path.data(), static_cast<int>(path.size()));
    return *this;
}

clsString clsString::RemoveExtension() const
{
    const int dot = ExtensionDot(*this);
    // No dot gives an empty text rather than the unchanged path.
    if (dot < 0)
        return clsString();
    return clsString::FromStdString(ToStd(*this).substr(0, static_cast<std::size_t>(dot)));
}

clsString clsString::ExtractFolder(char slash) const
{
    std::string path = ToStd(*this);
    // The separators are made alike first, so a single search finds the last one: "a\b/c" gives
    // "a/b" with '/'.
    const char other = slash == '\\' ? '/' : '\\';
    for (char& c : path)
        if (c == other)
            c = slash;
    const std::size_t last = path.rfind(slash);
    if (last == std::string::npos)
        return clsString();
    return clsString::FromStdString(path.substr(0, last));
}

clsString clsString::ExtractFileName(bool keepExtension, bool withFolder) const
{
    // The colon ends a folder here, so "C:b.txt" gives "b.txt"; ExtractFolder does not count it.
    std::string name = ToStd(*this).substr(static_cast<std::size_t>(LastSeparator(*this, true) + 1));
    if (!keepExtension) {
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.resize(dot);
    }
    if (!withFolder)
        return clsString::FromStdString(name);
    return JoinedPath(ExtractFolder('/'), clsString::FromStdString(name));
}

// Empties the text when two neighbours are both dots or the same separator: "a//b" and "a/../b"
// become empty, while a leading "//" stays.
void clsString::RejectDoubledSeparators()
{
    for (int i = 1; i < Length(); ++i) {
        const char c = Buffer()[i];
        if (c != Buffer()[i - 1] || (c != '.' && !IsSeparator(c)))
            continue;
        // Two separators at the very start name a network share.
        if (i == 1 && IsSeparator(c))
            continue;
        Clear(true);
        return;
    }
}

bool clsString::IsValidFileName() const
{
    const int start = FileNameScanStart(*this);
    for (int i = Length() - 1; i >= start; --i)
        if (IsInvalidFileChar(static_cast<unsigned char>(Buffer()[i])))
            return false;
    return true;
}

// Works in place and keeps the length. Range and test are those of IsValidFileName, which
// therefore returns true afterwards if replacement itself passes the test.
void clsString::ReplaceInvalidFileChars(char replacement)
{
    const int start = FileNameScanStart(*this);
    for (int i = Length() - 1; i >= start; --i)
        if (IsInvalidFileChar(static_cast<unsigned char>(Buffer()[i])))
            Buffer()[i] = replacement;
}

std::string clsString::SystemPath() const
{
    std::string text = ToUtf8(1252).ToStdString();
    // Replacing after the conversion can go byte by byte, since UTF-8 never uses the backslash
    // byte inside a longer character.
    for (char& c : text) {
        if (c == '\\') {
            c = '/';
        }
    }
    return text;
}

} // namespace vornbase
