/*
 * Registers payments, collections and withholding remittances of ledger entries as rows of MovCC,
 * and repairs registrations whose links are wrong. The payment run first brings withholding and
 * paid totals up to date, works out what each entry still owes, inserts the rows and then updates
 * the totals again. The repairs that open a transaction collect the accounts concerned before
 * changing rows, recalculate their balances afterwards and commit last. The current condominium
 * comes from the shared Gestione, and a refused statement is mostly turned into an exception
 * carrying the engine's last error.
 */
#include "engine/routines/PagamentiMovimenti.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/AggiornaPagamenti.h"
#include "engine/routines/Conti.h"
#include "engine/routines/Movimenti.h"
#include "engine/routines/Regole.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/Domande.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/SchemaEdit.h"
#include "engine/data/clsTransaction.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsDateTime.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

using vornbase::clsString;

namespace {

std::string Id(int id)
{
    return std::to_string(id);
}

// An absent link is stored as NULL rather than as id 0: 0 gives NULL, 7 gives 7.
std::string IdONull(int id)
{
    return id == 0 ? std::string("NULL") : Id(id);
}

clsString Sostituisci(clsString testo, const char* segnaposto, const clsString& valore)
{
    return testo.Replaced(clsString(segnaposto), valore, false, false);
}

}  // namespace

// The 16th of the month after the payment, moved on a day at a time while it is a holiday: a
// payment of 20 December 2024 leads to 16 January 2025. Without a payment date the answer is
// today, with no shift.
db::TDateTime DataVersamentoRitenuta(db::TDateTime pagamento)
{
    if (pagamento.Val <= 0)
        return condavero::Oggi();
    db::DateParts parti = db::DecodeDateTime(pagamento);
    parti.Month += 1;
    if (parti.Month > 12) {
        parti.Month = 1;
        parti.Year += 1;
    }
    // The day is set before the parts are encoded, so a payment on 31 January gives 16 February
    // and no impossible date arises on the way.
    parti.Day = 16;
    parti.Hour = parti.Minute = parti.Second = 0;
    db::TDateTime data = db::EncodeDateTime(parti);
    for (;;) {
        const db::DateParts giorno = db::DecodeDateTime(data);
        if (!vornbase::clsDateTime::InitFromParts(giorno.Year, giorno.Month, giorno.Day).IsHoliday(false))
            break;
        data.Val += 1;
    }
    return data;
}

// Writes one registration and carries it into the account's balance; false means that no row was
// inserted, and the caller decides what follows. No transaction is opened here, so a caller
// writing several rows that belong together has to hold one.
bool InserisciMovCC(int idEsercizio, int idMovimento, int idConto, int idCausale, db::TDateTime data,
                    db::Currency importo, const clsString& codiceTributo, const clsString& descrizione, bool aggiorna)
{
    // The register's year is the one whose days hold the registration's; its number follows the year's last.
    const std::string condominio = Id(Gestione.idCondominio);
    const std::string giorno = DbDate(SoloData(data), false);
    // This year can differ from idEsercizio: with calendar years, an entry of 2023 paid on 10
    // January 2024 keeps its 2023 year but is numbered in the 2024 register. When no year holds
    // the day, 0 comes back and both the register year and the number are stored as NULL.
    const int annoRegistro = SelectInt("select idEsercizio from Esercizi where idCondominio=" + condominio +
                                       " and Inizio<=" + giorno + " and Fine>=" + giorno);
    db::TDataSet* registrazioni = nullptr;
    // The on-screen table is used only when the caller asks for the update and the table is open.
    // It is handed to the numbering and refreshed after the insert.
    if (aggiorna && damEsercizio != nullptr)
        if (auto* tabella = damEsercizio->FindComponent<db::TADOTable>("tblMovCCMovCons");
            tabella != nullptr && tabella->Active())
            registrazioni = tabella;
    const int progressivo =
        annoRegistro == 0 ? 0 : NumeroNelRegistro(Gestione.idCondominio, annoRegistro, 0, registrazioni);
    const std::string sql =
        "insert into MovCC(idCondominio,idEsercizio,idEsercizioReg,Progressivo,idMovimento,idConto,idCausale,Data,"
        "Importo,CodiceTributoF24,Descrizione,Verificato,IgnoraMovCC) values(" +
        condominio + "," + Id(idEsercizio) + "," + IdONull(annoRegistro) + "," + IdONull(progressivo) + "," +
        Id(idMovimento) + "," + IdONull(idConto) + "," + IdONull(idCausale) + "," + giorno + "," +
        DbCurrency(importo) + "," +
        (codiceTributo.IsEmpty() ? std::string("NULL") : DbString(codiceTributo)) + "," + DbString(descrizione) + "," +
        sqlEngine->SqlFalse() + "," + sqlEngine->SqlFalse() + ")";
    const bool fatto = EseguiSql(sql) > 0;
    // The account's stored balance follows the new registration.
    if (fatto)
        RegistraSuSaldo(idConto, idCausale, importo);
    if (fatto && registrazioni != nullptr)
        RefreshDataSet(registrazioni);
    return fatto;
}

