// An office on PostgreSQL: 8, 20 and 32 workstations, each a process of the program's data modules (the office
// tests' workstation), all ready before any starts, posting entries and collections while another recalculates the
// account four times and one more recalculates it once three quarters of the entries are in; then one recalculates
// alone. Prints entries per second, the entry's wait (p50, p99, max) and the collection's, the longest posts with
// whether a recalculation held the condominium's writes alone meanwhile, the advisory locks held and awaited, how many
// workstations posted at once, each recalculation's time, attempts and outcome beside the posts and alone, refused
// posts and refused recalculations against the goals (p99 <= 300 ms and max < 1 s at 32; at 32 at least 0.9 of the
// rate at 8; at least 28 of 32 posting at once; a recalculation beside 32 within 3 times its time alone, at its
// first attempt; no refused post). Fails (status 1) when a number repeats, is 0 or leaves a gap, a sum differs from
// what the workstations kept, a recalculation is refused without saying why, or nothing was posted. Needs
// CONDAVERO_PG (scripts/with-postgres.sh); an argument gives the entries each workstation posts (30), a second one
// rounds at 32 workstations alone instead of the three sizes, each against the recalculation's goals.
#include "bench/support/DatabaseBench.h"
#include "engine/data/ContextViews.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/schema/Archive.h"
#include "tests/office/postazione/Ufficio.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>


