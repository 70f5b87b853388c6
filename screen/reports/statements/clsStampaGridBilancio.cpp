/*
 * Builds the grid of a budget or actual statement in one pass over a sorted query of movements,
 * printing a subtotal whenever a level changes. ImpostaStili prepares styles and settings,
 * CreaRighe copies them into a Corsa, and TestoQuery sorts the movements so that those of one
 * table and chapter arrive together. For each movement the build closes the levels that ended,
 * opens the new ones, then adds the amounts to the running sums. A last call without a movement
 * closes what is still open and prints the grand total. Parent chapters live on a stack filled by
 * ApriMastro. If the build stops early, the title ends in "INCOMPLETO".
 */
#include "screen/reports/statements/clsStampaGridBilancio.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/common/Messaggio.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <algorithm>
#include <array>
#include <stdexcept>

using condavero::TVornGrid;
using vornbase::clsString;

namespace {

using Somma = std::int64_t;

// Budget, actual, difference and to-pay amounts of one level.
struct Quattro {
    // Amounts are integers in ten-thousandths, the scale of Currency's Val: 12.50 is held as
    // 125000, so sums carry no rounding error.
    Somma Preventivo = 0;
    Somma Consuntivo = 0;
    // Summed movement by movement, not derived from the two sums above: chapters of type 'E' enter
    // with the opposite sign.
    Somma Differenza = 0;
    Somma DaPagare = 0;

    void Aggiungi(const Quattro& altro)
    {
        Preventivo += altro.Preventivo;
        Consuntivo += altro.Consuntivo;
        Differenza += altro.Differenza;
        DaPagare += altro.DaPagare;
    }
};

// The form of a variant.
struct Forma {
    const char* Titolo;
    // Adds the group as a level between type and table, and puts the group first in the query's
    // order.
    bool PerGruppi;
    // Allows one row per movement, but only in chapters whose own detail flag is set; the others
    // still get just their total.
    bool Dettagliata;
    bool Preventivo;
    bool Consuntivo;
    // Without this the to-pay column stays hidden, whatever width the settings give it.
    bool SuConsuntivo;
};

// Maps the variant number to its layout. A number not listed, 3 included, gives the plain budget
// form.
Forma FormaDi(int variante)
{
    switch (variante) {
    case 1:
        return {"Bilancio Consuntivo", false, false, false, true, true};
    case 2:
        return {"Bilancio Con Raffronto", false, false, true, true, true};
    case 4:
        return {"Bilancio Preventivo per Gruppi", true, false, true, false, false};
    case 5:
        return {"Bilancio Consuntivo per Gruppi", true, false, false, true, true};
    case 6:
        return {"Bilancio Preventivo Dettagliato", false, true, true, false, false};
    case 7:
        return {"Bilancio Consuntivo Dettagliato", false, true, false, true, true};
    default:
        return {"Bilancio Preventivo", false, false, true, false, false};
    }
}

// Takes a scaled value: 12345600 stands for 1234.56.
clsString TestoCifra(Somma valore)
{
    return TestoImporto(db::Currency::FromScaled(valore), false);
}

clsString Spazi(int n)
{
    // A negative setting counts as zero; cast straight to size_t it would become a huge length and
    // the string would throw.
    return clsString::FromStdString(std::string(static_cast<std::size_t>(std::max(n, 0)), ' '));
}

// An empty text yields a blank, so callers can compare the result without a separate test.
char Lettera(const clsString& testo)
{
    return testo.IsEmpty() ? ' ' : testo.Text()[0];
}

// A date field as "dd/mm/yyyy", empty when null.
std::string DataCampo(db::TDataSet* riga, const char* nome)
{
    db::TField* campo = riga->FindField(nome);
    // A column absent from the dataset is treated like a null one.
    if (campo == nullptr || campo->IsNull())
        return std::string();
    return condavero::TestoData(campo->AsDateTime());
}

// Everything one build keeps: settings read at its start, the previous row's keys, the sums of every level.
struct Corsa {
    TVornGrid* Griglia = nullptr;
    Forma F{};
    int Colonne = 2;
    bool ColonnaDaPagare = false;
    // Applied only when a difference is printed; the sums keep their own sign.
    Somma FattoreDifferenza = 1;
    // Applied only to the budget and actual grand totals, never to the subtotals of the levels.
    Somma FattoreTotali = -1;
    bool SoloTotaliMastri = false;
    bool StampaMastri = true;
    bool StampaEstesa = false;
    bool DaPagarePersonali = false;
    bool SaltoTipo = false;
    bool SaltoGruppo = false;
    bool SaltoTabella = false;
    bool SaltoCapitolo = false;
    bool SaltoMastro = false;
    clsString SpaziGruppi, SpaziTabelle, SpaziCapitoli, SpaziMovimenti;
    // Completes the names of the paid-amount fields: "Ese" reads PagatoEse and PagatoRitEse, empty
    // reads Pagato and PagatoRit.
    std::string Suffisso;
    std::string TestoDocumento, TestoDettaglio, TestoDataPag;

