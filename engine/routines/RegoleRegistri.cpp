/*
 * Sets the defaults of print modules and their cells, cleans up the cells' text and links
 * suppliers to condominiums. The module and cell functions act on the current row of the data set
 * they are given, without posting it, whereas the supplier link is written with SQL and then shown
 * by refreshing the open list.
 */
#include "engine/routines/RegoleRegistri.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Fabbrica.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/state/RegoleSql.h"
#include "engine/common/Messaggio.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/ADO.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"

#include <stdexcept>

using regole::Esegui;
using regole::Id;
using vornbase::clsString;

void InizializzaModulo(db::TDataSet* ds)
{
    SetFieldAsBool(ds, "Sistema", false);
}

void CancellaCelleModulo(db::TDataSet* ds)
{
    // A refused delete raises, so a module is not removed while its cells remain.
    if (!Esegui("delete from CelleModulo where idModulo=" + Id(GetFieldAsInt(ds, "idModulo"))))
        regole::Rifiuta("Non ho cancellato le celle del modulo");
}

void InizializzaCellaModulo(db::TDataSet* ds)
{
    // The cell starts at the origin of page 0 with a width and height it can be seen by, 100 by
    // 70.
    for (const auto& [campo, valore] :
         {std::pair{"X", 0}, std::pair{"Y", 0}, std::pair{"W", 100}, std::pair{"H", 70}, std::pair{"Pagina", 0},
          std::pair{"Copia", 0}, std::pair{"Ordine", 0}, std::pair{"Caratteri", 0}})
        SetFieldAsInt(ds, campo, valore);
}

void ControllaCellaModulo(db::TDataSet* ds)
{
    std::string testo = GetFieldAsString(ds, "Testo").ToStdString();
    // Line ends of the form CR LF become a plain LF, so "a\r\nb" is stored as "a\nb".
    std::erase(testo, '\r');
    SetFieldAsClsString(ds, "Testo", clsString(testo.c_str()));
}

// Gathers the condominiums, inserts the missing links in one transaction and refreshes the list.
// Errors do not leave the function: they become a message and the result 0.
int AggiungiFornitoreCondominio(int idFornitore, int idCondominio, bool avvisa)
{
    if (idFornitore == 0)
        return 0;
    try {
        ChiudiIstanzaForm(clsString("frmFornitoriCondominio"));
        std::vector<int> condomini;
        if (idCondominio != 0) {
            condomini.push_back(idCondominio);
        }
        else {
            vornbase::clsCInts scelti;
            if (ScegliCondominio(nullptr, &scelti, clsString(), nullptr, 0) < 0)
                return 0;
            for (int i = 0; i < scelti.Count(); ++i)
                condomini.push_back(scelti.GetValue(i));
            // Cancelled, or nothing ticked: nothing done, nothing to say.
            if (condomini.empty())
                return 0;
        }
        const bool aggiunto = regole::InUnaTransazione([&condomini, idFornitore] {
            // Existing links are passed over, so repeating the call adds no duplicates: with three
            // condominiums chosen and one already linked, two rows are inserted. The first refused
            // insert returns false and gives up the whole set.
            for (int condominio : condomini)
                if (SelectInt("select idFornitore from FornitoriCondominio where idCondominio=" + Id(condominio) +
                              " and idFornitore=" + Id(idFornitore)) == 0 &&
                    !Esegui("insert into FornitoriCondominio(idCondominio,idFornitore) values(" + Id(condominio) +
                            "," + Id(idFornitore) + ")"))
                    return false;
            return true;
        });
        // Sends a refused insert to the handler below, so it is reported like any other error.
        if (!aggiunto)
            throw std::runtime_error("insert");
        // Only a list that is already open needs reading again; one opened later finds the new
        // rows by itself.
        if (damCondominio != nullptr)
            if (auto* fornitori = damCondominio->FindComponent<db::TADOQuery>("sqlFornitoriCondominio");
                fornitori != nullptr && fornitori->Active())
                RefreshDataSet(fornitori);
        if (avvisa)
            condavero::MostraMessaggio(clsString("Fatto!"), false, false);
        return 1;
    }
    catch (const std::exception&) {
        condavero::MostraMessaggio(clsString("Errore nell'aggiunta del Fornitore."), true, false);
        return 0;
    }
}
