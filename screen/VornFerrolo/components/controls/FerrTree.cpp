#include "screen/VornFerrolo/components/controls/FerrTree.h"

#include "engine/common/QtText.h"
#include "screen/controls/DrawShapes.h"
#include "screen/controls/DrawUnits.h"
#include "screen/controls/TextDraw.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/Traccia.h"

#include <QScrollBar>

#include <algorithm>

namespace ferrolo {

using vornbase::clsString;

namespace {

// Shared by every tree: a click that arrives while another is handled does nothing.
bool inClic = false;

bool StessoNome(const clsString& a, const clsString& b)
{
    return a.Length() == b.Length() && a.CompareText(b.Text(), false) == 0;
}

}  // namespace

clsTreeNode::clsTreeNode(clsTreeNode* parent, int type, const clsString& name, const clsString& text,
                         const clsNodeId& id)
    : Parent(parent), Name(name), Text(text), Id(id), Type(type)
{
}

void clsTreeNode::Clear()
{
    Children.clear();
    Flags = 0;
}

clsTreeNode* clsTreeNode::FindNode(const clsNodeId& id)
{
    if (Id == id)
        return this;
    for (const auto& figlio : Children)
        if (clsTreeNode* trovato = figlio->FindNode(id))
            return trovato;
    return nullptr;
}

clsTreeNode* clsTreeNode::FindNode(const clsString& path)
{
    int posizione = 0;
    const clsString primo = path.NextToken('.', posizione, false, false, 0);
    if (!StessoNome(primo, Name))
        return nullptr;
    if (posizione < 0)
        return this;
    const clsString resto(path.Text() + posizione);
    for (const auto& figlio : Children)
        if (clsTreeNode* trovato = figlio->FindNode(resto))
            return trovato;
    return nullptr;
}

bool clsTreeNode::RemoveNode(const clsNodeId& id)
{
    if (Id == id)
        return false;
    for (auto figlio = Children.begin(); figlio != Children.end(); ++figlio) {
        if ((*figlio)->Id == id) {
            Children.erase(figlio);
            return true;
        }
        if ((*figlio)->RemoveNode(id))
            return true;
    }
    return false;
}

clsTreeNode* clsTreeNode::FindNodeAt(int x, int y)
{
    if (condavero::InsideRect(Rect, x, y))
        return this;
    if (!GetExpanded())
        return nullptr;
    for (const auto& figlio : Children)
        if (clsTreeNode* trovato = figlio->FindNodeAt(x, y))
            return trovato;
    return nullptr;
}

void clsTreeNode::ResetRects()
{
    Rect = vcl::Rect(-1, -1, -1, -1);
    for (const auto& figlio : Children)
        figlio->ResetRects();
}

bool clsTreeNode::Contains(const clsTreeNode* node) const
{
    if (node == this)
        return true;
    for (const auto& figlio : Children)
        if (figlio->Contains(node))
            return true;
    return false;
}

TFerrTree::TFerrTree(QWidget* owner)
    : TFerrScrolling(owner),
      root_(std::make_unique<clsTreeNode>(nullptr, 0, clsString("Ferrolo"), clsString(), clsNodeId{-1, -1, 0}))
{
}

TFerrTree::~TFerrTree() = default;

void TFerrTree::Lascia(const clsTreeNode* node)
{
    if (selected_ != nullptr && node != nullptr && node->Contains(selected_) && selected_ != node)
        selected_ = nullptr;
}

void TFerrTree::SetRootName(const clsString& name)
{
    if (name.Compare(root_->Name) != 0)
        root_->Name = name;
}

void TFerrTree::SetRoot(const clsString& name, const clsNodeId& id)
{
    SetRootName(name);
    root_->Id = id;
}

void TFerrTree::SetFirstCol(int col)
{
    if (col == firstCol_)
        return;
    firstCol_ = col;
    Invalidate();
}

void TFerrTree::SetFirstRow(int row)
{
    if (row == firstRow_)
        return;
    firstRow_ = row;
    GetVerticalScrollBar()->setValue(row);
    Invalidate();
}

clsTreeNode* TFerrTree::CreateItem(clsTreeNode* parent, int type, const clsString& name, const clsString& text,
                                   const clsNodeId& id)
{
    try {
        clsTreeNode* sotto = parent != nullptr ? parent : root_.get();
        sotto->Children.push_back(std::make_unique<clsTreeNode>(parent, type, name, text, id));
        return sotto->Children.back().get();
    } catch (...) {
        return nullptr;
    }
}

clsNodeId TFerrTree::GetParentId(const clsTreeNode* node) const
{
    return node != nullptr && node->Parent != nullptr ? node->Parent->Id : clsNodeId{};
}

clsTreeNode* TFerrTree::FindNodeAt(int x, int y)
{
    return root_->FindNodeAt(x, y);
}

bool TFerrTree::RemoveNode(const clsNodeId& id)
{
    clsTreeNode* nodo = root_->FindNode(id);
    if (nodo == nullptr || nodo == root_.get())
        return false;
    if (nodo->Contains(selected_))
        selected_ = nullptr;
    return root_->RemoveNode(id);
}

void TFerrTree::SelectRoot(bool expand)
{
    root_->SetExpanded(expand);
    SetSelected(root_.get());
}

clsTreeNode* TFerrTree::SelectNode(const clsNodeId& id, bool expand)
{
    clsTreeNode* nodo = FindNode(id);
    if (nodo == nullptr)
        return nullptr;
    ExpandParents(nodo, true);
    nodo->SetExpanded(expand);
    SetSelected(nodo);
    return nodo;
}

void TFerrTree::SetSelected(clsTreeNode* node)
{
    if (node != selected_)
        DoSelectNode(node, true, node != nullptr && node->GetExpanded());
    if (node != nullptr && (node->Rect.Top < 0 || node->Rect.Bottom > height()))
        SetFirstRow(node->Row);
    Invalidate();
}

void TFerrTree::DoSelectNode(clsTreeNode* node, bool expandParents, bool expand)
{
    const clsClessidra clessidra;
    try {
        if (AutoCollapse && selected_ != nullptr)
            ExpandParents(selected_, false);
        selected_ = node;
        if (node != nullptr && OnNeedChildren && !node->GetLoaded())
            OnNeedChildren(this, node);
        if (expandParents)
            ExpandParents(selected_, true);
        if (OnSelectNode)
            OnSelectNode(this, selected_);
        ExpandNode(selected_, expand);
        if (selected_ != nullptr)
            update();
    } catch (...) {
        vornbase::TracciaEccezione("TFerrTree::DoSelectNode");
    }
}

void TFerrTree::ExpandNode(clsTreeNode* node, bool expand)
{
    clsTreeNode* nodo = node != nullptr ? node : root_.get();
    if (nodo->GetExpanded() == expand)
        return;
    nodo->SetExpanded(expand);
    UpdateScrollBars();
}

void TFerrTree::ExpandParents(clsTreeNode* node, bool expand)
{
    for (clsTreeNode* sopra = node != nullptr ? node->Parent : nullptr; sopra != nullptr; sopra = sopra->Parent)
        ExpandNode(sopra, expand);
    Invalidate();
}

void TFerrTree::ReloadNode(clsTreeNode* node, bool expand)
{
    if (node == nullptr) {
        node = selected_ != nullptr ? selected_ : root_.get();
        expand = node->GetExpanded();
    }
    Lascia(node);
    node->Clear();
    DoSelectNode(node, expand, expand);
    Invalidate();
}

clsNodeId TFerrTree::LoadFolders(clsTreeNode* node, int)
{
    if (node == nullptr)
        return clsNodeId{};
    ReloadNode(node, true);
    return node->Id;
}

void TFerrTree::LoadItems(clsTreeNode*) {}

void TFerrTree::RefreshCurrentNode(bool toParent)
{
    if (selected_ == nullptr)
        return;
    clsTreeNode* nodo = toParent ? selected_->Parent : selected_;
    if (nodo == nullptr)
        return;
    const clsNodeId tenuto = selected_->Id;
    if (nodo->Id.Id < 0) {
        Reload(true);
        return;
    }
    Lascia(nodo);
    nodo->Clear();
    LoadFolders(nodo, 0);
    ExpandNode(nodo, true);
    SelectNode(tenuto, true);
    Invalidate();
}

void TFerrTree::Clear()
{
    root_->Clear();
    selected_ = nullptr;
    SetConnected(false);
}

bool TFerrTree::Reload(bool connect)
{
    const clsClessidra clessidra;
    selected_ = nullptr;
    if (Loading || Destroying())
        return false;
    try {
        SetConnected(false);
        root_->Clear();
        GetVerticalScrollBar()->setMaximum(1);
        GetHorizontalScrollBar()->setMaximum(1);
        if (connect)
            SetConnected(true);
        UpdateScrollBars();
        return true;
    } catch (...) {
        SetConnected(false);
        return false;
    }
}

void TFerrTree::CountExpandedChildrens(const clsTreeNode* node, int& count, int& expanded) const
{
    ++count;
    if (!node->GetExpanded())
        return;
    ++expanded;
    for (const auto& figlio : node->Children)
        CountExpandedChildrens(figlio.get(), count, expanded);
}

void TFerrTree::UpdateScrollBars()
{
    int righe = 0;
    int aperti = 0;
    CountExpandedChildrens(root_.get(), righe, aperti);
    QScrollBar* verticale = GetVerticalScrollBar();
    QScrollBar* orizzontale = GetHorizontalScrollBar();
    if (verticale->value() > righe)
        verticale->setValue(righe);
    verticale->setMaximum(righe + 1);
    if (orizzontale->value() > aperti)
        orizzontale->setValue(aperti);
    orizzontale->setMaximum(aperti + 2);
}

void TFerrTree::HorizontalScrollBarChanged(QObject*)
{
    SetFirstCol(GetHorizontalScrollBar()->value());
}

void TFerrTree::VerticalScrollBarChanged(QObject*)
{
    SetFirstRow(GetVerticalScrollBar()->value());
}

void TFerrTree::Paint()
{
    vcl::TCanvas* canvas = Canvas();
    if (canvas == nullptr)
        return;
    try {
        // A row scrolls by what a box and its gap take, so that the row asked for comes to the top.
        const int box = condavero::TextDraw(canvas, clsString("W"), vcl::Rect(0, 0, 100, 100), 0x554, 1, 1, 0, 0,
                                            true, 30, vcl::clWhite, vcl::clWhite, 0, 0, 0);
        rowHeight_ = box + VerticalSpace;
        canvas->Brush().SetColor(vcl::clWindow);
        const vcl::TRect libera = FreeRect();
        canvas->FillRect(libera);
        canvas->Rectangle(libera);
        QScrollBar* verticale = GetVerticalScrollBar();
        verticale->setPageStep(std::max(1, std::min(verticale->maximum(), height() / std::max(rowHeight_, 1))));
        root_->ResetRects();
        int riga = 0;
        const int sinistra = -firstCol_ * TabSpace;
        const int cima = -firstRow_ * rowHeight_;
        PaintNode(root_.get(), vcl::Rect(sinistra, cima, sinistra, cima), riga);
    } catch (...) {
        vornbase::TracciaEccezione("TFerrTree::Paint");
    }
}

int TFerrTree::PaintNode(clsTreeNode* node, vcl::TRect rect, int& row)
{
    try {
        vcl::TCanvas* canvas = Canvas();
        node->Row = row++;
        const int h = canvas->TextHeight(QStringLiteral("W"));
        rect.Right = rect.Left + canvas->TextWidth(condavero::ToQt(node->Name)) + 4;
        rect.Bottom = rect.Top + h;
        if (FreeRect().Bottom < rect.Top)
            return 0;
        node->Rect = rect;
        const int nh = PaintNode(node);
        condavero::DrawLine(canvas, rect.Left - TabSpace / 2, rect.Top + nh / 2, rect.Left, rect.Top + nh / 2);
        int totale = nh;
        vcl::TRect figlio = vcl::Rect(rect.Left + TabSpace, rect.Top + nh + VerticalSpace, 0, 0);
        if (node->GetExpanded()) {
            for (const auto& ramo : node->Children) {
                const int ch = PaintNode(ramo.get(), figlio, row);
                condavero::DrawLine(canvas, rect.Left + TabSpace / 2, rect.Bottom + VerticalSpace,
                                    rect.Left + TabSpace / 2, figlio.Top + nh / 2);
                totale += ch + VerticalSpace;
                figlio.Top = rect.Top + totale + VerticalSpace;
            }
        }
        if (!node->Children.empty())
            canvas->Ellipse(rect.Left + TabSpace / 2 - 2, rect.Bottom + VerticalSpace - 2, rect.Left + TabSpace / 2 + 2,
                            rect.Bottom + VerticalSpace + 2);
        return totale;
    } catch (...) {
        return 0;
    }
}

int TFerrTree::PaintNode(clsTreeNode* node)
{
    vcl::TCanvas* canvas = Canvas();
    if (node == nullptr || canvas == nullptr || !isVisible() || node->Rect.Bottom == node->Rect.Top)
        return 0;
    vcl::TColor colore = vcl::clGray;
    if (node == selected_)
        colore = vcl::clLime;
    else if (node->Type == 0)
        colore = vcl::clAqua;
    else if (node->Type == 1)
        colore = vcl::clWhite;
    else if (node->Type == 2)
        colore = vcl::clSilver;
    const int altezza = condavero::TextDraw(canvas, node->Name, node->Rect, 0x554, 1, 1, 0, 0, false, 30, colore,
                                            colore, 0, 0, 0);
    if (!node->Text.IsEmpty()) {
        const vcl::TColor prima = canvas->Brush().Color();
        canvas->Brush().SetColor(vcl::clWhite);
        canvas->TextOut(node->Rect.Right + 5, node->Rect.Top,
                        condavero::ToQt(node->Text));
        canvas->Brush().SetColor(prima);
    }
    return altezza;
}

void TFerrTree::MouseDown(vcl::TMouseButton, vcl::TShiftState, int x, int y)
{
    premuto_ = vcl::Point(x, y);
}

void TFerrTree::Click()
{
    if (inClic)
        return;
    inClic = true;
    try {
        if (clsTreeNode* nodo = FindNodeAt(premuto_.X, premuto_.Y))
            SetSelected(nodo);
    } catch (...) {
        vornbase::TracciaEccezione("TFerrTree::Click");
    }
    inClic = false;
}

void TFerrTree::DblClick()
{
    if (selected_ != nullptr && ExpandOn == trvDblClick) {
        ExpandNode(selected_, !selected_->GetExpanded());
        Invalidate();
    }
    if (OnDblClick)
        OnDblClick(this);
}

}  // namespace ferrolo
