// The budget and final balance by chapter over 100,000 actual entries (one row per entry in the detailed form,
// chapter totals in the plain one) built into the grid device. The detailed form against its query read into plain
// strings; the one by chapter against the plain way to print the same totals: one statement summing the entries per
// chapter, read through raw sqlite3 into rows of strings with each table's total summed in the loop. Warm, each side
// run in turn, wall and processor time, on an SQLite archive of its own.
#include "bench/support/PianoBench.h"
#include "bench/support/StampaBench.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/reports/statements/clsStampaGridBilancio.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr auto& Esegui = bench::EseguiOEsci;

constexpr int kMovimenti = 100000;
constexpr int kTabelle = 10;
constexpr int kCapitoliPerTabella = 10;
constexpr int kPersone = 200;

void Popola()
{
    const std::string t = sqlEngine->SqlTrue();
    bench::ScriviGestione3();
    Esegui("insert into Gruppi(idGruppo,idCondominio,Path,Nome,Ordine) values(10,1,'0','Tutti',1)");
    Esegui("insert into z_TipiDocumento(IdTipoDocumento,Nome) values(1,'Fattura')");
    Esegui("insert into Fornitori(idFornitore,Ditta) values(1,'Impresa Alfa')");
    Esegui("begin");
    for (int p = 1; p <= kPersone; ++p)
        bench::ScriviCondomino(std::to_string(p));
    for (int tabella = 1; tabella <= kTabelle; ++tabella) {
        const std::string idTabella = std::to_string(100 + tabella);
        Esegui("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,UM,Ordine,Bilancio,Raffronto) values(" +
               idTabella + ",2,'Tabella " + std::to_string(tabella) + "','M','mill.'," + idTabella + "," + t + "," +
               t + ")");
        for (int c = 1; c <= kCapitoliPerTabella; ++c) {
            const std::string idCapitolo = std::to_string(tabella * 100 + c);
            Esegui("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,"
                   "Segno,bStampaNeiBilanci,bStampaDaPagare,bDettaglio,idSottocontoDi) values(" +
                   idCapitolo + ",2,'Capitolo " + idCapitolo + "','U'," + idTabella + ",10,100,0,0,-1," + t + "," + t +
                   "," + t + ",0)");
        }
    }
    for (int m = 1; m <= kMovimenti; ++m) {
        const int capitolo = (m % kTabelle + 1) * 100 + (m / kTabelle) % kCapitoliPerTabella + 1;
        const std::string persona = std::to_string(m % kPersone + 1);
        Esegui("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
               "Pagato,PagatoRit,Data,idTipoDoc,NumeroDocumento,DataDocumento,idPersona,idUnita,idFornitore,"
               "NoteBrevi) values(" +
               std::to_string(m) + ",2,3,1," + std::to_string(m) + ",0," + std::to_string(capitolo) + ",123.45,100,"
               "3.45,'2026-03-10',1,'" + std::to_string(m) + "','2026-03-01'," + persona + "," + persona +
               ",1,'nota')");
    }
    Esegui("commit");
}

// The same query, each field the builder reads taken as a string.
std::pair<std::size_t, double> Stringhe(int variante)
{
    return bench::LeggiInStringhe(
        clsStampaGridBilancio::TestoQuery(variante, "3", true, false, false),
        {"Segno",       "Capitolo",       "TipoCap",   "idTabella",     "idCapitolo",         "idSottoContoDi",
         "DettaglioCap", "TipoTab",       "bStampaDaPagareCap", "Importo", "Tipo",        "Pagato",
         "PagatoRit",   "NumeroDocumento", "DataDocumento", "Numero",   "Derivato",      "Data",
         "TipoDocumento", "Nominativo",   "NomePrivacy", "Interno",     "Ditta",         "NoteBrevi",
         "DataPagamento", "MovDataDal",   "MovDataAl",   "Tabella",     "TitoloStampa"});
}

// The chapters' totals the report by chapter prints, summed in SQL, in its order.
const char* kCapitoli =
    "select Tabelle.idTabella,Tabelle.Nome,Capitoli.Nome,sum(Capitoli.Segno*Movimenti.Importo),sum(Movimenti.Pagato),"
    "sum(Movimenti.PagatoRit),count(*) from Movimenti join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo "
    "join Tabelle on Capitoli.idTabella=Tabelle.idTabella join z_TipiCapitolo on "
    "Capitoli.Tipo=z_TipiCapitolo.CodiceTipo where z_TipiCapitolo.bStampaSezioneNeiBilanci=1 and "
    "Movimenti.idGestione in(3) and Tabelle.Bilancio=1 and Capitoli.bStampaNeiBilanci=1 and Capitoli.Tipo not in"
    "('V','P','B','D','M') and coalesce(Movimenti.bNonRipartire,0)<>1 and coalesce(Movimenti.bIgnora,0)<>1 group by "
    "Capitoli.idCapitolo order by z_TipiCapitolo.OrdineTipo,Tabelle.Ordine,Tabelle.Nome,Tabelle.idTabella,"
    "Capitoli.CapPath,Capitoli.Ordine,Capitoli.Nome,Capitoli.idCapitolo";

