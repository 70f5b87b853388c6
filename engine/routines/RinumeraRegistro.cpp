/*
 * Gives running numbers to two kinds of rows: entries (Movimenti) and current-account
 * registrations (MovCC). RinumeraMovimenti asks the user, then Rinumera reads the ids in the
 * chosen order and writes 1, 2, 3 in one transaction. RinumeraRegistroCC numbers whole registers
 * with a single SQL statement under locks, while RegistraSenzaRegistro only appends registrations
 * that have no register yet. Failures inside the helpers travel as exceptions; the two renumbering
 * entry points catch them and report or log them, whereas RegistraSenzaRegistro lets them through
 * to its caller.
 */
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

#include <memory>
#include <optional>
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
    // Starts with a space, so that it can be appended straight to a where clause.
    std::string sql;
    const char* parole;
};

// Each ordering ends with idMovimento, so entries with equal dates and numbers still come out in
// one fixed order and a second run gives the same result. A value outside the enum gives no
// ordering and no words.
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
    // The selection below asks for Derivato=0, which a null does not match in SQL; without this
    // step such entries would keep their old numbers.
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
            // The SQL order puts undated entries first, and this moves them to the end unless
            // their chapter is of type "S". If ids 5 (undated, "S"), 8 (undated, "V") and 3
            // (dated) are read in that order, datati gets 5 and 3, senzaData gets 8, and the
            // numbers become 5=1, 3=2, 8=3.
            const bool ultimo = ordine == OrdineRinumera::DataPagamento && riga.IsNull("DataPagamento") &&
                                riga.GetString("TipoCapitolo").ToStdString() != "S";
            (ultimo ? senzaData : datati).push_back(riga.GetInt("idMovimento"));
        }
    }
    // From here on datati holds all the selected entries in their final order, undated ones
    // included. For the other orderings senzaData is empty and nothing is added.
    datati.insert(datati.end(), senzaData.begin(), senzaData.end());
    // One statement prepared once for every entry.
    db::TADOConnection* connessione = sqlEngine->GetConnection();
    if (connessione == nullptr)
        throw std::runtime_error("Archivio non aperto");
    // The position in the list gives the number, starting at 1. Entries whose idMovimentoBase is
    // this id take the same number, which is why derived ones were kept out of the selection. An
    // update that touches no row means the entry has gone, and the whole run is abandoned.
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
    // Any tipo other than 1 is treated as 0. The columns carry their table name because the same
    // text also filters a join with Capitoli.
    const std::string filtro = "Movimenti.Tipo=" + std::to_string(tipo == 1 ? 1 : 0) +
                               (esercizio ? " and Movimenti.idEsercizio=" + std::to_string(Gestione.idEsercizio)
                                          : " and Movimenti.idGestione=" + std::to_string(Gestione.idGestione));
    const std::string domanda = std::string("Rinumero i Movimenti del ") + (tipo == 1 ? "CONSUNTIVO" : "PREVENTIVO") +
                                " in ordine di " + OrdinamentoDi(ordine).parole + "?";
    if (condavero::MostraMessageBox(domanda, false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) ==
        vcl::IDYES) {
        try {
            // Lives inside the try, so it has ended by the time the catch shows its message.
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
    // The ids are collected first and the query is closed before any of these rows is updated.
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
    // One less than the next number, because the loop increments before use: if
    // ProssimoProgressivo gives 13, this starts at 12 and the registrations get 13, 14, 15.
    int progressivo =
        ProssimoProgressivo(SelectInt("select idCondominio from Esercizi where idEsercizio=" + anno), idEsercizio, 0) - 1;
    recalc::RigheDaScrivere registrate(std::vector<recalc::Tipo>(2, recalc::Tipo::Intero));
    for (const int id : senzaRegistro)
        registrate.Aggiungi({id, ++progressivo});
    // Each row carries its id and its number; the number is the second value, hence v.column2. The
    // year is the same for all rows and so sits in the statement itself.
    recalc::AggiornaPerChiave("MovCC", "idMovCC", "idEsercizioReg=" + anno + ",Progressivo=v.column2", registrate);
    return static_cast<int>(senzaRegistro.size());
}

int RinumeraRegistroCC(bool tutti)
{
    ScriviLogRicalcolo(clsString("Rinumera registro contabilit\xE0..."));
    const std::string ambito = tutti ? std::string() : " where Esercizi.idEsercizio=" + std::to_string(Gestione.idEsercizio);
    const condavero::clsMouseWait attesa;
    db::TDataSet* tabella = TabellaMovCC();
    // The table is let go before its rows are rewritten and taken up again at the end, after a
    // failure too, since the catch does not leave the function.
    if (tabella != nullptr)
        ReleaseDataSet(tabella);
    int scritti = 0;
    try {
        // An archive being upgraded from before the year of registration existed renumbers the progressives alone.
        const bool annoRegistro = SchemaColumnExists(*sqlEngine, "MovCC", "idEsercizioReg");
        // One statement numbers each year's registrations in date order and writes only those whose number or year
        // changes; a registration met twice (years that overlap) as its last year numbers it.
        const std::string numerate =
            std::string("select MovCC.idMovCC,MovCC.Data,Esercizi.idEsercizio as Anno,MovCC.Progressivo as Prima,") +
            (annoRegistro ? "MovCC.idEsercizioReg as AnnoPrima," : "") +
            "row_number() over (partition by Esercizi.idEsercizio order by MovCC.Data,MovCC.idMovCC) as Numero" +
            (tutti ? ",row_number() over (partition by MovCC.idMovCC order by Esercizi.idEsercizio desc) as Incontro"
                   : "") +
            " from MovCC inner join Esercizi on MovCC.idCondominio=Esercizi.idCondominio and MovCC.Data between "
            "Esercizi.Inizio and Esercizi.Fine" + ambito;
        // With numbers 1, 2, 4 in date order, the statement computes 1, 2, 3 and writes just the
        // third row. A null number counts as 0, which differs from any computed number, so it is
        // written too. If a registration falls in years 7 and 9 and all are asked, year 9 has
        // Incontro 1 and its row is the one used.
        condavero::AvanzaProgresso();
        db::TADOConnection* connessione = sqlEngine->GetConnection();
        if (connessione == nullptr)
            throw std::runtime_error("Archivio non aperto");
        // A registration whose date changed since the numbers were read (moved to another year) is left as it is.
        const std::string riscrivi = std::string("update MovCC set Progressivo=n.Numero") +
                                     (annoRegistro ? ",idEsercizioReg=n.Anno" : "") + " from (" + numerate +
                                     ") n where MovCC.idMovCC=n.idMovCC and MovCC.Data=n.Data and " +
                                     (tutti ? "n.Incontro=1 and " : "") +
                                     "(coalesce(n.Prima,0)<>n.Numero" +
                                     (annoRegistro ? " or coalesce(n.AnnoPrima,0)<>n.Anno)" : ")");
        // One year's numbers 1..N change places among its N registrations numbered: a collection posted meanwhile
        // takes N+1 without waiting, and keeps it until the next run. The register's lock, taken after, tells
        // whether the register came out from 1 without a gap or a repeat; else it is rewritten under that lock.
        const std::string senzaBuchi =
            "select count(*) from MovCC where idEsercizioReg=" + std::to_string(Gestione.idEsercizio) +
            " and Progressivo>0 having count(*)=count(distinct Progressivo) and count(*)=max(Progressivo)";
        // Makes one attempt in its own transaction and gives the rows written, or nothing when the
        // check of the register fails. registroDopo decides whether the register's lock is taken
        // after the rewrite or before it; the renumbering lock comes first in both cases.
        const auto riscritto = [&](bool registroDopo) -> std::optional<int> {
            // The register is rewritten whole or not at all.
            clsTransaction scope(*sqlEngine);
            BloccaRinumerazioni(ambito);
            if (!registroDopo)
                BloccaRegistri(ambito);
            const int righe = static_cast<int>(connessione->Execute(riscrivi));
            if (registroDopo) {
                BloccaRegistri(ambito);
                // The query returns a row only when count, distinct count and maximum agree.
                // Numbers 1, 2, 3 give 3; 1, 2, 4 fail on the maximum and 1, 2, 2 on the distinct
                // count. An empty register has a null maximum and fails as well. Returning here
                // leaves the scope without a commit.
                if (SelectInt(senzaBuchi) == 0)
                    return std::nullopt;
            }
            if (!scope.Commit())
                throw std::runtime_error(scope.Error());
            return righe;
        };
        // The late lock needs the year column, which the check reads, and a single year, since the
        // check looks at the current one alone. It also needs no transaction already open, so that
        // an attempt given up is this call's own.
        const bool primaLeRighe = annoRegistro && !tutti && !connessione->InTransaction();
        std::optional<int> righe = primaLeRighe ? riscritto(true) : std::nullopt;
        // Reached when the first attempt was ruled out or its check failed; with the lock held
        // from the start, the result needs no check.
        if (!righe)
            righe = riscritto(false);
        scritti = *righe;
    } catch (const std::exception& e) {
        Gestione.LogRicalcolo(kLivelloErrore, clsString("Errore nella rinumerazione del registro di contabilit\xE0"));
        Gestione.LogRicalcolo(kLivelloErrore, condavero::TestoEccezione(e));
        scritti = -1;
    }
    if (tabella != nullptr)
        UseDataSet(tabella);
    return scritti;
}
