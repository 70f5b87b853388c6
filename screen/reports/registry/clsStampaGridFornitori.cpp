/*
 * Prints supplier entries in six variants, from one management's entries by date or by name to
 * those of several condominiums. CreaRighe turns the variant and the user's choices into a filter
 * and a sort order, runs one query and walks through it once, printing headings, entries and
 * totals as month, supplier or condominium change. This works only because the sort order keeps
 * equal keys together, so sorting and break tests must be changed as a pair. Amounts stay integers
 * in ten-thousandths from field to total and become text only when a cell is written. Small caches
 * keep repeated dates and amounts from being formatted again.
 */
#include "screen/reports/registry/clsStampaGridFornitori.h"

#include "engine/state/Condominio.h"
#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/common/Domande.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/registry/StampeAnagrafiche.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>

using vornbase::clsString;
using namespace anagrafiche;

namespace {

// Amount, net, withholding, paid, due, due to the supplier, withholding due: in ten-thousandths.
using Somme = std::array<std::int64_t, 7>;

// Adds position by position, so both arrays must keep the order of the amount columns in the grid.
void Aggiungi(Somme& a, const Somme& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
}

std::int64_t Scalato(db::TField* campo)
{
    // The scaled integer of the currency is used, 12.50 being 125000, so long sums gather no
    // rounding error. A null amount counts as zero.
    return campo->IsNull() ? 0 : DbFieldCurrency(campo).Val;
}

int Intero(const db::TField* campo)
{
    // Null gives 0, so entries without a supplier share number 0 and form a group of their own,
    // distinct from the -1 that marks the start of the walk.
    return campo->IsNull() ? 0 : campo->AsInteger();
}

double Giorno(const db::TField* campo)
{
    if (campo->IsNull())
        return 0;
    try {
        // The floor drops the time of day, so 45291.75 and 45291 are the same day and share one
        // cached text. A null or a date that cannot be read gives 0, which counts as no date.
        return std::floor(campo->AsDateTime().Val);
    } catch (const std::exception&) {
        return 0;
    }
}

// The field's text from the database's UTF-8, trimmed.
clsString Testo(const db::TField* campo)
{
    if (campo->IsNull())
        return clsString();
    const std::string testo = campo->AsString();
    clsString utf8;
    utf8.AssignBytes(testo.data(), static_cast<int>(testo.size()));
    clsString risultato = utf8.FromUtf8();
    risultato.Trim(' ');
    return risultato;
}

// Short date texts by day, each written once: the entries fall on few days.
class DateBrevi {
public:
    const clsString& operator()(double giorno)
    {
        // try_emplace looks up and inserts in one step, and nuova tells whether the text still has
        // to be made. A day of 0 keeps the empty string. The returned reference stays valid while
        // more days are added, because an unordered_map does not move its elements when it grows.
        auto [voce, nuova] = testi_.try_emplace(giorno);
        if (nuova && giorno > 0)
            voce->second = clsString::FromStdString(condavero::TestoDataBreve(db::TDateTime{giorno}));
        return voce->second;
    }

private:
    std::unordered_map<double, clsString> testi_;
};

clsString Euro(std::int64_t valore)
{
    return condavero::TestoImportoEuro(db::Currency::FromScaled(valore), true);
}

// Amount texts by value, each written once: entries repeat their amounts, zero above all.
class Importi {
public:
    const clsString& operator()(std::int64_t valore)
    {
        // The key is the scaled integer, so the comparison is exact, and zero gets a text like any
        // other amount.
        auto [voce, nuova] = testi_.try_emplace(valore);
        if (nuova)
            voce->second = Euro(valore);
        return voce->second;
    }

private:
    std::unordered_map<std::int64_t, clsString> testi_;
};

// The current supplier of the suppliers table; 0 without one.
int FornitoreCorrente()
{
    // No module, no table, a closed table and an empty one all give 0.
    db::TDataSet* fornitori = damCondavero != nullptr ? damCondavero->tblFornitori : nullptr;
    if (fornitori == nullptr || !fornitori->Active() || fornitori->IsEmpty())
        return 0;
    return GetFieldAsInt(fornitori, "idFornitore");
}

}  // namespace

