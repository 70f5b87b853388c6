#include "screen/VornFerrolo/components/controls/FerrEdit.h"
#include "engine/VornBase/Traccia.h"

#include <QKeyEvent>
#include <QTextCursor>

namespace ferrolo {

TFerrMemo::TFerrMemo(QWidget* owner) : condavero::TVornMemo(owner), Edit(dynamic_cast<TFerrEdit*>(owner))
{
    WantReturns = false;
    WantTabs = false;
    SetWordWrap(false);
}

void TFerrMemo::keyPressEvent(QKeyEvent* event)
{
    if (Edit == nullptr) {
        condavero::TVornMemo::keyPressEvent(event);
        return;
    }
    int key = vcl::VirtualKey(event->key());
    if (key != 0 && Edit->EditorKeyDown(key, event->modifiers()) && key == 0)
        return;
    const QString testo = event->text();
    if (testo.size() == 1 && testo.at(0).unicode() < 128) {
        char carattere = static_cast<char>(testo.at(0).unicode());
        if (Edit->EditorKeyPress(carattere)) {
            if (carattere == 0)
                return;
            // Handled, the key goes to the text as it is: a Return breaks the line.
            vcl::TMemo::keyPressEvent(event);
            return;
        }
    }
    condavero::TVornMemo::keyPressEvent(event);
}

void TFerrMemo::DoEnter()
{
    if (Edit != nullptr) {
        try {
            Edit->SetEditor(isVisible(), hasFocus());
        } catch (...) {
            vornbase::TracciaEccezione("TFerrMemo::DoEnter");
        }
    }
    condavero::TVornMemo::DoEnter();
}

void TFerrMemo::DoExit()
{
    if (Edit != nullptr) {
        try {
            Edit->SaveEditorChanges(isVisible());
        } catch (...) {
            vornbase::TracciaEccezione("TFerrMemo::DoExit");
        }
    }
    condavero::TVornMemo::DoExit();
}

TFerrEdit::TFerrEdit(QWidget* owner) : TFerroloControl(owner)
{
    try {
        CreateEditor();
    } catch (...) {
        vornbase::TracciaEccezione("TFerrEdit::TFerrEdit");
    }
}

TFerrEdit::~TFerrEdit() = default;

void TFerrEdit::CreateEditor()
{
    editor_ = new TFerrMemo(this);
    editor_->Edit = this;
    static constexpr Qt::Alignment allineamenti[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    editor_->document()->setDefaultTextOption(QTextOption(allineamenti[alignment_]));
    editor_->setFont(font());
    editor_->hide();
    editor_->SetReadOnly(GetReadOnly());
}

QString TFerrEdit::GetSourceText()
{
    return QString();
}

void TFerrEdit::SetSourceText(const QString&) {}

QString TFerrEdit::GetEditText()
{
    return QString();
}

void TFerrEdit::SetEditText(const QString&) {}

void TFerrEdit::ButtonClick(QObject*) {}

void TFerrEdit::EditorResized(const vcl::TRect&) {}

vcl::TRect TFerrEdit::GetEditorFrame()
{
    return vcl::Rect(0, 0, width() - 1, height() - 1);
}

bool TFerrEdit::EditorKeyDown(int&, Qt::KeyboardModifiers)
{
    return false;
}

bool TFerrEdit::EditorKeyPress(char&)
{
    return false;
}

bool TFerrEdit::Modified()
{
    return GetEditText() != OldText;
}

bool TFerrEdit::SetEditor(bool show, bool focus)
{
    if (Loading || Destroying() || editor_ == nullptr)
        return false;
    try {
        const vcl::TRect frame = GetEditorFrame();
        if (maximizeEditor_)
            editor_->setGeometry(0, 0, width() - 1, height() - 1);
        else
            editor_->setGeometry(frame.Left, frame.Top, std::min(frame.Right - frame.Left, width() - frame.Left),
                                 frame.Bottom - frame.Top - 1);
        EditorResized(frame);
        collocato_ = true;
        editor_->setFrameShape(QFrame::NoFrame);
        QPalette tavolozza = editor_->palette();
        tavolozza.setColor(QPalette::Base, QColor(255, 255, 220));
        editor_->setPalette(tavolozza);
        SetEditText(GetSourceText());
        OldText = GetEditText();
        editor_->setVisible(show);
        if (show) {
            editor_->raise();
            if (focus && editor_->CanFocus())
                editor_->setFocus();
            editor_->update();
        }
        if ((editOptions_ & feSelectOnfocus) != 0)
            editor_->selectAll();
        return true;
    } catch (...) {
        return false;
    }
}

void TFerrEdit::SaveEditorChanges(bool keepVisible)
{
    if (editor_ == nullptr)
        return;
    try {
        if (editor_->isVisibleTo(this) && Modified() && !saving_) {
            saving_ = true;
            try {
                SetSourceText(GetEditText());
                OldText = GetEditText();
            } catch (...) {
                saving_ = false;
                throw;
            }
            saving_ = false;
            if (OnEditChanged)
                OnEditChanged(this);
        }
        editor_->setVisible(keepVisible);
    } catch (...) {
        // A store that fails leaves the change pending.
        vornbase::TracciaEccezione("TFerrEdit::SaveEditorChanges");
    }
}

void TFerrEdit::SetMaximizeEditor(bool value)
{
    if (editor_ == nullptr || value == maximizeEditor_)
        return;
    SaveEditorChanges(true);
    maximizeEditor_ = value;
    SetEditor(true, true);
}

void TFerrEdit::SetEditorFrame(vcl::TRect frame, bool visible)
{
    if (editor_ == nullptr)
        return;
    // An editor never placed has no place to show in yet.
    editor_->setVisible(visible && collocato_);
    editor_->SetBoundsRectNoRefresh(QRect(frame.Left, frame.Top, frame.Right - frame.Left - 1,
                                          frame.Bottom - frame.Top - 1));
}

void TFerrEdit::DataChanged(const clsNotifyMessage*)
{
    if (editor_ != nullptr)
        SetEditor(editor_->isVisibleTo(this), false);
}

void TFerrEdit::CursorChanged(const clsNotifyMessage*)
{
    if (editor_ != nullptr)
        SetEditor(editor_->isVisibleTo(this), false);
}

void TFerrEdit::ArrayIndexChanged(const clsNotifyMessage*)
{
    if (editor_ == nullptr)
        return;
    SetEditor(editor_->isVisibleTo(this), false);
    if (editor_->CanFocus())
        editor_->setFocus();
}

void TFerrEdit::CursorWillChange(const clsNotifyMessage*)
{
    if (editor_ != nullptr)
        SaveEditorChanges(editor_->isVisibleTo(this));
}

void TFerrEdit::Resize()
{
    TFerroloControl::Resize();
    SetEditorFrame(GetEditorFrame(), true);
}

}  // namespace ferrolo
