// What a user waits for in the actual-entries form on 5,000, 10,000 and 40,000 entries, each against plain SQL on the
// same rows: opening the form (against one query reading the account's entries), posting new entries one at a
// time on a chapter divided among two others (against the post's work by plain statements in one transaction: the
// number from the account's counter, the row, the rules' writes, then the row read back), changing the supplier of
// an entry with a deadline, and "Rinumera movimenti" by registration date (against one statement numbering the
// entries and one giving the derived ones their base's number). On an SQLite archive made for each size; prints the
// times, the ratios (target at most 3), the first post and the least of ten, and the post at the largest size against
// the smallest (goal at most 1.3). Both sides must have read the same rows and written theirs, numbered once each
// from the one counter without a gap, each marking the account to recalculate (the mark taken off before each post),
// and the same cells of their rows, of the entries derived from them and of their deadlines; the renumbering must
// give every entry the same number on both sides and leave the counter at the last. The program runs in a home of
// its own under the temporary folder; a number as first argument makes only that many entries (for profiling runs).
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/ProgrammaBench.h"
#include "bench/support/TempoBench.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/common/forms/Mdi.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsTransaction.h"
#include "engine/routines/RinumeraRegistro.h"
#include "screen/forms/accounting/Movimenti.h"
#include "screen/forms/accounting/RegistraMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/ports/Modal.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"

#include <QApplication>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using bench::Secondi;

int quanti = 10000;

// How many entries each side posts one at a time, and changes.
constexpr int kRegistrazioni = 10;

// The registration date of the n-th entry of the archive: spread over the year, not in the entries' order.
std::string DataDel(int n)
{
    const int giorno = n * 37 % 336;
    char testo[16];
    std::snprintf(testo, sizeof testo, "2025-%02d-%02d", giorno / 28 + 1, giorno % 28 + 1);
    return testo;
}

// The entries each side changes: those after the first (which the form shows as it opens), alike, each with a
// deadline of the first supplier.
bool Cambiata(int n)
{
    return n > 1 && n <= 2 * kRegistrazioni + 1;
}

bool Popola()
{
    bool ok = bench::ScriviGestioneAperta();
    for (const char* sql : {
             "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) values(20,2,'Generale','M',1)",
             "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
             "values(10,2,20,'Pulizie','U',-1,'I',1)",
             "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
             "values(11,2,20,'Luce','U',-1,'I',2)",
             // Divided among the two above, 60 and 40 parts.
             "insert into Capitoli(idCapitolo,idEsercizio,idTabella,Nome,Tipo,Segno,Competenza,Ordine) "
             "values(12,2,20,'Riscaldamento','D',-1,'I',3)",
             "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Ordine) values(12,10,60,1)",
             "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Ordine) values(12,11,40,2)",
             "insert into Fornitori(idFornitore,Ditta,Ordine) values(50,'Impresa',1)",
             "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,50)",
             "insert into Fornitori(idFornitore,Ditta,Ordine) values(51,'Manutenzioni',2)",
             "insert into FornitoriCondominio(idCondominio,idFornitore) values(1,51)",
         })
        ok = ok && DbExecute(sql) == 1;
    for (int n = 1; n <= quanti && ok; ++n) {
        const bool cambiata = Cambiata(n);
        ok = DbExecute("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,idCapitolo,idFornitore,Importo,"
                       "Numero,Derivato,Data) values(" + std::to_string(n) + ",2,3,1," +
                       std::to_string(n % 7 == 0 && !cambiata ? 11 : 10) + ",50," +
                       std::to_string(cambiata ? 100 : n % 500 + 1) + "," + std::to_string(n) + ",0,'" + DataDel(n) +
                       "')") == 1;
        if (ok && cambiata)
            ok = DbExecute("insert into Scadenze(idCondominio,idGestione,idMovimento,idFornitore,Importo,Data) "
                           "values(1,3," + std::to_string(n) + ",50,100,'2025-06-30')") == 1;
    }
    return ok;
}

