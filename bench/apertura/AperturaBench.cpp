// The opening of the next financial year as the user runs it (every message answered OK) on a year of 200 units,
// 4 tables with their readings, 50 chapters, 3 accounts, 600 balance pairs and 1,000 budget rows, against a plain
// SQL script writing the same rows with insert-selects in one transaction. On SQLite and, with CONDAVERO_PG, on
// PostgreSQL; the two new years are compared by their row counts and their readings' and entries' amounts, and fail
// when either is empty; one run each; prints each step's milliseconds, the times and the ratio (target at most 3).
#include "bench/support/CifreBench.h"
#include "bench/support/CasaBench.h"
#include "bench/support/DatabaseBench.h"
#include "bench/support/ProgrammaBench.h"
#include "bench/support/SqlBench.h"
#include "bench/support/TempoBench.h"
#include "engine/rules/Apertura.h"
#include "engine/state/DataModuli.h"
#include "engine/rules/ModuliDati.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsTransaction.h"
#include "screen/app/shell/PorteShell.h"
#include "screen/common/PorteComuni.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Modal.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

using bench::Esegui;
using bench::Secondi;
using bench::Serie;

// Year 2 of condominium 1: 200 persons each owning a unit, tables 11 to 14 with three readings per unit, chapters
// 101 to 150 (the first of type 'S', a sub-chapter per ten, derived links between neighbours), items, accounts 3 to
// 5 with 200 balance pairs each over two tables, 334 actual entries and 12 due dates each, two exceptions.
bool Popola()
{
    // Each step runs only while ok holds, so the first failing statement stops the filling and the
    // function returns false. Rows come before the rows that refer to them, and the ids are
    // written out because later statements and Diretta use them.
    bool ok = true;
    for (const char* sql :
         {"insert into Condomini(idCondominio,Nome) values(1,'Primo')",
          "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,Ordine) values(2,1,'Esercizio "
          "2024','2024-01-01','2024-12-31',1)",
          "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Straordinaria,RiportaSaldi,"
          "bCreaGestione) values(3,1,2,'Ordinaria',1,0,1,1)",
          "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Straordinaria,RiportaSaldi,"
          "bCreaGestione) values(4,1,2,'Riscaldamento',1,0,1,1)",
          "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Straordinaria,RiportaSaldi,"
          "bCreaGestione) values(5,1,2,'Tetto',1,1,1,1)",
          "insert into Voci(idVoce,idCondominio,idEsercizio,Nome,Tipo,Segno,Iniziale,Finale,Ordine,AttPass,Riporta) "
          "values(30,1,2,'Cassa','C',1,0,150,1,1,1)",
          "insert into VociCE(idVoceCE,idCondominio,idEsercizio,Ordine,Nome) values(40,1,2,1,'Spese')"})
        ok = ok && Esegui(sql);
    // Serie supplies the column i of n. Persons and units take the same numbers, so unit 7 belongs
    // to person 7.
    const std::string persone = Serie(200);
    ok = ok && Esegui("insert into Persone(idPersona,idCondominio,Nominativo) " + persone +
                      "select i,1,'Persona '||i from n");
    ok = ok && Esegui("insert into Unita(idUnita,idCondominio,Sigla,idProprietarioUni,Ordine) " + persone +
                      "select i,1,'U'||i,i,i from n");
    ok = ok && Esegui("insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,Ordine) " + Serie(4) +
                      "select 10+i,2,'Tabella '||i,'M',i from n");
    // A cross join without a join condition: 4 tables by 200 units by 3 types gives 2,400
    // readings. A unit has the same value in each of them, for example 15 for unit 10.
    ok = ok && Esegui("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) select 2,idTabella,"
                      "idUnita,t.i,idUnita*1.5,idUnita from Tabelle,Unita,(select 0 as i union all select 1 union "
                      "all select 2) t where Tabelle.idEsercizio=2");
    // The remainders spread the cases: chapter 101 is the only one of type 'S', every third
    // chapter has a null Incremento, and chapter 110 is placed under 111, a parent with a higher
    // id than its child.
    ok = ok && Esegui("insert into Capitoli(idCapitolo,idEsercizio,idTabella,idVoceCE,Nome,Tipo,Competenza,Ordine,"
                      "Incremento,idSottocontoDi) " + Serie(50) +
                      "select 100+i,2,11+i%4,40,'Capitolo '||i,case when i=1 then 'S' else 'U' end,'P',i,"
                      "case when i%3=0 then null else 2.5 end,case when i%10=0 then 100+i+1 else null end from n");
    // Links go from 102 to 103 up to 149 to 150, 48 in all; i>1 leaves chapter 101 out.
    ok = ok && Esegui("insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Ordine) " + Serie(49) +
                      "select 100+i,101+i,50,1 from n where i>1");
    // The loop condition tests ok as well, so the plain assignment in the body cannot overwrite an
    // earlier failure.
    for (int g = 3; g <= 5 && ok; ++g) {
        const std::string id = std::to_string(g);
        // Two balances for each unit, one on table 11 and one on 12, which the opening has to add
        // up: unit 10 has 3.50 + 3.50 = 7.00. The entries use chapters 102 to 150, so none falls
        // on the 'S' chapter. No two of the 334 share both chapter and unit, which makes each a
        // group of its own and gives 3 x 334 = 1,002 budget rows.
        ok = Esegui("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) select 1," + id +
                    ",idUnita,idTabella,idProprietarioUni,idUnita*0.35 from Unita,Tabelle where Tabelle.idTabella "
                    "in(11,12)") &&
             Esegui("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Importo,Numero,Derivato,Data,"
                    "idUnita,idPersona) " + Serie(334) + "select 2," + id +
                    ",1,102+i%49,i%500+0.33,i,0,'2024-03-01',i%200+1,i%200+1 from n");
        // Day 28 exists in every month, and the leading zero keeps the date in ISO form, as in
        // 2024-03-28.
        for (int mese = 1; mese <= 12 && ok; ++mese)
            ok = Esegui("insert into Rate(idGestione,Data,Valore,NumeroRata) values(" + id + ",'2024-" +
                        std::string(mese < 10 ? "0" : "") + std::to_string(mese) + "-28',100," +
                        std::to_string(mese) + ")");
    }
    // One exception has a null idGestione and one names account 3, so the copy has to handle both
    // a missing and a present account.
    ok = ok && Esegui("insert into Eccezioni(idEsercizio,idGestione,idSubentro,idTabella,ProPro,Note) values(2,null,"
                      "1,11,0.5,'anno')");
    return ok && Esegui("insert into Eccezioni(idEsercizio,idGestione,idSubentro,idTabella,ProPro,Note) values(2,3,1,"
                        "12,0.25,'ordinaria')");
}

