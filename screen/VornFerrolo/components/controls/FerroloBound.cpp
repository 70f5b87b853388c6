#include "screen/VornFerrolo/components/controls/FerroloBound.h"

#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "engine/VornBase/Traccia.h"

namespace ferrolo {

TFerroloDataSet* DataSetConnesso(const TFerroloDataSource* source)
{
    TFerroloDataSet* ds = source != nullptr ? source->GetFerroloDataSet() : nullptr;
    return ds != nullptr && ds->GetConnected() ? ds : nullptr;
}

TFerroloDataSource* TFerroloSourceClient::GetFerroloDataSource() const
{
    return source_.Get();
}

void TFerroloSourceClient::SetFerroloDataSource(TFerroloDataSource* source)
{
    try {
        source_.Lega(*this, "FFerroloDataSource", source);
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloSourceClient::SetFerroloDataSource");
    }
}

TFerroloDataSet* TFerroloSourceClient::DataSet() const
{
    return DataSetConnesso(GetFerroloDataSource());
}

bool TFerroloSourceClient::ForgetGoneSource(const clsNotifyMessage& message)
{
    return message.Kind == nmDestroying && source_.Dimentica(message.Sender);
}

bool TFerroloBound::NotifyMe(const clsNotifyMessage* message)
{
    if (message == nullptr)
        return false;
    try {
        TNotifyComponent::NotifyMe(*message);
        if (!ForgetGoneSource(*message) && message->Kind == nmDestroying)
            AltraFonteAndata(message->Sender);
        switch (message->Kind) {
        case nmDisconnected:
        case nmDestroying:
        case nmStructureChanged:
        case nmRefresh:
        case nmRemoveClient:
            ShowEmpty();
            break;
        case nmConnected:
        case nmReloaded:
        case nmDataChanged:
        case nmCursorChanged:
        case nmArrayIndexChanged:
            ShowData();
            break;
        default:
            break;
        }
        return true;
    } catch (...) {
        return false;
    }
}

vornbase::clsString TFerroloBound::LeggiTesto() const
{
    TFerroloDataSet* ds = DataSet();
    return ds != nullptr ? ds->GetTextFieldByName(fieldName_, -3, -1) : vornbase::clsString();
}

void TFerroloBound::ScriviTesto(const vornbase::clsString& text) const
{
    // Named by its number, the current row's write is announced to the other controls.
    if (TFerroloDataSet* ds = DataSet())
        ds->SetTextFieldByName(fieldName_, text, ds->GetCurrentRow(), -1);
}

int TFerroloBound::RigaOAggiunta(TFerroloDataSet& dataSet)
{
    const int riga = dataSet.GetCurrentRow();
    return riga >= 0 ? riga : dataSet.NewDataRow(true, false);
}

}  // namespace ferrolo