    // The blank here and the -1 below mean that nothing has been opened yet; the closing steps
    // test for them, so the first movement prints no totals.
    char TipoPrecedente = ' ';
    int GruppoPrecedente = -1;
    int TabellaPrecedente = -1;
    int CapitoloPrecedente = -1;
    // Names of the open levels. They are kept here because a total is printed when the dataset
    // already stands on the next level's first movement.
    clsString NomeCapitolo, DescrizioneCapitolo, NomeTabella, NomeGruppo, TitoloTipo;
    // These two flags belong to the open chapter and change only when a chapter breaks, after its
    // total has been printed.
    bool Personale = false;
    bool DaPagare = false;
    // Every movement is added to all four; each is cleared only after its own level has closed.
    Quattro Capitolo, Tabella, Gruppo, Tipo;
    // Budget and actual here are weighted by the chapter's Segno, unlike the level sums, since
    // they add up chapters of different types.
    Somma TotalePreventivo = 0;
    Somma TotaleConsuntivo = 0;
    Somma TotaleDifferenza = 0;
    Somma TotaleDaPagare = 0;

    // Looks the style up by name and creates it with the frame default when the lookup gives a
    // negative index, so a cell can always be added.
    int S(const char* nome) const
    {
        const int stile = Griglia->GetStyle(clsString(nome));
        return stile >= 0 ? stile : Griglia->NeedStyle(clsString(nome), kCorniceStile);
    }
    void Cella(const clsString& testo, const char* stile) const { Griglia->AddCell(testo, S(stile)); }
    // Completes a row that holds only a heading, with empty cells up to the last column.
    void FinoAllUltima() const { Griglia->AddCells(-1, S("cellevuote"), clsString()); }
    void Riga(bool salto) const { Griglia->SelectNextRow(true, salto, 0); }

    // The amount cells of a level: budget, actual, or budget, actual and the difference.
    void Importi(const Quattro& q, const char* stile) const
    {
        // The cells must match the columns sized in CreaRighe: one for a plain form, three for the
        // comparison. A cell more or less would shift the to-pay amount that follows.
        if (F.Preventivo)
            Cella(TestoCifra(q.Preventivo), stile);
        if (F.Consuntivo)
            Cella(TestoCifra(q.Consuntivo), stile);
        if (F.Preventivo && F.Consuntivo)
            Cella(TestoCifra(q.Differenza * FattoreDifferenza), stile);
    }

    // A total row: the label, the sums, the to-pay sum when the column shows, the next row.
    void Totale(const clsString& etichetta, const char* stileEtichetta, const Quattro& q, const char* stile,
                bool salto) const
    {
        // Shared by the mastro, group and type totals. Chapters and tables print their own,
        // because their to-pay cell can be blank.
        Cella(clsString("Totale ") + etichetta, stileEtichetta);
        Importi(q, stile);
        if (ColonnaDaPagare)
            Cella(TestoCifra(q.DaPagare), stile);
        Riga(salto);
    }
};

constexpr const char* kStili[] = {"cellevuote", "tabelle",  "etichette",      "gruppi",         "movimenti",
                                  "capitoli",   "importi",  "tottabelle",     "finecapitoli",   "finetabelle",
                                  "finegruppi", "finetipitabelle", "totgruppi", "totali",       "totalicapitoli",
                                  "testo",      "titoli",   "tipitabelle",    "totalietich",    "note",
                                  "dapagare",   "mastri",   "finemastro",     "totalimastro"};

// Settings and their defaults, as text. CreaRighe reads them back by name with fallbacks of its
// own, so a new setting needs an entry here and a read there. "S\xEC" is "Sì" in Windows-1252.
constexpr std::pair<const char*, const char*> kVariabili[] = {
    {"spaziagruppi", "0"},
    {"spaziatabelle", "2"},
    {"spaziacapitoli", "4"},
    {"spaziamovimenti", "6"},
    {"dapagarepersonali", "0"},
    {"dapagarecompetenza", "0"},
    {"InvertiRaffronto", "0"},
    {"InvertiTotali", "1"},
    {"colonnacapitoli", "750"},
    {"colonnadettaglio", "1500"},
    {"colonneimporti", "300"},
    {"ColonnaDaPagare", "0"},
    {"StampaEstesa", "0"},
    {"StampaSoloMovimentati", "S\xEC"},
    {"StampaMastri", "S\xEC"},
    {"StampaSoloTotaleMastri", "No"},
    {"StampaSaldiNelPreventivo", "No"},
    {"StampaAccontiNelPreventivo", "No"},
    {"SaltoPaginaTipo", "No"},
    {"SaltoPaginaGruppo", "No"},
    {"SaltoPaginaTabella", "No"},
    {"SaltoPaginaCapitolo", "No"},
    {"SaltoPaginaMastro", "No"},
    {"DettaglioPerData", "S\xEC"},
};

constexpr const char* kTestoDocumento = "#TIPO# N.#NUM# del #DATA#";
// #DOCUMENTO# is replaced by the text built from the template above, so one template nests in the
// other.
constexpr const char* kTestoDettaglio =
    "#DOCUMENTO# (Reg.N.#MOVNUM# del #MOVDATA#) #PERSONA# int.#INTERNO# - #FORNITORE# - #NOTE#";

}  // namespace

// Copies the identity of one parent chapter; `stampa` decides whether its heading and total may be
// printed, not whether it gathers sums.
clsStampaGridBilancio::clsDatiMastro::clsDatiMastro(int id, int idPadre, clsString nome, clsString path,
                                                    bool stampa)
    : Nome(std::move(nome)), Path(std::move(path)), Stampa(stampa), id(id), idPadre(idPadre)
{
}

