/*
 * Renumbers the register in two phases: one ordered query is walked to collect the update
 * statements, then these run together in one transaction. Only rows whose stored values differ
 * produce a statement, so a register already in order returns 0. The bound dataset is released
 * before the work and put back in use afterwards, on success and on failure alike. Errors inside
 * the work become two log lines and a result of -1 instead of leaving the routine.
 */
#include "business/RinumeraRegistro.h"

#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "business/Avanzamento.h"
#include "common/MouseWait.h"
#include "common/Progress.h"
#include "data/DbFunctions.h"
#include "data/FieldUtilities.h"
#include "data/SchemaEdit.h"
#include "data/clsEngine.h"
#include "data/clsSmartDataSet.h"
#include "data/clsTransaction.h"
#include "platform/db/ADO.h"
#include "platform/db/TDataSet.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

constexpr int kLivelloErrore = 2;

db::TDataSet* TabellaMovCC()
{
    return damCondominio != nullptr ? damCondominio->tblMovCC : nullptr;
}

}  // namespace

int RinumeraRegistroCC(bool tutti)
{
    ScriviLogRicalcolo(clsString("Rinumera registro contabilit\xE0..."));
    // The filter narrows the query to the current financial year; without it the rows of every
    // year are read and the counter restarts at each one.
    const std::string ambito = tutti ? std::string() : " where Esercizi.idEsercizio=" + std::to_string(Gestione.idEsercizio);
    const condavero::clsMouseWait attesa;
    db::TDataSet* tabella = TabellaMovCC();
    if (tabella != nullptr)
        ReleaseDataSet(tabella);
    int scritti = 0;
    try {
        // An archive being upgraded from before the year of registration existed renumbers the progressives alone.
        const bool annoRegistro = SchemaColumnExists(*sqlEngine, "MovCC", "idEsercizioReg");
        std::vector<std::string> modifiche;
        {
            // The inner join pairs a registration with the year whose dates enclose its own, so
            // one outside every year is not selected and keeps its number. Sorting by year first
            // keeps each year's rows together, which the counter reset relies on; idMovCC settles
            // equal dates. The inner block frees the query before any update runs.
            std::unique_ptr<db::TDataSet> righe(DbQuery(
                std::string("select idMovCC,") + (annoRegistro ? "idEsercizioReg," : "") +
                    "Progressivo,MovCC.Data,Esercizi.idEsercizio as idEsercizioEse from MovCC inner join Esercizi on "
                    "MovCC.idCondominio=Esercizi.idCondominio and MovCC.Data between Esercizi.Inizio and "
                    "Esercizi.Fine" + ambito + " order by Esercizi.idEsercizio,MovCC.Data,idMovCC",
                true));
            if (righe == nullptr)
                throw std::runtime_error(sqlEngine->LastError());
            clsSmartDataSet riga(righe.get());
            int contatore = 1;
            int esercizio = -1;
            for (; !riga.Eof(); riga.Next()) {
                const int id = riga.GetInt("idMovCC");
                if (id == 0)
                    continue;
                const int anno = riga.GetInt("idEsercizioEse");
                // The start value -1 makes the first row open a year, as any later change of year
                // does.
                if (anno != esercizio) {
                    esercizio = anno;
                    contatore = 1;
                }
                if (contatore % 50 == 0)
                    condavero::AvanzaProgresso();
                // With stored numbers 1, 3, 4 in one year the counter gives 1, 2, 3, so only the
                // second and third rows get an update.
                if (contatore != riga.GetInt("Progressivo") || (annoRegistro && anno != riga.GetInt("idEsercizioReg")))
                    modifiche.push_back("update MovCC set Progressivo=" + std::to_string(contatore) +
                                        (annoRegistro ? ",idEsercizioReg=" + std::to_string(anno) : std::string()) +
                                        " where idMovCC=" + std::to_string(id));
                ++contatore;
            }
        }
        condavero::AvanzaProgresso();
        // The register is rewritten whole or not at all.
        clsTransaction scope(*sqlEngine);
        for (std::size_t i = 0; i < modifiche.size(); ++i) {
            if (i % 100 == 0)
                condavero::AvanzaProgresso();
            // Each statement addresses one idMovCC and must touch exactly one row; any other
            // result abandons the whole rewrite before Commit.
            if (DbExecute(modifiche[i]) != 1)
                throw std::runtime_error(sqlEngine->LastError());
        }
        if (!scope.Commit())
            throw std::runtime_error(scope.Error());
        // The count is taken only after the commit, so a positive result means the rows were
        // really written.
        scritti = static_cast<int>(modifiche.size());
    } catch (const std::exception& e) {
        Gestione.LogRicalcolo(kLivelloErrore, clsString("Errore nella rinumerazione del registro di contabilit\xE0"));
        Gestione.LogRicalcolo(kLivelloErrore, clsString(e.what()));
        scritti = -1;
    }
    if (tabella != nullptr)
        UseDataSet(tabella);
    return scritti;
}