using Riga = std::vector<std::string>;

std::string Euro(double valore)
{
    char testo[32];
    std::snprintf(testo, sizeof testo, "%.2f", valore);
    return testo;
}

// The report by chapter's rows by raw sqlite3 on the archive file: a heading and a total for each table, a row for
// each chapter, the grand total.
std::vector<Riga> CapitoliPiani(const std::string& file)
{
    std::vector<Riga> righe{{"CAPITOLO", "IMPORTO", "PAGATO"}};
    sqlite3* db = bench::ApriInLettura(file);
    sqlite3_stmt* riga = bench::Prepara(db, kCapitoli);
    std::int64_t tabella = -1;
    double importoTabella = 0;
    double pagatoTabella = 0;
    double importo = 0;
    double pagato = 0;
    const auto chiudiTabella = [&] {
        righe.push_back({"Totale", Euro(importoTabella), Euro(pagatoTabella)});
        importoTabella = 0;
        pagatoTabella = 0;
    };
    while (sqlite3_step(riga) == SQLITE_ROW) {
        if (sqlite3_column_int64(riga, 0) != tabella) {
            if (tabella >= 0)
                chiudiTabella();
            tabella = sqlite3_column_int64(riga, 0);
            righe.push_back({reinterpret_cast<const char*>(sqlite3_column_text(riga, 1))});
        }
        const double importoCapitolo = sqlite3_column_double(riga, 3);
        const double pagatoCapitolo = sqlite3_column_double(riga, 4) + sqlite3_column_double(riga, 5);
        importoTabella += importoCapitolo;
        pagatoTabella += pagatoCapitolo;
        importo += importoCapitolo;
        pagato += pagatoCapitolo;
        righe.push_back({reinterpret_cast<const char*>(sqlite3_column_text(riga, 2)), Euro(importoCapitolo),
                         Euro(pagatoCapitolo)});
    }
    if (tabella >= 0)
        chiudiTabella();
    righe.push_back({"TOTALE", Euro(importo), Euro(pagato)});
    sqlite3_finalize(riga);
    sqlite3_close(db);
    return righe;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::SuArchivioNuovo(argc, argv, "bench-bilancio", [](bench::ArchivioBench& archivio) {
        Popola();
        bench::ContestoGestione3();

        const auto [righeDettaglio, dettaglio] = bench::CostruisciStampa<clsStampaGridBilancioConsuntivoEsteso>();
        const auto [testiDettaglio, queryDettaglio] = Stringhe(7);
        // By chapter, warm: each side once untimed, then in turn, the best of each kept.
        const std::string file = archivio.Cartella.filePath(QStringLiteral("bench.db")).toStdString();
        bench::Migliore capitoli;
        bench::Migliore piano;
        int righeCapitoli = 0;
        std::size_t righePiane = 0;
        bench::Testi griglia;
        std::vector<Riga> piane;
        for (int giro = 0; giro <= 3; ++giro) {
            bench::Migliore scarto;
            griglia = bench::Testi();
            righeCapitoli = (giro == 0 ? scarto : capitoli).MisuraDentro([&] {
                return bench::CostruisciStampa<clsStampaGridBilancioConsuntivo>(1, &griglia);
            });
            piane = std::vector<Riga>();
            (giro == 0 ? scarto : piano).Misura([&] { piane = CapitoliPiani(file); });
            righePiane = piane.size();
        }
        // Each chapter by its name, in order (the report indents it under its table and adds the sections' rows).
        const auto voce = [](const std::vector<std::string>& riga) {
            const std::string testo = bench::PrimaRiga(riga, 0);
            const std::size_t inizio = testo.find_first_not_of(' ');
            return inizio != std::string::npos && testo.compare(inizio, 9, "Capitolo ") == 0 ? testo.substr(inizio)
                                                                                              : std::string();
        };
        const bool uguali = bench::StesseRighe(bench::Chiavi(griglia, voce), bench::Chiavi(piane, voce));
        std::printf("entries %d; detailed: grid rows %d, %.2f s; query into %zu strings %.2f s; ratio %.2f (goal at "
                    "most 3)\n",
                    kMovimenti, righeDettaglio, dettaglio, testiDettaglio, queryDettaglio, dettaglio / queryDettaglio);
        std::printf("entries %d; by chapter: grid rows %d, %.3f s (cpu %.3f s, the build of the grid included); floor, "
                    "one statement summing per chapter through raw sqlite3 into %zu rows of strings, %.3f s (cpu %.3f "
                    "s); ratio %.2f (cpu %.2f, goal at most 3)%s\n",
                    kMovimenti, righeCapitoli, capitoli.Muro, capitoli.Cpu, righePiane, piano.Muro, piano.Cpu,
                    capitoli.Muro / piano.Muro, capitoli.Cpu / piano.Cpu, uguali ? "" : "  FAILED");
        if (!uguali || righeDettaglio == 0 || testiDettaglio == 0)
            return 1;
        return 0;
    });
}
