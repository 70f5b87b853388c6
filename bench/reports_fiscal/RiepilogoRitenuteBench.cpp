// The detailed withholding summary over 50,000 entries of 20 condominiums and 200 suppliers, built into the grid
// device, against the plain way to print the same rows: the same detail statement through raw sqlite3, each entry
// formatted into a row of strings, the blank row at each change of supplier and the totals of each condominium and
// tax code summed in the loop. Warm, interleaved, wall and processor time, on an SQLite archive of its own.
#include "bench/support/PianoBench.h"
#include "bench/support/StampaBench.h"
#include "screen/reports/fiscal/clsStampaGridRiepilogoRitenute.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr auto& Esegui = bench::EseguiOEsci;
using bench::Testo;

// The supplier count is a multiple of the condominium count, so a supplier's entries all fall in
// one condominium: 2,500 entries and 10 suppliers for each condominium.
constexpr int kMovimenti = 50000;
constexpr int kCondomini = 20;
constexpr int kFornitori = 200;

void Popola()
{
    // One transaction holds all the inserts; without it SQLite would commit each statement on its
    // own. The commit must come before the floor reads the file through its own connection.
    Esegui("begin");
    // Supplier 900 is the administrator every condominium points to. It lies outside 1 to 200, so
    // no entry is charged to it.
    Esegui("insert into Fornitori(idFornitore,Ditta,Ordine) values(900,'Studio Bench',0)");
    for (int c = 1; c <= kCondomini; ++c) {
        const std::string id = std::to_string(c);
        // Adding 10 keeps the suffix at two digits (11 to 30), so each tax number has 11
        // characters.
        Esegui("insert into Condomini(idCondominio,Nome,CF,bProva,Ordine,idAmministratore) values(" + id +
               ",'Condominio " + id + "','800000000" + std::to_string(10 + c) + "',0," + id + ",900)");
        // Condominium, financial year and management account share one id, so an entry's
        // idGestione also gives its condominium.
        Esegui("insert into Esercizi(idEsercizio,idCondominio,Descrizione) values(" + id + "," + id + ",'2024')");
        Esegui("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(" + id + "," + id + "," +
               id + ",'Ordinaria')");
    }
    for (int f = 1; f <= kFornitori; ++f)
        Esegui("insert into Fornitori(idFornitore,Ditta,CF,Ordine) values(" + std::to_string(f) + ",'Fornitore " +
               std::to_string(f) + "','CF" + std::to_string(f) + "',0)");
    for (int m = 1; m <= kMovimenti; ++m) {
        const std::string id = std::to_string(m);
        char data[16];
        // Days stop at 28, so the date exists in every month: entry 6 gets 2024-07-07, entry 50000
        // gets 2024-09-21.
        std::snprintf(data, sizeof data, "2024-%02d-%02d", m % 12 + 1, m % 28 + 1);
        // A withholding of 200, Derivato 0 and a 2024 payment date let every entry through the
        // filter of kRighe. Every third entry has its withholding paid, the others show it still
        // due.
        Esegui("insert into Movimenti(idMovimento,idGestione,idFornitore,Numero,Derivato,Tipo,Data,DataPagamento,"
               "Importo,Ritenuta,PagatoRit,Pagato,bForzaCertificazione) values(" +
               id + "," + std::to_string(m % kCondomini + 1) + "," + std::to_string(m % kFornitori + 1) + "," + id +
               ",0,1,'" + data + "','" + data + "',1200,200," + (m % 3 == 0 ? "200" : "0") + ",1000,0)");
        Esegui("insert into MovCU(idMovimento,CU00,CU09,Imponibile,Esente,IVA) values(" + id + ",'" +
               (m % 2 == 0 ? "1040" : "1019") + "',200,1000,0,0)");
    }
    Esegui("commit");
}