// The same new year written by plain statements; its id.
int Diretta(bool postgres)
{
    // The engine supplies the boolean literals because SQLite and PostgreSQL do not write them
    // alike.
    const std::string falso = sqlEngine->SqlFalse();
    const std::string vero = sqlEngine->SqlTrue();
    // The description 'Diretto' tells this year from the one the opening creates, since both have
    // idFromEse 2.
    if (!Esegui("insert into Esercizi(idCondominio,idFromEse,Descrizione,Inizio,Fine,Ordine,bErroreSP) select "
                "idCondominio,idEsercizio,'Diretto','2025-01-01','2025-12-31',Ordine+1," + falso +
                " from Esercizi where idEsercizio=2"))
        return 0;
    // Read straight after the insert, before another insert can replace the last id. All later
    // statements use it to limit themselves to the new year.
    const int nuovo = static_cast<int>(sqlEngine->GetConnection()->LastInsertId());
    const std::string n = std::to_string(nuovo);
    // idFromTab records the old id on the new row. The copies of readings, chapters and exceptions
    // use it to translate old table ids, so the tables must be written first.
    bool ok = Esegui("insert into Tabelle(idEsercizio,Nome,Tipo,Ordine,idFromTab) select " + n +
                     ",Nome,Tipo,Ordine,idTabella from Tabelle where idEsercizio=2 order by Ordine,Nome,idTabella");
    ok = ok && Esegui("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) select " + n +
                      ",t.idTabella,l.idUnita,l.Tipo,l.Lettura,l.Ordine from Letture l join Tabelle t on "
                      "t.idFromTab=l.idTabella and t.idEsercizio=" + n + " where l.Tipo>=1");
    // Type 0 of the new year is made from its own type 1 rows, so it must follow the insert above,
    // which copies types 1 and 2 only: 1,600 rows there and 800 here.
    ok = ok && Esegui("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura,Ordine) select idEsercizio,"
                      "idTabella,idUnita,0,Lettura,Ordine from Letture where idEsercizio=" + n + " and Tipo=1");
    // The old Finale becomes the new Iniziale and the new Finale starts at 0: 'Cassa' goes from 0
    // and 150 to 150 and 0. Rows without Riporta are left behind.
    ok = ok && Esegui("insert into Voci(idCondominio,idEsercizio,idFromVoce,Nome,Tipo,Segno,Manuale,Iniziale,Finale,"
                      "Ordine,AttPass,Riporta) select idCondominio," + n + ",idVoce,Nome,Tipo,Segno," + falso +
                      ",Finale,0,Ordine,AttPass," + vero + " from Voci where idEsercizio=2 and Riporta=" + vero);
    ok = ok && Esegui("insert into VociCE(idCondominio,idEsercizio,Ordine,Nome,idFromVoceCE) select idCondominio," +
                      n + ",Ordine,Nome,idVoceCE from VociCE where idEsercizio=2");
    // Table and VociCE ids are translated through the idFrom columns written above. idSottocontoDi
    // still holds the old id here, because the new chapter ids do not exist until this statement
    // has run.
    ok = ok && Esegui("insert into Capitoli(idEsercizio,idTabella,idVoceCE,Nome,Tipo,Competenza,Ordine,Incremento,"
                      "idSottocontoDi,idFromCap) select " + n +
                      ",(select t.idTabella from Tabelle t where t.idFromTab=c.idTabella and t.idEsercizio=" + n +
                      "),(select v.idVoceCE from VociCE v where v.idFromVoceCE=c.idVoceCE and v.idEsercizio=" + n +
                      "),Nome,Tipo,Competenza,Ordine,Incremento,idSottocontoDi,idCapitolo from Capitoli c where "
                      "idEsercizio=2 order by idCapitolo");
    // Second pass, now that every new chapter has its id: the old parent id is looked up in
    // idFromCap. Nulls are not touched, since null<>0 is not true.
    ok = ok && Esegui("update Capitoli set idSottocontoDi=(select c.idCapitolo from Capitoli c where "
                      "c.idFromCap=Capitoli.idSottocontoDi and c.idEsercizio=" + n + ") where idEsercizio=" + n +
                      " and idSottocontoDi<>0");
    // Both ends of a link are translated, so a link is copied only when both chapters exist in the
    // new year.
    ok = ok && Esegui("insert into CapitoliDerivati(idCapitolo,idDerivato,Valore,Ordine) select a.idCapitolo,"
                      "b.idCapitolo,d.Valore,d.Ordine from CapitoliDerivati d join Capitoli a on "
                      "a.idFromCap=d.idCapitolo and a.idEsercizio=" + n + " join Capitoli b on b.idFromCap=d.idDerivato "
                      "and b.idEsercizio=" + n);
    ok = ok && Esegui("insert into Gestioni(idCondominio,idEsercizio,Descrizione,Stato,Straordinaria,RiportaSaldi,"
                      "bCreaGestione) select idCondominio," + n + ",Descrizione,1,Straordinaria," + vero + "," + vero +
                      " from Gestioni where idEsercizio=2 order by idGestione");
    // The copied accounts keep no reference to their origin, so old and new are matched by
    // Descrizione, which must be unique within the year. The fragment reads the alias g, so each
    // statement using it has to join Gestioni under that name.
    const std::string destinazione = "(select d.idGestione from Gestioni d where d.idEsercizio=" + n +
                                     " and d.Descrizione=g.Descrizione)";
    // Used as a single value, so the new year must have just one chapter of type 'S', the copy of
    // 101.
    const std::string saldi = "(select idCapitolo from Capitoli where idEsercizio=" + n + " and Tipo='S')";
    // One entry for each account, unit and person, summing the balances of the two tables: 3
    // accounts by 200 units make 600 rows. The numbering is computed after the grouping and
    // restarts at 1 for each account.
    ok = ok && Esegui("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,Data,"
                      "idFromGes,idUnita,idPersona,NoteBrevi) select " + n + "," + destinazione + ",1," + saldi +
                      ",row_number() over (partition by s.idGestione order by s.idUnita,s.idPersona),0,sum(s.Saldo),"
                      "'2025-01-01',s.idGestione,s.idUnita,s.idPersona,'Saldo '||g.Descrizione||' Esercizio 2024' "
                      "from SaldiTabelle s join Gestioni g on g.idGestione=s.idGestione where g.idEsercizio=2 and "
                      "s.Tipo=1 group by s.idGestione,g.Descrizione,s.idUnita,s.idPersona");
    // Actual entries become budget rows raised by the chapter's percentage, a null Incremento
    // counting as 0. An entry of 3.33 on chapter 105, at 2.5, becomes about 3.413, while 1.33 on
    // chapter 103 stays as it is. Here the numbering runs on across the accounts.
    ok = ok && Esegui("insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Importo,Data,"
                      "idFromGes,idPersona,idUnita) select " + n + "," + destinazione + ",0,c.idCapitolo,row_number() "
                      "over (order by m.idGestione,o.Ordine),0,round(sum(m.Importo)*(1+coalesce(o.Incremento,0)/100),"
                      "4),'2025-01-01',m.idGestione,m.idPersona,m.idUnita from Movimenti m join Capitoli o on "
                      "o.idCapitolo=m.idCapitolo join Capitoli c on c.idFromCap=o.idCapitolo and c.idEsercizio=" + n +
                      " join Gestioni g on g.idGestione=m.idGestione where m.idEsercizio=2 and m.Tipo=1 and "
                      "m.Derivato=0 and o.Tipo in('U','E','D','F','Z','M') and o.Competenza<>'O' group by "
                      "m.idGestione,g.Descrizione,c.idCapitolo,m.idPersona,m.idUnita,o.Ordine,o.Incremento");
    // Keeps month and day and replaces the year: characters 6 to 10 of '2024-03-28' are '03-28',
    // giving '2025-03-28'. The cast to text is needed where Data is a real date column.
    const std::string giorno = "'2025-'||substr(cast(Data as text),6,5)";
    // PostgreSQL does not turn a text expression into a date on insert, so there it is cast
    // explicitly.
    ok = ok && Esegui("insert into Rate(idGestione,Data,Valore,NumeroRata) select " + destinazione + "," +
                      (postgres ? "cast(" + giorno + " as date)" : giorno) +
                      ",Valore,NumeroRata from Rate r join Gestioni g on g.idGestione=r.idGestione where "
                      "g.idEsercizio=2");
    // Left joins keep the exception whose idGestione is null: g.Descrizione is then null, the
    // lookup finds nothing and the copy stays valid for the whole year. Inner joins would lose it.
    ok = ok && Esegui("insert into Eccezioni(idEsercizio,idGestione,idSubentro,idTabella,ProPro,Note) select " + n +
                      "," + destinazione + ",e.idSubentro,t.idTabella,e.ProPro,e.Note from Eccezioni e left join "
                      "Tabelle t on t.idFromTab=e.idTabella and t.idEsercizio=" + n + " left join Gestioni g on "
                      "g.idGestione=e.idGestione where e.idEsercizio=2");
    // Zero stands for a failure in any step; Misura then does not commit.
    return ok ? nuovo : 0;
}

