#pragma once
// What every recalculation step shares: one transaction per step, statements that raise when they fail, queries
// that raise when they do not open, and the step's error lines.
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/Value.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class clsGestione;

namespace db {
class TDataSet;
}
namespace vornbase {
class clsCStrings;
class clsString;
}  // namespace vornbase

namespace recalc {

inline constexpr int kLivelloAvviso = 1;
inline constexpr int kLivelloErrore = 2;

// Runs the work in one transaction (a savepoint inside an open one). The work answers 1 to keep what it wrote;
// 0 undoes it. An exception undoes it too and logs `errore` then its message at level errore; the answer is then 0.
[[nodiscard]] int EseguiPasso(clsGestione& gestione, const char* errore, const std::function<int()>& lavoro);

// The statement, or an exception naming the database's error.
void Esegui(const std::string& sql);
// The same with the values bound to the names of its text (":id").
void Esegui(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori);
// The list in batches of at most the engine's batch size (one by one without one); raises at the first failure.
void EseguiLista(const vornbase::clsCStrings& statements);

// A select opened forward-only that raises when it does not open.
class Righe : public clsSmartDataSet {
public:
    explicit Righe(const std::string& sql);
    // With the values bound to the names of its text (":id"): prepared once for every value.
    Righe(const std::string& sql, const std::vector<std::pair<std::string, db::Value>>& valori);
    ~Righe() override;

private:
    std::unique_ptr<db::TDataSet> owned_;
};

// How a column of values is typed where PostgreSQL reads it as one array.
enum class Tipo { Intero, Importo, Reale, Data };

// Rows of values to write, row after row, each as wide as the types of its columns.
struct RigheDaScrivere {
    explicit RigheDaScrivere(std::vector<Tipo> tipi) : Tipi(std::move(tipi)) {}
    void Aggiungi(std::initializer_list<db::Value> riga) { Celle.insert(Celle.end(), riga); }
    std::size_t Numero() const { return Tipi.empty() ? 0 : Celle.size() / Tipi.size(); }

    std::vector<Tipo> Tipi;
    std::vector<db::Value> Celle;
};

// An id as a value: null for 0, which no row has.
inline db::Value IdValore(int id)
{
    return id == 0 ? db::Value() : db::Value(id);
}

// Inserts the rows into the columns (a comma-separated list), the values bound, numbers as numbers: on SQLite one
// prepared insert of many rows run for each batch, on PostgreSQL one insert from bound arrays, one for each column.
void InserisciRighe(const std::string& tabella, const std::string& colonne, const RigheDaScrivere& righe);

// Updates many rows found by their key, the first value of each row; the assignments name the values v.column2,
// v.column3, ... On SQLite one prepared update from a list of values run for each batch, on PostgreSQL one update
// from bound arrays; a key at most once.
void AggiornaPerChiave(const std::string& tabella, const std::string& chiave, const std::string& assegnazioni,
                       const RigheDaScrivere& righe);

// PostgreSQL plans a statement by the statistics it keeps of each table, which a table the run has just rewritten
// no longer matches: they are taken again for the tables named (a comma-separated list), so that the statements
// after read those tables by their indexes; skipped, without waiting, while another open run holds them. Nothing
// on SQLite, which plans by its indexes alone.
void AggiornaStatistiche(const std::string& tabelle);
// The same for those of the tables named whose rows changed since their statistics were taken by more than the
// server's automatic analysis lets pass (50 rows and a tenth of the table), before it comes round to them: an
// office that has just posted thousands of entries would be planned as if it had none.
void AggiornaStatisticheCambiate(const std::string& tabelle);

// "select x from ..." answered by one value; the neutral value without a row; raises when it does not open.
int SelezionaIntero(const std::string& sql);
std::string SelezionaTesto(const std::string& sql);
// The same for an amount: 0 without a row or for null.
db::Currency SelezionaValuta(const std::string& sql);

}  // namespace recalc
