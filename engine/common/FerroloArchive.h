#pragma once
// The engine archive component as the application object uses it (the engine's components implement it); without
// one the application's archive operations do nothing.
#include "engine/VornBase/clsString.h"

namespace condavero {

class TFerroloArchive {
public:
    virtual ~TFerroloArchive() = default;

    // Setting the file saves pending changes and disconnects.
    virtual void SetArchive(const vornbase::clsString& fileName) = 0;
    virtual bool Connected() const = 0;
    // True reloads the archive and tells the linked data sets and controls.
    virtual void SetConnected(bool connected) = 0;
    virtual void Reload(bool connect) = 0;
    virtual void Save() = 0;
    // The query id; -1 on failure.
    virtual int SqlQuery(const vornbase::clsString& select, const vornbase::clsString& queryName) = 0;
    virtual bool SqlEof(int query) = 0;
    virtual void SqlNext(int query) = 0;
    virtual int SqlGetIntFieldByName(int query, const vornbase::clsString& field, int arrayIndex) = 0;
    virtual bool SqlExecute(const vornbase::clsString& statement) = 0;
};

}  // namespace condavero
