#include "FinalSchema.h"

#include "schema/SchemaOps.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace schema::test {

namespace {

constexpr std::int64_t kAt = 2016100926;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool IsIdentity(const std::string& type)
{
    const std::string word = Lower(type);
    return word == "autoinc" || word == "integer identity(1,1)";
}

struct Column {
    std::string Name;
    std::string Type;
};

// The columns a table had then, in their order; a later row for the same column replaces the earlier one.
std::vector<Column> ColumnsThen(const TabellaAttesa& table)
{
    std::vector<Column> columns;
    auto put = [&columns](const std::string& name, const std::string& type) {
        for (Column& c : columns)
            if (Lower(c.Name) == Lower(name)) {
                c.Type = type;
                return;
            }
        columns.push_back({name, type});
    };
    for (const ColonnaAttesa& c : table.Colonne)
        if (c.Da <= kAt)
            put(c.Nome, c.CambiataDa > kAt ? c.TipoPrima : c.Tipo);
    for (const ColonnaTolta& c : table.Tolte)
        if (c.Da <= kAt && c.ToltaDa > kAt)
            put(c.Nome, c.Tipo);
    return columns;
}

void Create(const std::string& name, const std::vector<Column>& columns)
{
    std::string key;
    std::string list;
    for (const Column& c : columns) {
        std::string type = c.Type;
        if (IsIdentity(type)) {
            if (key.empty())
                key = c.Name;
            else
                type = "integer";
        }
        list += (list.empty() ? "" : ", ") + c.Name + " " + type;
    }
    CreaTabella(name, list, "idxKey" + name, key.empty() ? columns.front().Name : key);
}

}  // namespace

void CreaArchivioAl2016()
{
    for (const TabellaAttesa& table : SchemaFinale()) {
        if (!table.Base && (table.CreataDa == 0 || table.CreataDa > kAt))
            continue;
        std::vector<Column> columns = ColumnsThen(table);
        // A table the program does not read gets a key of its own.
        if (columns.empty())
            columns.push_back({std::string("id") + table.Nome, "autoinc"});
        Create(table.Nome, columns);
        for (const IndiceAtteso& index : table.Indici)
            if (index.Da <= kAt)
                CreaIndice(index.Nome, table.Nome, index.Colonne, index.Unico);
    }
    // Indexes that later steps drop and make again, and the periods that a later step moves.
    CreaIndice("idxCelModOrdine", "CelleModulo", "idModulo,Pagina,Ordine,Y,X,idCellaModulo");
    CreaIndice("idxVCEConEse", "VociCE", "idCondominio,idEsercizio,Ordine,Nome");
    CreaIndice("idxDitta", "Fornitori", "Ditta,idFornitore");
    CreaIndice("idxCondNome", "Persone", "idCondominio,Nominativo,idPersona");
    CreaIndice("idxConOrdNomPersone", "Persone", "idCondominio,Ordine,Nominativo,idPersona");
    Create("Periodi3", {{"idPeriodo3", "autoinc"},
                        {"idGestione", "integer"},
                        {"idTabella", "integer"},
                        {"idGruppo", "integer"},
                        {"Tipo", "integer"},
                        {"Dal", "Date"},
                        {"Al", "Date"},
                        {"Valore", "Float"},
                        {"Somma", "Float"}});
    Esegui("insert into Versioni(Numero) values(" + std::to_string(kAt) + ")");
    Esegui("insert into Titoli(idTitolo,Nome,KPro,KAff,KUsu) values(0,'Proprietario',1,0,0)");
    Esegui("insert into Titoli(idTitolo,Nome,KPro,KAff,KUsu) values(1,'Affittuario',0,1,0)");
    Esegui("insert into Titoli(idTitolo,Nome,KPro,KAff,KUsu) values(2,'Usufruttuario',0,0,1)");
    Esegui("insert into Tipi(idTipo,Nome) values(0,'Preventivo')");
    Esegui("insert into Tipi(idTipo,Nome) values(1,'Consuntivo')");
}

}  // namespace schema::test
