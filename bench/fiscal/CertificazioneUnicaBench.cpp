// The Certificazione Unica file of 200 condominiums, 20 suppliers each and two rows per supplier, against reading
// the same data set alone (every column the writer reads). Three alternating turns after a warming read; prints the
// best times and their ratio, and what writing as many bytes of new memory costs on this machine.
#include "bench/support/ArchivioBench.h"
#include "bench/support/CasaBench.h"
#include "engine/fiscal/clsCU.h"

#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/DateTime.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/Forms.h"

#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Secondi;

// These sizes also serve as checks and divisors in main: 200 condominiums with 20 suppliers and
// two codes make 8000 movements, and CreaFileCU must return 200.
constexpr int kCondomini = 200;
constexpr int kFornitori = 20;

// Fills the empty archive with rows whose ids are computed, not looked up: condominium, Esercizi
// and Gestioni rows share one number, so every reference can be written directly.
void Riempi(db::TADOConnection& connessione)
{
    // A single transaction holds all the inserts, which avoids a commit for each of the thousands
    // of statements.
    connessione.Execute("begin");
    // Adding 100 here, and 1000 for the condominiums, gives all names the same number of digits,
    // so sorting them as text agrees with their numeric order.
    for (int f = 1; f <= kFornitori; ++f)
        connessione.Execute("insert into Fornitori(idFornitore,Ditta,CF,Cognome,Nome,NascitaData,NascitaComune,"
                            "NascitaProvincia,Ordine) values(" +
                            std::to_string(f) + ",'Fornitore " + std::to_string(100 + f) +
                            "','RSSMRA85T10A562S','Rossi','Mario','1985-12-10','Roma','RM',0)");
    // Runs on across all condominiums, because idMovimento joins Movimenti to MovCU and must not
    // repeat. The first movement of condominium 2 is 41, after 20 * 2 for condominium 1.
    int movimento = 0;
    for (int c = 1; c <= kCondomini; ++c) {
        const std::string id = std::to_string(c);
        connessione.Execute("insert into Condomini(idCondominio,Nome,CF,Indirizzo,CAP,Comune,Provincia,Telefono,EMail,"
                            "CodiceAttivit,bProva,Ordine) values(" +
                            id + ",'Condominio " + std::to_string(1000 + c) +
                            "','97000000014','Via Roma 1','20100','Milano','MI','02 1234','a@b.it','81.10.00',0,0)");
        connessione.Execute("insert into Esercizi(idEsercizio,idCondominio,Descrizione) values(" + id + "," + id +
                            ",'2024')");
        connessione.Execute("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(" + id +
                            "," + id + "," + id + ",'Ordinaria')");
        // Each supplier gets two movements per condominium that differ in CU00, with equal
        // amounts.
        for (int f = 1; f <= kFornitori; ++f)
            for (const char* codice : {"1040", "1038"}) {
                const std::string m = std::to_string(++movimento);
                connessione.Execute("insert into Movimenti(idMovimento,idGestione,idFornitore,Numero,Derivato,Tipo,"
                                    "DataPagamento,Importo,Ritenuta,bForzaCertificazione) values(" +
                                    m + "," + id + "," + std::to_string(f) + "," + m +
                                    ",0,1,'2024-03-15',1000,200,0)");
                connessione.Execute("insert into MovCU(idMovimento,CU00,CU01,CU04,CU08,CU09) values(" + m + ",'" +
                                    codice + "','A',1000,1000,200)");
            }
    }
    connessione.Execute("commit");
}

// Reads every row and every column that the writer takes.
double Leggi(const vornbase::clsString& sql)
{
    // The clock starts before the data set is built, so the time includes running the select as
    // well as fetching the columns.
    const auto inizio = std::chrono::steady_clock::now();
    // Every value read goes into the sum, so the reads have a visible use. The ids start from 1,
    // so a sum of 0 here means that no row came back.
    double somma = 0;
    static const char* const kTesti[] = {"Condominio",    "CondCF",        "CondComune",       "CondProvincia",
                                         "CondCAP",       "CondIndirizzo", "CondTelefono",     "CondEMail",
                                         "CondAttivit",   "ForCF",         "Fornitore",        "CU01",
                                         "ForCognome",    "ForNome",       "ForNascitaComune", "ForNascitaProvincia",
                                         "ForCFRappresentante", "ForCFEstero"};
    static const char* const kImporti[] = {"SumCU04", "SumCU05", "SumCU07", "SumCU08", "SumCU09",
                                           "SumCU10", "SumCU11", "SumCU12", "SumCU13", "SumCU14",
                                           "SumCU15", "SumCU16", "SumCU17", "SumCU18", "SumCU19",
                                           "SumCU20", "SumCU21", "SumCU34", "SumCU35"};
    for (clsSmartDataSet dati(sql, false); !dati.Eof(); dati.Next()) {
        somma += dati.GetInt("idCondominio") + dati.GetInt("idFornitore") + dati.GetInt("CU06") + dati.GetInt("CU02");
        somma += dati.GetBool("CU03") ? 1 : 0;
        for (const char* nome : kTesti)
            somma += dati.GetStringUpper(nome).Length();
        for (const char* nome : kImporti)
            somma += dati.GetFloat(nome);
        somma += dati.GetDateValue("ForNascitaData", 0).GetDay();
    }
    // The data set lives in the for statement and is already destroyed here, so closing it is
    // counted too, while the check below is not.
    const double tempo = Secondi(inizio);
    if (somma == 0)
        std::fprintf(stderr, "bench: nothing read\n");
    return tempo;
}

