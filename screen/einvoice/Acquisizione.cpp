// Mapping of a received document into the store: condominium, supplier, invoices and their lines.
#include "engine/common/Messaggio.h"
#include "screen/einvoice/FattureElettroniche.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/fatturapa/FattLettura.h"
#include "engine/VornBase/fatturapa/clsFattSet.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/routines/Ritenute.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsParQuery.h"
#include "engine/data/clsTransaction.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/ItalianFormats.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

using vornbase::clsString;

namespace {

// A key as the maps compare it: equal length, letter case ignored.
std::string Chiave(const clsString& testo)
{
    // Built from pointer and length rather than up to a terminator. The cast to unsigned char
    // below is needed because toupper is undefined for the negative values that accented bytes
    // have in a signed char.
    std::string chiave(testo.Text(), static_cast<std::size_t>(testo.Length()));
    for (char& c : chiave)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return chiave;
}

clsString Pulito(clsString testo)
{
    testo.Trim(' ');
    testo.Trim('\t');
    testo.Trim('\r');
    testo.Trim('\n');
    return testo;
}

// The prefix keeps the two kinds of key apart, so a firm's name can't match a VAT number. A
// supplier with a number is known by it alone, whatever its name: "01234567890" and
// "IT01234567890" both give "#IT01234567890". Without a number the name decides.
clsString ChiaveFornitore(const clsString& piva, const clsString& ditta)
{
    const clsString normalizzata = TfrmFattureElettroniche::NormalizzaPartitaIva(piva);
    return normalizzata.IsEmpty() ? clsString("@") + ditta : clsString("#") + normalizzata;
}

// An invoice is the same when supplier, number and date agree. The tabs keep the parts from
// running together: supplier 1 with number "23" and supplier 12 with number "3" would otherwise
// start alike. A missing date takes a fixed text, so undated invoices compare equal to each other.
clsString ChiaveFattura(int idFornitore, const clsString& numero, const vornbase::clsDateTime& data)
{
    clsString chiave(std::to_string(idFornitore).c_str());
    chiave += "\t";
    chiave += numero;
    chiave += "\t";
    chiave += data.IsEmpty() ? clsString("00000000") : data.FormatDateYMD(0);
    return chiave;
}

// Both separators are accepted, since the path may come from either kind of system; a path without
// one is returned whole.
clsString NomeDelFile(const clsString& percorso)
{
    const std::string testo = percorso.ToStdString();
    const std::size_t barra = testo.find_last_of("/\\");
    return clsString(barra == std::string::npos ? testo.c_str() : testo.substr(barra + 1).c_str());
}

// Rebuilds the date from year, month and day, so any time of day is dropped and two values of the
// same day compare equal. The year search relies on this when it compares with floored start and
// end dates.
double Giorni(const vornbase::clsDateTime& data)
{
    return db::EncodeDateTime({data.GetYear(), data.GetMonth(), data.GetDay()}).Val;
}

// RT01 and RT02 are the income-tax withholdings of natural and legal persons in the invoice
// format; the other types are social security contributions and don't count as tax.
bool RitenutaFiscale(const vornbase::clsFattDatiRitenuta& ritenuta)
{
    const clsString tipo = Pulito(ritenuta.TipoRitenuta);
    return tipo.CompareText("RT01", false) == 0 || tipo.CompareText("RT02", false) == 0;
}

// The withholding the store keeps: the sum of the income-tax groups with the causal of the first of them, else the
// first group.
struct Ritenuta {
    double Importo = 0;
    double Aliquota = 0;
    clsString Causale;
};

// Amounts add up, while causal and rate come from the first income-tax group met. Groups of 200 at
// 20% and 100 at 10% give 300 with rate 20. The separate flag is needed because a first group with
// amount zero still counts as found.
Ritenuta RitenutaDelDocumento(const vornbase::clsFattDatiGeneraliDocumento& dati)
{
    Ritenuta r;
    bool trovata = false;
    for (int i = 0; i < dati.ElencoRitenute.Count(); ++i) {
        const vornbase::clsFattDatiRitenuta* gruppo = dati.ElencoRitenute.GetItem(i);
        if (gruppo == nullptr || !RitenutaFiscale(*gruppo))
            continue;
        if (!trovata) {
            r.Causale = Pulito(gruppo->CausalePagamento);
            r.Aliquota = gruppo->AliquotaRitenuta;
        }
        r.Importo += gruppo->ImportoRitenuta;
        trovata = true;
    }
    if (!trovata) {
        r.Importo = dati.DatiRitenuta.ImportoRitenuta;
        r.Aliquota = dati.DatiRitenuta.AliquotaRitenuta;
        r.Causale = Pulito(dati.DatiRitenuta.CausalePagamento);
    }
    return r;
}

// The node whose "FatturaElettronica" child the batch reads: the document node, or the top-level value of a JSON
// document.
vornbase::clsXML* NodoDelDocumento(vornbase::clsXML* nodo)
{
    for (int i = 0; nodo != nullptr && i < nodo->ChildCount(); ++i)
        if (nodo->ChildAt(i)->GetName().CompareText("FatturaElettronica", false) == 0)
            return nodo;
    if (nodo != nullptr && nodo->ChildCount() == 1)
        for (int i = 0; i < nodo->ChildAt(0)->ChildCount(); ++i)
            if (nodo->ChildAt(0)->ChildAt(i)->GetName().CompareText("FatturaElettronica", false) == 0)
                return nodo->ChildAt(0);
    return nodo;
}

// The document as XML text: a JSON document keeps its "FatturaElettronica" element.
clsString TestoXml(vornbase::clsXML* documento)
{
    if (documento->GetType() == vornbase::clsXML::kDocument)
        return documento->ToText();
    for (int i = 0; i < documento->ChildCount(); ++i) {
        vornbase::clsXML* figlio = documento->ChildAt(i);
        if (figlio->GetName().CompareText("FatturaElettronica", false) == 0) {
            // The element is copied so that it is written as a tree of its own, without the
            // siblings the JSON document may hold beside it.
            vornbase::clsXML copia(*figlio);
            return copia.ToText();
        }
    }
    vornbase::clsXML copia(*documento);
    return copia.ToText();
}

// Thrown from inside the acquisition to give up the whole document. AcquisisciLotto catches it,
// shows its text among the messages and rolls the transaction back, so code that throws it needs
// no clean-up of its own.
class DocumentoRifiutato : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An amount of the invoice as the store keeps it; one beyond what the cards and the readers take
// (999.999.999.999,9999) refuses the document, naming the invoice, the amount and the value.
db::Currency Valuta(double valore, const clsString& numero, const char* cosa)
{
    db::Currency importo;
    // The conversion itself can fail for a number too large for the type, so its result is tested
    // before the stored figure is compared with the limits on both sides of zero. The message then
    // falls back on the number as the document gave it.
    const bool letto = db::Currency::FromDouble(valore, importo);
    if (letto && importo.Val <= vornbase::kImportoMassimoScalato && importo.Val >= -vornbase::kImportoMassimoScalato)
        return importo;
    const std::string testo = letto ? db::formats::FormatCurrency("#,##0.00", importo)
                                    : vornbase::TestoImportoFattura(valore).ToStdString();
    throw DocumentoRifiutato(std::string("la fattura ") + numero.ToStdString() + ": " + cosa + " " + testo +
                             " supera i limiti ammessi (al pi\xF9 999.999.999.999,99)");
}

// An amount as the warnings show it, from the figure the store keeps: "30,53".
clsString TestoImporto(double valore, const clsString& numero, const char* cosa)
{
    return clsString::FromStdString(db::formats::FormatCurrency("#,##0.00", Valuta(valore, numero, cosa)));
}

// The characters a line's description keeps in its column; the whole text stays in the document.
constexpr int kDescrizioneRiga = 254;

// A line's total as its column keeps it: to the cent, halves away from zero, from the decimals the document wrote
// (a price carries up to 8). The cents, and whether anything was rounded.
std::int64_t CentesimiRiga(double valore, bool& arrotondato)
{
    std::string testo = vornbase::TestoNumeroFattura(valore).ToStdString();
    const bool negativo = !testo.empty() && testo.front() == '-';
    if (negativo)
        testo.erase(0, 1);
    // Without a point the search gives npos, which the minimum turns into the text's length: the
    // whole text is then the integer part and the decimals are empty.
    const std::size_t punto = std::min(testo.find('.'), testo.size());
    const std::string decimali = punto < testo.size() ? testo.substr(punto + 1) : std::string();
    const auto cifre = [](const std::string& numero) {
        // The limit leaves room for the multiplication by 100 below without overflowing 64 bits.
        return vornbase::LeggiIntero(numero, 0, INT64_MAX / 1000).value_or(0);
    };
    // The padding makes short decimals count as cents: "7.5" gives 700 + 50, and "7" gives 700 +
    // 0.
    std::int64_t centesimi = cifre(testo.substr(0, punto)) * 100 + cifre((decimali + "00").substr(0, 2));
    arrotondato = decimali.size() > 2;
    if (arrotondato && decimali[2] >= '5')
        ++centesimi;
    return negativo ? -centesimi : centesimi;
}

// The length must match exactly, so an empty text fails for the lengths asked here.
bool SoloCifre(const clsString& testo, int lunghezza)
{
    if (testo.Length() != lunghezza)
        return false;
    for (int i = 0; i < lunghezza; ++i)
        if (!std::isdigit(static_cast<unsigned char>(testo.Text()[i])))
            return false;
    return true;
}

// The supplier's VAT number as the format has it: the country's two letters and up to 28 letters or digits, eleven
// digits for an Italian one (also without its country).
bool PartitaIvaValida(const clsString& paese, const clsString& codice)
{
    if (paese.IsEmpty() || paese.CompareText("IT", false) == 0)
        return SoloCifre(codice, 11);
    if (paese.Length() != 2 || !std::isupper(static_cast<unsigned char>(paese.Text()[0])) ||
        !std::isupper(static_cast<unsigned char>(paese.Text()[1])) || codice.IsEmpty() || codice.Length() > 28)
        return false;
    for (int i = 0; i < codice.Length(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(codice.Text()[i])))
            return false;
    return true;
}

// A tax code: a firm's eleven digits or a person's sixteen characters whose check letter agrees.
bool CodiceFiscaleValido(const clsString& codice)
{
    return SoloCifre(codice, 11) || (codice.Length() == 16 && codice.Upper().CheckTaxCode(nullptr));
}

// A negative result from Execute means failure; turning it into an exception keeps a refused
// statement from being passed over and the rest of the document from being committed.
void EseguiIstruzione(clsParQuery& query)
{
    if (query.Execute() < 0)
        throw DocumentoRifiutato("istruzione rifiutata dall'archivio");
}

}  // namespace

