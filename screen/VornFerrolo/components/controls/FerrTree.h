#pragma once
// The engine's owner-drawn tree: its own nodes painted as a comb of text boxes joined by lines, scrolled by the two
// bars of the scrolling base, with selection and the need for children told through events.
#include "engine/VornBase/clsString.h"
#include "screen/VornFerrolo/components/controls/FerrScrolling.h"

#include <functional>
#include <memory>
#include <vector>

namespace ferrolo {

class clsTreeNode {
public:
    clsTreeNode(clsTreeNode* parent, int type, const vornbase::clsString& name, const vornbase::clsString& text,
                const clsNodeId& id);

    clsTreeNode* Parent = nullptr;
    std::vector<std::unique_ptr<clsTreeNode>> Children;
    vornbase::clsString Name;
    vornbase::clsString Text;
    vcl::TRect Rect{-1, -1, -1, -1};
    int Row = 0;
    clsNodeId Id;
    int Type = 0;
    int Flags = 0;

    int GetType() const { return Type; }
    bool GetExpanded() const { return (Flags & 1) != 0; }
    void SetExpanded(bool on) { Flags = on ? Flags | 1 : Flags & ~1; }
    bool GetLoaded() const { return (Flags & 2) != 0; }
    void SetLoaded(bool on) { Flags = on ? Flags | 2 : Flags & ~2; }
    void Clear();
    clsTreeNode* FindNode(const clsNodeId& id);
    // Names joined by "."; the first is this node's, letter case aside.
    clsTreeNode* FindNode(const vornbase::clsString& path);
    // A node never removes itself.
    bool RemoveNode(const clsNodeId& id);
    clsTreeNode* FindNodeAt(int x, int y);
    void ResetRects();
    // Whether the node is this one or lies below it.
    bool Contains(const clsTreeNode* node) const;
};

enum TFerrTreeExpandTypes { trvClick, trvDblClick };

class TFerrTree : public TFerrScrolling {
public:
    using TNodeEvent = std::function<void(QObject* sender, clsTreeNode* node)>;

    explicit TFerrTree(QWidget* owner);
    ~TFerrTree() override;

    int TabSpace = 30;
    int VerticalSpace = 3;
    bool AutoCollapse = false;
    TFerrTreeExpandTypes ExpandOn = trvDblClick;
    TNodeEvent OnSelectNode;
    TNodeEvent OnNeedChildren;

    clsTreeNode* Root() const { return root_.get(); }
    clsTreeNode* GetSelected() const { return selected_; }
    void SetSelected(clsTreeNode* node);
    const vornbase::clsString& GetRootName() const { return root_->Name; }
    void SetRootName(const vornbase::clsString& name);
    void SetRoot(const vornbase::clsString& name, const clsNodeId& id);
    int FirstCol() const { return firstCol_; }
    int FirstRow() const { return firstRow_; }
    void SetFirstCol(int col);
    void SetFirstRow(int row);

    // Under `parent`, or under the root (its Parent stays none) without one.
    clsTreeNode* CreateItem(clsTreeNode* parent, int type, const vornbase::clsString& name,
                            const vornbase::clsString& text, const clsNodeId& id);
    clsTreeNode* FindNode(const clsNodeId& id) { return root_->FindNode(id); }
    clsTreeNode* FindNode(const vornbase::clsString& path) { return root_->FindNode(path); }
    clsNodeId GetParentId(const clsTreeNode* node) const;
    void SelectRoot(bool expand);
    clsTreeNode* SelectNode(const clsNodeId& id, bool expand);
    void DoSelectNode(clsTreeNode* node, bool expandParents, bool expand);
    void ReloadNode(clsTreeNode* node, bool expand);
    void RefreshCurrentNode(bool toParent);
    void CountExpandedChildrens(const clsTreeNode* node, int& count, int& expanded) const;
    void UpdateScrollBars();

    bool Reload(bool connect) override;
    void HorizontalScrollBarChanged(QObject* sender) override;
    void VerticalScrollBarChanged(QObject* sender) override;
    virtual int PaintNode(clsTreeNode* node, vcl::TRect rect, int& row);
    virtual int PaintNode(clsTreeNode* node);
    virtual void LoadItems(clsTreeNode* node);
    virtual clsNodeId LoadFolders(clsTreeNode* node, int option);
    virtual void Clear();
    virtual bool RemoveNode(const clsNodeId& id);
    virtual clsTreeNode* FindNodeAt(int x, int y);
    virtual void ExpandNode(clsTreeNode* node, bool expand);
    virtual void ExpandParents(clsTreeNode* node, bool expand);

protected:
    void Paint() override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void Click() override;
    void DblClick() override;
    // Drops the selection when it lies in the node's subtree.
    void Lascia(const clsTreeNode* node);

private:
    std::unique_ptr<clsTreeNode> root_;
    clsTreeNode* selected_ = nullptr;
    int firstCol_ = 0;
    int firstRow_ = 0;
    int rowHeight_ = 0;
    vcl::TPoint premuto_;
};

}  // namespace ferrolo
