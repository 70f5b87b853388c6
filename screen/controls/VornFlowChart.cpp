#include "screen/controls/VornFlowChart.h"

#include "engine/common/QtText.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/clsConfig.h"
#include "engine/VornBase/Traccia.h"

#include <QPainter>
#include <QPicture>

namespace vorngrafica {

namespace {

// Runs a handler, ending it quietly on a failure.
template <class Handler> void Quietly(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception&) {
        // Mouse handling and drawing end quietly.
        vornbase::TracciaEccezione("Quietly");
    }
}

vcl::TCursor CursorOf(InputStates state)
{
    switch (state) {
    case vfcMoveBox:
        return vcl::crHandPoint;
    case vfcResizeNW:
    case vfcResizeSE:
        return vcl::crSizeNWSE;
    case vfcResizeNE:
    case vfcResizeSW:
        return vcl::crSizeNESW;
    case vfcResizeN:
    case vfcResizeS:
        return vcl::crSizeNS;
    case vfcResizeE:
    case vfcResizeW:
        return vcl::crSizeWE;
    default:
        return vcl::crArrow;
    }
}

// A line, or the closed outline of the rectangle between the two corners.
std::vector<vcl::TPoint> BandPoints(vcl::TPoint a, vcl::TPoint b, bool line)
{
    if (line || a.X == b.X || a.Y == b.Y)
        return {a, b};
    return {a, {b.X, a.Y}, b, {a.X, b.Y}, a};
}

}  // namespace

TVornFlowChart::TVornFlowChart(QWidget* parent)
    : vcl::TGraphicControl(parent), top_(std::make_unique<clsGraf>()), current_(top_.get())
{
    RegisterBoxTypes();
}

TVornFlowChart::~TVornFlowChart() = default;

void TVornFlowChart::SetGridShow(bool value)
{
    gridShow_ = value;
    current_->GridShow = value;
    Invalidate();
}

void TVornFlowChart::SetGridAlignTo(bool value)
{
    gridAlignTo_ = value;
    current_->GridAlignTo = value;
}

void TVornFlowChart::SetGridColor(vcl::TColor value)
{
    gridColor_ = value;
    current_->GridColor = value;
    Invalidate();
}

void TVornFlowChart::SetImage(vcl::TImage* image)
{
    image_ = image;
    Invalidate();
}

vcl::TLabel* TVornFlowChart::Label() const
{
    return label_;
}

void TVornFlowChart::SetLabel(vcl::TLabel* label)
{
    label_ = label;
    SetLabelCaption();
}

void TVornFlowChart::SetPreviewLeft(int value)
{
    previewLeft_ = value;
    Invalidate();
}

void TVornFlowChart::SetPreviewTop(int value)
{
    previewTop_ = value;
    Invalidate();
}

void TVornFlowChart::SetPreviewWidth(int value)
{
    previewWidth_ = value;
    Invalidate();
}

void TVornFlowChart::SetPreviewHeight(int value)
{
    previewHeight_ = value;
    Invalidate();
}

void TVornFlowChart::BoxSelected(clsBox*) {}

bool TVornFlowChart::Compute(const std::string& name, bool upstream, bool reset)
{
    const bool ok = current_->Compute(name, upstream, reset);
    Invalidate();
    return ok;
}

void TVornFlowChart::DataFrom(const vornbase::clsConfig& lines)
{
    current_->Read(lines);
    Invalidate();
}

void TVornFlowChart::DataTo(vornbase::clsConfig& lines) const
{
    current_->Write(lines);
}

void TVornFlowChart::ClearBoxes()
{
    current_->Clear();
    Invalidate();
}

clsBox* TVornFlowChart::CreateBox(const std::string& name, const vcl::TRect& rect, bool inChars)
{
    std::unique_ptr<clsBox> box = current_->NewBox(BoxStyle);
    if (!box)
        return nullptr;
    box->Name = name;
    box->Frame = inChars ? vcl::Rect(Chars2X(rect.Left), Chars2Y(rect.Top), Chars2X(rect.Right), Chars2Y(rect.Bottom))
                         : rect;
    box->ShadowWidth = ShadowWidth;
    box->ShadowColor = ShadowColor;
    box->FillColor = BoxFillColor;
    bool cancel = box->Frame.Width() <= 0 || box->Frame.Height() <= 0;
    if (!cancel && OnAfterNewBox)
        OnAfterNewBox(this, box.get(), cancel);
    if (cancel)
        return nullptr;
    ++BoxId;
    return current_->AddBox(std::move(box));
}

void TVornFlowChart::RemoveBox()
{
    clsBox* box = GetSelectedBox();
    if (box == nullptr)
        return;
    bool cancel = false;
    if (OnRemoveBox)
        OnRemoveBox(this, box, cancel);
    if (cancel)
        return;
    current_->RemoveBox(box);
    Invalidate();
}

void TVornFlowChart::SetSelectedBox(clsBox* box)
{
    if (box == current_->SelectedBox)
        return;
    current_->SelectedBox = box;
    BoxSelected(box);
}

