/*
 * Holds one data set reference for a component that hides itself when built; the reference is
 * linked through this object, so that SourceGone can drop it once its source disappears.
 */
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"

#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"

namespace ferrolo {

TFerroloDataSource::TFerroloDataSource(QWidget* owner) : TFerroloControl(owner)
{
    setVisible(false);
    SetShowName(false);
}

TFerroloDataSet* TFerroloDataSource::GetFerroloDataSet() const
{
    return dataSet_.Get();
}

void TFerroloDataSource::SetFerroloDataSet(TFerroloDataSet* dataSet)
{
    dataSet_.Lega(*this, "FerroloDataSet", dataSet);
}

void TFerroloDataSource::SourceGone(TNotifyComponent* source)
{
    dataSet_.Dimentica(source);
}

}  // namespace ferrolo
