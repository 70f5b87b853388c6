/*
 * Builds the four-column statements with a label and an amount on each side: income statement,
 * financial summary, balance sheet and liquidity. Each has a method that prepares styles, settings
 * and texts and one that writes the rows; the row methods read the settings back, clear the grid
 * only when asked for a new one, print a heading and walk their query. Colloca packs entries on
 * both sides by remembering the free pairs of earlier rows. Amounts are summed as the scaled
 * integers of db::Currency, so no rounding enters the totals. CreaProspetto runs one row method on
 * the report's own grid.
 */
#include "screen/reports/statements/clsStampaBaseProspetti.h"

#include "engine/state/Gestione.h"
#include "engine/common/MouseWait.h"
#include "engine/routines/Conti.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

using condavero::GTableCell;
using condavero::TVornGrid;
using condavero::TVornPrinter;
using vornbase::clsString;

namespace {

using Somma = std::int64_t;

// The handle of the style as the device holds it now; a style removed since an earlier build shifts no other.
int StileNome(TVornPrinter* dispositivo, const char* nome)
{
    // The handle is looked up by name each time instead of being kept. A negative result means
    // that the style is missing, and it is then created with the common frame, so the row methods
    // also work on a device that lacks it.
    const int stile = dispositivo->GetStyle(clsString(nome));
    return stile >= 0 ? stile : dispositivo->NeedStyle(clsString(nome), kCorniceStile);
}

clsString TestoSomma(Somma valore)
{
    // No currency sign is added, because Intestazione prints "euro" above each amount column.
    return TestoImporto(db::Currency::FromScaled(valore), false);
}

Somma Assoluto(Somma valore)
{
    return valore < 0 ? -valore : valore;
}

// One entry on its side: into the side's first reserved pair, else on a new row whose other pair is reserved.
void Colloca(TVornGrid* griglia, clsStampaBaseProspetti::CelleRiservate& riservate, bool destra,
             const clsString& nome, const clsString& importo, int stileNome, int stileImporto)
{
    // The entry's own side gives the free pairs to fill, and the other side receives the pair left
    // free by a new row. Three entries, left A, left B and right C, take two rows: A and B open
    // one row each and C goes beside A. The pointers belong to the grid's cells, so the lists must
    // not be used after the grid's rows have been destroyed.
    std::vector<GTableCell*>& proprie = destra ? riservate.Destra : riservate.Sinistra;
    std::vector<GTableCell*>& altre = destra ? riservate.Sinistra : riservate.Destra;
    // Cells are reserved two at a time, the label first and its amount second, so the first two
    // form one pair.
    if (proprie.size() >= 2) {
        // Only the text is set: the cells keep the styles of the entry that opened their row.
        // Entries that share one set of lists should therefore use the same styles.
        proprie[0]->SetText(nome);
        proprie[1]->SetText(importo);
        // Taking from the front fills the free places from the top row down, which keeps the
        // entries of a side in query order.
        proprie.erase(proprie.begin(), proprie.begin() + 2);
        return;
    }
    // Cells are added from left to right, so the empty left pair of a right entry has to exist
    // before the entry itself. For a left entry the empty pair follows instead.
    if (destra) {
        altre.push_back(griglia->AddCell(clsString(), stileNome));
        altre.push_back(griglia->AddCell(clsString(), stileImporto));
    }
    griglia->AddCell(nome, stileNome);
    griglia->AddCell(importo, stileImporto);
    if (!destra) {
        altre.push_back(griglia->AddCell(clsString(), stileNome));
        altre.push_back(griglia->AddCell(clsString(), stileImporto));
    }
    griglia->SelectNextRow();
}

void PreparaGriglia(clsStampaBaseCondavero& stampa, TVornGrid* griglia, const char* titolo, int voci, int importi)
{
    // The old rows go first, so a new statement never continues below a previous one.
    griglia->DestroyRows();
    griglia->SetTitleRows(1);
    // Columns 0 and 2 get the label width, 1 and 3 the amount width: the defaults 500 and 300 give
    // 500, 300, 500, 300.
    for (int colonna = 0; colonna < 4; ++colonna)
        griglia->SetColumnWidthDmm(colonna, colonna % 2 == 0 ? voci : importi);
    griglia->SelectFirstCell();
    stampa.StampaTestataTitolo(clsString(titolo));
    stampa.StampaPiedeGriglia();
}

void Intestazione(TVornGrid* griglia, const clsString& sinistra, const clsString& destra)
{
    const int titoli = StileNome(griglia, "titoli");
    const int etichette = StileNome(griglia, "etichette");
    griglia->AddCell(sinistra, titoli);
    griglia->AddCell(clsString("euro"), etichette);
    griglia->AddCell(destra, titoli);
    griglia->AddCell(clsString("euro"), etichette);
    griglia->SelectNextRow();
}

// A pair of label and amount in the two styles; without a label both cells are empty-cell style and the amount
// shows only when not zero.
void Coppia(TVornGrid* griglia, const clsString& etichetta, Somma importo, const char* stileEtichetta,
            const char* stileImporto)
{
    // The two style names count only with a label. A text variable set to empty thus turns its
    // cell into an empty one, but an amount other than zero still appears beside it.
    if (!etichetta.IsEmpty()) {
        griglia->AddCell(etichetta, StileNome(griglia, stileEtichetta));
        griglia->AddCell(TestoSomma(importo), StileNome(griglia, stileImporto));
        return;
    }
    const int vuote = StileNome(griglia, "cellevuote");
    griglia->AddCell(clsString(), vuote);
    griglia->AddCell(importo != 0 ? TestoSomma(importo) : clsString(), vuote);
}

void CoppiaVuota(TVornGrid* griglia)
{
    // The empty label sends Coppia down its blank branch and the zero amount keeps the second cell
    // empty, so two blank cells fill one side of the row.
    Coppia(griglia, clsString(), 0, "cellevuote", "cellevuote");
}

// A row of one pair on the left for a value of zero or more, else on the right with its absolute value.
void RigaConSegno(TVornGrid* griglia, Somma valore, const clsString& positivo, const clsString& negativo,
                  const char* stileEtichetta, const char* stileImporto)
{
    // A value of -250 leaves the left pair empty and prints 250 on the right with the negative
    // label; 0 is printed on the left as an amount. Either way the row gets four cells and is
    // closed here.
    if (valore >= 0) {
        Coppia(griglia, positivo, valore, stileEtichetta, stileImporto);
        CoppiaVuota(griglia);
    } else {
        CoppiaVuota(griglia);
        Coppia(griglia, negativo, -valore, stileEtichetta, stileImporto);
    }
    griglia->SelectNextRow();
}

// The running sums of the two sides, in the same scaled units as db::Currency::Val.
struct Totali {
    Somma Sinistra = 0;
    Somma Destra = 0;
};

struct ImpostazioniDueLati {
    int Voci = 0;
    int Importi = 0;
    // Any value other than 0 also prints the items that have no amount on either side.
    int VociAZero = 0;
    // When set, an item's two amounts are replaced by their difference, on one side only.
    bool Accorpa = false;
};

// The settings of a statement of items on two sides, as the grid holds them.
ImpostazioniDueLati LeggiDueLati(TVornGrid* griglia)
{
    ImpostazioniDueLati impostazioni;
    // The defaults are the same as those set in StiliDueLati; a change has to be made in both
    // places, or the result would depend on which of the two ran first.
    impostazioni.Voci = griglia->NeedVarInt(clsString("colonnavoci"), 500);
    impostazioni.Importi = griglia->NeedVarInt(clsString("colonnaimporti"), 300);
    impostazioni.VociAZero = griglia->NeedVarInt(clsString("vociazero"), 0);
    impostazioni.Accorpa = griglia->NeedVarBool(clsString("AccorpaSegni"), false);
    return impostazioni;
}

// The items of the year's income-statement table, the left field on the left and the right one on the right; with
// the sign merge the incoming field less the outgoing one stays on one side. Null when the query was refused.
std::optional<Totali> VociDueLati(TVornGrid* griglia, const char* campoSinistra, const char* campoDestra,
                                  bool entrataASinistra, const ImpostazioniDueLati& impostazioni)
{
    const auto righe = ApriRighe("select * from VociCE where idEsercizio=" + std::to_string(Gestione.idEsercizio) +
                                 " order by " + OrdineNullPrima("Ordine,Nome"));
    if (righe == nullptr)
        return std::nullopt;
    const int voci = StileNome(griglia, "voci");
    const int importi = StileNome(griglia, "importi");
    // Free places live for one walk, so the items of this table cannot fall into the rows of
    // another statement on the same grid.
    clsStampaBaseProspetti::CelleRiservate riservate;
    Totali totali;
    ScorriRighe(righe.get(), [&](bool fine) {
        // The end pass comes without a row to read, and there is no closing group to print.
        if (fine)
            return false;
        const clsString nome = GetFieldAsString(righe.get(), "Nome");
        Somma sinistra = GetFieldAsCurrency(righe.get(), campoSinistra).Val;
        Somma destra = GetFieldAsCurrency(righe.get(), campoDestra).Val;
        if (impostazioni.Accorpa) {
            // The references point at the two local amounts, so the merge works the same whichever
            // side holds the incoming field.
            Somma& entrata = entrataASinistra ? sinistra : destra;
            Somma& uscita = entrataASinistra ? destra : sinistra;
            // Taken before either amount is changed, since both are needed. Incoming 300 and
            // outgoing 500 give -200, so incoming becomes 0 and outgoing 200. The difference
            // between the two totals stays the same with or without the merge.
            const Somma saldo = entrata - uscita;
            entrata = saldo >= 0 ? saldo : 0;
            uscita = saldo < 0 ? -saldo : 0;
        }
        totali.Sinistra += sinistra;
        totali.Destra += destra;
        // Tested after the merge, so an item whose two amounts cancel out counts as a zero item.
        // It is printed on the left alone, and only when vociazero asks for it.
        if (sinistra == 0 && destra == 0) {
            if (impostazioni.VociAZero != 0)
                Colloca(griglia, riservate, false, nome, TestoSomma(0), voci, importi);
            return true;
        }
        // Without the merge an item may have both amounts and is then placed twice, once on each
        // side. The right entry takes the first free right pair, which can be on an earlier row
        // than its left one.
        if (sinistra != 0)
            Colloca(griglia, riservate, false, nome, TestoSomma(sinistra), voci, importi);
        if (destra != 0)
            Colloca(griglia, riservate, true, nome, TestoSomma(destra), voci, importi);
        return true;
    });
    return totali;
}

void RigaTotali(TVornGrid* griglia, const clsString& sinistra, Somma totaleSinistra, const clsString& destra,
                Somma totaleDestra)
{
    const int etichette = StileNome(griglia, "etichtotali");
    const int totali = StileNome(griglia, "totali");
    griglia->AddCell(sinistra, etichette);
    griglia->AddCell(TestoSomma(totaleSinistra), totali);
    griglia->AddCell(destra, etichette);
    griglia->AddCell(TestoSomma(totaleDestra), totali);
    griglia->SelectNextRow();
}

// The result under one side, the other pair left empty; no row change after it.
void RigaRisultato(TVornGrid* griglia, bool aSinistra, const clsString& etichetta, Somma importo)
{
    // Two blank cells stand in for the side without a result, before or after the label and
    // amount, so the row again has four cells.
    const int vuote = StileNome(griglia, "cellevuote");
    if (!aSinistra)
        griglia->AddCells(2, vuote, clsString());
    griglia->AddCell(etichetta, StileNome(griglia, "etichtotali"));
    griglia->AddCell(TestoSomma(importo), StileNome(griglia, "totali"));
    if (aSinistra)
        griglia->AddCells(2, vuote, clsString());
}

void ChiediStiliProspetto(TVornPrinter* dispositivo, std::initializer_list<const char*> nomi)
{
    for (const char* nome : nomi)
        dispositivo->NeedStyle(clsString(nome), kCorniceStile);
}

void DefinisciVariabili(TVornPrinter* dispositivo, std::initializer_list<std::pair<const char*, const char*>> vars)
{
    // Takes a braced list written at the call; DefinisciTesti does the same for the constant
    // arrays of texts, which an initializer_list parameter cannot accept.
    for (const auto& [nome, valore] : vars)
        dispositivo->NeedVar(clsString(nome), clsString(valore));
}

clsString TestoVariabile(TVornPrinter* dispositivo, const char* nome, const char* predefinito)
{
    return dispositivo->NeedVarStr(clsString(nome), clsString(predefinito));
}

// Names and default wordings of the income statement's texts. The row method repeats each default
// when it reads the text, so a new wording belongs in both places; this holds for the three arrays
// below as well.
constexpr std::pair<const char*, const char*> kVariabiliCE[] = {
    {"txtCEutile", "UTILE DELL'ESERCIZIO"}, {"txtCEperdita", "PERDITA DELL'ESERCIZIO"}, {"txtCEcosti", "COSTI"},
    {"txtCEricavi", "RICAVI"},              {"txtCEtotCosti", "TOTALE Costi"},          {"txtCEtotRicavi", "TOTALE Ricavi"},
};

constexpr std::pair<const char*, const char*> kVariabiliRF[] = {
    {"txtRFavanzo", "AVANZO DELL'ESERCIZIO"}, {"txtRFdisavanzo", "DISAVANZO DELL'ESERCIZIO"},
    {"txtRFuscite", "USCITE"},                {"txtRFentrate", "ENTRATE"},
    {"txtRFtotuscite", "TOTALE Uscite"},      {"txtRFtotEntrate", "TOTALE Entrate"},
};

constexpr std::pair<const char*, const char*> kVariabiliSP[] = {
    {"txtSPatt", "ATTIVITA'"},
    {"txtSPpass", "PASSIVITA'"},
    {"txtSPtotatt", "TOTALE ATTIVITA'"},
    {"txtSPtotpass", "TOTALE PASSIVITA'"},
    {"txtSPiniziale", "NB: STAMPA DEI VALORI INIZIALI"},
};

// These texts cover the totals and balances. The labels of the difference rows,
// txtLQdifferenzaattiva and txtLQdifferenzapassiva, get their defaults in RigheLiquidita alone.
constexpr std::pair<const char*, const char*> kVariabiliLQ[] = {
    {"txtLQtotentrate", "Totale entrate conto"},
    {"txtLQtotuscite", "Totale uscite conto"},
    {"txtLQdisponibconto", "DISPONIBILITA' CONTO"},
    {"txtLQdebitoconto", "SALDO A DEBITO CONTO"},
    {"txtLQtotentrategen", "TOTALE ENTRATE"},
    {"txtLQtotuscitegen", "TOTALE USCITE"},
    {"txtLQtotsaldi", "TOTALE SALDI INIZIALI"},
    {"txtLQdisponib", "DISPONIBILITA' TOTALE"},
    {"txtLQdebito", "SALDO A DEBITO TOTALE"},
};

void DefinisciTesti(TVornPrinter* dispositivo, std::span<const std::pair<const char*, const char*>> testi)
{
    for (const auto& [nome, valore] : testi)
        dispositivo->NeedVar(clsString(nome), clsString(valore));
}

// The styles and settings of a statement of items on two sides, and its texts.
void StiliDueLati(TVornPrinter* dispositivo, std::span<const std::pair<const char*, const char*>> testi)
{
    ChiediStiliProspetto(dispositivo,
                         {"titoli", "etichette", "importi", "voci", "totali", "etichtotali", "etichette", "cellevuote"});
    DefinisciVariabili(dispositivo, {{"colonnavoci", "500"}, {"colonnaimporti", "300"}, {"vociazero", "0"}});
    // Asked for as a boolean, as LeggiDueLati reads it, and so kept apart from the text values
    // above.
    dispositivo->NeedVarBool(clsString("AccorpaSegni"), false);
    DefinisciTesti(dispositivo, testi);
}

}  // namespace

