#pragma once
// Links one data set to the visible data-aware controls: they register with the data source, which relays the data
// set's notices while connected.
#include "screen/VornFerrolo/components/controls/FerroloControl.h"

#include <memory>

namespace ferrolo {

class TFerroloDataSet;

class TFerroloDataSource : public TFerroloControl {
public:
    explicit TFerroloDataSource(QWidget* owner);

    // None once that data set is gone.
    TFerroloDataSet* GetFerroloDataSet() const;
    // Neither connects nor reloads.
    void SetFerroloDataSet(TFerroloDataSet* dataSet);

protected:
    void SourceGone(TNotifyComponent* source) override;

private:
    clsRiferimento<TFerroloDataSet> dataSet_;
};

}  // namespace ferrolo
