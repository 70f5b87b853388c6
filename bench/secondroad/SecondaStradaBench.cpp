// The second year's road run once on SQLite in the Release build, by the roads' own test sources: the first road
// makes the archive, the second is timed step by step, as the user waits on each. The year opening is split in two:
// the closing year's recalculation, shown beside the allocation's one insert-select over that year's accounts, and
// the opening's own writing, shown beside a plain SQL script writing the same rows with insert-selects on the road's
// archive; both scripts rolled back, for scale only (the ratios against a floor are bench_apertura's and
// bench_recalc's).
#include "engine/state/Gestione.h"
#include "bench/support/StradaBench.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"

#include <QDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kRicalcolo = "ricalcolo dell'anno che si chiude";
double Script = -1;
// The processor seconds of the closing year's recalculation window: its wall time holds the half second the window
// waits before it starts.
double RicalcoloCpu = 0;
double Riparto = -1;
int ContiRiparto = 0;
std::string RigheApertura;
std::string RigheScript;

// The year's rows in every table the opening writes, as one text.
std::string Righe(int esercizio)
{
    const std::string e = std::to_string(esercizio);
    std::string righe;
    for (const char* tabella : {"Tabelle", "Letture", "Voci", "VociCE", "Capitoli", "Gestioni", "Movimenti", "Eccezioni"})
        righe += std::to_string(SelectInt(std::string("select count(*) from ") + tabella + " where idEsercizio=" + e)) +
                 " ";
    return righe + std::to_string(SelectInt("select count(*) from Rate where idGestione in(select idGestione from "
                                            "Gestioni where idEsercizio=" + e + ")"));
}

bool Esegui(const std::string& sql)
{
    return DbExecute(sql) >= 0;
}