// How many rows and their ids' and amounts' sums (in ten-thousandths).
struct Righe {
    int Quante = 0;
    long long Id = 0;
    long long Importo = 0;
    bool operator==(const Righe&) const = default;
};

void Conta(Righe& righe, db::TDataSet* ds)
{
    ++righe.Quante;
    righe.Id += GetFieldAsInt(ds, "idMovimento");
    righe.Importo += GetFieldAsCurrency(ds, "Importo").Val;
}

// The account's actual entries in the form's order, every column of every row read once.
Righe LeggiConSql()
{
    std::unique_ptr<db::TDataSet> ds(DbQuery("select * from Movimenti where idEsercizio=2 and Tipo=1 and idGestione=3 "
                                             "order by idEsercizio,Tipo,idGestione,Numero,Derivato,idMovimento",
                                             false));
    Righe righe;
    for (; ds != nullptr && !ds->Eof(); ds->Next()) {
        for (int i = 0; i < ds->FieldCount(); ++i)
            static_cast<void>(ds->Fields(i)->AsString());
        Conta(righe, ds.get());
    }
    return righe;
}

// The rows the form holds, walked without repainting it.
Righe LeggiMaschera(db::TDataSet* master)
{
    Righe righe;
    master->DisableControls();
    for (master->First(); !master->Eof(); master->Next())
        Conta(righe, master);
    master->EnableControls();
    return righe;
}

// The rules' writes after an entry's row, the plain way, each statement's values bound: its derived entries made
// again (the chapter's shares of the amount to the cent, the last taking the rest), the deadlines given its
// supplier, the payments from its registrations, the account marked to recalculate when not yet marked.
void RegoleConSql(db::TADOConnection* c, std::int64_t id, int capitolo, long long importo, int fornitore)
{
    const db::Value I(id);
    c->Execute("delete from Movimenti where idGestione=3 and idMovimentoBase=:id and Derivato>0", {{"id", I}});
    const db::ResultSet quote =
        c->Query("select idDerivato,Valore from CapitoliDerivati where idCapitolo=:capitolo order by Ordine,idDerivato",
                 {{"capitolo", db::Value(capitolo)}});
    long long parti = 0;
    for (std::size_t r = 0; r < quote.RowCount(); ++r)
        parti += quote.Cells[r * 2 + 1].ToInt64();
    long long resto = importo;
    for (std::size_t r = 0; r < quote.RowCount(); ++r) {
        // In cents, each share rounded, the last what the others leave.
        const long long quota =
            r + 1 == quote.RowCount() ? resto : (importo * quote.Cells[r * 2 + 1].ToInt64() * 2 + parti) / (2 * parti);
        resto -= quota;
        c->Execute("insert into Movimenti(Tipo,Numero,Derivato,idMovimentoBase,idEsercizio,idGestione,idCapitolo,Data,"
                   "Importo,ImportoBase,Ritenuta,Acconti,Pagato,PagatoRit,AccontiEse,PagatoEse,PagatoRitEse,"
                   "AccontiGes,PagatoGes,PagatoRitGes,bNonRipartire,bIgnora,bNoCC,bNoStato,bNoAC,"
                   "bForzaCertificazione,idFornitore) select Tipo,Numero,:derivato,idMovimento,idEsercizio,idGestione,"
                   ":capitolo,Data,:importo,Importo,0,0,0,0,0,0,0,0,0,0,bNonRipartire,bIgnora,bNoCC,bNoStato,bNoAC,"
                   "bForzaCertificazione,idFornitore from Movimenti where idMovimento=:id",
                   {{"derivato", db::Value(static_cast<std::int64_t>(r + 1))},
                    {"capitolo", quote.Cells[r * 2]},
                    {"importo", db::Value(db::Currency::FromScaled(quota * 100))},
                    {"id", I}});
    }
    c->Execute("update Scadenze set idFornitore=:fornitore where idMovimento=:id",
               {{"fornitore", db::Value(fornitore)}, {"id", I}});
    const db::ResultSet pagato =
        c->Query("select coalesce(sum(Importo),0) from MovCC where idMovimento=:id", {{"id", I}});
    const db::Value P = pagato.RowCount() == 1 ? pagato.Cells[0] : db::Value(std::int64_t{0});
    c->Execute("update Movimenti set Acconti=0,AccontiEse=0,AccontiGes=0,Pagato=:pagato,PagatoEse=:pagato,"
               "PagatoGes=:pagato,PagatoRit=0,PagatoRitEse=0,PagatoRitGes=0 where idMovimento=:id",
               {{"pagato", P}, {"id", I}});
    const std::string vero = sqlEngine->SqlTrue();
    c->Execute("update Gestioni set bErroreRiparto=" + vero + " where idGestione=3 and (bErroreRiparto is null or "
               "bErroreRiparto<>" + vero + ")");
}

