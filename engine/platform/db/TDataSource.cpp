/*
 * Joins data sets, sources and links through raw pointers recorded on both sides, so each attach
 * or detach updates the two ends together. An event enters at Notify, goes to the links first and
 * then to the source's own handler.
 */
#include "engine/platform/db/TDataSource.h"

#include <algorithm>

namespace db {

TDataLink::~TDataLink()
{
    // Leaves the source's list, so that no later Notify reaches a destroyed link.
    SetDataSource(nullptr);
}

void TDataLink::SetDataSource(TDataSource* source)
{
    if (source_ == source)
        return;
    if (source_ != nullptr)
        std::erase(source_->links_, this);
    source_ = source;
    if (source_ != nullptr)
        source_->links_.push_back(this);
}

TDataSet* TDataLink::DataSet() const
{
    return source_ != nullptr ? source_->DataSet() : nullptr;
}

bool TDataLink::Active() const
{
    return source_ != nullptr && source_->Enabled && source_->DataSet() != nullptr && source_->DataSet()->Active();
}

// Detaches without telling anyone: the handlers may belong to objects already gone.
TDataSource::~TDataSource()
{
    if (dataSet_ != nullptr)
        std::erase(dataSet_->sources_, this);
    // With source_ cleared, a link that outlives the source returns early from
    // SetDataSource(nullptr) and never touches the dead list.
    for (TDataLink* link : links_)
        link->source_ = nullptr;
}

void TDataSource::SetDataSet(TDataSet* dataSet)
{
    if (dataSet_ == dataSet)
        return;
    if (dataSet_ != nullptr)
        std::erase(dataSet_->sources_, this);
    dataSet_ = dataSet;
    if (dataSet_ != nullptr)
        dataSet_->sources_.push_back(this);
    Notify(TDataEvent::deDataSetChange, nullptr);
}

TDataSetState TDataSource::State() const
{
    return dataSet_ != nullptr ? dataSet_->State() : TDataSetState::dsInactive;
}

void TDataSource::Notify(TDataEvent event, TField* field)
{
    if (!Enabled)
        return;
    // Iterates over a copy because a link may attach or detach others while handling the event;
    // those detached meanwhile are skipped.
    const std::vector<TDataLink*> links = links_;
    for (TDataLink* link : links)
        if (std::find(links_.begin(), links_.end(), link) != links_.end())
            link->DataEvent(event, field);
    if (event == TDataEvent::deUpdateState) {
        if (OnStateChange)
            OnStateChange(this);
    } else if (OnDataChange) {
        OnDataChange(this, event == TDataEvent::deFieldChange ? field : nullptr);
    }
}

}  // namespace db