// Pays what is left of one entry or, with idMovimento 0, of the entries of a chapter within a
// management account. conto belongs to the caller: it may come in as 0, and the account found is
// handed back through it. The result is true once at least one registration was made. In automatic
// mode no question is asked.
bool CreaPagamentiMovimenti(int idMovimento, bool soloAutomatici, bool automatico, int& conto,
                            const db::TDateTime* data, const clsString& nota, bool aggiorna, int idCapitolo,
                            int idGestione)
{
    // The withholding's causal, read when a withholding is first to be paid.
    std::optional<int> causaleRitenuta;
    // Decides whether an entry without a payment day may take its own date: yes in automatic mode,
    // otherwise as the default setting says.
    bool dataRegistrazione = automatico;
    bool dataPagatoRitenuta = false;
    if (damCondavero != nullptr && damCondavero->tblDefaults != nullptr && damCondavero->tblDefaults->Active()) {
        if (!automatico)
            dataRegistrazione = GetFieldAsBool(damCondavero->tblDefaults, "bDataRegistrazionePagato");
        dataPagatoRitenuta = GetFieldAsBool(damCondavero->tblDefaults, "bDataPagatoRitenuta");
    }
    if (idMovimento == 0 && idCapitolo == 0)
        return false;
    // What is left to pay follows the withholding the entries' rows add up to.
    if (idMovimento != 0)
        RicalcolaRitenutaMovimento(idMovimento);
    else
        RicalcolaRitenuteMovimenti("Movimenti.idGestione=" + Id(idGestione) + " and Movimenti.idCapitolo=" +
                                   Id(idCapitolo));
    // Must run before the query below, which reads the stored Pagato and PagatoRit: with old
    // totals, an amount already registered would look unpaid and be registered again.
    AggiornaPagamenti(Gestione, idMovimento, idCapitolo);
    std::string sql =
        "select Movimenti.idMovimento,Movimenti.idEsercizio,Movimenti.idCapitolo,Movimenti.Ritenuta,Movimenti.Pagato,"
        "Movimenti.PagatoRit,Movimenti.Importo,Movimenti.DataPagamento,Movimenti.Data,Persone.Nominativo,"
        "Unita.Interno,Fornitori.Ditta,Capitoli.idConto,Capitoli.idCausale,Capitoli.Nome,Capitoli.bAutoPagato,"
        "Capitoli.Segno from Movimenti left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo left join "
        "Persone on Movimenti.idPersona=Persone.idPersona left join Unita on Movimenti.idUnita=Unita.idUnita left "
        "join Fornitori on Movimenti.idFornitore=Fornitori.idFornitore";
    // An entry id wins over the chapter when both are given.
    std::unique_ptr<db::TDataSet> righe(
        idMovimento != 0
            ? DbQueryBound(sql + " where Movimenti.idMovimento=:movimento", {{"movimento", db::Value(idMovimento)}})
            : DbQueryBound(sql + " where Movimenti.idGestione=:gestione and Movimenti.idCapitolo=:capitolo",
                           {{"gestione", db::Value(idGestione)}, {"capitolo", db::Value(idCapitolo)}}));
    if (righe == nullptr)
        throw db::EDatabaseError(sqlEngine->LastError());
    bool registrato = false;
    for (righe->First(); !righe->Eof(); righe->Next()) {
        db::TDataSet* r = righe.get();
        const int esercizio = GetFieldAsInt(r, "idEsercizio");
        const int movimento = GetFieldAsInt(r, "idMovimento");
        if (esercizio == 0 || movimento == 0 || GetFieldAsInt(r, "idCapitolo") == 0)
            continue;
        // Net and withholding are settled separately: 1000.00 with 200.00 withheld and 300.00 paid
        // leaves 500.00 here and 200.00 below. Both are signed and only an exact zero counts as
        // settled, so 900.00 paid on that entry gives -100.00.
        db::Currency daPagare = db::Currency::FromScaled(GetFieldAsCurrency(r, "Importo").Val -
                                                         GetFieldAsCurrency(r, "Ritenuta").Val -
                                                         GetFieldAsCurrency(r, "Pagato").Val);
        const db::Currency ritenutaDaPagare = db::Currency::FromScaled(GetFieldAsCurrency(r, "Ritenuta").Val -
                                                                       GetFieldAsCurrency(r, "PagatoRit").Val);
        if (daPagare.Val == 0 && ritenutaDaPagare.Val == 0)
            continue;
        // The account is carried from row to row: once it is set, the chapters of later rows no
        // longer change it. The causal, by contrast, is worked out anew for each row.
        if (conto == 0)
            conto = GetFieldAsInt(r, "idConto");
        int causale = GetFieldAsInt(r, "idCausale");
        if (soloAutomatici && !GetFieldAsBool(r, "bAutoPagato"))
            continue;
        // The chapter names no account, so the condominium's own account is tried, then its cash
        // account, and the user is asked only outside automatic mode.
        if (conto == 0 && damCondavero != nullptr) {
            conto = GetFieldAsInt(damCondavero->tblCondomini, "idConto");
            if (conto == 0)
                conto = GetFieldAsInt(damCondavero->tblCondomini, "idCassa");
            if (conto == 0 && !automatico)
                conto = ScegliConto(nullptr, nullptr, clsString("Scegli il c/c"));
        }
        // In automatic mode the causal is looked up by its usual names, leaving out withholding
        // ones. The names are in descending order, so 'pagato' comes before 'dare' when both
        // exist.
        if (causale == 0)
            causale = automatico ? SelectInt("select idCausale,Nome from Causali where lower(Nome) in('dare','pagamento "
                                             "fornitore','pagato fornitore','pagato','pagamento fatture') and "
                                             "bRitenuta=" +
                                             sqlEngine->SqlFalse() + " order by Nome desc")
                                 : ScegliCausale(nullptr, nullptr, clsString(), false);
        if (conto <= 0 || causale <= 0)
            return false;
        db::TDateTime quando;
        // Order of choice for the day: the caller's date, the payment day on the entry, the
        // entry's own date if allowed above (today when that is NULL), and at last a day supplied
        // by GiornoNellEsercizio.
        if (data != nullptr) {
            quando = SoloData(*data);
        } else {
            quando = DataCampo(r, "DataPagamento");
            if (quando.Val <= 0 && dataRegistrazione)
                quando = IsFieldNull(r, "Data") ? condavero::Oggi() : DataCampo(r, "Data");
        }
        if (quando.Val <= 0)
            quando = GiornoNellEsercizio();
        const clsString interno = GetFieldAsString(r, "Interno");
        const clsString persona = GetFieldAsString(r, "Nominativo");
        const clsString ditta = GetFieldAsString(r, "Ditta");
        const clsString capitolo = GetFieldAsString(r, "Nome");
        clsString prompt;
        // Empty parts are left out with their separator: unit 3 and supplier Alfa without a person
        // give "3 - Alfa - ".
        for (const clsString* parte : {&interno, &persona, &ditta})
            if (!parte->IsEmpty())
                prompt = prompt + *parte + clsString(" - ");
        // Serves both the payment's description and the withholding's. A note passed by the caller
        // is used as it stands, without this replacement.
        const auto completa = [&](clsString testo) {
            testo = Sostituisci(testo, "#capitolo#", capitolo);
            testo = Sostituisci(testo, "#interno#", interno);
            testo = Sostituisci(testo, "#persona#", persona);
            return Sostituisci(testo, "#ditta#", ditta);
        };
        if (daPagare.Val != 0) {
            bool conferma = true;
            // The day is confirmed after the dialog, because the user may have changed it there.
            // Declining skips this payment only: the withholding below is still handled, and its
            // day is derived from the value that `quando` has by then.
            if (!automatico)
                conferma = condavero::ChiediDataImporto(QStringLiteral("Registro il pagamento o l'incasso"),
                                                        condavero::ToQt(prompt), quando, daPagare, conto) &&
                           ConfermaDataRegistrazione(Gestione.idCondominio, esercizio, quando, 0);
            if (conferma) {
                clsString descrizione = nota;
                // A positive sign on the chapter means money coming in; zero, NULL and negative
                // take the supplier payment's text.
                if (descrizione.IsEmpty())
                    descrizione = completa(Gestione.LeggiParametro(clsString(
                        GetFieldAsCurrency(r, "Segno").Val > 0 ? "NotaIncasso" : "NotaPagamentoFornitore")));
                // A refused registration fails the post it belongs to.
                if (!InserisciMovCC(esercizio, movimento, conto, causale, quando, daPagare, clsString(), descrizione,
                                    aggiorna))
                    throw db::EDatabaseError(sqlEngine->LastError());
                registrato = true;
            }
        }
        if (ritenutaDaPagare.Val != 0) {
            // Read once for the whole run; the optional tells "not read yet" from an answer of 0.
            if (!causaleRitenuta)
                causaleRitenuta = SelectInt("select idCausale from Causali where bRitenuta=" + sqlEngine->SqlTrue());
            // With the setting on, the withholding carries the payment's day; otherwise a payment
            // of 5 March is remitted on 16 April, or on the next day that is no holiday.
            db::TDateTime dataRitenuta = dataPagatoRitenuta ? quando : DataVersamentoRitenuta(quando);
            if (dataRitenuta.Val <= 0)
                dataRitenuta = condavero::Oggi();
            // One registration for each tax code: rows of 100.00 and 50.00 under one code and
            // 20.00 under another make two, of 150.00 and 20.00. The codes are copied out in a
            // scope of their own, so the query is closed before dialogs open and rows are
            // inserted.
            std::vector<std::pair<clsString, db::Currency>> codici;
            {
                std::unique_ptr<db::TDataSet> ritenute(DbQuery(
                    "select CU00 as Codice,sum(CU09) as Ritenute from MovCU where idMovimento=" + Id(movimento) +
                        " and CU09>0 group by CU00",
                    false));
                if (ritenute == nullptr)
                    throw db::EDatabaseError(sqlEngine->LastError());
                for (ritenute->First(); !ritenute->Eof(); ritenute->Next())
                    codici.emplace_back(SenzaSpazi(GetFieldAsString(ritenute.get(), "Codice")),
                                        GetFieldAsCurrency(ritenute.get(), "Ritenute"));
            }
            // The withholding is due the 16th of the next month by law: only a day the user moves is asked about.
            const db::TDateTime dovuta = dataRitenuta;
            // Bound by reference, so the dialog works on the very amount that is then registered.
            // The day lives outside the loop: one changed for the first code is proposed for the
            // next too, and is confirmed again because it still differs from `dovuta`.
            for (auto& [codice, importo] : codici) {
                // Declining one code moves on to the next and leaves the others to be registered.
                if (!automatico &&
                    (!condavero::ChiediDataImporto(QStringLiteral("Versamento ritenuta"),
                                                  condavero::ToQt(clsString("Registro il versamento della ritenuta cod.") +
                                                                  codice),
                                                  dataRitenuta, importo, conto) ||
                                    (dataRitenuta.Val != dovuta.Val &&
                                     !ConfermaDataRegistrazione(Gestione.idCondominio, esercizio, dataRitenuta, 0))))
                    continue;
                clsString descrizione = Gestione.LeggiParametro(clsString("NotaVersamentoRitenuta"));
                descrizione = Sostituisci(descrizione, "#codtributo#", codice);
                descrizione = completa(descrizione);
                if (!InserisciMovCC(esercizio, movimento, conto, *causaleRitenuta, dataRitenuta, importo, codice,
                                    descrizione, aggiorna))
                    throw db::EDatabaseError(sqlEngine->LastError());
                registrato = true;
            }
        }
        if (registrato)
            condavero::MostraAvanzamento(clsString("registrato pagamento o incasso"));
    }
    // The payments were brought up to date above: only a registration made here moves them again.
    if (registrato)
        AggiornaPagamenti(Gestione, idMovimento, idCapitolo);
    return registrato;
}