namespace {

constexpr int kRicalcoli = 4;

// A recalculation: complete or not, its attempts, its start and end in microseconds of the clock.
struct Ricalcolo {
    bool Completo = false;
    int Tentativi = 0;
    long long Inizio = 0;
    long long Fine = 0;
    std::string Log;
};

// A post kept: 'M' an entry, 'C' a collection; its start and its time, microseconds.
struct Registrazione {
    char Tipo = 'M';
    long long Inizio = 0;
    long long Durata = 0;
};

struct Esito {
    std::vector<long long> Attese;
    std::vector<long long> AtteseIncassi;
    std::vector<Registrazione> Tenute;
    // Each post's start and end, microseconds of the clock.
    std::vector<std::pair<long long, long long>> Registrazioni;
    // Each workstation's posting, first start to last end.
    std::vector<std::pair<long long, long long>> Postazioni;
    long long Movimenti = 0;
    long long SommaMovimenti = 0;
    long long Incassi = 0;
    long long SommaIncassi = 0;
    std::set<long long> IdMovimenti;
    std::vector<std::string> Rifiuti;
    std::vector<Ricalcolo> Ricalcoli;
    std::vector<std::string> Errori;
    long long Inizio = 0;
    long long Fine = 0;
};

bool fallito = false;

void Controlla(bool vero, const std::string& cosa)
{
    if (vero)
        return;
    std::printf("ERRORE: %s\n", cosa.c_str());
    fallito = true;
}

std::string ConCatalogo(const std::string& stringa, const std::string& catalogo)
{
    std::string out;
    for (const auto& [chiave, valore] : db::SplitConnectionString(stringa))
        if (!db::PostgresHasKeyword(chiave + "=" + valore, "dbname"))
            out += chiave + "=" + valore + ";";
    return out + "Initial Catalog=" + catalogo;
}

// The archive with the office tests' condominium.
bool CreaModello(const std::string& stringa)
{
    {
        db::TADOConnection nuova(stringa);
        nuova.Open();
        nuova.Execute("create extension if not exists citext");
    }
    std::unique_ptr<clsEngineADO> engine = NewEngineADO(stringa);
    sqlEngine = engine.get();
    db::TADOConnection c(stringa);
    c.Open();
    engine->SetConnection(&c);
    const bool fatto = schema::CreaArchivio();
    if (fatto) {
        CreaVisteContesto();
        ufficio::ScriviArchivio(c);
    }
    engine->SetConnection(nullptr);
    sqlEngine = nullptr;
    return fatto;
}

// Starts a workstation in a home of its own, its work to begin once `via` exists; its pid.
pid_t Avvia(const std::filesystem::path& cartella, const std::string& stringa, const std::string& ruolo, int numero,
            int quanti, std::vector<std::string>& esiti, const std::string& via)
{
    const std::filesystem::path casa = cartella / ("postazione" + std::to_string(numero));
    esiti.push_back((casa / "esito.txt").string());
    const pid_t pid = ufficio::AvviaPostazione(casa, {CONDAVERO_POSTAZIONE, ruolo, stringa, std::to_string(numero),
                                                      std::to_string(quanti), esiti.back(), via});
    Controlla(pid > 0, std::string("la postazione non parte: ") + CONDAVERO_POSTAZIONE);
    return pid;
}

void Attendi(std::vector<pid_t>& pid)
{
    for (pid_t p : pid) {
        int stato = 0;
        Controlla(p > 0 && waitpid(p, &stato, 0) == p && WIFEXITED(stato) && WEXITSTATUS(stato) == 0,
                  "una postazione non finisce bene");
    }
    pid.clear();
}

// Waits until every workstation said it is ready, for at most two minutes; then starts them all.
void Via(const std::vector<std::string>& esiti, const std::string& via)
{
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        std::size_t pronte = 0;
        for (const std::string& file : esiti) {
            std::ifstream in(file);
            std::string riga;
            while (std::getline(in, riga))
                pronte += riga == "P" ? 1 : 0;
        }
        if (pronte == esiti.size())
            break;
        if (std::chrono::steady_clock::now() > limite) {
            Controlla(false, "pronte " + std::to_string(pronte) + " postazioni di " + std::to_string(esiti.size()));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::ofstream(via).put('\n');
}

// The most intervals open at one moment, and how many are open on average from the first start to the last end.
std::pair<std::size_t, double> Insieme(const std::vector<std::pair<long long, long long>>& intervalli)
{
    std::vector<std::pair<long long, int>> eventi;
    long long primo = 0;
    long long ultimo = 0;
    double durate = 0;
    for (const auto& [inizio, fine] : intervalli) {
        eventi.emplace_back(inizio, 1);
        eventi.emplace_back(fine, -1);
        primo = primo == 0 ? inizio : std::min(primo, inizio);
        ultimo = std::max(ultimo, fine);
        durate += static_cast<double>(fine - inizio);
    }
    // An end before a start at the same moment: touching intervals are not together.
    std::sort(eventi.begin(), eventi.end());
    std::size_t aperti = 0;
    std::size_t massimo = 0;
    for (const auto& [momento, passo] : eventi) {
        aperti = passo > 0 ? aperti + 1 : aperti - 1;
        massimo = std::max(massimo, aperti);
    }
    return {massimo, ultimo > primo ? durate / static_cast<double>(ultimo - primo) : 0};
}

void Leggi(const std::string& file, Esito& e)
{
    std::ifstream in(file);
    std::string riga;
    while (std::getline(in, riga)) {
        if (riga.empty())
            continue;
        std::istringstream parti(riga.substr(1));
        long long id = 0;
        long long importo = 0;
        long long attesa = 0;
        switch (riga[0]) {
        case 'M': {
            long long inizio = 0;
            parti >> id >> importo >> attesa >> inizio;
            Controlla(e.IdMovimenti.insert(id).second, "un Movimento tenuto due volte: " + riga);
            ++e.Movimenti;
            e.SommaMovimenti += importo;
            e.Attese.push_back(attesa);
            e.Registrazioni.emplace_back(inizio, inizio + attesa);
            e.Tenute.push_back({'M', inizio, attesa});
            break;
        }
        case 'C': {
            long long inizio = 0;
            parti >> id >> importo >> attesa >> inizio;
            ++e.Incassi;
            e.SommaIncassi += importo;
            e.AtteseIncassi.push_back(attesa);
            e.Registrazioni.emplace_back(inizio, inizio + attesa);
            e.Tenute.push_back({'C', inizio, attesa});
            break;
        }
        case 'T': {
            long long inizio = 0;
            long long fine = 0;
            parti >> inizio >> fine;
            e.Inizio = e.Inizio == 0 ? inizio : std::min(e.Inizio, inizio);
            e.Fine = std::max(e.Fine, fine);
            e.Postazioni.emplace_back(inizio, fine);
            break;
        }
        case 'X': e.Rifiuti.push_back(riga.substr(2)); break;
        case 'R': {
            Ricalcolo r;
            int completo = 0;
            parti >> completo >> r.Tentativi >> r.Inizio >> r.Fine;
            r.Completo = completo == 1;
            std::getline(parti, r.Log);
            e.Ricalcoli.push_back(r);
            break;
        }
        case 'P': break;
        default: e.Errori.push_back(riga); break;
        }
    }
}

double Quantile(std::vector<long long> attese, double q)
{
    if (attese.empty())
        return 0;
    std::sort(attese.begin(), attese.end());
    const auto i = static_cast<std::size_t>(q * static_cast<double>(attese.size() - 1) + 0.5);
    return static_cast<double>(attese[std::min(i, attese.size() - 1)]) / 1000.0;
}

// The advisory lock of the condominium's writes (the first key; the second is the condominium's id).
constexpr const char* kScritture = "7102,1";

// Samples the server's sessions inside a statement or a transaction every 20 ms while the office posts: what they
// wait on (the lock, the processor, or the workstation: "cliente") and the statement they run or ran last, and the
// advisory locks held and awaited by their keys, the most frequent printed once stopped; and when a recalculation
// held the condominium's writes alone.
class Campioni {
public:
    explicit Campioni(const std::string& stringa)
        : filo_([this, stringa] {
              db::TADOConnection c(stringa);
              c.Open();
              while (!fine_) {
                  const db::ResultSet r = c.Query(
                      "select case when state='active' then coalesce(wait_event_type,'CPU')||':'||"
                      "coalesce(wait_event,'-') else 'cliente' end||' '||left(regexp_replace(query,'[0-9]+','N','g'),"
                      "70) from pg_stat_activity where state in('active','idle in transaction') and "
                      "pid<>pg_backend_pid() and datname=current_database()");
                  for (std::size_t i = 0; i < r.RowCount(); ++i)
                      ++conta_[r.Cells[i].ToString()];
                  const long long ora = Adesso();
                  const db::ResultSet l = c.Query(
                      "select classid||','||objid||' '||mode||case when granted then ' tenuto' else ' atteso' end "
                      "from pg_locks where locktype='advisory' and database=(select oid from pg_database where "
                      "datname=current_database())");
                  for (std::size_t i = 0; i < l.RowCount(); ++i) {
                      const std::string chiave = l.Cells[i].ToString();
                      ++blocchi_[chiave];
                      if (chiave == std::string(kScritture) + " ExclusiveLock tenuto")
                          esclusivi_.push_back(ora);
                  }
                  ++giri_;
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~Campioni() { Ferma(); }

    static long long Adesso()
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    // Stops the sampling and prints what it found; the spans in which a recalculation held the writes alone (from
    // the samples that saw it, 20 ms apart), microseconds of the clock.
    std::vector<std::pair<long long, long long>> Ferma()
    {
        if (fine_)
            return tenute_;
        fine_ = true;
        filo_.join();
        Stampa("sessioni al lavoro", conta_);
        Stampa("blocchi consultivi (chiavi, modo)", blocchi_);
        for (const long long t : esclusivi_)
            if (!tenute_.empty() && t - tenute_.back().second < 60000)
                tenute_.back().second = t;
            else
                tenute_.emplace_back(t, t);
        return tenute_;
    }

private:
    void Stampa(const char* cosa, const std::map<std::string, long>& conta) const
    {
        std::vector<std::pair<long, std::string>> ordine;
        long tutti = 0;
        for (const auto& [chiave, n] : conta) {
            ordine.emplace_back(n, chiave);
            tutti += n;
        }
        std::sort(ordine.rbegin(), ordine.rend());
        std::printf("  %s in %ld campioni: %ld; i pi\xC3\xB9 frequenti:\n", cosa, giri_, tutti);
        for (std::size_t i = 0; i < ordine.size() && i < 8; ++i)
            std::printf("    %5ld  %s\n", ordine[i].first, ordine[i].second.c_str());
    }

    std::atomic<bool> fine_{false};
    std::map<std::string, long> conta_;
    std::map<std::string, long> blocchi_;
    std::vector<long long> esclusivi_;
    std::vector<std::pair<long long, long long>> tenute_;
    long giri_ = 0;
    std::thread filo_;
};

// The longest posts: their kind, time and whether a recalculation held the writes alone meanwhile.
void Lunghe(std::vector<Registrazione> tenute, const std::vector<std::pair<long long, long long>>& esclusive)
{
    double piuLunga = 0;
    for (const auto& [inizio, fine] : esclusive)
        piuLunga = std::max(piuLunga, static_cast<double>(fine - inizio) / 1000.0);
    std::printf("  ricalcoli con le scritture tenute da soli: %zu, il pi\xC3\xB9 lungo %.0f ms (a 20 ms)\n",
                esclusive.size(), piuLunga);
    std::sort(tenute.begin(), tenute.end(), [](const Registrazione& a, const Registrazione& b) {
        return a.Durata > b.Durata;
    });
    for (std::size_t i = 0; i < tenute.size() && i < 6; ++i) {
        const Registrazione& r = tenute[i];
        std::string durante = "nessun ricalcolo le teneva";
        for (const auto& [inizio, fine] : esclusive)
            if (r.Inizio <= fine + 20000 && r.Inizio + r.Durata >= inizio)
                durante = "un ricalcolo le teneva da solo per " +
                          std::to_string((fine - inizio) / 1000) + " ms, la registrazione iniziata a " +
                          std::to_string((r.Inizio - inizio) / 1000) + " ms dal suo inizio";
        std::printf("    %s %.1f ms: %s\n", r.Tipo == 'M' ? "movimento" : "incasso  ",
                    static_cast<double>(r.Durata) / 1000.0, durante.c_str());
    }
}

struct Misura {
    int Postazioni = 0;
    double AlSecondo = 0;
    double P99 = 0;
    double Max = 0;
    std::size_t Rifiutati = 0;
    std::size_t Insieme = 0;
    // The longest recalculation beside the posts, against the one alone, in seconds; the most attempts one took.
    double Ricalcolo = 0;
    double DaSolo = 0;
    int Tentativi = 0;
    std::size_t RicalcoliRifiutati = 0;
    // The posting's first start to its last end, in seconds.
    double Secondi = 0;
};

Misura Ufficio(const std::string& pg, const std::string& modello, int postazioni, int quanti)
{
    const std::string nome = modello + "_" + std::to_string(postazioni);
    {
        db::TADOConnection admin(pg);
        admin.Open();
        admin.Execute("create database " + nome + " template " + modello);
    }
    const std::string stringa = ConCatalogo(pg, nome);
    const std::filesystem::path cartella =
        std::filesystem::temp_directory_path() / ("bench_ufficio_" + std::to_string(getpid()) + "_" + nome);
    std::filesystem::create_directories(cartella);
    std::vector<std::string> esiti;
    std::vector<pid_t> pid;
    const std::string via = (cartella / "via").string();
    std::vector<std::pair<long long, long long>> esclusive;
    {
        pid.push_back(Avvia(cartella, stringa, "ricalcola", 0, kRicalcoli, esiti, via));
        for (int n = 1; n <= postazioni; ++n)
            pid.push_back(Avvia(cartella, stringa, "registra", n, quanti, esiti, via));
        Via(esiti, via);
        Campioni campioni(stringa);
        // One more recalculation once three quarters of the entries are in, on an account near its full size while
        // the others still post (given up after five minutes, or when the entries stop coming for ten seconds).
        {
            db::TADOConnection c(stringa);
            c.Open();
            const long long quota = 3LL * postazioni * quanti / 4;
            const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(5);
            long long prima = -1;
            auto fermo = std::chrono::steady_clock::now();
            for (;;) {
                const db::ResultSet r = c.Query("select count(*) from Movimenti where idGestione=3 and Tipo=1");
                const long long ora = r.RowCount() == 1 ? r.Cells[0].ToInt64() : 0;
                if (ora != prima) {
                    prima = ora;
                    fermo = std::chrono::steady_clock::now();
                }
                if (ora >= quota || std::chrono::steady_clock::now() > limite ||
                    std::chrono::steady_clock::now() - fermo > std::chrono::seconds(10))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            pid.push_back(Avvia(cartella, stringa, "ricalcola", postazioni + 2, 1, esiti, via));
        }
        Attendi(pid);
        esclusive = campioni.Ferma();
    }
    std::vector<std::string> solo;
    const std::string viaSolo = (cartella / "via_solo").string();
    pid.push_back(Avvia(cartella, stringa, "ricalcola", postazioni + 1, 1, solo, viaSolo));
    Via(solo, viaSolo);
    Attendi(pid);
    esiti.insert(esiti.end(), solo.begin(), solo.end());
    Esito e;
    for (const std::string& file : esiti)
        Leggi(file, e);

    Misura m;
    m.Postazioni = postazioni;
    const double secondi = static_cast<double>(e.Fine - e.Inizio) / 1e6;
    m.Secondi = secondi;
    m.AlSecondo = secondi > 0 ? static_cast<double>(e.Movimenti) / secondi : 0;
    m.P99 = Quantile(e.Attese, 0.99);
    m.Max = Quantile(e.Attese, 1.0);
    m.Rifiutati = e.Rifiuti.size();
    for (const Ricalcolo& r : e.Ricalcoli)
        if (!r.Completo) {
            ++m.RicalcoliRifiutati;
            Controlla(r.Log.find("altre postazioni stanno registrando") != std::string::npos,
                      "un ricalcolo non completato senza dire perch\xC3\xA9: " + r.Log);
        }
    const auto [postazioniInsieme, postazioniMedia] = Insieme(e.Postazioni);
    const auto [registrazioniInsieme, registrazioniMedia] = Insieme(e.Registrazioni);
    m.Insieme = postazioniInsieme;
    std::printf("%2d postazioni: %6.1f movimenti/s, attesa p50 %6.1f ms, p99 %6.1f ms, max %6.1f ms, "
                "registrazioni rifiutate %zu, ricalcoli rifiutati %zu di %zu\n",
                postazioni, m.AlSecondo, Quantile(e.Attese, 0.5), m.P99, m.Max, m.Rifiutati, m.RicalcoliRifiutati,
                e.Ricalcoli.size());
    std::printf("  registravano insieme: %zu postazioni al pi\xC3\xB9, %.1f in media; registrazioni in corso "
                "insieme: %zu al pi\xC3\xB9, %.1f in media\n",
                postazioniInsieme, postazioniMedia, registrazioniInsieme, registrazioniMedia);
    const auto durata = [](const Ricalcolo& r) { return static_cast<double>(r.Fine - r.Inizio) / 1e6; };
    m.DaSolo = e.Ricalcoli.empty() ? 0 : durata(e.Ricalcoli.back());
    for (std::size_t i = 0; i < e.Ricalcoli.size(); ++i) {
        const Ricalcolo& r = e.Ricalcoli[i];
        const bool accanto = i + 1 < e.Ricalcoli.size();
        // The posts that began while it ran, and the longest of them.
        std::size_t durante = 0;
        long long attesa = 0;
        for (const auto& [inizio, fine] : e.Registrazioni)
            if (inizio < r.Fine && fine > r.Inizio) {
                ++durante;
                attesa = std::max(attesa, fine - inizio);
            }
        if (accanto && durante > 0) {
            m.Ricalcolo = std::max(m.Ricalcolo, durata(r));
            m.Tentativi = std::max(m.Tentativi, r.Tentativi);
        }
        std::printf("  ricalcolo %s: %.3f s, %d tentativ%s, %s; registrazioni nel frattempo %zu, la pi\xC3\xB9 lunga "
                    "%.1f ms\n",
                    accanto ? "accanto alle registrazioni" : "da solo", durata(r), r.Tentativi,
                    r.Tentativi == 1 ? "o" : "i", r.Completo ? "completo" : "non completo", durante,
                    static_cast<double>(attesa) / 1000.0);
    }
    std::printf("  incassi: attesa p50 %6.1f ms, p99 %6.1f ms, max %6.1f ms\n", Quantile(e.AtteseIncassi, 0.5),
                Quantile(e.AtteseIncassi, 0.99), Quantile(e.AtteseIncassi, 1.0));
    Lunghe(e.Tenute, esclusive);
    for (const std::string& r : e.Rifiuti)
        std::printf("  rifiutata: %s\n", r.c_str());
    for (const std::string& r : e.Errori)
        Controlla(false, "la postazione dice: " + r);

    // What the archive holds against what the workstations kept.
    {
        db::TADOConnection c(stringa);
        c.Open();
        const auto intero = [&c](const std::string& sql) {
            const db::ResultSet r = c.Query(sql);
            return r.RowCount() == 0 || r.Cells[0].IsNull() ? -1LL : r.Cells[0].ToInt64();
        };
        const std::string consuntivo = " from Movimenti where idGestione=3 and Tipo=1";
        Controlla(e.Movimenti > 0, "nessun Movimento registrato");
        Controlla(intero("select count(*)" + consuntivo) == e.Movimenti, "i Movimenti nell'archivio non sono i tenuti");
        Controlla(intero("select count(distinct Numero)" + consuntivo) == e.Movimenti, "un Numero ripetuto");
        Controlla(intero("select count(*)" + consuntivo + " and (Numero is null or Numero<=0)") == 0,
                  "un Numero 0 o mancante");
        Controlla(intero("select min(Numero)" + consuntivo) == 1 && intero("select max(Numero)" + consuntivo) == e.Movimenti,
                  "i Numeri hanno un buco");
        Controlla(intero("select Valore from ContatoriGestione where idGestione=3 and Contatore='M1'") == e.Movimenti,
                  "il contatore non \xC3\xA8 all'ultimo Numero");
        Controlla(intero("select round(sum(Importo)*10000)" + consuntivo) == e.SommaMovimenti,
                  "la somma dei Movimenti differisce");
        Controlla(intero("select count(*) from MovCC") == e.Incassi, "gli incassi nell'archivio non sono i tenuti");
        const std::string registro = " from MovCC where idCondominio=1 and idEsercizioReg=2";
        Controlla(intero("select count(distinct Progressivo)" + registro) == e.Incassi &&
                      intero("select count(*)" + registro + " and (Progressivo is null or Progressivo<=0)") == 0,
                  "un numero del registro ripetuto, 0 o mancante");
        Controlla(intero("select min(Progressivo)" + registro) == 1 &&
                      intero("select max(Progressivo)" + registro) == e.Incassi,
                  "i numeri del registro hanno un buco");
        Controlla(intero("select round(sum(Importo)*10000) from MovCC where idConto=30") == e.SommaIncassi,
                  "la somma degli incassi differisce");
        Controlla(intero("select round(Saldo*10000) from Conti where idConto=30") == e.SommaIncassi,
                  "il saldo della banca differisce");
        Controlla(!e.Ricalcoli.empty() && e.Ricalcoli.back().Completo, "il ricalcolo da solo non \xC3\xA8 completo");
        Controlla(intero("select abs(round(sum(SaldoPro+SaldoAff+SaldoUsu)*10000)) from SubentriSaldi where Tipo=1 "
                         "and idGestione=3") == e.SommaMovimenti,
                  "il riparto non ripartisce ogni centesimo");
    }
    std::filesystem::remove_all(cartella);
    db::TADOConnection admin(pg);
    admin.Open();
    admin.Execute("drop database " + nome + " with (force)");
    return m;
}

// The rounds at 32 workstations against their goals: each recalculation beside the posts complete at its first
// attempt within 3 times its time alone, no refused post.
void Giri(const std::vector<Misura>& giri)
{
    std::size_t riusciti = 0;
    std::size_t rifiutati = 0;
    std::size_t ricalcoliRifiutati = 0;
    double p99 = 0;
    double massimo = 0;
    for (std::size_t i = 0; i < giri.size(); ++i) {
        const Misura& m = giri[i];
        const double volte = m.DaSolo > 0 ? m.Ricalcolo / m.DaSolo : 0;
        const bool riuscito = m.RicalcoliRifiutati == 0 && m.Tentativi == 1 && volte > 0 && volte <= 3;
        riusciti += riuscito ? 1 : 0;
        rifiutati += m.Rifiutati;
        ricalcoliRifiutati += m.RicalcoliRifiutati;
        p99 = std::max(p99, m.P99);
        massimo = std::max(massimo, m.Max);
        std::printf("giro %zu: %.1f s di registrazioni, %zu registravano insieme; il ricalcolo accanto %.3f s, "
                    "%.2f volte da solo (%.3f s), %d tentativ%s, %s; registrazioni rifiutate %zu\n",
                    i + 1, m.Secondi, m.Insieme, m.Ricalcolo, volte, m.DaSolo, m.Tentativi,
                    m.Tentativi == 1 ? "o" : "i", riuscito ? "raggiunto" : "mancato", m.Rifiutati);
    }
    std::printf("giri a 32 postazioni: %zu di %zu con ogni ricalcolo accanto completo al primo tentativo entro 3 "
                "volte da solo (obiettivo tutti) %s; ricalcoli rifiutati %zu; registrazioni rifiutate %zu (obiettivo "
                "0) %s; p99 pi\xC3\xB9 alto %.1f ms, max %.1f ms\n",
                riusciti, giri.size(), riusciti == giri.size() ? "raggiunto" : "mancato", ricalcoliRifiutati,
                rifiutati, rifiutati == 0 ? "raggiunto" : "mancato", p99, massimo);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* pg = std::getenv("CONDAVERO_PG");
    if (pg == nullptr || *pg == 0) {
        std::printf("CONDAVERO_PG non impostata: il banco gira sotto scripts/with-postgres.sh\n");
        return 1;
    }
    const int quanti = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const int giri = argc > 2 ? std::max(0, std::atoi(argv[2])) : 0;
    const std::string modello = "benchufficio" + std::to_string(getpid());
    {
        db::TADOConnection admin(pg);
        admin.Open();
        admin.Execute("create database " + modello);
    }
    if (!CreaModello(ConCatalogo(pg, modello))) {
        std::printf("ERRORE: l'archivio non si crea\n");
        return 1;
    }
    std::vector<Misura> misure;
    if (giri > 0)
        for (int giro = 1; giro <= giri; ++giro) {
            std::printf("giro %d di %d\n", giro, giri);
            misure.push_back(Ufficio(pg, modello, 32, quanti));
        }
    else
        for (int postazioni : {8, 20, 32})
            misure.push_back(Ufficio(pg, modello, postazioni, quanti));
    {
        db::TADOConnection admin(pg);
        admin.Open();
        admin.Execute("drop database " + modello + " with (force)");
    }
    if (giri > 0) {
        Giri(misure);
        return fallito ? 1 : 0;
    }
    const Misura& a8 = misure.front();
    const Misura& a32 = misure.back();
    const double quota = a8.AlSecondo > 0 ? a32.AlSecondo / a8.AlSecondo : 0;
    std::printf("a 32 postazioni: p99 %.1f ms (obiettivo <= 300) %s, max %.1f ms (obiettivo < 1000) %s, "
                "%.2f del ritmo a 8 (obiettivo >= 0.9) %s\n",
                a32.P99, a32.P99 <= 300 ? "raggiunto" : "mancato", a32.Max, a32.Max < 1000 ? "raggiunto" : "mancato",
                quota, quota >= 0.9 ? "raggiunto" : "mancato");
    const double volte = a32.DaSolo > 0 ? a32.Ricalcolo / a32.DaSolo : 0;
    std::printf("a 32 postazioni: %zu registravano insieme (obiettivo >= 28) %s; il ricalcolo accanto %.3f s, %.2f "
                "volte da solo (obiettivo <= 3) %s, %d tentativ%s (obiettivo 1) %s\n",
                a32.Insieme, a32.Insieme >= 28 ? "raggiunto" : "mancato", a32.Ricalcolo, volte,
                volte > 0 && volte <= 3 ? "raggiunto" : "mancato", a32.Tentativi, a32.Tentativi == 1 ? "o" : "i",
                a32.Tentativi == 1 ? "raggiunto" : "mancato");
    std::size_t rifiutati = 0;
    std::size_t ricalcoliRifiutati = 0;
    for (const Misura& m : misure) {
        rifiutati += m.Rifiutati;
        ricalcoliRifiutati += m.RicalcoliRifiutati;
    }
    std::printf("ricalcoli rifiutati in tutto: %zu (obiettivo 0) %s\n", ricalcoliRifiutati,
                ricalcoliRifiutati == 0 ? "raggiunto" : "mancato");
    std::printf("registrazioni rifiutate in tutto: %zu (obiettivo 0) %s\n", rifiutati,
                rifiutati == 0 ? "raggiunto" : "mancato");
    return fallito ? 1 : 0;
}
