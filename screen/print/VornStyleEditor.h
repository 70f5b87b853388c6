#pragma once

// A sample text drawn with one print style; a click lets the user choose the style's font.

#include "engine/VornBase/clsString.h"

#include <QWidget>

#include <functional>

namespace condavero {

class TVornStyle;

class TVornStyleEditor : public QWidget {
public:
    explicit TVornStyleEditor(QWidget* parent = nullptr);
    ~TVornStyleEditor() override;

    // The style is not owned and setting it does not repaint.
    void SetVornStyle(TVornStyle* style) { style_ = style; }
    TVornStyle* GetVornStyle() const { return style_; }
    // A different text is stored and repainted; an equal one changes nothing.
    void SetText(const vornbase::clsString& text);
    const vornbase::clsString& GetText() const { return text_; }
    void Click();
    std::function<void(TVornStyleEditor*)> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TVornStyle* style_ = nullptr;
    vornbase::clsString text_;
};

} // namespace condavero