// The rows the detailed summary prints, in its order.
const char* kRighe =
    "select Condomini.idCondominio,Condomini.Nome,Condomini.CF,Fornitori.idFornitore,Fornitori.Ditta,Fornitori.CF,"
    "MovCU.CU00,Movimenti.Numero,Movimenti.Data,Movimenti.DataPagamento,MovCU.CU09,Movimenti.PagatoRit,"
    "MovCU.Imponibile,MovCU.Esente,MovCU.IVA,Movimenti.Importo,Movimenti.Pagato from Movimenti left join MovCU on "
    "Movimenti.idMovimento=MovCU.idMovimento left join Gestioni on Movimenti.idGestione=Gestioni.idGestione left "
    "join Condomini on Gestioni.idCondominio=Condomini.idCondominio left join Fornitori on "
    "Fornitori.idFornitore=Movimenti.idFornitore where Movimenti.idFornitore is not null and "
    "Movimenti.DataPagamento between '2024-01-01' and '2024-12-31 23:59:59' and Movimenti.Derivato=0 and "
    "(Movimenti.Ritenuta<>0 or Movimenti.bForzaCertificazione=1) order by Condomini.Ordine,Condomini.Nome,"
    "Condomini.idCondominio,Movimenti.DataPagamento,MovCU.CU00,Movimenti.Data,Movimenti.Numero";

using Importi = std::array<double, 7>;
using Riga = std::vector<std::string>;

std::string Euro(double valore)
{
    char testo[32];
    std::snprintf(testo, sizeof testo, "%.2f", valore);
    return testo;
}

// The three amount cells of a row: withholding, VAT, supplier.
void CelleImporti(Riga& riga, const Importi& v)
{
    // The indexes follow the select list from CU09 to Pagato. Each cell joins three amounts with
    // \xA7. An entry with 200 withheld and none paid gives 200.00, 0.00 and 200.00 left.
    riga.push_back(Euro(v[0]) + "\xA7" + Euro(v[1]) + "\xA7" + Euro(v[0] - v[1]));
    riga.push_back(Euro(v[2]) + "\xA7" + Euro(v[3]) + "\xA7" + Euro(v[4]));
    // The supplier is owed the amount net of withholding: 1200 - 200 = 1000, less 1000 paid,
    // leaves 0.00.
    riga.push_back(Euro(v[5] - v[0]) + "\xA7" + Euro(v[6]) + "\xA7" + Euro(v[5] - v[0] - v[6]));
}

void Somma(Importi& totale, const Importi& v)
{
    for (std::size_t i = 0; i < v.size(); ++i)
        totale[i] += v[i];
}

