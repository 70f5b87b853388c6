/*
 * Lays out a spreadsheet with a row per person, under units and groups, and one or two columns per
 * table, beside balance, expense and optional instalment columns. CreaRighe chooses the accounts
 * and drives a GiroTabellone through Leggi, Prepara and Esegui, in that order: options, then
 * filters and headings, then the walk over the sorted amounts. The walk closes and opens persons,
 * units and groups as their ids change, adding each amount to every level at once. The table list
 * lives in the print object, and its order must match the query's because cells are written left
 * to right.
 */
#include "screen/reports/statements/clsStampaGridTabellone.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/state/Gestione.h"
#include "engine/state/Intestazione.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/routines/TestiTipi.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/GridElements.h"
#include "screen/print/PrintText.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

using db::Currency;
using vornbase::clsString;

namespace {

// A balance total and an expense total.
struct CoppiaTotali {
    Currency Saldo;
    Currency Spesa;
};

// Signs are turned just for printing; the running totals keep the stored sign, so they can still
// be added and compared.
Currency Con(Currency importo, bool inverti)
{
    return inverti ? Currency::FromScaled(-importo.Val) : importo;
}

clsString Importo(Currency importo)
{
    return TestoImporto(importo, false);
}

// The options of one build, read from the module's variables.
struct OpzioniTabellone {
    int ColonnaNomi = 400;
    int ColonnaMillesimi = 100;
    int ColonneTotali = 220;
    int ColonneImporti = 190;
    clsString Tabella;
    bool RigaGruppi = true;
    bool TotaleGruppi = true;
    bool SubtotaleInterni = false;
    bool RigaInterni = true;
    clsString PersonaInterno;
    clsString Persona;
    bool InvertiSegni = false;
    bool InvertiSaldo = false;
    bool InvertiSpesa = false;
    bool OrdinePersona = false;
    bool StampaProprietario = false;
    bool StampaRate = false;
    int ColonneRate = 190;
    bool SoloMovimentate = true;
    bool SaltoPaginaGruppi = false;
    int TotaliInFondo = 0;
    bool ProprietariMaiuscoli = false;
    bool NoRigheZero = false;
    // Width of column 0, which shows the unit's label beside each person. It stays 0 when units
    // have a row of their own.
    int LarghezzaInterni = 0;
    bool MillesimiGruppi = false;
};

// One build of the spreadsheet: the state of the walk over the amount query.
class GiroTabellone {
public:
    // Keeps references to the print object and the account list, so both must outlive the walk.
    // The list must not be empty, since Ids goes into SQL "in(...)" conditions.
    GiroTabellone(clsStampaGridTabellone& stampa, const vornbase::clsCInts& gestioni)
        : S(stampa), G(*stampa.Griglia), Variante(stampa.Variante()), Gestioni(gestioni), Ids(TestoIds(gestioni))
    {
    }

    void Leggi();
    // False when there is nothing to print (said to the user).
    bool Prepara();
    void Esegui();

    bool FiltroAttivo = false;
    clsString Titolo;

private:
    int StileN(const char* nome) const { return Stile(S, nome); }
    clsString Var(const char* nome) const { return G.GetVarStr(clsString(nome)); }
    clsDatiTabella* Cerca(int idTabella) const;
    void NuovaRiga(bool saltoPagina = false);
    void Intestazione();
    bool LeggiTabelle(int quante);
    void DateRate();
    void SecondaRiga();
    bool TotaliTabelle();
    std::string QueryImporti() const;
    void RaccogliRate();
    bool LeggiLetture();
    void Righe(db::TDataSet* righe);
    bool Passo(db::TDataSet* riga, bool fine);
    void ChiudiPersona(int personaChiusa, int unitaChiusa, bool cambiaUnita, bool cambiaPersona);
    void ChiudiUnita();
    void ChiudiGruppo();
    void NuovoGruppo(db::TDataSet* riga);
    void NuovaUnita(db::TDataSet* riga, int idUnita);
    void NuovaPersona(db::TDataSet* riga, int idPersona);
    void ImportoRiga(db::TDataSet* riga, int idPersona, int idTabella);
    void CelleTabella(std::size_t posto, bool conMillesimi);
    void RigheChiusura();
    void SpostaTotali();

    clsStampaGridTabellone& S;
    condavero::TVornGrid& G;
    const int Variante;
    const vornbase::clsCInts& Gestioni;
    const std::string Ids;
    OpzioniTabellone O;
    std::string FiltroTabelle;
    std::string FiltroPersone;
    bool FiltroPersonaAttivo = false;
    clsString Euro;
    clsString Zero;
    // Grid columns taken by the tables alone, without the four fixed ones before them;
    // SpostaTotali works out its targets from it.
    int ColonneTabelle = 0;
    int PrimaRata = 0;
    // Instalment dates as year-month-day text in column order: the date at position 2 is printed
    // in column PrimaRata + 2.
    std::vector<std::string> ChiaviDate;
    // Instalments by unit and person, one amount per date position. A list ends at the last date
    // that has an amount, so it can be shorter than ChiaviDate.
    std::map<std::pair<int, int>, std::vector<Currency>> Rate;
    std::vector<Currency> TotaliRate;
    // Each unit's thousandths by table.
    std::map<int, std::vector<std::pair<int, Currency>>> LettureUnita;

