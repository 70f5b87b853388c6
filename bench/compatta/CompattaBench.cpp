// The compaction of the e-invoices as the form's "compatta" runs it (CompattaFattureElettroniche) on 100,000 invoices
// with one line each, 5,000 of them duplicates and 10,000 linked to entries, against the same four steps written as
// set-based statements, on SQLite and, with CONDAVERO_PG, on PostgreSQL. The invoices, lines and links left are
// compared; one run each; prints the times and the ratio (target at most 2).
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/TempoBench.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsTransaction.h"
#include "screen/einvoice/FattureElettroniche.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"
#include "engine/schema/Archive.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds the same 100,000 invoices twice, compacts them once with the program's routine and once
// with plain statements, and compares what each leaves behind. Misura opens the connection, sets
// the global sqlEngine, creates the archive and refills it before each side, so that both start
// from equal rows. Inserimento batches the inserts for Popola, and Stato turns the remaining rows
// into one text to compare. The exit code depends on the steps succeeding and the texts being
// equal, not on the ratio.
constexpr int kFatture = 100000;
constexpr int kDoppie = 5000;

using bench::Secondi;

bool Esegui(const std::string& sql)
{
    if (DbExecute(sql) == 1)
        return true;
    // A batch holds up to 1,000 rows, so only the start of a refused statement is printed.
    std::printf("istruzione rifiutata: %s\n", sql.substr(0, 200).c_str());
    return false;
}

// Rows in statements of a thousand values each.
class Inserimento {
public:
    explicit Inserimento(std::string testa) : testa_(std::move(testa)) {}
    bool Aggiungi(const std::string& valori)
    {
        righe_ += (righe_.empty() ? "" : ",") + std::string("(") + valori + ")";
        // contate_ is not reset by Chiudi, so rows 1,000, 2,000 and so on send the batch. Other
        // calls only collect and return true, which means a bad row is reported when its batch
        // goes. Rows after the last full thousand are sent only if the caller ends with Chiudi.
        return ++contate_ % 1000 != 0 || Chiudi();
    }
    bool Chiudi()
    {
        // Nothing pending counts as success: after exactly 100,000 rows the closing call sends no
        // statement.
        const bool ok = righe_.empty() || Esegui(testa_ + " values" + righe_);
        righe_.clear();
        return ok;
    }

private:
    std::string testa_;
    std::string righe_;
    int contate_ = 0;
};

// Invoices 1..95,000 with their own service id (every hundredth read from a file, id 0); 95,001..100,000 repeat the
// service id and entry of an earlier one. Every tenth invoice is linked to an entry; half of the entries of a
// duplicated invoice point at the duplicate.
bool Popola()
{
    const int originali = kFatture - kDoppie;
    const auto progressivo = [](int i) { return i % 100 == 0 ? 0 : i; };
    std::vector<int> copiaDi(static_cast<std::size_t>(kFatture) + 1, 0);
    for (int k = 1; k <= kDoppie; ++k) {
        int origine = k * 19;
        // Invoices with service id 0 are left out when duplicates are sought, so a copy of one
        // would not count; the next invoice is taken instead. For k = 1 invoice 95,001 copies 19;
        // for k = 100 the origin 1,900 has id 0 and becomes 1,901.
        if (progressivo(origine) == 0)
            ++origine;
        copiaDi[static_cast<std::size_t>(originali + k)] = origine;
    }
    const auto movimento = [&](int i) {
        // A copy takes its origin's entry, because duplicates are matched on service id and entry
        // together. Copy 95,020 has origin 380 and so entry 38, like 380 itself. A base that is
        // not a multiple of 10 gives 0, written as null.
        const int base = copiaDi[static_cast<std::size_t>(i)] != 0 ? copiaDi[static_cast<std::size_t>(i)] : i;
        return base % 10 == 0 ? base / 10 : 0;
    };
    bool ok = Esegui("insert into Condomini(idCondominio,Nome) values(1,'Primo')");
    Inserimento fatture("insert into FattureElettroniche(idFatturaElettronica,idCondominio,Progressivo,idMovimento,"
                        "Numero)");
    Inserimento righe("insert into RigheFattureElettroniche(idFatturaElettronica,Descrizione,Ordine)");
    for (int i = 1; i <= kFatture && ok; ++i) {
        const int origine = copiaDi[static_cast<std::size_t>(i)];
        const int p = progressivo(origine != 0 ? origine : i);
        const int m = movimento(i);
        ok = fatture.Aggiungi(std::to_string(i) + ",1," + std::to_string(p) + "," +
                              (m == 0 ? std::string("null") : std::to_string(m)) + ",'N" + std::to_string(i) + "'") &&
             righe.Aggiungi(std::to_string(i) + ",'riga',1");
    }
    ok = ok && fatture.Chiudi() && righe.Chiudi();
    Inserimento movimenti("insert into Movimenti(idMovimento,Importo,idFatturaElettronica)");
    // Holds, for an entry, the copy it will point at, or 0 for none. Only even entries are moved:
    // entry 38 points at copy 95,020, while entry 19 stays on 19 * 10 = 190 although that invoice
    // has a copy too.
    std::vector<int> duplicato(static_cast<std::size_t>(kFatture / 10) + 1, 0);
    for (int i = originali + 1; i <= kFatture; ++i)
        if (const int m = movimento(i); m != 0 && m % 2 == 0)
            duplicato[static_cast<std::size_t>(m)] = i;
    for (int m = 1; m <= kFatture / 10 && ok; ++m) {
        const int fattura = duplicato[static_cast<std::size_t>(m)] != 0 ? duplicato[static_cast<std::size_t>(m)] : m * 10;
        ok = movimenti.Aggiungi(std::to_string(m) + ",10," + std::to_string(fattura));
    }
    return ok && movimenti.Chiudi();
}

