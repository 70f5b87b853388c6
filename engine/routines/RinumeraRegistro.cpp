#include "engine/routines/RinumeraRegistro.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Principale.h"
#include "engine/state/Avanzamento.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Dialogs.h"
#include "engine/routines/Conti.h"
#include "engine/routines/Passo.h"

#include <map>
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

// The ordering of the entries and the words that name it in the question; a missing payment or registration date
// sorts first on every database.
struct Ordinamento {
    std::string sql;
    const char* parole;
};

Ordinamento OrdinamentoDi(OrdineRinumera ordine)
{
    const std::string numero = sqlEngine->SqlNullsFirst("Movimenti.Numero");
    const std::string data = sqlEngine->SqlNullsFirst("Movimenti.Data");
    const std::string pagamento = sqlEngine->SqlNullsFirst("Movimenti.DataPagamento");
    switch (ordine) {
    case OrdineRinumera::Inserimento:
        return {" order by Movimenti.idMovimento", "inserimento"};
    case OrdineRinumera::Numero:
        return {" order by " + numero + ",Movimenti.idMovimento", "Numero"};
    case OrdineRinumera::DataRegistrazione:
        return {" order by " + data + "," + pagamento + "," + numero + ",Movimenti.idMovimento",
                "data di registrazione"};
    case OrdineRinumera::DataPagamento:
        return {" order by " + pagamento + "," + data + "," + numero + ",Movimenti.idMovimento", "data pagamento"};
    }
    return {std::string(), ""};
}

void Rinumera(const std::string& filtro, OrdineRinumera ordine)
{
    clsTransaction scope(*sqlEngine);
    if (DbExecute("update Movimenti set Derivato=0 where Derivato is null and " + filtro) < 0)
        throw std::runtime_error(sqlEngine->LastError());
    std::vector<int> datati;
    std::vector<int> senzaData;
    {
        std::unique_ptr<db::TDataSet> righe(DbQuery(
            "select Movimenti.idMovimento,Movimenti.DataPagamento,Capitoli.Tipo as TipoCapitolo from Movimenti left "
            "join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo where " + filtro + " and Derivato=0" +
                OrdinamentoDi(ordine).sql,
            true));
        if (righe == nullptr)
            throw std::runtime_error(sqlEngine->LastError());
        clsSmartDataSet riga(righe.get());
        for (; !riga.Eof(); riga.Next()) {
            const bool ultimo = ordine == OrdineRinumera::DataPagamento && riga.IsNull("DataPagamento") &&
                                riga.GetString("TipoCapitolo").ToStdString() != "S";
            (ultimo ? senzaData : datati).push_back(riga.GetInt("idMovimento"));
        }
    }
    datati.insert(datati.end(), senzaData.begin(), senzaData.end());
    // One statement prepared once for every entry.
    db::TADOConnection* connessione = sqlEngine->GetConnection();
    if (connessione == nullptr)
        throw std::runtime_error("Archivio non aperto");
    for (std::size_t i = 0; i < datati.size(); ++i)
        if (connessione->Execute("update Movimenti set Numero=:numero where idMovimento=:id or idMovimentoBase=:id",
                                 {{"numero", db::Value(static_cast<std::int64_t>(i + 1))},
                                  {"id", db::Value(datati[i])}}) < 1)
            throw std::runtime_error("Movimento non rinumerato: " + std::to_string(datati[i]));
    Gestione.AzzeraContatoriMovimenti();
    if (!scope.Commit())
        throw std::runtime_error(scope.Error());
}

}  // namespace

void RinumeraMovimenti(int tipo, OrdineRinumera ordine, bool esercizio)
{
    ChiudiAltreFinestre(nullptr);
    const std::string filtro = "Movimenti.Tipo=" + std::to_string(tipo == 1 ? 1 : 0) +
                               (esercizio ? " and Movimenti.idEsercizio=" + std::to_string(Gestione.idEsercizio)
                                          : " and Movimenti.idGestione=" + std::to_string(Gestione.idGestione));
    const std::string domanda = std::string("Rinumero i Movimenti del ") + (tipo == 1 ? "CONSUNTIVO" : "PREVENTIVO") +
                                " in ordine di " + OrdinamentoDi(ordine).parole + "?";
    if (condavero::MostraMessageBox(domanda, false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) ==
        vcl::IDYES) {
        try {
            const condavero::clsMouseWait attesa;
            Rinumera(filtro, ordine);
        } catch (const std::exception& e) {
            condavero::MostraMessaggio(clsString("Non ho rinumerato i Movimenti: nessun numero \xE8 cambiato.\n\n") +
                                           condavero::TestoEccezione(e),
                                       true, false);
            return;
        }
    }
    condavero::MostraMessaggio(clsString("Ok"), false, false);
}

