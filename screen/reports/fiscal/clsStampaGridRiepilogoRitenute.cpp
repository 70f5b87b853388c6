/*
 * Builds the summary of withholdings for an administrator, a period and a set of condominiums,
 * either one row for each entry or only totals. CreaRighe asks for the choices, composes the SQL
 * and walks the sorted records once. Leggi fills one Voce from each record, and a change of month,
 * supplier or condominium closes the group before it with its totals. Since groups are found by
 * comparing neighbouring records, the sort order and the break tests must agree. ImpostaStili must
 * run before CreaRighe, which reads the style handles kept there.
 */
#include "screen/reports/fiscal/clsStampaGridRiepilogoRitenute.h"

#include "engine/common/Messaggio.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/state/Condominio.h"
#include "engine/state/Scelte.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/fiscal/clsCU.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/SlotStili.h"
#include "screen/reports/fiscal/StampeFiscali.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

using vornbase::clsString;
using namespace fiscali;

namespace {

// The fields of one record, kept so that the end pass reads the last record's.
struct Voce {
    // Stays 0 in the summary without detail, where a record sums several entries.
    int idMovimento = 0;
    int idCond = 0;
    int idFornitore = 0;
    // The payment day as a whole number; 0 means no date, and so no month.
    double DataPag = 0;
    Importi Valori{};
    clsString Codice;
    clsString CondCF;
    clsString CondNome;
    clsString CondInd;
    clsString CondComune;
    clsString CondPrv;
    clsString Ditta;
    clsString ForCF;
    // Filled only in the detailed variant, and moved out when its row is printed.
    clsString Dettaglio;
};

// The query's fields, found once by name; null for one the variant does not select.
struct Campi {
    explicit Campi(db::TDataSet* r)
    {
        // The loop sets each member through its pointer, so the field names are searched once and
        // not for every record.
        for (auto& [campo, nome] : Nomi())
            this->*campo = r->FindField(nome);
    }
    static std::vector<std::pair<const db::TField* Campi::*, const char*>> Nomi()
    {
        // The names must match the aliases of the query in CreaRighe. A name that does not match
        // leaves the pointer null, and the readers below then return zero or empty text without
        // any error.
        return {{&Campi::idMovimento, "idMovimento"}, {&Campi::idCond, "idCond"},
                {&Campi::idFornitore, "idFornitore"}, {&Campi::DataPag, "DataPag"},
                {&Campi::Ritenuta, "Ritenuta"},       {&Campi::PagatoRit, "PagatoRit"},
                {&Campi::Imponibile, "Imponibile"},   {&Campi::Esente, "Esente"},
                {&Campi::IVA, "IVA"},                 {&Campi::Importo, "Importo"},
                {&Campi::Pagato, "Pagato"},           {&Campi::Codice, "CodiceTributo"},
                {&Campi::CondCF, "CondCF"},           {&Campi::CondNome, "CondNome"},
                {&Campi::CondInd, "CondInd"},         {&Campi::CondComune, "CondComune"},
                {&Campi::CondPrv, "CondPrv"},         {&Campi::Ditta, "Ditta"},
                {&Campi::ForCF, "ForCF"},             {&Campi::Numero, "Numero"},
                {&Campi::DataMov, "DataMov"},         {&Campi::NumDoc, "NumDoc"},
                {&Campi::DataDoc, "DataDoc"}};
    }
    const db::TField* idMovimento = nullptr;
    const db::TField* idCond = nullptr;
    const db::TField* idFornitore = nullptr;
    const db::TField* DataPag = nullptr;
    const db::TField* Ritenuta = nullptr;
    const db::TField* PagatoRit = nullptr;
    const db::TField* Imponibile = nullptr;
    const db::TField* Esente = nullptr;
    const db::TField* IVA = nullptr;
    const db::TField* Importo = nullptr;
    const db::TField* Pagato = nullptr;
    const db::TField* Codice = nullptr;
    const db::TField* CondCF = nullptr;
    const db::TField* CondNome = nullptr;
    const db::TField* CondInd = nullptr;
    const db::TField* CondComune = nullptr;
    const db::TField* CondPrv = nullptr;
    const db::TField* Ditta = nullptr;
    const db::TField* ForCF = nullptr;
    const db::TField* Numero = nullptr;
    const db::TField* DataMov = nullptr;
    const db::TField* NumDoc = nullptr;
    const db::TField* DataDoc = nullptr;
};

int Intero(const db::TField* f)
{
    // A field not selected and a null value both give 0, which the report treats as no id.
    return f == nullptr || f->IsNull() ? 0 : f->AsInteger();
}

db::Currency Importo(const db::TField* f)
{
    return f == nullptr || f->IsNull() ? db::Currency() : DbFieldCurrency(const_cast<db::TField*>(f));
}

// The field's text from the database's UTF-8, trimmed; a text of plain ASCII is taken as it is.
clsString Testo(const db::TField* f)
{
    if (f == nullptr || f->IsNull())
        return clsString();
    const std::string testo = f->AsString();
    clsString risultato;
    risultato.AssignBytes(testo.data(), static_cast<int>(testo.size()));
    const bool ascii = std::all_of(testo.begin(), testo.end(), [](char c) { return c > 0; });
    // ASCII characters have the same bytes in UTF-8, so only other texts pay for the conversion.
    if (!ascii)
        risultato = risultato.FromUtf8();
    risultato.Trim(' ');
    return risultato;
}

void Aggiungi(std::string& testo, const clsString& parte)
{
    testo.append(parte.Text(), static_cast<std::size_t>(parte.Length()));
}

double Giorno(const db::TField* f)
{
    if (f == nullptr || f->IsNull())
        return 0;
    try {
        return std::floor(f->AsDateTime().Val);
    } catch (const std::exception&) {
        return 0;
    }
}

// Short date texts by day, each written once: a period's entries fall on few days.
class DateBrevi {
public:
    const std::string& operator()(double giorno)
    {
        // One search both finds and inserts. Day 0 keeps the empty text it is created with, so a
        // missing date prints as nothing. The keys are whole days, so comparing them as doubles is
        // exact, and a returned reference stays valid while the map grows.
        auto [voce, nuova] = testi_.try_emplace(giorno);
        if (nuova && giorno != 0)
            voce->second = condavero::TestoDataBreve(db::TDateTime{giorno});
        return voce->second;
    }

private:
    std::unordered_map<double, std::string> testi_;
};

// The record's fields over the previous record's; the condominium's texts are read again only when the condominium
// changes.
void Leggi(const Campi& c, bool dettagliata, DateBrevi& date, Voce& v)
{
    // Kept before the id is overwritten, to tell below whether the condominium's texts must be
    // read again.
    const int idPrecedente = v.idCond;
    v.idMovimento = dettagliata ? Intero(c.idMovimento) : 0;
    v.idCond = Intero(c.idCond);
    v.idFornitore = Intero(c.idFornitore);
    v.Valori = ImportiRitenuta(Importo(c.Ritenuta), Importo(c.PagatoRit), Importo(c.Imponibile), Importo(c.Esente),
                               Importo(c.IVA), Importo(c.Importo), Importo(c.Pagato));
    v.Codice = Testo(c.Codice);
    // The second test covers a previous id of 0, as before the first record, when equal ids would
    // not prove that the texts were read.
    if (v.idCond != idPrecedente || idPrecedente == 0) {
        v.CondCF = Testo(c.CondCF);
        v.CondNome = Testo(c.CondNome);
        v.CondInd = Testo(c.CondInd);
        v.CondComune = Testo(c.CondComune);
        v.CondPrv = Testo(c.CondPrv);
    }
    v.Ditta = Testo(c.Ditta);
    v.ForCF = Testo(c.ForCF);
    if (dettagliata) {
        v.DataPag = Giorno(c.DataPag);
        // Four stacked lines, parted by the section sign: the supplier, the entry with number,
        // date and amount, the document with number and date, and the payment date.
        std::string dettaglio;
        dettaglio.reserve(128);
        Aggiungi(dettaglio, v.Ditta);
        dettaglio += "\xA7Mov.";
        Aggiungi(dettaglio, Testo(c.Numero));
        dettaglio += ' ';
        dettaglio += date(Giorno(c.DataMov));
        dettaglio += ": ";
        dettaglio += condavero::ImportoConValuta(Importo(c.Importo), true, "\x80");
        // The literal is split because D is a hexadecimal digit and would be taken into the \xA7
        // escape; the M of "Mov." is not one and needs no split.
        dettaglio += "\xA7" "Doc.";
        Aggiungi(dettaglio, Testo(c.NumDoc));
        dettaglio += ' ';
        dettaglio += date(Giorno(c.DataDoc));
        dettaglio += "\xA7Pag.";
        dettaglio += date(v.DataPag);
        v.Dettaglio = clsString::FromStdString(dettaglio);
    }
}

// The supplier's tax code and the tax code, stacked.
clsString CodiciFornitore(const clsString& forCF, const clsString& codice)
{
    std::string testo;
    testo.reserve(static_cast<std::size_t>(forCF.Length() + codice.Length() + 1));
    Aggiungi(testo, forCF);
    testo += '\xA7';
    Aggiungi(testo, codice);
    return clsString::FromStdString(testo);
}

// Totals per tax code in the order the codes first appear.
using PerCodice = std::vector<std::pair<clsString, Importi>>;

Importi& Codice(PerCodice& elenco, const clsString& codice)
{
    // A linear search that keeps the order of first appearance. The reference returned lasts only
    // until the next new code, which may move the vector's elements, so use it at once.
    for (auto& [chiave, importi] : elenco)
        if (chiave == codice)
            return importi;
    elenco.emplace_back(codice, Importi{});
    return elenco.back().second;
}

// Each item of the field list cut before its first blank.
std::string Raggruppamento(const std::string& campi)
{
    std::string gruppo;
    std::size_t inizio = 0;
    // The test admits inizio equal to the size, and the step past the last comma ends the loop.
    // "Condomini.Nome as CondNome,Fornitori.idFornitore" gives
    // "Condomini.Nome,Fornitori.idFornitore". An item with a comma inside it would be cut in two.
    while (inizio <= campi.size()) {
        std::size_t fine = campi.find(',', inizio);
        if (fine == std::string::npos)
            fine = campi.size();
        const std::string voce = campi.substr(inizio, fine - inizio);
        gruppo += (gruppo.empty() ? "" : ",") + voce.substr(0, voce.find(' '));
        inizio = fine + 1;
    }
    return gruppo;
}

// Leaves out a certification row equal in tax code and amounts to an earlier row of the same entry: the detail rows
// of an entry differ only in those columns, so this is what a distinct over the whole row would drop, found by the
// entry's index instead of by sorting every row.
std::string SenzaRigheCUDoppie()
{
    // Of equal rows the one with the lowest idMovCU stays: of 5 and 6, row 6 is dropped. An entry
    // with no certification row finds no double and is kept.
    std::string filtro = " and not exists(select 1 from MovCU Doppia where Doppia.idMovimento=MovCU.idMovimento and "
                         "Doppia.idMovCU<MovCU.idMovCU";
    // In SQL null=null is not true, so two nulls need their own test to count as equal.
    for (const std::string colonna : {"CU00", "CU09", "Imponibile", "IVA", "Esente"})
        filtro += " and (Doppia." + colonna + "=MovCU." + colonna + " or Doppia." + colonna + " is null and MovCU." +
                  colonna + " is null)";
    return filtro + ")";
}

// Runs of "," shrunk to one, none at either end.
std::string Virgole(const std::string& testo)
{
    std::string pulito;
    // A comma is taken only after some other character, and the loop below removes one left at the
    // end: "a,,,b," becomes "a,b".
    for (char c : testo)
        if (c != ',' || (!pulito.empty() && pulito.back() != ','))
            pulito += c;
    while (!pulito.empty() && pulito.back() == ',')
        pulito.pop_back();
    return pulito;
}

}  // namespace

