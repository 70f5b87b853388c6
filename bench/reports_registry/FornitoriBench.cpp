// The supplier movements of every condominium (the all-condominiums variant) over 100,000 entries of 50
// condominiums and 20 suppliers, built into the grid device, against the same query through raw sqlite3 read into
// rows of strings. Warm, one timed run of each, wall and processor time, on an SQLite archive of its own.
#include "bench/support/PianoBench.h"
#include "bench/support/StampaBench.h"
#include "screen/reports/registry/clsStampaGridFornitori.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Times the supplier movements report for all condominiums against its own query read row by row,
// and returns 1 if the two list different entries or another order. Popola fills the archive once,
// and both sides then read it inside bench::ConfrontaStampa. The report opens dialogs as it runs,
// so their answers are queued beforehand in the order the dialogs appear. Only the entry numbers
// are compared, not every cell.
constexpr auto& Esegui = bench::EseguiOEsci;

constexpr int kCondomini = 50;
constexpr int kFornitori = 20;
constexpr int kMovimenti = 100000;

// Each condominium with its year, account and expense chapter; the entries spread over the suppliers and the year.
void Popola()
{
    // A single transaction for more than 100,000 inserts; committing each one by itself would make
    // the filling far slower.
    Esegui("begin");
    for (int f = 1; f <= kFornitori; ++f)
        Esegui("insert into Fornitori(idFornitore,Ditta) values(" + std::to_string(f) + ",'Fornitore " +
               std::to_string(f) + "')");
    // Condominium, year, account and chapter share one id, so an entry of condominium 7 has both
    // idGestione 7 and idCapitolo 7.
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
        // Each condominium gets 2,000 entries but meets only two suppliers, because 50 and 20
        // share the factor 10: entries 1, 51 and 101 all fall to condominium 1, with suppliers 1,
        // 11 and 1.
        const int c = (m - 1) % kCondomini + 1;
        // Days run from 10 to 27, so they have two digits and exist in every month; the month is
        // padded below. Entry 5 is dated 2024-06-15.
        const std::string giorno = std::to_string(10 + m % 18);
        const std::string mese = std::to_string(1 + m % 12);
        // Tipo 1, Derivato 0, a supplier and a chapter of type U pass each filter of the
        // statement, so all the entries come back. Amounts go from 100.25 to 999.25.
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
    // The comma goes before each id but the first: "1,2,3" and so on, ready for the in() list.
    std::string condomini;
    for (int c = 1; c <= kCondomini; ++c)
        condomini += (c > 1 ? "," : "") + std::to_string(c);
    std::string fornitori;
    for (int f = 1; f <= kFornitori; ++f)
        fornitori += (f > 1 ? "," : "") + std::to_string(f);
    // The conditions on Capitoli and Esercizi drop entries whose left join found nothing. Names
    // sort as text, "Condominio 10" before "Condominio 2". Movimenti.Numero closes the order and
    // is unique here, so the sequence is fully determined and can be compared row by row.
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

// The rows by raw sqlite3 on the archive file, each column's text into a row of strings.
bench::Testi RighePiane(const std::string& file)
{
    std::vector<std::vector<std::string>> righe;
    sqlite3* db = bench::ApriInLettura(file);
    sqlite3_stmt* riga = bench::Prepara(db, SqlPiana().c_str());
    // The number of columns belongs to the prepared statement, so it is read once, before the
    // first step.
    const int colonne = sqlite3_column_count(riga);
    while (sqlite3_step(riga) == SQLITE_ROW) {
        std::vector<std::string> celle;
        celle.reserve(static_cast<std::size_t>(colonne));
        for (int c = 0; c < colonne; ++c)
            celle.push_back(bench::Testo(riga, c));
        righe.push_back(std::move(celle));
    }
    sqlite3_finalize(riga);
    sqlite3_close(db);
    return righe;
}

// The next picker ticks every row it lists.
void TuttiScelti()
{
    // The answer is only queued here and runs when a modal window opens. One queued answer serves
    // one dialog.
    vcl::Application()->QueueAnswer([](vcl::TModalCall& call) {
        auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
        // Another kind of window is cancelled instead of being treated as a picker, so a change in
        // the order of the dialogs shows up as missing rows.
        if (form == nullptr)
            return static_cast<int>(vcl::mrCancel);
        for (int riga = 0; riga < form->Elencate(); ++riga)
            form->Spunta(riga, true);
        // Confirming through the button runs the form's own handler, which sets the result
        // returned below.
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
    return bench::SuArchivioNuovo(argc, argv, "bench-fornitori", [](bench::ArchivioBench& archivio) {
        Popola();
        Gestione.idCondominio = 1;
        Gestione.idEsercizio = 1;
        Gestione.idGestione = 1;
        const std::string file = archivio.Cartella.filePath(QStringLiteral("bench.db")).toStdString();
        // Two pickers, then the period dialog. The queue is used in this order, so a dialog added
        // to the report needs its answer at the matching place.
        const auto risposte = [] {
            TuttiScelti();
            TuttiScelti();
            OgniData();
        };
        const bench::Confronto c =
            bench::ConfrontaStampa<clsStampaGridFornitoriTutti>(1, risposte, [&] { return RighePiane(file); });
        // An entry by its number, in order: the report's second column, the statement's first.
        const auto numero = [](std::size_t colonna) {
            // Returns a key function for the given column, since the number is second in the grid
            // and first in the statement.
            return [colonna](const std::vector<std::string>& riga) {
                const std::string testo = colonna < riga.size() ? riga[colonna] : std::string();
                // Only a cell made wholly of digits counts as an entry number: "123" is kept,
                // while "", "12,50" or a heading gives an empty key. A row too short for the
                // column gives one too.
                const bool cifre = !testo.empty() && testo.find_first_not_of("0123456789") == std::string::npos;
                return cifre ? testo : std::string();
            };
        };
        const bool uguali = bench::StesseRighe(bench::Chiavi(c.Griglia, numero(1)), bench::Chiavi(c.Piane, numero(0)));
        std::printf("entries %d, condominiums %d, suppliers %d; supplier movements %.3f s (cpu %.3f s), %d grid rows; "
                    "floor, the same query through raw sqlite3 read into rows of strings, %.3f s (cpu %.3f s), %zu "
                    "rows; ratio %.2f (cpu %.2f, target within 2)%s\n",
                    kMovimenti, kCondomini, kFornitori, c.Stampa.Muro, c.Stampa.Cpu, c.Righe, c.Piano.Muro,
                    c.Piano.Cpu, c.RighePiane, c.Stampa.Muro / c.Piano.Muro, c.Stampa.Cpu / c.Piano.Cpu,
                    uguali ? "" : "  FAILED");
        // Only a difference in the entries fails the run; the ratio against its target is just
        // printed.
        if (!uguali)
            return 1;
        return 0;
    });
}
