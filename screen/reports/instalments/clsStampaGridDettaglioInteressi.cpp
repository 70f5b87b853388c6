/*
 * Prints the interest rows of the current Gestione, grouped by person and, within the person, by
 * unit, with amounts, days and their products. CreaRighe lays out the page frame and the column
 * headings, then walks the sorted query once, closing a group when its key changes and once more
 * at the end. Cells are placed by links to other cells rather than by coordinates, so they must be
 * created in an order where each finds its neighbours already there. ImpostaStili must have run
 * before, as it supplies the style handles and the column widths.
 */
#include "screen/reports/instalments/clsStampaGridDettaglioInteressi.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/Gestione.h"
#include "engine/common/MouseWait.h"
#include "engine/common/UtilText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/Graphics.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornWord.h"
#include "engine/recalc/Ricalcolo.h"
#include "screen/reports/instalments/StampeRate.h"

#include <array>
#include <string>

using condavero::clsCell;
using vornbase::clsString;
using namespace rate;

namespace {

// The columns from left to right.
enum Colonna { CNome, CInt, CData, CGiorni, CImporto, CNumeri, CTipo, CColonne };

// The flag says whether the currency sign is wanted: the amounts and the interest ask for it, the
// products of amount and days do not.
clsString Euro(db::Currency importo, bool valuta)
{
    return clsString::FromStdString(condavero::ImportoConValuta(importo, valuta, "\x80"));
}

}  // namespace

void clsStampaGridDettaglioInteressi::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    ChiediStili(*this, {"default", "testata", "piede", "titoli", "totali", "righe", "spazi", "importi", "date",
                        "nomi", "-numeri", "+numeri", "rientri"});
    Dispositivo->RemoveVar(clsString("larghezzacolonne"));
    // These defaults are repeated in the array predefinite of CreaRighe, so a width changed here
    // is to be changed there too.
    DichiaraVariabili(*this, {{"colonnatipi", "300"},
                              {"colonnanumeri", "350"},
                              {"colonnaimporti", "350"},
                              {"colonnagiorni", "200"},
                              {"colonnadate", "250"},
                              {"colonnaunita", "200"}});
}

