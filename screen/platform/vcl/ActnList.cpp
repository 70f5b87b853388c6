#include "screen/platform/vcl/ActnList.h"

#include "screen/platform/vcl/Application.h"

#include <QPixmap>

#include <algorithm>
#include <vector>

namespace vcl {

namespace {

std::vector<TActionList*>& LiveLists()
{
    static std::vector<TActionList*> lists;
    return lists;
}

QAction* Separator(QObject* owner, const QString& caption)
{
    auto* action = new QAction(caption, owner);
    action->setSeparator(caption == QLatin1String("-"));
    return action;
}

}  // namespace

TAction::TAction(QObject* owner) : QAction(owner)
{
    connect(this, &QAction::triggered, this, [this] { Guarded(this, [&] { Execute(); }); });
}

void TAction::SetChecked(bool checked)
{
    setCheckable(true);
    setChecked(checked);
}

void TAction::SetImageIndex(int index)
{
    imageIndex_ = index;
    setIcon(images_ != nullptr ? images_->Icon(index) : QIcon());
}

bool TAction::Execute()
{
    if (!isEnabled() || !OnExecute || (Consenti && !Consenti()))
        return false;
    OnExecute(this);
    return true;
}

void TAction::Update()
{
    if (OnUpdate)
        OnUpdate(this);
}

TActionList::TActionList(QObject* owner) : QObject(owner)
{
    LiveLists().push_back(this);
}

TActionList::~TActionList()
{
    auto& lists = LiveLists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

TAction* TActionList::Add(const QString& name, const QString& caption, TNotifyEvent onExecute)
{
    auto* action = new TAction(this);
    action->setObjectName(name);
    action->setText(caption);
    action->OnExecute = std::move(onExecute);
    action->images_ = images_;
    return action;
}

void TActionList::SetImages(TImageList* images)
{
    images_ = images;
    for (TAction* action : Actions()) {
        action->images_ = images;
        action->SetImageIndex(action->imageIndex_);
    }
}

void TActionList::UpdateActions()
{
    if (!State)
        return;
    if (OnUpdate)
        OnUpdate(this);
    for (TAction* action : Actions())
        action->Update();
}

void UpdateActionLists()
{
    // A handler may free a list: walk a copy and skip lists gone meanwhile.
    const std::vector<TActionList*> lists = LiveLists();
    for (TActionList* list : lists)
        if (std::find(LiveLists().begin(), LiveLists().end(), list) != LiveLists().end())
            list->UpdateActions();
}

TMenuItem::TMenuItem(QObject* owner, QAction* action) : QObject(owner), action_(action)
{
    connect(action_, &QAction::triggered, this, [this] {
        if (OnClick)
            Guarded(this, [&] { OnClick(this); });
    });
}

QMenu* TMenuItem::SubMenu()
{
    if (subMenu_ == nullptr) {
        subMenu_ = new QMenu(action_->text());
        subMenu_->setObjectName(objectName() + QStringLiteral("Menu"));
        connect(this, &QObject::destroyed, subMenu_, &QObject::deleteLater);
        action_->setMenu(subMenu_);
    }
    return subMenu_;
}

TMenuItem* TMenuItem::Add(const QString& name, const QString& caption, TNotifyEvent onClick)
{
    QAction* action = Separator(this, caption);
    SubMenu()->addAction(action);
    auto* item = new TMenuItem(this, action);
    item->setObjectName(name);
    item->OnClick = std::move(onClick);
    return item;
}

TMenuItem* TMenuItem::Add(const QString& name, TAction* action)
{
    SubMenu()->addAction(action);
    auto* item = new TMenuItem(this, action);
    item->setObjectName(name);
    return item;
}

TMainMenu::TMainMenu(QWidget* form) : QMenuBar(form) {}

TMenuItem* TMainMenu::Add(const QString& name, const QString& caption)
{
    QAction* action = Separator(this, caption);
    addAction(action);
    auto* item = new TMenuItem(this, action);
    item->setObjectName(name);
    return item;
}

TPopupMenu::TPopupMenu(QWidget* owner) : QMenu(owner)
{
    connect(this, &QMenu::aboutToShow, this, [this] {
        if (OnPopup)
            Guarded(this, [&] { OnPopup(this); });
    });
}

TMenuItem* TPopupMenu::Add(const QString& name, const QString& caption, TNotifyEvent onClick)
{
    QAction* action = Separator(this, caption);
    addAction(action);
    auto* item = new TMenuItem(this, action);
    item->setObjectName(name);
    item->OnClick = std::move(onClick);
    return item;
}

TMenuItem* TPopupMenu::Add(const QString& name, TAction* action)
{
    addAction(action);
    auto* item = new TMenuItem(this, action);
    item->setObjectName(name);
    return item;
}

TTimer::TTimer(QObject* owner) : QObject(owner)
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (OnTimer)
            Guarded(this, [&] { OnTimer(this); });
    });
    // The timer starts once its owner has had the chance to set it up, as a component loaded with its form.
    QTimer::singleShot(0, this, [this] { Restart(); });
}

void TTimer::SetInterval(int milliseconds)
{
    timer_.setInterval(milliseconds);
    Restart();
}

void TTimer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    Restart();
}

void TTimer::Restart()
{
    if (enabled_ && timer_.interval() > 0)
        timer_.start();
    else
        timer_.stop();
}

TImageList::TImageList(QObject* owner, int width, int height) : QObject(owner), width_(width), height_(height) {}

int TImageList::AddResource(const QString& resource)
{
    const QPixmap pixmap(resource);
    if (pixmap.isNull())
        return -1;
    icons_.push_back(QIcon(pixmap));
    return Count() - 1;
}

int TImageList::Add(const QIcon& icon)
{
    icons_.push_back(icon);
    return Count() - 1;
}

QIcon TImageList::Icon(int index) const
{
    return index >= 0 && index < Count() ? icons_[index] : QIcon();
}

}  // namespace vcl
