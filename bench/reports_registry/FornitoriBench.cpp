// The supplier movements of every condominium (the all-condominiums variant) over 100,000 entries of 50
// condominiums and 20 suppliers, built into the grid device, against the same query through raw sqlite3 read into
// rows of strings. Warm, one timed run of each, wall and processor time, on an SQLite archive of its own.
#include "app/context/Gestione.h"
#include "app/shell/FormScelta.h"
#include "bench/support/CasaBench.h"
#include "bench/support/StampaBench.h"
#include "bench/support/TempoBench.h"
#include "common/forms/Chiedi.h"
#include "platform/vcl/StdCtrls.h"
#include "reports/registry/clsStampaGridFornitori.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Processore;
using bench::Secondi;

constexpr int kCondomini = 50;
constexpr int kFornitori = 20;
constexpr int kMovimenti = 100000;

void Esegui(const std::string& sql)
{
    if (DbExecute(sql) < 0) {
        std::printf("istruzione rifiutata: %s\n", sql.c_str());
        std::exit(1);
    }
}

// Each condominium with its year, account and expense chapter; the entries spread over the suppliers and the year.
void Popola()
{
    Esegui("begin");
    for (int f = 1; f <= kFornitori; ++f)
        Esegui("insert into Fornitori(idFornitore,Ditta) values(" + std::to_string(f) + ",'Fornitore " +
               std::to_string(f) + "')");
    for (int c = 1; c <= kCondomini; ++c) {
        const std::string id = std::to_string(c);
        Esegui("insert into Condomini(idCondominio,Nome,Ordine) values(" + id + ",'Condominio " + id + "'," + id + ")");
        Esegui("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(" + id + "," + id +
               ",'2024','2024-01-01','2024-12-31')");
        Esegui("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(" + id + "," + id +
               "," + id + ",'Ordinaria',1)");
        Esegui("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno) values(" + id + "," + id +
               ",'Spese','U',-1)");
    }
    for (int m = 1; m <= kMovimenti; ++m) {
        const int c = (m - 1) % kCondomini + 1;
        const std::string giorno = std::to_string(10 + m % 18);
        const std::string mese = std::to_string(1 + m % 12);
        Esegui("insert into Movimenti(idMovimento,idGestione,idCapitolo,idFornitore,Numero,Data,Tipo,Derivato,Importo,"
               "Ritenuta,Pagato,PagatoRit,DataPagamento,NumeroDocumento,DataDocumento,NoteBrevi) values(" +
               std::to_string(m) + "," + std::to_string(c) + "," + std::to_string(c) + "," +
               std::to_string((m - 1) % kFornitori + 1) + "," + std::to_string(m) + ",'2024-" +
               (mese.size() == 1 ? "0" + mese : mese) + "-" + giorno + "',1,0," + std::to_string(100 + m % 900) +
               ".25,20,50,0,'2024-12-31','F" + std::to_string(m) + "','2024-01-05','nota')");
    }
    Esegui("commit");
}

// The report's statement for every condominium and supplier, every date, on SQLite.
std::string SqlPiana()
{
    std::string condomini;
    for (int c = 1; c <= kCondomini; ++c)
        condomini += (c > 1 ? "," : "") + std::to_string(c);
    std::string fornitori;
    for (int f = 1; f <= kFornitori; ++f)
        fornitori += (f > 1 ? "," : "") + std::to_string(f);
    return "select Movimenti.Numero,Movimenti.Data,Fornitori.Ditta,Movimenti.Importo,Movimenti.Pagato,"
           "Movimenti.PagatoRit,Movimenti.DataPagamento,Movimenti.NoteBrevi,Fornitori.idFornitore,"
           "Movimenti.Derivato,Movimenti.Ritenuta,Movimenti.NumeroDocumento,Movimenti.DataDocumento,Condomini.Nome "
           "as Condominio,Condomini.idCondominio as idCondominio,Capitoli.Segno from Movimenti left join Fornitori "
           "on Fornitori.idFornitore=Movimenti.idFornitore left join Capitoli on "
           "Capitoli.idCapitolo=Movimenti.idCapitolo left join Esercizi on Esercizi.idEsercizio=Capitoli.idEsercizio "
           "left join Condomini on Condomini.idCondominio=Esercizi.idCondominio where Movimenti.Tipo=1 and "
           "Capitoli.Tipo in('U','E','D','M') and (Capitoli.idGruppo is not null or Movimenti.idFornitore is not "
           "null) and Movimenti.Derivato=0 and Esercizi.idCondominio in(" + condomini +
           ") and (Movimenti.idFornitore in(" + fornitori + ") or Movimenti.idFornitore is NULL) order by "
           "Condomini.Nome,Condomini.idCondominio,Fornitori.Ditta,Fornitori.idFornitore,Movimenti.Numero";
}