void clsStampaGridDettaglioInteressi::CreaRighe()
{
    // Holds the wait state until the method is left, by an exception too.
    condavero::clsMouseWait attesa;
    // Drops the cells of an earlier build, which would otherwise stay beside the new ones.
    Documento->DestroyCells();
    const clsString titolo("Dettaglio Interessi");
    const auto cella = [this](const clsString& testo, const char* stile, int destra, int sotto, int opzioni) {
        return Documento->AddCell(testo, Stile(*this, stile), vcl::Rect(0, 0, destra, sotto), 0, opzioni, 0,
                                  clsString(), 1, 0, 0, 0, 0);
    };
    clsCell* testata = StampaTestataModulo(titolo, false, false, vornbase::EmptyInts());
    clsCell* banda = cella(clsString(), "spazi", 0, 50, 0x284);
    banda->AddLinkCell(testata, 0x8, 20);
    clsCell* piede = StampaPiedeModulo();
    // The body is tied to the band above and to the footer below, which is why both are created
    // first.
    clsCell* corpo = cella(clsString(), "spazi", 0, 0, 0x284);
    corpo->AddLinkCell(banda, 0x8, 0);
    corpo->AddLinkCell(piede, 0x4000, 20);

    // The cell each column hangs from. It starts as the heading, and only the name column moves on
    // later, to the latest person's name.
    std::array<clsCell*, CColonne> ultime{};
    const std::pair<Colonna, std::pair<const char*, const char*>> intestazioni[] = {
        {CTipo, {"TIPO", "colonnatipi"}},       {CNumeri, {"NUMERI", "colonnanumeri"}},
        {CImporto, {"IMPORTO", "colonnaimporti"}}, {CGiorni, {"GIORNI", "colonnagiorni"}},
        {CData, {"DATA", "colonnadate"}},       {CInt, {"INT.", "colonnaunita"}}};
    const int predefinite[CColonne] = {0, 200, 250, 200, 350, 350, 300};
    clsCell* precedente = nullptr;
    // The headings go from right to left: TIPO hangs from the band and each following one from the
    // heading just made. The name heading, made last, gets no width of its own and is tied to the
    // band and to INT.
    for (const auto& [colonna, testi] : intestazioni) {
        clsCell* c = cella(clsString(testi.first), "titoli",
                           Documento->GetVarInt(clsString(testi.second), predefinite[colonna]), 0, 0x4);
        if (precedente == nullptr)
            c->AddLinkCell(banda, 0xC20, 0);
        else
            c->AddLinkCell(precedente, 0xC01, 0);
        ultime[colonna] = precedente = c;
    }
    clsCell* nomi = cella(clsString(), "titoli", 0, 0, 0x4);
    nomi->AddLinkCell(banda, 0xC10, 0);
    nomi->AddLinkCell(ultime[CInt], 0x1000, 0);
    ultime[CNome] = nomi;

    // One cell of a row: riga is a cell already in that row, or null to begin a new one, and sopra
    // is the name cell it goes under, or null.
    const auto corpoCella = [&](const clsString& testo, Colonna colonna, clsCell* riga, clsCell* sopra,
                                const char* stile) {
        return Documento->LinkBodyCell(testo, corpo, ultime[colonna], riga, sopra, Stile(*this, stile), 0, 0);
    };
    // A label spanning INT. and DATA with its interest under GIORNI; the totals of the row beside them.
    const auto rigaTotali = [&](const clsString& etichetta, db::Currency interesse, db::Currency importo,
                                db::Currency numeri, clsCell* sopra) {
        clsCell* label = cella(etichetta, "titoli", 10, 10, 0x40);
        label->AddLinkCell(ultime[CInt], 0x108, 0);
        label->AddLinkCell(ultime[CGiorni], 0x1000, 0);
        // The person's totals go under the unit's totals when those were printed in the same pass;
        // otherwise there is no cell to hang from.
        if (sopra != nullptr)
            label->AddLinkCell(sopra, 0x8, 0);
        clsCell* mora = cella(Euro(interesse, true), "totali", 10, 10, 0x40);
        mora->AddLinkCell(ultime[CGiorni], 0x308, 0);
        mora->AddLinkCell(label, 0xC00, 0);
        // An interest of more lines than its label makes the row as tall: the rows below start after it.
        clsCell* riga = corpoCella(clsString(), CNome, label, nullptr, "rientri");
        for (clsCell* c : {riga, corpoCella(Euro(importo, true), CImporto, label, nullptr, "totali"),
                           corpoCella(Euro(numeri, false), CNumeri, label, nullptr, "totali")})
            c->AddLinkCell(mora, 0x800000, 0);
        return riga;
    };

    // The grouping below relies on this order: the rows of a person, and of a unit within the
    // person, must be adjacent. Sorting by idPersona after the names keeps people of the same name
    // apart. The left joins keep interest rows that have no matching person or unit.
    const auto righe = ApriRighe(
        "select Nominativo,NomePrivacy,Interessi.idPersona,Interno,Interessi.idUnita,Interessi.Data,"
        "Interessi.Importo,Giorni,TipoRiga from Interessi left join Persone on Persone.idPersona=Interessi.idPersona "
        "left join Unita on Unita.idUnita=Interessi.idUnita where Interessi.idGestione=" +
        std::to_string(Gestione.idGestione) + " order by NomePrivacy,Nominativo,Interessi.idPersona,Interno,"
        "Interessi.idUnita,Interessi.Data,TipoRiga");
    // -1 means that no group is open, so the first row has nothing to close.
    int personaPrecedente = -1;
    int unitaPrecedente = -1;
    int righeUnita = 0;
    int gruppiPersona = 0;
    int totaliUnita = 0;
    db::Currency importoUnita, numeriUnita, importoPersona, numeriPersona, interessePersona;
    clsString nomePersona;
    clsString interno;
    clsCell* cellaNome = nullptr;
    // The end pass comes with fine true and no row to read, which is why the ids become -1 and the
    // function returns before any field is read.
    ScorriRighe(righe.get(), [&](bool fine) {
        db::TDataSet* r = righe.get();
        const int idPersona = fine ? -1 : GetFieldAsInt(r, "idPersona");
        const int idUnita = fine ? -1 : GetFieldAsInt(r, "idUnita");
        clsCell* etichettaUnita = nullptr;
        // The person is compared too, because two people in a row may have the same unit. The unit
        // is closed before the person, whose totals need its interest.
        if (fine || idUnita != unitaPrecedente || idPersona != personaPrecedente) {
            if (unitaPrecedente != -1) {
                // Every unit group's interest counts for the person, one row or several.
                const db::Currency interesse =
                    db::Currency::FromScaled(CalcolaInteresse(Gestione, -numeriUnita.Val));
                interessePersona.Val += interesse.Val;
                // A group of one row gets no totals of its own, as they would only repeat that
                // row. The label can use interno because it still holds the previous row's value.
                if (righeUnita > 1) {
                    etichettaUnita = rigaTotali(clsString("Mora ") + Gestione.SimboloValuta + " " + interno,
                                                interesse, importoUnita, numeriUnita, nullptr);
                    ++totaliUnita;
                }
                ++gruppiPersona;
            }
            importoUnita = numeriUnita = db::Currency();
            unitaPrecedente = idUnita;
            righeUnita = 0;
        }
        if (fine || idPersona != personaPrecedente) {
            // The person's own row, unless its only unit group has printed the interest already.
            if (personaPrecedente != -1 && (gruppiPersona > 1 || totaliUnita == 0))
                rigaTotali(clsString("Mora ") + nomePersona, interessePersona, importoPersona, numeriPersona,
                           etichettaUnita);
            importoPersona = numeriPersona = interessePersona = db::Currency();
            gruppiPersona = totaliUnita = 0;
            if (fine)
                return false;
            nomePersona = NomePersona(r);
            cellaNome = cella(nomePersona, "nomi", 10, 10, 0x40);
            cellaNome->AddLinkCell(ultime[CNome], 0x8, 20);
            cellaNome->AddLinkCell(corpo, 0x80300, 0);
            // The next person's name will hang from this one.
            ultime[CNome] = cellaNome;
            personaPrecedente = idPersona;
        }
        interno = GetFieldAsString(r, "Interno");
        // The stored sign is turned round: -100.00 over 30 days prints as 100.00 with 3000 as its
        // product.
        const db::Currency importo = db::Currency::FromScaled(-GetFieldAsCurrency(r, "Importo").Val);
        const int giorni = GetFieldAsInt(r, "Giorni");
        const db::Currency numeri = db::Currency::FromScaled(importo.Val * giorni);
        const clsString tipo = GetFieldAsString(r, "TipoRiga");
        // The blank cell begins the row; each of the following cells names one made before it, so
        // their order matters.
        clsCell* rientro = corpoCella(clsString(), CNome, nullptr, cellaNome, "rientri");
        clsCell* unita = corpoCella(interno, CInt, rientro, cellaNome, "righe");
        clsCell* data =
            corpoCella(clsString::FromStdString(GetFieldAsShortDateText(r, "Data")), CData, unita, cellaNome, "date");
        clsCell* cellaGiorni = corpoCella(clsString().AssignNumber(giorni), CGiorni, data, cellaNome, "righe");
        clsCell* cellaImporto = corpoCella(Euro(importo, true), CImporto, cellaGiorni, cellaNome, "importi");
        // A product of exactly zero takes the "-numeri" style.
        corpoCella(Euro(numeri, false), CNumeri, cellaGiorni, cellaNome, numeri.Val > 0 ? "+numeri" : "-numeri");
        // R and V are written out in words; any other code is printed as it is.
        corpoCella(tipo == clsString("R")   ? clsString("Rata")
                   : tipo == clsString("V") ? clsString("Versamento")
                                            : tipo,
                   CTipo, cellaImporto, cellaNome, "righe");
        // Added after the closing above, so the first row of a new group does not count in the old
        // one.
        importoUnita.Val += importo.Val;
        importoPersona.Val += importo.Val;
        numeriUnita.Val += numeri.Val;
        numeriPersona.Val += numeri.Val;
        // Only a person's first row hangs from the name; the later ones get null and follow on.
        cellaNome = nullptr;
        ++righeUnita;
        return true;
    });
    // Shown only when every cell and link is in place.
    Documento->Preview();
    ImpostaTitoloAnteprima(titolo);
}
