// Two commands of the main window on an archive file, one run each (processor and wall time):
// - "Esporta movimenti c/c" over 100,000 registrations of one account against a forward-only read of the same query
//   into the same texts (goal: at most 1.5x);
// - "Sposta Movimenti" of 10,000 actual entries (50 ids a statement, derived entries and e-invoices following, one
//   unit of work) against one set-based update of the same rows (goal: at most 3x).
#include "bench/support/CasaBench.h"
#include "bench/support/ArchivioBench.h"
#include "bench/support/TempoBench.h"

#include "screen/app/shell/Riparazioni.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "screen/common/PorteComuni.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Modal.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Fills one archive, then sets two commands of the program against plain code doing the same work.
// Riempi writes the rows, Lettura is the floor for the clipboard copy, and main keeps a fixed
// order, because the floor of the second comparison undoes the move the command has just made. Row
// counts taken between the steps go into one flag that decides the exit code; times and ratios are
// only printed.
constexpr int kRegistrazioni = 100000;
constexpr int kMovimenti = 10000;

void Esegui(const std::string& sql)
{
    // A refused statement is reported but not passed back, so Riempi goes on; missing rows show up
    // later in main's counts.
    if (DbExecute(sql) < 0)
        std::fprintf(stderr, "bench: %s: %s\n", sql.c_str(), sqlEngine->LastError().c_str());
}

void Riempi()
{
    Esegui("insert into Conti(idConto,idCondominio,Nome) values(1,1,'Banca')");
    Esegui("insert into Causali(idCausale,Nome,Segno) values(901,'Versamento',1)");
    Esegui("insert into Causali(idCausale,Nome,Segno) values(902,'Spesa',-1)");
    // One transaction holds all 111,000 inserts; otherwise each would be committed on its own,
    // which takes far longer on a file.
    Esegui("begin");
    // The reason cycles with the number: 1 gives 902, 2 gives 901 and 3 gives 99, which is not one
    // of the two added above. Lettura uses left joins, so a registration without a matching reason
    // is still returned and counted.
    for (int i = 1; i <= kRegistrazioni; ++i)
        Esegui("insert into MovCC(idMovCC,idConto,idCausale,Data,Valuta,Importo,Descrizione) values(" +
               std::to_string(i) + ",1," + std::to_string(i % 3 == 0 ? 99 : 901 + i % 2) + ",'2025-" +
               std::to_string(1 + i % 12) + "-01','2025-01-02'," + std::to_string(i % 5000) + ".25,'Registrazione " +
               std::to_string(i) + "')");
    for (int i = 1; i <= kMovimenti; ++i)
        Esegui("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Importo,Numero,Data) values(" +
               std::to_string(i) + ",1,1,1,10," + std::to_string(i) + ",'2025-03-01')");
    // Ids 10, 20 and so on up to 10,000: every tenth entry has an invoice, 1,000 in all, which
    // must move with its entry.
    for (int i = 1; i <= kMovimenti / 10; ++i)
        Esegui("insert into FattureElettroniche(idGestione,idMovimento) values(1," + std::to_string(i * 10) + ")");
    Esegui("commit");
}

// The query of the command read forward-only into the same texts.
int Lettura()
{
    std::unique_ptr<db::TDataSet> dati(DbQuery(
        "select * from MovCC left join Causali on MovCC.idCausale=Causali.idCausale left join Conti on "
        "MovCC.idConto=Conti.idConto where MovCC.idConto=1 order by MovCC.Data,MovCC.idMovCC",
        true));
    // The fields are looked up once, before the loop; each gives the value of the row the dataset
    // stands on, so no row pays for a search by name.
    db::TField* campi[] = {dati->FindField("Data"), dati->FindField("Valuta"), dati->FindField("Importo"),
                           dati->FindField("Nome"), dati->FindField("Descrizione")};
    vornbase::clsCStrings righe;
    int numero = 0;
    for (; !dati->Eof(); dati->Next()) {
        std::string riga;
        for (db::TField* campo : campi)
            riga += campo->AsString() + "\t";
        // Keeping each text makes the floor pay for storing the lines too, not only for reading
        // them.
        righe.AddCopies(vornbase::clsString(riga.c_str()), 1);
        ++numero;
    }
    return numero;
}

}  // namespace