// Writes blocks of new memory as large as the files, as the writer's final texts do.
double PrimoTocco(std::size_t dimensione, int blocchi)
{
    const auto inizio = std::chrono::steady_clock::now();
    // Holds all blocks until the function returns; freeing them one by one could hand the same,
    // already touched memory to the next block.
    std::vector<std::unique_ptr<char[]>> memoria;
    for (int i = 0; i < blocchi; ++i) {
        memoria.emplace_back(new char[dimensione]);
        // new char[] leaves the memory unwritten, so it is this fill that makes the system supply
        // the pages.
        std::memset(memoria.back().get(), ' ', dimensione);
    }
    // The time is taken before the vector is destroyed, so releasing the blocks is not included.
    return Secondi(inizio);
}

// Queues the answer to a modal window that the next call will open, so it has to run before that
// call, once for each. The answer clicks the button named cmdTlbTuttiOk, which must exist in that
// window, and closes with mrOk.
void ScegliTutti(vcl::TApplication& app)
{
    app.QueueAnswer([](vcl::TModalCall& call) {
        call.Window->findChild<QPushButton*>("cmdTlbTuttiOk")->click();
        return static_cast<int>(vcl::mrOk);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-cu");
    if (!casa)
        return 1;
    // Must come before the application object, because Qt picks its platform when that is built. A
    // value already set in the environment is respected; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();

    bench::ArchivioBench archivio(bench::ArchivioBench::Memoria);
    if (!archivio.Creato)
        return 1;
    Riempi(archivio.Connessione);

    // Three turns of each, alternating after a warming read; the best of each counts.
    vornbase::clsString sql;
    {
        // This object serves just to obtain the select that Leggi will run; the block ends its
        // life before any measurement, and the text is all that remains.
        clsCU cu(0, vornbase::clsString("01234567897"));
        ScegliTutti(app);
        sql = cu.ApriCompensiPercipienti(false);
    }
    // The time of this read is dropped; it brings the data into the caches so that the first
    // measured turn is not at a disadvantage.
    Leggi(sql);
    double lettura = 1e9;
    double scrittura = 1e9;
    std::size_t byte = 0;
    for (int turno = 0; turno < 3; ++turno) {
        lettura = std::min(lettura, Leggi(sql));
        // A new object for each turn, so that File holds the output of one run. Building it,
        // setting the period and queuing the answer stay outside the timed part.
        clsCU cu(0, vornbase::clsString("01234567897"));
        cu.Dal = db::EncodeDateTime({2024, 1, 1}).Val;
        cu.Al = db::EncodeDateTime({2024, 12, 31}).Val;
        ScegliTutti(app);
        const auto inizio = std::chrono::steady_clock::now();
        const int file = cu.CreaFileCU();
        scrittura = std::min(scrittura, Secondi(inizio));
        // A fast run that wrote the wrong number of entries is worthless, so the program ends with
        // 1 before any ratio is printed.
        if (file != kCondomini) {
            std::fprintf(stderr, "bench: %d entries instead of %d\n", file, kCondomini);
            return 1;
        }
        // Starts again at each turn, so it ends as the size of one run's files and not the sum of
        // three. PrimoTocco later gets the average: 1000050 bytes over 200 files make blocks of
        // 5000, the remainder being dropped.
        byte = 0;
        for (int i = 0; i < cu.File.Count(); ++i)
            byte += static_cast<std::size_t>(cu.File.GetValueAt(i).Length());
    }
    // The row count is worked out from the constants, 200 * 20 * 2 = 8000. A ratio above 1 is the
    // extra cost of writing over plain reading.
    std::printf("rows %d: data set read %.3f s, CreaFileCU %.3f s, ratio %.2f (target at most 1.5)\n",
                kCondomini * kFornitori * 2, lettura, scrittura, scrittura / lettura);
    // The files are new memory: on a virtual machine the first touch of their pages can weigh on the ratio.
    std::printf("first touch of %.1f MB of new memory in %d blocks: %.3f s\n", static_cast<double>(byte) / 1e6,
                kCondomini, PrimoTocco(byte / kCondomini, kCondomini));
    return 0;
}
