/*
 * Prints the year's flagged items at their closing values in two layouts that share one query.
 * Each build sets widths, header and footer, reads the items, then walks them with ScorriRighe,
 * whose callback is also called with fine set when the rows are over. Both walks lean on the
 * query's order, in which items with a positive AttPass come before the rest. The side-by-side
 * layout keeps a row counter for each side, while the stacked one keeps a single running sum that
 * is closed and restarted at the first liability.
 */
#include "screen/reports/statements/clsStampaGridStatoPatrimoniale.h"

#include "engine/state/Gestione.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

#include <algorithm>
#include <memory>
#include <string>

using vornbase::clsString;

namespace {

const clsString kTitoloStato("Stato Patrimoniale");

// The items of the year flagged for the balance sheet, assets first.
std::unique_ptr<db::TDataSet> VociStato()
{
    // The descending AttPass lets the stacked layout pass to the liabilities once, with no asset
    // coming after them. Both builds test the result for null and then stop with just the title
    // set.
    return ApriRighe("select Tipo,Nome,Iniziale,Finale,Manuale,Segno,AttPass from Voci where idEsercizio=" +
                     std::to_string(Gestione.idEsercizio) + " and StampaSuStato=" + sqlEngine->SqlTrue() +
                     " order by " + OrdineNullPrima("AttPass desc,Nome"));
}

// Drops the sign on the scaled integer itself, so a closing value of -250.00 is printed and summed
// as 250.00 on the side that AttPass gives the item.
db::Currency AssolutoStato(db::Currency valore)
{
    return db::Currency::FromScaled(valore.Val < 0 ? -valore.Val : valore.Val);
}

clsString EuroStato(db::Currency valore)
{
    return TestoImporto(valore, true);
}

}  // namespace

void clsStampaGridStatoPatrimoniale::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    // CreaRighe looks these names up through Stile, so a style used there has to be asked for
    // here.
    ChiediStili(*this, {"titoli", "totali", "voci", "importi", "cellevuote"});
    DichiaraVariabili(*this, {{"colonnevoci", "680"}, {"colonneimporti", "300"}});
}

void clsStampaGridStatoPatrimoniale::CreaRighe()
{
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    const int voci = Griglia->GetVarInt(clsString("colonnevoci"), 680);
    const int importi = Griglia->GetVarInt(clsString("colonneimporti"), 280);
    Griglia->SetTitleRows(0);
    // The four columns take the amount width first and the name columns 0 and 2 are set
    // afterwards; in the other order the name widths would be lost.
    Griglia->SetColumnsWidthDmm(4, importi);
    Griglia->SetColumnWidthDmm(0, voci);
    Griglia->SetColumnWidthDmm(2, voci);
    Griglia->SelectFirstCell();
    StampaTestataTitolo(kTitoloStato);
    StampaPiedeGriglia();
    const auto righe = VociStato();
    if (righe == nullptr) {
        ImpostaTitoloAnteprima(kTitoloStato);
        return;
    }
    db::Currency attivita;
    db::Currency passivita;
    // The last item row of each side; 0 while the side has none.
    int ultimaAttivita = 0;
    int ultimaPassivita = 0;
    int attPass = 0;
    bool primo = true;
    ScorriRighe(righe.get(), [&](bool fine) {
        if (fine)
            return false;
        db::TDataSet* riga = righe.get();
        const int lato = GetFieldAsInt(riga, "AttPass");
        const bool attivo = lato > 0;
        const int colonna = attivo ? 0 : 2;
        // A new AttPass value opens its side with a heading in the top row, at column 0 for assets
        // or 2 for liabilities. primo makes the first item do so even when its AttPass equals the
        // starting 0 of attPass.
        if (primo || lato != attPass) {
            Griglia->SelectFirstCell();
            Griglia->SetSelColIndex(colonna);
            Griglia->AddCell(clsString(attivo ? "ATTIVITA'" : "PASSIVITA'"), Stile(*this, "titoli"));
            attPass = lato;
            primo = false;
        }
        // Each side counts its own rows, so the first liability lands in row 1 beside the first
        // asset. Raising the count before use keeps row 0 for the headings.
        int& ultima = attivo ? ultimaAttivita : ultimaPassivita;
        ++ultima;
        const db::Currency importo = AssolutoStato(GetFieldAsCurrency(riga, "Finale"));
        (attivo ? attivita : passivita).Val += importo.Val;
        Griglia->SetSelRowIndex(ultima);
        Griglia->SetSelColIndex(colonna);
        Griglia->AddCell(GetFieldAsString(riga, "Nome"), Stile(*this, "voci"));
        Griglia->AddCell(EuroStato(importo), Stile(*this, "importi"));
        return true;
    });
    // The shorter side is padded with blank cells down to the longer one. With three assets and
    // one liability, rows 2 and 3 get two blanks from column 2, and the totals go to row 5,
    // leaving row 4 free.
    const int ultima = std::max(ultimaAttivita, ultimaPassivita);
    const int vuote = Stile(*this, "cellevuote");
    for (int riga = 1; riga <= ultima; ++riga)
        for (int lato = 0; lato < 2; ++lato)
            if (riga > (lato == 0 ? ultimaAttivita : ultimaPassivita)) {
                Griglia->SetSelRowIndex(riga);
                Griglia->SetSelColIndex(lato * 2);
                Griglia->AddCells(2, vuote, clsString());
            }
    Griglia->SetSelRowIndex(ultima + 2);
    Griglia->SetSelColIndex(0);
    Griglia->AddCell(clsString("Totale Attivit\xE0"), Stile(*this, "titoli"));
    Griglia->AddCell(EuroStato(attivita), Stile(*this, "totali"));
    Griglia->AddCell(clsString("Totale Passivit\xE0"), Stile(*this, "titoli"));
    Griglia->AddCell(EuroStato(passivita), Stile(*this, "totali"));
    Griglia->SelectNextRow();
    // Two blanks fill the asset half, so the balancing line stands under the liabilities. It is
    // assets less liabilities: 150.00 and 120.00 give 30.00.
    Griglia->AddCells(2, vuote, clsString());
    Griglia->AddCell(clsString("Totale a Pareggio"), Stile(*this, "titoli"));
    Griglia->AddCell(EuroStato(db::Currency::FromScaled(attivita.Val - passivita.Val)), Stile(*this, "totali"));
    Griglia->SelectNextRow();
    ImpostaTitoloAnteprima(kTitoloStato);
}