// One entry posted the plain way, doing the post's work: in one transaction the number reserved from the account's
// counter (made at the entries' highest number when missing) and the row written with it, the rules' writes, then
// the row read back whole. Its number; 0 when any part failed.
int RegistraConSql(int& idScritto)
{
    db::TADOConnection* c = sqlEngine->GetConnection();
    const std::string contatore = " from ContatoriGestione where idGestione=3 and Contatore='M1'";
    const std::string avanza = "update ContatoriGestione set Valore=coalesce(Valore,0)+1 where idGestione=3 and "
                               "Contatore='M1' returning Valore";
    std::int64_t numero = 0;
    std::int64_t id = 0;
    {
        clsTransaction scope(c);
        db::ResultSet r = c->Query(avanza);
        if (r.RowCount() == 0) {
            c->Execute("insert into ContatoriGestione(idCondominio,idEsercizio,idGestione,Contatore,Valore) select "
                       "1,2,3,'M1',coalesce(max(Numero),0) from Movimenti where Tipo=1 and idGestione=3 and not "
                       "exists(select 1" + contatore + ")");
            r = c->Query(avanza);
        }
        numero = r.RowCount() == 1 ? r.Cells[0].ToInt64() : 0;
        const std::string no = sqlEngine->SqlFalse();
        const db::ResultSet nuovo = c->Query(
            "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,idFornitore,Importo,Ritenuta,Numero,Derivato,"
            "Data,bForzaCertificazione,bIgnora,bNoAC,bNoCC,bNonRipartire,bNoStato) values(2,3,1,12,50,123,0,:numero,0,"
            "'2025-03-02'," + no + "," + no + "," + no + "," + no + "," + no + "," + no + ") returning idMovimento",
            {{"numero", db::Value(numero)}});
        id = nuovo.RowCount() == 1 ? nuovo.Cells[0].ToInt64() : 0;
        RegoleConSql(c, id, 12, 12300, 50);
        if (numero <= 0 || id <= 0 || !scope.Commit())
            return 0;
    }
    idScritto = static_cast<int>(id);
    const db::ResultSet riga = c->Query("select * from Movimenti where idMovimento=:id", {{"id", db::Value(id)}});
    return riga.RowCount() == 1 && riga.Columns.size() > 10 ? static_cast<int>(numero) : 0;
}

// An entry's supplier changed the plain way: the row and the rules' writes in one transaction, then the row read
// back whole. False when any part failed.
bool CambiaConSql(int id)
{
    db::TADOConnection* c = sqlEngine->GetConnection();
    const db::Value I(id);
    {
        clsTransaction scope(c);
        if (c->Execute("update Movimenti set idFornitore=51 where idMovimento=:id", {{"id", I}}) != 1)
            return false;
        RegoleConSql(c, id, 10, 10000, 51);
        if (!scope.Commit())
            return false;
    }
    return c->Query("select * from Movimenti where idMovimento=:id", {{"id", I}}).RowCount() == 1;
}

