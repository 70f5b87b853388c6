#pragma once

// The flow-chart editor: shows one level of a chart and edits it with the mouse (select, move, resize from the
// edges and corners, draw new boxes, connect two boxes, step into a group and back out), over an optional
// character grid and background picture, with the path of open groups in a label and a preview of the level
// that holds the open group. The host fills and reads it through the text form.

#include "screen/controls/FlowChartModel.h"
#include "screen/platform/vcl/CustomControls.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

namespace vcl {
class TImage;
class TLabel;
}  // namespace vcl

namespace vorngrafica {

enum InputStates {
    vfcNothing,
    vfcCreateBox,
    vfcMoveBox,
    vfcResizeNW,
    vfcResizeN,
    vfcResizeNE,
    vfcResizeE,
    vfcResizeSE,
    vfcResizeS,
    vfcResizeSW,
    vfcResizeW,
    vfcConnect
};

using TBoxEvent = std::function<void(QObject* sender, clsBox* box)>;
using TBoxCancelEvent = std::function<void(QObject* sender, clsBox* box, bool& cancel)>;

class TVornFlowChart : public vcl::TGraphicControl {
public:
    explicit TVornFlowChart(QWidget* parent);
    ~TVornFlowChart() override;

    bool GridShow() const { return gridShow_; }
    void SetGridShow(bool value);
    bool GridAlignTo() const { return gridAlignTo_; }
    void SetGridAlignTo(bool value);
    vcl::TColor GridColor() const { return gridColor_; }
    void SetGridColor(vcl::TColor value);
    int GridHorizontalChars = 0;
    int GridVerticalChars = 0;
    int ShadowWidth = 4;
    vcl::TColor ShadowColor = 0xC0C0C0;
    vcl::TColor BoxFillColor = 0xFFFF00;
    std::string BoxStyle = "clsBoxRectangle";
    int BoxId = 0;
    InputStates InputState() const { return inputState_; }
    bool ReadOnly = false;
    int ResizeBorderWidth = 6;
    bool SelectOnMouseMove = false;
    bool ConnectBoxes = false;
    bool ShowBoxName = false;
    bool ShowBoxText = false;
    bool DrawFlags = false;
    vcl::TImage* Image() const { return image_; }
    void SetImage(vcl::TImage* image);
    int ImageLeft = 0;
    int ImageTop = 0;
    int ImageRight = 0;
    int ImageBottom = 0;
    vcl::TLabel* Label() const;
    void SetLabel(vcl::TLabel* label);
    // The preview rectangle: left, top, right and bottom coordinates.
    int PreviewLeft() const { return previewLeft_; }
    int PreviewTop() const { return previewTop_; }
    int PreviewWidth() const { return previewWidth_; }
    int PreviewHeight() const { return previewHeight_; }
    void SetPreviewLeft(int value);
    void SetPreviewTop(int value);
    void SetPreviewWidth(int value);
    void SetPreviewHeight(int value);
    TBoxEvent OnBoxClick;
    TBoxEvent OnBoxDblClick;
    TBoxEvent OnBoxFrameChanged;
    TBoxCancelEvent OnAfterNewBox;
    TBoxCancelEvent OnRemoveBox;

    // Called whenever the selection changes.
    virtual void BoxSelected(clsBox* box);
    virtual bool Compute(const std::string& name, bool upstream, bool reset);

    // The chart on view reads or writes the text form.
    void DataFrom(const vornbase::clsConfig& lines);
    void DataTo(vornbase::clsConfig& lines) const;
    void ClearBoxes();
    clsBox* CreateBox(const std::string& name, const vcl::TRect& rect, bool inChars);
    void RemoveBox();
    clsBox* GetSelectedBox() const { return current_->SelectedBox; }
    void SetSelectedBox(clsBox* box);
    clsBox* GetBox(int index) const { return current_->GetBox(index); }
    clsBox* GetBox(const std::string& name) const { return current_->GetBox(name); }
    int GetBoxCount() const { return current_->GetBoxCount(); }
    clsBox* FindBoxAt(int x, int y) const { return current_->FindBoxAt(x, y); }
    int GetNames(const std::string& typeName, vornbase::clsCStrings& list) const;
    int GetScripts(const std::string& typeName,
                   vornbase::clsCollection<vornbase::clsStrings, vornbase::clsString>& scripts) const
    {
        return current_->GetScripts(typeName, scripts);
    }
    int X2Chars(int x) const { return current_->X2Chars(x); }
    int Y2Chars(int y) const { return current_->Y2Chars(y); }
    int Chars2X(int c) const { return current_->Chars2X(c); }
    int Chars2Y(int r) const { return current_->Chars2Y(r); }
    void AllineaXY(int& x, int& y) const;
    void SetUnlockAll(bool value) { current_->UnlockAll = value; }
    bool GetUnlockAll() const { return current_->UnlockAll; }
    InputStates CheckBoxMargin(int x, int y);
    std::string GetLabelCaption() const;
    void SetLabelCaption();
    void PreviousGraf();
    // The top-level chart and the level on view.
    clsGraf& Chart() { return *top_; }
    clsGraf& CurrentChart() { return *current_; }
    void DrawOn(vcl::TCanvas* canvas);

protected:
    void Paint() override;
    void Click() override;
    void DblClick() override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;

public:
    // Draws the band by inverting the pixels under it; a second call erases it.
    void Selezione();

private:
    // The band drawn only when hidden and erased only when shown.
    void ShowBand();
    void HideBand();

    std::unique_ptr<clsGraf> top_;
    clsGraf* current_;
    vcl::TPoint band0_;
    vcl::TPoint band1_;
    std::vector<vcl::TPoint> bandShown_;
    vcl::TPoint grab_;
    bool busy_ = false;
    InputStates inputState_ = vfcNothing;
    bool gridShow_ = false;
    bool gridAlignTo_ = true;
    vcl::TColor gridColor_ = 0xC0C0C0;
    QPointer<vcl::TImage> image_;
    QPointer<vcl::TLabel> label_;
    int previewLeft_ = 0;
    int previewTop_ = 0;
    int previewWidth_ = 0;
    int previewHeight_ = 0;
};

}  // namespace vorngrafica
