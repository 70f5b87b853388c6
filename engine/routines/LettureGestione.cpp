// The readings rows of the application object: a table's for each unit of the condominium, a unit's for each table
// by readings or thousandths of the year.
#include "engine/state/Gestione.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/state/RegoleSql.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Modal.h"

#include <memory>
#include <stdexcept>
#include <vector>

using regole::Id;

// Aligns a table's reading rows with its type: a personal table loses its rows, any other gets the
// missing row for each unit and each reading type from tipoDa to tipoA, both included. The units
// and the year come from the current condominium and idEsercizio held by this object, not from the
// table's own record.
bool clsGestione::AggiornaLettureTabella(int idTabella, int tipoDa, int tipoA)
{
    try {
        condavero::AvanzaProgresso();
        const char tipo = SelectChar("select Tipo from Tabelle where idTabella=" + Id(idTabella));
        if (TipoTabellaPersonale(tipo)) {
            // Only values above zero count as entered readings. When there are none, the rows are
            // deleted without asking.
            const bool lette =
                SelectInt("select count(Lettura) from Letture where idTabella=" + Id(idTabella) + " and Lettura>0") > 0;
            // Both no and cancel leave the rows in place, and the method still returns true:
            // keeping the readings is not a failure.
            if (!lette ||
                condavero::MostraMessageBox("Cancello le letture o i millesimi di questa tabella?", false,
                                            vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) == vcl::IDYES)
                EsitoObbligato(EseguiSql("delete from Letture where idTabella=" + Id(idTabella)));
        }
        else if (SelectInt("select count(idUnita) from Unita  where idCondominio=" + Id(idCondominio)) > 0) {
            for (int k = tipoDa; k <= tipoA; ++k) {
                std::unique_ptr<db::TDataSet> unita(DbQuery("select idUnita,Ordine from Unita where idCondominio=" +
                                                                Id(idCondominio) + " order by (Ordine is not null),Ordine,idUnita",
                                                            true));
                // Thrown so that a failed query ends in the log like the other errors instead of
                // looking like a condominium without units.
                if (unita == nullptr)
                    throw std::runtime_error(sqlEngine->LastError());
                for (; !unita->Eof(); unita->Next()) {
                    const int u = GetFieldAsInt(unita.get(), "idUnita");
                    // The check on unit, table and type makes the method repeatable: existing rows
                    // keep their values, and a second run adds nothing. With 10 units of which 8
                    // have a row of type 0, only 2 rows of that type are inserted.
                    if (u != 0 && SelectInt("select count(idUnita) from Letture where idUnita=" + Id(u) +
                                            " and idTabella=" + Id(idTabella) + " and Tipo=" + Id(k)) == 0)
                        EsitoObbligato(
                            EseguiSql("insert into Letture(idUnita,idEsercizio,idTabella,Tipo,Ordine) values(" + Id(u) +
                                      "," + Id(idEsercizio) + "," + Id(idTabella) + "," + Id(k) + "," +
                                      Id(GetFieldAsInt(unita.get(), "Ordine")) + ")"));
                }
            }
        }
        condavero::AvanzaProgresso();
        return true;
    }
    catch (const std::exception& errore) {
        return LogFallimento("Errore durante la creazione delle Letture/Millesimi della Tabella", errore.what());
    }
}

bool clsGestione::AggiornaLettureUnita(int idUnita, int tipoDa, int tipoA)
{
    return AggiornaLettureUnita(std::vector<int>{idUnita}, tipoDa, tipoA);
}

// Works from the units towards the tables, in one statement per type and slice of ids. The join to
// Tabelle is on the year alone, so each unit is paired with each qualifying table: 3 units without
// rows and 4 tables of type M or L give 12 new rows for each type. A unit is passed over for a
// type as soon as it has one reading row of that type.
bool clsGestione::AggiornaLettureUnita(const std::vector<int>& unita, int tipoDa, int tipoA)
{
    try {
        // Every unit without a reading of the kind gets one in each table by readings or thousandths of the year.
        // The units that have one are read once a slice, not once a unit and table: no index leads by the unit.
        for (int k = tipoDa; k <= tipoA; ++k)
            if (!regole::EseguiPerIds(
                    "insert into Letture(idTabella,idEsercizio,idUnita,Tipo,Ordine) select Tabelle.idTabella,"
                    "Tabelle.idEsercizio,Unita.idUnita," + DbInt(k) + ",coalesce(Unita.Ordine,0) from Unita inner "
                    "join Tabelle on Tabelle.idEsercizio=" + Id(idEsercizio) + " and Tabelle.Tipo in('M','L') where "
                    "Unita.idUnita in(#ids#) and Unita.idUnita not in(select Letture.idUnita from Letture where "
                    "Letture.Tipo=" + Id(k) + " and Letture.idUnita in(#ids#))",
                    unita))
                throw std::runtime_error(sqlEngine->LastError());
        // Also reached when no row had to be added, so true means that no statement failed, not
        // that something was inserted.
        return true;
    }
    catch (const std::exception& errore) {
        return LogFallimento("Errore durante la creazione delle Letture/Millesimi dell'Unit\xE0 Immobiliare", errore.what());
    }
}
