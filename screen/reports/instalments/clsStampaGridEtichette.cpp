/*
 * Fills a grid with address labels, one label per cell, for the persons of one or more
 * condominiums or for suppliers. The variant number selects the group, and with it the filter, the
 * query and the title. CreaRighe sets up the empty grid from the variables declared in
 * ImpostaStili, asks for whatever choices the variant needs, then runs one query and lays its rows
 * out from left to right.
 */
#include "screen/reports/instalments/clsStampaGridEtichette.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/MouseWait.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/print/VornGrid.h"
#include "screen/reports/instalments/StampeRate.h"

#include <string>

using vornbase::clsString;
using namespace rate;

namespace {

// Indexed by the variant number, so the order must follow the cases of the switch in CreaRighe.
constexpr const char* kTitoli[] = {"Etichette Proprietari", "Etichette Affittuari", "Etichette di Tutti",
                                   "Etichette Residenti",   "Etichette Cessati",    "Singola Etichetta",
                                   "Etichette Non Residenti", "Etichette a Scelta", "Etichette Fornitori"};

}  // namespace

void clsStampaGridEtichette::ImpostaStili()
{
    clsStampaBaseCondavero::ImpostaStili();
    DichiaraVariabili(*this, {{"righe", "8"},
                              {"colonne", "3"},
                              {"larghezzacolonne", "700"},
                              {"saltarighe", "1"},
                              {"spazia", "0"},
                              {"StampaCoobbligati", "1"},
                              {"tutticondomini", ""},
                              {"StampaTitolo", "0"}});
}