// The year after `vecchio` written by plain statements on the dates of `aperto`, the budget raised by 3.7%; its id.
int ScriviAnno(int vecchio, int aperto)
{
    const std::string v = std::to_string(vecchio);
    const std::string falso = sqlEngine->SqlFalse();
    const std::string vero = sqlEngine->SqlTrue();
    if (!Esegui("insert into Esercizi(idCondominio,idFromEse,Descrizione,Inizio,Fine,Ordine,bErroreSP) select "
                "idCondominio,idFromEse,'Diretto',Inizio,Fine,Ordine," + falso + " from Esercizi where idEsercizio=" +
                std::to_string(aperto)))
        return 0;
    const int nuovo = SelectInt("select max(idEsercizio) from Esercizi");
    const std::string n = std::to_string(nuovo);
    const std::string inizio = "(select Inizio from Esercizi where idEsercizio=" + n + ")";
    bool ok = Esegui("insert into Tabelle(idEsercizio,Nome,Tipo,Ordine,idFromTab) select " + n +
                     ",Nome,Tipo,Ordine,idTabella from Tabelle where idEsercizio=" + v + " order by Ordine,idTabella");
    ok = ok && Esegui("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) select " + n +
                      ",t.idTabella,l.idUnita,l.Tipo,l.Lettura,l.Ordine from Letture l join Tabelle t on "
                      "t.idFromTab=l.idTabella and t.idEsercizio=" + n + " where l.Tipo>=1");
    ok = ok && Esegui("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) select idEsercizio,"
                      "idTabella,idUnita,0,Lettura,Ordine from Letture where idEsercizio=" + n + " and Tipo=1");
    ok = ok && Esegui("insert into Voci(idCondominio,idEsercizio,idFromVoce,Nome,Tipo,Segno,Manuale,Iniziale,Finale,"
                      "Ordine,AttPass,Riporta) select idCondominio," + n + ",idVoce,Nome,Tipo,Segno," + falso +
                      ",Finale,0,Ordine,AttPass," + vero + " from Voci where idEsercizio=" + v + " and Riporta=" + vero);
    ok = ok && Esegui("insert into VociCE(idCondominio,idEsercizio,Ordine,Nome,idFromVoceCE) select idCondominio," +
                      n + ",Ordine,Nome,idVoceCE from VociCE where idEsercizio=" + v);
    ok = ok && Esegui("insert into Capitoli(idEsercizio,idTabella,idVoceCE,Nome,Tipo,Competenza,Ordine,Incremento,"
                      "idSottocontoDi,idFromCap) select " + n +
                      ",(select t.idTabella from Tabelle t where t.idFromTab=c.idTabella and t.idEsercizio=" + n +
                      "),(select e.idVoceCE from VociCE e where e.idFromVoceCE=c.idVoceCE and e.idEsercizio=" + n +
                      "),Nome,Tipo,Competenza,Ordine,Incremento,idSottocontoDi,idCapitolo from Capitoli c where "
                      "idEsercizio=" + v + " order by idCapitolo");
    ok = ok && Esegui("update Capitoli set idSottocontoDi=(select c.idCapitolo from Capitoli c where "
                      "c.idFromCap=Capitoli.idSottocontoDi and c.idEsercizio=" + n + ") where idEsercizio=" + n +
                      " and idSottocontoDi<>0");
    ok = ok && Esegui("insert into Gestioni(idCondominio,idEsercizio,Descrizione,Stato,Straordinaria,RiportaSaldi,"
                      "bCreaGestione) select idCondominio," + n + ",Descrizione,1,Straordinaria," + vero + "," + vero +
                      " from Gestioni where idEsercizio=" + v + " order by idGestione");
    const std::string destinazione = "(select d.idGestione from Gestioni d where d.idEsercizio=" + n +
                                     " and d.Descrizione=g.Descrizione)";
    const std::string saldi = "(select min(idCapitolo) from Capitoli where idEsercizio=" + n + " and Tipo='S')";
    ok = ok && Esegui("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,Data,"
                      "idFromGes,idUnita,idPersona,NoteBrevi) select " + n + "," + destinazione + ",1," + saldi +
                      ",row_number() over (partition by s.idGestione order by s.idUnita,s.idPersona),0,sum(s.Saldo)," +
                      inizio + ",s.idGestione,s.idUnita,s.idPersona,'Saldo '||g.Descrizione from SaldiTabelle s join "
                      "Gestioni g on g.idGestione=s.idGestione where g.idEsercizio=" + v +
                      " and s.Tipo=1 group by s.idGestione,g.Descrizione,s.idUnita,s.idPersona");
    ok = ok && Esegui("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,Data,"
                      "idFromGes) select " + n + "," + destinazione + ",0,c.idCapitolo,row_number() over (order by "
                      "m.idGestione,o.Ordine),0,round(sum(m.Importo)*1.037,2)," + inizio + ",m.idGestione from "
                      "Movimenti m join Capitoli o on o.idCapitolo=m.idCapitolo join Capitoli c on "
                      "c.idFromCap=o.idCapitolo and c.idEsercizio=" + n + " join Gestioni g on "
                      "g.idGestione=m.idGestione where m.idEsercizio=" + v + " and m.Tipo=0 and m.Derivato=0 group by "
                      "m.idGestione,g.Descrizione,c.idCapitolo,o.Ordine");
    ok = ok && Esegui("insert into Rate(idGestione,Data,Valore,NumeroRata) select " + destinazione +
                      ",date(r.Data,'+1 year'),r.Valore,r.NumeroRata from Rate r join Gestioni g on "
                      "g.idGestione=r.idGestione where g.idEsercizio=" + v);
    ok = ok && Esegui("insert into Eccezioni(idEsercizio,idGestione,idSubentro,idTabella,ProAff,ProPro,Note) select " +
                      n + "," + destinazione + ",e.idSubentro,t.idTabella,e.ProAff,e.ProPro,e.Note from Eccezioni e "
                      "left join Tabelle t on t.idFromTab=e.idTabella and t.idEsercizio=" + n + " left join Gestioni g "
                      "on g.idGestione=e.idGestione where e.idEsercizio=" + v);
    return ok ? nuovo : 0;
}

