/*
 * Exercises the checks and repairs made on a condominium's archive before a recalculation, on a
 * real database. A test builds sound data with Base, adds rows that are wrong or just at the edge
 * of being wrong, calls Contesto where the step takes Gestione, runs it, then compares the log and
 * the rows left behind. VerificaArchiviGestione answers 1 if it had at most repairs to make and 0
 * if it listed a problem or failed; repairs survive a listed problem but are undone by a failure.
 * VerificaSubentri and VerificaRiportoSaldi report through the log and still answer 1.
 */
#include "RicalcoloFixture.h"

#include "engine/state/Gestione.h"
#include "engine/routines/CodiciMovCU.h"
#include "engine/recalc/Ricalcolo.h"

#include <string>
#include <utility>
#include <vector>

namespace recalc::test {
namespace {

class VerificaArchiviTest : public RicalcoloTest {
protected:
    // Keeps the log lines of the error kind, without their "errore" prefix and tab, which are the
    // seven characters skipped by substr. The lines stay in log order, so a test comparing the
    // whole string also fixes the order in which the checks run.
    std::string Errori() const
    {
        std::string out;
        for (int i = 0; i < Gestione.RigheLog.Count(); ++i) {
            const std::string riga = Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString();
            if (riga.rfind("errore\t", 0) == 0)
                out += riga.substr(7) + "\n";
        }
        return out;
    }
};

TEST_P(VerificaArchiviTest, ASoundAccountPassesAndLogsNothing)
{
    Base();
    Contesto();
    EXPECT_EQ(VerificaArchiviGestione(Gestione, false), 1) << Utf8Log();
    // The whole log is compared here, not just Errori, so a line of another kind would fail the
    // test as well.
    EXPECT_EQ(Utf8Log(), "");
}

TEST_P(VerificaArchiviTest, ProblemsAreListedAndTheRepairsStay)
{
    Base();
    // The literal for false differs between the two databases, so it is taken from the engine and
    // spliced into the statements and conditions.
    const std::string f = Engine->SqlFalse();
    // Several rows serve two checks at once. Group 11 has no units, which is told, and a zero
    // idBase, which is repaired. Unit 4 is put in group 10 so that its missing periods are the one
    // thing wrong with it. The bank registration has an account and an amount, which leaves the
    // causal as its fault.
    Sql({// Repairs: a zero id, a null flag, an end of competence before its start, an open ownership period.
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,idUnita,"
         "MovDataDal,MovDataAl) values(1,2,3,1,1,0,30,10,0,'2023-05-01','2023-04-01')",
         "update Subentri set UniDal=null where idSubentro=1",
         "update Subentri set UniDal='1985-06-01',UniAl='2150-01-01' where idSubentro=2",
         // Problems: an entry without chapter, a chapter of a shared competence without group, a unit without
         // periods, a group without units beside a group with a null base, a registration without causal.
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo) "
         "values(2,2,3,0,12,0,10)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,Competenza,bNoPersona) "
         "values(31,2,'Senza gruppo','U',20,'A',null)",
         "insert into Unita(idUnita,idCondominio,Sigla) values(4,1,'A4')",
         "insert into GruppiUnita(idGruppo,idUnita) values(10,4)",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(11,1,'1','Vuoto',0)",
         "insert into Conti(idConto,idCondominio,Nome,Tipo) values(61,1,'Banca',0)",
         "insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,Importo,Data,IgnoraMovCC) "
         "values(1,61,2,2,25,'2023-03-01'," + f + ")"});
    Contesto();
    // The answer is 0 because of the listed problems, yet the assertions further down find the
    // repairs in the database: listing a problem does not undo them.
    EXPECT_EQ(VerificaArchiviGestione(Gestione, false), 0);
    // Entries are named by type and number: Tipo 0 shows as "Preventivo", while entries of Tipo 1
    // in other tests show as "Consuntivo". The unit appears by its Sigla, having no Interno.
    EXPECT_EQ(Errori(), "Mancano i subentri per queste Unit\u00E0 Immobiliari:\nA4\n"
                        "I seguenti Gruppi non hanno Unit\u00E0 Immobiliari:\nVuoto\n"
                        "I seguenti Movimenti devono essere associati ad un Capitolo:\nPreventivo - N.12\n"
                        "I seguenti Capitoli devono essere associati ad un Gruppo:\nSenza gruppo\n"
                        "Ci sono registrazioni di c/c senza causale:\n01/03/2023 - 25\n")
        << Utf8Log();
    EXPECT_EQ(Text("select idUnita from Movimenti where idMovimento=1"), "<null>");
    // The end of competence, 1 April, lies before its start, 1 May; the repair clears the end
    // instead of swapping the two dates.
    EXPECT_EQ(Text("select MovDataAl from Movimenti where idMovimento=1"), "<null>");
    // Neither insert names these flags, and both entries must come out with them false, including
    // the one that is also listed as a problem.
    EXPECT_EQ(Int("select count(*) from Movimenti where bNoStato=" + f + " and bIgnora=" + f), 2);
    EXPECT_EQ(Text("select idBase from Gruppi where idGruppo=11"), "<null>");
    // A period without its start, or starting before the earliest day, starts on that day; one ending after the
    // latest ends on that one.
    EXPECT_EQ(Int("select count(*) from Subentri where idSubentro in(1,2) and UniDal='1992-01-01'"), 2);
    // The end given was 2150-01-01, beyond the latest day accepted, so it is brought back to that
    // day.
    EXPECT_EQ(Text("select UniAl from Subentri where idSubentro=2"), "01/01/2100");
}

TEST_P(VerificaArchiviTest, AnEntrysZeroIdsBecomeNullAndItsNullNumbersAndFlagsZero)
{
    Base();
    const std::string f = Engine->SqlFalse();
    // Zero and null are mixed on purpose with good values: idFornitore 7, idCapitolo 30 and
    // Ritenuta 2.5 must come through unchanged, while the zero ids turn to null and the null
    // numbers to zero.
    Sql({"insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,idUnita,"
         "idPersona,idFornitore,Pagato,Ritenuta,bIgnora) values(5,2,3,1,5,null,30,null,0,0,7,null,2.5,null)"});
    Contesto();
    // Repairs alone do not count as problems, so the answer is 1.
    EXPECT_EQ(VerificaArchiviGestione(Gestione, false), 1);
    // Each condition is queried by itself, so a failure names the column that was not repaired.
    for (const std::string& condizione : std::vector<std::string>{"idUnita is null", "idPersona is null", "idFornitore=7", "idCapitolo=30", "Derivato=0", "Importo=0",
          "Pagato=0", "Ritenuta=2.5", "bIgnora=" + f, "bNonRipartire=" + f, "bNoAC=" + f})
        EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=5 and " + condizione), 1) << condizione;
}

TEST_P(VerificaArchiviTest, AFailedRepairOrUnreadableCheckUndoesTheStep)
{
    Base();
    // This row without a chapter is the witness for the undo: it must still be there after each
    // failed run.
    Exec("insert into ImportiDerivati(idCapitolo,Importo) values(null,5)");
    Contesto();
    // A repair that fails, then a check whose query cannot be read.
    for (const auto& [tabella, colonna] : {std::pair{"Periodi4", "Valore"}, std::pair{"Tabelle", "RicalcoloLetturaPrev"}}) {
        const std::string base = std::string("alter table ") + tabella + " rename column ";
        Exec(base + colonna + " to Vecchia");
        // The log keeps lines from one run to the next; clearing it lets the prefix test below see
        // the error of this pass and not that of the previous one.
        Gestione.RigheLog.Clear();
        EXPECT_EQ(VerificaArchiviGestione(Gestione, false), 0) << tabella;
        // The name is put back before the results are read, so the next pass starts from a whole
        // schema and has one broken column, not two.
        Exec(base + "Vecchia to " + colonna);
        // Just the start of the message is compared, leaving free whatever detail follows the
        // title.
        EXPECT_EQ(Errori().rfind("Errore nella verifica archivi\n", 0), 0u) << Utf8Log();
        EXPECT_EQ(Int("select count(*) from ImportiDerivati where idCapitolo is null"), 1) << tabella;
    }
}

TEST_P(VerificaArchiviTest, TheWithholdingCodesAreMadeUniform)
{
    Base();
    // The four inputs are pieces of SQL placed in the insert as they are, which is why texts carry
    // their own quotes and null is a word. The expected value joins the four columns with bars, in
    // the order CU01, CU06, CU07, CU34.
    struct Caso {
        const char* cu01;
        const char* cu06;
        const char* cu07;
        const char* cu34;
        const char* atteso;
    };
    // A code with a small letter is trimmed and put in capitals, so ' b ' becomes B, while ' C ',
    // already in capitals, keeps its spaces. A blank code becomes null. Zero becomes null in CU06
    // and CU34, but CU07 goes the other way: there null becomes 0.
    const Caso casi[] = {
        {"'a'", "2", "5", "1", "A|2|5|1"},        {"' b '", "0", "null", "0", "B|<null>|0|<null>"},
        {"' C '", "null", "1", "null", " C |<null>|1|<null>"}, {"'   '", "1", "2", "0.00", "<null>|1|2|<null>"},
        {"null", "null", "3", "4", "<null>|<null>|3|4"},
    };
    int id = 0;
    for (const Caso& c : casi)
        Exec("insert into MovCU(idMovCU,idMovimento,CU01,CU06,CU07,CU34,CU35) values(" + std::to_string(++id) +
             ",1," + c.cu01 + "," + c.cu06 + "," + c.cu07 + "," + c.cu34 + ",0)");
    // Takes no Gestione and is run without a call to Contesto, unlike the checks above.
    NormalizzaCodiciMovCU();
    // The ids were given by counting from 1 in the order of the cases; starting again from 0 pairs
    // each row with its own case.
    id = 0;
    for (const Caso& c : casi) {
        const std::string dove = " from MovCU where idMovCU=" + std::to_string(++id);
        // Looks at the text first so that null stays distinct from zero, then reads the value as
        // an amount in ten-thousandths and divides by 10000. This way 5 prints as "5" however many
        // decimals the database shows.
        const auto numero = [&](const char* colonna) {
            const std::string testo = Text(std::string("select ") + colonna + dove);
            return testo == "<null>" ? testo : std::to_string(Importo(std::string("select ") + colonna + dove) / 10000);
        };
        EXPECT_EQ(Text("select CU01" + dove) + "|" + Text("select CU06" + dove) + "|" + numero("CU07") + "|" +
                      numero("CU34"),
                  c.atteso)
            << id;
        // CU35 was inserted as 0 in every case and follows the same rule as CU06 and CU34.
        EXPECT_EQ(Text("select CU35" + dove), "<null>") << id;
    }
}

TEST_P(VerificaArchiviTest, OrphansAndRowsOfNoAccountAreDeleted)
{
    Base();
    // Year 7 belongs to condominium 99, for which no row is added, and an account, a chapter, a
    // table and an entry hang from it. Entry 10 sits in year 2 and must survive. The balances and
    // instalments come in pairs, one row without an account and one of account 3.
    Sql({"insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
         "values(7,99,'Orfano','2023-01-01','2023-12-31')",
         "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(8,99,7,'Orfana')",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo) values(40,7,'Orfano','U')",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(41,7,'Orfana','M')",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo) "
         "values(9,7,8,1,1,0,40,10)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo) "
         "values(10,2,3,1,1,0,30,10)",
         "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,Saldo) values(1,null,1,20,5)",
         "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,Saldo) values(1,3,1,20,6)",
         "insert into RateTotali(idGestione,idRata,idUnita,Rata) values(null,51,1,5)",
         "insert into RateTotali(idGestione,idRata,idUnita,Rata) values(3,51,1,6)"});
    // This step works on the archive as a whole and needs no account, so it runs before Contesto;
    // PuliziaArchivi takes Gestione and comes after it.
    EXPECT_EQ(EliminaSchedeCancellate(), 1);
    for (const char* tabella : {"Esercizi where idEsercizio=7", "Gestioni where idGestione=8",
                                "Capitoli where idCapitolo=40", "Tabelle where idTabella=41",
                                "Movimenti where idMovimento=9"})
        EXPECT_EQ(Int(std::string("select count(*) from ") + tabella), 0) << tabella;
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=10"), 1);

    Contesto();
    EXPECT_EQ(PuliziaArchivi(Gestione), 1);
    EXPECT_EQ(Int("select count(*) from SaldiTabelle"), 1);
    EXPECT_EQ(Int("select count(*) from RateTotali"), 1);
    // The count of one would also hold if the wrong row had been deleted; this shows that the row
    // left is the one of account 3.
    EXPECT_EQ(Int("select count(*) from RateTotali where idGestione=3"), 1);
}

