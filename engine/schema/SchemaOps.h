#pragma once
// The schema changes of the later upgrade steps over the global engine, in the words the steps write
// ("Integer Identity(1,1)", "Bit", "varchar(254)" ...) and with the column lists as the steps write them. Each
// gives 1 on success and -1 on failure, like a statement, and a change that fails leaves the table as it was.
#include <string>
#include <vector>

namespace db {
class TDataSet;
}

namespace schema {

// The items of a list separated by commas outside parentheses, trimmed ("a integer, b decimal(9,2)").
std::vector<std::string> DividiLista(const std::string& list);

// Runs one statement on its own without moving the progress bar: inside a step's transaction a failed statement
// leaves what ran before it.
int Esegui(const std::string& sql);

// A forward-only query that, failing inside a step, leaves the step's transaction usable; null on failure.
[[nodiscard]] db::TDataSet* Interroga(const std::string& sql);

// "C1 type1, C2 type2": all columns or none.
int AggiungiColonne(const std::string& table, const std::string& columns);
// Adds the columns that are missing; succeeds when all are there afterwards.
int AggiungiColonneSeMancano(const std::string& table, const std::string& columns);
// "C1, C2": all or none; the indexes that hold a dropped column go first.
int EliminaColonne(const std::string& table, const std::string& columns);
// Columns with their types, the primary-key constraint's name and column (the first column when empty).
int CreaTabella(const std::string& table, const std::string& columns, const std::string& key,
                const std::string& keyColumn = std::string());
int CreaIndice(const std::string& index, const std::string& table, const std::string& columns, bool unique = false);
int EliminaIndice(const std::string& table, const std::string& index);
int EliminaTabella(const std::string& table);
int EliminaVista(const std::string& view);
// The column keeps its place, its values (converted) and the indexes that hold it.
int CambiaTipoColonna(const std::string& table, const std::string& column, const std::string& type);
// Adds the new column at the end, copies the values of the old one and drops it; 1 only when the old column is
// gone.
int SpostaColonna(const std::string& table, const std::string& source, const std::string& target,
                  const std::string& type);

// PostgreSQL refuses a number past a decimal column's declared digits, SQLite stores any: on PostgreSQL every
// decimal column of the archive's tables declared with fewer than 19 digits gets 19, its places kept (the context
// views, which hold the columns, are dropped first). 1 when every column was widened or none needed it.
int AllargaDecimali();

// PostgreSQL writes an updated row as a new version, in the same page when it has room, and then leaves the
// table's indexes alone: the table's new pages are filled only to the percentage given, the rest kept for the
// updates of their rows. Nothing on SQLite, which updates a row where it is.
int LasciaSpazioAggiornamenti(const std::string& table, int percentuale);

bool EsisteTabella(const std::string& table);
bool EsisteColonna(const std::string& table, const std::string& column);
bool EsisteIndice(const std::string& table, const std::string& index);

struct ColonnaDb {
    std::string Nome;
    // As the database declares it, lower case.
    std::string Tipo;
    bool Identita = false;
    // Characters of a text, places of a decimal; -1 when the database does not say.
    int Ampiezza = -1;
};

struct IndiceDb {
    // The logical name.
    std::string Nome;
    bool Unico = false;
    std::vector<std::string> Colonne;
};

std::vector<ColonnaDb> ColonneTabella(const std::string& table);
// The indexes that a statement created, without the primary keys.
std::vector<IndiceDb> IndiciTabella(const std::string& table);

}  // namespace schema