// Whether the account is marked to recalculate; the mark taken off before a post, so that each post's rules must
// write it again.
bool DaRicalcolare()
{
    return SelectInt("select count(*) from Gestioni where idGestione=3 and bErroreRiparto=" + sqlEngine->SqlTrue()) == 1;
}

bool TogliSegno()
{
    Gestione.bErroreRiparto = false;
    return DbExecute("update Gestioni set bErroreRiparto=" + sqlEngine->SqlFalse() + " where idGestione=3") == 1;
}

// The cells of an entry's row, by column, without those each side gives its own (the keys, the number, the date);
// then those of each entry derived from it and of each deadline on it, by their order.
std::vector<std::pair<std::string, std::string>> Scritto(int id)
{
    std::vector<std::pair<std::string, std::string>> celle;
    const auto leggi = [&celle, id](const std::string& riga, const std::string& sql) {
        std::unique_ptr<db::TDataSet> righe(DbQueryBound(sql, {{"id", db::Value(id)}}));
        int n = 0;
        for (; righe != nullptr && !righe->Eof(); righe->Next(), ++n)
            for (int i = 0; i < righe->FieldCount(); ++i) {
                std::string nome = righe->Fields(i)->FieldName();
                std::transform(nome.begin(), nome.end(), nome.begin(), [](unsigned char c) { return std::tolower(c); });
                if (nome != "idmovimento" && nome != "idmovimentobase" && nome != "idscadenza" && nome != "numero" &&
                    nome != "data")
                    celle.emplace_back(riga + std::to_string(n) + "." + nome, righe->Fields(i)->AsString());
            }
        celle.emplace_back(riga + " righe", std::to_string(n));
    };
    // Bound, so that the checks leave the connection's prepared statements as the posts had them.
    leggi("movimento", "select * from Movimenti where idMovimento=:id");
    leggi("derivato", "select * from Movimenti where idMovimentoBase=:id order by Derivato");
    leggi("scadenza", "select * from Scadenze where idMovimento=:id order by idScadenza");
    return celle;
}

// The two sides wrote the same cells; the first that differs is printed.
bool StessoScritto(int maschera, int sql)
{
    const auto a = Scritto(maschera);
    const auto b = Scritto(sql);
    for (std::size_t i = 0; i < a.size() || i < b.size(); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i]) {
            std::printf("FALLITO: il movimento della maschera e quello di SQL differiscono: %s='%s' e %s='%s'\n",
                        i < a.size() ? a[i].first.c_str() : "", i < a.size() ? a[i].second.c_str() : "",
                        i < b.size() ? b[i].first.c_str() : "", i < b.size() ? b[i].second.c_str() : "");
            return false;
        }
    return a.size() > 3;
}

// The entries' numbers in the order of their keys, and the account's counter at the end.
std::vector<int> Numeri()
{
    std::vector<int> numeri;
    std::unique_ptr<db::TDataSet> righe(
        DbQuery("select idMovimento,Numero from Movimenti where idGestione=3 and Tipo=1 order by idMovimento", false));
    for (; righe != nullptr && !righe->Eof(); righe->Next()) {
        numeri.push_back(GetFieldAsInt(righe.get(), "idMovimento"));
        numeri.push_back(GetFieldAsInt(righe.get(), "Numero"));
    }
    numeri.push_back(SelectInt("select Valore from ContatoriGestione where idGestione=3 and Contatore='M1'"));
    return numeri;
}

// The numbers as they were before the renumbering, and the counter past them.
bool NumeriDiPrima()
{
    return DbExecute("update Movimenti set Numero=(select p.Numero from NumeriPrima p where "
                     "p.idMovimento=Movimenti.idMovimento) where idGestione=3 and Tipo=1") > 0 &&
           DbExecute("update ContatoriGestione set Valore=999999 where idGestione=3 and Contatore='M1'") == 1;
}

