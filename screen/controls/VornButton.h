#pragma once
// The picture button of the tool bars: one picture of an image list, an optional short caption under it, and a
// thin frame showing the mouse over it or the focus. Bound to an action, it takes caption and picture from it.
#include "screen/platform/vcl/CustomControls.h"

#include <QPixmap>
#include <QPointer>

namespace vcl {
class TAction;
class TImageList;
}  // namespace vcl

namespace condavero {

class TVornButton : public vcl::TCustomControl {
public:
    explicit TVornButton(QWidget* parent);

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool value);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool value);
    int CaptionSpacing() const { return captionSpacing_; }
    void SetCaptionSpacing(int value);
    int PictureBorder() const { return pictureBorder_; }
    void SetPictureBorder(int value);
    vcl::TImageList* ImageList() const { return imageList_; }
    void SetImageList(vcl::TImageList* value);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int value);
    QString ShortCaption() const { return shortCaption_; }
    void SetShortCaption(const QString& value);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& value);
    vcl::TAction* Action() const { return action_; }
    void SetAction(vcl::TAction* action);
    bool NotifyMouseToParent = false;

    bool Pressed() const { return pressed_; }
    bool MouseOver() const { return mouseOver_; }
    const QPixmap& Picture() const { return picture_; }
    int CaptionHeight() const { return captionHeight_; }

    void Loaded();
    QString GetCaptionText() const;
    void SelectPicture();
    void AdjustSize();
    // The click of a mouse release or of Enter and Space: the action, else OnClick.
    void Click() override;
    vcl::TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ActionChange();
    void Paint() override;

    bool pressed_ = false;
    bool mouseOver_ = false;
    bool painting_ = false;
    QPixmap picture_;
    bool transparent_ = false;
    bool stretch_ = false;
    bool autoSize_ = false;
    bool showCaption_ = false;
    bool inMouseMove_ = false;
    int captionSpacing_ = 1;
    int pictureBorder_ = 0;
    int captionHeight_ = 0;
    int captionWidth_ = 0;
    vcl::TImageList* imageList_ = nullptr;
    int imageIndex_ = -1;
    QString shortCaption_;
    QString caption_;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    QPointer<vcl::TAction> action_;
};

}  // namespace condavero
