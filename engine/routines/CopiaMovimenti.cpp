/*
 * Copies accounting entries (Movimenti) and instalments (Rate), with their dependent rows, from
 * one Gestione to another. CopiaMovimenti takes the entries the user picks, settles their chapters
 * first, then appends them one by one through the posting check inside its own transaction.
 * CopiaTuttiMovimenti copies a whole type with a few insert-select statements and, like
 * CopiaRateGestione, opens no transaction itself. Dependent rows go through InserisciCopie on
 * every path, which builds its column list from the table as the database has it. The global
 * Gestione supplies the new entry numbers and is the destination of CopiaRate.
 */
#include "engine/routines/CopiaMovimenti.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistrazioni.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Movimenti.h"
#include "engine/state/RegoleSql.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Driver.h"
#include "engine/platform/db/TField.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

using vornbase::clsString;

using regole::Id;

namespace {

// Letter case is ignored because the database may report column names in another case than the
// literals here. Both ends are given to std::equal, so names of different length compare unequal,
// and the casts keep tolower defined for negative chars.
bool StessoNome(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

bool Tra(const std::string& nome, const std::vector<std::string>& nomi)
{
    return std::any_of(nomi.begin(), nomi.end(), [&](const std::string& n) { return StessoNome(nome, n); });
}

// The columns of an entry a copy does not take: its keys, links, number and derived flag.
const std::vector<std::string> kNonCopiati = {
    "idMovimento", "idEsercizio", "idGestione", "idMovimentoBase", "idFromGes", "idRata", "idImportazione",
    "idFatturaElettronica", "idRigaFatturaElettronica", "Numero", "Derivato"};

// "insert into" the table the rows of the "from" clause: every column of the table but its key, the excluded ones
// and those given a value, read from the source alias (none: the table itself); false when the database refused.
bool InserisciCopie(const std::string& tabella, const std::string& da, const std::string& alias,
                    const std::vector<std::pair<std::string, std::string>>& valori,
                    const std::vector<std::string>& escluse)
{
    // The condition 1=0 brings back no rows, only the columns, so a column added to the table
    // later is copied without a change here.
    std::unique_ptr<db::TDataSet> vuota(DbQuery("select * from " + tabella + " where 1=0", false));
    if (vuota == nullptr)
        return false;
    // The table's own key takes new values.
    std::vector<std::string> saltate = sqlEngine->GetConnection()->GetDriver().PrimaryKey(tabella);
    saltate.insert(saltate.end(), escluse.begin(), escluse.end());
    std::string colonne;
    std::string scelte;
    // The given values come first, and every name is appended together with its expression, so the
    // two lists stay in step. Copying Rate with idGestione given as 9 and the condition idRata=5
    // yields "insert into Rate(idGestione,Data,...) select 9,Data,... from Rate where idRata=5".
    for (const auto& [colonna, valore] : valori) {
        colonne += colonna + ",";
        scelte += valore + ",";
    }
    for (int i = 0; i < vuota->FieldCount(); ++i) {
        const std::string nome = vuota->Fields(i)->FieldName();
        // A column that has a given value must not be listed again from the source, since an
        // insert naming a column twice is refused.
        if (Tra(nome, saltate) ||
            std::any_of(valori.begin(), valori.end(), [&](const auto& v) { return StessoNome(nome, v.first); }))
            continue;
        colonne += nome + ",";
        // The alias is needed when the from clause joins tables that share column names, such as
        // idMovimento: unqualified, the name would be ambiguous.
        scelte += (alias.empty() ? std::string() : alias + ".") + nome + ",";
    }
    // Removes the trailing commas. At least one column must have been listed, as pop_back on an
    // empty string is undefined.
    colonne.pop_back();
    scelte.pop_back();
    // Only a negative result counts as failure: a condition that matches no row inserts nothing
    // and still returns true.
    return DbExecute("insert into " + tabella + "(" + colonne + ") select " + scelte + " from " + da) >= 0;
}

// Where the copies go; the same values are used for the columns written, the counter asked and the
// posting check.
struct Destinazione {
    int Tipo;
    int idCondominio;
    int idEsercizio;
    int idGestione;
};

// The source's current entry appended to the destination with its derived amounts, numbered from the destination
// account's counter and put through the posting check. Raises the database's error.
void CopiaMovimento(db::TDataSet* sorgente, db::TDataSet* destinazione, int capitolo, const Destinazione& a)
{
    // The destination set is shared by all the copies of one run, each call adding and posting one
    // row.
    destinazione->Append();
    for (int i = 0; i < sorgente->FieldCount(); ++i) {
        const db::TField* da = sorgente->Fields(i);
        if (Tra(da->FieldName(), kNonCopiati))
            continue;
        // Calculated, lookup and read-only fields are passed over, since only stored, writable
        // columns can take a value.
        db::TField* campo = destinazione->FindField(da->FieldName());
        if (campo != nullptr && !campo->ReadOnly && campo->FieldKind() == db::TFieldKind::fkData)
            campo->SetValue(da->Value());
    }
    // These assignments must follow the loop: Tipo and idCapitolo are not among the excluded
    // columns, so the loop has just filled them with the source's values, which are replaced here.
    SetFieldAsInt(destinazione, "idEsercizio", a.idEsercizio);
    SetFieldAsInt(destinazione, "idGestione", a.idGestione);
    SetFieldAsInt(destinazione, "Tipo", a.Tipo);
    SetFieldAsInt(destinazione, "Derivato", 0);
    SetFieldAsId(destinazione, "idCapitolo", capitolo);
    SetFieldAsInt(destinazione, "Numero",
                  Gestione.ProssimoNumeroMovimento(a.Tipo, a.idCondominio, a.idEsercizio, a.idGestione));
    // The check has to see the finished row, so it comes after all the assignments and immediately
    // before the post.
    AzzeraVuotiMovimento(destinazione);
    ControllaMovimento(destinazione, a.idCondominio, a.idEsercizio, a.idGestione);
    destinazione->Post();
    // The key is read back after the post because the derived amounts need it; with 0 they would
    // be attached to no entry, hence the exception.
    const int nuovo = GetFieldAsInt(destinazione, "idMovimento");
    if (nuovo == 0)
        throw std::runtime_error("il nuovo Movimento non ha un numero identificativo.");
    // CopiaRighe reports failure only by its result, so it is turned into an exception here to
    // reach the caller's rollback.
    if (!CopiaRighe("ImportiDerivati", "idMovimento=" + Id(GetFieldAsInt(sorgente, "idMovimento")),
                    {{"idMovimento", Id(nuovo)}}, {"idImportoDerivato"}))
        throw std::runtime_error(sqlEngine->LastError());
}

// The text of a failure: the transaction's, else the exception's, else the engine's last error.
std::string Causa(const clsTransaction& transazione, const std::string& eccezione)
{
    if (!transazione.Error().empty())
        return transazione.Error();
    if (!eccezione.empty())
        return eccezione;
    return sqlEngine->LastError();
}

void MostraErrore(const std::string& testo)
{
    condavero::MostraMessaggio(clsString(testo.c_str()), true, false);
}

// The destination chapter of each source chapter of the entries, asking where the name finds none; 0: skip.
// None when a chapters' list failed (said to the user).
std::optional<std::map<int, int>> CapitoliDestinazione(const std::vector<std::pair<int, int>>& movimenti,
                                                       int idEsercizioDa, int idEsercizioA)
{
    std::map<int, int> scelti;
    for (const auto& [movimento, capitolo] : movimenti) {
        // Each source chapter is settled once, however many entries use it. A 0 is remembered too,
        // so a chapter the user chose to skip is not asked about again.
        if (scelti.count(capitolo) != 0)
            continue;
        // Within one year the chapter is its own destination. Entries without a chapter (0) go on
        // to the search by name and, failing that, to the question.
        if (idEsercizioDa == idEsercizioA && capitolo != 0) {
            scelti[capitolo] = capitolo;
            continue;
        }
        const clsString nome(SelectString("select Nome from Capitoli where idCapitolo=" + Id(capitolo)).c_str());
        // Chapters belong to a year, so the counterpart is found by equal name; among several with
        // that name the lowest idCapitolo wins.
        int trovato = SelectInt("select idCapitolo from Capitoli where idEsercizio=" + Id(idEsercizioA) +
                                " and Nome=" + DbString(nome) + " order by idCapitolo");
        if (trovato == 0)
            trovato = ScegliCapitolo(nullptr, nullptr,
                                     clsString("- Quale Capitolo vuoi usare per registrare \"") + nome + "\"?", false,
                                     idEsercizioA, clsString(), nullptr, 0);
        // A negative answer gives up the whole copy, unlike 0, which leaves out only the entries
        // of this chapter.
        if (trovato < 0)
            return std::nullopt;
        scelti[capitolo] = trovato;
    }
    return scelti;
}

}  // namespace

// The condition is placed as it is after "where", so it must be finished SQL. The table's primary
// key is left out even when the caller does not exclude it.
bool CopiaRighe(const std::string& tabella, const std::string& condizione,
                const std::vector<std::pair<std::string, std::string>>& valori,
                const std::vector<std::string>& escluse)
{
    return InserisciCopie(tabella, tabella + " where " + condizione, std::string(), valori, escluse);
}

// Asks the types, then the source, then the destination. Condominium, year and Gestione are asked
// in that order because each list is limited by the previous answer. Leaving any question returns
// 0 before anything is written.
int CopiaMovimentiGuidata()
{
    // Accented letters are written as single-byte hex escapes. Such an escape swallows every hex
    // digit after it, so the character that follows must not be one; here it is a space.
    condavero::MostraMessaggio(
        clsString("Questa funzione copia i Movimenti da una Gestione ad un'altra, anche se di Condomini o Esercizi "
                  "diversi. Pu\xF2 anche duplicare Movimenti all'interno di una singola Gestione e da Preventivo a "
                  "Consuntivo o viceversa. Non copia i dati fiscali e l'eventuale suddivisione manuale."),
        false, false);
    const vornbase::clsStrings tipi = vornbase::clsStrings::InitSplit(clsString("Preventivo,Consuntivo"), ',');
    bool scelto = false;
    const int tipoDa = ScegliDaElenco(nullptr, clsString(), tipi, false, clsString("Tipo di Movimenti da copiare?"),
                                      nullptr, true, -1, &scelto);
    // The flag, not the returned index, tells whether an answer was given; the next question
    // reuses it.
    if (!scelto)
        return 0;
    const int tipoA = ScegliDaElenco(nullptr, clsString(), tipi, false,
                                     clsString("Tipo di Movimenti di destinazione?"), nullptr, true, -1, &scelto);
    if (!scelto)
        return 0;
    const int condominioDa = ScegliCondominio(nullptr, nullptr, clsString("da cui prelevare i Movimenti"), nullptr, 0);
    if (condominioDa <= 0)
        return 0;
    const int esercizioDa =
        ScegliEsercizio(nullptr, nullptr, clsString("da cui prelevare i Movimenti"), condominioDa, nullptr);
    if (esercizioDa <= 0)
        return 0;
    const int gestioneDa =
        ScegliGestione(nullptr, nullptr, clsString("da cui prelevare i Movimenti"), esercizioDa, nullptr);
    if (gestioneDa <= 0)
        return 0;
    const int condominioA = ScegliCondominio(nullptr, nullptr, clsString("in cui registrare i Movimenti"), nullptr, 0);
    if (condominioA <= 0)
        return 0;
    const int esercizioA =
        ScegliEsercizio(nullptr, nullptr, clsString("in cui registrare i Movimenti"), condominioA, nullptr);
    if (esercizioA <= 0)
        return 0;
    const int gestioneA =
        ScegliGestione(nullptr, nullptr, clsString("in cui registrare i Movimenti"), esercizioA, nullptr);
    if (gestioneA <= 0)
        return 0;
    return CopiaMovimenti(tipoDa, tipoA, condominioDa, esercizioDa, gestioneDa, condominioA, esercizioA, gestioneA);
}

// Returns 1 when the copies are committed or nothing was picked, 0 when the user gave up or the
// copy failed, the latter with a message. One failing entry undoes them all.
int CopiaMovimenti(int tipoDa, int tipoA, int idCondominioDa, int idEsercizioDa, int idGestioneDa, int idCondominioA,
                   int idEsercizioA, int idGestioneA)
{
    vornbase::clsCInts scelti;
    if (ScegliMovimento(nullptr, &scelti, clsString("da copiare"), idEsercizioDa, idGestioneDa, tipoDa, false, false,
                        nullptr, 0, idCondominioDa) < 0)
        return 0;
    if (scelti.Count() == 0)
        return 1;
    std::vector<std::pair<int, int>> movimenti;
    for (int i = 0; i < scelti.Count(); ++i) {
        const int id = scelti.GetValue(i);
        movimenti.emplace_back(id, SelectInt("select idCapitolo from Movimenti where idMovimento=" + Id(id)));
    }
    // All the questions are asked before the transaction is opened, so it is not held while the
    // user decides.
    const std::optional<std::map<int, int>> capitoli = CapitoliDestinazione(movimenti, idEsercizioDa, idEsercizioA);
    if (!capitoli)
        return 0;

    const condavero::clsMouseWait attesa;
    const Destinazione a{tipoA, idCondominioA, idEsercizioA, idGestioneA};
    clsTransaction transazione(*sqlEngine);
    std::string eccezione;
    try {
        // An empty set of entries: the copies are appended to it without reading the table.
        std::unique_ptr<db::TDataSet> destinazione(DbQuery("select * from Movimenti where 1=0", false));
        if (destinazione == nullptr)
            throw std::runtime_error("Non riesco ad aprire i Movimenti: " + sqlEngine->LastError());
        for (const auto& [movimento, capitolo] : movimenti) {
            // The lookup cannot miss: CapitoliDestinazione has put in an entry for every chapter
            // in this same list.
            const int nuovo = capitoli->at(capitolo);
            if (nuovo == 0)
                continue;
            std::unique_ptr<db::TDataSet> sorgente(
                DbQuery("select * from Movimenti where idMovimento=" + Id(movimento), false));
            if (sorgente == nullptr)
                throw std::runtime_error(sqlEngine->LastError());
            // An entry no longer in the table since it was picked is passed over without an error.
            if (!sorgente->Eof())
                CopiaMovimento(sorgente.get(), destinazione.get(), nuovo, a);
        }
        // A refused commit does not return: it leaves the block and reaches the same message as an
        // exception, with the transaction's own text preferred by Causa.
        if (transazione.Commit())
            return 1;
    } catch (const std::exception& e) {
        eccezione = condavero::TestoEccezione(e).ToStdString();
        transazione.Rollback();
    }
    MostraErrore("Non ho copiato i Movimenti: " + Causa(transazione, eccezione));
    return 0;
}

// Copies entries without questions, messages or the posting check of CopiaMovimento, and
// idCapitolo is carried over unchanged. A false can come after some rows were inserted, so a
// caller wanting all or nothing must hold a transaction around it.
bool CopiaTuttiMovimenti(int tipo, int idGestioneDa, int idGestioneA)
{
    std::unique_ptr<db::TDataSet> gestione(
        DbQuery("select idCondominio,idEsercizio from Gestioni where idGestione=" + Id(idGestioneA), false));
    if (gestione == nullptr || gestione->Eof())
        return false;
    const int condominio = GetFieldAsInt(gestione.get(), "idCondominio");
    const int esercizio = GetFieldAsInt(gestione.get(), "idEsercizio");
    const std::string gestioneA = Id(idGestioneA);
    const std::string sorgente = "Movimenti where idGestione=" + Id(idGestioneDa) + " and Tipo=" + Id(tipo);
    const int copiati = SelectInt("select count(*) from " + sorgente);
    if (copiati == 0)
        return true;
    // The copies' numbers are taken from the account's counter at once: no other workstation is given one of them.
    int ultimo = 0;
    try {
        // The counter advances by the whole block and gives its last number; subtracting the count
        // leaves the number before the first copy. With 3 entries and 13 returned, ultimo is 10
        // and the copies take 11, 12 and 13.
        ultimo = Gestione.ProssimoContatore(vornbase::clsString(("M" + Id(tipo)).c_str()), condominio, esercizio,
                                            idGestioneA, copiati) -
                 copiati;
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("CopiaTuttiMovimenti");
        return false;
    }
    // Each source entry's new number, keyed once by the entry; the derived amounts then find their copy through
    // the entries' index on the year, type, account and number.
    const std::string numeri = "CopiaNumeri";
    // A temporary table lasts as long as its connection, so one left by an interrupted run is
    // dropped first, or the creation would fail.
    if (DbExecute("drop table if exists " + numeri) < 0 ||
        DbExecute("create temporary table " + numeri + " (idMovimento integer primary key, Numero integer)") < 0)
        return false;
    // Derivato has its value here, which is why the loop over the amounts leaves it out: the
    // insert would otherwise name it twice. The aliases k and m are those of the join used below.
    std::vector<std::pair<std::string, std::string>> valori = {{"idEsercizio", Id(esercizio)},
                                                               {"idGestione", gestioneA},
                                                               {"Tipo", Id(tipo)},
                                                               {"Derivato", "0"},
                                                               {"Numero", "k.Numero"}};
    // An old row's empty amounts and flags are copied as 0 and false.
    for (const char* importo : kImportiMovimento)
        if (!StessoNome(importo, "Derivato"))
            valori.emplace_back(importo, std::string("coalesce(m.") + importo + ",0.0)");
    for (const char* flag : kFlagMovimento)
        valori.emplace_back(flag, std::string("coalesce(m.") + flag + "," + sqlEngine->SqlFalse() + ")");
    // The order matters: the numbers must exist before the entries can take them, and the entries
    // before the derived amounts can find their new idMovimento. The first failure stops the
    // chain.
    const bool fatto =
        DbExecute("insert into " + numeri + "(idMovimento,Numero) select idMovimento," + Id(ultimo) +
                  "+row_number() over (order by Numero,idMovimento) from " + sorgente) >= 0 &&
        InserisciCopie("Movimenti",
                       numeri + " k join Movimenti m on m.idMovimento=k.idMovimento order by k.Numero", "m", valori,
                       kNonCopiati) &&
        InserisciCopie("ImportiDerivati",
                       "ImportiDerivati d join " + numeri + " k on k.idMovimento=d.idMovimento join Movimenti n on "
                       "n.idEsercizio=" + Id(esercizio) + " and n.Tipo=" + Id(tipo) + " and n.idGestione=" +
                       gestioneA + " and n.Numero=k.Numero and n.Derivato=0",
                       "d", {{"idMovimento", "n.idMovimento"}}, {});
    // The drop stands before fatto in the condition so that it is tried even after a failed step.
    return DbExecute("drop table " + numeri) >= 0 && fatto;
}

// Instalments are copied one at a time, because the totals of each need the key its copy has just
// received. A false may leave earlier ones inserted, so the caller's transaction has to undo them.
bool CopiaRateGestione(int idGestioneDa, int idGestioneA)
{
    // The keys are collected and the data set closed before the first insert, so when source and
    // destination are the same Gestione the new instalments are not copied again.
    std::vector<int> rate;
    {
        std::unique_ptr<db::TDataSet> elenco(
            DbQuery("select idRata from Rate where idGestione=" + Id(idGestioneDa) + " order by Data,idRata", false));
        if (elenco == nullptr)
            return false;
        for (; !elenco->Eof(); elenco->Next())
            rate.push_back(GetFieldAsInt(elenco.get(), "idRata"));
    }
    for (const int rata : rate) {
        if (!CopiaRighe("Rate", "idRata=" + Id(rata), {{"idGestione", Id(idGestioneA)}}, {"idRata"}))
            return false;
        // Read directly after the insert into Rate: the insert into RateTotali that follows would
        // replace the connection's last key.
        const int nuova = static_cast<int>(sqlEngine->GetConnection()->LastInsertId());
        if (nuova == 0 || !CopiaRighe("RateTotali", "idRata=" + Id(rata),
                                      {{"idRata", Id(nuova)}, {"idGestione", Id(idGestioneA)}}, {"idTotaleRata"}))
            return false;
    }
    return true;
}

// The arguments name the source, 0 meaning that the user is asked; the destination is the current
// Gestione. Returns 1 when copied, 0 when refused, given up or failed.
int CopiaRate(int idEsercizio, int idGestione)
{
    // The state tested is the destination's, since that is the one to be changed, and it is tested
    // before any question is asked.
    if (SelectInt("select Stato from Gestioni where idGestione=" + Id(Gestione.idGestione)) >= 2) {
        MostraErrore("Il Preventivo \xE8 stato bloccato e non puoi modificarlo.\n\nSe vuoi copiare le Rate, devi "
                     "cambiare lo stato della Gestione, impostandolo su \"Preventivo da completare\".\n\n(pulsante "
                     "\"Gestioni\" campo \"Stato\")");
        return 0;
    }
    if (idEsercizio == 0)
        idEsercizio = ScegliEsercizio(nullptr, nullptr, clsString("dal quale copiare le Rate:"), 0, nullptr);
    if (idEsercizio <= 0)
        return 0;
    if (idGestione == 0)
        idGestione = ScegliGestione(nullptr, nullptr, clsString("dalla quale copiare le Rate:"), idEsercizio, nullptr);
    if (idGestione <= 0)
        return 0;
    const condavero::clsMouseWait attesa;
    clsTransaction transazione(*sqlEngine);
    // The commit is tried only if every instalment was copied; either failure leads to the
    // rollback and the message.
    if (!CopiaRateGestione(idGestione, Gestione.idGestione) || !transazione.Commit()) {
        transazione.Rollback();
        MostraErrore("Non ho copiato le Rate: " + Causa(transazione, std::string()));
        return 0;
    }
    // The rows were written by direct SQL, so tables already open must be reloaded to show them;
    // the data module or either table may be absent.
    if (damEsercizio != nullptr)
        for (const char* nome : {"tblRate", "tblRateTotali"})
            if (auto* tabella = damEsercizio->FindComponent<db::TADOTable>(nome))
                RefreshDataSet(tabella);
    return 1;
}