// Gives numbers written with and without the country one form, so a card that holds just the
// digits matches a document that states "IT". A text starting with 0 to 8 gets the prefix; one
// starting with a letter, or with 9, is returned as it is, and an empty one stays empty.
clsString TfrmFattureElettroniche::NormalizzaPartitaIva(const clsString& testo)
{
    const clsString pulito = Pulito(testo);
    if (!pulito.IsEmpty() && pulito.Text()[0] >= '0' && pulito.Text()[0] <= '8')
        return clsString("IT") + pulito;
    return pulito;
}

// Joins type and value with a blank; the final trim takes that blank away when one of the two is
// missing, and leaves an empty text when both are.
clsString TestoCodiceArticolo(const vornbase::clsFattCodiceArticolo& codice)
{
    clsString testo = codice.CodiceTipo;
    testo += " ";
    testo += codice.CodiceValore;
    return Pulito(testo);
}

// Finds the financial year an invoice date falls in, walking from the newest year back until one
// ended before the date. With years 2022, 2023 and 2024 and a date in May 2023, 2024 is taken
// first, 2023 replaces it, and 2022 has ended already, so 2023 stays. A date after the newest year
// gets the newest. The result is 0 when the condominium has no years.
int EsercizioDellaData(int idCondominio, const vornbase::clsDateTime& data)
{
    std::unique_ptr<db::TDataSet> esercizi(DbQuery("select idEsercizio,Inizio,Fine from Esercizi where idCondominio=" +
                                                       std::to_string(idCondominio) + " order by Inizio desc",
                                                   true));
    if (esercizi == nullptr || esercizi->IsEmpty())
        return 0;
    // Zero stands for a missing date. No year that ended on a real day lies before it, so the walk
    // goes through to the oldest year and the test after the loop decides.
    const double giorno = data.IsEmpty() ? 0 : Giorni(data);
    const auto inizio = [&esercizi] {
        const db::TField* campo = esercizi->FieldByName("Inizio");
        return campo == nullptr || campo->IsNull() ? 0.0 : std::floor(campo->AsDateTime().Val);
    };
    // The newest year is the starting answer and its end isn't tested: an invoice dated after it
    // still needs a year to go to.
    const int recente = GetFieldAsInt(esercizi.get(), "idEsercizio");
    int id = recente;
    double inizioId = inizio();
    bool dopo = false;
    for (esercizi->Next(); !esercizi->Eof(); esercizi->Next()) {
        // A year without an end date counts as still open and can't stop the walk. A date in a gap
        // between two years stops at the earlier one and so gets the later.
        db::TField* fine = esercizi->FieldByName("Fine");
        if (fine != nullptr && !fine->IsNull() && std::floor(fine->AsDateTime().Val) < giorno) {
            dopo = true;
            break;
        }
        id = GetFieldAsInt(esercizi.get(), "idEsercizio");
        inizioId = inizio();
    }
    // A date before every year (or none) belongs to no year of the condominium: the year the user works in is
    // proposed, never the oldest one, which is closed and carried already.
    if (!dopo && (giorno == 0 || giorno < inizioId))
        return Gestione.idCondominio == idCondominio && Gestione.idEsercizio != 0 ? Gestione.idEsercizio : recente;
    return id;
}