// The periods of each unit follow each other over the whole year: the first starts on the year's first day, each
// ends the day before the next starts, the last ends no earlier than the year; one without a start starts at the
// earliest day. A unit whose first period has no owner is told.
TEST_P(VerificaArchiviTest, EachUnitsPeriodsAreMadeToFollowEachOtherOverTheYear)
{
    Base();
    // Unit 1 has a gap in June and no end; unit 2 has no start; unit 3 has periods that already
    // follow each other but reach beyond the year on both sides, the first of them without an
    // owner.
    Sql({"update Unita set Interno='3B' where idUnita=3",
         "update Subentri set UniDal='2023-03-01',UniAl='2023-05-31' where idSubentro=1",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(4,1,101,'2023-07-01',null)",
         "update Subentri set UniDal=null where idSubentro=2",
         "update Subentri set idProprietario=null,UniDal='2022-01-01',UniAl='2023-04-30' where idSubentro=3",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(5,3,103,'2023-05-01',"
         "'2024-12-31')",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(6,3,103,'2025-01-01',"
         "'2025-01-31')"});
    Contesto();
    // The missing owner is logged as an error, yet the answer stays 1: the periods can still be
    // put in order.
    ASSERT_EQ(VerificaSubentri(Gestione), 1) << Utf8Log();
    EXPECT_EQ(Errori(), "L'interno 3B (#3) non ha il Proprietario!\n") << Utf8Log();
    // Dal and Al are SQL conditions, not dates, so the comparison happens in the database and does
    // not depend on how it displays a day.
    struct Atteso {
        int Subentro;
        std::string Dal;
        std::string Al;
    };
    // Period 1 is stretched back from 1 March to 1 January and forward from 31 May to 30 June, the
    // day before period 4 starts. Period 4, open, ends with the year. Unit 3 keeps its dates: a
    // first period starting before the year and a last one ending after it are not cut. The
    // missing start of period 2 is checked by a bound, and it falls far earlier than the 1992 day
    // that VerificaArchiviGestione uses.
    for (const Atteso& a : std::vector<Atteso>{{1, "UniDal='2023-01-01'", "UniAl='2023-06-30'"},
                                               {4, "UniDal='2023-07-01'", "UniAl='2023-12-31'"},
                                               {2, "UniDal<'1900-01-02'", "UniAl='2023-12-31'"},
                                               {3, "UniDal='2022-01-01'", "UniAl='2023-04-30'"},
                                               {5, "UniDal='2023-05-01'", "UniAl='2024-12-31'"},
                                               {6, "UniDal='2025-01-01'", "UniAl='2025-01-31'"}})
        EXPECT_EQ(Int("select count(*) from Subentri where idSubentro=" + std::to_string(a.Subentro) + " and " +
                      a.Dal + " and " + a.Al),
                  1)
            << a.Subentro << " " << Text("select UniDal from Subentri where idSubentro=" + std::to_string(a.Subentro))
            << " " << Text("select UniAl from Subentri where idSubentro=" + std::to_string(a.Subentro));
}

// The repair sets to null only the ids it is asked to: an archive that declares an entry's number not null is
// repaired as well.
TEST_P(VerificaArchiviTest, ANumberThatMayNotBeNullIsRepairedWithoutBeingNulled)
{
    Base();
    Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,idUnita,"
         "Pagato,PagatoRit,Ritenuta) values(5,2,3,1,5,0,30,0,0,0,0,0)");
    // Added after the insert, whose PagatoRit is 0, so that PostgreSQL accepts the constraint. On
    // SQLite, which cannot add it to an existing column, a trigger refuses an update that would
    // set null. Either way a repair that turned zero numbers into null first, meaning to fill them
    // again later, would fail here.
    Connessione->Execute(IsPostgres() ? "alter table Movimenti alter column PagatoRit set not null"
                                      : "create trigger numero_pieno before update of PagatoRit on Movimenti when "
                                        "new.PagatoRit is null begin select raise(abort,'numero nullo'); end");
    Contesto();
    EXPECT_EQ(VerificaArchiviGestione(Gestione, false), 1) << Utf8Log();
    // The zero id in the same row must still become null, which shows that the repair did run on
    // this entry.
    EXPECT_EQ(Text("select idUnita from Movimenti where idMovimento=5"), "<null>");
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=5 and PagatoRit=0 and Importo=0 and Pagato=0"), 1);
}

// Each other check lists what it finds under its title, and leaves alone the rows at its edge: a divided or
// calculated chapter without a table, an entry of a personal chapter with its unit and person, one of a shared
// chapter with neither, a table whose readings add up.
TEST_P(VerificaArchiviTest, EachOtherProblemIsListedUnderItsTitle)
{
    Base();
    const std::string f = Engine->SqlFalse();
    // Shared start of the entry inserts; what each one adds is the id, year 2, account 3, type 1,
    // the number, Derivato, the chapter, the amount, the unit and the person.
    const std::string movimento = "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,"
                                  "idCapitolo,Importo,idUnita,idPersona) values(";
    // Most faults come with a near twin that must stay out of the log. Entry 21 lacks unit and
    // person on the personal chapter 33, entry 22 has both; entry 23 names a person on the shared
    // chapter 34, entry 24 names nobody. Entries 25 and 26 both have a bank registration, but only
    // 25 is on a chapter of type S. Chapter 30 divided on itself is a fault, chapter 32 divided on
    // 30 is not.
    Sql({"insert into Unita(idUnita,idCondominio,Sigla,Interno) values(4,1,'A4','4B')",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) values(4,4,101,'2023-01-01',"
         "'2023-12-31')",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idGruppo) values(31,2,'Senza tabella','U',10)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo) values(32,2,'Diviso','D')",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo) values(36,2,'Calcolato','C')",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,Competenza) "
         "values(33,2,'Personale','U',20,10,'O')",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,Competenza) "
         "values(34,2,'Comune','U',20,10,'A')",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella) values(35,2,'Saldi','S',20)",
         "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore) values(30,30,1)",
         "insert into CapitoliDerivati(idCapitolo,idDerivato,Valore) values(32,30,1)",
         movimento + "21,2,3,1,21,0,33,10,null,null)",
         movimento + "22,2,3,1,22,0,33,10,1,101)",
         movimento + "23,2,3,1,23,0,34,10,null,101)",
         movimento + "24,2,3,1,24,0,34,10,null,null)",
         movimento + "25,2,3,1,25,0,35,10,null,null)",
         movimento + "26,2,3,1,26,0,30,10,null,null)",
         "update Movimenti set MovDataDal='2023-05-01',MovDataAl='2023-05-01' where idMovimento=26",
         "update Movimenti set MovDataDal='2023-05-01',MovDataAl='2023-05-02' where idMovimento=22",
         "insert into MovCC(idCondominio,idEsercizio,idEsercizioReg,idCausale,Importo,Data,IgnoraMovCC) "
         "values(1,2,2,60,5,'2023-03-02'," + f + ")",
         "insert into MovCC(idCondominio,idEsercizio,idEsercizioReg,idCausale,Data,IgnoraMovCC) "
         "values(1,2,2,60,'2023-03-03'," + f + ")",
         "insert into Causali(idCausale,Nome,Segno) values(60,'Pagamento',1)",
         "insert into Conti(idConto,idCondominio,Nome,Tipo) values(61,1,'Banca',0)",
         "insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idMovimento,idCausale,Importo,Data,"
         "IgnoraMovCC) values(1,61,2,2,25,60,10,'2023-03-01'," + f + ")",
         "insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idMovimento,idCausale,Importo,Data,"
         "IgnoraMovCC) values(1,61,2,2,26,60,10,'2023-03-01'," + f + ")",
         "update Tabelle set RicalcoloLettura=0,RicalcoloLetturaPrev=0 where idTabella=20",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,RipartoSubentri,RicalcoloLettura,RicalcoloLetturaPrev) "
         "values(21,2,'Vuota','M',0,0,0)",
         "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,21,1,1,0)",
         "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,21,2,0,5)"});
    Contesto();
    EXPECT_EQ(VerificaArchiviGestione(Gestione, false), 0);
    // Table 21 is listed although one of its readings is 5: that one has Tipo 0, and the reading
    // of Tipo 1 is 0. A sum over both types would give 5 and hide the table. Unit 4 is named by
    // its Interno here, since it has one.
    EXPECT_EQ(Errori(),
              "Le seguenti Unit\u00E0 Immobiliari non appartengono ad alcun Gruppo:\n4B:Uno\n"
              "I seguenti Capitoli devono essere associati ad una Tabella:\nSenza tabella\n"
              "Capitolo diviso su se stesso:\nPulizie\n"
              "I seguenti Movimenti devono essere associati ad una Persona e ad un'Unit\u00E0 Immobiliare "
              "perch\u00E9 il relativo Capitolo ha competenza Personale:\nConsuntivo - N.21 - Personale\n"
              "I seguenti Movimenti sono erroneamente associati ad una Persona e/o ad un'Unit\u00E0 Immobiliare "
              "perch\u00E9 il relativo Capitolo non ha competenza personale:\nConsuntivo - N.23 - Comune\n"
              "Non si devono effettuare registrazioni sul c/c legate ai Saldi Esercizio Precedente (usa "
              "eventualmente il versamento o l'acconto rate), per i seguenti Movimenti:\nN.25 - Saldi\n"
              "Le seguenti Tabelle hanno il totale Millesimi o Letture a zero:\nVuota\n")
        << Utf8Log();
    // A competence of no days is dropped, one of two kept; a bank row of no account goes only without its amount.
    EXPECT_EQ(RigheMostrate("select idMovimento from Movimenti where MovDataAl is not null order by idMovimento"),
              std::vector<std::string>{"22"});
    // Turning the amount into whole cents makes 5.00 read as "500" on both databases. A single row
    // in the answer means that the registration without an amount is gone.
    EXPECT_EQ(RigheMostrate("select cast(round(Importo*100) as integer) from MovCC where idConto is null"),
              std::vector<std::string>{"500"});
}

