#include "screen/VornFerrolo/components/controls/FerroloControl.h"
#include "engine/VornBase/Traccia.h"

namespace ferrolo {

clsClessidra::clsClessidra() : prima_(vcl::Screen()->Cursor())
{
    vcl::Screen()->SetCursor(vcl::crHourGlass);
}

clsClessidra::~clsClessidra()
{
    vcl::Screen()->SetCursor(prima_);
}

TFerroloControl::TFerroloControl(QWidget* owner) : vcl::TCustomControl(owner)
{
    resize(32, 32);
}

TFerroloControl::~TFerroloControl()
{
    try {
        SetConnected(false);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloControl::~TFerroloControl");
    }
    MarkDestroying();
}

void TFerroloControl::SetConnected(bool value)
{
    if (value == connected_)
        return;
    connected_ = value && Reload(false);
    Annuncia(connected_ ? nmConnected : nmDisconnected);
    if (OnConnectedChanged)
        OnConnectedChanged(this);
    Invalidate();
}

void TFerroloControl::SetShowName(bool value)
{
    if (value == showName_)
        return;
    showName_ = value;
    Invalidate();
}

void TFerroloControl::DataChanged(const clsNotifyMessage*) {}

void TFerroloControl::CursorChanged(const clsNotifyMessage*) {}

void TFerroloControl::ArrayIndexChanged(const clsNotifyMessage*) {}

void TFerroloControl::CursorWillChange(const clsNotifyMessage*) {}

bool TFerroloControl::Reload(bool connect)
{
    const clsClessidra clessidra;
    if (Loading || Destroying())
        return false;
    try {
        SetConnected(false);
        if (connect)
            SetConnected(true);
        return true;
    } catch (...) {
        SetConnected(false);
        return false;
    }
}

bool TFerroloControl::NotifyMe(const clsNotifyMessage* message)
{
    if (message == nullptr)
        return false;
    try {
        bool avanti = true;
        switch (message->Kind) {
        case nmDisconnected:
            SetConnected(false);
            break;
        case nmConnected:
            if (autoConnect_) {
                SetConnected(true);
                avanti = false;
            } else {
                CursorChanged(message);
            }
            break;
        case nmReloaded:
        case nmStructureChanged:
        case nmRefresh:
            if (connected_)
                Reload(true);
            break;
        case nmDestroying:
            SetConnected(false);
            Notifier().ForgetSource(message->Sender);
            SourceGone(message->Sender);
            break;
        case nmDataChanged:
            if (connected_)
                DataChanged(message);
            break;
        case nmCursorWillChange:
            if (connected_)
                CursorWillChange(message);
            break;
        case nmCursorChanged:
            if (connected_)
                CursorChanged(message);
            break;
        case nmArrayIndexChanged:
            if (connected_)
                ArrayIndexChanged(message);
            break;
        case nmRemoveClient:
            Notifier().RemoveClient(message->Sender);
            break;
        default:
            break;
        }
        if (connected_ && avanti)
            Notifier().Notify(*message);
        return true;
    } catch (...) {
        return false;
    }
}

void TFerroloControl::SourceGone(TNotifyComponent*) {}

void TFerroloControl::Annuncia(enmNotifyMessage kind, int queryId, int row)
{
    Notifier().Notify(clsNotifyMessage{this, kind, queryId, row});
}

}  // namespace ferrolo
