#pragma once

#include "engine/VornBase/XmlArena.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/clsXMLText.h"

#include <memory>
#include <memory_resource>
#include <string_view>
#include <vector>

namespace vornbase {

// One attribute of a node, or one name = value entry handed to the command builders.
class clsCStrings;
class clsStrings;
class clsXML;
template <class T>
class clsPCollection;
using clsXMLCollection = clsPCollection<clsXML>;

struct clsXMLAttribute {
    clsXMLText name;
    clsXMLText value;
};
using clsXMLAttributes = std::pmr::vector<clsXMLAttribute>;

// A node of the library's one tree type for structured text: XML and JSON documents, form-definition texts and the
// command documents of the helper library. A node owns its children; names, attribute names and children keys
// compare without regard to ASCII letter case. The nodes below a document, their lists and their long texts live in
// the document's storage, given back at once when the last of them goes.
class clsXML {
public:
    static constexpr int kDocument = 0;
    static constexpr int kElement = 1;
    static constexpr int kEmptyElement = 2;
    static constexpr int kTextElement = 3;
    static constexpr int kInstruction = 4;
    static constexpr int kComment = 5;
    static constexpr int kCData = 6;
    static constexpr int kObject = 7;
    static constexpr int kList = 8;

    // Throws the library's runtime error "invalid xml type" for a type outside 0..8.
    explicit clsXML(int type = kDocument, clsXML* parent = nullptr, const clsString& name = clsString::EmptyString());
    // A parentless document node holding a deep copy of the source.
    clsXML(const clsXML& source);
    clsXML& operator=(const clsXML&) = delete;

    // A document node under the given parent, filled by Parse.
    static std::unique_ptr<clsXML> InitParse(const clsString& text, clsXML* parent,
                                             const clsCStrings* includeFolders, bool directives = false);
    // A parentless document node, filled by CopyFrom when a source is given.
    static std::unique_ptr<clsXML> InitFrom(const clsXML* source);

    // A node made here lives on the general heap; the nodes a tree adds below it live in the tree's storage.
    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size) noexcept;

    // Virtual operations, in slot order
    virtual ~clsXML();
    // The parse result (count of children, negative position on error), or 0 when the file or the embedded
    // document cannot be read. The "?zx" directives run only when directives is set (the program's own files).
    virtual int LoadFromFile(const clsString& fileName, bool extractEmbedded = false,
                             const clsCStrings* includeFolders = nullptr, bool directives = false);
    [[nodiscard]] virtual bool SaveToFile(const clsString& fileName, bool overwrite = true);
    [[nodiscard]] virtual bool SaveJsonToFile(const clsString& fileName, bool overwrite = true);
    // -1 when read (a missing file adds nothing); -2, adding nothing, for a file nested deeper than 1000 levels.
    virtual int LoadFormFile(const clsString& fileName);
    virtual bool ReadJsonTokens(const clsPCollection<clsString>& tokens, int& position);
    // False for a text that is not one whole object or list: cut short, unmatched, or more after its end.
    [[nodiscard]] virtual bool ParseJson(const clsString& text);
    [[nodiscard]] virtual bool LoadJsonFile(const clsString& fileName);

    clsXML& CopyFrom(const clsXML& source);
    clsXML* Clone(clsXML* newParent) const;
    void Clear();

    // Plain access
    clsString GetName() const { return name_; }
    void SetName(const clsString& name);
    clsString GetValue() const { return value_; }
    void SetValue(const clsString& value) { value_ = value; }
    int GetType() const noexcept { return type_; }
    void SetType(int type) noexcept { type_ = type; }
    bool IsQuoted() const noexcept { return quoted_; }
    void SetQuoted(bool quoted) noexcept { quoted_ = quoted; }
    clsXML* Parent() const noexcept { return parent_; }
    clsXML* Root();
    int ChildCount() const noexcept { return static_cast<int>(children_.size()); }
    clsXML* ChildAt(int index) const;
    clsString KeyAt(int index) const;
    const clsXMLAttributes& Attributes() const noexcept;

    // Attributes (mode 0 this node, 1 also the parent, 2 every ancestor, nearest first)
    clsString GetAttribute(const clsString& name, int mode = 0) const;
    clsXML* SetAttribute(const clsString& name, const clsString& value);