// Proposes management and chapter for a supplier's invoice from what was booked before: the
// supplier's latest movement in that year decides. Both outputs are zeroed first, so they hold no
// leftover of the caller. The result tells whether a chapter was found.
bool CapitoloGestionePredefiniti(int idEsercizio, int idFornitore, int& idGestione, int& idCapitolo)
{
    idGestione = 0;
    idCapitolo = 0;
    // Without a year or a supplier there is nothing to search by, and both ids stay 0.
    if (idEsercizio == 0 || idFornitore == 0)
        return false;
    const std::string esercizio = std::to_string(idEsercizio);
    std::unique_ptr<db::TDataSet> ultimo(DbQuery("select idCapitolo,idGestione,Data from Movimenti where idEsercizio=" +
                                                     esercizio + " and idFornitore=" + std::to_string(idFornitore) +
                                                     " order by Data desc",
                                                 true));
    if (ultimo != nullptr && !ultimo->IsEmpty()) {
        idCapitolo = GetFieldAsInt(ultimo.get(), "idCapitolo");
        idGestione = GetFieldAsInt(ultimo.get(), "idGestione");
    }
    // No movement, or one without a chapter: the first chapter assigned to the supplier is taken,
    // with the year's first management. Both are replaced together, so the management of the
    // movement just discarded isn't kept.
    if (idCapitolo == 0) {
        idCapitolo = SelectInt("select idCapitolo from Capitoli where idEsercizio=" + esercizio +
                               " and idFornitore=" + std::to_string(idFornitore) + " order by idCapitolo");
        idGestione = SelectInt("select idGestione from Gestioni where idEsercizio=" + esercizio + " order by idGestione");
    }
    return idCapitolo != 0;
}

