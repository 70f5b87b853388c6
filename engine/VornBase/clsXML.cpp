/*
 * Builds, searches, copies and merges a tree of XML nodes in which a parent owns its children and
 * a child points back at its parent. A node made on its own lives on the heap; its first child
 * brings an arena into being, which the nodes added below then share until the last hold on it is
 * released. Attributes and a separate key sit in Extras, made on demand. A child's key follows its
 * name until FreezeKey stores the old one ahead of a rename, after which lookup by key and lookup
 * by name can differ.
 */
#include "engine/VornBase/clsXML.h"

#include "engine/VornBase/Baseutils.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/XmlTextCodec.h"

#include <cstdint>
#include <memory>

namespace vornbase {

using xmltext::SameName;
using xmltext::View;

// Kept outside the node and made on first need, so a node with no attributes and no key of its own
// pays one pointer.
struct clsXML::Extras {
    explicit Extras(std::pmr::memory_resource* storage) : attributes(storage) {}

    clsXMLText key;
    clsXMLAttributes attributes;

    // In the storage of the node's tree, when it has one.
    static void* operator new(std::size_t size, XmlArena* arena) { return XmlArena::NewBlock(arena, size); }
    static void operator delete(void* extras, XmlArena*) noexcept { XmlArena::DeleteBlock(extras, sizeof(Extras)); }
    static void operator delete(void* extras, std::size_t size) noexcept { XmlArena::DeleteBlock(extras, size); }
};

namespace {

const clsXMLAttributes& NoAttributes()
{
    static const clsXMLAttributes none;
    return none;
}

} // namespace

void* clsXML::operator new(std::size_t size)
{
    static_assert(alignof(clsXML) <= 8 && alignof(Extras) <= 8, "blocks are aligned to 8 bytes");
    return XmlArena::NewBlock(nullptr, size);
}

void* clsXML::operator new(std::size_t size, XmlArena* arena)
{
    void* node = XmlArena::NewBlock(arena, size);
    // The block's own hold: the node's member lets go before its block is given back.
    arena->Retain();
    return node;
}

// Called by the language when a constructor throws after the arena form of new, for instance on an
// invalid type. It undoes both the block and its hold.
void clsXML::operator delete(void* node, XmlArena* arena) noexcept
{
    XmlArena::DeleteBlock(node, sizeof(clsXML));
    arena->Release();
}

void clsXML::operator delete(void* node, std::size_t size) noexcept
{
    // The arena is read while the block still exists and released last, because letting go of the
    // last hold may free the memory the block lies in. A null arena means a heap block.
    XmlArena* arena = XmlArena::BlockArena(node);
    XmlArena::DeleteBlock(node, size);
    if (arena)
        arena->Release();
}

// The child list is built on the heap and stays there even when the node gets an arena later, so
// DropSpareArena has no need to move it.
clsXML::clsXML(int type, clsXML* parent, const clsString& name)
    : parent_(parent), type_(type), name_(name), children_(std::pmr::new_delete_resource())
{
    if (type < kDocument || type > kList)
        ThrowRuntimeError("invalid xml type");
}

clsXML::clsXML(int type, clsXML* parent, XmlArena* arena)
    : arena_(arena), parent_(parent), type_(type), children_(arena)
{
    if (type < kDocument || type > kList)
        ThrowRuntimeError("invalid xml type");
}

// Starts as an empty document. A source without a parent then replaces it, type included; a source
// with a parent becomes its single child. MergeChildren depends on this difference.
clsXML::clsXML(const clsXML& source) : clsXML(kDocument, nullptr, clsString::EmptyString())
{
    CopyFrom(source);
}

std::unique_ptr<clsXML> clsXML::InitParse(const clsString& text, clsXML* parent, const clsCStrings* includeFolders,
                                          bool directives)
{
    auto node = std::make_unique<clsXML>(kDocument, parent);
    node->Parse(text, includeFolders, true, false, directives);
    return node;
}

std::unique_ptr<clsXML> clsXML::InitFrom(const clsXML* source)
{
    auto node = std::make_unique<clsXML>();
    if (source)
        node->CopyFrom(*source);
    return node;
}

clsXML::~clsXML() = default;

const clsXMLAttributes& clsXML::Attributes() const noexcept
{
    return extras_ ? extras_->attributes : NoAttributes();
}

clsXMLAttributes& clsXML::EditAttributes()
{
    if (!extras_)
        extras_.reset(new (arena_.Get()) Extras(Storage()));
    return extras_->attributes;
}

std::pmr::memory_resource* clsXML::Storage() const noexcept
{
    if (XmlArena* arena = arena_.Get())
        return arena;
    return std::pmr::new_delete_resource();
}

XmlArena* clsXML::ChildArena()
{
    // Made at the first child, so a node without children needs no arena. Extras made before this
    // stay on the heap.
    if (!arena_.Get())
        arena_.Reset(XmlArena::Make());
    return arena_.Get();
}

std::unique_ptr<clsXML> clsXML::NewChild(int type, clsXML* parent)
{
    XmlArena* arena = ChildArena();
    return std::unique_ptr<clsXML>(new (arena) clsXML(type, parent, arena));
}

void clsXML::Keep(clsXMLText& text, std::string_view value)
{
    // A 20-byte value is copied into the arena and only referred to; one of 19 bytes, or a value
    // in a node without an arena, goes through Assign. Referred text lasts no longer than the
    // arena.
    if (value.size() > 19 && arena_.Get())
        text.Refer(arena_.Get()->CopyText(value), static_cast<std::uint32_t>(value.size()));
    else
        text.Assign(value);
}

void clsXML::DropSpareArena()
{
    XmlArena* arena = arena_.Get();
    // A node placed in an arena holds it twice, by its block and by arena_, and an arena with
    // other holders has to stay.
    if (!arena || arena->IsShared())
        return;
    // What this node keeps moves out first: its key and attributes to the heap, its texts into their own storage.
    if (extras_ && XmlArena::BlockArena(extras_.get()) == arena) {
        // Extras takes its storage when it is built, so moving to the heap needs a new object,
        // filled while the arena still exists.
        std::unique_ptr<Extras> kept(new (nullptr) Extras(std::pmr::new_delete_resource()));
        kept->key = extras_->key;
        kept->attributes = extras_->attributes;
        extras_ = std::move(kept);
    }
    name_.Assign(name_.View());
    value_.Assign(value_.View());
    // Done last, since the old texts may lie in the arena until the lines above have replaced
    // them.
    arena_.Reset(nullptr);
}

const clsXMLText& clsXML::Key() const noexcept
{
    static const clsXMLText none;
    if (keyFromName_)
        return name_;
    return extras_ ? extras_->key : none;
}

void clsXML::SetKey(const clsXMLText& key)
{
    keyFromName_ = false;
    if (!extras_)
        extras_.reset(new (arena_.Get()) Extras(Storage()));
    extras_->key = key;
}

clsXML* clsXML::Adopt(std::unique_ptr<clsXML> child, bool keyFromName)
{
    child->keyFromName_ = keyFromName;
    // Room for a few children at once: a parent seldom has only one.
    if (children_.empty())
        children_.reserve(4);
    // Growing the list moves its pointers but not the nodes, so the returned pointer stays valid
    // while the child remains. Adopt does not set parent_: the child must have been built with
    // this node as its parent.
    children_.push_back(std::move(child));
    return children_.back().get();
}

// Must run before the name changes. A child "a" renamed to "b" is still found as "a" by FindPath
// and GetChildValue, while FindChild finds it as "b". A second rename keeps "a", because
// keyFromName_ is false by then.
void clsXML::FreezeKey()
{
    // A node in no collection has no key to keep.
    if (keyFromName_ && parent_)
        SetKey(name_);
}

clsXML& clsXML::CopyFrom(const clsXML& source)
{
    // Without this, Clear would empty the source before it is read.
    if (&source == this)
        return *this;
    // A parentless node given a node out of a tree keeps its own content and gains the copy as one
    // more child. The inner call does not come back here, because the copy has a parent.
    if (!parent_ && source.parent_) {
        auto copy = NewChild(source.type_, this);
        copy->name_ = source.name_;
        copy->CopyFrom(source);
        Adopt(std::move(copy), true);
        return *this;
    }
    Clear();
    type_ = source.type_;
    quoted_ = source.quoted_;
    name_ = source.name_;
    if (!source.Attributes().empty() || extras_)
        EditAttributes() = source.Attributes();
    value_ = source.value_;
    for (const auto& child : source.children_) {
        auto copy = NewChild(child->type_, this);
        copy->name_ = child->name_;
        copy->CopyFrom(*child);
        Adopt(std::move(copy), true);
    }
    return *this;
}

clsXML* clsXML::Clone(clsXML* newParent) const
{
    // The caller must take ownership: the copy points at newParent but is not among its children.
    auto copy = std::make_unique<clsXML>(type_, newParent, name_);
    CloneInto(*copy);
    return copy.release();
}

// Type and name are the caller's part. Children are keyed by their current names, even where the
// source child kept an older key.
void clsXML::CloneInto(clsXML& copy) const
{
    if (!Attributes().empty())
        copy.EditAttributes() = Attributes();
    copy.Keep(copy.value_, value_.View());
    for (const auto& child : children_) {
        auto node = copy.NewChild(child->type_, &copy);
        node->Keep(node->name_, child->name_.View());
        child->CloneInto(*node);
        copy.Adopt(std::move(node), true);
    }
}

void clsXML::Clear()
{
    FreezeKey();
    name_.Clear();
    if (extras_)
        extras_->attributes.clear();
    value_.Clear();
    // Children go before the arena is dropped, since their blocks hold it and DropSpareArena
    // leaves a shared arena alone.
    children_.clear();
    DropSpareArena();
}

void clsXML::SetName(const clsString& name)
{
    FreezeKey();
    name_ = clsXMLText(xmltext::View(name));
}

clsXML* clsXML::Root()
{
    clsXML* node = this;
    while (node->parent_)
        node = node->parent_;
    return node;
}

clsXML* clsXML::ChildAt(int index) const
{
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

clsString clsXML::KeyAt(int index) const
{
    const clsXML* child = ChildAt(index);
    return child ? clsString(child->Key()) : clsString();
}

clsString clsXML::GetAttribute(const clsString& name, int mode) const
{
    // Mode 0 looks at this node alone, 1 adds its parent, and other values climb to the root. The
    // nearest match wins.
    for (const clsXML* node = this; node; node = node->parent_) {
        for (const auto& attribute : node->Attributes()) {
            if (SameName(View(attribute.name), View(name)))
                return attribute.value;
        }
        if (mode == 0 || (mode == 1 && node != this))
            break;
    }
    return clsString();
}

clsXML* clsXML::SetAttribute(const clsString& name, const clsString& value)
{
    if (name.IsEmpty())
        return this;
    clsXMLAttributes& attributes = EditAttributes();
    for (auto& attribute : attributes) {
        if (SameName(View(attribute.name), View(name))) {
            attribute.value.Assign(View(value));
            return this;
        }
    }
    attributes.push_back({name, value});
    return this;
}

clsXML* clsXML::AddChild(int type, const clsString& name)
{
    if (type == kCData)
        return Adopt(NewChild(kCData, this), true);
    // These types may go without a name. An element with an empty name gives null, which AddValue
    // and FindByAttribute test for.
    bool nameless = type == kInstruction || type == kObject || type == kList;
    if (name.IsEmpty() && !nameless)
        return nullptr;
    auto node = NewChild(type, this);
    node->Keep(node->name_, View(name));
    return Adopt(std::move(node), true);
}

clsXML* clsXML::AddElement(const clsString& name)
{
    return AddChild(kElement, name);
}

clsXML* clsXML::AddEmptyElement(const clsString& name)
{
    return AddChild(kEmptyElement, name);
}

clsXML* clsXML::AddValue(const clsString& name, const clsString& value, bool quoted, bool skipEmpty)
{
    if (skipEmpty && value.IsEmpty())
        return nullptr;
    clsXML* node = AddChild(kTextElement, name);
    if (node) {
        node->value_ = value;
        node->quoted_ = quoted;
    }
    return node;
}

clsXML* clsXML::AddDeclaration()
{
    // An instruction is accepted under any name, so node is not null. Children are appended and
    // XML wants the declaration first, so call this before adding other children.
    clsXML* node = AddChild(kInstruction, "xml");
    node->SetAttribute("version", "1.0")->SetAttribute("encoding", "utf-8");
    return node;
}

clsXML* clsXML::BuildFromPattern(const clsString& pattern)
{
    // From a starting node, "a(b,c)" adds a and goes down into it, adds b at the comma, adds c at
    // the closing bracket and climbs back to the start, which is returned. A word is added when
    // the delimiter after it is reached.
    clsXML* current = this;
    clsString word;
    const char* text = pattern.Text();
    for (int i = 0; i < pattern.Length() && current; ++i) {
        char c = text[i];
        if (c == '(') {
            current = current->AddElement(word);
            word.Clear();
        } else if (c == ')') {
            if (!word.IsEmpty())
                current->AddElement(word);
            current = current->parent_;
            word.Clear();
        } else if (c == ',') {
            current->AddElement(word);
            word.Clear();
        } else {
            word.AppendChar(static_cast<unsigned char>(c));
        }
    }
    return current;
}

clsXML* clsXML::FindChild(const clsString& name, bool create)
{
    for (const auto& child : children_) {
        if (SameName(View(child->name_), View(name)))
            return child.get();
    }
    return create ? AddElement(name) : nullptr;
}

clsString clsXML::GetChildValue(const clsString& name) const
{
    for (const auto& child : children_) {
        if (SameName(View(child->Key()), View(name)))
            return child->value_;
    }
    return clsString();
}

clsXML* clsXML::FindNode(const clsString& name)
{
    if (SameName(View(name_), View(name)))
        return this;
    for (const auto& child : children_) {
        if (clsXML* found = child->FindNode(name))
            return found;
    }
    return nullptr;
}

clsXML* clsXML::FindByAttribute(const clsString& attribute, const clsString& value, const clsString& name,
                                bool create)
{
    // The name is not tested for this node. A missing attribute reads as empty, so an empty value
    // matches a node without it.
    if (SameName(GetAttribute(attribute), value))
        return this;
    for (const auto& child : children_) {
        // The inner search gets no name and returns the first match in the child's branch; the
        // name is then tested on that one match.
        clsXML* found = child->FindByAttribute(attribute, value, clsString::EmptyString(), false);
        if (found && (name.IsEmpty() || SameName(View(found->name_), View(name))))
            return found;
    }
    if (!create)
        return nullptr;
    clsXML* node = AddElement(name);
    if (node)
        node->SetAttribute(attribute, value);
    return node;
}

clsXML* clsXML::FindPath(const clsString& path, const clsString& attribute, const clsString& value)
{
    clsXML* node = this;
    if (!path.IsEmpty()) {
        std::string_view rest = xmltext::View(path);
        while (node && !rest.empty()) {
            std::size_t slash = rest.find('/');
            std::string_view step = rest.substr(0, slash);
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
            clsXML* next = nullptr;
            if (step.empty()) {
                // An empty step, such as the one before the slash in "/a", goes to the first child
                // if that child has no name.
                if (!node->children_.empty() && node->children_.front()->name_.IsEmpty())
                    next = node->children_.front().get();
            } else {
                for (const auto& child : node->children_) {
                    if (SameName(xmltext::View(child->Key()), step)) {
                        next = child.get();
                        break;
                    }
                }
            }
            node = next;
        }
        if (!node || node == this)
            return nullptr;
    }
    if (!attribute.IsEmpty())
        return node->FindByAttribute(attribute, value, clsString::EmptyString(), false);
    return node;
}

clsString clsXML::GetPathValue(const clsString& path, const clsString& defaultValue)
{
    clsXML* node = FindPath(path);
    return node ? clsString(node->value_) : defaultValue;
}

void clsXML::SetPathValue(const clsString& path, const clsString& value)
{
    if (clsXML* node = FindPath(path))
        node->value_ = value;
    else
        AddValue(path, value, false, false);
}

int clsXML::FindAll(const clsString& pattern, clsXMLCollection& collection, int flags)
{
    // An owning collection would take over nodes that belong to this tree, so it is left
    // unchanged.
    if (collection.OwnsItems())
        return collection.Count();
    if (GetName().Match(pattern, flags, false))
        collection.Add(this);
    for (const auto& child : children_)
        child->FindAll(pattern, collection, flags);
    return collection.Count();
}

int clsXML::ListValues(const clsString& prefix, const clsCStrings& attributeNames, clsCStrings& lines) const
{
    if (type_ == kTextElement) {
        // With prefix "p.", name "item", an attribute of 7 and value "red", the line is
        // "p.item:7=red".
        auto line = std::make_unique<clsString>(prefix + GetName());
        for (int i = 0; i < attributeNames.Count(); ++i) {
            line->AppendChar(':');
            if (const clsString* attributeName = attributeNames.GetItem(i))
                line->Append(GetAttribute(*attributeName));
        }
        line->AppendChar('=');
        line->Append(GetValue());
        // An index of 0 or more means the list has taken the string; otherwise line still owns it
        // and frees it.
        if (lines.Add(line.get()) >= 0)
            line.release();
    }
    for (const auto& child : children_)
        child->ListValues(prefix, attributeNames, lines);
    return lines.Count();
}

void clsXML::RemoveEmptyNodes()
{
    // Runs backward, so erasing an entry does not shift those still to visit. A child is cleaned
    // before it is tested, so a parent left with nothing goes too; this node itself stays.
    for (std::size_t i = children_.size(); i-- > 0;) {
        clsXML& child = *children_[i];
        child.RemoveEmptyNodes();
        if (child.children_.empty() && child.Attributes().empty() && child.value_.IsEmpty())
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool clsXML::RemoveNamespacePrefix(bool all)
{
    bool changed = false;
    int colon = -1;
    for (int i = name_.Length() - 1; i >= 0; --i) {
        if (name_.Text()[i] == ':') {
            colon = i;
            break;
        }
    }
    if (colon >= 0) {
        FreezeKey();
        name_.Assign(View(name_).substr(static_cast<std::size_t>(colon) + 1));
        changed = true;
    }
    if (all) {
        for (const auto& child : children_) {
            // A renamed child is stored again under its new name.
            if (child->RemoveNamespacePrefix(true))
                child->keyFromName_ = true;
        }
    }
    return changed;
}

namespace {

void MergeAttributes(clsXMLAttributes& target, const clsXMLAttributes& source, bool overwrite)
{
    target.reserve(target.size() + source.size());
    for (const auto& attribute : source) {
        bool found = false;
        for (auto& existing : target) {
            if (SameName(View(existing.name), View(attribute.name))) {
                if (overwrite)
                    existing.value = attribute.value;
                found = true;
                break;
            }
        }
        if (!found)
            target.push_back(attribute);
    }
}

bool IsWithin(const clsXML* node, const clsXML* ancestor)
{
    // A node counts as within itself, so merging a node with itself also goes through the copy.
    for (; node; node = node->Parent()) {
        if (node == ancestor)
            return true;
    }
    return false;
}

} // namespace

void clsXML::MergeClass(const clsXML& source, const clsString& keyAttribute, bool overwrite, bool overwriteOwn)
{
    // Read before the merge, which may overwrite it, and written back after: a node with key "b"
    // merged from a source with key "a" stays "b".
    clsString ownKey = GetAttribute(keyAttribute);
    if (!source.Attributes().empty())
        MergeAttributes(EditAttributes(), source.Attributes(), overwriteOwn);
    SetAttribute(keyAttribute, ownKey);
    value_ = source.value_;
    MergeChildren(source, keyAttribute, overwrite, false);
}

void clsXML::MergeChildren(const clsXML& source, const clsString& keyAttribute, bool overwrite, bool noAdd)
{
    // A source that shares a branch with this node would change while it is read: merge from a copy.
    if (IsWithin(&source, this) || IsWithin(this, &source)) {
        clsXML copy(source);
        // A source with a parent was wrapped as the copy's only child, so the front child is its
        // counterpart. The copy shares no branch with this node, so the second call does not copy
        // again.
        MergeChildren(source.parent_ ? *copy.children_.front() : copy, keyAttribute, overwrite, noAdd);
        return;
    }
    for (const auto& child : source.children_) {
        // The search covers this node and its whole branch, including children added earlier in
        // this loop: a later source child with the same key is merged into the one just added.
        clsXML* target = FindByAttribute(keyAttribute, child->GetAttribute(keyAttribute), clsString::EmptyString(),
                                         false);
        if (target) {
            if (!child->Attributes().empty())
                MergeAttributes(target->EditAttributes(), child->Attributes(), overwrite);
            target->value_ = child->value_;
            target->MergeChildren(*child, keyAttribute, overwrite, noAdd);
        } else if (!noAdd) {
            auto copy = NewChild(child->type_, this);
            copy->name_ = child->name_;
            child->CloneInto(*copy);
            Adopt(std::move(copy), true);
        }
    }
}

} // namespace vornbase