// The new year's rows in every table the opening writes, as one text.
std::string Righe(int esercizio)
{
    // With the rows of Popola the script's counts are 4 2400 1 1 50 3 1602 2 48 36, where 1602 is
    // 600 balances plus 1,002 budget rows. The two sums in cents follow.
    const std::string e = std::to_string(esercizio);
    std::string righe;
    for (const char* tabella : {"Tabelle", "Letture", "Voci", "VociCE", "Capitoli", "Gestioni", "Movimenti", "Eccezioni"})
        righe += std::to_string(SelectInt(std::string("select count(*) from ") + tabella + " where idEsercizio=" + e)) +
                 " ";
    // CapitoliDerivati and Rate are counted through their parent chapter or account.
    righe += std::to_string(SelectInt("select count(*) from CapitoliDerivati where idCapitolo in(select idCapitolo "
                                      "from Capitoli where idEsercizio=" + e + ")")) + " ";
    righe += std::to_string(SelectInt("select count(*) from Rate where idGestione in(select idGestione from "
                                      "Gestioni where idEsercizio=" + e + ")"));
    // The readings' and the entries' amounts in cents: a copy with other values changes them.
    righe += " " + SelectString("select cast(round(sum(Lettura)*100) as bigint) from Letture where idEsercizio=" + e);
    return righe + " " +
           SelectString("select cast(round(sum(Importo)*100) as bigint) from Movimenti where idEsercizio=" + e);
}