// Gives the registrations and withholding rows the financial year of their entry. The result
// counts the tables gone through, which is 2, and not the rows changed.
int CorreggiEsercizioCollegati()
{
    int n = 0;
    for (const char* tabella : {"MovCC", "MovCU"}) {
        ++n;
        const std::string t = tabella;
        condavero::MostraAvanzamento(clsString((std::to_string(n) + "/2 Verifica " + t).c_str()));
        // Ids are grouped by the year they must receive, so each year needs one update text: if
        // row 12 belongs to an entry of year 3 but carries year 2, it goes under 3. The reading
        // query ends with this block, before the updates begin.
        std::map<int, vornbase::clsCInts> perEsercizio;
        {
            // A comparison with NULL is not true in SQL, so rows without a year need the second
            // condition.
            std::unique_ptr<db::TDataSet> righe(DbQuery(
                "select id" + t + ",Movimenti.idEsercizio," + t + ".idMovimento from " + t + " inner join Movimenti on " +
                    t + ".idMovimento=Movimenti.idMovimento where " + t + ".idEsercizio<>Movimenti.idEsercizio or " + t +
                    ".idEsercizio is null order by Movimenti.idEsercizio," + t + ".idMovimento",
                false));
            if (righe == nullptr)
                continue;
            for (righe->First(); !righe->Eof(); righe->Next()) {
                const int id = righe->Fields(0)->AsInteger();
                const int esercizio = righe->Fields(1)->AsInteger();
                // An entry that has no year itself offers nothing to copy, so its rows are passed
                // over.
                if (id != 0 && esercizio != 0)
                    perEsercizio[esercizio].AddCopies(id, 1);
            }
        }
        for (const auto& [esercizio, ids] : perEsercizio)
            EsitoObbligato(DbExecuteByIds(
                "update " + t + " set idEsercizio=" + Id(esercizio) + " where id" + t + " in(#ids#)", ids, 50));
    }
    return n;
}

