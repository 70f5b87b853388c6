#pragma once
#include "screen/platform/vcl/Controls.h"

#include <QAction>
#include <QIcon>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <functional>

namespace vcl {

class TImageList;

// An action: caption, shortcut, enabled and checked state shared by the menus and buttons that show it.
class TAction : public QAction {
    Q_OBJECT
public:
    explicit TAction(QObject* owner);

    QString Name() const { return objectName(); }
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);
    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible) { setVisible(visible); }
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& hint) { setToolTip(hint); }
    void SetShortCut(const QKeySequence& shortcut) { setShortcut(shortcut); }
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    int Tag = 0;
    QString HelpKeyword;

    // Runs OnExecute; false when it has none, the action is disabled or Consenti refuses.
    bool Execute();
    // Runs OnUpdate.
    void Update();

    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;
    // Asked before OnExecute, whoever set it: the form's rights hold whatever the form's own handler is.
    std::function<bool()> Consenti;

private:
    friend class TActionList;
    int imageIndex_ = -1;
    TImageList* images_ = nullptr;
};

// The actions of a form; their OnUpdate runs whenever the message loop runs out of messages.
class TActionList : public QObject {
    Q_OBJECT
public:
    explicit TActionList(QObject* owner);
    ~TActionList() override;

    TAction* Add(const QString& name, const QString& caption, TNotifyEvent onExecute = {});
    QList<TAction*> Actions() const { return findChildren<TAction*>(QString(), Qt::FindDirectChildrenOnly); }
    void SetImages(TImageList* images);
    TImageList* Images() const { return images_; }
    void UpdateActions();

    bool State = true;
    TNotifyEvent OnUpdate;

private:
    TImageList* images_ = nullptr;
};

// Every live action list updates its actions (the application's idle step).
void UpdateActionLists();

// A menu item: an action of its own or a linked TAction, with items of its own when it opens a sub-menu.
class TMenuItem : public QObject {
    Q_OBJECT
public:
    explicit TMenuItem(QObject* owner, QAction* action);

    QAction* Action() const { return action_; }
    QString Caption() const { return action_->text(); }
    // A sub-menu item; caption "-" is a separator.
    TMenuItem* Add(const QString& name, const QString& caption, TNotifyEvent onClick = {});
    TMenuItem* Add(const QString& name, TAction* action);
    QMenu* SubMenu();
    TNotifyEvent OnClick;

private:
    QAction* action_;
    QMenu* subMenu_ = nullptr;
};

// The main menu of a form.
class TMainMenu : public QMenuBar {
    Q_OBJECT
public:
    explicit TMainMenu(QWidget* form);
    TMenuItem* Add(const QString& name, const QString& caption);
};

class TPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TPopupMenu(QWidget* owner);
    TMenuItem* Add(const QString& name, const QString& caption, TNotifyEvent onClick = {});
    TMenuItem* Add(const QString& name, TAction* action);
    void Popup(int x, int y) { popup(QPoint(x, y)); }
    TNotifyEvent OnPopup;
};

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* owner);
    int Interval() const { return timer_.interval(); }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    TNotifyEvent OnTimer;

private:
    void Restart();
    QTimer timer_;
    bool enabled_ = true;
};

// Images by index; each comes from a PNG in the Qt resources.
class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QObject* owner, int width = 16, int height = 16);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Appends the PNG at `resource` (":/images/nuovo.png"); -1 when it cannot be read.
    int AddResource(const QString& resource);
    // Appends a picture made in code.
    int Add(const QIcon& icon);
    int Count() const { return static_cast<int>(icons_.size()); }
    QIcon Icon(int index) const;

private:
    int width_;
    int height_;
    QList<QIcon> icons_;
};

}  // namespace vcl