void clsStampaBaseProspetti::StiliContoEconomico(TVornPrinter* dispositivo)
{
    StiliDueLati(dispositivo, kVariabiliCE);
}

void clsStampaBaseProspetti::RigheContoEconomico(TVornGrid* griglia, bool nuova)
{
    // Neither name is read here: the result labels come from txtCEutile and txtCEperdita.
    griglia->RemoveVar(clsString("txtCEavanzo"));
    griglia->RemoveVar(clsString("txtCEdisavanzo"));
    const ImpostazioniDueLati impostazioni = LeggiDueLati(griglia);
    const clsString utile = TestoVariabile(griglia, "txtCEutile", "UTILE DELL'ESERCIZIO");
    const clsString perdita = TestoVariabile(griglia, "txtCEperdita", "PERDITA DELL'ESERCIZIO");
    const clsString costi = TestoVariabile(griglia, "txtCEcosti", "COSTI");
    const clsString ricavi = TestoVariabile(griglia, "txtCEricavi", "RICAVI");
    const clsString totCosti = TestoVariabile(griglia, "txtCEtotCosti", "TOTALE Costi");
    const clsString totRicavi = TestoVariabile(griglia, "txtCEtotRicavi", "TOTALE Ricavi");
    // When the grid is not new, the statement is added to the rows already there, and the title,
    // the footer and the column widths are left alone.
    if (nuova)
        PreparaGriglia(*this, griglia, "Conto Economico", impostazioni.Voci, impostazioni.Importi);
    Intestazione(griglia, costi, ricavi);
    const std::optional<Totali> totali = VociDueLati(griglia, "Costi", "Ricavi", false, impostazioni);
    // A refused query leaves the heading without totals, so that zeros are not printed as if they
    // were results.
    if (!totali)
        return;
    RigaTotali(griglia, totCosti, totali->Sinistra, totRicavi, totali->Destra);
    // The result goes under the smaller side and brings it level with the other. Costs of 800 and
    // revenues of 1000 print a profit of 200 under the costs, while the reverse prints a loss of
    // 200 under the revenues. Equal sides print a profit of 0.
    if (totali->Destra >= totali->Sinistra)
        RigaRisultato(griglia, true, utile, totali->Destra - totali->Sinistra);
    else
        RigaRisultato(griglia, false, perdita, totali->Sinistra - totali->Destra);
}