void clsStampaGridStatoPatrimoniale2::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "totali", "voci", "importi", "cellevuote"});
    DichiaraVariabili(*this, {{"colonnevoci", "750"}, {"colonneimporti", "320"}});
}

void clsStampaGridStatoPatrimoniale2::CreaRighe()
{
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    Griglia->SetTitleRows(0);
    Griglia->SetColumnWidthDmm(0, Griglia->GetVarInt(clsString("colonnevoci"), 750));
    Griglia->SetColumnWidthDmm(1, Griglia->GetVarInt(clsString("colonneimporti"), 320));
    Griglia->SelectFirstCell();
    StampaTestataTitolo(kTitoloStato);
    StampaPiedeGriglia();
    const auto righe = VociStato();
    if (righe == nullptr) {
        ImpostaTitoloAnteprima(kTitoloStato);
        return;
    }
    const int vuote = Stile(*this, "cellevuote");
    // Writes one label and value row and moves to the next; a null stileValore gives the value
    // cell the blank style, as the two headings need.
    const auto riga = [&](const char* testo, const char* stile, const clsString& valore, const char* stileValore) {
        Griglia->AddCell(clsString(testo), Stile(*this, stile));
        Griglia->AddCell(valore, stileValore != nullptr ? Stile(*this, stileValore) : vuote);
        Griglia->SelectNextRow();
    };
    const auto vuota = [&]() {
        Griglia->AddCells(2, vuote, clsString());
        Griglia->SelectNextRow();
    };
    // somma belongs to the side being printed, while attivita keeps the assets' total for the
    // balancing line once the walk has left them.
    db::Currency attivita;
    db::Currency somma;
    bool passive = false;
    // The liabilities' heading and the assets' total, once, before the first liability or at the end.
    const auto apriPassivita = [&]() {
        riga("Totale Attivit\xE0", "titoli", EuroStato(somma), "totali");
        vuota();
        riga("PASSIVITA'", "titoli", clsString(), nullptr);
        // The assets' total is printed and saved before somma restarts from zero; clearing it
        // earlier would lose both.
        attivita = somma;
        somma = db::Currency();
        passive = true;
    };
    riga("ATTIVITA'", "titoli", clsString(), nullptr);
    ScorriRighe(righe.get(), [&](bool fine) {
        if (fine)
            return false;
        db::TDataSet* r = righe.get();
        // An AttPass of 0 or less counts as a liability. If the very first item is one, the assets
        // close with a total of zero.
        if (!passive && GetFieldAsInt(r, "AttPass") <= 0)
            apriPassivita();
        const db::Currency importo = AssolutoStato(GetFieldAsCurrency(r, "Finale"));
        somma.Val += importo.Val;
        Griglia->AddCell(GetFieldAsString(r, "Nome"), Stile(*this, "voci"));
        Griglia->AddCell(EuroStato(importo), Stile(*this, "importi"));
        Griglia->SelectNextRow();
        return true;
    });
    // With no liability met, or no items at all, the switch is made here, so both headings and
    // both totals still appear.
    if (!passive)
        apriPassivita();
    riga("Totale Passivit\xE0", "titoli", EuroStato(somma), "totali");
    vuota();
    riga("Totale a Pareggio", "titoli", EuroStato(db::Currency::FromScaled(somma.Val - attivita.Val)), "totali");
    ImpostaTitoloAnteprima(kTitoloStato);
}
