/*
 * Adapts the application's archive interface to one archive component: each call is handed on,
 * with strings and results converted where the two sides differ. The adapter keeps no state but
 * the reference, so the component must outlive it. Building one also installs the mail sender for
 * failed saves.
 */
#include "screen/VornFerrolo/components/ArchivioApplicazione.h"

#include "screen/VornFerrolo/components/FerroloArchive.h"
#include "engine/common/InvioMail.h"

namespace ferrolo {

using vornbase::clsString;

TArchivioApplicazione::TArchivioApplicazione(ferrolo::TFerroloArchive& component) : component_(component)
{
    // The sender is shared by the whole process, so a later adapter replaces it for every archive.
    // The lambda captures nothing and therefore stays valid after this object is gone.
    ferrolo::TFerroloArchive::SetBadArchiveNotice([](const clsAvvisoArchivio& avviso) {
        return condavero::InviaMailConProgramma(clsString::FromStdString(avviso.To),
                                                clsString::FromStdString(avviso.CC),
                                                clsString::FromStdString(avviso.HiddenCC),
                                                clsString::FromStdString(avviso.Subject),
                                                clsString::FromStdString(avviso.Body))
                   ? 1
                   : 0;
    });
}

void TArchivioApplicazione::SetArchive(const clsString& fileName)
{
    // The component ends up disconnected under the new name; nothing is loaded until a connect or
    // reload follows.
    component_.SetArchive(fileName.ToStdString());
}

bool TArchivioApplicazione::Connected() const
{
    return component_.GetConnected();
}

void TArchivioApplicazione::SetConnected(bool connected)
{
    // Connecting loads the file, and a failure raises nothing: ask Connected() afterwards.
    component_.SetConnected(connected);
}

void TArchivioApplicazione::Reload(bool connect)
{
    component_.Reload(connect);
}

void TArchivioApplicazione::Save()
{
    component_.Save(false);
}

int TArchivioApplicazione::SqlQuery(const clsString& select, const clsString& queryName)
{
    return component_.SqlQuery(select, queryName);
}

bool TArchivioApplicazione::SqlEof(int query)
{
    return component_.SqlEof(query);
}

void TArchivioApplicazione::SqlNext(int query)
{
    component_.SqlNext(query);
}

int TArchivioApplicazione::SqlGetIntFieldByName(int query, const clsString& field, int arrayIndex)
{
    return component_.SqlGetIntFieldByName(query, field, arrayIndex);
}

bool TArchivioApplicazione::SqlExecute(const clsString& statement)
{
    // Only the result 1 counts as success; any other number becomes false.
    return component_.SqlExecute(statement) == 1;
}

}  // namespace ferrolo