// Builds the query text and does not run it. The index into the conditions is `tipo`, and a value
// outside 0 to 6 adds none; a new condition needs the range check below widened with it.
clsString SqlAnomalieMovCC(int tipo, bool soloCondominioCorrente)
{
    static const char* const kCondizioni[] = {
        " and (MovCC.idConto is null or Conti.idConto is null)",
        " and (MovCC.idCausale is null or Causali.idCausale is null)",
        " and (MovCC.idCondominio is null or Condomini.idCondominio is null)",
        " and (Conti.idCondominio is null or MovCC.idCondominio<>Conti.idCondominio)",
        " and (MovCC.idMovimento is null or Movimenti.idMovimento is null)",
        " and (MovCC.Importo=0 or MovCC.Importo is null)",
        "",
    };
    // The joins are left joins so that a link to a deleted row still shows up, with NULL on the
    // joined side, which is what the conditions test. For the same reason a NULL bSaldo is let
    // through: a registration whose causal does not exist would otherwise drop out of the very
    // list that looks for it.
    std::string sql =
        "select MovCC.Data,MovCC.Importo,Causali.Nome as Causale,Conti.Nome as Conto,MovCC.Codice,Condomini.Nome as "
        "Condominio,Movimenti.Numero as NumeroMov,Movimenti.NoteBrevi,Capitoli.Nome as Capitolo,Fornitori.Ditta as "
        "Fornitore,MovCC.idMovCC,MovCC.idCondominio,MovCC.Progressivo,MovCC.idConto from MovCC left join Conti on "
        "MovCC.idConto=Conti.idConto left join Causali on MovCC.idCausale=Causali.idCausale left join Condomini on "
        "MovCC.idCondominio=Condomini.idCondominio left join Movimenti on MovCC.idMovimento=Movimenti.idMovimento "
        "left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo left join Fornitori on "
        "Movimenti.idFornitore=Fornitori.idFornitore where (Causali.bSaldo is null or Causali.bSaldo<>" +
        sqlEngine->SqlTrue() + ")";
    if (tipo >= 0 && tipo <= 6)
        sql += kCondizioni[tipo];
    if (soloCondominioCorrente)
        sql += " and MovCC.idCondominio=" + Id(Gestione.idCondominio);
    sql += " order by MovCC.idCondominio,MovCC.Data";
    return clsString(sql.c_str());
}