// Reads the three maps that the acquisition searches instead of querying the store for each
// document. They must be filled before the first document and read again after a rollback, because
// the acquisition adds to them as it goes. Clearing comes first since emplace doesn't replace an
// existing key.
bool TfrmFattureElettroniche::CaricaRiferimenti()
{
    condomini_.clear();
    fornitori_.clear();
    fatture_.clear();
    std::unique_ptr<db::TDataSet> righe(DbQuery("select idCondominio,CF from Condomini", true));
    for (; righe != nullptr && !righe->Eof(); righe->Next()) {
        const clsString cf = Pulito(GetFieldAsString(righe.get(), "CF"));
        // Cards without a tax code are left out, so none can be found by an empty key. When two
        // cards share a code, emplace keeps the first one read.
        if (const int id = GetFieldAsInt(righe.get(), "idCondominio"); id != 0 && !cf.IsEmpty())
            condomini_.emplace(Chiave(cf), id);
    }
    righe.reset(DbQuery("select idFornitore,CF,PIVA,Ditta from Fornitori", true));
    for (; righe != nullptr && !righe->Eof(); righe->Next())
        if (const int id = GetFieldAsInt(righe.get(), "idFornitore"); id != 0)
            fornitori_.emplace(Chiave(ChiaveFornitore(GetFieldAsString(righe.get(), "PIVA"),
                                                      GetFieldAsString(righe.get(), "Ditta"))),
                               id);
    righe.reset(DbQuery("select idFatturaElettronica,idFornitore,Numero,Data from FattureElettroniche", true));
    for (; righe != nullptr && !righe->Eof(); righe->Next())
        if (const int id = GetFieldAsInt(righe.get(), "idFatturaElettronica"); id != 0)
            fatture_.emplace(Chiave(ChiaveFattura(GetFieldAsInt(righe.get(), "idFornitore"),
                                                  GetFieldAsString(righe.get(), "Numero"),
                                                  GetFieldAsDateTime(righe.get(), "Data", 0))),
                             id);
    return true;
}

// Takes one document in a transaction of its own: all its invoices are stored or none. A false
// result, an exception and a failed commit end in the same rollback, and the reason goes to the
// messages. Since a failure stays within its document, the caller can go on with the next one.
bool TfrmFattureElettroniche::AcquisisciLotto(vornbase::clsXML* documento, vornbase::clsCStrings& messaggi,
                                              int progressivo, int idIntermediario, const clsString& percorso)
{
    messaggi.AddCopies(clsString("--- Acquisizione di ") + percorso, 1);
    clsTransaction scope(*sqlEngine);
    try {
        // The commit is tried just when the document was accepted. Acceptance includes a document
        // that stored nothing, such as one for an unmanaged condominium.
        if (AcquisisciDocumento(documento, messaggi, progressivo, idIntermediario, percorso) && scope.Commit())
            return true;
        // Filled when the transaction itself has failed; a document refused by the acquisition has
        // already written its own message.
        if (!scope.Error().empty())
            messaggi.AddCopies(clsString("Documento non acquisito: ") + clsString(scope.Error().c_str()), 1);
    } catch (const std::exception& errore) {
        messaggi.AddCopies(clsString("Documento non acquisito: ") + condavero::TestoEccezione(errore), 1);
    }
    // The rollback has to precede the reload, or the maps would pick up ids that are about to
    // disappear.
    scope.Rollback();
    // Nothing of the document stays: the maps and the list forget it too.
    CaricaRiferimenti();
    if (db::TDataSet* master = Master(); master != nullptr && master->Active()) {
        // An exception between Append and Post leaves the list with a row still being edited. It
        // is cancelled before the list is reopened, so it can't be posted later.
        if (master->State() != db::TDataSetState::dsBrowse)
            master->Cancel();
        ReopenDataSet(master);
    }
    return false;
}