void clsStampaGridFornitori::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "nomi", "condomini", "fornitori", "mesi", "voci", "importi", "totali",
                        "totaligruppi", "cellevuote", "note", "date", "mesi", "indici", "fornitore"});
    // The old variable is read before the loop at the end of this method removes it. If it said
    // yes, AncheSenzaFornitore is declared with "No", so the earlier choice carries over into the
    // new variable. Moving the removal up would lose it.
    const bool soloConFornitore = Griglia->VarExists(clsString("soloconfornitore")) &&
                                  Griglia->GetVarBool(clsString("soloconfornitore"), false);
    DichiaraVariabili(*this, {{"colonnafornitore", "470"},
                              {"colonnanumero", "100"},
                              {"colonnadata", "200"},
                              {"colonneimporti", "200"},
                              {"colonnaritenuta", "200"},
                              {"colonnapagato", "200"},
                              {"colonnadapagare", "200"},
                              {"colonnanetto", "200"},
                              {"colonnadocumento", "300"},
                              {"soloconritenuta", "No"},
                              {"SaltoPaginaSubtotali", "No"},
                              {"SaltoPaginaCondominio", "S\xEC"},
                              {"AncheSenzaFornitore", soloConFornitore ? "No" : "S\xEC"}});
    for (const char* vecchia :
         {"colonna1", "colonna2", "colonna3", "colonnanote", "fornitore", "condominio", "soloconfornitore"})
        Griglia->RemoveVar(clsString(vecchia));
}

// Writes one heading across the whole row: the text cell with span -1, then an empty cell for each
// remaining column. It relies on NumeroColonne, so CreaRighe must have set the columns before the
// first call.
void clsStampaGridFornitori::AggiungiRigaTitolo(const clsString& testo, int stile)
{
    Griglia->AddCell(testo, stile)->SetSpan(-1);
    for (int i = 1; i < NumeroColonne; ++i)
        Griglia->AddCell(clsString(), Stile(*this, "cellevuote"));
    Griglia->SelectNextRow(true, false, 0);
}

