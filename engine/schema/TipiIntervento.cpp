/*
 * Parses the standard work types and brings the table TipiIntervento into line with them inside
 * one transaction. AggiornaTipiIntervento runs in stages: columns, removal of unused rows,
 * insertion of missing types, search for duplicates, moving of works, deletion of the duplicates.
 * LeggiTipoIntervento supplies code, subtype and name for the insertion stage. A single failed
 * flag links the stages: once it is set, the later statements are skipped and control reaches the
 * rollback at the end. Code and subtype together identify a type, with a null subtype counted as
 * 0.
 */
#include "engine/schema/TipiIntervento.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsTransaction.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/schema/LaterFrame.h"
#include "engine/schema/SchemaOps.h"

#include <limits>
#include <string>
#include <vector>

namespace schema {

// Code 18 appears twice and is told apart by [1] and [2]; 26 and 27 do not appear. The size must
// match the number of entries: with fewer texts than 30 the last elements would be null pointers,
// from which no std::string can be built.
const std::array<const char*, 30> TipiInterventoStandard = {
    "1 = Intervento di isolamento termico delle superfici opache verticali, orizzontali e inclinate che interessano "
    "l'involucro dell'edificio con un'incidenza superiore al 25%",
    "2 = Intervento per la sostituzione degli impianti di climatizzazione invernale esistenti",
    "3 = Intervento di riqualificazione energetica su edificio esistente",
    "4 = Intervento su involucro di edificio esistente (tranne l’acquisto e posa in opera di finestre comprensive di "
    "infissi)",
    "5 = Interventi di acquisto e posa in opera di finestre comprensive di infissi",
    "6 = Intervento di sostituzione di impianti di climatizzazione invernale con caldaie a condensazione = classe A",
    "7 = Intervento di sostituzione di impianti di climatizzazione invernale con caldaie a condensazione = classe A + "
    "sistemi di termoregolazione o con generatori ibridi o con pompe di calore; intervento di sostituzione di "
    "scaldacqua",
    "8 = Intervento di installazione di pannelli solari/collettori solari",
    "9 = Acquisto e posa in opera di schermature solari",
    "10 = Acquisto e posa in opera di impianti di climatizzazione invernale a biomasse combustibili",
    "11 = Acquisto e posa in opera di sistemi di microcogenerazione in sostituzione di impianti esistenti",
    "12 = Acquisto, installazione e messa in opera di dispositivi multimediali per controllo da remoto (Sistemi "
    "building automation)",
    "13 = Intervento antisismico in zona sismica 1, 2 e 3",
    "14 = Intervento antisismico da cui deriva una riduzione del rischio sismico che determini il passaggio a una "
    "classe di rischio inferiore",
    "15 = Intervento antisismico da cui deriva una riduzione del rischio sismico che determini il passaggio a due "
    "classi di rischio inferiori",
    "16 = Intervento per il conseguimento di risparmi energetici, con particolare riguardo all’installazione di "
    "impianti basati sull’impiego delle fonti rinnovabili di energia",
    "17 = Intervento di manutenzione ordinaria , straordinaria, restauro e recupero conservativo o ristrutturazione "
    "edilizia",
    "18 = Facciata - Ristrutturazione [1]: Intervento di recupero o restauro della facciata degli edifici esistenti",
    "18 = Facciata - Risparmio energetico [2]: Intervento di recupero o restauro della facciata degli edifici "
    "esistenti",
    "19 = Intervento per l’installazione di impianti solari fotovoltaici connessi alla rete elettrica su edifici NO SI",
    "20 = Intervento per l’installazione contestuale o successiva di sistemi di accumulo integrati negli impianti "
    "solari",
    "21 = Intervento per l’installazione di colonnine per la ricarica di veicoli elettrici negli edifici NO SI",
    "22 = Intervento di efficienza energetica di isolamento che interessa l’involucro dell’edificio con un incidenza "
    "superiore al 25% della superficie",
    "23 = Intervento di efficienza energetica finalizzato a migliorare la prestazione energetica invernale ed estiva e "
    "che consegua almeno la qualità media di cui al decreto del MISE 26 giugno 2015",
    "24 = Intervento combinato antisismico e di riqualificazione energetica (passaggio a una classe di rischio "
    "inferiore)",
    "25 = Intervento combinato antisismico e di riqualificazione energetica (passaggio a due classi di rischio "
    "inferiori)",
    "28 = Rimozione barriere architettoniche",
    "29 = Arredo degli immobili ristrutturati",
    "30 = Bonus verde",
    "31 = Intervento di recupero del patrimonio edilizio (tranne gli interventi identificati dai codici 16, 17 e 28)",
};

namespace {

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    // Only spaces are cut, not tabs. For "  ab " first is 2 and the last non-space is 3, so two
    // characters are taken.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The flag comes from the code alone, never from the name or subtype: 1, 2, 3, 14, 15 and 22 to 25
// give true, while 13 and 16 to 21 give false.
bool IsSuperBonus(int code)
{
    return code == 1 || code == 2 || code == 3 || code == 14 || code == 15 || (code >= 22 && code <= 25);
}

void Stato(const std::string& text)
{
    // Without a receiver for status texts the message is dropped and the run goes on.
    if (Servizi().Stato)
        Servizi().Stato(text);
}

}  // namespace

TipoIntervento LeggiTipoIntervento(const std::string& voce)
{
    TipoIntervento tipo;
    const std::size_t equals = voce.find('=');
    // A code or a subtype not read whole is 0, with a trace.
    tipo.TipoInt = static_cast<int>(vornbase::InteroOPredefinito(voce.substr(0, equals), 0,
                                                                 std::numeric_limits<int>::max(), 0,
                                                                 "LeggiTipoIntervento"));
    // Cutting at the first "=" matters for entries 6 and 7, whose names contain "= classe A".
    // Without any "=" the name stays empty and the whole text is read as the code.
    const std::string nome = equals == std::string::npos ? std::string() : Trimmed(voce.substr(equals + 1));
    const std::size_t open = nome.find('[');
    if (open != std::string::npos) {
        const std::size_t close = nome.find(']', open);
        // With "[2]" only the 2 between the brackets is read. When the closing bracket is missing
        // the text keeps its "[", so it is no whole number and the subtype becomes 0.
        tipo.SottoTipoInt = static_cast<int>(vornbase::InteroOPredefinito(
            close == std::string::npos ? nome.substr(open) : nome.substr(open + 1, close - open - 1), 0,
            std::numeric_limits<int>::max(), 0, "LeggiTipoIntervento"));
    }
    tipo.SuperBonus = IsSuperBonus(tipo.TipoInt);
    // The list holds characters such as the curly apostrophe, which take several bytes in UTF-8,
    // so the name is converted before it reaches an SQL text.
    const vornbase::clsString windows = vornbase::clsString(nome.c_str()).FromUtf8();
    tipo.Nome.assign(windows.Text(), static_cast<std::size_t>(windows.Length()));
    return tipo;
}

int AggiornaTipiIntervento()
{
    // One run is one change: a failed statement leaves the works and the types as they were.
    clsTransaction run(*sqlEngine);
    bool failed = false;
    Stato("ATTENDI: potrebbe volerci un po' di tempo...");
    // TipoInt stands for all three columns: when it exists, the other two are taken to exist as
    // well.
    if (!EsisteColonna("TipiIntervento", "TipoInt"))
        failed = AggiungiColonne("TipiIntervento", "TipoInt integer, SottoTipoInt integer, SuperBonus Bit") != 1;

    Stato("Pulizia TipiIntervento...");
    // The inner "is not null" is essential: with one null in the list, "not in" is true for no row
    // and nothing would be deleted. Standard types that no work uses go too and come back in the
    // next stage, so their ids can change from run to run.
    failed = failed
             || Esegui("delete from TipiIntervento where idTipoIntervento not in(select idTipoIntervento from Lavori "
                       "where idTipoIntervento is not null)") != 1;

    Stato("Aggiunta TipiIntervento mancanti...");
    for (const char* voce : TipiInterventoStandard) {
        if (failed)
            break;
        const TipoIntervento tipo = LeggiTipoIntervento(voce);
        // coalesce lets an existing row with a null subtype count as subtype 0; otherwise a second
        // row would be inserted for it.
        const std::string where = " where TipoInt=" + std::to_string(tipo.TipoInt) +
                                  " and coalesce(SottoTipoInt,0)=" + std::to_string(tipo.SottoTipoInt);
        db::TDataSet* found = Interroga("select count(*) from TipiIntervento" + where);
        // The count is read before the set is closed below. A null set means failure, not absence,
        // so it never leads to an insert.
        const bool present = found != nullptr && !found->Eof() && found->Fields(0)->AsInteger() > 0;
        failed = found == nullptr;
        DbCloseTollerato(found, "AggiornaTipiIntervento");
        if (failed || present)
            continue;
        failed = Esegui("insert into TipiIntervento(Nome,TipoInt,SottoTipoInt,SuperBonus) values(" +
                        sqlEngine->SqlString(vornbase::clsString(tipo.Nome.c_str())) + "," +
                        std::to_string(tipo.TipoInt) + "," + std::to_string(tipo.SottoTipoInt) + "," +
                        (tipo.SuperBonus ? sqlEngine->SqlTrue() : sqlEngine->SqlFalse()) + ")") != 1;
    }

    Stato("Verifica duplicazione TipiIntervento...");
    std::vector<std::string> corrections;
    vornbase::clsCInts duplicates;
    // The sort puts equal pairs next to each other with the lowest id first, so comparing with the
    // last kept row is enough.
    db::TDataSet* rows = failed ? nullptr
                                : Interroga("select idTipoIntervento, TipoInt, coalesce(SottoTipoInt,0) from "
                                            "TipiIntervento order by TipoInt, coalesce(SottoTipoInt,0), "
                                            "idTipoIntervento");
    failed = failed || rows == nullptr;
    int kept = 0;
    int keptCode = 0;
    int keptSubtype = 0;
    for (; rows != nullptr && !rows->Eof(); rows->Next()) {
        const int id = rows->Fields(0)->AsInteger();
        // Rows without a code are passed over, so types outside the standard list are never merged
        // with each other.
        const int code = rows->Fields(1)->IsNull() ? 0 : rows->Fields(1)->AsInteger();
        const int subtype = rows->Fields(2)->AsInteger();
        if (code == 0)
            continue;
        // With ids 4, 9 and 12 all on code 3, subtype 0, row 4 is kept; 9 and 12 each get an
        // update that moves their works to 4 and are noted for deletion.
        if (kept != 0 && code == keptCode && subtype == keptSubtype) {
            corrections.push_back("update Lavori set idTipoIntervento=" + std::to_string(kept) +
                                  " where idTipoIntervento=" + std::to_string(id));
            duplicates.Add(new int(id));
            continue;
        }
        kept = id;
        keptCode = code;
        keptSubtype = subtype;
    }
    // The set is closed before any correction runs, which is why the updates were collected as
    // texts during the reading.
    DbCloseTollerato(rows, "AggiornaTipiIntervento");

    Stato("Correggo i TipiIntervento...");
    // One by one, so that a work is never left pointing at a type about to be deleted.
    for (const std::string& correction : corrections) {
        if (failed)
            break;
        failed = Esegui(correction) != 1;
    }

    Stato("Elimino le righe duplicate da TipiIntervento...");
    // Ids are deleted in groups of 50 to keep each statement short: 120 duplicates give groups of
    // 50, 50 and 20.
    for (int from = 0; !failed && from < duplicates.Count(); from += 50) {
        std::string ids;
        for (int i = from; i < duplicates.Count() && i < from + 50; ++i)
            ids += (i == from ? "" : ",") + std::to_string(duplicates.GetValue(i));
        failed = Esegui("delete from TipiIntervento where idTipoIntervento in(" + ids + ")") != 1;
    }

    if (failed) {
        run.Rollback();
        Stato("TipiIntervento non aggiornati: non ho cambiato nulla.");
        return -1;
    }
    Stato("ok...");
    // A commit that does not succeed also gives -1, so 1 means the changes were committed.
    return run.Commit() ? 1 : -1;
}

}  // namespace schema