void clsStampaBaseProspetti::StiliRiepilogoFinanziario(TVornPrinter* dispositivo)
{
    StiliDueLati(dispositivo, kVariabiliRF);
}

void clsStampaBaseProspetti::RigheRiepilogoFinanziario(TVornGrid* griglia, bool nuova)
{
    const ImpostazioniDueLati impostazioni = LeggiDueLati(griglia);
    const clsString avanzo = TestoVariabile(griglia, "txtRFavanzo", "AVANZO DELL'ESERCIZIO");
    const clsString disavanzo = TestoVariabile(griglia, "txtRFdisavanzo", "DISAVANZO DELL'ESERCIZIO");
    const clsString uscite = TestoVariabile(griglia, "txtRFuscite", "USCITE");
    const clsString entrate = TestoVariabile(griglia, "txtRFentrate", "ENTRATE");
    const clsString totUscite = TestoVariabile(griglia, "txtRFtotuscite", "TOTALE Uscite");
    const clsString totEntrate = TestoVariabile(griglia, "txtRFtotEntrate", "TOTALE Entrate");
    if (nuova)
        PreparaGriglia(*this, griglia, "Riepilogo Finanziario", impostazioni.Voci, impostazioni.Importi);
    Intestazione(griglia, entrate, uscite);
    // Incoming amounts are on the left here, the opposite of the income statement, where the
    // incoming field Ricavi is on the right. The flag tells the merge which side is which.
    const std::optional<Totali> totali = VociDueLati(griglia, "Entrate", "Uscite", true, impostazioni);
    if (!totali)
        return;
    RigaTotali(griglia, totEntrate, totali->Sinistra, totUscite, totali->Destra);
    // Again the result goes under the smaller side: entries of 1000 and outgoings of 900 print a
    // surplus of 100 on the right. Unlike the income statement, equal sides print no result row.
    if (totali->Sinistra > totali->Destra)
        RigaRisultato(griglia, false, avanzo, totali->Sinistra - totali->Destra);
    else if (totali->Sinistra < totali->Destra)
        RigaRisultato(griglia, true, disavanzo, totali->Destra - totali->Sinistra);
}

