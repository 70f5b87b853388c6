/*
 * Offers a fixed list of expense chapters and writes the picked ones into the chapters dataset.
 * The table row that is current in the first dataset supplies the year and the table id, and both
 * must be non-zero before the list is shown. The picker hands back positions, not texts, so the
 * displayed list and the constant array have to keep the same order. Each entry carries its name
 * and its role in one string, which is split again just before the row is written. Rows are posted
 * one at a time, and an exception ends the run with the unfinished row cancelled.
 */
#include "engine/routines/CreaCapitoliTabella.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/common/Messaggio.h"
#include "engine/state/Scelte.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/TDataSet.h"

#include <cctype>
#include <iterator>
#include <string>

using vornbase::clsString;

namespace {

// The role in brackets is data, not decoration: its first letter, in upper case, becomes
// Competenza, so "(proprietari)" gives P and "(affittuari)" gives A. A new entry needs the same
// form, name first and role in brackets after it.
constexpr const char* kStandardCapitoliTabella[] = {
    "Amministrazione (proprietari)", "Spese bancarie (proprietari)", "Spese postali (proprietari)",
    "Spese generali proprietà (proprietari)", "Spese generali conduzione (affittuari)", "Cancelleria (proprietari)",
    "Assicurazione (proprietari)", "Posa contatori (proprietari)", "Lavori muratura (proprietari)",
    "Impianto TV (proprietari)", "Adempimenti fiscali (proprietari)", "Manutenzioni straordinarie (proprietari)",
    "Acquisto cassette postali (proprietari)",
    "Manutenzione straordinaria ascensore (proprietari)", "Manutenzione ordinaria (affittuari)",
    "Manutenzione ordinaria ascensore (affittuari)", "Manutenzione straordinaria impianto riscaldamento (proprietari)",
    "Manutenzione ordinaria impianto riscaldamento (affittuari)", "Manutenzione area verde (affittuari)",
    "Pulizia (affittuari)", "Pulizia scale (affittuari)", "Pulizia androne (affittuari)",
    "Consumo acqua fredda (affittuari)", "Consumo acqua calda (affittuari)", "Sgombero neve (affittuari)",
    "Spurgo fognatura (affittuari)", "Riscaldamento a consumo (affittuari)",
    "Manutenzione ordinaria addolcitore (affittuari)", "Illuminazione parti comuni (affittuari)",
    "Forza motrice (affittuari)",
};

// Strips spaces, not tabs or line ends, from both ends; a text of spaces alone gives an empty
// string.
std::string Spazi(const std::string& testo)
{
    const auto primo = testo.find_first_not_of(' ');
    if (primo == std::string::npos)
        return std::string();
    return testo.substr(primo, testo.find_last_not_of(' ') - primo + 1);
}

// The chosen standard chapters the year lacks, appended on the table.
void AggiungiCapitoli(const vornbase::clsCInts& scelte, int esercizio, int tabella, db::TDataSet* capitoli)
{
    // Append needs an open dataset; one that the caller already opened is left as it is.
    if (!capitoli->Active())
        capitoli->Open();
    for (int i = 0; i < scelte.Count(); ++i) {
        const int posizione = scelte.GetValue(i);
        // A position outside the array is skipped rather than read.
        if (posizione < 0 || posizione >= static_cast<int>(std::size(kStandardCapitoliTabella)))
            continue;
        // The array is UTF-8 and some names have accents, so the entry is converted before it is
        // split, compared and stored.
        const clsString voce = clsString(kStandardCapitoliTabella[posizione]).FromUtf8();
        const std::string testo = voce.ToStdString();
        const auto aperta = testo.find('(');
        // Without an opening bracket aperta is npos: this search then finds nothing, the name
        // below is the whole entry and the role stays empty.
        const auto chiusa = testo.find(')', aperta);
        const std::string nome = Spazi(testo.substr(0, aperta));
        // For "Pulizia scale (affittuari)" the brackets are at 14 and 25, so the role is the 25 -
        // 14 - 1 = 10 characters from 15. If the closing bracket is missing, the role runs to the
        // end.
        std::string ruolo = aperta == std::string::npos ? std::string()
                                                        : testo.substr(aperta + 1, chiusa == std::string::npos
                                                                                       ? std::string::npos
                                                                                       : chiusa - aperta - 1);
        // The cast to unsigned char matters: toupper is undefined for the negative values that
        // accented characters can have.
        for (char& c : ruolo)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The search covers the whole year, not just this table, so a name already used on another
        // table of the year is not added again. The text found is compared with the name both as
        // held here and in its UTF-8 form.
        const std::string esistente = SelectString("select Nome from Capitoli where idEsercizio=" +
                                                   std::to_string(esercizio) +
                                                   " and Nome=" + DbString(clsString(nome.c_str())));
        // The same name byte for byte: the database compares without regard to case.
        if (!esistente.empty() &&
            (esistente == nome || esistente == clsString(nome.c_str()).ToUtf8().ToStdString()))
            continue;
        // An entry without a role counts as the owners'.
        const char competenza = ruolo.empty() ? 'P' : ruolo[0];
        capitoli->Append();
        SetFieldAsInt(capitoli, "idTabella", tabella);
        SetFieldAsClsString(capitoli, "Nome", clsString(nome.c_str()));
        SetFieldAsChar(capitoli, "Competenza", competenza);
        // The letter puts 100 on one of the three shares and 0 on the others: A gives ValPro 0,
        // ValAff 100, ValUsu 0.
        SetFieldAsFloat(capitoli, "ValPro", competenza == 'P' ? 100 : 0);
        SetFieldAsFloat(capitoli, "ValAff", competenza == 'A' ? 100 : 0);
        SetFieldAsFloat(capitoli, "ValUsu", competenza == 'U' ? 100 : 0);
        capitoli->Post();
    }
}

}  // namespace

bool CreaCapitoliTabella(db::TDataSet* tabelle, db::TDataSet* capitoli)
{
    // An absent or closed dataset reads as 0, which the check below treats like a table not yet
    // saved.
    const int esercizio = tabelle != nullptr && tabelle->Active() ? GetFieldAsInt(tabelle, "idEsercizio") : 0;
    const int tabella = tabelle != nullptr && tabelle->Active() ? GetFieldAsInt(tabelle, "idTabella") : 0;
    if (capitoli == nullptr || esercizio == 0 || tabella == 0) {
        condavero::MostraMessaggio(clsString("Salva la tabella prima di crearne i capitoli."), true, false);
        return false;
    }
    vornbase::clsStrings elenco;
    for (const char* voce : kStandardCapitoliTabella)
        elenco.AddString(clsString(voce).FromUtf8());
    vornbase::clsCInts scelte;
    // A negative result ends here with nothing written. A confirmed list with no picks goes on,
    // appends nothing and returns true.
    if (ScegliDaElenco(nullptr, clsString(), elenco, false,
                       clsString("Scegli le voci di spesa per questa tabella (potrai aggiungerne altre in seguito)"),
                       &scelte, false) < 0)
        return false;
    try {
        AggiungiCapitoli(scelte, esercizio, tabella, capitoli);
    } catch (const std::exception& errore) {
        // The exception may come before any Append, so Cancel is called just when a row is still
        // being edited; it drops that row and leaves the posted ones.
        if (capitoli->Active() && capitoli->State() != db::TDataSetState::dsBrowse)
            capitoli->Cancel();
        condavero::MostraEccezione(errore);
        return false;
    }
    return true;
}

