/*
 * Offers record pickers that differ in their SQL and title and share ScegliDaQuery for the rest.
 * That function reads the rows, shows them in a single-choice list when there are several, and
 * writes the chosen id into the data set if it is being edited. Columns are read by position, so a
 * new query must select the id first and the text second.
 */
#include "app/shell/ScelteRegistro.h"
#include "app/shell/ListaScelte.h"

#include "common/QtText.h"
#include "common/clsVCLApplication.h"
#include "data/DbFunctions.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "platform/db/TDataSet.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include <QListWidget>

#include <memory>
#include <vector>

using vornbase::clsString;

// Returns 0 for a failed query, an empty result or a cancelled form, and in those cases writes
// nothing.
int ScegliDaQuery(db::TDataSet* dataSet, const std::string& campo, const std::string& sql, const clsString& titolo)
{
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, false));
    if (righe == nullptr)
        return 0;
    // The two lists grow together, one entry per row, so a row number in the form is also the
    // index of its id.
    std::vector<int> ids;
    QStringList voci;
    for (righe->First(); !righe->Eof(); righe->Next()) {
        // A null id becomes 0 and therefore counts as nothing chosen, even if its row is picked.
        ids.push_back(righe->Fields(0)->IsNull() ? 0 : righe->Fields(0)->AsInteger());
        voci << condavero::ToQt(clsString(righe->Fields(1)->AsString().c_str()));
    }
    int scelta = 0;
    if (ids.size() == 1) {
        scelta = ids.front();
    }
    else if (!ids.empty()) {
        TfrmScegli form(condavero::ToQt(titolo), false);
        form.lstScelte->addItems(voci);
        // currentRow is -1 when no row is current, so OK alone is not enough to index `ids`.
        if (form.ShowModal() == vcl::mrOk && form.lstScelte->currentRow() >= 0)
            scelta = ids[static_cast<std::size_t>(form.lstScelte->currentRow())];
    }
    // The record is not put in edit here: outside edit state the id is returned and the field
    // stays unchanged.
    if (scelta != 0 && dataSet != nullptr && !campo.empty() && IsEditing(dataSet))
        SetFieldAsInt(dataSet, campo, scelta);
    return scelta;
}

namespace {

std::string Id(int id)
{
    return std::to_string(id);
}

}  // namespace

// Sorting by id after the name keeps persons with equal names in a fixed order.
int ScegliPersona(db::TDataSet* dataSet, const std::string& campo, int idCondominio, const clsString& titolo)
{
    return ScegliDaQuery(dataSet, campo,
                         "select idPersona,Nominativo from Persone where idCondominio=" + Id(idCondominio) +
                             " order by Nominativo,idPersona",
                         titolo);
}

int ScegliCapitolo(db::TDataSet* dataSet, const std::string& campo, int idEsercizio, const clsString& suffisso)
{
    return ScegliDaQuery(dataSet, campo,
                         "select idCapitolo,Nome from Capitoli where idEsercizio=" + Id(idEsercizio) +
                             " order by Ordine,Nome,idCapitolo",
                         clsString("Scegli il Capitolo") + suffisso);
}

int ScegliTabella(db::TDataSet* dataSet, const std::string& campo, int idEsercizio, const clsString& suffisso)
{
    return ScegliDaQuery(dataSet, campo,
                         "select idTabella,Nome from Tabelle where idEsercizio=" + Id(idEsercizio) +
                             " order by Ordine,Nome,idTabella",
                         clsString("Scegli la Tabella") + suffisso);
}

// The list shows the due date as text, but the order comes from the Data column itself.
int ScegliRate(db::TDataSet* dataSet, int idGestione)
{
    return ScegliDaQuery(dataSet, "idRata",
                         "select idRata,Data from Rate where idGestione=" + Id(idGestione) + " order by Data,idRata",
                         clsString("Scegli la Rata"));
}

// The subquery tests membership, so a unit is listed once even if the person appears in several of
// its Subentri rows, as owner and as usufruttuario for instance.
int ScegliUnitaPerPersona(db::TDataSet* dataSet, int idPersona)
{
    const std::string p = Id(idPersona);
    // In the title, \xE0 is the letter à as a single Windows-1252 byte, written as an escape so
    // that it does not depend on the encoding of the source.
    return ScegliDaQuery(dataSet, "idUnita",
                         "select idUnita,Sigla from Unita where idUnita in(select idUnita from Subentri where "
                         "idProprietario=" +
                             p + " or idAffittuario=" + p + " or idUsufruttuario=" + p + ") order by Ordine,idUnita",
                         clsString("Scegli l'Unit\xE0"));
}

int ScegliFornitore(int escluso)
{
    return ScegliDaQuery(nullptr, std::string(),
                         "select idFornitore,Ditta from Fornitori where idFornitore<>" + Id(escluso) +
                             " order by Ditta,idFornitore",
                         clsString("Scegli il Fornitore"));
}

// Without a data set or field name the choice is returned and not stored.
int ScegliConto(int idCondominio)
{
    return ScegliDaQuery(nullptr, std::string(),
                         "select idConto,Nome from Conti where idCondominio=" + Id(idCondominio) + " order by Nome",
                         clsString("Scegli il Conto"));
}

int ScegliTipoPosta()
{
    return ScegliDaQuery(nullptr, std::string(),
                         "select idTipoPosta,NomeTipo from z_TipiPosta order by OrdineTipo,NomeTipo",
                         clsString("Scegli il tipo di invio"));
}

bool CercaComune(const clsString&, clsString& comune, clsString& provincia)
{
    comune = clsString();
    provincia = clsString();
    return false;
}
