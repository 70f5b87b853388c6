// The closing of the new-condominium wizard: the latest ownership period of every unit agrees with the unit's
// holders, then the group, ownership and readings updates, the opening balances and the refresh of the context.
#include "screen/forms/registry/WizardCondominioNew.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/routines/Subentri.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <memory>
#include <stdexcept>

using vornbase::clsString;

// The group update is held in a replaceable function object, and the closing calls whatever is
// stored here. A negative result is read as a failure.
std::function<int(int)> TfrmWizardCondominioNew::PassoAggiornaGruppi = [](int idCondominio) {
    return AggiornaGruppi(idCondominio);
};

namespace {

// Id 0 stands for no holder and is written as SQL null: 15 gives "15", 0 gives "null".
std::string IdONull(int id)
{
    return id != 0 ? std::to_string(id) : std::string("null");
}

// The statements that make the latest period of every unit agree with the unit's own holders.
std::vector<std::string> StatementiSubentri()
{
    // The SQL is only collected here; FormClose executes it later, inside a transaction and after
    // the group update.
    std::vector<std::string> statements;
    // The left join keeps units that have no period yet. Sorting by unit and then by descending
    // date, with undated periods last, puts the latest period of each unit on its first row, which
    // the loop below relies on.
    std::unique_ptr<db::TDataSet> righe(DbQuery(
        "select Unita.idUnita,Unita.idProprietarioUni,Unita.idAffittuarioUni,Unita.idUsufruttuarioUni,"
        "Subentri.UniDal,Subentri.idSubentro,Subentri.idProprietario,Subentri.idAffittuario,Subentri.idUsufruttuario "
        "from Unita left join Subentri on Unita.idUnita=Subentri.idUnita where Unita.idCondominio=" +
            std::to_string(Gestione.idCondominio) + " order by Unita.idUnita,Subentri.UniDal desc nulls last",
        true));
    // A query without a result becomes an exception; otherwise the failure would look like a
    // condominium with nothing to correct.
    if (righe == nullptr)
        throw std::runtime_error("lettura dei subentri non riuscita");
    int ultima = 0;
    for (; !righe->Eof(); righe->Next()) {
        const int idUnita = GetFieldAsInt(righe.get(), "idUnita");
        // The rows of one unit are adjacent, and only the first counts. A unit with periods from
        // 2023 and 2020 gives two rows, and the 2020 one is skipped here.
        if (idUnita == ultima)
            continue;
        ultima = idUnita;
        const int unita[3] = {GetFieldAsInt(righe.get(), "idProprietarioUni"),
                              GetFieldAsInt(righe.get(), "idAffittuarioUni"),
                              GetFieldAsInt(righe.get(), "idUsufruttuarioUni")};
        const int periodo[3] = {GetFieldAsInt(righe.get(), "idProprietario"),
                                GetFieldAsInt(righe.get(), "idAffittuario"),
                                GetFieldAsInt(righe.get(), "idUsufruttuario")};
        // Missing holders read as 0, so a unit with neither holders nor periods compares equal and
        // gets no empty period.
        if (unita[0] == periodo[0] && unita[1] == periodo[1] && unita[2] == periodo[2])
            continue;
        const int idSubentro = GetFieldAsInt(righe.get(), "idSubentro");
        // An id of 0 means that the join found no period, and one is inserted from
        // Gestione.Inizio. Otherwise the latest period is corrected in place: if the unit has
        // owner 5 and no tenant while period 40 has owner 5 and tenant 8, period 40 gets
        // idAffittuario null.
        if (idSubentro != 0)
            statements.push_back("update Subentri set idProprietario=" + IdONull(unita[0]) +
                                 ",idAffittuario=" + IdONull(unita[1]) + ",idUsufruttuario=" + IdONull(unita[2]) +
                                 " where idSubentro=" + std::to_string(idSubentro));
        else
            statements.push_back("insert into Subentri(UniDal,idUnita,idProprietario,idAffittuario,idUsufruttuario,"
                                 "bIgnoraSubentro) values(" +
                                 DbDate(db::TDateTime{Gestione.Inizio}, false) + "," + std::to_string(idUnita) + "," +
                                 IdONull(unita[0]) + "," + IdONull(unita[1]) + "," + IdONull(unita[2]) + "," +
                                 sqlEngine->SqlFalse() + ")");
    }
    return statements;
}

}  // namespace