// The balances carried from the previous year are told when they differ from its closing ones, either way.
TEST_P(VerificaArchiviTest, CarriedBalancesThatDifferEitherWayAreTold)
{
    Base();
    // Year 2 is tied to year 1 through idFromEse. The closing balance is the 10 of table 80 in
    // account 7, the carried one is what table 21, of type S, holds in account 3.
    Sql({"insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(1,1,'2022','2022-01-01',"
         "'2022-12-31')",
         "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(7,1,1,'Prima',6)",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(80,1,'Generale','M')",
         "insert into SaldiTabelle(Tipo,idGestione,idTabella,Saldo) values(1,7,80,10)",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(21,2,'Saldi','S')",
         "update Esercizi set idFromEse=1 where idEsercizio=2"});
    Contesto();
    // Equal balances are silent; 12 is two above the closing 10 and 8 two below, so a check on one
    // sign alone would miss a case.
    for (const auto& [saldo, detto] : {std::pair{"10", false}, std::pair{"12", true}, std::pair{"8", true}}) {
        SCOPED_TRACE(saldo);
        // The old balance is deleted before the new one is written, otherwise the carried amounts
        // would add up from one pass to the next.
        Sql({"delete from SaldiTabelle where idTabella=21",
             std::string("insert into SaldiTabelle(Tipo,idGestione,idTabella,Saldo) values(1,3,21,") + saldo + ")"});
        // The search below would otherwise find the warning of the pass before.
        Gestione.RigheLog.Clear();
        // A difference is a warning to the user, not a failure: the answer is 1 in all three
        // cases.
        ASSERT_EQ(VerificaRiportoSaldi(Gestione), 1);
        EXPECT_EQ(Utf8Log().find("Verifica il riporto dei saldi dall'Esercizio Precedente: attuali = ") !=
                      std::string::npos,
                  detto)
            << Utf8Log();
    }
}