    // Adding children (each returns the new node, or nullptr)
    clsXML* AddChild(int type, const clsString& name);
    clsXML* AddElement(const clsString& name);
    clsXML* AddEmptyElement(const clsString& name);
    clsXML* AddValue(const clsString& name, const clsString& value, bool quoted = false, bool skipEmpty = false);
    clsXML* AddDeclaration();
    clsXML* BuildFromPattern(const clsString& pattern);

    // Lookup
    clsXML* FindChild(const clsString& name, bool create = false);
    clsString GetChildValue(const clsString& name) const;
    clsXML* FindNode(const clsString& name);
    clsXML* FindByAttribute(const clsString& attribute, const clsString& value, const clsString& name, bool create);
    clsXML* FindPath(const clsString& path, const clsString& attribute = clsString::EmptyString(),
                     const clsString& value = clsString::EmptyString());
    clsString GetPathValue(const clsString& path, const clsString& defaultValue = clsString::EmptyString());
    void SetPathValue(const clsString& path, const clsString& value);
    int FindAll(const clsString& pattern, clsXMLCollection& collection, int flags);
    int ListValues(const clsString& prefix, const clsCStrings& attributeNames, clsCStrings& lines) const;

    // Editing
    void RemoveEmptyNodes();
    bool RemoveNamespacePrefix(bool all);
    void MergeClass(const clsXML& source, const clsString& keyAttribute, bool overwrite, bool overwriteOwn);
    void MergeChildren(const clsXML& source, const clsString& keyAttribute, bool overwrite, bool noAdd);

    // Reading XML text, decoded by its declared encoding (UTF-8 when none) into Windows-1252. The count of
    // children, or the negated position of the offending tag. Directives run only when asked for.
    int Parse(const clsString& text, const clsCStrings* includeFolders = nullptr, bool clear = true,
              bool mergeById = false, bool directives = false);
    static int ParseAttributes(const clsString& tagText, clsStrings& attributes);
    static clsString NormalizeWhitespace(const clsString& text);

    // Writing XML and JSON text (lines joined with CR LF, or with nothing in compact form)
    clsString ToText(const clsString& indent = clsString::EmptyString(), bool compact = false,
                     bool json = false) const;
    void WriteLines(clsCStrings& lines, const clsString& indent, bool compact, bool json,
                    const clsString& suffix) const;
    void WriteChildren(clsCStrings& lines, const clsString& indent, bool compact, bool json) const;
    clsString ToJson(const clsString& indent = clsString::EmptyString(), bool compact = false) const;

    // Form-definition texts: replaces each run 'text'#nn...' code in place.
    static void DecodeFormCharCodes(clsString& text);

private:
    // What few nodes have lives apart, so that a node stays small enough for the allocator's fast bins.
    struct Extras;
    // What the directives of one document have brought in so far.
    struct DirectiveBudget;

    clsXML(int type, clsXML* parent, XmlArena* arena);
    static void* operator new(std::size_t size, XmlArena* arena);
    static void operator delete(void* node, XmlArena* arena) noexcept;

    // A node for this node's children, in the storage they share, not yet adopted.
    std::unique_ptr<clsXML> NewChild(int type, clsXML* parent);
    XmlArena* ChildArena();
    std::pmr::memory_resource* Storage() const noexcept;
    // The text kept in this node's storage when it is too long to stand inside the node.
    void Keep(clsXMLText& text, std::string_view value);
    // A document that no other node shares storage with gives its storage back once emptied.
    void DropSpareArena();
    void CloneInto(clsXML& copy) const;
    clsXML* Adopt(std::unique_ptr<clsXML> child, bool keyFromName);
    const clsXMLText& Key() const noexcept;
    void SetKey(const clsXMLText& key);
    void FreezeKey();
    clsXMLAttributes& EditAttributes();
    bool ReadJsonLevel(const clsPCollection<clsString>& tokens, int& position, int depth);
    int ParseText(std::string_view text, const clsCStrings* includeFolders, bool clear, bool mergeById,
                  bool directives, int depth, DirectiveBudget& budget);

    // First, so that it goes last: what the other members hold may lie in it.
    XmlArenaRef arena_;
    clsXML* parent_ = nullptr;
    int type_ = kDocument;
    bool quoted_ = false;
    bool keyFromName_ = true;
    clsXMLText name_;
    clsXMLText value_;
    std::unique_ptr<Extras> extras_;
    std::pmr::vector<std::unique_ptr<clsXML>> children_;
};

} // namespace vornbase
