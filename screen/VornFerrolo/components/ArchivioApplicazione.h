#pragma once
// The archive component behind the application object's archive operations (open, save, close, orphan rows).
#include "engine/common/FerroloArchive.h"

namespace ferrolo {

class TFerroloArchive;

class TArchivioApplicazione final : public condavero::TFerroloArchive {
public:
    // The component stays the caller's. A failed save of it mails its notice through the office's outgoing mail.
    explicit TArchivioApplicazione(ferrolo::TFerroloArchive& component);

    void SetArchive(const vornbase::clsString& fileName) override;
    bool Connected() const override;
    void SetConnected(bool connected) override;
    void Reload(bool connect) override;
    void Save() override;
    int SqlQuery(const vornbase::clsString& select, const vornbase::clsString& queryName) override;
    bool SqlEof(int query) override;
    void SqlNext(int query) override;
    int SqlGetIntFieldByName(int query, const vornbase::clsString& field, int arrayIndex) override;
    bool SqlExecute(const vornbase::clsString& statement) override;

private:
    ferrolo::TFerroloArchive& component_;
};

}  // namespace ferrolo
