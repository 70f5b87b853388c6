/*
 * Prints up to four financial statements one after another in a single grid of two label and
 * amount pairs. ImpostaStili gathers the styles of all four and declares the switches; CreaRighe
 * then walks a table of sections, skips those switched off, breaks the page where asked, prints
 * the title and hands the grid to the base-class method that writes the rows.
 */
#include "screen/reports/statements/clsStampaGridRendiconto.h"

#include "engine/common/MouseWait.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/SlotStili.h"

using vornbase::clsString;

clsString clsStampaGridRendiconto::NomeModulo()
{
    return clsString("Rendiconto");
}

void clsStampaGridRendiconto::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    Dispositivo->NeedStyle(clsString("stiletitoligenerali"), kCorniceStile);
    StiliContoEconomico(Dispositivo);
    StiliRiepilogoFinanziario(Dispositivo);
    StiliStatoPatrimoniale2013(Dispositivo);
    StiliLiquidita(Dispositivo);
    // Sections start switched on and page breaks switched off, the same defaults that CreaRighe
    // uses when reading them.
    for (const char* sezione : {"stampaeconomico", "stampafinanziario", "stampapatrimoniale", "stampaliquid"})
        Dispositivo->NeedVar(clsString(sezione), clsString("1"));
    for (const char* salto : {"saltopaginafinanz", "saltopaginapatrim", "saltopaginaliquid"})
        Dispositivo->NeedVar(clsString(salto), clsString("0"));
}

void clsStampaGridRendiconto::StampaTitoloSezione(const clsString& titolo, bool separatore)
{
    const int vuote = Griglia->NeedStyle(clsString("cellevuote"), kCorniceStile);
    if (separatore) {
        Griglia->SelectNextRow();
        Griglia->AddCells(-1, vuote, clsString());
    }
    // Moves on from the row that the previous block left selected, so the title always starts a
    // row of its own.
    Griglia->SelectNextRow();
    Griglia->AddCell(titolo, Griglia->NeedStyle(clsString("stiletitoligenerali"), kCorniceStile))->SetSpan(1);
    Griglia->AddCells(-1, vuote, clsString());
    Griglia->SelectNextRow();
}

void clsStampaGridRendiconto::CreaRighe()
{
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    const int voci = Griglia->GetVarInt(clsString("colonnavoci"), 700);
    const int importi = Griglia->GetVarInt(clsString("colonnaimporti"), 300);
    const auto acceso = [this](const char* nome, bool predefinito) {
        return Griglia->GetVarBool(clsString(nome), predefinito);
    };
    Griglia->DestroyRows();
    Griglia->SetTitleRows(1);
    // Even columns take the label width and odd ones the amount width: 700, 300, 700, 300 by
    // default.
    for (int colonna = 0; colonna < 4; ++colonna)
        Griglia->SetColumnWidthDmm(colonna, colonna % 2 == 0 ? voci : importi);
    Griglia->SelectFirstCell();
    StampaTestataTitolo(clsString("Rendiconto"));
    StampaPiedeGriglia();
    struct Sezione {
        const char* Accesa;
        const char* Salto;
        const char* Titolo;
        // Member pointer called on this object in the loop below, so the order of the table is the
        // order of printing.
        void (clsStampaBaseProspetti::*Righe)(condavero::TVornGrid*, bool);
    };
    const Sezione sezioni[] = {
        {"stampaeconomico", nullptr, "CONTO ECONOMICO", &clsStampaBaseProspetti::RigheContoEconomico},
        {"stampafinanziario", "saltopaginafinanz", "RIEPILOGO FINANZIARIO",
         &clsStampaBaseProspetti::RigheRiepilogoFinanziario},
        {"stampapatrimoniale", "saltopaginapatrim", "STATO PATRIMONIALE",
         &clsStampaBaseProspetti::RigheStatoPatrimoniale2013},
        {"stampaliquid", "saltopaginaliquid", "LIQUIDITA'", &clsStampaBaseProspetti::RigheLiquidita},
    };
    // True when a section has already been printed on the current page. It stops a page break
    // before the first printed section, and it is cleared after a break so that the new page does
    // not open with a blank separator row.
    bool precede = false;
    for (const Sezione& sezione : sezioni) {
        if (!acceso(sezione.Accesa, true))
            continue;
        if (sezione.Salto != nullptr && acceso(sezione.Salto, false) && precede) {
            Griglia->SelectNextPage();
            precede = false;
        }
        StampaTitoloSezione(clsString(sezione.Titolo), precede);
        (this->*sezione.Righe)(Griglia, false);
        precede = true;
    }
    ImpostaTitoloAnteprima(clsString("Rendiconto"));
}
