/*
 * Prints a receipt for the entry whose id is in Parametro, as one column of captions and values
 * written twice down the page. CreaRighe reads the entry once and the loop over the two copies
 * uses the same record, so both carry the same data. Two small helpers write the cells and leave
 * the selection on a fresh row, which is what the next step expects.
 */
#include "screen/reports/instalments/clsStampaGridRicevuta.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/instalments/StampeRate.h"

#include <string>

using vornbase::clsString;
using namespace rate;

void clsStampaGridRicevuta::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"titoli", "etichette", "cellevuote"});
    DichiaraVariabili(*this, {{"larghezza", "2000"}, {"SpaziaRighe", "0"}, {"SaltaRighe", "2"}});
}

void clsStampaGridRicevuta::CreaRighe()
{
    condavero::clsMouseWait attesa;
    const clsString titolo("Ricevuta");
    // The entry is opened before the grid is emptied, so a query that gives no result set leaves
    // the existing rows in place.
    const auto movimento = ApriRighe("select * from Movimenti where idMovimento=" + std::to_string(Parametro));
    if (movimento == nullptr)
        return;
    Griglia->DestroyRows();
    // An entry that does not exist gets no receipt of 0,00 €.
    if (movimento->Eof()) {
        condavero::MostraMessaggio(clsString("Il movimento da stampare non esiste pi\xF9."), true, false);
        ImpostaTitoloAnteprima(titolo);
        return;
    }
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    const int spazia = Griglia->GetVarInt(clsString("SpaziaRighe"), 0);
    const int salta = Griglia->GetVarInt(clsString("SaltaRighe"), 2);
    Griglia->SetTitleRows(1);
    Griglia->SetColumnWidthDmm(0, Griglia->GetVarInt(clsString("larghezza"), 2000));
    Griglia->SelectFirstCell();
    StampaTestataGriglia(titolo, false, false, false, vornbase::EmptyInts());
    StampaPiedeGriglia();
    Griglia->SelectNextRow();

    db::TDataSet* m = movimento.get();
    const int idPersona = GetFieldAsInt(m, "idPersona");
    // With no person on the entry the payer stays empty and the second query is not run.
    const clsString pagatore =
        idPersona == 0 ? clsString()
                       : clsString::FromStdString(SelectString("select Nominativo from Persone where idPersona=" +
                                                               std::to_string(idPersona)));
    const int etichette = Stile(*this, "etichette");
    // Writes one value and then SpaziaRighe blank rows; with 0 there are none.
    const auto valore = [&](const clsString& testo) {
        Griglia->AddCell(testo, etichette);
        Griglia->SelectNextRow();
        for (int i = 0; i < spazia; ++i) {
            Griglia->AddCell(clsString(), Stile(*this, "cellevuote"));
            Griglia->SelectNextRow();
        }
    };
    // One item takes a caption row, a value row and the blanks: with SpaziaRighe at 1 that is
    // three rows, so the five items of a copy take fifteen.
    const auto voce = [&](const char* didascalia, const clsString& testo) {
        Griglia->AddCell(clsString(didascalia), Stile(*this, "titoli"));
        Griglia->SelectNextRow();
        valore(testo);
    };
    for (int copia = 0; copia < 2; ++copia) {
        // The heading comes from the condominium, year and account currently open, not from the
        // entry that was read.
        Griglia->AddCell(Gestione.NomeCondominio + " - " + Gestione.DescrizioneEsercizio + " " +
                             Gestione.DescrizioneGestione,
                         etichette);
        Griglia->SelectNextRow();
        voce("Ricevuta Numero", clsString().AssignNumber(GetFieldAsInt(m, "Ricevuta")));
        voce("Data", clsString::FromStdString(GetFieldAsShortDateText(m, "Data")));
        voce("Ricevo dal sig./sig.ra", pagatore);
        voce("La somma di", Importo(GetFieldAsCurrency(m, "Importo"), true));
        voce("Causale e Note", GetFieldAsString(m, "NoteBrevi"));
        if (copia == 0) {
            // The gap between the copies, SaltaRighe rows high. It belongs after the first copy
            // alone; the second ends with the line saying whom it is for.
            for (int i = 0; i < salta; ++i) {
                Griglia->AddCell(clsString(), Stile(*this, "cellevuote"));
                Griglia->SelectNextRow();
            }
        } else {
            Griglia->SelectNextRow();
            Griglia->AddCell(clsString("Copia per ") + Gestione.NomeCondominio, etichette);
        }
    }
    ImpostaTitoloAnteprima(titolo);
}
