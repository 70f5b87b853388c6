/*
 * Links chapters (Capitoli) to items (Voci), by hand for one item or by rule from the chapter's
 * Tipo. The rule path runs from RiassegnaVociCapitoli, which lists a year's chapters, to
 * AssegnaVoceCapitolo, which looks up the year's item of the mapped type and writes idVoce
 * together with SegnoVoce. These writes go to the database as SQL, so the shared tblCapitoli table
 * is closed during the run and then reopened on its former record.
 */
#include "engine/routines/RiassegnaVociCapitoli.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/Traccia.h"
#include "engine/state/DataModuli.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"

#include <string>

using vornbase::clsString;

namespace {

// The item type and sign a chapter type maps to; no type for none.
struct VoceDelTipo {
    const char* Tipo;
    int Segno;
};

// Types are matched as exact upper-case letters, and several share one item type: 'A' and 'R' both
// give "V". 'I' is the one case with sign -1.
VoceDelTipo VocePerTipoCapitolo(char tipo)
{
    switch (tipo) {
    case 'F':
    case 'Z': return {"F", 1};
    case 'A':
    case 'B':
    case 'O':
    case 'P':
    case 'R':
    case 'V': return {"V", 1};
    case 'S': return {"S", 1};
    case 'I': return {"I", -1};
    case 'E':
    case 'U':
    case 'C':
    case 'D':
    case 'M': return {"-", 1};
    default: return {nullptr, 1};
    }
}

}  // namespace

int AssegnaCapitoliVoce(db::TDataSet* voci, const char* colonna)
{
    if (voci == nullptr || !voci->Active())
        return 0;
    PostIfEditing(voci);
    // The same name is the field read here and the Capitoli column set below. It goes into the SQL
    // as text, so it must be a fixed column name.
    const int voce = GetFieldAsInt(voci, colonna);
    if (voce == 0)
        return 0;
    vornbase::clsCInts scelti;
    if (ScegliCapitolo(nullptr, &scelti, clsString(), false, 0, clsString(), nullptr, 0) < 0 || scelti.Count() == 0)
        return 0;
    EsitoObbligato(DbExecute(std::string("update Capitoli set ") + colonna + "=" + std::to_string(voce) +
                             " where idCapitolo in(" + scelti.GetText(clsString(",")).ToStdString() + ")"));
    // Counts the chapters chosen, not the rows the database reports as changed.
    return scelti.Count();
}

bool RimuoviCapitoloVoce(db::TDataSet* capitoli, const char* colonna)
{
    try {
        // Zero rows changed still counts as success; a negative result or an exception gives
        // false.
        return DbExecute(std::string("update Capitoli set ") + colonna + "=NULL where idCapitolo=" +
                         std::to_string(GetFieldAsInt(capitoli, "idCapitolo"))) >= 0;
    } catch (const std::exception&) {
        return false;
    }
}

void AssegnaVoceCapitolo(int idCapitolo, bool forza)
{
    if (idCapitolo == 0)
        return;
    try {
        db::TDataSet* capitolo = DbQuery("select idCapitolo,idVoce,Tipo,Competenza,idEsercizio from Capitoli "
                                         "where idCapitolo=" + std::to_string(idCapitolo),
                                         true);
        const bool trovato = capitolo != nullptr && !capitolo->Eof();
        const int voceAttuale = trovato ? GetFieldAsInt(capitolo, "idVoce") : 0;
        const int esercizio = trovato ? GetFieldAsInt(capitolo, "idEsercizio") : 0;
        const clsString tipo = trovato ? GetFieldAsString(capitolo, "Tipo") : clsString();
        DbCloseTollerato(capitolo, "AssegnaVoceCapitolo");
        if (!trovato || (!forza && voceAttuale != 0) || esercizio == 0)
            return;
        const VoceDelTipo mappa = VocePerTipoCapitolo(tipo.IsEmpty() ? 0 : tipo.Text()[0]);
        // When the type has no mapping voce stays 0, and 0 is written as NULL, so a forced call
        // can also take a link away. SegnoVoce is written in either case.
        int voce = 0;
        if (mappa.Tipo != nullptr)
            voce = SelectInt(std::string("select idVoce from Voci where Tipo='") + mappa.Tipo +
                             "' and idEsercizio=" + std::to_string(esercizio));
        EsitoObbligato(
            DbExecute("update Capitoli set idVoce=" + (voce != 0 ? std::to_string(voce) : std::string("NULL")) +
                      ",SegnoVoce=" + std::to_string(mappa.Segno) + " where idCapitolo=" + std::to_string(idCapitolo)));
    } catch (const std::exception&) {
        // The chapter keeps what it had.
        vornbase::TracciaEccezione("AssegnaVoceCapitolo");
    }
}

void RiassegnaVociCapitoli(int idEsercizio, bool azzera)
{
    db::TADOTable* capitoli = damEsercizio != nullptr ? damEsercizio->tblCapitoli : nullptr;
    const bool aperta = capitoli != nullptr && capitoli->Active();
    const int corrente = aperta ? GetFieldAsInt(capitoli, "idCapitolo") : 0;
    try {
        if (capitoli != nullptr)
            capitoli->Close();
        const std::string anno = std::to_string(idEsercizio);
        if (azzera)
            EsitoObbligato(DbExecute("update Capitoli set idVoce=NULL where idEsercizio=" + anno));
        vornbase::clsCInts ids;
        LoadIntsFromQuery(ids, "select idCapitolo from Capitoli where idEsercizio=" + anno);
        // azzera doubles as forza: without it, chapters that already have an item are left alone.
        // A chapter that fails is traced inside AssegnaVoceCapitolo and the loop goes on to the
        // next. No transaction is opened here, so links already written stay.
        for (int i = 0; i < ids.Count(); ++i)
            AssegnaVoceCapitolo(ids.GetValue(i), azzera);
    } catch (const std::exception&) {
        // The run ends where it failed.
        vornbase::TracciaEccezione("RiassegnaVociCapitoli");
    }
    // A try of its own, so that the table is reopened even after a failed run; a table that was
    // closed at the start stays closed.
    try {
        if (capitoli != nullptr && aperta) {
            capitoli->Open();
            if (corrente != 0)
                TornaSuId(capitoli, "idCapitolo", corrente, "RiassegnaVociCapitoli");
        }
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("RiassegnaVociCapitoli");
    }
}