bool Misura(const std::string& nome, const std::string& connessione)
{
    // The rows Popola writes were given their keys: the new ones come after them.
    const auto chiaviDopo = [](clsEngineADO& engine) {
        // The ids Popola writes out in these tables go up to 200, so 1000 leaves them all below
        // the new keys.
        bool ok = true;
        for (const auto& [tabella, chiave] :
             {std::pair{"Esercizi", "idEsercizio"}, {"Gestioni", "idGestione"}, {"Tabelle", "idTabella"},
              {"Capitoli", "idCapitolo"}, {"Voci", "idVoce"}, {"VociCE", "idVoceCE"}, {"Persone", "idPersona"},
              {"Unita", "idUnita"}})
            ok = ok && engine.RaiseIdentity(tabella, chiave, 1000);
        return ok;
    };
    if (!bench::PreparaArchivio(connessione, Popola, chiaviDopo))
        return false;
    // Declared outside the block below, so the modules and the opening object are destroyed while
    // the engine still exists.
    const std::unique_ptr<clsEngineADO> engine = bench::MotoreDelProgramma(connessione);
    bool ok = false;
    {
        clsModuliDati moduli;
        if (damEsercizio == nullptr || !Gestione.ImpostaGestioneCorrente(3)) {
            std::printf("%s: moduli non avviati\n", nome.c_str());
            return false;
        }
        // Answers every modal with OK, so the opening runs through with nobody at the screen. It
        // is taken away again as soon as the opening returns.
        vcl::SetModalAnswerer([](vcl::TModalCall&, const vcl::TModalShow&) { return static_cast<int>(vcl::IDOK); });
        TdamApertura apertura;
        bool aperto = false;
        const double utente = Secondi([&] {
            aperto = apertura.AperturaEsercizio(vornbase::clsString("Esercizio 2025"), db::EncodeDateTime({2025, 1, 1}),
                                                db::EncodeDateTime({2025, 12, 31}), true, true, true, true, true, true,
                                                true, db::Currency::FromScaled(10000), true);
        });
        vcl::SetModalAnswerer({});
        // Looked up by origin and description, and before the script adds its own year from the
        // same origin.
        const int nuovo = SelectInt("select idEsercizio from Esercizi where idFromEse=2 and Descrizione='Esercizio "
                                    "2025'");
        int diretto = 0;
        double diretta = 0;
        {
            // The whole script is one transaction. The commit is inside the timed part and is
            // reached only if Diretta returned an id.
            clsTransaction scope(*sqlEngine);
            diretta = Secondi([&] { diretto = Diretta(nome == "PostgreSQL"); ok = diretto != 0 && scope.Commit(); });
        }
        for (const auto& [passo, ms] : apertura.TempiPassi)
            std::printf("%-10s   %-28s %9.1f ms\n", nome.c_str(), passo.c_str(), ms);
        const std::string attese = Righe(diretto);
        // Piene is asked as well because two empty years would also compare as equal.
        const bool uguali = aperto && bench::Piene(attese) && Righe(nuovo) == attese;
        // The ratio is opening time over script time, so 1.5 s against 0.6 s prints 2.50; a script
        // time of zero prints 0 instead of dividing. It is only printed: going over the target
        // does not make the run fail.
        std::printf("%-10s righe %s (%s): apertura %.3f s, script %.3f s, rapporto %.2f (obiettivo al massimo 3)%s\n",
                    nome.c_str(), attese.c_str(), uguali ? "uguali" : ("DIVERSE O VUOTE: " + Righe(nuovo)).c_str(),
                    utente, diretta, diretta > 0 ? utente / diretta : 0.0, ok ? "" : "  FALLITO");
        ok = ok && uguali;
    }
    // The global pointer is cleared before the engine owned here is destroyed on return.
    sqlEngine = nullptr;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is built, so it must be set before
    // TApplication; the run then needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Kept in a variable until main ends, because both database runs work under its path.
    const auto casaPropria = bench::CasaPropria(argv, "bench-apertura");
    if (!casaPropria)
        return 1;
    vcl::TApplication app(argc, argv);
    // The ports are installed before the first measure, which already runs the program's own
    // modules.
    condavero::InstallaPorteComuni();
    InstallaPorteShell();
    // The exit code is 0 only when the runs succeed, so a calling script can tell a failure
    // without reading the output.
    return bench::SuEntrambiIDatabase(casaPropria->Percorso(), "apertura", Misura) ? 0 : 1;
}