// The summary's rows by raw sqlite3 on the archive file.
std::vector<Riga> RighePiane(const std::string& file)
{
    std::vector<Riga> righe{{"CONDOMINIO", "C.F.", "RITENUTA", "IVA", "FORNITORE"}};
    sqlite3* db = bench::ApriInLettura(file);
    sqlite3_stmt* riga = bench::Prepara(db, kRighe);
    // Ids start at 1, so -1 means that no row has been read yet.
    std::int64_t condominio = -1;
    std::int64_t fornitore = -1;
    std::string nome;
    std::string cf;
    Importi totale{};
    // The map keeps the codes sorted, so the totals by code come out in ascending order whatever
    // the order of the entries.
    std::map<std::string, Importi> codici;
    // Reads the name, tax number and totals by reference, so it must run before the loop replaces
    // them with those of the next condominium.
    const auto chiudiCondominio = [&] {
        Riga totali{nome, cf};
        CelleImporti(totali, totale);
        righe.push_back(std::move(totali));
        for (const auto& [codice, importi] : codici) {
            Riga perCodice{"Totale codice tributo", codice};
            CelleImporti(perCodice, importi);
            righe.push_back(std::move(perCodice));
        }
        righe.emplace_back();
    };
    while (sqlite3_step(riga) == SQLITE_ROW) {
        const std::int64_t idCondominio = sqlite3_column_int64(riga, 0);
        const std::int64_t idFornitore = sqlite3_column_int64(riga, 3);
        if (idCondominio != condominio) {
            if (condominio >= 0)
                chiudiCondominio();
            // Second blank row, after the one chiudiCondominio adds. It is skipped before the
            // first condominium, when no supplier has been seen.
            if (fornitore >= 0)
                righe.emplace_back();
            condominio = idCondominio;
            // Taking the supplier here keeps the first entry of a condominium from also counting
            // as a change of supplier.
            fornitore = idFornitore;
            nome = Testo(riga, 1);
            cf = Testo(riga, 2);
            totale = Importi{};
            codici.clear();
            righe.push_back({nome});
        } else if (idFornitore != fornitore) {
            // Rows are sorted by payment date, not supplier, so a supplier can come back many
            // times, with a blank row at each change. Entries 420 and 840, both paid on
            // 2024-01-01, belong to suppliers 21 and 41.
            righe.emplace_back();
            fornitore = idFornitore;
        }
        Importi v;
        // Columns 10 to 16 of kRighe fill all seven amounts; a column added or moved in the select
        // list shifts these indexes and those in CelleImporti.
        for (int i = 0; i < 7; ++i)
            v[static_cast<std::size_t>(i)] = sqlite3_column_double(riga, 10 + i);
        const std::string codice = Testo(riga, 6);
        Somma(totale, v);
        // A code met for the first time starts from zeros, because the map value-initializes the
        // new array.
        Somma(codici[codice], v);
        // A hex escape takes in every hex digit after it, so text placed right after \xA7 must not
        // start with 0-9 or A-F; M and P end it.
        Riga dettaglio{Testo(riga, 4) + "\xA7Mov. " + Testo(riga, 7) + " del " + Testo(riga, 8) + "\xA7Pag. " +
                           Testo(riga, 9),
                       Testo(riga, 5) + "\xA7" + codice};
        CelleImporti(dettaglio, v);
        righe.push_back(std::move(dettaglio));
    }
    // The loop closes a condominium only when the next one starts, so the last is closed here.
    // With no rows, only the heading is returned.
    if (condominio >= 0) {
        chiudiCondominio();
        righe.emplace_back();
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has an
    // unfinalized statement.
    sqlite3_finalize(riga);
    sqlite3_close(db);
    return righe;
}

// Queues the answers one summary asks: the period, every condominium, every withholding.
void Risposte()
{
    bench::Periodo2024();
    vcl::Application()->QueueAnswer([](vcl::TModalCall& call) {
        // An unexpected window is cancelled instead of being driven as a selection form.
        auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
        if (form == nullptr)
            return static_cast<int>(vcl::mrCancel);
        form->cmdTlbTuttiOkClick();
        return form->ModalResult();
    });
    vcl::Application()->QueueAnswer([](vcl::TModalCall& call) {
        auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
        if (form == nullptr)
            return static_cast<int>(vcl::mrCancel);
        // The choice must be made before the confirmation, since the result is read from the form
        // right after it.
        form->Seleziona(2);
        form->cmdTlbConfermaClick();
        return form->ModalResult();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::SuArchivioNuovo(argc, argv, "bench-riepilogo", [](bench::ArchivioBench& archivio) {
        Popola();
        const std::string file = archivio.Cartella.filePath(QStringLiteral("bench.db")).toStdString();
        const bench::Confronto c = bench::ConfrontaStampa<clsStampaGridRiepilogoRitenuteDettagliata>(
            3, Risposte, [&] { return RighePiane(file); });
        // A withholding by its supplier and entry number, in order.
        const auto movimento = [](const std::vector<std::string>& riga) {
            // Rows without "Mov." (headings, totals, blanks) give an empty key. From "Mov. 6 del
            // 2024-07-07" the digits end at the space, so the number is 6.
            const std::string testo = riga.empty() ? std::string() : riga[0];
            const std::size_t mov = testo.find("Mov.");
            if (mov == std::string::npos)
                return std::string();
            std::size_t cifra = testo.find_first_not_of(' ', mov + 4);
            const std::size_t fine = testo.find_first_not_of("0123456789", cifra);
            return bench::PrimaRiga(riga, 0) + " " + testo.substr(cifra, fine - cifra);
        };
        // Both sides go through the same key function, so the comparison covers the entries and
        // their order, not the amounts or the total rows.
        const bool uguali = bench::StesseRighe(bench::Chiavi(c.Griglia, movimento), bench::Chiavi(c.Piane, movimento));
        std::printf("entries %d, condominiums %d, suppliers %d; detailed summary %.3f s (cpu %.3f s), %d grid rows; "
                    "floor, the same detail statement through raw sqlite3 formatted into rows with the totals summed "
                    "in the loop, %.3f s (cpu %.3f s), %zu rows; ratio %.2f (cpu %.2f, target within 5)%s\n",
                    kMovimenti, kCondomini, kFornitori, c.Stampa.Muro, c.Stampa.Cpu, c.Righe, c.Piano.Muro,
                    c.Piano.Cpu, c.RighePiane, c.Stampa.Muro / c.Piano.Muro, c.Stampa.Cpu / c.Piano.Cpu,
                    uguali ? "" : "  FAILED");
        // Only a mismatch of the entries changes the exit code; the ratios are printed and not
        // enforced.
        if (!uguali)
            return 1;
        return 0;
    });
}
