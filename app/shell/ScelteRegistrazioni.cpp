/*
 * Builds the SQL of several record pickers and passes it through one path: Righe turns the query
 * into ids with display texts, and Scegli shows them, collects the choice and stores it. Gestione
 * supplies the current condominium and year where the caller gives none. The `extra` texts are
 * joined to the SQL as they stand, so they must be valid conditions without a leading "and".
 */
#include "app/shell/ScelteRegistrazioni.h"
#include "app/shell/ListaScelte.h"

#include "app/context/Gestione.h"
#include "common/QtText.h"
#include "data/DbFunctions.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "platform/db/TDataSet.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include "VornBase/clsCStrings.h"

#include <QListWidget>

#include <memory>
#include <vector>

using vornbase::clsString;

namespace {

// One line of a picker: the id that is returned and the text the operator sees.
struct Riga {
    int Id = 0;
    QString Testo;
};

// Reads the whole query into memory, so the data set is freed before a form is shown. A query that
// gives no data set yields no rows, which Scegli treats as nothing chosen.
std::vector<Riga> Righe(const std::string& sql, const char* chiave, std::initializer_list<const char*> colonne)
{
    std::vector<Riga> righe;
    std::unique_ptr<db::TDataSet> query(DbQuery(sql, false));
    if (query == nullptr)
        return righe;
    for (query->First(); !query->Eof(); query->Next()) {
        Riga riga{GetFieldAsInt(query.get(), chiave), QString()};
        for (const char* colonna : colonne) {
            // The separator goes in once there is text before it: "Cassa" and "120" give "Cassa |
            // 120", while an empty first column leaves no bar in front.
            if (!riga.Testo.isEmpty())
                riga.Testo += QStringLiteral(" | ");
            riga.Testo += condavero::ToQt(GetFieldAsString(query.get(), colonna));
        }
        righe.push_back(riga);
    }
    return righe;
}

// The picker core: one row is taken as it is; the choice goes into the list and the data set's field.
int Scegli(db::TDataSet* dataSet, vornbase::clsCInts* ids, const std::string& campo, const QString& titolo,
           const std::vector<Riga>& righe)
{
    std::vector<int> scelte;
    // With a list to fill, even a single row is shown, so the operator can still decline it.
    if (righe.size() == 1 && ids == nullptr) {
        scelte.push_back(righe.front().Id);
    } else if (!righe.empty()) {
        TfrmScegli form(titolo, ids != nullptr, 400);
        for (const Riga& riga : righe)
            form.lstScelte->addItem(riga.Testo);
        // Cancelling returns before the list or the record is touched.
        if (form.ShowModal() != vcl::mrOk)
            return 0;
        // Items were added in the order of `righe`, so index i means the same row in both; sorting
        // the list box would break this.
        for (int i = 0; i < form.lstScelte->count(); ++i)
            if (form.lstScelte->item(i)->isSelected())
                scelte.push_back(righe[static_cast<std::size_t>(i)].Id);
    }
    if (scelte.empty())
        return 0;
    // Ids are appended to what the list already holds; nothing is cleared first.
    if (ids != nullptr)
        for (int id : scelte)
            ids->AddCopies(id, 1);
    // A field the data set lacks is passed over without an error. Of several choices the first
    // alone is written and returned.
    if (dataSet != nullptr && !campo.empty() && dataSet->FindField(campo) != nullptr) {
        EditRecord(dataSet);
        SetFieldAsInt(dataSet, campo, scelte.front());
    }
    return scelte.front();
}

std::string Id(int id)
{
    return std::to_string(id);
}

}  // namespace

int ScegliConto(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso)
{
    return Scegli(dataSet, ids, "idConto", condavero::ToQt(clsString("Scegli il Conto ") + suffisso),
                  Righe("select idConto,Nome,Saldo,IBAN from Conti where idCondominio=" + Id(Gestione.idCondominio) +
                            " order by Nome",
                        "idConto", {"Nome", "Saldo", "IBAN"}));
}

int ScegliCausale(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso, bool soloPositive)
{
    return Scegli(dataSet, ids, "idCausale", condavero::ToQt(clsString("Scegli la Causale ") + suffisso),
                  Righe(std::string("select idCausale,Nome,Segno from Causali") + (soloPositive ? " where Segno>0" : "") +
                            " order by Nome",
                        "idCausale", {"Nome", "Segno"}));
}

// With tuttiEsercizi both the year condition and `extra` are left out. `campo` names the field to
// write, while the rows are still keyed by idCapitolo; the last parameter is ignored.
int ScegliCapitolo(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso, bool tuttiEsercizi,
                   int idEsercizio, const clsString& campo, const clsString& extra, int)
{
    std::string sql = "select idCapitolo,Nome,Ordine from Capitoli";
    if (!tuttiEsercizi) {
        sql += " where idEsercizio=" + Id(idEsercizio != 0 ? idEsercizio : Gestione.idEsercizio);
        if (!extra.IsEmpty())
            sql += " and " + extra.ToStdString();
    }
    sql += " order by Ordine,Nome";
    return Scegli(dataSet, ids, campo.IsEmpty() ? std::string("idCapitolo") : campo.ToStdString(),
                  condavero::ToQt(clsString("Scegli il Capitolo ") + suffisso), Righe(sql, "idCapitolo", {"Nome"}));
}

int ScegliPersona(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& extra, const clsString& titolo)
{
    std::string sql = "select idPersona,Nominativo,Ordine from Persone where idCondominio=" + Id(Gestione.idCondominio);
    if (!extra.IsEmpty())
        sql += " and " + extra.ToStdString();
    sql += " order by Ordine,Nominativo";
    return Scegli(dataSet, ids, "idPersona", condavero::ToQt(titolo), Righe(sql, "idPersona", {"Nominativo"}));
}

// The person comes from the record's idPersona; without a data set, or with 0 there, the units of
// the current condominium are listed instead.
int ScegliUnitaPerPersona(db::TDataSet* dataSet, vornbase::clsCInts* ids)
{
    const int persona = dataSet != nullptr ? GetFieldAsInt(dataSet, "idPersona") : 0;
    std::string sql;
    // A unit can match through several Subentri rows, so distinct keeps it to one line. Ordine is
    // selected although not shown, because databases such as SQL Server want the sort columns of a
    // distinct query among those selected.
    if (persona != 0)
        sql = "select distinct Unita.idUnita,Unita.Sigla,Unita.Ordine from Subentri inner join Unita on "
              "Subentri.idUnita=Unita.idUnita where (Subentri.idProprietario=" + Id(persona) +
              " or Subentri.idAffittuario=" + Id(persona) + " or Subentri.idUsufruttuario=" + Id(persona) +
              ") order by Unita.Ordine,Unita.Sigla";
    else
        sql = "select idUnita,Sigla,Ordine from Unita where Unita.idCondominio=" + Id(Gestione.idCondominio) +
              " order by Ordine,Sigla";
    return Scegli(dataSet, ids, "idUnita", QStringLiteral("Scegli l'unità immobiliare"),
                  Righe(sql, "idUnita", {"Sigla"}));
}

// No data set and an empty field name: the choice comes back through the list and the return value
// alone.
int ScegliMovimenti(const clsString& sql, vornbase::clsCInts* ids, const clsString& testo)
{
    return Scegli(nullptr, ids, std::string(), condavero::ToQt(testo),
                  Righe(sql.ToStdString(), "idMovimento", {"Movimento"}));
}