// The allocation of the closing year's entries, every account of it, as one statement into a table of its own.
void MisuraRiparto(int vecchio)
{
    const std::string v = std::to_string(vecchio);
    if (DbExecute("create table TotaliProva(idGestione integer,Tipo integer,idTabella integer,idGruppo integer,"
                  "idUnita integer,Totale decimal(19,4))") != 1)
        return;
    const std::string segno = "(case when Capitoli.Tipo in('U','F','I') then -1 else 1 end)";
    const auto inizio = std::chrono::steady_clock::now();
    const int esito = DbExecute(
        "insert into TotaliProva(idGestione,Tipo,idTabella,idGruppo,idUnita,Totale) select Movimenti.idGestione,"
        "Movimenti.Tipo,Capitoli.idTabella,Capitoli.idGruppo,GruppiUnitaExp.idUnita,sum(" + segno +
        "*Movimenti.Importo*Letture.Lettura/LettureSomma.X) from Movimenti inner join Gestioni on "
        "Gestioni.idGestione=Movimenti.idGestione inner join Capitoli on Movimenti.idCapitolo=Capitoli.idCapitolo "
        "inner join GruppiUnitaExp on GruppiUnitaExp.idCondominio=Gestioni.idCondominio and "
        "GruppiUnitaExp.idGruppoExp=Capitoli.idGruppo inner join Letture on Letture.idUnita=GruppiUnitaExp.idUnita "
        "and Letture.idTabella=Capitoli.idTabella and Letture.Tipo=Movimenti.Tipo inner join LettureSomma on "
        "LettureSomma.idGruppo=Capitoli.idGruppo and LettureSomma.idTabella=Capitoli.idTabella and LettureSomma.Tipo="
        "Movimenti.Tipo where Gestioni.idEsercizio=" + v +
        " group by Movimenti.idGestione,Movimenti.Tipo,Capitoli.idTabella,Capitoli.idGruppo,GruppiUnitaExp.idUnita");
    const double secondi = bench::Secondi(inizio);
    const int righe = SelectInt("select count(*) from TotaliProva");
    if (esito == 1 && righe > 0) {
        Riparto = secondi;
        ContiRiparto = SelectInt("select count(distinct idGestione) from TotaliProva");
    }
}

void MisuraScript(int vecchio)
{
    const int aperto = Gestione.idEsercizio;
    RigheApertura = Righe(aperto);
    {
        clsTransaction riparto(*sqlEngine);
        MisuraRiparto(vecchio);
        riparto.Rollback();
    }
    clsTransaction lavoro(*sqlEngine);
    int nuovo = 0;
    const auto inizio = std::chrono::steady_clock::now();
    nuovo = ScriviAnno(vecchio, aperto);
    const double secondi = bench::Secondi(inizio);
    if (nuovo != 0) {
        Script = secondi;
        RigheScript = Righe(nuovo);
    } else {
        RigheScript = sqlEngine->LastError();
    }
    lavoro.Rollback();
}

