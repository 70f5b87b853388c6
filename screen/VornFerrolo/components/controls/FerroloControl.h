#pragma once
// The base of the engine's data-aware components with a place on a form: a connected state announced to the
// listeners, one notification hub to listen and to tell, and the standard reaction to every kind of notice.
#include "screen/VornFerrolo/components/ComponentNotify.h"
#include "screen/platform/vcl/CustomControls.h"
#include "screen/platform/vcl/Graphics.h"

namespace ferrolo {

class TFerroloControl : public vcl::TCustomControl, public TNotifyComponent {
public:
    explicit TFerroloControl(QWidget* owner);
    // Disconnects (its clients hear nmDisconnected), then the hub tells its clients and sources it is going.
    ~TFerroloControl() override;

    bool GetConnected() const { return connected_; }
    // True reloads without the connect step; the new state is broadcast and OnConnectedChanged fired, also after a
    // failed connect.
    void SetConnected(bool value);
    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value) { readOnly_ = value; }
    bool GetAutoConnect() const { return autoConnect_; }
    void SetAutoConnect(bool value) { autoConnect_ = value; }
    bool GetNotifyEnabled() const { return Notifier().NotifyEnabled; }
    void SetNotifyEnabled(bool value) { Notifier().NotifyEnabled = value; }
    bool GetShowName() const { return showName_; }
    void SetShowName(bool value);
    // The control's own colour: descendants paint their background with it.
    vcl::TColor Color() const { return color_; }
    void SetColor(vcl::TColor color) { color_ = color; }

    vcl::TNotifyEvent OnConnectedChanged;

    // The reactions that descendants replace, in their fixed order.
    virtual void DataChanged(const clsNotifyMessage* message);
    virtual void CursorChanged(const clsNotifyMessage* message);
    virtual void ArrayIndexChanged(const clsNotifyMessage* message);
    virtual void CursorWillChange(const clsNotifyMessage* message);
    // The standard reaction; false for no message or when the reaction raised.
    virtual bool NotifyMe(const clsNotifyMessage* message);
    virtual bool Reload(bool connect);

protected:
    void NotifyMe(const clsNotifyMessage& message) override { NotifyMe(&message); }
    // A source is going: every property naming it becomes none.
    virtual void SourceGone(TNotifyComponent* source);
    void Annuncia(enmNotifyMessage kind, int queryId = 0, int row = 0);

private:
    bool readOnly_ = false;
    bool connected_ = false;
    bool autoConnect_ = true;
    bool showName_ = false;
    vcl::TColor color_ = vcl::clWindow;
};

// The hourglass for the length of a scope, then the cursor that was there.
class clsClessidra {
public:
    clsClessidra();
    ~clsClessidra();
    clsClessidra(const clsClessidra&) = delete;
    clsClessidra& operator=(const clsClessidra&) = delete;

private:
    vcl::TCursor prima_;
};

}  // namespace ferrolo
