#pragma once
// The engine's in-place text editor: a control that edits one text through a memo lying over part of it. Where the
// text comes from and where the editor goes are its virtual operations, which the grids and trees replace.
#include "screen/VornFerrolo/components/controls/Alignment.h"
#include "screen/VornFerrolo/components/controls/FerroloControl.h"
#include "screen/controls/VornLabel.h"

#include <QString>

namespace vcl {
class TButton;
}

namespace ferrolo {

class TFerrEdit;

enum TFerrEditOption { feSelectOnfocus = 1 };

// The in-place editor: every key and focus change goes to the editing control first.
class TFerrMemo : public condavero::TVornMemo {
public:
    explicit TFerrMemo(QWidget* owner);
    // The editing control, or none when the owner is not one.
    TFerrEdit* Edit = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void DoEnter() override;
    void DoExit() override;
};

class TFerrEdit : public TFerroloControl {
public:
    explicit TFerrEdit(QWidget* owner);
    ~TFerrEdit() override;

    TFerrMemo* Editor() const { return editor_; }
    bool GetMaximizeEditor() const { return maximizeEditor_; }
    // A change stores a pending edit first, then reopens the editor with the focus.
    void SetMaximizeEditor(bool value);
    condavero::TScrollStyle GetScrollBars() const { return scrollBars_; }
    void SetScrollBars(condavero::TScrollStyle value) { scrollBars_ = value; }
    TAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    int GetEditOptions() const { return editOptions_; }
    void SetEditOptions(int value) { editOptions_ = value; }
    // The editor's text differs from the one it was filled with.
    bool Modified();
    // Stores a pending change, then shows or hides the editor as asked.
    void SaveEditorChanges(bool keepVisible);

    QString OldText;
    bool WantReturns = false;
    bool WantTabs = false;
    bool WordWrap = false;
    vcl::TNotifyEvent OnEditChanged;
    // Asks the grid for an OK button in its corner cell.
    bool ShowOkButton = false;
    vcl::TButton* OkButton = nullptr;

    virtual QString GetSourceText();
    virtual void SetSourceText(const QString& text);
    virtual QString GetEditText();
    virtual void SetEditText(const QString& text);
    virtual void ButtonClick(QObject* sender);
    virtual void EditorResized(const vcl::TRect& frame);
    virtual void SetEditorFrame(vcl::TRect frame, bool visible);
    virtual vcl::TRect GetEditorFrame();
    virtual void CreateEditor();
    virtual bool EditorKeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual bool EditorKeyPress(char& key);
    // Places, fills and shows (or hides) the editor; false when that failed.
    virtual bool SetEditor(bool show, bool focus);

    void DataChanged(const clsNotifyMessage* message) override;
    void CursorChanged(const clsNotifyMessage* message) override;
    void ArrayIndexChanged(const clsNotifyMessage* message) override;
    void CursorWillChange(const clsNotifyMessage* message) override;

protected:
    void Resize() override;

private:
    TFerrMemo* editor_ = nullptr;
    bool maximizeEditor_ = false;
    bool saving_ = false;
    bool collocato_ = false;
    condavero::TScrollStyle scrollBars_ = condavero::ssNone;
    TAlignment alignment_ = taLeftJustify;
    int editOptions_ = 0;
};

}  // namespace ferrolo