// The four steps as set-based statements: the lowest id of each run stays and takes the entries of the others.
bool InsiemeDiIstruzioni()
{
    // Lists an invoice when a lower id has the same service id and entry, so the lowest of a run
    // is never listed. coalesce makes two missing entries match, which comparing null with null
    // would not.
    const std::string doppie =
        "select d.idFatturaElettronica from FattureElettroniche d where d.Progressivo<>0 and exists(select 1 from "
        "FattureElettroniche k where k.Progressivo=d.Progressivo and coalesce(k.idMovimento,0)=coalesce(d.idMovimento,"
        "0) and k.idFatturaElettronica<d.idFatturaElettronica)";
    // Order matters. Links to entries that do not exist are cleared first, as the entry is part of
    // the match. Entries move before the delete, because the lookup needs the duplicate's row:
    // entry 38 goes from 95,020 to min(380, 95,020) = 380. Only after the delete can orphaned
    // lines be found, and after those the links that point at nothing.
    return Esegui("update FattureElettroniche set idMovimento=NULL where idMovimento not in(select idMovimento from "
                  "Movimenti)") &&
           Esegui("update Movimenti set idFatturaElettronica=(select min(k.idFatturaElettronica) from "
                  "FattureElettroniche d join FattureElettroniche k on k.Progressivo=d.Progressivo and "
                  "coalesce(k.idMovimento,0)=coalesce(d.idMovimento,0) where d.idFatturaElettronica="
                  "Movimenti.idFatturaElettronica) where idFatturaElettronica in(" + doppie + ")") &&
           Esegui("delete from FattureElettroniche where idFatturaElettronica in(" + doppie + ")") &&
           Esegui("delete from RigheFattureElettroniche where idFatturaElettronica not in(select idFatturaElettronica "
                  "from FattureElettroniche)") &&
           Esegui("update Movimenti set idFatturaElettronica=NULL where idFatturaElettronica not in(select "
                  "idFatturaElettronica from FattureElettroniche)") &&
           Esegui("update Movimenti set idRigaFatturaElettronica=NULL where idRigaFatturaElettronica not in(select "
                  "idRigaFatturaElettronica from RigheFattureElettroniche)");
}

// What is left: the invoices, the lines' invoices and the entries' links, as one text.
std::string Stato()
{
    std::string stato;
    // Lines are listed by their invoice's id and not their own: Popola leaves the line id to the
    // database, and a refill may number them differently. Sorting makes equal rows give equal
    // texts.
    for (const char* sql : {"select idFatturaElettronica from FattureElettroniche order by idFatturaElettronica",
                            "select idFatturaElettronica from RigheFattureElettroniche order by idFatturaElettronica",
                            "select coalesce(idFatturaElettronica,0) from Movimenti order by idMovimento"}) {
        std::unique_ptr<db::TDataSet> ds(DbQuery(sql, true));
        for (; ds != nullptr && !ds->Eof(); ds->Next())
            stato += std::to_string(ds->Fields(0)->AsInteger()) + ",";
        stato += "|";
    }
    return stato;
}

bool Svuota()
{
    // Popola writes fixed ids, so the tables must be empty before each fill.
    return Esegui("delete from Movimenti") && Esegui("delete from RigheFattureElettroniche") &&
           Esegui("delete from FattureElettroniche") && Esegui("delete from Condomini");
}

bool Misura(const std::string& nome, const std::string& connessione)
{
    db::TADOConnection conn(connessione);
    conn.Open();
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(connessione);
    // The engine only borrows conn, which is declared first and so outlives it; this pointer and
    // the global are both cleared at the end.
    engine->SetConnection(&conn);
    sqlEngine = engine.get();
    bool ok = schema::CreaArchivio();
    const auto prepara = [&] {
        clsTransaction scope(*engine);
        ok = ok && Svuota() && Popola() && scope.Commit();
    };
    prepara();
    int eliminate = 0;
    std::string errore;
    const double nostro = Secondi([&] { eliminate = CompattaFattureElettroniche(errore); });
    // A routine that removed nothing counts as failed, whatever the comparison says.
    ok = ok && eliminate > 0;
    const std::string nostri = Stato();
    // The routine has changed the rows, so they are rebuilt, outside the timed part, before the
    // other side runs.
    prepara();
    double diretto = 0;
    {
        clsTransaction scope(*engine);
        diretto = Secondi([&] { ok = ok && InsiemeDiIstruzioni() && scope.Commit(); });
    }
    const std::string attesi = Stato();
    const bool uguali = nostri == attesi;
    std::printf("%-10s %d invoices, %d removed, rows left %s: compatta %.3f s, set-based statements %.3f s, ratio "
                "%.2f (target at most 2)%s%s\n",
                nome.c_str(), kFatture, eliminate, uguali ? "equal" : "DIFFERENT", nostro, diretto,
                diretto > 0 ? nostro / diretto : 0.0, ok ? "" : "  FAILED ", errore.c_str());
    sqlEngine = nullptr;
    engine->SetConnection(nullptr);
    return ok && uguali;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casaPropria = bench::CasaPropria(argv, "bench-compatta");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    return bench::SuEntrambiIDatabase(casaPropria->Percorso(), "compatta", Misura) ? 0 : 1;
}