// Maps one document into the store: reads it, finds the condominium, finds or adds the supplier,
// then writes each invoice with its lines. It expects the maps of CaricaRiferimenti and the
// transaction opened by AcquisisciLotto, since it writes step by step and undoes nothing itself.
// False or an exception means the document is refused; true can also mean it was skipped with a
// message.
bool TfrmFattureElettroniche::AcquisisciDocumento(vornbase::clsXML* documento, vornbase::clsCStrings& messaggi,
                                                  int progressivo, int idIntermediario, const clsString& percorso)
{
    if (documento == nullptr) {
        messaggi.AddCopies(clsString("Lotto fatture non leggibile."), 1);
        return false;
    }
    // The prefixes are removed from a copy, because the text stored with each invoice is made from
    // the document as received.
    vornbase::clsXML copia(*documento);
    copia.RemoveNamespacePrefix(true);
    vornbase::clsFattLotto lotto;
    vornbase::clsXML* nodo = NodoDelDocumento(&copia);
    if (!lotto.ReadXml(nodo)) {
        // An error the reader names goes first. Without one, the simplified format is told apart
        // from a document that can't be read, so the user knows the file itself may be sound.
        if (!lotto.Errore.empty()) {
            messaggi.AddCopies(clsString("Documento non acquisito: ") + clsString(lotto.Errore.c_str()), 1);
            return false;
        }
        messaggi.AddCopies(vornbase::fatt::Figlio(nodo, "FatturaElettronicaSemplificata") != nullptr
                               ? clsString("Fattura semplificata (FatturaElettronicaSemplificata): formato non gestito, "
                                           "documento non acquisito.")
                               : clsString("Lotto fatture non leggibile."),
                           1);
        return false;
    }
    const clsString nomeFile = NomeDelFile(percorso);

    // The condominium: by the buyer's fiscal code, else by its VAT code; an empty code never matches.
    const vornbase::clsFattDatiAnagrafici& acquirente = lotto.CessionarioCommittente.DatiAnagrafici;
    // The tax code comes first because the condominium map is keyed by it. The VAT code is tried
    // without its country, against the same map.
    clsString cfAcquirente = Pulito(acquirente.CodiceFiscale);
    if (cfAcquirente.IsEmpty())
        cfAcquirente = Pulito(acquirente.IdFiscaleIVA.IdCodice);
    const auto condominio = cfAcquirente.IsEmpty() ? condomini_.end() : condomini_.find(Chiave(cfAcquirente));
    if (condominio == condomini_.end()) {
        messaggi.AddCopies(clsString("Fattura indirizzata ad un Condominio non gestito in Condavero: CF: ") +
                               cfAcquirente + " File: " + nomeFile,
                           1);
        // True although nothing is stored: an invoice for somebody else's condominium is skipped,
        // not failed, and the message tells the user.
        return true;
    }
    const int idCondominio = condominio->second;

    // The supplier.
    const vornbase::clsFattSoggetto& venditore = lotto.CedentePrestatore;
    const vornbase::clsFattDatiAnagrafici& anagrafici = venditore.DatiAnagrafici;
    // A firm states a company name, a person a first name and surname. The outer trim removes the
    // joining blank when both are empty, so the test for missing data further down works.
    clsString ditta = Pulito(anagrafici.Anagrafica.Denominazione);
    if (ditta.IsEmpty())
        ditta = Pulito(Pulito(anagrafici.Anagrafica.Nome) + " " + Pulito(anagrafici.Anagrafica.Cognome));
    // A wrong VAT number or tax code is named and left out: the card is never made from it.
    clsString piva = Pulito(Pulito(anagrafici.IdFiscaleIVA.IdPaese) + Pulito(anagrafici.IdFiscaleIVA.IdCodice));
    // A missing number is no error and gives no warning. Country and code are checked apart
    // because the rule for the code depends on the country.
    if (!piva.IsEmpty() &&
        !PartitaIvaValida(Pulito(anagrafici.IdFiscaleIVA.IdPaese), Pulito(anagrafici.IdFiscaleIVA.IdCodice))) {
        messaggi.AddCopies(clsString("Attenzione: la Partita IVA del fornitore ") + piva +
                               " non \xE8 valida e non viene registrata. File: " + nomeFile,
                           1);
        piva = clsString();
    }
    clsString cfFornitore = Pulito(anagrafici.CodiceFiscale);
    if (!cfFornitore.IsEmpty() && !CodiceFiscaleValido(cfFornitore)) {
        messaggi.AddCopies(clsString("Attenzione: il Codice Fiscale del fornitore ") + cfFornitore +
                               " non \xE8 valido e non viene registrato. File: " + nomeFile,
                           1);
        cfFornitore = clsString();
    }
    // With neither a name nor a valid number there is no key to find the supplier by or to store
    // it under. A number refused above counts as missing here.
    if (ditta.IsEmpty() && piva.IsEmpty()) {
        messaggi.AddCopies(clsString("Mancano i dati del fornitore (CedentePrestatore): documento non acquisito. File: ") +
                               nomeFile,
                           1);
        return false;
    }
    // Keyed by the values as the registry stores them, cut to their columns, so that the next run finds it again.
    const std::string chiaveFornitore = Chiave(ChiaveFornitore(piva.Left(16), ditta.Left(50)));
    int idFornitore = 0;
    // A supplier found is used as it stands: the document's address and codes don't change its
    // card.
    if (auto trovato = fornitori_.find(chiaveFornitore); trovato != fornitori_.end()) {
        idFornitore = trovato->second;
    } else {
        clsParQuery inserimento(
            "insert into Fornitori(Ditta,Indirizzo,CAP,Comune,Provincia,CF,PIVA) values(:Ditta,:Indirizzo,:CAP,:Comune,"
            ":Provincia,:CF,:PIVA)");
        inserimento.SetParamText("Ditta", ditta.Left(50));
        inserimento.SetParamText("Indirizzo", Pulito(venditore.Sede.Indirizzo).Left(50));
        inserimento.SetParamText("CAP", Pulito(venditore.Sede.CAP).Left(5));
        inserimento.SetParamText("Comune", Pulito(venditore.Sede.Comune).Left(50));
        inserimento.SetParamText("Provincia", Pulito(venditore.Sede.Provincia).Left(2));
        inserimento.SetParamText("CF", cfFornitore.Left(16));
        inserimento.SetParamText("PIVA", piva.Left(16));
        EseguiIstruzione(inserimento);
        // The new id is read back by the same value the key was built on, the VAT number or else
        // the name, cut as it was stored. The name is compared without regard to case, as the map
        // does.
        clsParQuery rilettura(piva.IsEmpty() ? "select idFornitore from Fornitori where lower(Ditta)=lower(:Ditta)"
                                             : "select idFornitore from Fornitori where PIVA=:PIVA");
        rilettura.SetParamText("Ditta", ditta.Left(50));
        rilettura.SetParamText("PIVA", piva.Left(16));
        idFornitore = SelectInt(rilettura.Statement());
        if (idFornitore == 0) {
            messaggi.AddCopies(clsString("Il fornitore aggiunto non si ritrova: documento non acquisito."), 1);
            return false;
        }
        // Added at once, so the next document from this supplier finds it. If this document is
        // rolled back, the reload of the maps drops the entry.
        fornitori_.emplace(chiaveFornitore, idFornitore);
        messaggi.AddCopies(clsString("Fornitore aggiunto a Condavero: ") + ditta, 1);
        // The link between supplier and condominium is inserted when it isn't there yet, which
        // avoids a duplicate row.
        if (SelectInt("select idFornitore from FornitoriCondominio where idCondominio=" + std::to_string(idCondominio) +
                      " and idFornitore=" + std::to_string(idFornitore)) == 0)
            if (DbExecuteStr(clsString(("insert into FornitoriCondominio(idCondominio,idFornitore) values(" +
                                        std::to_string(idCondominio) + "," + std::to_string(idFornitore) + ")")
                                           .c_str())) < 0)
                throw DocumentoRifiutato("collegamento del fornitore al condominio rifiutato");
    }

    db::TDataSet* fatture = Master();
    if (fatture == nullptr)
        throw DocumentoRifiutato("elenco delle fatture non disponibile");
    if (!fatture->Active())
        fatture->Open();
    // Taken once before the loop, as the invoices of one document share their supplier.
    const clsString codiceTributo = CodiceTributoFornitore(idFornitore);
    // Made from the original and not from the copy, so the stored text keeps its namespace
    // prefixes. A file with several invoices stores the same whole text with each of them.
    const clsString testoXml = TestoXml(documento);
    // One document may carry several invoices, one for each body. They share supplier and
    // condominium, and a refusal of any of them undoes the ones written before it.
    for (int b = 0; b < lotto.FatturaElettronicaBody.Count(); ++b) {
        vornbase::clsFattBody* body = lotto.FatturaElettronicaBody.GetItem(b);
        const vornbase::clsFattDatiGeneraliDocumento& dati = body->DatiGenerali.DatiGeneraliDocumento;
        const clsString numero = Pulito(dati.Numero);
        const clsString chiave = ChiaveFattura(idFornitore, numero, dati.Data);
        // A known invoice is reported and passed over while the others go on, so acquiring the
        // same file twice adds nothing. Because the map grows at the end of each invoice, a
        // repetition inside one file is caught too.
        if (auto registrata = fatture_.find(Chiave(chiave)); registrata != fatture_.end()) {
            const std::string ditta =
                SelectString("select Ditta from Fornitori where idFornitore=" + std::to_string(idFornitore));
            const clsString giorno =
                dati.Data.IsEmpty() ? clsString() : clsString(" del ") + dati.Data.FormatDateDMY(false);
            messaggi.AddCopies(clsString("Fattura gi\xE0 registrata: n. ") + numero + giorno + clsString(" di ") +
                                   clsString::FromStdString(ditta),
                               1);
            continue;
        }
        const int idEsercizio = EsercizioDellaData(idCondominio, dati.Data);
        int idGestione = 0;
        int idCapitolo = 0;
        // The result isn't needed: when no chapter is proposed the id stays 0 and the invoice is
        // stored all the same.
        CapitoloGestionePredefiniti(idEsercizio, idFornitore, idGestione, idCapitolo);
        vornbase::clsFattDatiRiepilogo totale;
        body->AddSummariesTo(totale);
        const Ritenuta ritenuta = RitenutaDelDocumento(dati);
        // The summaries' taxable amounts already hold their own rounding: the document's rounding is added. A total
        // the document states is what the supplier asks for: it is stored, with a warning where the summaries differ.
        const double riepiloghi = totale.ImponibileImporto + totale.Imposta + dati.Arrotondamento;
        // Compares in whole cents, so the tiny differences left by adding binary fractions raise
        // no warning. Going through Valuta also refuses an amount beyond the limits before
        // anything is written.
        const auto centesimi = [&numero](double valore, const char* cosa) {
            return std::llround(Valuta(valore, numero, cosa).ToDouble() * 100);
        };
        // With summaries of 100.00 and 22.00 and a stated total of 122.50, 122.50 is stored and
        // the warning shows both figures. Without a stated total the sum, 122.00, is used and
        // there is nothing to compare.
        const double importo = dati.ConImportoTotale ? dati.ImportoTotaleDocumento : riepiloghi;
        if (dati.ConImportoTotale && centesimi(dati.ImportoTotaleDocumento, "il totale") !=
                                        centesimi(riepiloghi, "la somma dei riepiloghi"))
            messaggi.AddCopies(clsString("Attenzione: la fattura ") + numero + " indica un totale di " +
                                   TestoImporto(dati.ImportoTotaleDocumento, numero, "il totale") +
                                   ", imponibile, imposta e arrotondamento danno " +
                                   TestoImporto(riepiloghi, numero, "la somma dei riepiloghi") +
                                   ": registrato " + TestoImporto(importo, numero, "l'importo") + ". File: " + nomeFile,
                               1);
        // Pension fund contributions may come in several groups; their sum goes into one column.
        double cassa = 0;
        for (int c = 0; c < dati.ElencoCasse.Count(); ++c)
            if (const vornbase::clsFattDatiCassaPrevidenziale* gruppo = dati.ElencoCasse.GetItem(c))
                cassa += gruppo->ImportoContributoCassa;
        // Every amount is taken before the row is made: one beyond the limits leaves no row half-filled.
        const db::Currency valImporto = Valuta(importo, numero, "l'importo");
        const db::Currency valRitenuta = Valuta(ritenuta.Importo, numero, "la ritenuta");
        const db::Currency valCassa = Valuta(cassa, numero, "il contributo cassa");
        const db::Currency valImponibile = Valuta(totale.ImponibileImporto, numero, "l'imponibile");
        const db::Currency valIva = Valuta(totale.Imposta, numero, "l'IVA");
        // Without a withholding rate there is no base to show, so it is zero; with one, the base
        // is the whole taxable amount of the summaries.
        const db::Currency valImponibileRitenuta = Valuta(ritenuta.Aliquota == 0.0 ? 0.0 : totale.ImponibileImporto,
                                                          numero, "l'imponibile della ritenuta");
        // What remains for the supplier once tax, withholding and fund contribution are shown
        // apart. A fee of 1,000.00 with a 40.00 contribution, 228.80 VAT and 200.00 withheld
        // totals 1,268.80, and 1,268.80 - 228.80 - 200.00 - 40.00 gives 800.00.
        const db::Currency valNetto =
            Valuta(importo - totale.Imposta - ritenuta.Importo - cassa, numero, "il netto del fornitore");

        fatture->Append();
        SetFieldAsId(fatture, "idCondominio", idCondominio);
        SetFieldAsId(fatture, "idFornitore", idFornitore);
        SetFieldAsId(fatture, "idEsercizio", idEsercizio);
        SetFieldAsId(fatture, "idGestione", idGestione);
        SetFieldAsId(fatture, "idCapitolo", idCapitolo);
        SetFieldAsInt(fatture, "idIntermediario", idIntermediario);
        SetFieldAsInt(fatture, "Progressivo", progressivo);
        SetFieldAsClsString(fatture, "Tipo", Pulito(dati.TipoDocumento));
        // A missing date leaves the field unset and isn't stored as day zero.
        if (!dati.Data.IsEmpty())
            SetFieldAsDateTime(fatture, "Data", Giorni(dati.Data));
        SetFieldAsClsString(fatture, "Numero", numero);
        SetFieldAsClsString(fatture, "CodiceTributo", codiceTributo);
        SetFieldAsCurrency(fatture, "Importo", valImporto);
        SetFieldAsCurrency(fatture, "Ritenuta", valRitenuta);
        SetFieldAsClsString(fatture, "CausalePagamento", ritenuta.Causale);
        SetFieldAsCurrency(fatture, "ContributoCassa", valCassa);
        SetFieldAsCurrency(fatture, "NonImponibile", db::Currency());
        SetFieldAsCurrency(fatture, "ImponibileIVA", valImponibile);
        SetFieldAsCurrency(fatture, "IVA", valIva);
        SetFieldAsCurrency(fatture, "ImponibileRitenuta", valImponibileRitenuta);
        SetFieldAsCurrency(fatture, "NettoFornitore", valNetto);
        SetFieldAsClsString(fatture, "NomeFile", nomeFile);
        SetFieldAsClsString(fatture, "xml", testoXml);
        fatture->Post();
        // The id can be read just after Post, which stores the row. The lines below need it to
        // refer to their invoice, so zero refuses the document.
        const int idFattura = GetFieldAsInt(fatture, "idFatturaElettronica");
        if (idFattura == 0)
            throw DocumentoRifiutato("la fattura " + numero.ToStdString() + " non ha ricevuto un numero");
        // Registered under the key searched above, so a later body or document with the same
        // number and date is recognised without another query.
        fatture_.emplace(Chiave(chiave), idFattura);

        // The lines go in through statements of their own and not through the list, in the
        // document's order; the line number is kept in Ordine.
        for (int l = 0; l < body->DettaglioLinee.Count(); ++l) {
            const vornbase::clsFattLinea* linea = body->DettaglioLinee.GetItem(l);
            clsParQuery riga("insert into RigheFattureElettroniche(idFatturaElettronica,CodiceArticolo,Descrizione,Qta,UM,"
                             "Prezzo,Sconto,Aliquota,Totale,Ordine) values(:idFattura,:Codice,:Descrizione,:Qta,:UM,"
                             ":Prezzo,:Sconto,:Aliquota,:Totale,:Ordine)");
            riga.SetParamIntText("idFattura", idFattura);
            riga.SetParamText("Codice", TestoCodiceArticolo(linea->CodiceArticolo));
            riga.SetParamText("Descrizione", linea->Descrizione.Left(kDescrizioneRiga));
            // The warning gives LunghezzaDescrizione, the length the reader recorded, beside the
            // number of characters kept.
            if (linea->Descrizione.Length() > kDescrizioneRiga)
                messaggi.AddCopies(clsString("Attenzione: la riga ") + linea->NumeroLinea + " della fattura " + numero +
                                       " ha una descrizione di " + linea->LunghezzaDescrizione +
                                       " caratteri: registrati i primi " + kDescrizioneRiga + ". File: " + nomeFile,
                                   1);
            riga.SetParam("Qta", vornbase::TestoNumeroFattura(linea->Quantita));
            riga.SetParamText("UM", Pulito(linea->UnitaMisura));
            riga.SetParam("Prezzo", vornbase::TestoNumeroFattura(linea->PrezzoUnitario));
            riga.SetParam("Sconto", vornbase::TestoNumeroFattura(linea->ScontoMaggiorazione.Percentuale * 100));
            riga.SetParam("Aliquota", vornbase::TestoNumeroFattura(linea->AliquotaIVA));
            bool arrotondato = false;
            // The currency type counts ten-thousandths, so cents are multiplied by 100: 1013 cents
            // become 101300, that is 10.13.
            const db::Currency totaleRiga =
                db::Currency::FromScaled(CentesimiRiga(linea->PrezzoTotale, arrotondato) * 100);
            const clsString testoTotale(db::formats::FormatCurrency("#,##0.00", totaleRiga).c_str());
            if (arrotondato)
                messaggi.AddCopies(clsString("Attenzione: la riga ") + linea->NumeroLinea + " della fattura " + numero +
                                       " ha un totale di " +
                                       vornbase::TestoNumeroFattura(linea->PrezzoTotale).Replaced(clsString("."),
                                                                                                  clsString(",")) +
                                       ": registrato " + testoTotale + ". File: " + nomeFile,
                                   1);
            riga.SetParam("Totale", vornbase::TestoImportoFattura(totaleRiga.ToDouble()));
            riga.SetParamIntText("Ordine", linea->NumeroLinea);
            // One refused line gives up the whole document, so no invoice remains in the store
            // with part of its lines.
            if (riga.Execute() < 0)
                throw DocumentoRifiutato("la riga " + std::to_string(linea->NumeroLinea) + " della fattura " +
                                         numero.ToStdString() + " non \xE8 stata registrata");
        }
    }
    return true;
}
