#pragma once
// A label whose caption stands over shadow copies shifted down and to the right, optionally over a tiled picture;
// and the memo base of the engine's edit controls.
#include "screen/platform/vcl/StdCtrls.h"

#include <QPointer>
#include <QRect>

namespace vcl {
class TImage;
}

namespace condavero {

class TVornLabel : public vcl::TLabel {
public:
    explicit TVornLabel(QWidget* parent);

    vcl::TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(vcl::TColor color);
    int ShadowWidth() const { return shadowWidth_; }
    void SetShadowWidth(int width);
    // Its picture is tiled over the label; not owned.
    vcl::TImage* Image = nullptr;
    // While set (the form is being built) the label paints as a plain label.
    bool Loading = false;
    // Where the caption starts for a caption of that width, by the label's alignment.
    int CaptionLeft(int textWidth) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    vcl::TColor shadowColor_ = vcl::clBlack;
    int shadowWidth_ = 0;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TVornMemo : public vcl::TMemo {
public:
    explicit TVornMemo(QWidget* parent);

    bool WordWrap() const;
    void SetWordWrap(bool wrap);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style);
    bool WantReturns = true;
    // Records the bounds the control stands for without moving, realigning or repainting it.
    void SetBoundsRectNoRefresh(const QRect& rect) { recordedBounds_ = rect; }
    QRect RecordedBounds() const { return recordedBounds_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TScrollStyle scrollBars_ = ssNone;
    QRect recordedBounds_;
};

}  // namespace condavero
