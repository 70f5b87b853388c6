// The statement's lines stored as rows, and a row registered as an actual entry on the statement's account.
#include "screen/flows/Estratti.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/routines/Conti.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/platform/db/TField.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

using vornbase::clsString;

namespace {

// How a cell's text is turned into a field value; ImpostaCampo chooses the reader by it.
enum class Conversione { Data, Numero, Testo };

// The title serves both as the column title looked up and as the name of the field written, so it
// must match a field of the rows table.
struct ColonnaEstratto {
    const char* Titolo;
    Conversione Tipo;
};

// The columns that can be stored. A title without an entry here, such as "?" or "Canale", may head
// a column, but its cells are left out of the rows.
constexpr ColonnaEstratto kColonneEstratto[] = {
    {"DataContabile", Conversione::Data}, {"DataValuta", Conversione::Data},  {"Dare", Conversione::Numero},
    {"Avere", Conversione::Numero},       {"Importo", Conversione::Numero},   {"Divisa", Conversione::Testo},
    {"Causale", Conversione::Testo},      {"Descrizione", Conversione::Testo}, {"ABI", Conversione::Testo},
    {"CAB", Conversione::Testo},          {"CF", Conversione::Testo},        {"MAVKey", Conversione::Testo},
    {"CausaleMAV50", Conversione::Testo}, {"CausaleMAV51", Conversione::Testo}, {"Nominativo", Conversione::Testo},
    {"Indirizzo", Conversione::Testo},    {"NumeroProgressivo", Conversione::Testo}, {"Note", Conversione::Testo},
    {"Originale", Conversione::Testo},    {"Fornitore", Conversione::Testo}, {"NumeroDoc", Conversione::Testo},
};

// Letter case is ignored, so the offered "MavKey" finds "MAVKey". The result points into the
// constant table and is not to be freed; null means that the column is not stored.
const ColonnaEstratto* ColonnaDelTitolo(const clsString& titolo)
{
    for (const ColonnaEstratto& c : kColonneEstratto)
        if (!titolo.IsEmpty() && titolo.CompareText(c.Titolo, false) == 0)
            return &c;
    return nullptr;
}

// An empty text gives no parts at all, not one empty part.
std::vector<clsString> Dividi(const clsString& testo, char separatore)
{
    std::vector<clsString> parti;
    int posizione = 0;
    while (posizione >= 0 && posizione < testo.Length())
        parti.push_back(testo.NextToken(separatore, posizione, false, false, 0));
    return parti;
}

// Compares as ColonnaDelTitolo does, so a title accepted by the check before storing is also found
// when the cells are written.
bool HaTitolo(const std::vector<clsString>& titoli, const char* nome)
{
    for (const clsString& t : titoli)
        if (t.CompareText(nome, false) == 0)
            return true;
    return false;
}

// A cell read whole in the forms people and banks write, or the line refused naming the column and the value.
double NumeroRiga(const ColonnaEstratto& colonna, const clsString& campo)
{
    const auto importo = vornbase::LeggiImporto(campo.ToStdString());
    if (!importo)
        throw std::runtime_error(std::string("colonna ") + colonna.Titolo + ": " +
                                 vornbase::ImportoNonValido(campo.ToStdString()));
    // From ten-thousandths to units: "1.234,50" is read as 12345000 and gives 1234.5.
    return static_cast<double>(*importo) / 10000.0;
}

// Keeps the day alone: "15/03/2024 10:30" gives 15 March 2024. A refusal is thrown, and
// AcquisisciRigheEstratto puts the line number before its text.
db::TDateTime DataRiga(const ColonnaEstratto& colonna, const clsString& campo)
{
    // A time after the day is read and not kept; any other text after it refuses the cell.
    const auto letta = vornbase::LeggiDataOra(campo.ToStdString());
    if (!letta)
        throw std::runtime_error(std::string("colonna ") + colonna.Titolo + ": " +
                                 vornbase::DataNonValidaPerche(campo.ToStdString()));
    db::DateParts parti;
    parti.Year = letta->data.anno;
    parti.Month = letta->data.mese;
    parti.Day = letta->data.giorno;
    return db::EncodeDateTime(parti);
}

// Needs a row already open for writing. The caller leaves out empty cells, so their fields stay
// unset and an empty text never reaches the date and number readers.
void ImpostaCampo(db::TDataSet* righe, const ColonnaEstratto& colonna, const clsString& valore)
{
    switch (colonna.Tipo) {
    case Conversione::Data:
        SetFieldAsDateTime(righe, colonna.Titolo, DataRiga(colonna, valore).Val);
        break;
    case Conversione::Numero:
        SetFieldAsFloat(righe, colonna.Titolo, NumeroRiga(colonna, valore));
        break;
    case Conversione::Testo:
        SetFieldAsClsString(righe, colonna.Titolo, valore);
        break;
    }
}

// The whole day number, 45366.75 giving 45366. Zero stands for no day, whether the field is
// missing or null, and RegistraRigaEstratto relies on it to try the next date.
double GiornoCampo(db::TDataSet* righe, const char* nome)
{
    const db::TField* campo = righe->FindField(nome);
    return campo == nullptr || campo->IsNull() ? 0 : std::floor(campo->AsDateTime().Val);
}

// Null when the data module does not exist or has no table of that name; the callers test for it
// before anything else.
db::TADOTable* TabellaCondominio(const char* nome)
{
    return damCondominio != nullptr ? damCondominio->FindComponent<db::TADOTable>(nome) : nullptr;
}

}  // namespace

