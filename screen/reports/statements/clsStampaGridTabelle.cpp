/*
 * Lists the year's tables by name, one row each, with their type and UM. ImpostaStili declares the
 * styles and width variables that CreaRighe reads back; the build then writes the heading row,
 * walks the query and opens the preview itself.
 */
#include "screen/reports/statements/clsStampaGridTabelle.h"

#include "engine/state/Gestione.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/routines/TestiTipi.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/statements/StampeGriglia.h"

using vornbase::clsString;

void clsStampaGridTabelle::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "colonne"});
    // Each column has its own width variable, so these two are taken out of the device's set.
    Dispositivo->RemoveVar(clsString("numerocolonne"));
    Dispositivo->RemoveVar(clsString("larghezzacolonne"));
    DichiaraVariabili(*this, {{"colonnatabelle", "700"}, {"colonnatipo", "350"}, {"colonnaum", "350"}});
}

void clsStampaGridTabelle::CreaRighe()
{
    const clsString titolo("Tabelle");
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    // The fallback widths repeat the defaults declared in ImpostaStili and have to be changed
    // together with them.
    const int larghezze[] = {Griglia->GetVarInt(clsString("colonnatabelle"), 700),
                             Griglia->GetVarInt(clsString("colonnatipo"), 350),
                             Griglia->GetVarInt(clsString("colonnaum"), 350)};
    // One title row is declared, so the three headings must fill row 0 before SelectNextRow moves
    // on to the data.
    Griglia->SetTitleRows(1);
    for (int colonna = 0; colonna < 3; ++colonna)
        Griglia->SetColumnWidthDmm(colonna, larghezze[colonna]);
    Griglia->SelectFirstCell();
    StampaTestataTitolo(titolo);
    StampaPiedeGriglia();
    const int titoli = Stile(*this, "titoli");
    for (const char* intestazione : {"TABELLA", "TIPO", "UM"})
        Griglia->AddCell(clsString(intestazione), titoli);
    Griglia->SelectNextRow();
    const auto righe =
        ApriRighe("select * from Tabelle where idEsercizio=" + std::to_string(Gestione.idEsercizio) + " order by " +
                  OrdineNullPrima("Nome"));
    const int colonne = Stile(*this, "colonne");
    ScorriRighe(righe.get(), [&](bool fine) {
        if (fine)
            return false;
        Griglia->AddCell(GetFieldAsString(righe.get(), "Nome"), colonne);
        // Tipo is a one-letter code; its first character is turned into a readable description.
        Griglia->AddCell(DescrizioneTipoTabella(PrimoCarattereCampo(righe.get(), "Tipo")), colonne);
        Griglia->AddCell(GetFieldAsString(righe.get(), "UM"), colonne);
        Griglia->SelectNextRow();
        return true;
    });
    ImpostaTitoloAnteprima(titolo);
    Griglia->Preview();
}