void TfrmWizardCondominioNew::FormClose()
{
    if (chiuso_)
        return;
    // Set before the work begins, so a second close request, even one that arrives while the steps
    // run, does nothing.
    chiuso_ = true;
    const condavero::clsMouseWait attesa;
    std::vector<std::string> errori;
    // Every step runs even when one before it failed; the failures are shown at the end.
    const auto passo = [&errori](const char* nome, const std::function<void()>& lavoro) {
        // A failure is stored as the step's name followed by its message, and control returns to
        // FormClose for the next step.
        try {
            lavoro();
        } catch (const std::exception& errore) {
            errori.push_back(std::string(nome) + ": " + errore.what());
        }
    };
    passo("ordine delle persone", [this] {
        ckPersonePerNominativo->SetChecked(true);
        ckPersonePerNominativoClick();
    });
    bar->SetMin(0);
    bar->SetMax(7);
    bar->SetPosition(0);
    condavero::MostraAvanzamento(clsString("Verifica subentri..."));
    // Declared outside the step because it is filled now and used two stages later. If the reading
    // fails the list stays empty, and the later step then runs AggiornaSubentri alone.
    std::vector<std::string> statements;
    passo("verifica subentri", [&] {
        statements = StatementiSubentri();
        bar->SetPosition(1);
    });
    bar->SetPosition(2);
    condavero::MostraAvanzamento(clsString("Verifica gruppi..."));
    passo("verifica gruppi", [] {
        // A negative result is only a return value, so it is thrown here to make the step count as
        // failed.
        if (PassoAggiornaGruppi(Gestione.idCondominio) < 0)
            throw std::runtime_error("i gruppi non si possono aggiornare");
    });
    // The form's own tables are closed before the SQL below changes rows beneath them. They are
    // not reopened, as the form is on its way out.
    for (db::TADOTable* tabella : {tblUnita.get(), tblProprietari.get(), tblAffittuari.get(), tblUsufruttuari.get()})
        tabella->Close();
    bar->SetPosition(3);
    condavero::MostraAvanzamento(clsString("Applicazione modifiche..."));
    passo("applicazione dei subentri", [&] {
        // The corrections and AggiornaSubentri stand or fall together: the first statement that
        // fails throws before the commit, and its SQL text becomes the error shown.
        clsTransaction transazione(*sqlEngine);
        for (const std::string& sql : statements)
            if (EseguiSql(sql) < 0)
                throw std::runtime_error(sql);
        AggiornaSubentri(Gestione.idCondominio, 0, 0);
        if (!transazione.Commit())
            throw std::runtime_error(transazione.Error());
    });
    bar->SetPosition(4);
    condavero::MostraAvanzamento(clsString("Aggiornamento millesimi..."));
    passo("aggiornamento millesimi", [] {
        // Selects the fixed-reading tables of the current year with type M or L; their budget
        // readings are then copied, all within one transaction.
        std::unique_ptr<db::TDataSet> fisse(DbQuery("select idTabella from Tabelle where LetturaFissa=" +
                                                        sqlEngine->SqlTrue() + " and idEsercizio=" +
                                                        std::to_string(Gestione.idEsercizio) + " and Tipo in('M','L')",
                                                    false));
        if (fisse == nullptr)
            throw std::runtime_error("lettura delle tabelle non riuscita");
        clsTransaction transazione(*sqlEngine);
        for (fisse->First(); !fisse->Eof(); fisse->Next())
            CopiaLetturePreventivo(GetFieldAsInt(fisse.get(), "idTabella"));
        if (!transazione.Commit())
            throw std::runtime_error(transazione.Error());
    });
    passo("saldi iniziali", [this] { SalvaSaldi(); });
    passo("aggiornamento archivi", [this] {
        for (db::TDataSet* dataSet : {tblEsercizi, tblGestioni, tblPersone, tblTabelle, tblMovimentiConsuntivo,
                                      tblGruppi, tblGruppiDerivati, tblConti})
            if (dataSet != nullptr)
                RefreshDataSet(dataSet);
    });
    // Comes after all the writes, so the cache is rebuilt from the final data.
    CacheCondavero.Aggiorna(true);
    bar->SetPosition(bar->maximum());
    // Cleared only if it still points to this form, because a wizard opened later may have taken
    // its place.
    if (frmWizardCondominioNew == this)
        frmWizardCondominioNew = nullptr;
    if (!errori.empty()) {
        std::string testo = "La chiusura della creazione facilitata non ha completato:";
        for (const std::string& errore : errori)
            testo += "\n" + errore;
        condavero::MostraMessaggio(clsString(testo.c_str()), true, false);
    }
}