    // The walk.
    int GruppoPrecedente = -1;
    // -1 means that nothing has been opened yet; 0 can't serve, as the walk treats it as a missing
    // id.
    int UnitaPrecedente = -1;
    int PersonaPrecedente = -1;
    int UltimaUnita = 0;
    int UltimaPersona = 0;
    int UltimoGruppo = 0;
    // The first table not yet written in the current person's row; the tables before it already
    // have their cells.
    std::size_t Cursore = 0;
    // Person rows kept for the current unit, which decides whether a unit subtotal is worth
    // printing.
    int RigheTenute = 0;
    int PersoneIniziate = 0;
    // True until the current person gets an amount other than zero in a listed table.
    bool SenzaImporti = true;
    bool RigaTenuta = false;
    bool GruppoIntestato = false;
    clsString EtichettaUnita;
    clsString NomeGruppo;
    // The current person row's amount per table, in column order.
    std::vector<Currency> ImportiRiga;
    CoppiaTotali Persona;
    CoppiaTotali Unita;
    CoppiaTotali Gruppo;
    CoppiaTotali Totale;
};

// Gives null for a table that the filters left out, which callers skip. The object stays owned by
// the print's list.
clsDatiTabella* GiroTabellone::Cerca(int idTabella) const
{
    for (const auto& tabella : S.Tabelle)
        if (tabella->idTabella == idTabella)
            return tabella.get();
    return nullptr;
}

// Reuses the selected row while it has no cells, such as the one SecondaRiga leaves below the
// headings, so no blank row slips in. The page break is set on the reused row as well.
void GiroTabellone::NuovaRiga(bool saltoPagina)
{
    condavero::GTableRow* corrente = G.Row(G.GetSelRowIndex());
    if (G.GetSelColIndex() == 0 && corrente->CellCount() == 0) {
        corrente->PageBreak = saltoPagina;
        return;
    }
    G.SelectNextRow(true, saltoPagina, 0);
}

// Must run before Prepara, which takes filters and widths from these options. The fallbacks apply
// when a variable has no value.
void GiroTabellone::Leggi()
{
    O.ColonnaNomi = G.GetVarInt(clsString("colonnanomi"), 400);
    O.ColonnaMillesimi = G.GetVarInt(clsString("colonnamillesimi"), 100);
    O.ColonneTotali = G.GetVarInt(clsString("colonnetotali"), 220);
    O.ColonneImporti = G.GetVarInt(clsString("colonneimporti"), 190);
    O.Tabella = Var("tabella");
    O.RigaGruppi = G.GetVarBool(clsString("rigagruppi"), true);
    O.TotaleGruppi = G.GetVarBool(clsString("totalegruppi"), true);
    O.SubtotaleInterni = G.GetVarInt(clsString("subtotaleinterni"), 0) != 0;
    O.RigaInterni = G.GetVarBool(clsString("rigainterni"), true);
    O.PersonaInterno = Var("personainterno");
    O.Persona = Var("persona");
    O.InvertiSegni = G.GetVarBool(clsString("invertisegni"), false);
    // invertisegni turns both totals and each table's amounts, whatever the narrower switches say.
    O.InvertiSaldo = O.InvertiSegni || G.GetVarBool(clsString("invertisaldo"), false);
    O.InvertiSpesa = O.InvertiSegni || G.GetVarBool(clsString("invertiprecons"), false);
    O.OrdinePersona = G.GetVarBool(clsString("ordinepersona"), false);
    O.StampaProprietario = G.GetVarBool(clsString("stampaproprietario"), false);
    O.StampaRate = G.GetVarBool(clsString("StampaRate"), false);
    O.ColonneRate = G.GetVarInt(clsString("ColonneRate"), 190);
    O.SoloMovimentate = G.GetVarBool(clsString("solotabellemovimentate"), true);
    O.SaltoPaginaGruppi = G.GetVarBool(clsString("SaltoPaginaGruppi"), false);
    O.TotaliInFondo = G.GetVarInt(clsString("TotaliInFondo"), 0);
    O.ProprietariMaiuscoli = G.GetVarBool(clsString("proprietarimaiuscoli"), false);
    O.NoRigheZero = G.GetVarInt(clsString("norighezero"), 0) >= 1;
    // A row per unit already shows the label, so the label column gets a width just when those
    // rows are off.
    O.LarghezzaInterni = O.RigaInterni ? 0 : G.GetVarInt(clsString("colonnainterni"), 0);
    O.MillesimiGruppi = G.GetVarBool(clsString("MillesimiGruppi"), false);
    Euro = Gestione.SimboloValuta.IsEmpty() ? clsString("\x80") : Gestione.SimboloValuta;
    // Formatted once, as every new person row starts with it in two cells.
    Zero = Importo(Currency());
}

// Builds the filters and writes the two heading rows. Column positions are read from the selected
// cell as the headings are added, so Intestazione, LeggiTabelle and DateRate have to keep this
// order.
bool GiroTabellone::Prepara()
{
    // Keeps the tables with a balance other than zero in the chosen accounts. Types S, A and O
    // qualify with either balance type, the others with that of this variant.
    if (O.SoloMovimentate) {
        vornbase::clsCInts movimentate;
        const auto righe = ApriRighe(
            "select distinct SaldiTabelle.idTabella from SaldiTabelle left join Tabelle on "
            "SaldiTabelle.idTabella=Tabelle.idTabella where (Tabelle.Tipo in('S','A','O') or SaldiTabelle.Tipo=" +
            std::to_string(Variante) + ") and SaldiTabelle.idGestione in(" + Ids + ") and SaldiTabelle.Saldo<>0");
        if (righe == nullptr)
            return false;
        for (; !righe->Eof(); righe->Next())
            if (const int id = GetFieldAsInt(righe.get(), "idTabella"); id != 0)
                movimentate.AddCopies(id, 1);
        // With no such table the condition is left out, which avoids an empty "in ()" and lets all
        // the year's tables through.
        if (movimentate.Count() > 0)
            FiltroTabelle += " and Tabelle.idTabella in (" + TestoIds(movimentate) + ")";
    }
    if (!O.Tabella.IsEmpty()) {
        // Each fragment starts with " and " and names Tabelle, so a query that appends it must
        // have a where clause and that table joined.
        FiltroTabelle += " and " + condavero::CondizioneLike("Tabelle.Nome", O.Tabella.ToStdString());
        FiltroAttivo = true;
    }
    if (!O.Persona.IsEmpty()) {
        FiltroPersone = " and " + condavero::CondizioneLike("Nominativo", O.Persona.ToStdString());
        FiltroAttivo = true;
        // With a person filter the sums cover just the persons found, so group totals and closing
        // rows are not printed.
        FiltroPersonaAttivo = true;
    }
    const int quante = SelectInt("select count(idTabella) from Tabelle where idEsercizio=" +
                                 std::to_string(Gestione.idEsercizio) + FiltroTabelle);
    if (quante == 0) {
        condavero::MostraMessaggio(clsString("Nessuna tabella da stampare"), true, false);
        return false;
    }
    Titolo = clsString(Variante == 1 ? "Tabellone Consuntivo" : "Tabellone Preventivo");
    S.StampaTestataGriglia(Titolo, false, false, false, Gestioni);
    S.StampaPiedeGriglia();
    condavero::MostraAvanzamento(clsString("Anteprima ") + Titolo + " in corso...");
    Intestazione();
    if (!LeggiTabelle(quante))
        return false;
    // The tables' headings have just been written, so the selected column is the first one free
    // for instalments.
    PrimaRata = G.GetSelColIndex();
    if (O.StampaRate)
        DateRate();
    SecondaRiga();
    return TotaliTabelle();
}

// Fixes the first four columns: 0 unit, 1 name, 2 balance, 3 expense. ChiudiPersona and
// RigheChiusura write to 2 and 3 by number, and SpostaTotali moves them by number.
void GiroTabellone::Intestazione()
{
    G.SetTitleRows(2);
    // Sets the common width first; columns 0 and 1 then replace it with their own.
    G.SetColumnsWidthDmm(5, O.ColonneTotali);
    G.SetColumnWidthDmm(0, O.LarghezzaInterni);
    G.SetColumnWidthDmm(1, O.ColonnaNomi);
    G.SelectFirstCell();
    const int titoli = StileN("titoli");
    G.AddCell(Var("txtInterno"), titoli);
    G.AddCell(Var("txtUnita"), titoli);
    G.AddCell(Var(Variante == 1 ? "txtSaldo" : "txtTotaleRate"), titoli);
    G.AddCell(Var(Variante == 1 ? "txtConsuntivo" : "txtPreventivo"), titoli);
}

// Reads the tables in column order and writes their headings. The order by Ordine, Nome and
// idTabella is the one QueryImporti ends with, which lets the walk fill a row without going back.
bool GiroTabellone::LeggiTabelle(int quante)
{
    const auto righe = ApriRighe(
        "select idTabella,Ordine,Larghezza,Nome,Tipo,UM,Stile,StampaMillesimi,bInvertiSegno,TipoCalcolo from Tabelle "
        "where idEsercizio=" +
        std::to_string(Gestione.idEsercizio) + FiltroTabelle + " order by " + OrdineNullPrima("Ordine,Nome,idTabella"));
    if (righe == nullptr)
        return false;
    const int titoli = StileN("titoli");
    for (; !righe->Eof() && static_cast<int>(S.Tabelle.size()) < quante; righe->Next()) {
        db::TDataSet* riga = righe.get();
        auto tabella = std::make_unique<clsDatiTabella>();
        tabella->Tipo = PrimoCarattereCampo(riga, "Tipo");
        tabella->idTabella = GetFieldAsInt(riga, "idTabella");
        tabella->Ordine = GetFieldAsInt(riga, "Ordine");
        // Taken before the heading is added, so it is the table's first column, the thousandths
        // one when there are two.
        tabella->Colonna = G.GetSelColIndex();
        tabella->Nome = GetFieldAsString(riga, "Nome");
        tabella->UM = GetFieldAsString(riga, "UM");
        // A lone dot stands for a unit to be printed as blank.
        if (tabella->UM == clsString("."))
            tabella->UM = clsString(" ");
        tabella->NomeStile = GetFieldAsString(riga, "Stile");
        tabella->StileColonna = tabella->NomeStile.IsEmpty() ? S.Stili[clsStampaBaseCondavero::StileImporti]
                                                             : G.NeedStyle(tabella->NomeStile, kCorniceStile);
        tabella->Personale = TipoTabellaPersonale(tabella->Tipo);
        // Tables of a personal type show no thousandths, even when their flag asks for them.
        tabella->StampaMillesimi = GetFieldAsBool(riga, "StampaMillesimi") && !tabella->Personale;
        tabella->InvertiSegno = O.InvertiSegni || GetFieldAsBool(riga, "bInvertiSegno");
        tabella->Calcolata = tabella->Tipo == 'C';
        // Such a calculated table keeps its own column and totals but stays out of the balance and
        // expense sums.
        tabella->IgnoraNelSaldo = tabella->Calcolata && PrimoCarattereCampo(riga, "TipoCalcolo") == 'I';
        tabella->Larghezza = GetFieldAsInt(riga, "Larghezza");
        const int larghezza = tabella->Larghezza > 0 ? tabella->Larghezza : O.ColonneImporti;
        condavero::GTableCell* nome = G.AddCell(tabella->Nome, titoli, larghezza);
        // With two columns the thousandths come first. The name spans both, and the first column's
        // width is set after the cells, which were added with the amount width.
        if (tabella->Colonne(O.RigaInterni) == 2) {
            G.AddCell(clsString(), titoli, larghezza);
            G.SetColumnWidthDmm(tabella->Colonna, O.ColonnaMillesimi);
            nome->SetSpan(1);
        }
        ColonneTabelle += tabella->Colonne(O.RigaInterni);
        S.Tabelle.push_back(std::move(tabella));
    }
    // One amount per table, at the same position as in the table list.
    ImportiRiga.assign(S.Tabelle.size(), Currency());
    return true;
}

// Adds a column for each distinct date of the chosen accounts. A failed read just leaves the
// instalment columns out.
void GiroTabellone::DateRate()
{
    const auto righe = ApriRighe("select distinct Data from Rate where idGestione in(" + Ids + ") order by Data");
    for (; righe != nullptr && !righe->Eof(); righe->Next()) {
        const vornbase::clsDateTime data = GetFieldAsDateTime(righe.get(), "Data", 0);
        const int colonna = G.GetSelColIndex();
        G.AddCell(data.FormatDateDMY(true), StileN("titoli"));
        G.SetColumnWidthDmm(colonna, O.ColonneRate);
        ChiaviDate.push_back(data.FormatDateYMD(0).ToStdString());
    }
}

void GiroTabellone::SecondaRiga()
{
    G.SelectNextRow();
    const int stile = StileN("etichetteletture");
    const clsString totali = O.RigaInterni ? clsString("\xA7") + Euro : Euro;
    G.AddEmptyCell(stile);
    G.AddCell(Var("txtPersona"), stile);
    G.AddCell(totali, stile);
    G.AddCell(totali, stile);
    for (const auto& tabella : S.Tabelle) {
        // With unit rows a table has a single column, so one label carries both its unit and the
        // currency; otherwise the thousandths column, if present, gets a label of its own.
        if (O.RigaInterni) {
            G.AddCell((tabella->StampaMillesimi ? tabella->UM : clsString()) + "\xA7" + Euro, stile);
            continue;
        }
        if (tabella->StampaMillesimi)
            G.AddCell(tabella->UM, stile);
        G.AddCell(Euro, stile);
    }
    if (O.StampaRate)
        G.AddCells(-1, stile, clsString());
    G.SelectNextRow();
}

// Reads each table's total apart from the persons' rows, so that RigheChiusura can set one against
// the other. The first half of the union sums signed entries through their chapter's table; the
// second takes type C tables from their stored balances.
bool GiroTabellone::TotaliTabelle()
{
    // The same columns are selected and grouped in both halves, as a union needs matching column
    // lists.
    const std::string g = "Tabelle.Ordine,Tabelle.Nome,Tabelle.UM,Tabelle.bInvertiSegno,Tabelle.CifreLetture";
    const std::string vero = sqlEngine->SqlTrue();
    const std::string falso = sqlEngine->SqlFalse();
    const std::string esercizio = std::to_string(Gestione.idEsercizio);
    const auto righe = ApriRighe(
        "select sum(Importo*Segno) as Totale,Capitoli.idTabella," + g +
        " from Movimenti left join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo left join Tabelle on "
        "Capitoli.idTabella=Tabelle.idTabella where Movimenti.idGestione in(" +
        Ids + ") and (Movimenti.Tipo=" + std::to_string(Variante) +
        " or Capitoli.Tipo in('S','A','O')) and Capitoli.Tipo not in('V','P','B','D','M')" + FiltroTabelle +
        " and ( coalesce(Movimenti.bNonRipartire," + falso + ")<>" + vero + " and coalesce(Movimenti.bIgnora," +
        falso + ")<>" + vero + ") group by Capitoli.idTabella," + g +
        " union select sum(SaldiTabelle.Saldo),Tabelle.idTabella," + g +
        " from Tabelle inner join SaldiTabelle on Tabelle.idEsercizio=" + esercizio +
        " and Tabelle.idTabella=SaldiTabelle.idTabella and Tabelle.Tipo='C' and SaldiTabelle.idGestione in(" + Ids +
        ") where SaldiTabelle.Tipo=" + std::to_string(Variante) + FiltroTabelle + " group by Tabelle.idTabella," +
        g + " order by " + OrdineNullPrima("Ordine,Nome"));
    if (righe == nullptr)
        return false;
    for (; !righe->Eof(); righe->Next()) {
        clsDatiTabella* tabella = Cerca(GetFieldAsInt(righe.get(), "idTabella"));
        if (tabella == nullptr)
            continue;
        tabella->TotaleRighe = tabella->TotaleGruppo = tabella->TotaleSottogruppo = Currency();
        // Added and not assigned, as one table can come back from both halves or in more than one
        // group.
        tabella->TotaleTabella.Val += GetFieldAsCurrency(righe.get(), "Totale").Val;
        tabella->CifreLetture = GetFieldAsInt(righe.get(), "CifreLetture");
    }
    return true;
}

// Builds the sorted rows that Passo walks, one for each group, unit, person, table and balance
// type. The conditions on SaldiTabelle drop units without balances in these accounts, despite the
// left joins.
std::string GiroTabellone::QueryImporti() const
{
    const std::string f = "Unita.Ordine,Unita.Sigla,Unita.idProprietarioUni,Interno,GruppiUnita.idUnita,Nominativo,"
                          "NomePrivacy,SaldiTabelle.idPersona,Persone.Ordine,Tabelle.Ordine,Tabelle.Nome,"
                          "SaldiTabelle.idTabella,SaldiTabelle.Tipo,Gruppi.idGruppo,Gruppi.Path,Gruppi.Ordine,"
                          "Gruppi.idBase";
    std::string percorso;
    const clsString principale = PercorsoGruppoPrincipale(Gestione);
    // When a main group is set, only groups whose path starts with its path are read.
    if (!principale.IsEmpty())
        percorso = " and Path like " + condavero::StringaSqlSeparata(principale.ToStdString() + "%", false);
    const std::string ordine =
        sqlEngine->SqlBinaryOrder("Gruppi.Path") +
        (O.OrdinePersona ? ",Persone.Ordine,NomePrivacy,Nominativo,SaldiTabelle.idPersona,Unita.Ordine,Interno,"
                           "GruppiUnita.idUnita,"
                         : ",Unita.Ordine,Interno,GruppiUnita.idUnita,Persone.Tipo,NomePrivacy,Nominativo,"
                           "SaldiTabelle.idPersona,");
    return "select sum(Saldo) as Totale," + f +
           ",Persone.Tipo as TipoPersona,Tabelle.Tipo as TipoTabella,TipoUnita.Descrizione as Tipologia,Gruppi.Nome "
           "as Gruppo,SaldiTabelle.Tipo as TipoSaldo from Gruppi left join GruppiUnita on "
           "Gruppi.idGruppo=GruppiUnita.idGruppo left join Unita on GruppiUnita.idUnita=Unita.idUnita left join "
           "TipoUnita on Unita.idTipoUnita=TipoUnita.idTipologia left join SaldiTabelle on "
           "Unita.idUnita=SaldiTabelle.idUnita left join Persone on SaldiTabelle.idPersona=Persone.idPersona left "
           "join Tabelle on SaldiTabelle.idTabella=Tabelle.idTabella where Gruppi.idCondominio=" +
           std::to_string(Gestione.idCondominio) + percorso + " and SaldiTabelle.idGestione in(" + Ids +
           // Both balance types named: the index led by type, account and unit serves each unit's rows.
           ") and SaldiTabelle.Tipo in(0,1) and (SaldiTabelle.Tipo=" + std::to_string(Variante) +
           " or Tabelle.Tipo in('S','A','O'))" +
           FiltroTabelle + FiltroPersone + " group by " + f +
           ",Persone.Tipo,Tabelle.Tipo,TipoUnita.Descrizione,Gruppi.Nome,SaldiTabelle.Tipo order by " +
           OrdineNullPrima(ordine + "Tabelle.Ordine,Tabelle.Nome,SaldiTabelle.idTabella");
}

// Fills Rate before the walk, so ChiudiPersona can look amounts up by unit and person. It needs
// the dates that DateRate stored.
void GiroTabellone::RaccogliRate()
{
    const std::string chiavi = "RateTotali.idPersona,RateTotali.idUnita,Rate.Data";
    const auto righe = ApriRighe(
        "select " + chiavi +
        ",sum(RateTotali.Rata) as Somma from Rate left join RateTotali on Rate.idRata=RateTotali.idRata where "
        "Rate.idGestione in(" +
        Ids + ") and TipoRata<>3 group by " + chiavi + " order by " +
        OrdineNullPrima("RateTotali.idUnita,RateTotali.idPersona,Rate.Data"));
    TotaliRate.clear();
    for (; righe != nullptr && !righe->Eof(); righe->Next()) {
        db::TDataSet* riga = righe.get();
        std::vector<Currency>& importi = Rate[{GetFieldAsInt(riga, "idUnita"), GetFieldAsInt(riga, "idPersona")}];
        const std::string chiave = GetFieldAsDateTime(riga, "Data", 0).FormatDateYMD(0).ToStdString();
        const auto trovata = std::find(ChiaviDate.begin(), ChiaviDate.end(), chiave);
        // An amount whose date has no column is skipped.
        if (trovata == ChiaviDate.end())
            continue;
        const auto posto = static_cast<std::size_t>(trovata - ChiaviDate.begin());
        // The list grows to the date at hand: with three dates and an instalment on the second
        // alone, it ends with two entries, the first zero.
        if (importi.size() <= posto)
            importi.resize(posto + 1);
        importi[posto].Val += GetFieldAsCurrency(riga, "Somma").Val;
    }
}

// The condition on Letture.Tipo also drops tables without readings, so a unit's list may lack some
// tables; NuovaUnita resets them to zero. False means that the read failed.
bool GiroTabellone::LeggiLetture()
{
    // Every unit's thousandths in one read, as the unit rows take them.
    const auto letture = ApriRighe(
        "select Letture.idUnita,Lettura,Tabelle.Ordine,Tabelle.Nome,Tabelle.idTabella from Tabelle left join Letture "
        "on Tabelle.idTabella=Letture.idTabella where Tabelle.idEsercizio=" +
        std::to_string(Gestione.idEsercizio) + " and Letture.Tipo=" + std::to_string(Variante) + FiltroTabelle +
        " order by " + OrdineNullPrima("Letture.idUnita,Tabelle.Ordine,Tabelle.Nome,Tabelle.idTabella"));
    if (letture == nullptr)
        return false;
    for (; !letture->Eof(); letture->Next())
        LettureUnita[GetFieldAsInt(letture.get(), "idUnita")].emplace_back(
            GetFieldAsInt(letture.get(), "idTabella"), GetFieldAsCurrency(letture.get(), "Lettura"));
    return true;
}

// Readings and instalments are loaded first because the walk looks them up while writing. The
// closing rows need the finished totals.
void GiroTabellone::Esegui()
{
    if (!LeggiLetture())
        return;
    if (O.StampaRate)
        RaccogliRate();
    const auto righe = ApriRighe(QueryImporti());
    if (righe == nullptr)
        return;
    Righe(righe.get());
    if (!FiltroPersonaAttivo)
        RigheChiusura();
    // Columns are moved last: until then cells are set by their original column numbers.
    SpostaTotali();
}

void GiroTabellone::Righe(db::TDataSet* righe)
{
    ScorriRighe(righe, [this, righe](bool fine) { return Passo(righe, fine); });
}

// Handles one query row, or the end when fine is set. Closing goes from person to group and
// opening from group to person. At the end everything counts as changed, so the last person, unit
// and group are closed too.
bool GiroTabellone::Passo(db::TDataSet* riga, bool fine)
{
    if (!fine) {
        UltimaUnita = GetFieldAsInt(riga, "idUnita");
        UltimaPersona = GetFieldAsInt(riga, "idPersona");
        UltimoGruppo = GetFieldAsInt(riga, "idGruppo");
    }
    const int idTabella = fine ? 0 : GetFieldAsInt(riga, "idTabella");
    const bool cambiaGruppo = fine || UltimoGruppo != GruppoPrecedente;
    // A change carries down: the same person in a second unit gets a new row, and the same unit
    // under another group is opened again.
    const bool cambiaUnita = cambiaGruppo || UltimaUnita != UnitaPrecedente;
    const bool cambiaPersona = cambiaUnita || UltimaPersona != PersonaPrecedente;
    // Must come before ChiudiUnita, which overwrites UnitaPrecedente: the closed person's
    // instalments are looked up by the old unit.
    if (cambiaPersona && PersonaPrecedente != -1)
        ChiudiPersona(PersonaPrecedente, UnitaPrecedente, cambiaUnita, cambiaPersona);
    if (cambiaUnita && UnitaPrecedente != -1)
        ChiudiUnita();
    if (cambiaGruppo && GruppoPrecedente != -1)
        ChiudiGruppo();
    if (fine)
        return false;
    if (cambiaGruppo)
        NuovoGruppo(riga);
    // A row without a unit id opens no unit, but its person still goes through NuovaPersona.
    if (cambiaUnita && UltimaUnita != 0)
        NuovaUnita(riga, UltimaUnita);
    if (cambiaPersona)
        NuovaPersona(riga, UltimaPersona);
    ImportoRiga(riga, UltimaPersona, idTabella);
    return true;
}

// Finishes the open person row: totals, remaining table cells and instalments. The ids passed are
// those being closed, since UltimaUnita and UltimaPersona may already hold the next ones.
void GiroTabellone::ChiudiPersona(int personaChiusa, int unitaChiusa, bool cambiaUnita, bool cambiaPersona)
{
    RigaTenuta = !SenzaImporti || !O.NoRigheZero;
    if (RigaTenuta) {
        ++RigheTenute;
        const int riga = G.GetSelRowIndex();
        // The style follows the stored sign, before any turning: a balance of -50.00 with
        // invertisaldo on prints as 50.00 in the "-saldo" style.
        G.SetCell(riga, 2, Importo(Con(Persona.Saldo, O.InvertiSaldo)),
                  StileN(Persona.Saldo.Val < 0 ? "-saldo" : "+saldo"));
        G.SetCell(riga, 3, Importo(Con(Persona.Spesa, O.InvertiSpesa)), StileN("consuntivo"));
        // The tables after the person's last amount: the unit's thousandths and a zero amount.
        for (; Cursore < S.Tabelle.size(); ++Cursore)
            CelleTabella(Cursore, true);
    } else {
        // The row opened by NuovaPersona is still the last one. It had no amount other than zero,
        // so no total has to be corrected.
        G.RemoveLastRow();
    }
    SenzaImporti = true;
    Cursore = 0;
    PersonaPrecedente = UltimaPersona;
    if (!O.StampaRate || UnitaPrecedente == -1 || !(cambiaUnita || cambiaPersona) || !RigaTenuta)
        return;
    // The instalment cells are laid out blank first, so dates without an amount still have a cell
    // when the found ones are set.
    G.AddCells(-1, StileN("rate"), clsString());
    const auto trovate = Rate.find({unitaChiusa, personaChiusa});
    if (trovate == Rate.end())
        return;
    // The totals add the rows printed, so that the filters leave the same persons out of both.
    if (TotaliRate.size() < trovate->second.size())
        TotaliRate.resize(trovate->second.size());
    for (std::size_t posto = 0; posto < trovate->second.size(); ++posto) {
        G.SetCell(G.GetSelRowIndex(), PrimaRata + static_cast<int>(posto), Importo(trovate->second[posto]),
                  StileN("rate"));
        TotaliRate[posto].Val += trovate->second[posto].Val;
    }
}

// Prints the unit's subtotal if asked, then clears the unit's sums for the next one.
void GiroTabellone::ChiudiUnita()
{
    // A single kept row would just be repeated by the subtotal, so two or more are needed.
    if (O.SubtotaleInterni && RigheTenute > 1) {
        NuovaRiga();
        G.AddEmptyCell(StileN("etichettesubtotali"));
        G.AddCell(clsString("Totali ") + EtichettaUnita, StileN("etichettesubtotali"));
        G.AddCell(Importo(Con(Unita.Saldo, O.InvertiSaldo)), StileN("totaliunita"));
        G.AddCell(Importo(Con(Unita.Spesa, O.InvertiSpesa)), StileN("totaliunita"));
        for (const auto& tabella : S.Tabelle) {
            if (tabella->Colonne(O.RigaInterni) == 2)
                G.AddEmptyCell(StileN("letture"));
            G.AddCell(Importo(tabella->Stampato(tabella->TotaleSottogruppo)), StileN("totaligruppi"));
        }
    }
    Unita = {};
    for (const auto& tabella : S.Tabelle)
        tabella->TotaleSottogruppo = Currency();
    Cursore = 0;
    RigheTenute = 0;
    UnitaPrecedente = UltimaUnita;
}

// Prints the group's totals unless a person filter is on, and clears the group's sums in either
// case.
void GiroTabellone::ChiudiGruppo()
{
    if (O.TotaleGruppi && !FiltroPersonaAttivo) {
        NuovaRiga();
        G.AddEmptyCell(StileN("etichettesubtotali"));
        G.AddCell(clsString("Totali ") + NomeGruppo, StileN("etichettetotali"));
        G.AddCell(Importo(Con(Gruppo.Saldo, O.InvertiSaldo)), StileN("totaligruppi"));
        G.AddCell(Importo(Con(Gruppo.Spesa, O.InvertiSpesa)), StileN("totaligruppi"));
        for (const auto& tabella : S.Tabelle) {
            // The thousandths column is filled even when its total isn't asked for; skipping the
            // cell would shift the amounts after it.
            if (tabella->Colonne(O.RigaInterni) == 2) {
                if (O.MillesimiGruppi)
                    G.AddCell(TestoValoreDecimali(tabella->LettureGruppo, tabella->CifreLetture),
                              StileN("millesimigruppi"));
                else
                    G.AddEmptyCell(StileN("letture"));
            }
            G.AddCell(Importo(tabella->Stampato(tabella->TotaleGruppo)), StileN("totaligruppi"));
        }
        if (O.StampaRate)
            G.AddCells(-1, StileN("rate"), clsString());
    }
    Gruppo = {};
    for (const auto& tabella : S.Tabelle) {
        tabella->TotaleGruppo = Currency();
        tabella->LettureGruppo = Currency();
    }
    Cursore = 0;
    GruppoPrecedente = UltimoGruppo;
}

void GiroTabellone::NuovoGruppo(db::TDataSet* riga)
{
    // Kept even when no heading row is printed, as ChiudiGruppo needs it for the totals' label.
    NomeGruppo = GetFieldAsString(riga, "Gruppo");
    if (O.RigaGruppi) {
        // The break is asked for from the second heading on, so the first group stays under the
        // report's header.
        NuovaRiga(O.SaltoPaginaGruppi && GruppoIntestato);
        GruppoIntestato = true;
        if (O.LarghezzaInterni == 0)
            G.AddEmptyCell(StileN("etichettesubtotali"));
        condavero::GTableCell* nome = G.AddCell(NomeGruppo, StileN("etichettegruppi"));
        // With a visible label column the name starts in column 0 and spans into column 1, so the
        // blanks must go on from column 2.
        if (O.LarghezzaInterni != 0) {
            nome->SetSpan(1);
            G.SetSelColIndex(2);
        }
        G.AddCells(-1, StileN("vuotogruppi"), clsString());
    }
    // ChiudiGruppo isn't called for the first group, so the id has to be recorded here as well.
    GruppoPrecedente = UltimoGruppo;
}

// Prepares the unit's label and thousandths, which the person rows below it use, and writes the
// unit's own row if asked.
void GiroTabellone::NuovaUnita(db::TDataSet* riga, int idUnita)
{
    PersoneIniziate = 0;
    const clsString interno = GetFieldAsString(riga, "Interno");
    const clsString sigla = GetFieldAsString(riga, "Sigla");
    condavero::MostraAvanzamento(sigla);
    std::string etichetta = Var("siglainterni").ToStdString();
    // The default "#int# #interno#" with the word "Int." and number 5 gives "Int. 5"; with a label
    // column the word is left out and " 5" remains.
    etichetta = condavero::SostituisciTesto(
        etichetta, "#int#", O.LarghezzaInterni == 0 ? Gestione.InternoCondominio.ToStdString() : std::string());
    etichetta = condavero::SostituisciTesto(etichetta, "#interno#", interno.ToStdString());
    etichetta = condavero::SostituisciTesto(etichetta, "#sigla#", sigla.ToStdString());
    etichetta =
        condavero::SostituisciTesto(etichetta, "#tipologia#", GetFieldAsString(riga, "Tipologia").ToStdString());
    EtichettaUnita = clsString::FromStdString(etichetta);
    if (O.RigaInterni) {
        NuovaRiga();
        G.AddCell(interno, StileN("interni"));
        G.AddCell(EtichettaUnita, StileN("interni"));
        G.AddEmptyCell(StileN("+saldo"));
        G.AddEmptyCell(StileN("consuntivo"));
    }
    // Without this reset, a table missing from this unit's readings would show the previous unit's
    // value.
    for (const auto& tabella : S.Tabelle)
        tabella->LetturaRiga = Currency();
    const auto letture = LettureUnita.find(idUnita);
    if (letture != LettureUnita.end()) {
        for (const auto& [idTabella, lettura] : letture->second) {
            clsDatiTabella* tabella = Cerca(idTabella);
            if (tabella == nullptr)
                continue;
            tabella->LetturaRiga = lettura;
            // Thousandths are summed once for each opening of a unit and not for each person in
            // it.
            tabella->LettureTotale.Val += lettura.Val;
            tabella->LettureGruppo.Val += lettura.Val;
        }
    }
    if (O.RigaInterni) {
        for (const auto& tabella : S.Tabelle)
            G.AddCell(tabella->StampaMillesimi ? TestoValoreDecimali(tabella->LetturaRiga, tabella->CifreLetture)
                                               : clsString(),
                      StileN("letture"));
        G.AddCells(-1, StileN("letture"), clsString());
    }
    UnitaPrecedente = idUnita;
}

// Opens a person row, with the four fixed cells filled and the table cells left to ImportoRiga and
// ChiudiPersona.
void GiroTabellone::NuovaPersona(db::TDataSet* riga, int idPersona)
{
    NuovaRiga();
    Persona = {};
    Cursore = 0;
    std::fill(ImportiRiga.begin(), ImportiRiga.end(), Currency());
    const int tipo = GetFieldAsInt(riga, "TipoPersona");
    clsString etichetta;
    const int proprietario = GetFieldAsInt(riga, "idProprietarioUni");
    // When the unit's first row is for someone other than the owner, the owner's name is read and
    // put in front of that person's.
    if (O.StampaProprietario && PersoneIniziate == 0 && tipo > 0 && proprietario != idPersona) {
        const auto titolare = ApriRighe("select Nominativo,NomePrivacy from Persone where Persone.idPersona=" +
                                        std::to_string(proprietario));
        if (titolare != nullptr && !titolare->Eof())
            etichetta = S.NomePersona(titolare.get()) + "\xA7";
    }
    etichetta += S.NomePersona(riga);
    ++PersoneIniziate;
    const char* sigle[] = {"siglaproprietari", "siglaaffittuari", "siglavari", "siglausufruttuari"};
    // Types 1 to 4 pick their template at position type - 1, so type 2 with the defaults prints
    // the name followed by " (a)". Other types keep the bare name.
    if (tipo >= 1 && tipo <= 4) {
        // Capitals are applied before the template, so its suffix keeps its own case.
        if (tipo == 1 && O.ProprietariMaiuscoli)
            etichetta = condavero::UpperText(etichetta);
        etichetta = Var(sigle[tipo - 1]).Replaced(clsString("#nome#"), etichetta);
    }
    if (!O.RigaInterni && !O.PersonaInterno.IsEmpty()) {
        const clsString interno = O.LarghezzaInterni != 0 ? clsString() : GetFieldAsString(riga, "Interno");
        // The default "Int.#: @" with unit 5 gives "Int.5: " and the name. With a label column the
        // number is blank, giving "Int.: " and the name. Replacing # first leaves a # in the name
        // alone.
        etichetta = O.PersonaInterno.Replaced(clsString("#"), interno).Replaced(clsString("@"), etichetta);
    }
    G.AddCell(EtichettaUnita, StileN("interni"));
    G.AddCell(etichetta, StileN("nomi"));
    // Zeros hold columns 2 and 3 until ChiudiPersona knows the person's totals.
    G.AddCell(Zero, StileN("+saldo"));
    G.AddCell(Zero, StileN("consuntivo"));
    PersonaPrecedente = idPersona;
}

// Writes one table's cells at the selected position, thousandths before the amount. The caller
// must go through the tables in order and move Cursore on.
void GiroTabellone::CelleTabella(std::size_t posto, bool conMillesimi)
{
    const clsDatiTabella& tabella = *S.Tabelle[posto];
    if (conMillesimi && tabella.Colonne(O.RigaInterni) == 2)
        G.AddCell(TestoValoreDecimali(tabella.LetturaRiga, tabella.CifreLetture), StileN("letture"));
    G.AddCell(Importo(tabella.Stampato(ImportiRiga[posto])), tabella.StileColonna);
}

// Adds one query row to the sums and writes the person's cells up to its table. Rows without a
// person add nothing.
void GiroTabellone::ImportoRiga(db::TDataSet* riga, int idPersona, int idTabella)
{
    if (idPersona == 0 || S.Tabelle.empty())
        return;
    const Currency totale = GetFieldAsCurrency(riga, "Totale");
    std::size_t posto = 0;
    // Ends at the list's size when the table isn't listed; the amount is then ignored and the
    // remaining cells are written.
    while (posto < S.Tabelle.size() && S.Tabelle[posto]->idTabella != idTabella)
        ++posto;
    if (totale.Val != 0 && posto < S.Tabelle.size()) {
        clsDatiTabella& tabella = *S.Tabelle[posto];
        SenzaImporti = false;
        tabella.TotaleRighe.Val += totale.Val;
        tabella.TotaleGruppo.Val += totale.Val;
        tabella.TotaleSottogruppo.Val += totale.Val;
        ImportiRiga[posto].Val += totale.Val;
        // The balance takes the amounts of the tables not marked to be ignored, the expense just
        // those that TipoTabellaUnita accepts. The four levels are raised together, so no closing
        // row has to add up lower ones.
        if (!tabella.IgnoraNelSaldo) {
            const bool spesa = TipoTabellaUnita(PrimoCarattereCampo(riga, "TipoTabella"));
            for (CoppiaTotali* coppia : {&Persona, &Unita, &Gruppo, &Totale}) {
                coppia->Saldo.Val += totale.Val;
                if (spesa)
                    coppia->Spesa.Val += totale.Val;
            }
        }
    }
    if (posto < Cursore) {
        // A further row of a table already written: its cell shows the sum.
        const clsDatiTabella& tabella = *S.Tabelle[posto];
        // The amount is the last of the table's columns: with Colonna 6 and two columns it is 6 +
        // 2 - 1 = 7. A second row comes, for instance, when a type S table has both balance types.
        G.SetCell(G.GetSelRowIndex(), tabella.Colonna + tabella.Colonne(O.RigaInterni) - 1,
                  Importo(tabella.Stampato(ImportiRiga[posto])), tabella.StileColonna);
        return;
    }
    // Tables skipped by the query get their cells here: with amounts for the first and third
    // table, the third row cell is preceded by a zero for the second.
    const std::size_t ultimo = std::min(posto, S.Tabelle.size() - 1);
    for (; Cursore <= ultimo && Cursore < S.Tabelle.size(); ++Cursore)
        CelleTabella(Cursore, true);
}

// Adds three rows: total thousandths, roundings and final totals. It relies on the sums of the
// whole walk and on the totals read by TotaliTabelle.
void GiroTabellone::RigheChiusura()
{
    NuovaRiga();
    G.AddEmptyCell(StileN("etichettetotali"));
    G.AddCell(clsString("Totale Millesimi"), StileN("etichettetotali"));
    G.AddEmptyCell(StileN("+saldo"));
    G.AddEmptyCell(StileN("consuntivo"));
    for (const auto& tabella : S.Tabelle) {
        if (tabella->StampaMillesimi)
            G.AddCell(TestoValoreDecimali(tabella->LettureTotale, tabella->CifreLetture), StileN("letture"));
        // Keeps the cell count in step with the columns: with unit rows a table gets one cell,
        // without them the thousandths are followed by a blank amount.
        if (!O.RigaInterni || !tabella->StampaMillesimi)
            G.AddEmptyCell(tabella->StileColonna);
    }
    if (O.StampaRate)
        G.AddCells(-1, StileN("rate"), clsString());

    NuovaRiga();
    G.AddEmptyCell(StileN("etichettetotali"));
    G.AddCell(clsString("Arrotondamenti ") + Euro, StileN("etichettetotali"));
    G.AddEmptyCell(StileN("+saldo"));
    G.AddEmptyCell(StileN("consuntivo"));
    Currency arrotondamenti;
    for (const auto& tabella : S.Tabelle) {
        // The difference between the persons' rows and the table's own total: rows adding up to
        // 100.01 against 100.00 give 0.01. Calculated tables have none.
        tabella->Differenza = tabella->Calcolata
                                  ? Currency()
                                  : Currency::FromScaled(tabella->TotaleRighe.Val - tabella->TotaleTabella.Val);
        if (tabella->Colonne(O.RigaInterni) == 2)
            G.AddEmptyCell(StileN("letture"));
        G.AddCell(Importo(tabella->Stampato(tabella->Differenza)), StileN("arrotondamenti"));
        arrotondamenti.Val += tabella->Differenza.Val;
    }
    if (O.StampaRate)
        G.AddCells(-1, StileN("rate"), clsString());
    // Taking the roundings off brings the sum of the persons' balances back in line with the
    // tables' totals; the expense gets the same deduction when it is printed.
    Totale.Saldo.Val -= arrotondamenti.Val;
    const int riga = G.GetSelRowIndex();
    // These two cells were added empty, as their sum is known only after the loop over the tables.
    G.SetCell(riga, 2, Importo(arrotondamenti), S.Stili[clsStampaBaseCondavero::StileImporti]);
    G.SetCell(riga, 3, Importo(arrotondamenti), S.Stili[clsStampaBaseCondavero::StileImporti]);

    NuovaRiga();
    G.AddEmptyCell(StileN("etichettetotali"));
    G.AddCell(clsString(Gestioni.Count() > 1 ? "Totali Gestioni " : "Totali Gestione ") + Euro,
              StileN("etichettetotali"));
    G.AddCell(Importo(Con(Totale.Saldo, O.InvertiSaldo)), StileN("totali"));
    G.AddCell(Importo(Con(Currency::FromScaled(Totale.Spesa.Val - arrotondamenti.Val), O.InvertiSpesa)),
              StileN("totali"));
    for (const auto& tabella : S.Tabelle) {
        if (tabella->Colonne(O.RigaInterni) == 2)
            G.AddEmptyCell(StileN("letture"));
        // This is the total read from the entries or stored balances, not the sum of the printed
        // rows.
        G.AddCell(Importo(tabella->Stampato(tabella->TotaleTabella)), StileN("totali"));
    }
    if (O.StampaRate)
        for (const Currency& totale : TotaliRate)
            G.AddCell(Importo(totale), StileN("totali"));
}

// Moves the balance and expense columns to the right, among or after the tables; TotaliInFondo
// sets how far left the expense stops.
void GiroTabellone::SpostaTotali()
{
    const int n = O.TotaliInFondo;
    if (n == 0)
        return;
    // Once the balance has left, the expense slides into column 2, so both moves start from there.
    // With five table columns and a value of 1, the targets are 8 and then 7.
    G.MoveColumn(2, ColonneTabelle + 3);
    int destinazione = ColonneTabelle + 2;
    if (O.RigaInterni) {
        destinazione -= n - 1;
    } else {
        int passi = n - 1;
        // Steps back over whole tables, so that a thousandths column isn't parted from its amount.
        for (auto tabella = S.Tabelle.rbegin(); tabella != S.Tabelle.rend() && passi > 0; ++tabella, --passi)
            destinazione -= (*tabella)->Colonne(O.RigaInterni);
    }
    // Never left of the first table.
    G.MoveColumn(2, std::max(destinazione, 2));
}

}  // namespace

