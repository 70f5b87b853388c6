/*
 * Shows a sample text in one print style and lets a click change that style's font. The style is
 * borrowed and edited directly, so it must outlive the widget or be replaced through SetVornStyle,
 * and a font chosen here takes effect wherever the style is used. Painting reads the style afresh
 * each time, and a left click ends in Click, which can also be called from code.
 */
#include "screen/print/VornStyleEditor.h"

#include "screen/print/VornStyle.h"

#include "screen/controls/TextDraw.h"
#include "screen/platform/vcl/Dialogs.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/Traccia.h"

#include <QMouseEvent>
#include <QPainter>

namespace condavero {

TVornStyleEditor::TVornStyleEditor(QWidget* parent) : QWidget(parent) {}

TVornStyleEditor::~TVornStyleEditor() = default;

void TVornStyleEditor::SetText(const vornbase::clsString& text)
{
    if (text.Length() == text_.Length() && text.Compare(text_) == 0) {
        return;
    }
    text_ = text;
    update();
}

void TVornStyleEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    vcl::TCanvas canvas(&painter);
    canvas.Brush().SetStyle(vcl::bsSolid);
    canvas.Brush().SetColor(0xF0FBFF);
    canvas.FillRect(vcl::Rect(0, 0, width(), height()));
    // A style without a brush, font or pen shows the background alone.
    if (style_ == nullptr || !style_->Brush || !style_->Font || !style_->Pen) {
        return;
    }
    // The canvas gets copies of the brush, font and pen, so drawing cannot alter the style. The
    // exception is stopped here because Qt does not support one leaving an event handler.
    try {
        canvas.Brush().Assign(*style_->Brush);
        canvas.Font().Assign(*style_->Font);
        canvas.Pen().Assign(*style_->Pen);
        TextDraw(&canvas, text_, vcl::Rect(0, 0, width(), height()), style_->Frame, 0, 0, 2, 2, false, 30, 0x808080,
                 vcl::clNone, 0, 0, 0);
    } catch (...) {
        // What was drawn stays.
        vornbase::TracciaEccezione("TVornStyleEditor::paintEvent");
    }
}

// OnClick is called in every case, even without a style or when the dialog is cancelled, so its
// receiver cannot take the call as a sign of a new font.
void TVornStyleEditor::Click()
{
    if (style_ != nullptr) {
        vcl::TFontDialog dialog;
        if (style_->Font) {
            dialog.Font = style_->Font->ToQFont();
        }
        if (dialog.Execute()) {
            // Starting from a copy of the present font keeps what the dialog's result is not asked
            // for, such as the colour.
            vcl::TFont font;
            if (style_->Font) {
                font.Assign(*style_->Font);
            }
            font.SetName(dialog.Font.family());
            // QFont gives -1 as point size when the size was set in pixels; the previous size is
            // kept then.
            font.SetSize(dialog.Font.pointSize() > 0 ? dialog.Font.pointSize() : font.Size());
            vcl::TFontStyles styles;
            if (dialog.Font.bold()) {
                styles << vcl::fsBold;
            }
            if (dialog.Font.italic()) {
                styles << vcl::fsItalic;
            }
            if (dialog.Font.underline()) {
                styles << vcl::fsUnderline;
            }
            if (dialog.Font.strikeOut()) {
                styles << vcl::fsStrikeOut;
            }
            font.SetStyle(styles);
            style_->AssignFont(font);
        }
    }
    if (OnClick) {
        OnClick(this);
    }
}

void TVornStyleEditor::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A press that is dragged off the widget before the release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Click();
    }
}

} // namespace condavero