std::string Testo(sqlite3_stmt* riga, int colonna)
{
    const auto* testo = reinterpret_cast<const char*>(sqlite3_column_text(riga, colonna));
    return testo == nullptr ? std::string() : std::string(testo);
}

// The rows by raw sqlite3 on the archive file, each column's text into a row of strings.
std::size_t RighePiane(const std::string& file)
{
    std::vector<std::vector<std::string>> righe;
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::string sql = SqlPiana();
    sqlite3_stmt* riga = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &riga, nullptr) != SQLITE_OK) {
        std::printf("lettura piana rifiutata: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    const int colonne = sqlite3_column_count(riga);
    while (sqlite3_step(riga) == SQLITE_ROW) {
        std::vector<std::string> celle;
        celle.reserve(static_cast<std::size_t>(colonne));
        for (int c = 0; c < colonne; ++c)
            celle.push_back(Testo(riga, c));
        righe.push_back(std::move(celle));
    }
    sqlite3_finalize(riga);
    sqlite3_close(db);
    return righe.size();
}

struct Tempo {
    double Muro = 1e9;
    double Cpu = 1e9;
};

template <class Lavoro> void Misura(Tempo& tempo, Lavoro&& lavoro)
{
    const double cpu = Processore();
    const auto inizio = std::chrono::steady_clock::now();
    lavoro();
    tempo.Muro = std::min(tempo.Muro, Secondi(inizio));
    tempo.Cpu = std::min(tempo.Cpu, Processore() - cpu);
}

// The next picker ticks every row it lists.
void TuttiScelti()
{
    vcl::Application()->QueueAnswer([](vcl::TModalCall& call) {
        auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
        if (form == nullptr)
            return static_cast<int>(vcl::mrCancel);
        for (int riga = 0; riga < form->Elencate(); ++riga)
            form->Spunta(riga, true);
        form->cmdTlbConferma->Click();
        return form->ModalResult();
    });
}

// The period dialog is cancelled: every date.
void OgniData()
{
    vcl::Application()->QueueAnswer([](vcl::TModalCall&) { return static_cast<int>(vcl::mrCancel); });
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-fornitori");
    if (!casa)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication application(argc, argv);
    bench::ArchivioBench archivio;
    if (!archivio.Creato)
        return 1;
    Popola();
    Gestione.idCondominio = 1;
    Gestione.idEsercizio = 1;
    Gestione.idGestione = 1;

    const std::string file = archivio.Cartella.filePath(QStringLiteral("bench.db")).toStdString();
    constexpr int kGiri = 1;
    Tempo stampa;
    Tempo piano;
    int righe = 0;
    std::size_t righePiane = 0;
    // Warm: each side once untimed, then one timed run of each.
    for (int giro = 0; giro <= kGiri; ++giro) {
        Tempo scarto;
        TfrmAnteprima anteprima;
        anteprima.AfterConstruction();
        anteprima.ImpostaStampa(std::make_unique<clsStampaGridFornitoriTutti>(&anteprima, 0));
        anteprima.Stampa()->ImpostaStili();
        TuttiScelti();
        TuttiScelti();
        OgniData();
        Misura(giro == 0 ? scarto : stampa, [&] { anteprima.Stampa()->CreaRighe(); });
        righe = anteprima.grd->GetRows();
        Misura(giro == 0 ? scarto : piano, [&] { righePiane = RighePiane(file); });
    }
    std::printf("entries %d, condominiums %d, suppliers %d; supplier movements %.3f s (cpu %.3f s), %d grid rows; "
                "floor, the same query through raw sqlite3 read into rows of strings, %.3f s (cpu %.3f s), %zu rows; "
                "ratio %.2f (cpu %.2f, target within 2)\n",
                kMovimenti, kCondomini, kFornitori, stampa.Muro, stampa.Cpu, righe, piano.Muro, piano.Cpu, righePiane,
                stampa.Muro / piano.Muro, stampa.Cpu / piano.Cpu);
    return 0;
}