// Ends quietly with 0 when there is no statement to work on, and with -1 after a message. The
// checks all come before the first write.
int AcquisisciRigheEstratto()
{
    db::TADOTable* estratti = TabellaCondominio("tblEstratti");
    db::TADOTable* righe = TabellaCondominio("tblRigheEstratto");
    if (estratti == nullptr || righe == nullptr || !estratti->Active())
        return 0;
    const int idEstratto = GetFieldAsInt(estratti, "idEstratto");
    if (idEstratto == 0)
        return 0;
    // One statement is acquired once: a second run would store each of its lines again.
    if (SelectInt("select count(*) from RigheEstratto where idEstratto=" + std::to_string(idEstratto)) > 0) {
        condavero::MostraMessaggio(clsString("Questo estratto conto \xE8 gi\xE0 stato elaborato!"), true, false);
        return -1;
    }
    const clsString dati = GetFieldAsString(estratti, "Dati");
    if (dati.IsEmpty()) {
        condavero::MostraMessaggio(clsString("Devi prima acquisire un file in formato CSV oppure incollare le righe "
                                             "dell'estratto con copia/incolla."),
                                   true, false);
        return -1;
    }
    const std::vector<clsString> titoli = Dividi(GetFieldAsString(estratti, "Header"), '\t');
    // At least one date and one full amount are required: "DataValuta" with "Dare" and "Avere"
    // passes, "DataValuta" with "Dare" alone does not. Only the titles are checked here; the cells
    // are read later.
    if (!(HaTitolo(titoli, "DataValuta") || HaTitolo(titoli, "DataContabile")) ||
        !(HaTitolo(titoli, "Importo") || (HaTitolo(titoli, "Dare") && HaTitolo(titoli, "Avere")))) {
        condavero::MostraMessaggio(clsString("Devi impostare i titoli almeno per le colonne:\n\n- DataValuta oppure "
                                             "DataContabile\n- Importo oppure Dare e Avere"),
                                   true, false);
        return -1;
    }
    // CR LF is first reduced to CR because Dividi splits on a single character. Element 0 is the
    // header line.
    const std::vector<clsString> linee = Dividi(dati.Replaced(clsString("\r\n"), clsString("\r")), '\r');
    int acquisite = 0;
    int numeroLinea = 0;
    // From here each way out has to call EnableControls, the failure as well as the success.
    righe->DisableControls();
    try {
        clsTransaction scope(*sqlEngine);
        for (std::size_t l = 1; l < linee.size(); ++l) {
            if (linee[l].IsEmpty())
                continue;
            numeroLinea = static_cast<int>(l);
            const std::vector<clsString> campi = Dividi(linee[l], '\t');
            righe->Append();
            try {
                SetFieldAsInt(righe, "idEstratto", idEstratto);
                // Cells and titles are paired by position. A line with fewer cells leaves the
                // remaining fields unset, and cells beyond the last title are ignored.
                for (std::size_t c = 0; c < titoli.size() && c < campi.size(); ++c) {
                    const ColonnaEstratto* colonna = ColonnaDelTitolo(titoli[c]);
                    if (colonna != nullptr && !campi[c].IsEmpty())
                        ImpostaCampo(righe, *colonna, campi[c]);
                }
                righe->Post();
            } catch (...) {
                // The half-filled row is given up first, so that the table is not left in
                // insertion; the exception then goes on and ends the transaction without a commit.
                righe->Cancel();
                throw;
            }
            ++acquisite;
        }
        // A failed commit is reported by its result, not thrown; the throw sends it down the same
        // path as a bad line.
        if (!scope.Commit())
            throw std::runtime_error(scope.Error());
    } catch (const std::exception& errore) {
        // The transaction scope has already ended here, so the refresh reads the table without the
        // rows that were given up.
        righe->EnableControls();
        RefreshDataSet(righe);
        condavero::MostraMessaggio(clsString("La riga ") + numeroLinea + " dell'estratto conto non \xE8 valida: " +
                                       errore.what() + "\n\nNon ho acquisito alcuna riga.",
                                   true, false);
        return -1;
    }
    righe->EnableControls();
    RefreshDataSet(righe);
    righe->First();
    condavero::MostraMessaggio(clsString("Ho elaborato ") + acquisite + " righe", false, false);
    return acquisite;
}