// "Rinumera movimenti" by registration date the plain way, in one transaction: the entries numbered in the order of
// their date, payment date, number and key, the derived ones given their base's number, the counter at the last.
bool RinumeraConSql()
{
    db::TADOConnection* c = sqlEngine->GetConnection();
    clsTransaction scope(c);
    const std::string conto = "Tipo=1 and idGestione=3";
    c->Execute("update Movimenti set Derivato=0 where Derivato is null and " + conto);
    c->Execute("update Movimenti set Numero=r.n from (select idMovimento as id,row_number() over (order by Data nulls "
               "first,DataPagamento nulls first,Numero nulls first,idMovimento) as n from Movimenti where " + conto +
               " and Derivato=0) r where Movimenti.idMovimento=r.id");
    c->Execute("update Movimenti set Numero=b.Numero from Movimenti b where Movimenti.idMovimentoBase=b.idMovimento "
               "and b.Tipo=1 and b.idGestione=3 and b.Derivato=0");
    c->Execute("update ContatoriGestione set Valore=(select coalesce(max(Numero),0) from Movimenti where " + conto +
               ") where idGestione=3 and Contatore='M1'");
    return scope.Commit();
}

void Stampa(const char* cosa, double maschera, double sql)
{
    std::printf("%-38s maschera %.3f s, SQL %.4f s, rapporto %.1f (obiettivo <= 3)\n", cosa, maschera, sql,
                sql > 0 ? maschera / sql : 0.0);
}

