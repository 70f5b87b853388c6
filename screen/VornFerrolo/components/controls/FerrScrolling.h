#pragma once
// The in-place editor with a horizontal and a vertical scroll bar, and the free area the bars leave: the base of
// the grids and the trees.
#include "screen/VornFerrolo/components/controls/FerrEdit.h"

class QScrollBar;

namespace ferrolo {

class TFerrScrolling : public TFerrEdit {
public:
    explicit TFerrScrolling(QWidget* owner);

    QScrollBar* GetHorizontalScrollBar() const { return horizontal_; }
    QScrollBar* GetVerticalScrollBar() const { return vertical_; }
    // Both bars at position 0 of 0..100.
    void ResetScrollBars();
    bool GetShowScrollBars() const { return showScrollBars_; }
    // Without bars they are hidden outside the control, and the free area is the whole client area.
    void SetShowScrollBars(bool value);
    int FreeWidth() const;
    int FreeHeight() const;
    vcl::TRect FreeRect() const;

    virtual void HorizontalScrollBarChanged(QObject* sender);
    virtual void VerticalScrollBarChanged(QObject* sender);

protected:
    void Resize() override;

private:
    void Disponi();

    QScrollBar* horizontal_ = nullptr;
    QScrollBar* vertical_ = nullptr;
    bool showScrollBars_ = true;
};

}  // namespace ferrolo