namespace {

// Values of the first column, 0 left out and repeats kept. A refused query raises, so a repair
// does not go on with an incomplete list of accounts.
std::vector<int> IdsDi(const std::string& sql)
{
    std::vector<int> conti;
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
    if (righe == nullptr)
        throw db::EDatabaseError(sqlEngine->LastError());
    for (righe->First(); !righe->Eof(); righe->Next())
        if (const int id = righe->Fields(0)->AsInteger(); id != 0)
            conti.push_back(id);
    return conti;
}

// The balance date passed is 1 January 2100, not today or the working date. An account listed
// twice is simply calculated twice.
void RicalcolaSaldi(const std::vector<int>& conti)
{
    for (const int conto : conti)
        CalcolaSaldoConto(conto, db::EncodeDateTime({2100, 1, 1}), true);
}

// A failed commit becomes an exception, so the caller cannot take the repair for done.
void Conferma(clsTransaction& scopo)
{
    if (!scopo.Commit())
        throw db::EDatabaseError(scopo.Error());
}

}  // namespace

// Deletes one registration with what is linked to it, then updates the entry's payments and the
// balances of the accounts touched, all before the commit.
void CancellaRegistrazioneAnomala(int idMovCC)
{
    clsTransaction scopo(*sqlEngine);
    std::unique_ptr<db::TDataSet> riga(DbQuery("select * from MovCC where idMovCC=" + Id(idMovCC), false));
    if (riga == nullptr)
        throw db::EDatabaseError(sqlEngine->LastError());
    // The registration is already gone and nothing has been written, so there is nothing to
    // commit.
    if (riga->IsEmpty())
        return;
    // The entry and the accounts must be noted now, since after the deletion they can no longer be
    // read. Transfers link in either direction: if row 11 on account 2 points to row 10 on account
    // 1, deleting 10 finds both accounts here, while deleting 11 finds account 1 through the link
    // below.
    const int movimento = GetFieldAsInt(riga.get(), "idMovimento");
    std::vector<int> conti = IdsDi("select idConto from MovCC where idMovCC=" + Id(idMovCC) +
                                     " or idMovCCGiro=" + Id(idMovCC));
    if (const int giro = GetFieldAsInt(riga.get(), "idMovCCGiro"); giro != 0) {
        const std::vector<int> altri = IdsDi("select idConto from MovCC where idMovCC=" + Id(giro));
        conti.insert(conti.end(), altri.begin(), altri.end());
    }
    // Needs the row still open, as it works from its fields; the dataset is released only
    // afterwards, before the row itself is deleted.
    CancellaMovCCCollegati(riga.get());
    riga.reset();
    EseguiRegola("delete from MovCC where idMovCC=" + Id(idMovCC));
    if (movimento != 0)
        AggiornaPagamenti(Gestione, movimento, 0);
    RicalcolaSaldi(conti);
    Conferma(scopo);
}