int TVornFlowChart::GetNames(const std::string& typeName, vornbase::clsCStrings& list) const
{
    return current_->GetNames(typeName, list);
}

void TVornFlowChart::AllineaXY(int& x, int& y) const
{
    x = current_->AlignX(x);
    y = current_->AlignY(y);
}

InputStates TVornFlowChart::CheckBoxMargin(int x, int y)
{
    const clsBox* box = GetSelectedBox();
    if (box == nullptr)
        return inputState_;
    const vcl::TRect& f = box->Frame;
    grab_ = {x - f.Left, y - f.Top};
    if (x - f.Left < 0 || y - f.Top < 0 || x > f.Right || y > f.Bottom)
        return inputState_;
    const int w = ResizeBorderWidth;
    const int column = x - f.Left < w ? 0 : x + w < f.Right ? 1 : 2;
    const int row = y - f.Top < w ? 0 : y + w >= f.Bottom ? 2 : 1;
    static constexpr InputStates kZones[3][3] = {{vfcResizeNW, vfcResizeW, vfcResizeSW},
                                                 {vfcResizeN, vfcMoveBox, vfcResizeS},
                                                 {vfcResizeNE, vfcResizeE, vfcResizeSE}};
    return kZones[column][row];
}

std::string TVornFlowChart::GetLabelCaption() const
{
    std::string path;
    for (const clsGraf* chart = current_; chart != nullptr && chart->OwnerBox() != nullptr;
         chart = chart->OwnerBox()->OwnerChart())
        path = chart->OwnerBox()->Name + " : " + path;
    return "Main : " + path;
}

void TVornFlowChart::SetLabelCaption()
{
    if (label_ != nullptr)
        label_->SetCaption(condavero::ToQt(GetLabelCaption()));
}

void TVornFlowChart::PreviousGraf()
{
    const clsBox* owner = current_->OwnerBox();
    clsGraf* outer = owner != nullptr ? owner->OwnerChart() : nullptr;
    current_ = outer != nullptr ? outer : top_.get();
    SetLabelCaption();
    Invalidate();
}

void TVornFlowChart::Click()
{
    if (clsBox* box = GetSelectedBox(); box != nullptr && OnBoxClick)
        OnBoxClick(this, box);
    vcl::TGraphicControl::Click();
}

void TVornFlowChart::DblClick()
{
    if (clsBox* box = GetSelectedBox()) {
        if (auto* group = dynamic_cast<clsBoxGroup*>(box))
            current_ = &group->Chart();
        if (OnBoxDblClick)
            OnBoxDblClick(this, box);
    } else {
        PreviousGraf();
    }
    SetLabelCaption();
    Invalidate();
    vcl::TGraphicControl::DblClick();
}

void TVornFlowChart::ShowBand()
{
    if (!bandShown_.empty())
        return;
    bandShown_ = BandPoints(band0_, band1_, inputState_ == vfcConnect);
    InvertOutline(bandShown_);
}

void TVornFlowChart::HideBand()
{
    if (bandShown_.empty())
        return;
    InvertOutline(bandShown_);
    bandShown_.clear();
}

void TVornFlowChart::Selezione()
{
    if (bandShown_.empty())
        ShowBand();
    else
        HideBand();
}

void TVornFlowChart::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    if (!busy_)
        Quietly([&] {
            band0_ = band1_ = {current_->AlignX(x), current_->AlignY(y)};
            if (inputState_ != vfcNothing)
                return;
            if (button == vcl::mbLeft) {
                SetSelectedBox(shift.testFlag(Qt::AltModifier) ? nullptr : FindBoxAt(x, y));
                inputState_ = GetSelectedBox() != nullptr ? CheckBoxMargin(x, y) : vfcCreateBox;
                ShowBand();
                Invalidate();
            } else if (button == vcl::mbRight) {
                if (GetSelectedBox() != nullptr && ConnectBoxes)
                    inputState_ = vfcConnect;
            } else {
                inputState_ = vfcNothing;
            }
        });
    vcl::TGraphicControl::MouseDown(button, shift, x, y);
}

