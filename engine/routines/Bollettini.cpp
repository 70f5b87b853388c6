/*
 * Gives each distinct payment slip one register row and turns its id, amount and due date into bar
 * code text and back. RegistraBollettino locks the register, looks for an identical row and
 * inserts one only if there is none, so a slip registered twice keeps its first id.
 * LeggiCodiceBarreBollettino undoes what CodiceBarreBollettino packs, so field widths, the cents
 * scale and the date formula must change in both together.
 */
#include "engine/routines/Bollettini.h"

#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"

#include <cmath>
#include <cstdint>
#include <string>

using vornbase::clsString;

namespace {

// Accepts both letter cases; any other character gives -1, which no valid group of digits can
// yield at the widths used here. "000YA" gives 34 * 36 + 10 = 1234, and an empty text gives 0.
std::int64_t Base36(const std::string& cifre)
{
    std::int64_t valore = 0;
    for (const char c : cifre) {
        int cifra = -1;
        if (c >= '0' && c <= '9')
            cifra = c - '0';
        else if (c >= 'A' && c <= 'Z')
            cifra = c - 'A' + 10;
        else if (c >= 'a' && c <= 'z')
            cifra = c - 'a' + 10;
        if (cifra < 0)
            return -1;
        valore = valore * 36 + cifra;
    }
    return valore;
}

std::string InBase36(std::int64_t valore, int larghezza)
{
    clsString testo;
    testo.AssignInt64(valore, 36, larghezza, false);
    return testo.ToStdString();
}

// Takes the register's write lock before the lookup, so that a second workstation waits for the first one's row.
void BloccaRegistro(db::TADOConnection* connessione)
{
    // In PostgreSQL one transaction at a time can hold this lock mode, while plain selects still
    // go through. The other branch matches no row and is run only for the lock the update takes.
    if (connessione->ProviderName() == "PostgreSQL")
        connessione->Execute("lock table Bollettini in share row exclusive mode");
    else
        connessione->Execute("update Bollettini set idMovimento=idMovimento where 1=0");
}

}  // namespace

int RegistraBollettino(clsBollettino& b)
{
    b.idBollettino = 0;
    if (b.idCondominio == 0 || b.idGestione == 0 || b.idPersona == 0 || b.idUnita == 0)
        return 0;
    const std::string valori = std::to_string(b.idCondominio) + "," + std::to_string(b.idGestione) + "," +
                               std::to_string(b.idPersona) + "," + std::to_string(b.idUnita) + "," +
                               DbCurrency(b.Importo) + "," + DbDate(b.Scadenza, false);
    // Compares the same formatted values that the insert writes, because this query also reads
    // back the id of the new row.
    const std::string cerca = "select idBollettino from Bollettini where idCondominio=" +
                              std::to_string(b.idCondominio) + " and idGestione=" + std::to_string(b.idGestione) +
                              " and idPersona=" + std::to_string(b.idPersona) + " and idUnita=" +
                              std::to_string(b.idUnita) + " and Importo=" + DbCurrency(b.Importo) +
                              " and Scadenza=" + DbDate(b.Scadenza, false) + " order by idBollettino";
    db::TADOConnection* connessione = sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr;
    if (connessione == nullptr)
        return 0;
    try {
        clsTransaction transazione(connessione);
        BloccaRegistro(connessione);
        int id = SelectInt(cerca);
        if (id == 0) {
            connessione->Execute(
                "insert into Bollettini(idCondominio,idGestione,idPersona,idUnita,Importo,Scadenza) values(" +
                valori + ")");
            id = SelectInt(cerca);
        }
        // The caller's struct gets the id only after a successful commit; on every other path it
        // stays 0.
        if (id == 0 || !transazione.Commit())
            return 0;
        b.idBollettino = id;
    } catch (const std::exception&) {
        b.idBollettino = 0;
    }
    return b.idBollettino;
}

clsString CodiceBollettino(int idBollettino)
{
    clsString codice;
    codice.AssignBase36Code(idBollettino, 5);
    return codice;
}

// The date code counts every month as 31 days and every year as 372, so it grows with the date but
// is not a count of days. 15 March 2024 gives 43 * 372 + 2 * 31 + 14 = 16072, "CEG" in base 36. A
// zero date gives 0, the code of 1 January 1981 too.
clsString CodiceBarreBollettino(int idBollettino, db::Currency importo, db::TDateTime scadenza)
{
    const db::DateParts data = db::DecodeDateTime(scadenza);
    const std::int64_t giorni =
        scadenza.Val == 0 ? 0 : (data.Year - 1981) * 372 + (data.Month - 1) * 31 + (data.Day - 1);
    return clsString::FromStdString("M" + InBase36(idBollettino, 5) + InBase36(importo.Val / 100, 5) +
                                    InBase36(giorni, 3));
}

bool LeggiCodiceBarreBollettino(const clsString& codice, int& idBollettino, db::Currency& importo,
                                db::TDateTime& scadenza)
{
    const std::string testo = codice.ToStdString();
    if (testo.size() != 14 || testo[0] != 'M')
        return false;
    const std::int64_t id = Base36(testo.substr(1, 5));
    const std::int64_t centesimi = Base36(testo.substr(6, 5));
    const std::int64_t giorni = Base36(testo.substr(11, 3));
    // The outputs are written only after all three groups have decoded, so a bad digit anywhere
    // leaves them untouched.
    if (id < 0 || centesimi < 0 || giorni < 0)
        return false;
    idBollettino = static_cast<int>(id);
    importo = db::Currency::FromScaled(centesimi * 100);
    db::DateParts data;
    data.Day = static_cast<int>(giorni % 31) + 1;
    data.Month = static_cast<int>((giorni / 31) % 12) + 1;
    data.Year = static_cast<int>((giorni / 31) / 12) + 1981;
    scadenza = db::EncodeDateTime(data);
    return true;
}
