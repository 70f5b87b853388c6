#pragma once
#include "engine/platform/db/TDataSet.h"

#include <functional>
#include <vector>

namespace db {

class TDataSource;

// Something that follows a data source: a master-detail link, a data-aware control.
class TDataLink {
public:
    TDataLink() = default;
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;
    virtual ~TDataLink();

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);
    TDataSet* DataSet() const;
    bool Active() const;

protected:
    virtual void DataEvent(TDataEvent event, TField* field) = 0;

private:
    friend class TDataSource;
    TDataSource* source_ = nullptr;
};

// Connects a data set to the links and controls that show it, and tells them of every change.
class TDataSource {
public:
    TDataSource() = default;
    explicit TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;
    ~TDataSource();

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* dataSet);
    TDataSetState State() const;

    bool Enabled = true;
    int Tag = 0;
    // Called when the record changes, the cursor moves, or the data set opens, closes or is read again; the field
    // is set when only that field changed.
    std::function<void(TDataSource*, TField*)> OnDataChange;
    std::function<void(TDataSource*)> OnStateChange;

private:
    friend class TDataSet;
    friend class TDataLink;
    void Notify(TDataEvent event, TField* field);

    TDataSet* dataSet_ = nullptr;
    std::vector<TDataLink*> links_;
};

}  // namespace db