void TVornFlowChart::MouseMove(vcl::TShiftState shift, int x, int y)
{
    if (!busy_) {
        busy_ = true;
        Quietly([&] {
            SetCursor(vcl::crArrow);
            clsBox* box = GetSelectedBox();
            switch (inputState_) {
            case vfcNothing:
                if (SelectOnMouseMove)
                    if (clsBox* under = FindBoxAt(x, y))
                        SetSelectedBox(under);
                SetCursor(CursorOf(CheckBoxMargin(x, y)));
                break;
            case vfcCreateBox:
                SetCursor(vcl::crCross);
                [[fallthrough]];
            case vfcConnect:
                HideBand();
                band1_ = {current_->AlignX(x), current_->AlignY(y)};
                ShowBand();
                break;
            default: {
                if (box == nullptr)
                    break;
                HideBand();
                const vcl::TRect f = box->Frame;
                const int h = f.Bottom - f.Top;
                const int nx = current_->AlignX(x);
                const int ny = current_->AlignY(y);
                const int dy = ny - f.Top;
                switch (inputState_) {
                case vfcMoveBox:
                    box->SetFrame(current_->AlignX(x - grab_.X), current_->AlignY(y - grab_.Y), 0, 0);
                    break;
                case vfcResizeNW:
                    box->SetFrame(nx, ny, -1, h - dy);
                    break;
                case vfcResizeN:
                    box->SetFrame(f.Left, ny, 0, h - dy);
                    break;
                case vfcResizeNE:
                    box->SetFrame(f.Left, ny, nx - f.Left, h - dy);
                    break;
                case vfcResizeE:
                    box->SetFrame(f.Left, f.Top, nx - f.Left, -1);
                    break;
                case vfcResizeSE:
                    box->SetFrame(f.Left, f.Top, nx - f.Left, dy);
                    break;
                case vfcResizeS:
                    box->SetFrame(f.Left, f.Top, -1, dy);
                    break;
                case vfcResizeSW:
                    box->SetFrame(nx, f.Top, f.Right - nx, dy);
                    break;
                case vfcResizeW:
                    box->SetFrame(nx, f.Top, f.Right - nx, h);
                    break;
                default:
                    break;
                }
                band0_ = {box->Frame.Left, box->Frame.Top};
                band1_ = {box->Frame.Right, box->Frame.Bottom};
                ShowBand();
                break;
            }
            }
        });
        busy_ = false;
    }
    vcl::TGraphicControl::MouseMove(shift, x, y);
}

void TVornFlowChart::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    if (!busy_)
        Quietly([&] {
            if (ReadOnly) {
                HideBand();
                inputState_ = vfcNothing;
                return;
            }
            if (width() == 0)
                return;
            const int c0 = current_->AlignX(band0_.X);
            const int r0 = current_->AlignY(band0_.Y);
            const int c1 = current_->AlignX(band1_.X);
            const int r1 = current_->AlignY(band1_.Y);
            if (inputState_ == vfcConnect) {
                HideBand();
                clsBox* selected = GetSelectedBox();
                clsBox* target = selected != nullptr ? FindBoxAt(x, y) : nullptr;
                if (target != nullptr && target != selected) {
                    selected->AddLink(target);
                    Invalidate();
                }
                inputState_ = vfcNothing;
                return;
            }
            const bool create = inputState_ == vfcCreateBox;
            inputState_ = vfcNothing;
            HideBand();
            if (c0 < c1 && r0 < r1) {
                if (create)
                    CreateBox(std::string(), vcl::Rect(c0, r0, c1, r1), false);
                if (clsBox* box = GetSelectedBox(); box != nullptr && OnBoxFrameChanged)
                    OnBoxFrameChanged(this, box);
            }
        });
    Invalidate();
    vcl::TGraphicControl::MouseUp(button, shift, x, y);
}

void TVornFlowChart::Paint()
{
    DrawOn(Canvas());
}

void TVornFlowChart::DrawOn(vcl::TCanvas* canvas)
{
    if (busy_ || canvas == nullptr)
        return;
    busy_ = true;
    Quietly([&] {
        const vcl::TGraphic* picture = image_ != nullptr ? image_->Picture().Graphic() : nullptr;
        if (picture != nullptr) {
            canvas->Brush().SetColor(vcl::clWhite);
            canvas->FillRect(vcl::Rect(0, 0, width(), height()));
            canvas->StretchDraw(vcl::Rect(ImageLeft, ImageTop, ImageRight, ImageBottom), *picture);
        }
        current_->SetExtent(width(), height(), GridHorizontalChars, GridVerticalChars);
        current_->Draw(canvas, picture == nullptr, DrawFlags, ShowBoxText, ShowBoxName);
        const clsBox* owner = current_->OwnerBox();
        clsGraf* outer = owner != nullptr ? owner->OwnerChart() : nullptr;
        QPainter* painter = canvas->Painter();
        if (outer == nullptr || painter == nullptr)
            return;
        outer->SetExtent(outer->MaxRight(), outer->MaxBottom(), GridHorizontalChars, GridVerticalChars);
        if (outer->Width <= 0 || outer->Height <= 0)
            return;
        QPicture preview;
        {
            QPainter onPicture(&preview);
            vcl::TCanvas pictureCanvas(&onPicture);
            pictureCanvas.Font().Assign(canvas->Font());
            outer->Draw(&pictureCanvas, true, DrawFlags, ShowBoxText, ShowBoxName);
        }
        painter->save();
        painter->translate(previewLeft_, previewTop_);
        painter->scale(static_cast<double>(previewWidth_ - previewLeft_) / outer->Width,
                       static_cast<double>(previewHeight_ - previewTop_) / outer->Height);
        painter->drawPicture(0, 0, preview);
        painter->restore();
    });
    busy_ = false;
}

}  // namespace vorngrafica