void clsStampaBaseProspetti::StiliStatoPatrimoniale2013(TVornPrinter* dispositivo)
{
    // The style "testo" is asked for beside the usual ones because the adjustment lines at the end
    // of the statement use it.
    ChiediStiliProspetto(dispositivo, {"titoli", "etichette", "importi", "voci", "totali", "etichtotali", "etichette",
                                       "cellevuote", "testo"});
    DefinisciVariabili(dispositivo, {{"colonnavoci", "500"},
                                     {"colonnaimporti", "300"},
                                     {"vociazero", "0"},
                                     {"stamparettifiche", "0"}});
    DefinisciTesti(dispositivo, kVariabiliSP);
    // The rows do not read this variable: whether opening values are printed is decided by
    // Variante().
    dispositivo->RemoveVar(clsString("valoriiniziali"));
}

void clsStampaBaseProspetti::RigheStatoPatrimoniale2013(TVornGrid* griglia, bool nuova)
{
    const int voci = griglia->NeedVarInt(clsString("colonnavoci"), 500);
    const int importi = griglia->NeedVarInt(clsString("colonnaimporti"), 300);
    const int vociAZero = griglia->NeedVarInt(clsString("vociazero"), 0);
    const bool rettifiche = griglia->NeedVarInt(clsString("stamparettifiche"), 0) != 0;
    // The catalogue gives variant 1 to clsStampaGridStatoPatrimonialeIniziale, the balance sheet
    // of opening values.
    const bool iniziali = Variante() == 1;
    const clsString quadratura = TestoVariabile(griglia, "txtSPquadratura", "DIFFERENZA PER QUADRATURA");
    const clsString attivita = TestoVariabile(griglia, "txtSPatt", "ATTIVITA'");
    const clsString passivita = TestoVariabile(griglia, "txtSPpass", "PASSIVITA'");
    const clsString totAttivita = TestoVariabile(griglia, "txtSPtotatt", "TOTALE ATTIVITA'");
    const clsString totPassivita = TestoVariabile(griglia, "txtSPtotpass", "TOTALE PASSIVITA'");
    const clsString avviso = TestoVariabile(griglia, "txtSPiniziale", "NB: STAMPA DEI VALORI INIZIALI");
    if (nuova)
        PreparaGriglia(*this, griglia, "Stato Patrimoniale", voci, importi);
    Intestazione(griglia, attivita, passivita);
    const int stileVoci = StileNome(griglia, "voci");
    const int stileImporti = StileNome(griglia, "importi");
    if (iniziali) {
        // The notice is written once on each side, which also fills the four cells of its row.
        for (int lato = 0; lato < 2; ++lato) {
            griglia->AddCell(avviso, stileVoci);
            griglia->AddCell(clsString(), stileImporti);
        }
        griglia->SelectNextRow();
    }
    const std::string esercizio = std::to_string(Gestione.idEsercizio);
    // Only items marked for the balance sheet are read, in their own order and then by name.
    // SqlTrue gives the true value in the form of the database in use.
    const auto righe = ApriRighe("select * from Voci where idEsercizio=" + esercizio +
                                 " and StampaSuStato=" + sqlEngine->SqlTrue() + " order by " +
                                 OrdineNullPrima("Ordine,Nome"));
    if (righe == nullptr)
        return;
    CelleRiservate riservate;
    Totali totali;
    ScorriRighe(righe.get(), [&](bool fine) {
        if (fine)
            return false;
        Somma importo = 0;
        bool attivo = false;
        if (iniziali) {
            const Somma iniziale = GetFieldAsCurrency(righe.get(), "Iniziale").Val;
            const int segno = GetFieldAsInt(righe.get(), "Segno");
            // Amounts are printed without a sign; the sign only helps to choose the side.
            importo = Assoluto(iniziale);
            // A negative opening value moves the item to the side opposite to its Segno: -120 with
            // Segno 1 is printed as 120 among the liabilities, and -120 with Segno -1 as 120 among
            // the assets.
            attivo = (iniziale > 0 ? segno : -segno) > 0;
        } else {
            importo = Assoluto(GetFieldAsCurrency(righe.get(), "Finale").Val);
            // For closing values the side comes from AttPass alone, and the sign of Finale plays
            // no part in it.
            attivo = GetFieldAsInt(righe.get(), "AttPass") > 0;
        }
        // Leaving early changes no total, because the amount skipped is zero.
        if (vociAZero == 0 && importo == 0)
            return true;
        (attivo ? totali.Sinistra : totali.Destra) += importo;
        // The side flag of Colloca means right, hence the negation: assets stand on the left,
        // liabilities on the right.
        Colloca(griglia, riservate, !attivo, GetFieldAsString(righe.get(), "Nome"), TestoSomma(importo), stileVoci,
                stileImporti);
        return true;
    });
    RigaTotali(griglia, totAttivita, totali.Sinistra, totPassivita, totali.Destra);
    // Sides that do not balance get one more row, with the difference on the smaller side. Assets
    // of 900 and liabilities of 1000 print 100 on the left, which brings both sides to 1000. The
    // totals printed above are not changed.
    if (totali.Sinistra != totali.Destra) {
        const int etichette = StileNome(griglia, "etichtotali");
        const int stileTotali = StileNome(griglia, "totali");
        const bool aSinistra = totali.Sinistra < totali.Destra;
        for (int lato = 0; lato < 2; ++lato) {
            // True for the one pass whose side is to show the difference: the first pass when the
            // left is smaller, the second when the right is. The other pass writes two blank
            // cells, so the cells are still added from left to right.
            const bool qui = (lato == 0) == aSinistra;
            griglia->AddCell(qui ? quadratura : clsString(), etichette);
            griglia->AddCell(qui ? TestoSomma(Assoluto(totali.Sinistra - totali.Destra)) : clsString(), stileTotali);
        }
        griglia->SelectNextRow();
    }
    // Adjustments are listed on request and for closing values only; a print of opening values
    // ends here whatever stamparettifiche says.
    if (!rettifiche || iniziali)
        return;
    // Voci is joined twice under two names, once for the item an adjustment leaves and once for
    // the item it reaches. The left joins keep an adjustment whose item is not found.
    const auto elenco = ApriRighe(
        "select Rettifiche.Importo,Rettifiche.Descrizione,VociDa.Nome as VoceDa,VociA.Nome as VoceA from "
        "Rettifiche left join Voci as VociDa on Rettifiche.idDallaVoce=VociDa.idVoce left join Voci as VociA on "
        "Rettifiche.idAllaVoce=VociA.idVoce where Rettifiche.idEsercizio=" +
        esercizio + " order by Rettifiche.idRettifica");
    const int testo = StileNome(griglia, "testo");
    ScorriRighe(elenco.get(), [&](bool fine) {
        if (fine)
            return false;
        clsString riga = GetFieldAsString(elenco.get(), "Descrizione") + ": " +
                         TestoSomma(GetFieldAsCurrency(elenco.get(), "Importo").Val) + " euro";
        const clsString da = GetFieldAsString(elenco.get(), "VoceDa");
        const clsString a = GetFieldAsString(elenco.get(), "VoceA");
        // The two parts are added independently, so an adjustment with only one known item still
        // reads well, without a dangling "da" or "a".
        if (!da.IsEmpty())
            riga = riga + " da " + da;
        if (!a.IsEmpty())
            riga = riga + " a " + a;
        griglia->AddCell(riga, testo)->SetSpan(-1);
        // Three empty cells follow the text, so the row has four cells like the others.
        griglia->AddCells(3, testo, clsString());
        griglia->SelectNextRow();
        return true;
    });
}