void clsStampaGridBilancio::clsDatiMastro::Aggiungi(Somma preventivo, Somma consuntivo, Somma differenza,
                                                    Somma daPagare)
{
    Preventivo += preventivo;
    Consuntivo += consuntivo;
    Differenza += differenza;
    DaPagare += daPagare;
}

// Runs the base class step first, then requests each style and setting that CreaRighe will look up
// by name.
void clsStampaGridBilancio::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    for (const char* nome : kStili)
        Dispositivo->NeedStyle(clsString(nome), kCorniceStile);
    for (const auto& [nome, valore] : kVariabili)
        Dispositivo->NeedVar(clsString(nome), clsString(valore));
    // The two templates go together: when the detail text is missing, the document text is set
    // again as well, even if one was present, so that both come from the same defaults.
    if (!Dispositivo->VarExists(clsString("TestoDettaglio"))) {
        Dispositivo->SetVarStr(clsString("TestoDocumento"), clsString(kTestoDocumento));
        Dispositivo->SetVarStr(clsString("TestoDettaglio"), clsString(kTestoDettaglio));
    } else {
        Dispositivo->NeedVar(clsString("TestoDocumento"), clsString(kTestoDocumento));
        Dispositivo->NeedVar(clsString("TestoDettaglio"), clsString(kTestoDettaglio));
    }
    Dispositivo->NeedVar(clsString("TestoDataPag"), clsString("  /  /    "));
    for (const char* vecchia : {"StampaDataNumero", "StampaDocumento", "dellesercizio", "StampaSoloMovimentati"})
        Dispositivo->RemoveVar(clsString(vecchia));
    // The note lists the same eleven macros as the table `macro` in CreaRighe; a macro added there
    // should be added here too.
    Dispositivo->SetVarNote(clsString("TestoDettaglio"),
                            clsString("Macro disponibili: #DOCUMENTO#, #MOVNUM# (numero movimento), #MOVDATA# (data "
                                      "registrazione), #TIPO#, #DATADAL# e #DATAAL# (competenza), #DATAPAG# (data "
                                      "pagamento), #PERSONA#, #INTERNO#, #FORNITORE#, #NOTE#"));
    Dispositivo->SetVarNote(clsString("TestoDocumento"), clsString("Macro disponibili: #TIPO#, #NUM#, #DATA#"));
}

// Returns the part of the where clause that picks budget movements (Tipo 0), actual ones (Tipo 1)
// or both. The two flags matter only for the variants that reach the end of the method; the
// detailed budget, 6, ignores them.
std::string clsStampaGridBilancio::CondizioneTipo(int variante, bool saldiNelPreventivo, bool accontiNelPreventivo)
{
    switch (variante) {
    case 1:
    case 5:
    case 7:
        return " and Movimenti.Tipo=1 ";
    case 6:
        return " and Movimenti.Tipo=0 ";
    // The comparison needs budget and actual movements together, so it filters on the chapter's
    // type and not on the movement's.
    case 2:
        return " and Capitoli.Tipo<>'S' ";
    default:
        break;
    }
    if (!saldiNelPreventivo && !accontiNelPreventivo)
        return " and Movimenti.Tipo=0 ";
    // With both flags the result is " and (Movimenti.Tipo=0 or Capitoli.Tipo in('S','A'))". These
    // chapters then also bring in their actual movements, which CreaRighe copies into the budget
    // column.
    std::string tipi;
    if (saldiNelPreventivo)
        tipi = "'S'";
    if (accontiNelPreventivo)
        tipi += std::string(tipi.empty() ? "" : ",") + "'A'";
    return " and (Movimenti.Tipo=0 or Capitoli.Tipo in(" + tipi + "))";
}