int main(int argc, char** argv)
{
    const auto casa = bench::CasaPropria(argv, "bench-comandi");
    if (!casa)
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    vcl::TApplication app(argc, argv);
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    bench::ArchivioBench archivio;
    if (!archivio.Creato)
        return 1;
    Riempi();

    int lette = 0;
    const bench::Tempo lettura = bench::Misura([&] { lette = Lettura(); });
    int copiate = 0;
    // Queued before the command starts, so that its dialog finds an OK waiting: nobody is there to
    // press it.
    vcl::QueueAnswer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDOK); });
    const bench::Tempo copia = bench::Misura([&] { copiate = CopiaRegistrazioniConto(1); });
    // Every registration read by the floor and copied to the clipboard by the command, one line each.
    const QStringList appunti = QGuiApplication::clipboard()->text().split(QChar(u'\n'));
    // Only lines with a quoted description count, so a heading or the empty piece after a last
    // line break does not raise the number.
    const auto copiateNegliAppunti = std::count_if(appunti.begin(), appunti.end(), [](const QString& riga) {
        return riga.contains(QStringLiteral("\"Registrazione "));
    });
    std::printf("registrazioni %d (lette %d, copiate %d, %lld righe negli appunti)\n", kRegistrazioni, lette, copiate,
                static_cast<long long>(copiateNegliAppunti));
    bool ok = lette == kRegistrazioni && copiate == kRegistrazioni && copiateNegliAppunti == kRegistrazioni;
    std::printf("lettura forward-only %.3f s (cpu %.3f), copia negli appunti %.3f s (cpu %.3f), rapporto %.2f (cpu "
                "%.2f; <= 1.5)\n",
                lettura.Muro, lettura.Cpu, copia.Muro, copia.Cpu, copia.Muro / lettura.Muro, copia.Cpu / lettura.Cpu);

    vornbase::clsCInts ids;
    for (int i = 1; i <= kMovimenti; ++i)
        ids.AddCopies(i, 1);
    bool spostati = false;
    const bench::Tempo sposta = bench::Misura([&] { spostati = SpostaMovimenti(1, 2, ids); });
    // This count and the next must be taken before the update below brings everything back. One
    // invoice left behind would show here as 999, while the later count on idGestione 1 would
    // still give 1,000.
    const long long inArrivo = SelectInt("select count(*) from Movimenti where idGestione=2");
    const long long fatturePartite = SelectInt("select count(*) from FattureElettroniche where idGestione=2");
    // Moves the same rows the other way, so no refill is needed; begin and commit are timed with
    // the updates.
    const bench::Tempo insieme = bench::Misura([] {
        Esegui("begin");
        Esegui("update Movimenti set idGestione=1 where idGestione=2");
        Esegui("update FattureElettroniche set idGestione=1 where idGestione=2");
        Esegui("commit");
    });
    const long long fattureInArrivo = SelectInt("select count(*) from FattureElettroniche where idGestione=1");
    const long long tornati = SelectInt("select count(*) from Movimenti where idGestione=1");
    std::printf("movimenti %d (spostati %s, %lld nella destinazione, %lld riportati dall'aggiornamento unico; fatture "
                "%lld)\n",
                kMovimenti, spostati ? "si" : "no", inArrivo, tornati, fattureInArrivo);
    ok = ok && spostati && inArrivo == kMovimenti && fatturePartite == kMovimenti / 10 && tornati == kMovimenti &&
         fattureInArrivo == kMovimenti / 10;
    std::printf("aggiornamento unico %.3f s (cpu %.3f), spostamento a blocchi di 50 %.3f s (cpu %.3f), rapporto %.2f "
                "(cpu %.2f; <= 3)\n",
                insieme.Muro, insieme.Cpu, sposta.Muro, sposta.Cpu, sposta.Muro / insieme.Muro,
                sposta.Cpu / insieme.Cpu);
    if (!ok)
        std::printf("ERRORE: a side did not copy or move every row\n");
    return ok ? 0 : 1;
}