// Declares the styles and variables that the walk looks up by name, with their defaults.
void clsStampaGridTabellone::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"+saldo", "-saldo", "consuntivo", "titoli", "interni", "nomi"});
    // "importi" has to exist first, as "arrotondamenti" is modelled on it.
    Stili[StileImporti] = Dispositivo->NeedStyle(vornbase::clsString("importi"), kCorniceStile);
    Stili[IndiceStile("arrotondamenti")] =
        Dispositivo->NeedStyleSimilarTo(vornbase::clsString("arrotondamenti"), vornbase::clsString("importi"));
    ChiediStili(*this, {"totali", "etichettetotali", "totaligruppi", "totaliunita", "etichettesubtotali", "letture",
                        "cellevuote", "gruppi", "etichettegruppi", "vuotogruppi", "nominativi", "rate", "etichette",
                        "etichetteletture"});
    // Comes after the list above, which creates the "totaligruppi" style it starts from.
    Stili[IndiceStile("millesimigruppi")] = Dispositivo->NeedStyleSimilarTo(vornbase::clsString("millesimigruppi"),
                                                                            vornbase::clsString("totaligruppi"));
    for (const char* vecchia : {"larghezzacolonne", "larghezzanomi", "larghezzatotale", "colonnaimporti"})
        Dispositivo->RemoveVar(vornbase::clsString(vecchia));
    // Leggi repeats several of these defaults as fallbacks, so a change here has to be made there
    // too.
    DichiaraVariabili(*this, {{"colonnanomi", "400"},
                              {"colonnamillesimi", "100"},
                              {"colonnetotali", "220"},
                              {"colonneimporti", "190"},
                              {"tabella", ""},
                              {"rigagruppi", "S\xEC"},
                              {"totalegruppi", "S\xEC"},
                              {"subtotaleinterni", "0"},
                              {"rigainterni", "S\xEC"},
                              {"alternamillesimi", "S\xEC"},
                              {"spaziamillesimi", "2"},
                              {"personainterno", "Int.#: @"},
                              {"persona", ""},
                              {"invertisegni", "0"},
                              {"invertisaldo", "0"},
                              {"invertiprecons", "0"},
                              {"ordinepersona", "0"},
                              {"stampaproprietario", "0"},
                              {"StampaRate", "0"},
                              {"ColonneRate", "190"},
                              {"solotabellemovimentate", "S\xEC"},
                              {"SaltoPaginaGruppi", "0"},
                              {"TotaliInFondo", "0"},
                              {"txtConsuntivo", "CONSUNTIVO"},
                              {"txtPreventivo", "PREVENTIVO"},
                              {"txtTotaleRate", "TOTALE RATE"},
                              {"txtSaldo", "SALDO"},
                              {"txtUnita", "UNITA'\xA7IMMOBILIARI"},
                              {"txtInterno", "INTERNO"},
                              {"txtPersona", "Nominativo"},
                              {"proprietarimaiuscoli", "0"},
                              {"siglaproprietari", "#nome# (p)"},
                              {"siglaaffittuari", "#nome# (a)"},
                              {"siglausufruttuari", "#nome# (u)"},
                              {"siglavari", "#nome# (+)"},
                              {"siglainterni", "#int# #interno#"},
                              {"norighezero", "0"},
                              {"colonnainterni", "0"}});
    Dispositivo->RemoveVar(vornbase::clsString("dellesercizio"));
    Dispositivo->NeedVar(vornbase::clsString("MillesimiGruppi"), vornbase::clsString("No"));
}

