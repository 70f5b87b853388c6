#pragma once
// The binding shared by the class library's controls made data-aware: one field of the current row of the data set
// behind a data source, shown on the notices that change it and emptied on those that take it away.
#include "engine/VornBase/clsString.h"
#include "screen/VornFerrolo/components/ComponentNotify.h"

namespace ferrolo {

class TFerroloDataSet;
class TFerroloDataSource;

// A control listening to one data source: registered with it for every kind, recorded among its own sources under
// "FFerroloDataSource", and none once that source is gone.
class TFerroloSourceClient : public TNotifyComponent {
public:
    TFerroloDataSource* GetFerroloDataSource() const;
    // Registers with the new source for every kind; nothing is loaded until the data set tells.
    void SetFerroloDataSource(TFerroloDataSource* source);

protected:
    // The data set behind the data source while it is connected; none otherwise.
    TFerroloDataSet* DataSet() const;
    // On nmDestroying from the data source, forgets it; true when the message was that.
    bool ForgetGoneSource(const clsNotifyMessage& message);

private:
    clsRiferimento<TFerroloDataSource> source_;
};

class TFerroloBound : public TFerroloSourceClient {
public:
    const vornbase::clsString& GetFieldName() const { return fieldName_; }
    // Only stores the name: the shown value follows at the next notice.
    void SetFieldName(const vornbase::clsString& name) { fieldName_ = name; }

    // Reads the field when connected, the empty value otherwise.
    virtual void ShowData() = 0;
    // True when a message was given and handled without failure.
    virtual bool NotifyMe(const clsNotifyMessage* message);

protected:
    virtual void ShowEmpty() = 0;
    // Another source than the data source is going.
    virtual void AltraFonteAndata(const TNotifyComponent*) {}
    void NotifyMe(const clsNotifyMessage& message) override { NotifyMe(&message); }
    // The field of the current row, as text and as an int.
    vornbase::clsString LeggiTesto() const;
    void ScriviTesto(const vornbase::clsString& text) const;
    // The data set's current row, or a new one appended and made current when it has none; -1 on failure.
    static int RigaOAggiunta(TFerroloDataSet& dataSet);

private:
    vornbase::clsString fieldName_;
};

// The data set of a data source, while it is connected.
TFerroloDataSet* DataSetConnesso(const TFerroloDataSource* source);

}  // namespace ferrolo
