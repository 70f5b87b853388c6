/*
 * Runs the payment recalculation over many entries, either for the current management account or
 * for every condominium in turn. The full run walks condominiums, years and management accounts by
 * moving the shared tables row by row, because the calculation works on the global Gestione.
 * ImportStatus marks the condominiums already done, and a guard object puts the starting position
 * back on the way out. Id lists are read completely before each loop, so no query stays open while
 * the tables move and the updates run.
 */
#include "engine/routines/AggiornaPagato.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Fabbrica.h"
#include "engine/state/Principale.h"
#include "engine/routines/AggiornaPagamenti.h"
#include "engine/routines/Regole.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <memory>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

// The id must be the first column selected. An empty result gives an empty list, while a query
// that fails raises.
std::vector<int> Ids(const std::string& sql)
{
    std::vector<int> ids;
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
    if (righe == nullptr)
        throw db::EDatabaseError(sqlEngine->LastError());
    for (righe->First(); !righe->Eof(); righe->Next())
        ids.push_back(righe->Fields(0)->AsInteger());
    return ids;
}

void ChiudiFinestre()
{
    ChiudiAltreFinestre(IstanzaForm(clsString("frmEsercizi")));
}

// Puts the context back where it was, whatever happened in between.
class RipristinaContesto {
public:
    RipristinaContesto()
        : condominio_(Gestione.idCondominio), esercizio_(Gestione.idEsercizio), gestione_(Gestione.idGestione)
    {
    }
    // Goes from condominium to year to management account, since each depends on the one above. An
    // id of zero means nothing was selected at that level, and the step is passed over.
    ~RipristinaContesto()
    {
        // Nothing may leave a destructor: an exception escaping here would end the program, so a
        // failure is only traced.
        try {
            // Stopped at the first row not found: a year is not moved under another condominium.
            const bool tornato =
                (damCondavero == nullptr || condominio_ == 0 ||
                 LocateId(damCondavero->tblCondomini, "idCondominio", condominio_)) &&
                (damCondominio == nullptr || esercizio_ == 0 ||
                 LocateId(damCondominio->tblEsercizi, "idEsercizio", esercizio_)) &&
                (damCondominio == nullptr || gestione_ == 0 ||
                 LocateId(damCondominio->tblGestioni, "idGestione", gestione_));
            if (!tornato)
                vornbase::TracciaErrore("RipristinaContesto::~RipristinaContesto", "contesto non ripristinato");
        } catch (const std::exception&) {
            // The context stays where the run left it.
            vornbase::TracciaEccezione("RipristinaContesto::~RipristinaContesto");
        }
    }
    // A copy would move the tables back a second time when destroyed.
    RipristinaContesto(const RipristinaContesto&) = delete;
    RipristinaContesto& operator=(const RipristinaContesto&) = delete;

private:
    int condominio_;
    int esercizio_;
    int gestione_;
};

}  // namespace

void AggiornaPagatoGestione()
{
    const condavero::clsMouseWait attesa;
    condavero::MostraAvanzamento(clsString::FromStdString("Pagamenti " + std::to_string(Gestione.idEsercizio)));
    condavero::MostraAvanzamento(clsString::FromStdString(std::to_string(Gestione.idGestione)), 1);
    ChiudiFinestre();
    condavero::MostraAvanzamento(clsString("Ricerca..."));
    const std::vector<int> movimenti = Ids("select idMovimento from Movimenti where idGestione=" +
                                           std::to_string(Gestione.idGestione) + " and Tipo=1");
    condavero::MostraAvanzamento(clsString("Aggiornamento pagato..."));
    // Naming each entry makes AggiornaPagamenti write it even if its values are unchanged, unlike
    // the call for a whole account in AggiornaPagatoTutti.
    for (const int movimento : movimenti)
        AggiornaPagamenti(Gestione, movimento, 0);
    condavero::MostraEsito(true);
}

void AggiornaPagatoTutti()
{
    if (damCondavero == nullptr)
        return;
    const condavero::clsMouseWait attesa;
    ChiudiFinestre();
    condavero::MostraAvanzamento(clsString("Aggiornamento conti..."));
    // Created before the first move, so it holds the user's position; it acts on an exception as
    // well as on a normal end.
    const RipristinaContesto ripristino;
    // Only unmarked condominiums are taken. If a run over 1, 2 and 3 breaks off in 3, the first
    // two keep their mark and the next run starts again from 3.
    const std::vector<int> condomini =
        Ids("select idCondominio from Condomini where coalesce(ImportStatus,0)=0 order by idCondominio");
    for (const int condominio : condomini) {
        if (!LocateId(damCondavero->tblCondomini, "idCondominio", condominio) || damCondominio == nullptr)
            continue;
        bool conGestioni = false;
        db::TDataSet* esercizi = damCondominio->tblEsercizi;
        for (const int esercizio : Ids("select idEsercizio from Esercizi where idCondominio=" +
                                       std::to_string(condominio) + " order by idEsercizio")) {
            if (!LocateId(esercizi, "idEsercizio", esercizio))
                continue;
            for (const int gestione : Ids("select idGestione from Gestioni where idEsercizio=" +
                                          std::to_string(esercizio) + " order by idGestione")) {
                if (!LocateId(damCondominio->tblGestioni, "idGestione", gestione))
                    continue;
                // Relies on the three LocateId calls above having moved Gestione to this account;
                // a row that is not found is skipped so that the previous account is not computed
                // in its place.
                AggiornaPagamenti(Gestione, 0, 0);
                conGestioni = true;
            }
        }
        // Set only after all the years are through, so a condominium interrupted halfway is redone
        // in full. One without any management account reached stays unmarked.
        if (conGestioni)
            EseguiRegola("update Condomini set ImportStatus=1 where idCondominio=" + std::to_string(condominio));
    }
    // Reached only when no exception broke the run; it clears the marks so that the next run
    // covers everything again.
    EseguiRegola("update Condomini set ImportStatus=0 where ImportStatus<>0");
}