// One archive of `quanti` entries: the form opened and the posts, each side measured; false when either side did not
// read or write its rows. The first post and the least of the posts go into `prima` and `minima`.
bool Misura(const std::string& casa, double& prima, double& minima)
{
    const std::string file = bench::FileVuoto(casa, "movimenti" + std::to_string(quanti));
    const std::string connessione = "Provider=SQLite;Data Source=" + file;
    if (!bench::PreparaArchivio(connessione, Popola)) {
        std::printf("archivio non preparato\n");
        return false;
    }
    const std::unique_ptr<clsEngineADO> engine = bench::MotoreDelProgramma(connessione);
    // The start-from-amount choice is stored: the form asks nothing.
    if (!Gestione.WriteSetting(vornbase::clsString("FormOptions.frmMovimentiConsuntivo"),
                               condavero::CodificaOpzioni("SaltaData=1\nFiltraCapitoli=0\nMostraDerivati=0"))) {
        std::printf("FALLITO: le opzioni della maschera non sono state scritte\n");
        return false;
    }
    bool esito = false;
    {
        clsModuliDati moduli;
        if (damEsercizio == nullptr || !Gestione.ImpostaGestioneCorrente(3)) {
            std::printf("moduli non avviati\n");
            return false;
        }
        Righe lette;
        const bench::Tempo apriSql = bench::Misura([&lette] { lette = LeggiConSql(); });
        const bench::Tempo apriMaschera = bench::Misura([] {
            ApriForm(vornbase::clsString("frmMovimentiConsuntivo"));
            QApplication::processEvents();
        });
        auto inizio = std::chrono::steady_clock::now();
        auto* form = dynamic_cast<condavero::TfrmMovimenti*>(IstanzaForm(vornbase::clsString("frmMovimentiConsuntivo")));
        if (form == nullptr || form->Master() == nullptr) {
            std::printf("maschera non aperta\n");
            return false;
        }
        db::TDataSet* master = form->Master();
        const int righeMaschera = master->RecordCount();
        const Righe nellaMaschera = LeggiMaschera(master);
        master->First();

        // Each post alone, several times: the least of each side, the one wait a user has.
        double registraSql = 1e30;
        double registraMaschera = 1e30;
        double cambiaSql = 1e30;
        double cambiaMaschera = 1e30;
        bool scritto = true;
        bool registrato = true;
        bool cambiati = true;
        const std::string principali = " from Movimenti where idGestione=3 and Tipo=1 and Derivato=0";
        const int esistenti = SelectInt("select count(*)" + principali);
        const int ultimo = SelectInt("select max(idMovimento) from Movimenti");
        bool segnati = true;
        bool stessi = true;
        for (int giro = 0; giro < kRegistrazioni; ++giro) {
            segnati = TogliSegno() && segnati;
            int idSql = 0;
            inizio = std::chrono::steady_clock::now();
            scritto = RegistraConSql(idSql) > 0 && scritto;
            registraSql = std::min(registraSql, Secondi(inizio));
            segnati = DaRicalcolare() && TogliSegno() && segnati;

            inizio = std::chrono::steady_clock::now();
            form->actInserisci->trigger();
            SetFieldAsInt(master, "idCapitolo", 12);
            SetFieldAsInt(master, "idFornitore", 50);
            SetFieldAsCurrency(master, "Importo", db::Currency::FromScaled(1230000));
            form->actConferma->trigger();
            QApplication::processEvents();
            const double registrata = Secondi(inizio);
            if (giro == 0)
                prima = registrata;
            registraMaschera = std::min(registraMaschera, registrata);
            registrato = registrato && master->State() == db::TDataSetState::dsBrowse &&
                         GetFieldAsInt(master, "idMovimento") != 0;
            segnati = DaRicalcolare() && segnati;
            stessi = stessi && StessoScritto(GetFieldAsInt(master, "idMovimento"), idSql);

            // An entry with a deadline given another supplier on each side.
            const int cambiaDaSql = 2 * giro + 2;
            const int cambiaDallaMaschera = 2 * giro + 3;
            segnati = TogliSegno() && segnati;
            inizio = std::chrono::steady_clock::now();
            cambiati = CambiaConSql(cambiaDaSql) && cambiati;
            cambiaSql = std::min(cambiaSql, Secondi(inizio));
            segnati = DaRicalcolare() && TogliSegno() && segnati;
            cambiati = LocateId(master, "idMovimento", cambiaDallaMaschera) && cambiati;
            inizio = std::chrono::steady_clock::now();
            master->Edit();
            SetFieldAsInt(master, "idFornitore", 51);
            form->actConferma->trigger();
            QApplication::processEvents();
            cambiaMaschera = std::min(cambiaMaschera, Secondi(inizio));
            cambiati = cambiati && master->State() == db::TDataSetState::dsBrowse &&
                       GetFieldAsInt(master, "idFornitore") == 51;
            segnati = DaRicalcolare() && segnati;
            stessi = stessi && StessoScritto(cambiaDallaMaschera, cambiaDaSql);
        }
        const int scritte = SelectInt("select count(*)" + principali);
        // Both sides numbered from the one counter: every number once, none missing; a derived entry has its base's.
        const bool numerati =
            SelectInt("select count(distinct Numero)" + principali + " and Numero>0") == scritte &&
            SelectInt("select max(Numero)" + principali) == scritte &&
            SelectInt("select count(*) from Movimenti d join Movimenti b on d.idMovimentoBase=b.idMovimento where "
                      "d.Numero<>b.Numero or d.Numero is null") == 0;
        const int da123 = SelectInt("select count(*)" + principali + " and Importo=123 and idMovimento>" +
                                    std::to_string(ultimo));
        std::printf("movimenti: %d letti con SQL, %d nella maschera\n", lette.Quante, righeMaschera);
        Stampa("apertura della maschera:", apriMaschera.Muro, apriSql.Muro);
        std::printf("%-38s maschera %.3f s, SQL %.4f s, rapporto %.1f sul tempo del processore\n", "", apriMaschera.Cpu,
                    apriSql.Cpu, apriSql.Cpu > 0 ? apriMaschera.Cpu / apriSql.Cpu : 0.0);
        Stampa("registrazione di un movimento:", registraMaschera, registraSql);
        std::printf("%-38s maschera %.3f s\n", "la prima registrazione:", prima);
        Stampa("cambio del fornitore di un movimento:", cambiaMaschera, cambiaSql);
        minima = registraMaschera;
        // Both sides read the same rows and wrote theirs, the form's among its own.
        const auto errore = [](const char* cosa) {
            std::printf("FALLITO: %s\n", cosa);
            return false;
        };
        esito = (lette.Quante == quanti || errore("SQL non ha letto tutti i movimenti")) &&
                (righeMaschera == quanti || errore("la maschera non mostra tutti i movimenti")) &&
                (nellaMaschera == lette || errore("la maschera e SQL hanno righe diverse (id o importi)")) &&
                (scritto || errore("SQL non ha scritto i suoi movimenti")) &&
                (registrato || errore("la maschera non ha registrato i suoi movimenti")) &&
                (scritte == esistenti + 2 * kRegistrazioni || errore("l'archivio non ha tutti i movimenti scritti")) &&
                (da123 == 2 * kRegistrazioni || errore("i movimenti scritti non hanno l'importo 123")) &&
                (numerati || errore("i Numeri dei movimenti scritti si ripetono o hanno un buco")) &&
                (segnati || errore("una registrazione non segna la Gestione da ricalcolare")) &&
                (cambiati || errore("un lato non ha cambiato il fornitore del suo movimento")) &&
                (stessi || errore("i movimenti scritti dai due lati differiscono")) &&
                (master->RecordCount() == righeMaschera + kRegistrazioni ||
                 errore("la maschera non mostra i movimenti registrati"));

        // The renumbering, each side from the same numbers and a counter past them; it closes the form.
        bool rinumerati = DbExecute("create temp table NumeriPrima as select idMovimento,Numero from Movimenti") >= 0 &&
                          NumeriDiPrima();
        vcl::QueueAnswer([](vcl::TModalCall&) { return vcl::IDYES; }, QStringLiteral("rinumero?"));
        vcl::QueueAnswer([](vcl::TModalCall&) { return vcl::IDOK; }, QStringLiteral("ok"));
        const bench::Tempo rinumeraMaschera =
            bench::Misura([] { RinumeraMovimenti(1, OrdineRinumera::DataRegistrazione, false); });
        const std::vector<int> dalProgramma = Numeri();
        rinumerati = rinumerati && vcl::TakeUnanswered().empty() && vcl::TakeUnusedAnswers().empty() && NumeriDiPrima();
        const bench::Tempo rinumeraSql = bench::Misura([&rinumerati] { rinumerati = RinumeraConSql() && rinumerati; });
        const std::vector<int> daSql = Numeri();
        Stampa("rinumerazione dei movimenti:", rinumeraMaschera.Muro, rinumeraSql.Muro);
        const int cambiatiDaSql = SelectInt("select count(*)" + principali + " and Numero<>idMovimento");
        esito = esito && (rinumerati || errore("un lato non ha rinumerato i movimenti")) &&
                (cambiatiDaSql > quanti / 2 || errore("la rinumerazione di SQL non ha cambiato i numeri")) &&
                (dalProgramma == daSql || errore("le due rinumerazioni danno numeri diversi o un contatore diverso"));
        ChiudiTutteLeForm();
    }
    sqlEngine = nullptr;
    return esito;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const auto casaPropria = bench::CasaPropria(argv, "bench-movimenti");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    RegistraFormMovimenti();
    std::vector<int> dimensioni = {5000, 10000, 40000};
    if (argc > 1 && std::atoi(argv[1]) > 0)
        dimensioni = {std::atoi(argv[1])};
    bool ok = true;
    std::vector<std::pair<double, double>> registrazioni;
    for (const int n : dimensioni) {
        quanti = n;
        double prima = 0;
        double minima = 0;
        ok = Misura(casaPropria->Percorso(), prima, minima) && ok;
        registrazioni.emplace_back(prima, minima);
    }
    if (registrazioni.size() > 1)
        std::printf("registrazione a %d movimenti / a %d: la prima %.2f, la minore %.2f (obiettivo al massimo 1.3)\n",
                    dimensioni.back(), dimensioni.front(),
                    registrazioni.back().first / registrazioni.front().first,
                    registrazioni.back().second / registrazioni.front().second);
    return ok ? 0 : 1;
}
