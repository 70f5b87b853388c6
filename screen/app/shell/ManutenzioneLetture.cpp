#include "screen/app/shell/ManutenzioneLetture.h"

#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"

#include <exception>
#include <optional>

namespace manutenzione {
namespace {

std::optional<db::Value> Primo(const std::string& sql, const db::Params& parametri)
{
    db::TADOConnection* connessione = sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr;
    if (connessione == nullptr)
        return std::nullopt;
    try {
        const db::ResultSet righe = connessione->Query(sql, parametri);
        if (righe.RowCount() == 0 || righe.Cells.empty() || righe.Cells[0].IsNull())
            return std::nullopt;
        return righe.Cells[0];
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

QString Testo(const std::string& sql, int id)
{
    const std::optional<db::Value> valore = Primo(sql, {{"id", db::Value(static_cast<std::int64_t>(id))}});
    return valore ? QString::fromStdString(valore->ToString()) : QString();
}

int Intero(const std::string& sql, int id)
{
    const std::optional<db::Value> valore = Primo(sql, {{"id", db::Value(static_cast<std::int64_t>(id))}});
    return valore ? static_cast<int>(valore->ToInt64()) : 0;
}

}  // namespace manutenzione