void clsStampaBaseProspetti::StiliLiquidita(TVornPrinter* dispositivo)
{
    ChiediStiliProspetto(dispositivo, {"titoli", "etichette", "importi", "causali", "voci", "conti", "conti2",
                                       "stileetichsubtotali", "subtotali", "totali", "etichtotali", "etichette",
                                       "cellevuote"});
    // The balance styles are listed apart because each has its own frame word and a bold font,
    // while the names above take the common frame.
    constexpr std::pair<const char*, int> grassetti[] = {{"stilesaldi", 4176},
                                                         {"stilesaldiconto", 4176},
                                                         {"stileetichsaldi", 4356},
                                                         {"stilesaldiiniziali", 4116},
                                                         {"stileetichiniziali", 4356}};
    for (const auto& [nome, cornice] : grassetti)
        dispositivo->NeedStyle(clsString(nome), clsString("Verdana"), 10, cornice, vcl::TFontStyles(vcl::fsBold),
                               vcl::clBlack, 1, vcl::clBlack, vcl::clWhite, vcl::bsSolid, 0);
    // These two names differ by one letter from styles asked for just above; the rows use the
    // "stileetich" spelling.
    dispositivo->RemoveStyle(clsString("stileatichsaldi"));
    dispositivo->RemoveStyle(clsString("stileatichiniziali"));
    DefinisciVariabili(dispositivo, {{"colonnavoci", "500"}, {"colonnaimporti", "300"}});
    DefinisciTesti(dispositivo, kVariabiliLQ);
    // The rows take their balance labels from the difference, availability and debit texts, so
    // neither of these two names is read here.
    dispositivo->RemoveVar(clsString("txtLQsaldoattivo"));
    dispositivo->RemoveVar(clsString("txtLQsaldopassivo"));
}