// A shared chapter's entry with its unit alone, a chapter on a group of another condominium, a registration whose
// causal was deleted are each told under their title; an advance's entry loses its unit.
TEST_P(VerificaArchiviTest, EachRowAtTheEdgeOfItsCheckIsToldUnderItsTitle)
{
    Base();
    const std::string f = Engine->SqlFalse();
    // Chapter 38 does have a group, but group 99 belongs to condominium 7, so it is treated like a
    // chapter without one. Causal 77 has no row in Causali, which counts as no causal. Entry 27
    // carries a unit without a person, the counterpart of the person without a unit tested above.
    Sql({"insert into Condomini(idCondominio,Nome) values(7,'Secondo')",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase) values(99,7,'0','Altrui',99)",
         "insert into GruppiUnita(idGruppo,idUnita) values(99,1)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,Competenza) "
         "values(34,2,'Comune','U',20,10,'A')",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,Competenza) "
         "values(38,2,'Altro gruppo','U',20,99,'A')",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella) values(39,2,'Acconto','B',20)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,idUnita) "
         "values(27,2,3,1,27,0,34,10,1)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,idUnita,"
         "idPersona) values(28,2,3,1,28,0,39,10,2,102)",
         "insert into Conti(idConto,idCondominio,Nome,Tipo) values(61,1,'Banca',0)",
         "insert into MovCC(idCondominio,idConto,idEsercizio,idEsercizioReg,idCausale,Importo,Data,IgnoraMovCC) "
         "values(1,61,2,2,77,7,'2023-03-02'," + f + ")"});
    Contesto();
    EXPECT_EQ(VerificaArchiviGestione(Gestione, false), 0);
    // Entry 28 has both a unit and a person on a chapter of type B, and is not listed: it is
    // corrected instead.
    EXPECT_EQ(Errori(), "I seguenti Capitoli devono essere associati ad un Gruppo:\nAltro gruppo\n"
                        "I seguenti Movimenti sono erroneamente associati ad una Persona e/o ad un'Unit\u00E0 "
                        "Immobiliare perch\u00E9 il relativo Capitolo non ha competenza personale:\nConsuntivo - N.27 - "
                        "Comune\n"
                        "Ci sono registrazioni di c/c senza causale:\n02/03/2023 - 7\n")
        << Utf8Log();
    // The person stays and the unit goes; coalesce shows the emptied unit as 0.
    EXPECT_EQ(RigheMostrate("select idPersona,coalesce(idUnita,0) from Movimenti where idMovimento=28"),
              std::vector<std::string>{"102 | 0"});
}