// Proposes a chapter and supplier from rows already registered, lets the user choose, then writes
// the entry, its account registration and both links in one transaction. Nothing is written before
// the choices are complete.
int RegistraRigaEstratto()
{
    const condavero::clsMouseWait attesa;
    db::TADOTable* estratti = TabellaCondominio("tblEstratti");
    db::TADOTable* righe = TabellaCondominio("tblRigheEstratto");
    if (estratti == nullptr || righe == nullptr || damEsercizio == nullptr || !righe->Active() || righe->Eof())
        return 0;
    const int idEstratto = GetFieldAsInt(righe, "idEstratto");
    // Kept in a variable because the refreshes further down lose the current row, and TornaSuId
    // needs the id to find it again.
    const int idRiga = GetFieldAsInt(righe, "idRigaEstratto");
    if (idEstratto == 0 || idRiga == 0)
        return 0;
    db::TADOTable* movimenti = damEsercizio->tblMovimentiConsuntivo;
    if (!movimenti->Active())
        movimenti->Open();
    // A row already linked to an entry is never registered twice; the cursor just moves to the
    // next one.
    if (GetFieldAsInt(righe, "idMovimento") != 0) {
        righe->Next();
        return 0;
    }
    const clsString descrizione = GetFieldAsString(righe, "Descrizione").Trim();
    const clsString note = GetFieldAsString(righe, "Note").Trim();
    const clsString causale = GetFieldAsString(righe, "Causale").Trim();
    const clsString fornitoreTesto = GetFieldAsString(righe, "Fornitore").Trim();
    const clsString numeroDoc = GetFieldAsString(righe, "NumeroDoc").Trim();
    int capitolo = 0;
    int fornitore = 0;
    {
        // Looks in the same statement and the current year for a row with the same Causale that
        // already has an entry, and takes the one with the lowest idMovimento. If such a row went
        // to chapter 12, 12 is proposed again. The block closes the query before the dialogs open.
        clsSmartDataSet proposta("select Movimenti.idCapitolo,Movimenti.idFornitore from RigheEstratto inner join "
                                 "Movimenti on RigheEstratto.idMovimento=Movimenti.idMovimento where "
                                 "RigheEstratto.idEstratto=" +
                                     std::to_string(idEstratto) +
                                     " and Movimenti.idEsercizio=" + std::to_string(Gestione.idEsercizio) +
                                     " and RigheEstratto.Causale=" + sqlEngine->SqlString(causale) +
                                     " order by Movimenti.idMovimento",
                                 false);
        if (proposta.GetDataSet() != nullptr && !proposta.Eof()) {
            capitolo = proposta.GetInt("idCapitolo");
            fornitore = proposta.GetInt("idFornitore");
        }
    }
    capitolo = ScegliCapitolo(nullptr, nullptr, clsString(), false, Gestione.idEsercizio, clsString(), nullptr,
                              capitolo);
    // The supplier is asked for only when the row names one and no earlier entry proposed it.
    if (!fornitoreTesto.IsEmpty() && fornitore == 0)
        fornitore = ScegliFornitore(nullptr, 0, nullptr, clsString(), true, nullptr, fornitoreTesto);
    // A chapter is required, a supplier is not: 0 means none and goes on, a negative value stops.
    if (capitolo <= 0 || fornitore < 0)
        return 0;
    const db::Currency segno = SelectCurrency("select Segno from Capitoli where idCapitolo=" + std::to_string(capitolo));
    // The sign multiplies the amount, so a zero would turn any row into an entry of 0.
    if (segno.Val == 0) {
        condavero::MostraMessaggio(clsString("Il Capitolo scelto non ha il segno (1 o -1): impostalo prima di "
                                             "registrare la riga dell'estratto conto."),
                                   true, false);
        return 0;
    }
    const db::Currency importoRiga = GetFieldAsCurrency(righe, "Importo");
    // Both values are in ten-thousandths, so their product is scaled twice and is divided once.
    // With sign -1 and a row of -100.50: -10000 * -1005000 / 10000 = 1005000, an entry of 100.50.
    const db::Currency importo = db::Currency::FromScaled(segno.Val * importoRiga.Val / 10000);
    // The accounting date comes first, then the value date; only when both are missing is the day
    // taken from GiornoNellEsercizio.
    double data = GiornoCampo(righe, "DataContabile");
    if (data == 0)
        data = GiornoCampo(righe, "DataValuta");
    if (data == 0)
        data = GiornoNellEsercizio().Val;
    const int conto = GetFieldAsInt(estratti, "idConto");
    int idMovimento = 0;
    bool declinata = false;
    try {
        // Opened after the dialogs for chapter and supplier, it covers the entry, the registration
        // and the two links: an exception in any of them leaves before Commit.
        clsTransaction scope(*sqlEngine);
        movimenti->Append();
        try {
            SetFieldAsInt(movimenti, "idEsercizio", Gestione.idEsercizio);
            SetFieldAsInt(movimenti, "idGestione", Gestione.idGestione);
            SetFieldAsDateTime(movimenti, "Data", data);
            SetFieldAsCurrency(movimenti, "Importo", importo);
            SetFieldAsClsString(movimenti, "NoteBrevi", descrizione);
            SetFieldAsClsString(movimenti, "Note", note);
            SetFieldAsClsString(movimenti, "NumeroDocumento", numeroDoc);
            if (fornitore != 0)
                SetFieldAsInt(movimenti, "idFornitore", fornitore);
            SetFieldAsInt(movimenti, "idCapitolo", capitolo);
            movimenti->Post();
        } catch (...) {
            // Cancel is called only while the row is still being edited, as the failure may come
            // when it no longer is.
            if (IsEditing(movimenti))
                movimenti->Cancel();
            throw;
        }
        // The key can be read only after Post; the count and both updates below depend on it.
        idMovimento = GetFieldAsInt(movimenti, "idMovimento");
        if (idMovimento == 0)
            throw std::runtime_error("movimento non registrato");
        // The entry stands only with its registration, which the user may also decline.
        // The payment on the statement's day, as the entry.
        const db::TDateTime giorno{data};
        // It receives the account and the day but no entry id, so `movimenti` is left standing on
        // the new entry between Post and this call.
        damEsercizio->RegistraMovimentoCC(conto, &giorno);
        // Whether the registration was made is seen from the rows it left in MovCC. None means
        // declined, and the throw takes the entry away too.
        if (SelectInt("select count(*) from MovCC where idMovimento=" + std::to_string(idMovimento)) == 0) {
            declinata = true;
            throw std::runtime_error("registrazione di conto corrente non creata");
        }
        // The link is written on both sides. The one on the row is what stops a second
        // registration and feeds the proposal for later rows with the same Causale. A negative
        // result means failure, and then the second update is not tried.
        if (DbExecute("update RigheEstratto set idMovimento=" + std::to_string(idMovimento) +
                      " where idRigaEstratto=" + std::to_string(idRiga)) < 0 ||
            DbExecute("update Movimenti set idRigaEstratto=" + std::to_string(idRiga) +
                      " where idMovimento=" + std::to_string(idMovimento)) < 0)
            throw std::runtime_error(sqlEngine->LastError());
        if (!scope.Commit())
            throw std::runtime_error(scope.Error());
    } catch (const std::exception& errore) {
        // Both tables are read again so that they no longer show the entry given up, and the user
        // is put back on the same row to try again.
        RefreshDataSet(movimenti);
        RefreshDataSet(righe);
        TornaSuId(righe, "idRigaEstratto", idRiga, "RegistraRigaEstratto");
        // A registration the user declined needs no words; a failure says why nothing was written.
        if (declinata)
            condavero::EmettiBeep();
        else
            condavero::MostraMessaggio(clsString("La riga dell'estratto conto non \xE8 stata registrata: ") +
                                           errore.what(),
                                       true, false);
        return 0;
    }
    RefreshDataSet(movimenti);
    // The new entry is left as the current one, ready for whatever works on it next.
    TornaSuId(movimenti, "idMovimento", idMovimento, "RegistraRigaEstratto");
    RefreshDataSet(righe);
    TornaSuId(righe, "idRigaEstratto", idRiga, "RegistraRigaEstratto");
    // With the filter at 0 the cursor moves on, so repeated calls work through the statement; with
    // any other value it stays where TornaSuId put it.
    if (damCondominio->nFiltroRigheEstratto == 0)
        righe->Next();
    return idMovimento;
}