// Moves registrations with no account, or with an account of another condominium, to their
// condominium's own account, and returns how many were moved. Condominiums that have no account of
// their own are left alone. For example, a row of condominium 5 on account 9 of condominium 8 goes
// to account 3 if that is the one set for 5.
int AssegnaContoCondominio()
{
    const std::string estranei =
        " from MovCC where idCondominio>0 and exists(select 1 from Condomini where Condomini.idCondominio="
        "MovCC.idCondominio and Condomini.idConto>0) and (MovCC.idConto is null or MovCC.idConto not in(select "
        "Conti.idConto from Conti where Conti.idCondominio=MovCC.idCondominio))";
    clsTransaction scopo(*sqlEngine);
    // Read before the update, as afterwards the same condition would no longer find these rows and
    // the accounts they left would keep a balance that includes them.
    std::vector<int> conti = IdsDi("select distinct idConto" + estranei);
    const int n = DbExecute("update MovCC set idConto=(select Condomini.idConto from Condomini where "
                            "Condomini.idCondominio=MovCC.idCondominio) where idMovCC in(select idMovCC" +
                            estranei + ")");
    if (n < 0)
        throw db::EDatabaseError(sqlEngine->LastError());
    // The accounts that may have received rows are added too; taking those of all condominiums
    // avoids working out which ones did.
    const std::vector<int> propri = IdsDi("select idConto from Condomini where idConto>0");
    conti.insert(conti.end(), propri.begin(), propri.end());
    RicalcolaSaldi(conti);
    Conferma(scopo);
    return n;
}