void clsStampaBaseProspetti::AggiungiImportoLiquidita(TVornGrid* griglia, CelleRiservate& riservate,
                                                      db::Currency importo, const clsString& etichetta,
                                                      db::Currency& entrate, db::Currency& uscite,
                                                      db::Currency& entrateConto, db::Currency& usciteConto,
                                                      const char* stileEtichetta, const char* stileImporto,
                                                      bool aiTotali)
{
    // The sign chooses the side and is then dropped: -75 is printed as 75 among the outgoings, and
    // 0 counts as incoming.
    const bool uscita = importo.Val < 0;
    const Somma valore = Assoluto(importo.Val);
    // When set, the amount is added both to the totals of the whole statement and to those of the
    // account; otherwise the four references are left untouched.
    if (aiTotali) {
        (uscita ? uscite : entrate).Val += valore;
        (uscita ? usciteConto : entrateConto).Val += valore;
    }
    Colloca(griglia, riservate, uscita, etichetta, TestoSomma(valore), StileNome(griglia, stileEtichetta),
            StileNome(griglia, stileImporto));
}

void clsStampaBaseProspetti::RigheLiquidita(TVornGrid* griglia, bool nuova)
{
    const int voci = griglia->NeedVarInt(clsString("colonnavoci"), 500);
    const int importi = griglia->NeedVarInt(clsString("colonnaimporti"), 300);
    const clsString differenzaAttiva = TestoVariabile(griglia, "txtLQdifferenzaattiva", "Differenza attiva");
    const clsString differenzaPassiva = TestoVariabile(griglia, "txtLQdifferenzapassiva", "Differenza passiva");
    const clsString disponibile = TestoVariabile(griglia, "txtLQdisponib", "DISPONIBILITA' TOTALE");
    const clsString debito = TestoVariabile(griglia, "txtLQdebito", "SALDO A DEBITO TOTALE");
    const clsString disponibileConto = TestoVariabile(griglia, "txtLQdisponibconto", "DISPONIBILITA' CONTO");
    const clsString debitoConto = TestoVariabile(griglia, "txtLQdebitoconto", "SALDO A DEBITO CONTO");
    const clsString totEntrate = TestoVariabile(griglia, "txtLQtotentrate", "Totale entrate conto");
    const clsString totUscite = TestoVariabile(griglia, "txtLQtotuscite", "Totale uscite conto");
    const clsString totEntrateGen = TestoVariabile(griglia, "txtLQtotentrategen", "TOTALE ENTRATE");
    const clsString totUsciteGen = TestoVariabile(griglia, "txtLQtotuscitegen", "TOTALE USCITE");
    const clsString totSaldi = TestoVariabile(griglia, "txtLQtotsaldi", "TOTALE SALDI INIZIALI");
    if (nuova)
        PreparaGriglia(*this, griglia, "Liquidit\xE0", voci, importi);
    Intestazione(griglia, clsString("ENTRATE"), clsString("USCITE"));
    const std::string vero = sqlEngine->SqlTrue();
    const std::string falso = sqlEngine->SqlFalse();
    // Coalesce makes an unset exclusion flag count as false, so an account is left out only when
    // it is explicitly flagged.
    const auto conti = ApriRighe("select idConto,Nome from Conti where idCondominio=" +
                                 std::to_string(Gestione.idCondominio) + " and coalesce(Conti.bNoLiquid," + falso +
                                 ")<>" + vero + " order by " + OrdineNullPrima("Conti.Nome,Conti.idConto"));
    // Without accounts the heading stands alone, and no row of general totals is printed.
    if (conti == nullptr || conti->Eof())
        return;
    const std::string periodo =
        DbDateBetween(db::TDateTime{Gestione.Inizio}, db::TDateTime{Gestione.Fine}, false);
    db::Currency entrate;
    db::Currency uscite;
    Somma saldiIniziali = 0;
    bool completo = true;
    ScorriRighe(conti.get(), [&](bool fine) {
        if (fine)
            return false;
        const int idConto = GetFieldAsInt(conti.get(), "idConto");
        if (idConto == 0)
            return true;
        // The balance is taken at the day before the period begins, so movements of the first day
        // count once, in the period, and not in the opening balance too.
        const Somma iniziale = CalcolaSaldoConto(idConto, db::TDateTime{Gestione.Inizio - 1}, false).Val;
        saldiIniziali += iniziale;
        // Declared inside the walk, so each account starts from zero, while entrate and uscite
        // outside it keep growing across the accounts.
        db::Currency entrateConto;
        db::Currency usciteConto;
        CelleRiservate riservate;
        griglia->AddCell(GetFieldAsString(conti.get(), "Nome"), StileNome(griglia, "conti"));
        griglia->AddCell(clsString(), StileNome(griglia, "conti2"));
        griglia->AddCell(clsString(), StileNome(griglia, "conti"));
        griglia->AddCell(clsString(), StileNome(griglia, "conti2"));
        griglia->SelectNextRow();
        // Movements are summed by the name of their reason, with the sign of the reason applied.
        // Two reasons with the same name give one line: 300 in and 100 out show as 200 incoming.
        // Movements without a known reason, or whose reason has bSaldo set, are left out.
        const auto movimenti = ApriRighe(
            "select sum(MovCC.Importo*Causali.Segno) as Totale,Causali.Nome as Causale from MovCC left join "
            "Causali on MovCC.idCausale=Causali.idCausale where MovCC.idConto=" +
            std::to_string(idConto) + " and Causali.idCausale is not null and coalesce(Causali.bSaldo," + falso +
            ")=" + falso + " and MovCC.Data " + periodo + " group by Causali.Nome order by " +
            OrdineNullPrima("Causali.Nome"));
        if (movimenti == nullptr) {
            // Stops the walk over the accounts and, through the flag, the general totals as well,
            // since these would lack this account and those after it.
            completo = false;
            return false;
        }
        ScorriRighe(movimenti.get(), [&](bool fineMovimenti) {
            if (fineMovimenti)
                return false;
            const clsString causale = GetFieldAsString(movimenti.get(), "Causale");
            const db::Currency totale = GetFieldAsCurrency(movimenti.get(), "Totale");
            // A line is dropped only when it has neither a name nor an amount; a named reason
            // whose movements cancel out is still shown with 0.
            if (!causale.IsEmpty() || totale.Val != 0)
                AggiungiImportoLiquidita(griglia, riservate, totale, causale, entrate, uscite, entrateConto,
                                         usciteConto, "causali", "importi", true);
            return true;
        });
        // Forgets the places still free among the movements. Otherwise the opening balance below
        // could land beside one of them, above the subtotals.
        riservate = CelleRiservate();
        // Emptying both label texts in the settings removes the subtotal row.
        if (!totEntrate.IsEmpty() || !totUscite.IsEmpty()) {
            Coppia(griglia, totEntrate, entrateConto.Val, "stileetichsubtotali", "subtotali");
            Coppia(griglia, totUscite, usciteConto.Val, "stileetichsubtotali", "subtotali");
            griglia->SelectNextRow();
        }
        if (iniziale != 0) {
            db::Currency nessuna;
            AggiungiImportoLiquidita(griglia, riservate, db::Currency::FromScaled(iniziale),
                                     clsString("Saldo iniziale"), nessuna, nessuna, nessuna, nessuna,
                                     "stileetichiniziali", "stilesaldiiniziali", false);
        }
        // An account without movements skips the difference row and goes straight to its balance.
        if (entrateConto.Val != 0 || usciteConto.Val != 0) {
            RigaConSegno(griglia, entrateConto.Val - usciteConto.Val, differenzaAttiva, differenzaPassiva,
                         "stileetichsaldi", "stilesaldi");
            griglia->SelectNextRow();
        }
        // Opening 200, incoming 500 and outgoing 800 give -100, printed on the right as 100 with
        // the debit label.
        RigaConSegno(griglia, iniziale + entrateConto.Val - usciteConto.Val, disponibileConto, debitoConto,
                     "stileetichsaldi", "stilesaldiconto");
        return true;
    });
    if (!completo)
        return;
    // A whole blank row separates the last account from the general totals.
    CoppiaVuota(griglia);
    CoppiaVuota(griglia);
    griglia->SelectNextRow();
    // Both labels are the same because the sign of the summed opening balances changes only the
    // side.
    RigaConSegno(griglia, saldiIniziali, totSaldi, totSaldi, "etichtotali", "totali");
    Coppia(griglia, totEntrateGen, entrate.Val, "etichtotali", "totali");
    Coppia(griglia, totUsciteGen, uscite.Val, "etichtotali", "totali");
    griglia->SelectNextRow();
    // Equals the sum of the closing balances printed for the accounts, since each of them adds its
    // own opening balance, income and outgoings.
    RigaConSegno(griglia, entrate.Val - uscite.Val + saldiIniziali, disponibile, debito, "etichtotali", "totali");
    griglia->SelectNextRow();
}

// Takes the row method as a member pointer, so the four statements share the same frame: wait
// cursor, progress title, rows on a cleared grid, final title. The wait object lives until the
// method returns and so covers the whole build.
void clsStampaBaseProspetti::CreaProspetto(void (clsStampaBaseProspetti::*righe)(TVornGrid*, bool),
                                           const char* titolo)
{
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    (this->*righe)(Griglia, true);
    ImpostaTitoloAnteprima(clsString(titolo));
}