void clsStampaGridRiepilogoRitenute::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    // Every style that CreaRighe looks up by name has to be asked for here, or no handle would be
    // in its slot.
    ChiediStili(*this, {"titoli", "totali", "subtotali", "fornitori", "nomi", "cf", "cf2", "cf3", "codtributo",
                        "importi", "totali", "cellevuote", "etichette", "fornitore", "condomini", "mesi"});
    // The widths, spacing and switches that CreaRighe reads; the fallback values given there
    // repeat these defaults and should be changed together with them.
    DichiaraVariabili(*this, {{"colonnacondominio", "700"},
                              {"colonnacf", "420"},
                              {"colonneimporti", "280"},
                              {"saltarighe", "1"},
                              {"PerFornitore", "0"},
                              {"Mensile", "No"},
                              {"Espandi", "No"},
                              {"SaltoPagina", "No"},
                              {"SaltoPaginaMese", "No"},
                              {"SubTotaliFornitore", "S\xEC"}});
    // CreaRighe reads none of these three variables.
    for (const char* nome : {"dapagare", "percondominio", "colonnaindirizzo"})
        Dispositivo->RemoveVar(clsString(nome));
}

void clsStampaGridRiepilogoRitenute::CreaRighe()
{
    condavero::clsMouseWait attesa;
    clsString titolo("Riepilogo Ritenute d'Acconto");
    const int idAmministratore = ScegliAmministratori(nullptr, nullptr, clsString("idFornitore"));
    db::TDateTime dal;
    db::TDateTime al;
    vornbase::clsCInts condomini;
    // The questions stop at the first one refused: without an administrator the period is not
    // asked, and without a period neither are the condominiums. Leaving here keeps the rows
    // already in the grid, since they are destroyed only afterwards.
    if (idAmministratore <= 0 || !condavero::ChiediPeriodo(dal, al) ||
        ScegliCondominio(nullptr, &condomini, clsString(), nullptr, 0) <= 0 || condomini.Count() == 0) {
        ImpostaTitoloAnteprima(titolo);
        return;
    }
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();

    // The same code serves both variants, and Tag alone tells them apart.
    const bool dettagliata = Tag != 0;
    const int colonnaCondominio = Griglia->GetVarInt(clsString("ColonnaCondominio"), 700);
    const int colonnaCF = Griglia->GetVarInt(clsString("ColonnaCF"), 420);
    const int colonneImporti = Griglia->GetVarInt(clsString("ColonneImporti"), 280);
    const int saltaRighe = Griglia->GetVarInt(clsString("SaltaRighe"), 1);
    const bool espandi = Griglia->GetVarBool(clsString("Espandi"), false);
    const bool saltoPagina = Griglia->GetVarBool(clsString("SaltoPagina"), false);
    const bool saltoPaginaMese = Griglia->GetVarBool(clsString("SaltoPaginaMese"), false);
    const bool perFornitore = Griglia->GetVarBool(clsString("PerFornitore"), false);
    // Supplier subtotals exist only when grouping by supplier; chiudiFornitore relies on this to
    // print no subtotal otherwise.
    const bool subTotaliFornitore = perFornitore && Griglia->GetVarBool(clsString("SubTotaliFornitore"), true);
    // Months need the payment date, which only the detailed query selects.
    const bool mensile = dettagliata && Griglia->GetVarBool(clsString("Mensile"), false);

    vornbase::clsStrings scelte;
    for (const char* voce : {"Solo le ritenute da versare", "Solo le ritenute versate", "Tutte le ritenute",
                             "Anche i Movimenti senza ritenuta"})
        scelte.AddString(clsString(voce));
    // Tells a choice made from a dialog closed without one, apart from the index returned.
    bool scelto = false;
    const int scelta = ScegliDaElenco(nullptr, clsString(), scelte, false, clsString("Quali ritenute vuoi stampare?"),
                                      nullptr, true, -1, &scelto);
    if (!scelto)
        return;
    // Choices 2 and 3 add nothing here; they differ further down, where 3 also lifts the
    // requirement of a withholding.
    std::string condizione;
    if (scelta == 0)
        condizione = " and " + SqlRitenutaMovimento() + "<>Movimenti.PagatoRit";
    else if (scelta == 1)
        condizione = " and Movimenti.PagatoRit<>0";

    try {
        Griglia->SetTitleRows(1);
        Griglia->SetColumnWidthDmm(0, colonnaCondominio);
        Griglia->SetColumnWidthDmm(1, colonnaCF);
        // Must agree with the number of cells CelleImporti returns. At the default widths the grid
        // measures 700+420+3*280=1540, or 700+420+9*280=3640 when expanded.
        const int colonneImportiNumero = espandi ? 9 : 3;
        for (int i = 0; i < colonneImportiNumero; ++i)
            Griglia->SetColumnWidthDmm(2 + i, colonneImporti);
        Griglia->SelectFirstCell();

        titolo = clsString("Riepilogo Ritenute d'Acconto ") + clsString(dettagliata ? " dettagliata " : "") +
                 clsString(" dal ") + clsString::FromStdString(condavero::TestoData(dal)) + clsString(" al ") +
                 clsString::FromStdString(condavero::TestoData(al));
        StampaTestataGriglia(titolo, true, false, false, vornbase::EmptyInts());
        StampaPiedeGriglia();

        const int titoli = Stile(*this, "titoli");
        Griglia->AddCell(clsString(dettagliata ? "CONDOMINIO\xA7" "FORNITORE\xA7" "DOCUMENTO" : "CONDOMINIO"), titoli);
        Griglia->AddCell(clsString("C.F.\xA7TRIBUTO E CODICI"), titoli);
        // The headings follow the order of Importi, one for each amount or one for each group of
        // three.
        if (espandi) {
            for (const char* testo :
                 {"Ritenuta\xA7" "effettuata", "Ritenuta\xA7versata", "Ritenuta\xA7" "da versare", "Imponibile",
                  "Esente", "Imposta", "Netto\xA7" "Fornitore", "Pagato a\xA7" "Fornitore", "Da pagare a\xA7" "Fornitore"})
                Griglia->AddCell(clsString(testo), titoli);
        } else {
            for (const char* testo : {"RITENUTA:\xA7" "effettuata\xA7versata\xA7" "da versare",
                                      "IVA:\xA7imponibile\xA7" "esente\xA7imposta",
                                      "FORNITORE:\xA7netto\xA7pagato\xA7" "da pagare"})
                Griglia->AddCell(clsString(testo), titoli);
        }
        Griglia->SelectNextRow();

        clsCU cu(idAmministratore, fiscale::CFProduttoreImpostato());
        // The period must be set before FiltroPeriodo is called for the SQL; only whole days are
        // kept.
        cu.Dal = std::floor(dal.Val);
        cu.Al = std::floor(al.Val);
        // Raggruppamento derives the group by from this list, so each item must be a plain column
        // with an optional alias and no comma inside.
        std::string campi =
            "Condomini.idCondominio as idCond,Condomini.Ordine as CondOrd,Condomini.Nome as CondNome,Condomini.CF as "
            "CondCF,Condomini.Comune as CondComune,Condomini.Indirizzo as CondInd,Condomini.Provincia as CondPrv,"
            "MovCU.CU00 as CodiceTributo,Fornitori.idFornitore,Fornitori.Ditta,Fornitori.Ordine as ForOrd,"
            "Fornitori.CF as ForCF";
        if (dettagliata)
            campi += ",Movimenti.idMovimento,Movimenti.Numero as Numero,Movimenti.Data as DataMov,"
                     "Movimenti.NumeroDocumento as NumDoc,Movimenti.DataPagamento as DataPag,Movimenti.DataDocumento "
                     "as DataDoc,Movimenti.PagatoRit,Movimenti.Importo,MovCU.Imponibile,MovCU.IVA,MovCU.Esente,"
                     "Movimenti.Pagato,CU09 as Ritenuta";
        // Records of one group must come together, since a break is seen only against the record
        // before. In the summary every column named here must also be in the grouped list. Parts
        // left out leave spare commas: "Condomini.idCondominio,,,MOVCU.CU00," is put right by
        // Virgole.
        std::string ordine = std::string("Condomini.Ordine,Condomini.Nome,Condomini.idCondominio,") +
                             (perFornitore ? "Fornitori.Ordine,Fornitori.Ditta" : "") + "," +
                             (dettagliata ? "Movimenti.DataPagamento" : "") + ",MOVCU.CU00," +
                             (dettagliata ? "Movimenti.Data,Movimenti.Numero" : "");
        // The grouping keeps the summed rows distinct; every join is on the joined table's key, so a detail row
        // repeats only through a repeated certification row.
        std::string sql = "select " + campi;
        // The sums are added to the SQL and not to campi, so they stay out of the group by.
        if (!dettagliata)
            sql += ",sum(Movimenti.PagatoRit) as PagatoRit,sum(CU09) as Ritenuta,sum(Movimenti.Importo) as Importo,"
                   "sum(MovCU.Imponibile) as Imponibile,sum(MovCU.IVA) as IVA,sum(MovCU.Esente) as Esente,"
                   "sum(Movimenti.Pagato) as Pagato";
        sql += " from Movimenti left join MovCU on Movimenti.idMovimento=MovCU.idMovimento left join Gestioni on "
               "Movimenti.idGestione=Gestioni.idGestione left join Condomini on "
               "Gestioni.idCondominio=Condomini.idCondominio left join Fornitori on "
               "Fornitori.idFornitore=Movimenti.idFornitore left join TipoFornitori on "
               "Fornitori.idTipo=TipoFornitori.idTipoFornitore where Movimenti.idFornitore is not null and " +
               cu.FiltroPeriodo().ToStdString() + " and Movimenti.Derivato=0";
        // An entry without a withholding still enters when its certification is forced; choice 3
        // takes every entry.
        if (scelta != 3)
            sql += " and (" + SqlRitenutaMovimento() + "<>0 or Movimenti.bForzaCertificazione=" + sqlEngine->SqlTrue() +
                   ")";
        sql += " and Condomini.idCondominio in(0," + condomini.GetText(clsString(",")).ToStdString() + ")" +
               condizione;
        // The detail drops repeated certification rows with a filter, while the summary gathers
        // its rows through the grouping.
        if (dettagliata)
            sql += SenzaRigheCUDoppie();
        else
            sql += " group by " + Raggruppamento(campi);
        sql += " order by " + Virgole(ordine);

        const auto righe = ApriRighe(sql);
        // ApriRighe has already reported the refusal, so only the title is put back.
        if (righe == nullptr) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }

        const int nomi = Stile(*this, "nomi");
        const int totali = Stile(*this, "totali");
        const int subtotali = Stile(*this, "subtotali");
        const int cf = Stile(*this, "cf");
        const int cf2 = Stile(*this, "cf2");
        const int codtributo = Stile(*this, "codtributo");
        const int mesi = Stile(*this, "mesi");
        const int stileFornitore = Stile(*this, "fornitore");
        const int stileImporti = Stile(*this, "importi");
        // The total number of columns: 5, or 11 when expanded.
        const int ultimaColonna = 2 + colonneImportiNumero;

        const auto celleImporti = [&](const Importi& importi, int stile) {
            for (clsString& testo : CelleImporti(importi, espandi))
                Griglia->AddCell(std::move(testo), stile);
        };
        const auto righeVuote = [&](int n) {
            for (int i = 0; i < n; ++i)
                Griglia->SelectNextRow();
        };
        // Marks the row selected at that moment, so it is called before that row receives its
        // cells.
        const auto saltaPagina = [&] { Griglia->Row(Griglia->GetSelRowIndex())->PageBreak = true; };

        // No real id is -1, so the first record opens every group, while the tests for values
        // above 0 keep it from printing totals of a group that never was.
        int condHeld = -1;
        int forHeld = -1;
        int movHeld = -1;
        int meseHeld = 0;
        clsString codiceHeld;
        // The record that opened the current condominium. When its totals are printed, voce
        // already holds the next one.
        Voce cond;
        clsString dittaHeld;
        clsString forCFHeld;
        clsString dittaCondominio;
        int righeFornitore = 0;
        int righeMese = 0;
        Importi totFornitore{};
        Importi totMese{};
        Importi totCondominio{};
        PerCodice codiciMese;
        PerCodice codiciCondominio;
        Voce voce;

        const Campi campiRiga(righe.get());
        DateBrevi date;
        // Runs once more after the last record, to close the open groups. With two records of
        // condominium 4 and one of 9, the third pass prints the totals of 4 and the fourth, with
        // fine true, those of 9.
        for (;;) {
            condavero::AvanzaProgresso();
            const bool fine = righe->Eof();
            if (!fine)
                Leggi(campiRiga, dettagliata, date, voce);
            // 0 stands both for a report not divided by month and for an entry without a payment
            // date.
            const int mese = mensile && voce.DataPag != 0 ? condavero::MeseData(db::TDateTime{voce.DataPag}) : 0;
            Importi valori = voce.Valori;
            // An entry with several certification rows comes back once for each. A row of the same
            // entry as the record just before is printed with zeros, so 200 withheld is added once
            // and not twice.
            if (dettagliata && voce.idMovimento == movHeld)
                valori = Importi{};
            movHeld = voce.idMovimento;

            // The month closes before supplier and condominium, so its totals come above theirs.
            if (mensile && (fine || mese != meseHeld)) {
                // Entries without a payment date form month 0, which gets no totals; the
                // accumulators are emptied all the same.
                if (meseHeld > 0 && righeMese > 0) {
                    const clsString nomeMese = clsString::FromStdString(condavero::NomeMese(meseHeld));
                    for (const auto& [codice, importi] : codiciMese) {
                        Griglia->AddCell(clsString("Subtotali ") + nomeMese + clsString(" per tributo"), subtotali);
                        Griglia->AddCell(codice, codtributo);
                        celleImporti(importi, subtotali);
                        Griglia->SelectNextRow();
                    }
                    Griglia->AddCell(clsString("Totali ") + nomeMese, mesi);
                    Griglia->AddCell(clsString("N. ") + clsString::FromStdString(std::to_string(righeMese)),
                                     subtotali);
                    celleImporti(totMese, subtotali);
                    Griglia->SelectNextRow();
                }
                totMese = Importi{};
                codiciMese.clear();
                if (righeMese > 0)
                    Griglia->SelectNextRow();
                righeMese = 0;
            }

            // The end counts as a change of both, which is what prints the last totals.
            const bool cambioCondominio = fine || voce.idCond != condHeld;
            const bool cambioFornitore = fine || voce.idFornitore != forHeld;
            const auto chiudiCondominio = [&] {
                if (!cambioCondominio)
                    return;
                if (condHeld > 0) {
                    // Built from cond and not from voce, which at this point belongs to the next
                    // condominium or to the end pass.
                    clsString etichetta = cond.CondNome + clsString("\xA7") + cond.CondInd + clsString("\xA7") +
                                          cond.CondComune + clsString(" (") + cond.CondPrv + clsString(")");
                    if (perFornitore)
                        etichetta = dittaCondominio + clsString("\xA7") + etichetta;
                    Griglia->AddCell(etichetta, nomi);
                    Griglia->AddCell(cond.CondCF, cf2);
                    celleImporti(totCondominio, totali);
                    Griglia->SelectNextRow();
                    for (const auto& [codice, importi] : codiciCondominio) {
                        Griglia->AddCell(clsString("Totale codice tributo"), nomi);
                        Griglia->AddCell(codice, cf2);
                        celleImporti(importi, totali);
                        Griglia->SelectNextRow();
                    }
                    // Blank rows part the condominiums only when a page break does not already do
                    // so.
                    if (dettagliata && !perFornitore && !saltoPagina)
                        righeVuote(saltaRighe);
                }
                // Reset even when nothing was printed, so the new group starts from zero.
                totCondominio = Importi{};
                if (!perFornitore && saltoPagina && condHeld > 0)
                    saltaPagina();
                condHeld = voce.idCond;
                cond = voce;
            };
            const auto chiudiFornitore = [&] {
                if (!cambioFornitore)
                    return;
                // A supplier is closed with rows of its own only in the detail, and only if it
                // printed some.
                if (forHeld > 0 && dettagliata && righeFornitore > 0) {
                    if (subTotaliFornitore) {
                        Griglia->AddCell(dittaHeld, Stile(*this, "fornitori"));
                        Griglia->AddCell(CodiciFornitore(forCFHeld, codiceHeld), cf);
                        celleImporti(totFornitore, subtotali);
                        Griglia->SelectNextRow();
                    }
                    if (perFornitore && !saltoPagina)
                        righeVuote(saltaRighe);
                }
                totFornitore = Importi{};
                if (perFornitore && saltoPagina && forHeld > 0)
                    saltaPagina();
                forHeld = voce.idFornitore;
                dittaHeld = voce.Ditta;
                forCFHeld = voce.ForCF;
                if (!perFornitore && righeFornitore > 0)
                    Griglia->SelectNextRow();
                righeFornitore = 0;
            };
            // By supplier, the supplier's subtotal must come above the condominium's totals.
            // Otherwise the condominium closes first, and closing the supplier only leaves a row
            // and renews the held values.
            if (perFornitore) {
                chiudiFornitore();
                chiudiCondominio();
            } else {
                chiudiCondominio();
                chiudiFornitore();
            }
            // Leaves only after both closings; everything below needs a real record.
            if (fine)
                break;

            // Emptied only now, after the closing that printed these totals and before this record
            // is added.
            if (cambioCondominio)
                codiciCondominio.clear();
            // Set after the closings, because the supplier's subtotal shows the code of the record
            // before.
            codiceHeld = voce.Codice;
            // cond has just been replaced by chiudiCondominio, so the heading names the
            // condominium that begins.
            if (dettagliata && (cambioCondominio || (perFornitore && cambioFornitore))) {
                if (condavero::GTableCell* intestazione = Griglia->AddCell(cond.CondNome, Stile(*this, "condomini")))
                    intestazione->SetSpan(-1);
                Griglia->SelectNextRow();
            }
            // meseHeld is still the month before, which tells whether a page break is due; it is
            // renewed only after this block.
            if (mensile && mese != meseHeld) {
                if (saltoPaginaMese && meseHeld > 0)
                    saltaPagina();
                Griglia->AddCell(clsString::FromStdString(condavero::NomeMese(mese)), mesi);
                // Blank cells fill the rest of the row in the month's style: 4 of them, or 10 when
                // expanded.
                Griglia->AddCells(ultimaColonna - 1, mesi, clsString());
                Griglia->SelectNextRow();
            }
            meseHeld = mese;

            // All the totals take valori and not voce.Valori, so a repeated row adds nothing to
            // any of them.
            Somma(totFornitore, valori);
            Somma(Codice(codiciMese, voce.Codice), valori);
            Somma(Codice(codiciCondominio, voce.Codice), valori);
            if (mensile)
                Somma(totMese, valori);
            Somma(totCondominio, valori);
            // Kept for the label of this condominium's totals, printed when voce has already moved
            // on.
            dittaCondominio = voce.Ditta;

            // Without detail a record prints no row of its own and shows only through the totals.
            if (dettagliata) {
                ++righeFornitore;
                ++righeMese;
                // The text can be moved out, since Leggi builds a new one for the next record and
                // the end pass does not use it.
                Griglia->AddCell(std::move(voce.Dettaglio), stileFornitore);
                Griglia->AddCell(CodiciFornitore(forCFHeld, codiceHeld), codtributo);
                celleImporti(valori, stileImporti);
                Griglia->SelectNextRow();
            }
            righe->Next();
        }
    } catch (const std::exception& errore) {
        // A summary cut short is not shown as if it were whole.
        Griglia->DestroyRows();
        SegnalaErrore(std::string("Il riepilogo delle ritenute non \xE8 stato completato:\n\n") + condavero::TestoEccezione(errore).ToStdString());
    }
    // Replaces the working title at the normal end and after an error alike.
    ImpostaTitoloAnteprima(titolo);
}
