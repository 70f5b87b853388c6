/*
 * Holds the link to one dataset as a raw pointer paired with a weak token, so that the link reads
 * as null once the token has expired. Changing the dataset moves this control's registration for
 * notifications from the old one to the new one.
 */
#include "VornFerrolo/components/controls/FerroloDataSource.h"

#include "VornFerrolo/components/controls/FerroloDataSet.h"

namespace ferrolo {

TFerroloDataSource::TFerroloDataSource(QWidget* owner) : TFerroloControl(owner)
{
    setVisible(false);
    SetShowName(false);
}

TFerroloDataSet* TFerroloDataSource::GetFerroloDataSet() const
{
    return dataSetAlive_.expired() ? nullptr : dataSet_;
}

void TFerroloDataSource::SetFerroloDataSet(TFerroloDataSet* dataSet)
{
    TFerroloDataSet* vecchio = GetFerroloDataSet();
    if (dataSet == vecchio)
        return;
    // An old dataset whose token has expired already reads as null here, so it is not called.
    if (vecchio != nullptr)
        vecchio->Notifier().RemoveClient(this);
    dataSet_ = dataSet;
    dataSetAlive_ = dataSet != nullptr ? dataSet->AliveToken() : std::weak_ptr<const int>();
    if (dataSet != nullptr)
        dataSet->Notifier().AddClient(this, kTuttiINotifiche);
    Notifier().AddSource("FerroloDataSet", dataSet);
}

void TFerroloDataSource::SourceGone(TNotifyComponent* source)
{
    // A notice about another source leaves the link alone.
    if (source == dataSet_) {
        dataSet_ = nullptr;
        dataSetAlive_.reset();
    }
}

}  // namespace ferrolo
