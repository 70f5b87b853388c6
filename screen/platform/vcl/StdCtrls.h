#pragma once
#include "screen/platform/vcl/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>

class QShortcut;
class QShowEvent;

namespace vcl {

class TAction;

class TLabel : public TWidget<QLabel> {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    void SetFocusControl(QWidget* control) { setBuddy(control); }
    TNotifyEvent OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TEdit : public TWidget<QLineEdit> {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent);
    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }
    int MaxLength() const { return maxLength(); }
    void SetMaxLength(int length) { setMaxLength(length > 0 ? length : 32767); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    void SelectAll() { selectAll(); }
    TNotifyEvent OnChange;
};

// A push button; a ModalResult other than mrNone closes its modal form with that result.
class TButton : public TWidget<QPushButton> {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    int ModalResult = 0;
    bool Default() const { return isDefault(); }
    void SetDefault(bool value) { setDefault(value); }
    // Escape presses the cancel button of the form.
    bool Cancel = false;
    void SetAction(TAction* action);
    // Runs OnClick (or the action) as a click does.
    void Click() { click(); }
    TNotifyEvent OnClick;

protected:
    // Only a cancel button listens for Escape: with one shortcut per button the key would be ambiguous.
    void showEvent(QShowEvent* event) override;

private:
    TAction* action_ = nullptr;
    QShortcut* escape_ = nullptr;
};

class TCheckBox : public TWidget<QCheckBox> {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
    TNotifyEvent OnClick;
};

class TRadioButton : public TWidget<QRadioButton> {
    Q_OBJECT
public:
    explicit TRadioButton(QWidget* parent);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
    TNotifyEvent OnClick;
};

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TWidget<QComboBox> {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent);
    void SetStyle(TComboBoxStyle style) { setEditable(style == csDropDown); }
    QStringList Items() const;
    void SetItems(const QStringList& items);
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }
    QString Text() const { return currentText(); }
    void SetText(const QString& text);
    TNotifyEvent OnChange;
};

class TListBox : public TWidget<QListWidget> {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent);
    QStringList Items() const;
    void SetItems(const QStringList& items);
    int ItemIndex() const { return currentRow(); }
    void SetItemIndex(int index) { setCurrentRow(index); }
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
};

class TMemo : public TWidget<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent);
    // Lines end in CR LF, as the class library gives them.
    QString Text() const;
    void SetText(const QString& text);
    QStringList Lines() const;
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    bool WantTabs = false;
    TNotifyEvent OnChange;

protected:
    bool TakesTabs() const override { return WantTabs; }
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TWidget<QFrame> {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetBevelOuter(TBevelCut bevel);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};

class TGroupBox : public TWidget<QGroupBox> {
    Q_OBJECT
public:
    explicit TGroupBox(QWidget* parent);
    QString Caption() const { return title(); }
    void SetCaption(const QString& caption) { setTitle(caption); }
};

class TTabSheet;

class TPageControl : public TWidget<QTabWidget> {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent);
    TTabSheet* AddPage(const QString& name, const QString& caption);
    int PageCount() const { return count(); }
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index) { setCurrentIndex(index); }
    // Tabs on as many rows as the width needs, the current tab's row next to the page; else one row that scrolls.
    bool MultiLine() const;
    void SetMultiLine(bool multiLine);
    TNotifyEvent OnChange;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class TTabSheet;
    // What the tab widget paints of its own: its size, the places of its bar, pages and corners, the current tab.
    struct Frame {
        QSize Size;
        QRect Bar;
        QRect Pages;
        QSize BarSize;
        QSize LeftCorner;
        QSize RightCorner;
        QRect BarRect;
        QRect Current;
        int Shape = 0;
        bool operator==(const Frame&) const = default;
    };
    Frame CurrentFrame() const;
    // The tab widget lays itself out and asks a paint of all of itself at each change of its tabs, also when a tab
    // hidden and shown again in one go leaves it as it was: the change runs without that paint, which is asked when
    // control returns to the event loop and only if the widget would not show what it showed.
    void WithoutWholePaint(const std::function<void()>& change);
    Frame shown_;
    // Some part was painted since with another frame than the one shown.
    bool mixed_ = false;
    bool checkPending_ = false;
};

class TTabSheet : public TWidget<QWidget> {
    Q_OBJECT
public:
    explicit TTabSheet(QWidget* parent);
    int PageIndex() const;
    bool TabVisible() const;
    void SetTabVisible(bool visible);

private:
    friend class TPageControl;
    TPageControl* control_ = nullptr;
};

class TProgressBar : public TWidget<QProgressBar> {
    Q_OBJECT
public:
    explicit TProgressBar(QWidget* parent);
    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }
    void SetMax(int max) { setMaximum(max); }
    void SetMin(int min) { setMinimum(min); }
};

class TStatusBar : public TWidget<QStatusBar> {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent);
    QString SimpleText() const { return currentMessage(); }
    void SetSimpleText(const QString& text) { showMessage(text); }
};

}  // namespace vcl