// Asks for the accounts, runs the walk and shows the outcome. The table list is a member of the
// print, so it is emptied before the build and again on the way out of it.
void clsStampaGridTabellone::CreaRighe()
{
    vornbase::clsCInts gestioni;
    Gestione.ScegliGestioni(&gestioni, true);
    // With no account chosen the grid stays as it was and the preview's notice is switched off.
    if (gestioni.Count() == 0) {
        if (Anteprima != nullptr)
            Anteprima->MostraAvviso(false, vornbase::clsString());
        return;
    }
    Tabelle.clear();
    // Declared outside the block, as its title and filter flag are used after the wait cursor has
    // been released.
    GiroTabellone giro(*this, gestioni);
    {
        condavero::clsMouseWait attesa;
        ImpostaTitoloAnteprima(vornbase::clsString("Creo le righe..."));
        Griglia->DestroyRows();
        giro.Leggi();
        if (!giro.Prepara()) {
            Tabelle.clear();
            return;
        }
        giro.Esegui();
    }
    Tabelle.clear();
    ImpostaTitoloAnteprima(giro.Titolo);
    // The notice follows the table name and person filters; leaving out tables without balances
    // doesn't switch it on.
    if (Anteprima != nullptr)
        Anteprima->MostraAvviso(giro.FiltroAttivo, vornbase::clsString());
    condavero::MostraEsito(true);
}
