/*
 * Opens the queries of a report, walks their rows through a callback and reports a failed read to
 * the user. A null from ApriRighe can go straight to ScorriRighe.
 */
#include "screen/print/preview/RigheStampa.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"

using vornbase::clsString;

std::unique_ptr<db::TDataSet> ApriRighe(const std::string& sql)
{
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
    if (righe == nullptr)
        SegnalaErrore("Non riesco a leggere i dati della stampa:\n\n" +
                      (sqlEngine != nullptr ? sqlEngine->LastError() : std::string()));
    return righe;
}

void SegnalaErrore(const std::string& testo)
{
    condavero::MostraMessaggio(clsString::FromStdString(testo), true, false);
    condavero::MostraEsito(false);
}

void ScorriRighe(db::TDataSet* righe, const std::function<bool(bool fine)>& passo)
{
    for (;;) {
        const bool fine = righe == nullptr || righe->Eof();
        if (!fine)
            condavero::AvanzaProgresso();
        // The callback runs before Next, so it sees the current row. Two rows give passo(false),
        // passo(false), passo(true); testing fine afterwards keeps Next from being called past the
        // end or on null.
        if (!passo(fine) || fine)
            return;
        righe->Next();
    }
}

std::string TestoIds(const vornbase::clsCInts& ids)
{
    return ids.GetText(clsString(",")).ToStdString();
}