// The previous year's closing balances carried are those of its tables apart from the calculated ones, except a
// calculated table of balances.
TEST_P(VerificaArchiviTest, TheCarriedBalancesLeaveOutOnlyTheCalculatedTablesNotOfBalances)
{
    Base();
    // Three closing balances: 10 in an ordinary table, 3 in a calculated table whose TipoCalcolo
    // is S, 100 in a calculated one of type M. The first two count, so the carried 13 matches and
    // nothing is logged; with the third the total would be 113.
    Sql({"insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(1,1,'2022','2022-01-01',"
         "'2022-12-31')",
         "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(7,1,1,'Prima',6)",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(80,1,'Generale','M')",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,TipoCalcolo) values(81,1,'Di saldi','C','S')",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,TipoCalcolo) values(82,1,'Calcolata','C','M')",
         "insert into SaldiTabelle(Tipo,idGestione,idTabella,Saldo) values(1,7,80,10)",
         "insert into SaldiTabelle(Tipo,idGestione,idTabella,Saldo) values(1,7,81,3)",
         "insert into SaldiTabelle(Tipo,idGestione,idTabella,Saldo) values(1,7,82,100)",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo) values(21,2,'Saldi','S')",
         "insert into SaldiTabelle(Tipo,idGestione,idTabella,Saldo) values(1,3,21,13)",
         "update Esercizi set idFromEse=1 where idEsercizio=2"});
    Contesto();
    ASSERT_EQ(VerificaRiportoSaldi(Gestione), 1);
    EXPECT_EQ(Utf8Log(), "");
    // With 10 carried the difference is 10 - 13 = -3. Had the table of 3 been left out, the
    // closing total would be 10 and this run would stay silent.
    Exec("update SaldiTabelle set Saldo=10 where idTabella=21");
    Gestione.RigheLog.Clear();
    ASSERT_EQ(VerificaRiportoSaldi(Gestione), 1);
    EXPECT_NE(Utf8Log().find("attuali = 10,00  precedenti = 13,00  differenza = -3,00 \u20AC"), std::string::npos)
        << Utf8Log();
}

// Runs the whole suite once on each database; the parameter is what IsPostgres and the engine's
// literals depend on in the tests above.
INSTANTIATE_TEST_SUITE_P(Database, VerificaArchiviTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace recalc::test