int RegistraSenzaRegistro(int idEsercizio)
{
    const std::string anno = std::to_string(idEsercizio);
    std::vector<int> senzaRegistro;
    {
        std::unique_ptr<db::TDataSet> righe(DbQuery(
            "select idMovCC from MovCC inner join Esercizi on MovCC.idCondominio=Esercizi.idCondominio and MovCC.Data "
            "between Esercizi.Inizio and Esercizi.Fine where Esercizi.idEsercizio=" + anno +
                " and MovCC.idEsercizioReg is null order by MovCC.Data,idMovCC",
            true));
        if (righe == nullptr)
            throw std::runtime_error(sqlEngine->LastError());
        for (clsSmartDataSet riga(righe.get()); !riga.Eof(); riga.Next())
            senzaRegistro.push_back(riga.GetInt("idMovCC"));
    }
    if (senzaRegistro.empty())
        return 0;
    int progressivo =
        ProssimoProgressivo(SelectInt("select idCondominio from Esercizi where idEsercizio=" + anno), idEsercizio, 0) - 1;
    recalc::RigheDaScrivere registrate(std::vector<recalc::Tipo>(2, recalc::Tipo::Intero));
    for (const int id : senzaRegistro)
        registrate.Aggiungi({id, ++progressivo});
    recalc::AggiornaPerChiave("MovCC", "idMovCC", "idEsercizioReg=" + anno + ",Progressivo=v.column2", registrate);
    return static_cast<int>(senzaRegistro.size());
}

int RinumeraRegistroCC(bool tutti)
{
    ScriviLogRicalcolo(clsString("Rinumera registro contabilit\xE0..."));
    const std::string ambito = tutti ? std::string() : " where Esercizi.idEsercizio=" + std::to_string(Gestione.idEsercizio);
    const condavero::clsMouseWait attesa;
    db::TDataSet* tabella = TabellaMovCC();
    if (tabella != nullptr)
        ReleaseDataSet(tabella);
    int scritti = 0;
    try {
        // An archive being upgraded from before the year of registration existed renumbers the progressives alone.
        const bool annoRegistro = SchemaColumnExists(*sqlEngine, "MovCC", "idEsercizioReg");
        // Each registration to rewrite: its id, its number and, with the column, its year.
        recalc::RigheDaScrivere modifiche(annoRegistro
                                              ? std::vector<recalc::Tipo>(3, recalc::Tipo::Intero)
                                              : std::vector<recalc::Tipo>(2, recalc::Tipo::Intero));
        // A registration met twice (years that overlap) is rewritten once, as its last meeting numbered it.
        std::map<int, std::size_t> riga;
        {
            std::unique_ptr<db::TDataSet> righe(DbQuery(
                std::string("select idMovCC,") + (annoRegistro ? "idEsercizioReg," : "") +
                    "Progressivo,MovCC.Data,Esercizi.idEsercizio as idEsercizioEse from MovCC inner join Esercizi on "
                    "MovCC.idCondominio=Esercizi.idCondominio and MovCC.Data between Esercizi.Inizio and "
                    "Esercizi.Fine" + ambito + " order by Esercizi.idEsercizio,MovCC.Data,idMovCC",
                true));
            if (righe == nullptr)
                throw std::runtime_error(sqlEngine->LastError());
            clsSmartDataSet registrazione(righe.get());
            int contatore = 1;
            int esercizio = -1;
            for (; !registrazione.Eof(); registrazione.Next()) {
                const int id = registrazione.GetInt("idMovCC");
                if (id == 0)
                    continue;
                const int anno = registrazione.GetInt("idEsercizioEse");
                if (anno != esercizio) {
                    esercizio = anno;
                    contatore = 1;
                }
                if (contatore % 50 == 0)
                    condavero::AvanzaProgresso();
                if (contatore != registrazione.GetInt("Progressivo") ||
                    (annoRegistro && anno != registrazione.GetInt("idEsercizioReg"))) {
                    const auto [dove, nuova] = riga.try_emplace(id, modifiche.Numero());
                    if (nuova)
                        modifiche.Celle.resize(modifiche.Celle.size() + modifiche.Tipi.size());
                    const std::size_t inizio = dove->second * modifiche.Tipi.size();
                    modifiche.Celle[inizio] = db::Value(id);
                    modifiche.Celle[inizio + 1] = db::Value(contatore);
                    if (annoRegistro)
                        modifiche.Celle[inizio + 2] = db::Value(anno);
                }
                ++contatore;
            }
        }
        condavero::AvanzaProgresso();
        // The register is rewritten whole or not at all, in batches of rows.
        clsTransaction scope(*sqlEngine);
        recalc::AggiornaPerChiave("MovCC", "idMovCC",
                                  annoRegistro ? "Progressivo=v.column2,idEsercizioReg=v.column3"
                                               : "Progressivo=v.column2",
                                  modifiche);
        if (!scope.Commit())
            throw std::runtime_error(scope.Error());
        scritti = static_cast<int>(modifiche.Numero());
    } catch (const std::exception& e) {
        Gestione.LogRicalcolo(kLivelloErrore, clsString("Errore nella rinumerazione del registro di contabilit\xE0"));
        Gestione.LogRicalcolo(kLivelloErrore, condavero::TestoEccezione(e));
        scritti = -1;
    }
    if (tabella != nullptr)
        UseDataSet(tabella);
    return scritti;
}