void clsStampaGridFornitori::CreaRighe()
{
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    // The variant must lie between 0 and 5, because it is used directly as an index into the six
    // titles. Variant 0 groups by month, the others by supplier, and from 3 on the user picks the
    // condominiums.
    const int variante = Variante();
    static constexpr const char* kTitoli[] = {"Movimenti Fornitori per Data",
                                              "Movimenti Fornitori per Nome",
                                              "Movimenti Fornitori Da Pagare",
                                              "Movimenti Fornitori (Tutti i Condom\xECni)",
                                              "Movimenti Fornitori Da Pagare (Tutti i Condom\xECni)",
                                              "Situazione Singolo Fornitore (Tutti i Condom\xECni)"};
    const clsString titolo(kTitoli[variante]);
    try {
        // One entry per grid column, in printing order. "colonnadapagare" stands there three
        // times, so total due, due to the supplier and withholding due share one width, and
        // "colonnadata" serves both date columns.
        const std::pair<const char*, int> larghezze[] = {
            {"colonnafornitore", 470}, {"colonnanumero", 100},   {"colonnadata", 200},     {"colonneimporti", 200},
            {"colonnanetto", 200},     {"colonnaritenuta", 200}, {"colonnapagato", 200},   {"colonnadapagare", 200},
            {"colonnadapagare", 200},  {"colonnadapagare", 200}, {"colonnadata", 200},     {"colonnadocumento", 300}};
        const bool ancheSenzaFornitore = Griglia->GetVarBool(clsString("AncheSenzaFornitore"), false);
        const bool soloConRitenuta = Griglia->GetVarBool(clsString("soloconritenuta"), false);
        const bool saltoSubtotali = Griglia->GetVarBool(clsString("SaltoPaginaSubtotali"), false);
        const bool saltoCondominio = Griglia->GetVarBool(clsString("SaltoPaginaCondominio"), false);
        const std::string nomeFornitore = Griglia->GetVarStr(clsString("fornitore")).ToStdString();

        std::string filtro;
        if (soloConRitenuta)
            filtro += " and " + SqlRitenutaMovimento() + "<>0";
        // Reset because it is a member that the loop below counts up while setting widths. It ends
        // at 12, and AggiungiRigaTitolo uses it to fill its rows.
        NumeroColonne = 0;
        Griglia->SetTitleRows(1);
        for (const auto& [nome, predefinita] : larghezze)
            Griglia->SetColumnWidthDmm(NumeroColonne++, Griglia->GetVarInt(clsString(nome), predefinita));

        const std::string gestione = " and Movimenti.idGestione=" + std::to_string(Gestione.idGestione);
        // A payment never written counts as nothing paid.
        const std::string daPagare =
            " and (Movimenti.Importo<>(coalesce(Movimenti.Pagato,0)+coalesce(Movimenti.PagatoRit,0)))";
        // The id follows the name both for condominiums and for suppliers, so two of the same name
        // are not mixed and the rows of each stay together. The break tests compare ids and would
        // otherwise open the same group several times.
        const std::string perNome = " order by " + sqlEngine->SqlNullsFirst("Condomini.Nome") +
                                    ",Condomini.idCondominio," + sqlEngine->SqlNullsFirst("Fornitori.Ditta") +
                                    ",Fornitori.idFornitore";
        std::string ordine;
        switch (variante) {
        // The date follows the condominium in the order, so the entries of one month come one
        // after another, as the month groups need.
        case 0:
            filtro += gestione;
            ordine = " order by " + sqlEngine->SqlNullsFirst("Condomini.Nome") +
                     ",Condomini.idCondominio,Movimenti.Data,Movimenti.Numero";
            break;
        case 1:
            filtro += gestione;
            ordine = perNome + ",Movimenti.Numero";
            break;
        // Only entries not fully paid pass. An amount of 100 with 60 paid to the supplier and 20
        // of withholding stays, as 100 differs from 80, while 60 and 40 drop it. A difference in
        // either direction counts, so an overpaid entry is listed too.
        case 2:
            filtro += daPagare + gestione;
            ordine = perNome + ",Movimenti.Numero";
            break;
        case 3:
            ordine = perNome + ",Movimenti.Numero";
            break;
        case 4:
            filtro += daPagare;
            ordine = perNome + ",Movimenti.Numero";
            break;
        default:
            filtro += " and Movimenti.idFornitore=" + std::to_string(FornitoreCorrente());
            ordine = perNome + ",Movimenti.Data,Movimenti.Numero";
            break;
        }
        const bool tuttiCondomini = variante >= 3;
        // These variants carry no filter on the management, so the condominiums chosen here limit
        // the result instead. Leaving on an empty choice also avoids an "in()" without values,
        // which is not valid SQL.
        if (tuttiCondomini) {
            vornbase::clsCInts condomini;
            if (ScegliCondominio(nullptr, &condomini, clsString(" - scegli i condom\xECni"), nullptr, 0) <= 0 ||
                condomini.Count() == 0) {
                ImpostaTitoloAnteprima(titolo);
                return;
            }
            filtro += " and Esercizi.idCondominio in(" + TestoIds(condomini) + ")";
        }
        vornbase::clsCInts fornitori;
        // No supplier chosen may still print the entries without one; a list that failed prints nothing.
        if (ScegliFornitore(nullptr, 0, &fornitori, clsString(), tuttiCondomini, nullptr, clsString()) < 0) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }
        // An empty choice is not a cancel. It prints the entries without supplier if the variable
        // allows them, and otherwise nothing.
        if (fornitori.Count() == 0) {
            if (!ancheSenzaFornitore) {
                ImpostaTitoloAnteprima(titolo);
                return;
            }
            filtro += " and Movimenti.idFornitore is null";
        } else {
            // The brackets hold the "or" together. Without them, entries without supplier would
            // get in whatever the other conditions say, because "and" binds tighter.
            filtro += " and (Movimenti.idFornitore in(" + TestoIds(fornitori) + ")";
            if (ancheSenzaFornitore)
                filtro += " or Movimenti.idFornitore is NULL";
            filtro += ")";
        }
        // Overrides the width just set in the loop. Only variant 0 shows the supplier in the row
        // itself. In the others a heading names the supplier, so the first column shrinks to 0 but
        // keeps its place, and cell positions are the same in all variants.
        Griglia->SetColumnWidthDmm(0, variante == 0 ? Griglia->GetVarInt(clsString("colonnafornitore"), 470) : 0);
        Griglia->SelectFirstCell();
        StampaTestataGriglia(titolo, tuttiCondomini, tuttiCondomini, false, vornbase::EmptyInts());
        StampaPiedeGriglia();
        // Twelve headings in the order of the widths above. "NETTO AL\xA7" is cut before
        // "FORNITORE" because "F" is a hex digit and would be read as part of the escape.
        for (const char* testo :
             {"FORNITORE", "N.", "DATA", "IMPORTO", "NETTO AL\xA7" "FORNITORE", "RITENUTA", "PAGATO", "DA PAGARE",
              "DA PAGARE\xA7" "FORNITORE", "DA PAGARE\xA7RITENUTA", "DATA 1\xB0\xA7PAGAMENTO", "DOCUMENTO\xA7NOTE"})
            Griglia->AddCell(clsString(testo), Stile(*this, "titoli"));
        Griglia->SelectNextRow(true, false, 0);

        std::string condizioneNome;
        if (!nomeFornitore.empty())
            condizioneNome = " and " + condavero::CondizioneLike("Fornitori.Ditta", nomeFornitore);
        // Left empty when no period is given, and the entries of all dates are then printed.
        std::string periodo;
        db::TDateTime dal;
        db::TDateTime al;
        if (condavero::ChiediPeriodo(dal, al))
            periodo = " and Movimenti.Data " + DbDateBetween(dal, al, false);

        // Left joins keep entries without a supplier. The conditions on Capitoli in the where
        // clause still drop an entry whose chapter is missing, because its Tipo is null and
        // matches none of the listed kinds.
        const auto righe = Righe(
            "select Movimenti.Numero,Movimenti.Data,Fornitori.Ditta,Movimenti.Importo,Movimenti.Pagato,"
            "Movimenti.PagatoRit,Movimenti.DataPagamento,Movimenti.NoteBrevi,Fornitori.idFornitore,"
            "Movimenti.Derivato," + SqlRitenutaMovimento() +
            " as Ritenuta,Movimenti.NumeroDocumento,Movimenti.DataDocumento,Condomini.Nome as Condominio,"
            "Condomini.idCondominio as idCondominio,Capitoli.Segno from Movimenti left join Fornitori "
            "on Fornitori.idFornitore=Movimenti.idFornitore left join Capitoli on "
            "Capitoli.idCapitolo=Movimenti.idCapitolo left join Esercizi on Esercizi.idEsercizio=Capitoli.idEsercizio "
            "left join Condomini on Condomini.idCondominio=Esercizi.idCondominio where Movimenti.Tipo=1 and "
            "Capitoli.Tipo in('U','E','D','M') and (Capitoli.idGruppo is not null or Movimenti.idFornitore is not "
            "null) and Movimenti.Derivato=0" +
            filtro + condizioneNome + periodo + ordine);

        // Styles and fields are found once: the report may run over many thousands of entries.
        const int totali = Stile(*this, "totaligruppi");
        const int celleVuote = Stile(*this, "cellevuote");
        const int stileDate = Stile(*this, "date");
        const int stileNote = Stile(*this, "note");
        const int stileNomi = Stile(*this, "nomi");
        const int stileIndici = Stile(*this, "indici");
        const int stileImporti = Stile(*this, "importi");
        // Builds a total row in the twelve columns: the label spans two more, which are filled by
        // the next two cells, then come the seven sums and two empty cells. It does not move to
        // the next row, because each caller decides on its own whether a page break follows.
        const auto rigaTotale = [&](const clsString& etichetta, const Somme& somme) {
            Griglia->AddCell(etichetta, totali)->SetSpan(2);
            Griglia->AddCell(clsString(), celleVuote);
            Griglia->AddCell(clsString(), stileDate);
            for (const std::int64_t somma : somme)
                Griglia->AddCell(Euro(somma), totali);
            Griglia->AddCell(clsString(), stileDate);
            Griglia->AddCell(clsString(), stileNote);
        };
        db::TDataSet* r = righe.get();
        const auto campo = [r](const char* nome) { return r->FieldByName(nome); };
        // The field pointers belong to the data set held by righe, which outlives the walk. They
        // show the values of whichever row is current, so looking them up once is enough.
        db::TField* const cNumero = campo("Numero");
        db::TField* const cData = campo("Data");
        db::TField* const cDitta = campo("Ditta");
        db::TField* const cImporto = campo("Importo");
        db::TField* const cPagato = campo("Pagato");
        db::TField* const cPagatoRit = campo("PagatoRit");
        db::TField* const cDataPagamento = campo("DataPagamento");
        db::TField* const cNoteBrevi = campo("NoteBrevi");
        db::TField* const cFornitore = campo("idFornitore");
        db::TField* const cRitenuta = campo("Ritenuta");
        db::TField* const cDocumento = campo("NumeroDocumento");
        db::TField* const cDataDocumento = campo("DataDocumento");
        db::TField* const cCondominio = campo("Condominio");
        db::TField* const cIdCondominio = campo("idCondominio");
        db::TField* const cSegno = campo("Segno");
        DateBrevi date;
        Importi importi;
        // Month groups break on the year too: the same month of two years is two groups.
        int mesePrecedente = -1;
        int fornitorePrecedente = -1;
        int condominioPrecedente = -1;
        clsString titoloCondominio;
        // Three running totals: the first two are cleared at their breaks, the last runs through
        // to the end.
        Somme gruppo{};
        Somme condominio{};
        Somme globali{};
        // Kept outside the callback because the closing call reads no row, so the keys of the last
        // entry are still there when the final totals are due.
        int mese = 0;
        int idFornitore = 0;
        int idCondominio = 0;
        ScorriRighe(r, [&](bool fine) {
            if (!fine) {
                const double giorno = Giorno(cData);
                // Year and month become one running number: March 2024 gives 2024 * 12 + 3 - 1 =
                // 24290. The month comes back as 24290 % 12 + 1 = 3, which is how the headings and
                // totals find its name.
                mese = giorno > 0 ? condavero::AnnoData(db::TDateTime{giorno}) * 12 +
                                        condavero::MeseData(db::TDateTime{giorno}) - 1
                                  : 0;
                idFornitore = Intero(cFornitore);
                idCondominio = Intero(cIdCondominio);
            }
            // Closes the open group when its key changes or the walk ends, and does nothing before
            // the first entry. Variant 0 looks only at the month, the others only at the supplier.
            const bool chiudiGruppo = variante == 0 ? (mese != mesePrecedente || fine) && mesePrecedente != -1
                                                    : (idFornitore != fornitorePrecedente || fine) &&
                                                          fornitorePrecedente != -1;
            // The totals go out before the new entry is looked at further, so they hold just the
            // entries before it. The month name is taken from mesePrecedente, since mese already
            // belongs to the new entry.
            if (chiudiGruppo) {
                rigaTotale(clsString("TOTALI ") + (variante == 0 ? clsString::FromStdString(condavero::NomeMese(
                                                                       mesePrecedente % 12 + 1))
                                                                 : clsString()),
                           gruppo);
                // At the end the break is left out, because the condominium total follows directly
                // and belongs beneath the last group.
                Griglia->SelectNextRow(true, !fine && saltoSubtotali, 0);
                gruppo = Somme{};
            }
            // Comes after the group total, so that the wider total stands below the narrower one
            // when both close on the same entry. titoloCondominio still holds the old name here
            // and is replaced only further down.
            if ((idCondominio != condominioPrecedente || fine) && condominioPrecedente != -1) {
                rigaTotale(clsString("TOTALI ") + titoloCondominio, condominio);
                Griglia->SelectNextRow(true, saltoCondominio || saltoSubtotali, 0);
                condominio = Somme{};
            }
            // The last call comes without an entry, so it must leave before the part below reads
            // the fields. If no entry came before it, the two breaks above are skipped and only a
            // grand total of zeros is written.
            if (fine) {
                rigaTotale(clsString("TOTALI GLOBALI"), globali);
                Griglia->SelectNextRow(true, false, 0);
                return false;
            }
            if (idCondominio != condominioPrecedente) {
                titoloCondominio = Testo(cCondominio);
                // The comparison is made on a lower-case copy and the title keeps its own
                // spelling. "Condominio Aurora" is printed as it is, while "Aurora" becomes
                // "CONDOMINIO: Aurora".
                std::string minuscolo = titoloCondominio.ToStdString();
                for (char& c : minuscolo)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (minuscolo.find("condominio") == std::string::npos)
                    titoloCondominio = clsString("CONDOMINIO: ") + titoloCondominio;
                AggiungiRigaTitolo(titoloCondominio, Stile(*this, "condomini"));
                condominioPrecedente = idCondominio;
            }
            if (variante == 0) {
                if (mese != mesePrecedente) {
                    AggiungiRigaTitolo(clsString::FromStdString("MESE " + condavero::NomeMese(mese % 12 + 1)),
                                       Stile(*this, "mesi"));
                    mesePrecedente = mese;
                }
            } else if (idFornitore != fornitorePrecedente) {
                const clsString ditta = Testo(cDitta);
                // Entries without a supplier get a heading of their own in place of a label
                // followed by nothing.
                AggiungiRigaTitolo(ditta.IsEmpty() ? clsString("*** senza fornitore ***")
                                                   : clsString("FORNITORE: ") + ditta,
                                   Stile(*this, "fornitori"));
                fornitorePrecedente = idFornitore;
            }
            // The chapter's sign is turned round: Segno -1 gives factor 1 and leaves the amounts
            // as stored, Segno 1 gives -1 and negates them. A sign of 0 or null would wipe the
            // amounts out, so it counts as 1.
            const int segno = -Intero(cSegno);
            const std::int64_t fattore = segno == 0 ? 1 : segno;
            const std::int64_t importo = Scalato(cImporto) * fattore;
            const std::int64_t ritenuta = Scalato(cRitenuta) * fattore;
            // For an amount of 1220 with 200 withheld, 500 paid to the supplier and 200 of
            // withholding paid, net is 1020, paid 700 and due 520. The supplier is then due 1020 -
            // 500 = 520 and the withholding 200 - 200 = 0, and those two always add up to the
            // amount due.
            const std::int64_t netto = importo - ritenuta;
            const std::int64_t pagatoFornitore = Scalato(cPagato) * fattore;
            const std::int64_t pagatoRitenuta = Scalato(cPagatoRit) * fattore;
            const std::int64_t pagato = pagatoFornitore + pagatoRitenuta;
            // The order here is that of the columns from IMPORTO to DA PAGARE RITENUTA, and the
            // total rows print the sums in the same order.
            const Somme valori = {importo,          netto, ritenuta, pagato, importo - pagato,
                                  netto - pagatoFornitore, ritenuta - pagatoRitenuta};
            // In the other variants this cell is empty, matching the first column's width of 0.
            Griglia->AddCell(variante == 0 ? Testo(cDitta) : clsString(), stileNomi);
            Griglia->AddCell(clsString::FromStdString(std::to_string(Intero(cNumero))), stileIndici);
            Griglia->AddCell(date(Giorno(cData)), stileDate);
            for (const std::int64_t valore : valori)
                Griglia->AddCell(importi(valore), stileImporti);
            Griglia->AddCell(date(Giorno(cDataPagamento)), stileDate);
            Griglia->AddCell(Testo(cDocumento) + " " + date(Giorno(cDataDocumento)) + Testo(cNoteBrevi), stileDate);
            Griglia->SelectNextRow(true, false, 0);
            // The entry is added after the breaks above were handled, so the first entry of a new
            // group counts in that group and not in the one just closed.
            Aggiungi(gruppo, valori);
            Aggiungi(condominio, valori);
            Aggiungi(globali, valori);
            return true;
        });
    } catch (const QueryRifiutata&) {
        // Its text and the status have been shown.
        vornbase::TracciaEccezione("clsStampaGridFornitori::CreaRighe");
    } catch (const std::exception& errore) {
        SegnalaErrore(std::string("Errore durante la creazione della stampa:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Replaces the progress text after success and after a reported error alike.
    ImpostaTitoloAnteprima(titolo);
}