// Runs this program again with the variable set; its exit status.
int Fase(char** argv, const char* fase)
{
    const pid_t figlio = fork();
    if (figlio == 0) {
        setenv("CONDAVERO_STRADA_FASE", fase, 1);
        execv("/proc/self/exe", argv);
        std::_Exit(1);
    }
    int stato = 1;
    waitpid(figlio, &stato, 0);
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // A new user's home of its own; the first road runs first and leaves its archive there.
    const char* casa = std::getenv("CONDAVERO_STRADA_CASA");
    if (casa == nullptr) {
        const std::string radice = bench::NuovaCasaStrada();
        if (radice.empty())
            return 1;
        setenv("CONDAVERO_STRADA_ESITO", (radice + "/esito").c_str(), 1);
        QDir().mkpath(QString::fromStdString(radice + "/esito"));
        if (Fase(argv, "prima") != 0) {
            std::printf("second road on SQLite: the first road FAILED\n");
            QDir(QString::fromStdString(radice)).removeRecursively();
            return 1;
        }
        setenv("CONDAVERO_STRADA_FASE", "seconda", 1);
        execv("/proc/self/exe", argv);
        std::perror("bench_secondroad");
        return 1;
    }
    const std::string fase = std::getenv("CONDAVERO_STRADA_FASE") != nullptr ? std::getenv("CONDAVERO_STRADA_FASE") : "";
    if (!QDir::setCurrent(QStringLiteral(CONDAVERO_SECONDROAD_DIR)))
        return 1;
    const auto app =
        bench::ApplicazioneStrada(argc, argv, fase == "prima" ? "*StradaMaestra*/SQLite" : "*SecondaStrada*/SQLite");

    strada::test::Cronometro& cronometro = strada::test::CronometroStrada();
    if (fase == "prima")
        return RUN_ALL_TESTS();
    cronometro.DopoApertura = MisuraScript;
    cronometro.Misura = [muro = cronometro.Misura](const std::string& nome, const std::function<void()>& parte) {
        if (nome != kRicalcolo)
            return muro(nome, parte);
        muro(nome, [&parte] { RicalcoloCpu += bench::Misura(parte).Cpu; });
    };
    const int esito = RUN_ALL_TESTS();
    QDir(QString::fromLocal8Bit(casa)).removeRecursively();

    std::printf("second road on SQLite, steps 1-8%s\n", esito == 0 ? "" : "  FAILED");
    double totale = 0;
    double apertura = 0;
    double ricalcolo = 0;
    for (const auto& [passo, secondi] : cronometro.Passi) {
        std::printf("  %-36s %8.3f s\n", passo.c_str(), secondi);
        if (!passo.empty() && passo[0] >= '1' && passo[0] <= '8')
            totale += secondi;
        if (passo == "apertura dell'esercizio")
            apertura = secondi;
        if (passo == kRicalcolo)
            ricalcolo = secondi;
    }
    std::printf("  %-36s %8.3f s\n", "total of the steps", totale);
    const double scrittura = apertura - ricalcolo;
    std::printf("  year opening %.3f s: the closing year's recalculation window %.3f s (%.3f s of processor; it starts "
                "after half a second), the opening's own writing %.3f s\n",
                apertura, ricalcolo, RicalcoloCpu, scrittura);
    // The user's wait on each part; a script rolled back without a commit and one statement of a recalculation are
    // no user step, only its scale: the goals against a floor are bench_apertura's and bench_recalc's.
    if (Script > 0)
        std::printf("  the user waits %.3f s for the opening's own writing; the same rows by an insert-select script "
                    "rolled back take %.4f s (no goal: bench_apertura measures the opening against its floor)\n"
                    "  rows (tables, readings, items, balance-sheet items, chapters, accounts, entries, exceptions, "
                    "instalments): opening %s, script %s\n",
                    scrittura, Script, RigheApertura.c_str(), RigheScript.c_str());
    else
        std::printf("  the insert-select script did not run: %s  FAILED\n", RigheScript.c_str());
    if (Riparto > 0)
        std::printf("  the user waits %.3f s for the closing year's recalculation (%.3f s of processor); its "
                    "allocation's one insert-select over %d account(s) takes %.4f s (no goal: bench_recalc measures "
                    "the recalculation against its floor)\n",
                    ricalcolo, RicalcoloCpu, ContiRiparto, Riparto);
    else
        std::printf("  the allocation's insert-select did not run  FAILED\n");
    // Both sides did the work, the same rows, and some.
    const bool vuote = RigheApertura.find_first_not_of("0 ") == std::string::npos;
    const bool stesse = Script > 0 && !vuote && RigheApertura == RigheScript;
    if (Script > 0 && vuote)
        std::printf("  the opening wrote no rows  FAILED\n");
    else if (Script > 0 && !stesse)
        std::printf("  the opening and the script wrote different rows  FAILED\n");
    return esito == 0 && stesse && Riparto > 0 ? 0 : 1;
}