void clsStampaGridEtichette::CreaRighe()
{
    const int righe = Griglia->GetVarInt(clsString("righe"), 8);
    // At least one column is needed, because the loop starts a new row once the column counter
    // goes past this number.
    const int colonne = std::max(1, Griglia->GetVarInt(clsString("colonne"), 3));
    const int larghezza = Griglia->GetVarInt(clsString("larghezzacolonne"), 700);
    // Negative values are cut to 0 here and for spazia because both become string lengths further
    // down, where a negative number would turn into a huge size.
    const int salta = std::max(0, Griglia->GetVarInt(clsString("saltarighe"), 1));
    const int spazia = std::max(0, Griglia->GetVarInt(clsString("spazia"), 0));
    const bool tuttiCondomini = Griglia->GetVarBool(clsString("tutticondomini"), true);
    const bool coobbligati = Griglia->GetVarBool(clsString("StampaCoobbligati"), true);
    const bool stampaTitolo = Griglia->GetVarBool(clsString("StampaTitolo"), false);
    const int variante = Variante();

    Griglia->Remark = clsString();
    condavero::clsMouseWait attesa;
    ImpostaTitoloAnteprima(clsString("Creo le righe..."));
    Griglia->DestroyRows();
    Griglia->SetTitleRows(0);
    Griglia->FixedRows = std::max(0, righe);
    Griglia->FixedColumns = larghezza == 0 ? colonne : 0;
    Griglia->SetColumnsWidthDmm(colonne, larghezza);
    Griglia->SelectFirstCell();

    std::string condomini;
    // Suppliers ask for the condominiums whatever the variable says, since the list is handed to
    // the supplier choice. The old rows are already gone at this point, so giving up leaves an
    // empty grid.
    if (tuttiCondomini || variante == 8) {
        vornbase::clsCInts scelti;
        if (ScegliCondominio(nullptr, &scelti, clsString(), nullptr, 0) <= 0)
            return;
        condomini = TestoIds(scelti);
    } else {
        condomini = std::to_string(Gestione.idCondominio);
    }

    // For persons the text starts with "and", as it follows the condominium filter; for suppliers
    // it has no "and", as it comes right after "where". Variants 0, 1 and 2 leave out Residente 2,
    // which variant 4 selects. Tipo 3 belongs to both variant 0 and variant 1.
    std::string condizione;
    switch (variante) {
    case 0:
        condizione = " and Residente<2 and Tipo in(1,3)";
        break;
    case 1:
        condizione = " and Residente<2 and Tipo in(2,3)";
        break;
    case 2:
        condizione = " and Residente<2 ";
        break;
    case 3:
        condizione = " and Residente=1";
        break;
    case 4:
        condizione = " and Residente=2";
        break;
    case 5: {
        db::TDataSet* persone = damCondominio != nullptr ? damCondominio->tblPersone : nullptr;
        // Takes the person on the current row of the open table. Without a module or an active
        // table the filter asks for id 0, instead of being dropped and letting everyone through.
        const int id = persone != nullptr && persone->Active() ? GetFieldAsInt(persone, "idPersona") : 0;
        condizione = " and idPersona=" + std::to_string(id);
        break;
    }
    case 6:
        condizione = " and Residente=0";
        break;
    case 7: {
        vornbase::clsCInts scelti;
        // No person chosen prints them all; a list that failed prints nothing.
        const int scelta = ScegliPersona(nullptr, &scelti, nullptr, clsString("Scegli la Persona"));
        if (scelta < 0)
            return;
        if (scelta > 0)
            condizione = " and idPersona in(" + TestoIds(scelti) + ")";
        break;
    }
    case 8: {
        vornbase::clsCInts scelti;
        vornbase::clsCInts elenco;
        elenco.SetText(clsString::FromStdString(condomini), ',');
        const int scelta = ScegliFornitore(nullptr, 0, &scelti, clsString(), false, &elenco, clsString());
        // As with the persons, a negative result stops the print and 0 leaves the filter empty,
        // which takes all the suppliers.
        if (scelta < 0)
            return;
        if (scelta > 0)
            condizione = "idFornitore in(" + TestoIds(scelti) + ")";
        break;
    }
    default:
        break;
    }

    std::string sql;
    if (variante == 8) {
        sql = "select distinct idFornitore,Ditta as Nominativo,Indirizzo,Indirizzo2,CAP,Comune,Provincia from "
              "Fornitori";
        if (!condizione.empty())
            sql += " where " + condizione;
        sql += " order by Ditta,idFornitore";
    } else {
        if (!coobbligati)
            condizione += " and bCoPersone=" + sqlEngine->SqlFalse();
        sql = "select idCondominio,idPersona,Nominativo,Titolo,Indirizzo,Indirizzo2,CAP,Comune,Provincia,Ordine,"
              "bCoPersone from Persone where idCondominio in(" + condomini + ")" + condizione +
              " order by idCondominio," + sqlEngine->SqlNullsFirst("Ordine") + ",Nominativo";
    }
    const auto etichette = ApriRighe(sql);
    const std::string vuote(static_cast<std::size_t>(salta), '\n');
    const std::string rientro(static_cast<std::size_t>(spazia), ' ');
    int colonna = 1;
    ScorriRighe(etichette.get(), [&](bool fine) {
        if (fine)
            return false;
        db::TDataSet* r = etichette.get();
        // The row changes before a label is added, not after, so a full last row is not followed
        // by an empty one. With 3 columns the fourth label opens the second row.
        if (colonna > colonne) {
            Griglia->SelectNextRow(true, false, 0);
            colonna = 1;
        }
        const auto campo = [r](const char* nome) { return GetFieldAsString(r, nome).ToStdString(); };
        // The empty lines push the text down inside the label and rientro moves it to the right.
        // With saltarighe 1 and spazia 2 the text is a line break, then the name, the address and
        // the place, each starting after two spaces.
        std::string testo = vuote;
        // The variant must be tested before the field is read, because the supplier query has no
        // Titolo column.
        if (stampaTitolo && variante != 8 && !campo("Titolo").empty())
            testo += rientro + campo("Titolo") + "\n";
        testo += rientro + campo("Nominativo") + "\n";
        testo += rientro + campo("Indirizzo") + "\n";
        if (!campo("Indirizzo2").empty())
            testo += rientro + campo("Indirizzo2") + "\n";
        testo += rientro + TestoIndirizzo(r, std::string());
        Griglia->AddCell(clsString::FromStdString(testo), Stili[StileColonne]);
        ++colonna;
        return true;
    });
    // The clamp keeps the index within the nine titles whatever number the variant has.
    ImpostaTitoloAnteprima(clsString(kTitoli[std::clamp(variante, 0, 8)]));
}