// Composes the single query behind the statement. `gestioni` is a comma-separated list of ids
// placed inside `in(...)`; CreaRighe returns before this call when no id was chosen.
std::string clsStampaGridBilancio::TestoQuery(int variante, const std::string& gestioni, bool perData,
                                              bool saldiNelPreventivo, bool accontiNelPreventivo)
{
    const std::string T = sqlEngine->SqlTrue();
    const std::string F = sqlEngine->SqlFalse();
    const std::string condizioneTabelle = variante == 2 ? "and Raffronto=" + T + " " : " and Bilancio=" + T + " ";
    // The order must agree with the breaks in CreaRighe, which compares each movement only with
    // the one before. If the movements of a table or chapter were not adjacent, its heading and
    // total would be printed more than once.
    const std::string ordine =
        std::string(FormaDi(variante).PerGruppi ? "Gruppi.Ordine,Capitoli.idGruppo," : "") +
        "OrdineTipo,Tabelle.Ordine,Tabelle.Nome,Tabelle.idTabella," + sqlEngine->SqlBinaryOrder("CapPath") +
        ",Capitoli.Ordine,Capitoli.Nome,Capitoli.idCapitolo," +
        (perData ? "Movimenti.Data,Movimenti.Numero,Movimenti.Derivato"
                 : "Movimenti.Numero,Movimenti.Derivato,Movimenti.Data");
    // Despite the left joins, a movement whose chapter, table or chapter type is missing drops
    // out, since the where clause tests columns of those tables and a null fails the test. Person,
    // unit, supplier and document type may be missing. The coalesce calls let a null flag count as
    // false, so such movements stay in.
    return "select Capitoli.Segno,Movimenti.Importo,Movimenti.Tipo,Movimenti.Data,Movimenti.Numero,"
        "Movimenti.Derivato,Movimenti.NoteBrevi,Movimenti.Pagato,Movimenti.PagatoRit,Movimenti.PagatoEse,"
        "Movimenti.PagatoRitEse,Movimenti.PagatoGes,Movimenti.PagatoRitGes,Movimenti.DataDocumento,"
        "Movimenti.NumeroDocumento,Movimenti.MovDataDal,Movimenti.MovDataAl,Movimenti.DataPagamento,"
        "Capitoli.idCapitolo,Capitoli.idGruppo,Capitoli.bDettaglio as DettaglioCap,Capitoli.Tipo as TipoCap,"
        "Capitoli.Nome as Capitolo,Capitoli.Ordine as OrdCapitolo,Capitoli.bStampaDaPagare as "
        "bStampaDaPagareCap,Capitoli.CapPath,Capitoli.idSottoContoDi,Capitoli.DescrizioneEstesa,Gruppi.Ordine "
        "as OrdGruppo,Gruppi.bSaltoPagina as SaltoPaginaGruppo,Tabelle.idTabella,Tabelle.Nome as Tabella,"
        "Tabelle.Ordine as OrdTabella,Tabelle.Raffronto,Tabelle.Tipo as TipoTab,Persone.Nominativo,"
        "Persone.NomePrivacy,Unita.Interno,Fornitori.Ditta,z_TipiDocumento.Nome as TipoDocumento,"
        "z_TipiCapitolo.TitoloStampa,z_TipiCapitolo.NomeTipo,z_TipiCapitolo.OrdineTipo,"
        "z_TipiCapitolo.bStampaSezioneNeiBilanci from Movimenti left join Capitoli on "
        "Movimenti.idCapitolo=Capitoli.idCapitolo left join Gruppi on Capitoli.idGruppo=Gruppi.idGruppo left "
        "join Tabelle on Capitoli.idTabella=Tabelle.idTabella left join Unita on Movimenti.idUnita=Unita.idUnita "
        "left join Persone on Movimenti.idPersona=Persone.idPersona left join Fornitori on "
        "Movimenti.idFornitore=Fornitori.idFornitore left join z_TipiDocumento on "
        "Movimenti.idTipoDoc=z_TipiDocumento.idTipoDocumento left join z_TipiCapitolo on "
        "Capitoli.Tipo=z_TipiCapitolo.CodiceTipo where bStampaSezioneNeiBilanci=" +
        T + " and Movimenti.idGestione in(" + gestioni + ")" + condizioneTabelle +
        " and Capitoli.bStampaNeiBilanci=" + T + " and Capitoli.Tipo not in('V','P','B','D','M') " +
        CondizioneTipo(variante, saldiNelPreventivo, accontiNelPreventivo) +
        " and ( coalesce(Movimenti.bNonRipartire," + F + ")<>" + T + " and coalesce(Movimenti.bIgnora," + F +
        ")<>" + T + ") order by " + OrdineNullPrima(ordine);
}

// Starts the chain with an empty list of visited ids, so the loop check covers one opening only.
void clsStampaGridBilancio::ApriMastro(PilaMastri& pila, int id, bool intestazioni)
{
    std::vector<int> visitati;
    ApriMastro(pila, id, intestazioni, visitati);
}

// Puts the mastro `id` on the stack after its ancestors, so the outermost is at the bottom. With
// 12 under 5 and 5 under none, on an empty stack, opening 12 pushes 5 and then 12. An id of zero
// or one without a record pushes nothing.
void clsStampaGridBilancio::ApriMastro(PilaMastri& pila, int id, bool intestazioni, std::vector<int>& visitati)
{
    if (id == 0)
        return;
    const auto righe = ApriRighe("select * from Capitoli where idCapitolo=" + std::to_string(id));
    if (righe == nullptr || righe->Eof())
        return;
    auto mastro = std::make_unique<clsDatiMastro>(
        GetFieldAsInt(righe.get(), "idCapitolo"), GetFieldAsInt(righe.get(), "idSottocontoDi"),
        GetFieldAsString(righe.get(), "Nome"), GetFieldAsString(righe.get(), "CapPath"),
        GetFieldAsBool(righe.get(), "bStampaNeiBilanci"));
    // A chain that returns to an id already visited would recurse without end. The exception is
    // caught in CreaRighe, which reports it and marks the statement incomplete.
    if (std::find(visitati.begin(), visitati.end(), id) != visitati.end())
        throw std::runtime_error("Il mastro \"" + mastro->Nome.ToStdString() +
                                 "\" risulta sottoconto di se stesso: correggi il campo \"Sottoconto di\" dei "
                                 "capitoli coinvolti.");
    visitati.push_back(id);
    // The parent is opened only if it is not already the innermost entry, otherwise it would be on
    // the stack twice.
    const int interno = pila.empty() ? 0 : pila.back()->id;
    if (mastro->idPadre != 0 && mastro->idPadre != interno)
        ApriMastro(pila, mastro->idPadre, intestazioni, visitati);
    // Pushed only after the recursive call has added the ancestors; the number of dots below
    // relies on that depth.
    pila.push_back(std::move(mastro));
    const clsDatiMastro& aperto = *pila.back();
    // A mastro that is not to be printed stays on the stack all the same, so it still gathers sums
    // and still counts as the current parent.
    if (!intestazioni || !aperto.Stampa)
        return;
    const int vuote = Griglia->NeedStyle(clsString("cellevuote"), kCorniceStile);
    // The dots show the depth, starting from two: ".." for an outermost mastro, "..." for one
    // directly inside it.
    Griglia->AddCell(clsString::FromStdString(std::string(pila.size() + 1, '.')) + aperto.Nome,
                     Griglia->NeedStyle(clsString("mastri"), kCorniceStile));
    Griglia->AddCells(-1, vuote, clsString());
    Griglia->SelectNextRow();
}