// Sets the one column that answers the anomaly; the numbers follow the order of the conditions in
// SqlAnomalieMovCC. Type 3 has no column here, so it returns without writing, as do the types
// above 4 and an id of 0.
void CorreggiAnomalia(int tipo, int idMovCC, int id, int idEsercizio)
{
    static const char* const kCampi[] = {"idConto", "idCausale", "idCondominio", nullptr, "idMovimento"};
    if (tipo < 0 || tipo > 4 || kCampi[tipo] == nullptr || id == 0)
        return;
    clsTransaction scopo(*sqlEngine);
    // The account held before the change, which loses the registration when type 0 moves it
    // elsewhere; the new account is added further down. For the other types it is recalculated as
    // well, since the causal also bears on a balance.
    std::vector<int> conti = IdsDi("select idConto from MovCC where idMovCC=" + Id(idMovCC));
    std::string sql = std::string("update MovCC set ") + kCampi[tipo] + "=" + Id(id);
    // A registration follows the financial year of its entry, so the two are written together.
    if (tipo == 4)
        sql += ",idEsercizio=" + Id(idEsercizio);
    EseguiRegola(sql + " where idMovCC=" + Id(idMovCC));
    if (tipo == 0)
        conti.push_back(id);
    if (tipo == 4)
        AggiornaPagamenti(Gestione, id, 0);
    RicalcolaSaldi(conti);
    Conferma(scopo);
}

// Empties an account of its registrations. It opens no transaction and recalculates no balance:
// both are left to the caller.
void CancellaRegistrazioniConto(int idConto)
{
    if (idConto == 0)
        return;
    const std::string delConto = "select idMovCC from MovCC where idConto=" + Id(idConto);
    // Must be collected before the deletion, which removes the only link from the account to these
    // entries.
    const std::vector<int> movimenti =
        IdsDi("select distinct idMovimento from MovCC where idMovimento>0 and idConto=" + Id(idConto));
    // Due dates and the other side of transfers are detached first, because both conditions select
    // from the rows about to be deleted; afterwards they would match nothing and the links would
    // point to rows that no longer exist. A due date detached this way is flagged again through
    // Segnala.
    EseguiRegola("update Scadenze set idMovCC=NULL,Segnala=" + sqlEngine->SqlTrue() + " where idMovCC in(" + delConto +
                 ")");
    // Only rows of other accounts need this, as those of this account are deleted next. The other
    // side of a transfer stays in its own account.
    EseguiRegola("update MovCC set idMovCCGiro=NULL where idConto<>" + Id(idConto) + " and idMovCCGiro in(" + delConto +
                 ")");
    EseguiRegola("delete from MovCC where idConto=" + Id(idConto));
    // Comes last, so that the entries' paid totals are worked out without the deleted
    // registrations.
    for (const int movimento : movimenti)
        AggiornaPagamenti(Gestione, movimento, 0);
}