// Rebuilds the whole grid. Settings, widths and header come first, then one callback per movement.
// `completo` becomes true only after the grand total, so every earlier way out after the query has
// started, exceptions included, ends with the incomplete title.
void clsStampaGridBilancio::CreaRighe()
{
    const Forma forma = FormaDi(Variante());
    const clsString titolo(forma.Titolo);
    PilaMastri pila;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    bool completo = false;
    try {
        TVornGrid* g = Griglia;
        Corsa c;
        c.Griglia = g;
        c.F = forma;
        const auto vero = [g](const char* nome, bool predefinito) { return g->GetVarBool(clsString(nome), predefinito); };
        const auto intero = [g](const char* nome, int predefinito) { return g->GetVarInt(clsString(nome), predefinito); };
        const bool competenza = vero("dapagarecompetenza", false);
        c.Suffisso = competenza ? "Ese" : "";
        c.FattoreDifferenza = vero("InvertiRaffronto", false) ? -1 : 1;
        c.FattoreTotali = vero("InvertiTotali", true) ? -1 : 1;
        c.StampaMastri = vero("StampaMastri", true);
        // Totals alone make sense only if mastri are printed, so the second setting is ignored
        // when the first is off.
        c.SoloTotaliMastri = c.StampaMastri && vero("StampaSoloTotaleMastri", false);
        c.StampaEstesa = vero("stampaestesa", false);
        c.DaPagarePersonali = vero("dapagarepersonali", false);
        c.SaltoTipo = vero("SaltoPaginaTipo", false);
        c.SaltoGruppo = vero("SaltoPaginaGruppo", false);
        c.SaltoTabella = vero("SaltoPaginaTabella", false);
        c.SaltoCapitolo = vero("SaltoPaginaCapitolo", false);
        c.SaltoMastro = vero("SaltoPaginaMastro", false);
        c.SpaziGruppi = Spazi(intero("spaziagruppi", 0));
        c.SpaziTabelle = Spazi(intero("spaziatabelle", 2));
        c.SpaziCapitoli = Spazi(intero("spaziacapitoli", 4));
        c.SpaziMovimenti = Spazi(intero("spaziamovimenti", 6));
        c.TestoDocumento = g->GetVarStr(clsString("TestoDocumento")).ToStdString();
        c.TestoDettaglio = g->GetVarStr(clsString("TestoDettaglio")).ToStdString();
        c.TestoDataPag = g->GetVarStr(clsString("TestoDataPag")).ToStdString();

        g->SetTitleRows(0);
        g->SetColumnWidthDmm(0, forma.Dettagliata ? intero("colonnadettaglio", 1300) : intero("colonnacapitoli", 600));
        const int importi = intero("colonneimporti", 250);
        // The third amount column is the difference, present only when budget and actual stand
        // side by side.
        const int colonneImporti = forma.Preventivo && forma.Consuntivo ? 3 : 1;
        for (int colonna = 1; colonna <= colonneImporti; ++colonna)
            g->SetColumnWidthDmm(colonna, importi);
        const int daPagare = intero("colonnadapagare", 0);
        // A width of zero hides the column, which is also how the setting starts out.
        c.ColonnaDaPagare = daPagare > 0 && forma.SuConsuntivo;
        if (c.ColonnaDaPagare)
            g->SetColumnWidthDmm(colonneImporti + 1, daPagare);
        // Counts the label column too: the comparison with a to-pay column has 1 + 3 + 1 = 5, a
        // plain budget 2.
        c.Colonne = 1 + colonneImporti + (c.ColonnaDaPagare ? 1 : 0);

        vornbase::clsCInts gestioni;
        Gestione.ScegliGestioni(&gestioni, true);
        // Nothing chosen is not an error: the grid stays empty and the title is the normal one.
        if (gestioni.Count() == 0) {
            ImpostaTitoloAnteprima(titolo);
            return;
        }
        g->SelectFirstCell();
        StampaTestataGriglia(titolo, false, false, false, gestioni);
        StampaPiedeGriglia();

        const std::string sql = TestoQuery(Variante(), TestoIds(gestioni), vero("DettaglioPerData", true),
                                           vero("StampaSaldiNelPreventivo", false),
                                           vero("StampaAccontiNelPreventivo", false));
        const auto righe = ApriRighe(sql);
        // Header and footer are already in the grid at this point, so a failed query leaves a page
        // without rows, marked incomplete.
        if (righe == nullptr) {
            ImpostaTitoloAnteprima(titolo + " - INCOMPLETO");
            return;
        }
        db::TDataSet* r = righe.get();
        // With `fine` true there is no current movement: every field read is guarded by it and the
        // keys take neutral values. If the query gave no movements, this call still prints a grand
        // total of zeros.
        ScorriRighe(r, [&](bool fine) {
            const db::Currency segno = fine ? db::Currency() : GetFieldAsCurrency(r, "Segno");
            const clsString capitolo = fine ? clsString() : GetFieldAsString(r, "Capitolo");
            const clsString descrizione =
                fine || !c.StampaEstesa ? clsString() : GetFieldAsString(r, "DescrizioneEstesa");
            const char tipoCap = fine ? ' ' : Lettera(GetFieldAsString(r, "TipoCap"));
            const int idGruppo = fine || !forma.PerGruppi ? 0 : GetFieldAsInt(r, "idGruppo");
            const int idTabella = fine ? 0 : GetFieldAsInt(r, "idTabella");
            const int idCapitolo = fine ? 0 : GetFieldAsInt(r, "idCapitolo");
            const int idPadre = fine ? 0 : GetFieldAsInt(r, "idSottocontoDi");
            const bool dettaglio = !fine && GetFieldAsBool(r, "DettaglioCap");
            const char tipoTab = fine ? ' ' : Lettera(GetFieldAsString(r, "TipoTab"));
            const bool personale = TipoTabellaPersonale(tipoTab);
            // The chapter's own flag is not enough: the types listed here never show an amount to
            // pay.
            const bool flagDaPagare = !fine && GetFieldAsBool(r, "bStampaDaPagareCap") &&
                                      std::string("VPBDMRAOSFZ").find(tipoCap) == std::string::npos;

            // Each break implies the ones below it. A new table under the same type sets the table
            // and chapter breaks but not the type break; a new type sets all four. `fine` must be
            // tested explicitly, because the neutral type is the same blank that means nothing
            // opened.
            const bool rotturaTipo = fine || tipoCap != c.TipoPrecedente;
            const bool rotturaGruppo = rotturaTipo || (forma.PerGruppi && idGruppo != c.GruppoPrecedente);
            const bool rotturaTabella = rotturaGruppo || idTabella != c.TabellaPrecedente;
            const bool rotturaCapitolo = rotturaTabella || idCapitolo != c.CapitoloPrecedente;
            // Independent of the cascade above: it compares the chapter's parent with the
            // innermost open mastro. Chapters without a parent cause no break while the stack is
            // empty.
            const bool rotturaMastro = fine || (pila.empty() ? idPadre != 0 : pila.back()->id != idPadre);

            // Closing runs from the inside out: chapter, mastro, table, group, type. It must come
            // before any opening step, since those overwrite the names and keys that the totals
            // still need.
            if (rotturaCapitolo) {
                if (c.CapitoloPrecedente != -1 && !c.SoloTotaliMastri) {
                    if (forma.Dettagliata) {
                        c.Cella(clsString("Totale ") + c.NomeCapitolo, "finecapitoli");
                    } else {
                        c.Cella(c.SpaziCapitoli + c.NomeCapitolo, "capitoli");
                        // With an extended description the name takes a row of its own, and the
                        // amounts go on the description's row.
                        if (!c.DescrizioneCapitolo.IsEmpty()) {
                            c.FinoAllUltima();
                            c.Riga(false);
                            c.Cella(c.DescrizioneCapitolo, "testo");
                        }
                    }
                    c.Importi(c.Capitolo, "totalicapitoli");
                    // The cell is added even when blank, to keep the row complete. It is blank if
                    // the chapter does not track payments, or if its table is personal and the
                    // setting for personal ones is off.
                    if (c.ColonnaDaPagare)
                        c.Cella(!c.DaPagare || (c.Personale && !c.DaPagarePersonali) ? clsString()
                                                                                    : TestoCifra(c.Capitolo.DaPagare),
                                "dapagare");
                    c.Riga(c.SaltoCapitolo);
                }
                // Loaded for the new chapter only now, after the old chapter's to-pay cell has
                // used the previous values.
                c.DaPagare = flagDaPagare;
                c.Personale = personale;
                c.Capitolo = Quattro();
            }
            if (rotturaMastro) {
                // Empties the whole stack, innermost first, so inner totals stand above outer
                // ones. Entries are removed even when their total is not printed.
                while (!pila.empty()) {
                    const std::unique_ptr<clsDatiMastro> mastro = std::move(pila.back());
                    pila.pop_back();
                    if (c.StampaMastri && mastro->Stampa)
                        c.Totale(mastro->Nome, "finemastro",
                                 {mastro->Preventivo, mastro->Consuntivo, mastro->Differenza, mastro->DaPagare},
                                 "totalimastro", c.SaltoMastro);
                }
            }
            if (rotturaTabella && c.TabellaPrecedente != -1) {
                Quattro somme = c.Tabella;
                c.Cella(clsString("Totale ") + c.NomeTabella, "finetabelle");
                c.Importi(somme, "tottabelle");
                // The table's type is read again from the database by its id, because c.Personale
                // already describes the new movement's table. A zero amount, or a table that is
                // not personal, leaves the cell blank.
                if (c.ColonnaDaPagare) {
                    const bool mostra =
                        somme.DaPagare != 0 &&
                        TipoTabellaPersonale(SelectChar("select Tipo from Tabelle where idTabella=" +
                                                        std::to_string(c.TabellaPrecedente)));
                    c.Cella(mostra ? TestoCifra(somme.DaPagare) : clsString(), "tottabelle");
                }
                c.Riga(c.SaltoTabella);
                c.Tabella = Quattro();
            }
            if (rotturaGruppo && forma.PerGruppi && c.GruppoPrecedente != -1) {
                // `!fine` comes before the field read, so nothing is read once the movements have
                // run out.
                c.Totale(c.NomeGruppo, "finegruppi", c.Gruppo, "totgruppi",
                         c.SaltoGruppo && !fine && GetFieldAsBool(r, "SaltoPaginaGruppo"));
                c.Gruppo = Quattro();
            }
            if (rotturaTipo && c.TipoPrecedente != ' ') {
                c.Totale(c.TitoloTipo, "finetipitabelle", c.Tipo, "totali", c.SaltoTipo);
                c.Tipo = Quattro();
            }
            // All levels are closed by now. The budget and actual totals get their final sign
            // here: a signed sum of -150.00 is printed as 150.00 while InvertiTotali is on.
            if (fine) {
                c.Riga(false);
                c.Cella(clsString(c.Colonne > 2 ? "TOTALI" : "TOTALE"), "totalietich");
                if (forma.Preventivo)
                    c.Cella(TestoCifra(c.TotalePreventivo * c.FattoreTotali), "totali");
                if (forma.Consuntivo)
                    c.Cella(TestoCifra(c.TotaleConsuntivo * c.FattoreTotali), "totali");
                if (forma.Preventivo && forma.Consuntivo)
                    c.Cella(TestoCifra(c.TotaleDifferenza * c.FattoreDifferenza), "totali");
                if (c.ColonnaDaPagare)
                    c.Cella(TestoCifra(c.TotaleDaPagare), "totali");
                completo = true;
                return false;
            }

            // Opening runs from the outside in: type, group, table, mastro, chapter. The type's
            // row also carries the column titles, in the same order in which Importi adds its
            // cells.
            if (rotturaTipo) {
                c.TitoloTipo = GetFieldAsString(r, "TitoloStampa");
                c.Cella(c.TitoloTipo, "tipitabelle");
                // The euro sign in Windows-1252.
                const clsString euro("\x80");
                if (forma.Preventivo)
                    c.Cella(clsString("Preventivo ") + euro, "titoli");
                if (forma.Consuntivo)
                    c.Cella(clsString("Consuntivo ") + euro, "titoli");
                if (forma.Preventivo && forma.Consuntivo)
                    c.Cella(clsString("Raffronto ") + euro, "titoli");
                if (c.ColonnaDaPagare) {
                    clsString testo = clsString("Da Pagare ") + euro;
                    // The literal is split after \xA7 because a hex escape takes in every hex
                    // digit that follows; joined to "al " it would read the letter a as part of
                    // the code.
                    if (competenza)
                        testo = testo + "\xA7" "al " +
                                clsString::FromStdString(condavero::TestoDataBreve(db::TDateTime{Gestione.Fine}));
                    c.Cella(testo, "titoli");
                }
                c.Riga(false);
                c.TipoPrecedente = tipoCap;
            }
            if (rotturaGruppo && forma.PerGruppi) {
                // Fetched with its own query, since the main one returns only the group's order
                // and page-break flag. An empty name drops the heading row, not the group's total.
                c.NomeGruppo = clsString::FromStdString(
                    SelectString("select Nome from Gruppi where idGruppo=" + std::to_string(idGruppo)));
                c.NomeGruppo.Trim();
                c.GruppoPrecedente = idGruppo;
                c.TabellaPrecedente = -1;
                if (!c.NomeGruppo.IsEmpty()) {
                    c.Cella(c.SpaziGruppi + c.NomeGruppo, "gruppi");
                    c.FinoAllUltima();
                    c.Riga(false);
                }
            }
            if (rotturaTabella) {
                c.NomeTabella = GetFieldAsString(r, "Tabella");
                c.Cella(c.SpaziTabelle + c.NomeTabella, "tabelle");
                c.FinoAllUltima();
                c.Riga(false);
                c.TabellaPrecedente = idTabella;
            }
            // The closing step has already emptied the stack, so the full chain of parents is
            // opened again under the table's heading.
            if (rotturaMastro)
                ApriMastro(pila, idPadre, c.StampaMastri && !c.SoloTotaliMastri);
            if (rotturaCapitolo) {
                c.NomeCapitolo = capitolo;
                c.DescrizioneCapitolo = descrizione;
                c.CapitoloPrecedente = idCapitolo;
                // Only chapters with detail rows get a heading; for the others the name appears
                // just once, on the closing row.
                if (forma.Dettagliata && dettaglio) {
                    c.Cella(c.SpaziCapitoli + capitolo, "capitoli");
                    c.FinoAllUltima();
                    c.Riga(false);
                    if (!descrizione.IsEmpty()) {
                        c.Cella(descrizione, "testo");
                        c.FinoAllUltima();
                        c.Riga(false);
                    }
                }
            }

            const Somma importo = GetFieldAsCurrency(r, "Importo").Val;
            // For an actual movement of 1000 with 600 and 100 in these two fields, 300 is left to
            // pay.
            const Somma pagato = GetFieldAsCurrency(r, "Pagato" + c.Suffisso).Val +
                                 GetFieldAsCurrency(r, "PagatoRit" + c.Suffisso).Val;
            Quattro q;
            if (GetFieldAsInt(r, "Tipo") == 1) {
                q.Consuntivo = importo;
                q.DaPagare = importo - pagato;
            } else {
                q.Preventivo = importo;
            }
            // For these types the budget repeats the actual amount, so their difference is always
            // zero. An actual 200 gives 200, 200 and 0; a budget movement has no actual amount and
            // therefore counts as zero in both columns.
            if (tipoCap == 'S' || tipoCap == 'A' || tipoCap == 'O')
                q.Preventivo = q.Consuntivo;
            q.Differenza = q.Preventivo - q.Consuntivo;
            // Depends on the chapter's flag, so the chapter break above must already have run for
            // this movement.
            if (!c.DaPagare)
                q.DaPagare = 0;
            // Reverses the two derived amounts for this type: budget 100 and actual 120 give a
            // difference of 20, where other types give -20.
            if (tipoCap == 'E') {
                q.Differenza = -q.Differenza;
                q.DaPagare = -q.DaPagare;
            }
            c.Capitolo.Aggiungi(q);
            c.Tabella.Aggiungi(q);
            c.Gruppo.Aggiungi(q);
            c.Tipo.Aggiungi(q);
            // Both factors are scaled by 10000, so the product is divided once to return to that
            // scale. Segno -1 is -10000: times 1500000 (150.00) and divided by 10000 it gives
            // -1500000, that is -150.00.
            c.TotalePreventivo += segno.Val * q.Preventivo / 10000;
            c.TotaleConsuntivo += segno.Val * q.Consuntivo / 10000;
            // Added without Segno, because the sign was already settled by the chapter's type.
            c.TotaleDifferenza += q.Differenza;
            c.TotaleDaPagare += q.DaPagare;
            if (!pila.empty())
                pila.back()->Aggiungi(q.Preventivo, q.Consuntivo, q.Differenza, q.DaPagare);
            if (forma.Dettagliata && dettaglio && !c.SoloTotaliMastri) {
                const std::string numeroDocumento = GetFieldAsString(r, "NumeroDocumento").ToStdString();
                // The document date counts only together with a number; without one the whole
                // reference stays empty.
                const std::string dataDocumento = numeroDocumento.empty() ? std::string() : DataCampo(r, "DataDocumento");
                std::string riferimento;
                if (!numeroDocumento.empty() || !dataDocumento.empty())
                    riferimento = condavero::SostituisciTesto(
                        condavero::SostituisciTesto(c.TestoDocumento, "#NUM#", numeroDocumento), "#DATA#",
                        dataDocumento);
                // A Derivato above zero is appended after a slash: 123 with Derivato 2 becomes
                // "123/2".
                std::string numero = std::to_string(GetFieldAsInt(r, "Numero"));
                if (GetFieldAsInt(r, "Derivato") > 0)
                    numero += "/" + std::to_string(GetFieldAsInt(r, "Derivato"));
                db::TField* data = r->FindField("Data");
                const std::string dataPagamento = DataCampo(r, "DataPagamento");
                // The order matters: #DOCUMENTO# comes first because the text it inserts still
                // contains #TIPO#, which a later entry fills in. With #TIPO# ahead of it, the
                // macro would remain visible in the printed reference.
                const std::pair<const char*, std::string> macro[] = {
                    {"#DOCUMENTO#", riferimento},
                    {"#MOVNUM#", numero},
                    {"#MOVDATA#", data == nullptr || data->IsNull() ? std::string()
                                                                    : condavero::TestoDataBreve(data->AsDateTime())},
                    {"#TIPO#", numeroDocumento.empty() ? std::string()
                                                       : GetFieldAsString(r, "TipoDocumento").ToStdString()},
                    {"#DATADAL#", DataCampo(r, "MovDataDal")},
                    {"#DATAAL#", DataCampo(r, "MovDataAl")},
                    {"#DATAPAG#", dataPagamento.empty() ? c.TestoDataPag : dataPagamento},
                    {"#PERSONA#", NomePersona(r).ToStdString()},
                    {"#INTERNO#", GetFieldAsString(r, "Interno").ToStdString()},
                    {"#FORNITORE#", GetFieldAsString(r, "Ditta").ToStdString()},
                    {"#NOTE#", GetFieldAsString(r, "NoteBrevi").ToStdString()},
                };
                std::string testo = c.TestoDettaglio;
                for (const auto& [chiave, valore] : macro)
                    testo = condavero::SostituisciTesto(testo, chiave, valore);
                c.Cella(c.SpaziMovimenti + clsString::FromStdString(testo), "movimenti");
                c.Importi(q, "importi");
                if (c.ColonnaDaPagare)
                    c.Cella(c.DaPagare ? TestoCifra(q.Consuntivo - pagato) : clsString(), "importi");
                c.Riga(false);
            }
            return true;
        });
    } catch (const std::exception& errore) {
        // Rows added before the failure stay in the grid; the message and the title tell the user
        // that they are not the whole statement.
        condavero::MostraMessaggio(clsString("Errore nella creazione del bilancio: il bilancio \xE8 incompleto.\n\n") +
                                       condavero::TestoEccezione(errore),
                                   true, false);
    } catch (...) {
        condavero::MostraMessaggio(clsString("Errore nella creazione del bilancio: il bilancio \xE8 incompleto."),
                                   true, false);
    }
    // Also replaces the progress caption set at the start, so it has to run after a caught
    // exception too.
    ImpostaTitoloAnteprima(completo ? titolo : titolo + " - INCOMPLETO");
}
