/*
 * Runs the engine's rules on account registrations (MovCC), entries (Movimenti), withholding rows
 * (MovCU) and statement rows against an archive made for the case, on SQLite and on PostgreSQL. A
 * case first calls Archivio, which writes the rows by SQL, starts the engine and makes account 3
 * the current one; then it edits the data modules' tables as the cards do, so the rules run inside
 * Post and Delete. Dialogs are answered by handlers queued beforehand, in the order in which the
 * dialogs will open. Results are read back by SQL, mostly as whole ten-thousandths, and the
 * captions and messages collected on the way show what was asked and how many times.
 */
#include "ArchivioFixture.h"

#include "engine/common/UtilDate.h"
#include "engine/data/ScalarSelects.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "engine/routines/Conti.h"
#include "engine/routines/Movimenti.h"
#include "engine/routines/PagamentiMovimenti.h"
#include "engine/routines/Regole.h"
#include "engine/routines/Ritenute.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "engine/schema/Archive.h"
#include "engine/schema/LaterFrame.h"
#include "tests/support/ModalTest.h"
#include "tests/support/OrologioFisso.h"
#include "tests/support/SceltaFallita.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <tuple>
#include <vector>

namespace contesto::test {
namespace {

using vornbase::clsString;

// Answers the next picker with the row at that position (or cancels it with -1); its caption goes into the list.
void Scegli(std::vector<std::string>& titoli, int riga)
{
    // The handler runs later, when the engine opens the picker inside a Post or another call. The
    // list is therefore held by reference and must outlive that call, while the position is
    // copied.
    support::Answer(
        [&titoli, riga](vcl::TModalCall& call) {
            titoli.push_back(call.Caption.toStdString());
            EXPECT_EQ(call.Kind, "Picker");
            // A position past the end cancels just as -1 does: with two rows offered, 1 takes the
            // second and 2 cancels. A list shorter than a test expects so shows up as a cancelled
            // choice in the expectations after it.
            if (riga < 0 || riga >= call.Values.size())
                return static_cast<int>(vcl::IDCANCEL);
            // Values comes in as the rows offered and goes back as the row chosen alone.
            call.Values = QStringList{call.Values.at(riga)};
            return static_cast<int>(vcl::IDOK);
        },
        "scelta");
}

// Confirms the next date-and-amount dialog with the date typed, recording its caption.
void ConfermaData(std::vector<std::string>& titoli, const QString& data)
{
    support::Answer(
        [&titoli, data](vcl::TModalCall& call) {
            titoli.push_back(call.Caption.toStdString());
            EXPECT_EQ(call.Kind, "frmChiediDataImporto");
            // An empty date leaves the one the dialog proposes. Tests use it to check the proposal
            // itself, such as the 16/04/2025 offered for the withholding of a payment made on
            // 20/03/2025.
            if (!data.isEmpty())
                call.Fields["Data"] = data;
            return static_cast<int>(vcl::IDOK);
        },
        "data e importo");
}

// Gives the day at midnight, a whole number of days in Val. Tests add hours to it as a fraction of
// a day: 0.5 is noon and 0.75 is 18:00.
db::TDateTime Giorno(int anno, int mese, int giorno)
{
    return db::EncodeDateTime({anno, mese, giorno});
}

// Builds the archive and hands out the program's own tables. The tables come from the data modules
// and not from queries of the tests, so their events, filters and calculated fields are those the
// cards work with.
class RegoleMovimentiTest : public ArchivioTest {
protected:
    // Every case makes its archive through Archivio before it reads the database.
    RegoleMovimentiTest() { ArchivioSubito = true; }
    // One condominium (1) with its year 2025 (2) and management account (3), chapters, causali, accounts, a
    // supplier with its type, a person and a unit.
    void Archivio(const std::vector<std::string>& altro = {})
    {
        // The extra rows are copied into the lambda, which writes to the database on the
        // connection it is given, before the engine starts. No rule of the engine runs on these
        // rows: balances, register numbers and totals stay as the SQL leaves them, and tests that
        // need them aligned have to say so or recalculate.
        PreparaArchivio([altro](db::TADOConnection& c) {
            // Ids keep to a range per table: 10-15 chapters, 30-31 accounts, 40-46 causali, 50 the
            // supplier, 60 its type, 70 the person, 80 the unit. Among the causali 42 and 43 name
            // each other as counterpart, 44 is for withholdings, 45 has no sign and 46 is a
            // balance. Chapter 14 passes 2.00 of each collection to chapter 13; chapter 15 pays
            // its entries by itself from account 30 with causal 40. Rows a case adds must not
            // reuse these ids.
            std::vector<std::string> righe = {
                "delete from Causali",
                "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
                "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
                "values(2,1,'2025','2025-01-01','2025-12-31')",
                "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes) "
                "values(3,1,2,'Ordinaria',1,'2025-02-01','2025-12-31')",
                "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo) values(40,'Pagamento fornitore',-1,0,0)",
                "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo) values(41,'Incasso',1,0,0)",
                "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo,idCausaleGiro) "
                "values(42,'Giroconto uscita',-1,0,0,43)",
                "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo,idCausaleGiro) "
                "values(43,'Giroconto entrata',1,0,0,42)",
                "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo) values(44,'Versamento ritenuta',-1,1,0)",
                "insert into Causali(idCausale,Nome,bRitenuta,bSaldo) values(45,'Senza segno',0,0)",
                "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo) values(46,'Saldo',1,0,1)",
                "insert into Conti(idConto,idCondominio,Nome,Tipo,Saldo) values(30,1,'Banca',0,0)",
                "insert into Conti(idConto,idCondominio,Nome,Tipo,Saldo) values(31,1,'Cassa',0,0)",
                "insert into TipoFornitori(IdTipoFornitore,Tipo,CodiceTributo,CausaleCU01,PercRitenuta,PercIVA,"
                "PercCassa,bRitenutaSuCassa,Bollo) values(60,'Professionisti','1040','A',20,22,4,0,0)",
                "insert into Fornitori(idFornitore,Ditta,idTipo,CodiceTributoFornitore) values(50,'Studio Verdi',60,'   ')",
                "insert into Persone(idPersona,idCondominio,Nominativo) values(70,1,'Rossi')",
                "insert into Unita(idUnita,idCondominio,Sigla) values(80,1,'A1')",
                "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine) values(10,2,'Pulizie','U',1)",
                "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine) values(11,2,'Saldo precedente','S',2)",
                "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine) values(12,2,'Mastro','C',3)",
                "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine) values(13,2,'Spese di incasso','U',4)",
                "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine,TipoSpese,idCapitoloSpese,ImportoSpese) "
                "values(14,2,'Incassi','E',5,-1,13,2)",
                "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine,bAutoPagato,idConto,idCausale) "
                "values(15,2,'Compensi','U',6,1,30,40)",
            };
            // The case's rows go after the common ones, so they can refer to them and update or
            // delete them.
            righe.insert(righe.end(), altro.begin(), altro.end());
            for (const std::string& sql : righe)
                c.Execute(sql);
        });
        // The lookup cache lives for the process: ids of other tests' archives must not answer here.
        CacheCondavero.Aggiorna(true);
        // The engine is started on the finished archive, and only then is the account chosen:
        // Gestione takes the year and the period from account 3, and the rules for dates,
        // registers and numbers read them from there.
        Start();
        ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    }

    // Opens the actual entries. The chapter query is opened before the entries because the list
    // can follow it: shown by chapter, the table holds just the entries of the chapter the query
    // stands on.
    db::TADOTable* Consuntivo()
    {
        damEsercizio->sqlFiltroMovCons->Open();
        damEsercizio->tblMovimentiConsuntivo->Open();
        return damEsercizio->tblMovimentiConsuntivo;
    }
    // Opens the budget entries in the same order, the query first and then the entries.
    db::TADOTable* Preventivo()
    {
        damEsercizio->sqlFiltroMovPrev->Open();
        damEsercizio->tblMovimentiPreventivo->Open();
        return damEsercizio->tblMovimentiPreventivo;
    }
    // Looks the table up in its module by component name and opens it only when it is closed, so
    // asking for it twice does not lose the current row or the filter. The module keeps ownership.
    db::TADOTable* Tabella(db::TDataModule* modulo, const char* nome)
    {
        auto* tabella = modulo->FindComponent<db::TADOTable>(nome);
        if (!tabella->Active())
            tabella->Open();
        return tabella;
    }
    // The balance stored on the account, in ten-thousandths so that it compares as a whole number
    // with Currency's Val: 100.00 reads 1000000.
    long long Saldo(int conto) { return Int("select Saldo*10000 from Conti where idConto=" + std::to_string(conto)); }
    // A collection of 100.00 on the bank account on 10/03/2025.
    static void Incassa(db::TADOTable* movcc)
    {
        // Four fields are all that is given. The register, its number and the flags are left to
        // the rules that run in Post, and so is the account's balance, which goes up by 100.00
        // because causal 41 has sign 1.
        movcc->Append();
        SetFieldAsInt(movcc, "idConto", 30);
        SetFieldAsInt(movcc, "idCausale", 41);
        SetFieldAsDateTime(movcc, "Data", Giorno(2025, 3, 10).Val);
        SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(1000000));
        movcc->Post();
    }
    // The balance worked out again from the registrations, with no date limit. Saldo reads the
    // stored figure and this one recomputes it: after rows posted through the engine the two must
    // be equal.
    long long Calcolato(int conto) { return CalcolaSaldoConto(conto, db::TDateTime(), false).Val; }

    // Drops the hours, so a date field can be compared with Giorno.
    static db::TDateTime DataCampoTest(db::TDataSet* dataSet, const char* campo)
    {
        return db::TDateTime{std::floor(dataSet->FieldByName(campo)->AsDateTime().Val)};
    }

    // Captions of the dialogs answered by Scegli and ConfermaData, in the order they opened. They
    // pile up through a case, so a test that compares the whole list clears it first or counts the
    // earlier ones.
    std::vector<std::string> Titoli;
};

// One registration is taken through changes of amount, account, flag and causal, and then
// transfers are made, edited and deleted. Each step starts from the balances the one before it
// left, so a step put in between changes the totals expected after it.
TEST_P(RegoleMovimentiTest, RegistrationsMoveTheirAccountsByTheDifferenceAndKeepTheirTransferTwin)
{
    Archivio();
    // The accounts are opened before the registrations, since the registration list goes by the
    // current account.
    damCondominio->tblConti->Open();
    db::TADOTable* movcc = Tabella(damCondominio, "tblMovCC");
    // With the list's filter off, the rows of both accounts stay within reach of the same table,
    // and a row moved to the other account can be edited again.
    movcc->SetFiltered(false);

    Incassa(movcc);
    const int id = GetFieldAsInt(movcc, "idMovCC");
    // The id goes into the SQL that follows, so the case stops here if the post gave none.
    ASSERT_NE(id, 0);
    EXPECT_EQ(Saldo(30), 1000000);
    // The whole row as stored: in the year's register after its last number, not yet checked, in the balances.
    const std::string colonne = "select idConto,idCausale,Data,Importo,Verificato,IgnoraMovCC,idEsercizioReg,"
                                "Progressivo,Descrizione from MovCC where idMovCC=";
    EXPECT_EQ(RigheMostrate(colonne + std::to_string(id)), std::vector<std::string>{"30 | 41 | 10/03/2025 | 100,00 | 0 | 0 | 2 | 1 | "});

    // The stored balance moves by the difference: a balance set by hand keeps its offset.
    Exec("update Conti set Saldo=1000 where idConto=30");
    // Edit puts aside the account and the signed amount the row has before the change, in a cache
    // kept by table name. The post needs them to take the old weight off the old account, because
    // by then the fields hold the new values.
    movcc->Edit();
    EXPECT_EQ(CercaCacheMovCC("tblMovCC")->ImportoConSegno.Val, 1000000);
    SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(1500000));
    movcc->Post();
    // 1,000.00 set by hand, less the old 100.00, plus the new 150.00, gives 1,050.00. A balance
    // recalculated from the registrations would be 150.00 and the offset would be lost.
    EXPECT_EQ(Saldo(30), 10500000);
    // Back to what the registration alone amounts to, so that the next steps start without the
    // offset.
    Exec("update Conti set Saldo=150 where idConto=30");

    // Moved to the other account: the old one loses the old amount, the new one gains the new.
    movcc->Edit();
    SetFieldAsInt(movcc, "idConto", 31);
    SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(1200000));
    movcc->Post();
    // Account 30 gives back the old 150.00 and reaches 0, and account 31 gets the new 120.00.
    // Taking the new amount off the old account would leave 30.00 behind.
    EXPECT_EQ(Saldo(30), 0);
    EXPECT_EQ(Saldo(31), 1200000);

    // A registration left out of the balances leaves the stored balance too.
    movcc->Edit();
    SetFieldAsBool(movcc, "IgnoraMovCC", true);
    movcc->Post();
    // An ignored registration weighs 0, so the post moves account 31 by 0 less 120.00. The
    // recalculation leaves it out too, and the two figures stay equal.
    EXPECT_EQ(Saldo(31), 0);
    EXPECT_EQ(Calcolato(31), 0);

    // A causal without sign remembers 0; the data sets keep separate entries.
    movcc->Edit();
    SetFieldAsBool(movcc, "IgnoraMovCC", false);
    SetFieldAsInt(movcc, "idCausale", 45);
    movcc->Post();
    movcc->Edit();
    // The row still holds 120.00, but with no sign on causal 45 its weight on the balance is 0,
    // and that is what the next change will take off.
    EXPECT_EQ(CercaCacheMovCC("tblMovCC")->ImportoConSegno.Val, 0);
    movcc->Cancel();
    Exec("insert into MovBanca(idConto,Data,Dare,Avere) values(30,'2025-03-11',0,5)");
    db::TADOTable* banca = Tabella(damCondominio, "tblMovBanca");
    banca->Refresh();
    ASSERT_TRUE(LocateId(banca, "idConto", 30));
    banca->Edit();
    ASSERT_NE(CercaCacheMovCC("tblMovBanca"), nullptr);
    // Both tables have an entry at the same time, and the Cancel on the registrations did not
    // remove theirs: it still tells account 31. One entry shared by the two would make a post
    // correct the wrong account.
    EXPECT_EQ(CercaCacheMovCC("tblMovBanca")->idConto, 30);
    EXPECT_EQ(CercaCacheMovCC("tblMovCC")->idConto, 31);
    banca->Cancel();

    // Without a causal (the picker cancelled) the row is refused and stays in insert.
    movcc->Append();
    SetFieldAsInt(movcc, "idConto", 30);
    // The rule offers the causali before it refuses the row, so an answer must be waiting even for
    // a post that is meant to fail.
    Scegli(Titoli, -1);
    try {
        movcc->Post();
        ADD_FAILURE() << "registrazione senza causale accettata";
    } catch (const std::runtime_error& errore) {
        EXPECT_STREQ(errore.what(), "Non posso registrarlo senza la causale!");
    }
    // A refused post leaves the row open with what was typed in it, so the user can complete it.
    // The test has to cancel it before it can append another.
    EXPECT_EQ(movcc->State(), db::TDataSetState::dsInsert);
    movcc->Cancel();
    // The next check compares the whole list of captions, so the causal's picker must not be in
    // it.
    Titoli.clear();

    // A first transfer whose other account is not chosen stays alone: no twin, only its own account moves.
    const long long saldoBanca = Saldo(30);
    // The figures before the step are read and not written out, so this block depends only on
    // differences.
    const long long saldoCassa = Saldo(31);
    const long long registrazioni = Int("select count(*) from MovCC");
    movcc->Append();
    SetFieldAsInt(movcc, "idConto", 30);
    SetFieldAsInt(movcc, "idCausale", 42);
    SetFieldAsDateTime(movcc, "Data", Giorno(2025, 4, 1).Val);
    SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(700000));
    // Cancelling the destination does not stop the post, unlike cancelling the causal: the
    // registration is stored as a single one, without a link.
    Scegli(Titoli, -1);
    movcc->Post();
    ASSERT_EQ(Titoli, std::vector<std::string>{"Scegli il Conto Conto di destinazione?"});
    Titoli.clear();
    const std::string sola = std::to_string(GetFieldAsInt(movcc, "idMovCC"));
    EXPECT_EQ(Int("select count(*) from MovCC"), registrazioni + 1);
    // The query looks for the row and for whatever links to it, so a twin made by mistake would
    // come out as a second line. The empty last column is the missing link.
    EXPECT_EQ(RigheMostrate("select idConto,Importo,idMovCCGiro from MovCC where idMovCC=" + sola + " or idMovCCGiro=" +
                            sola),
              std::vector<std::string>{"30 | 70,00 | "});
    EXPECT_EQ(Saldo(30), saldoBanca - 700000);
    EXPECT_EQ(Saldo(31), saldoCassa);
    // Gives account 30 its 70.00 back, so the next transfer starts from the same balance. With no
    // twin there is nothing else to correct.
    movcc->Delete();
    EXPECT_EQ(Saldo(30), saldoBanca);

    // A first transfer asks the other account; a later edit updates the twin without asking.
    movcc->Append();
    SetFieldAsInt(movcc, "idConto", 30);
    SetFieldAsInt(movcc, "idCausale", 42);
    SetFieldAsDateTime(movcc, "Data", Giorno(2025, 4, 1).Val);
    SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(700000));
    SetFieldAsString(movcc, "Descrizione", "Giro in cassa");
    // Position 1 is the second account offered, the Cassa (31), as the balances below show.
    Scegli(Titoli, 1);
    movcc->Post();
    ASSERT_EQ(Titoli, std::vector<std::string>{"Scegli il Conto Conto di destinazione?"});
    const int giro = GetFieldAsInt(movcc, "idMovCC");
    // Kept as SQL text and not as an id, so that it is looked up again each time and can be put
    // inside other queries. An edit that replaced the twin with a new row would still be followed,
    // and the check on the link back would tell whether the two still agree.
    const std::string gemello = "select idMovCC from MovCC where idMovCCGiro=" + std::to_string(giro);
    ASSERT_NE(Int(gemello), 0);
    EXPECT_EQ(Int("select idMovCCGiro from MovCC where idMovCC=" + std::to_string(giro)), Int(gemello));
    EXPECT_EQ(Int("select idCausale from MovCC where idMovCC=(" + gemello + ")"), 43);
    // Both accounts stood at 0. Causal 42 has sign -1 and takes 70.00 from the bank; its
    // counterpart 43 has sign 1 and puts 70.00 in the cash account. The same positive amount is
    // stored on both rows, and the sign comes from the causal.
    EXPECT_EQ(Saldo(30), -700000);
    EXPECT_EQ(Saldo(31), 700000);
    // Calculated fields, not columns of the row: the other account's name and id are reached
    // through the linked twin, the causal's name through its id.
    EXPECT_EQ(Utf8(GetFieldAsString(movcc, "calGiroconto")), "Cassa");
    EXPECT_EQ(GetFieldAsInt(movcc, "calContoGiro"), 31);
    EXPECT_EQ(Utf8(GetFieldAsString(movcc, "calCausale")), "Giroconto uscita");
    // Both sides whole, each with the account of the other it links.
    const std::string coppia =
        "select Conti.Nome,idCausale,Data,Importo,Verificato,IgnoraMovCC,Descrizione,(select Nome from Conti c inner "
        "join MovCC g on g.idConto=c.idConto where g.idMovCC=MovCC.idMovCCGiro) from MovCC inner join Conti on "
        "Conti.idConto=MovCC.idConto where idMovCC in(" + std::to_string(giro) + ",(" + gemello + ")) order by idMovCC";
    EXPECT_EQ(RigheMostrate(coppia), (std::vector<std::string>{"Banca | 42 | 01/04/2025 | 70,00 | 0 | 0 | Giro in cassa | Cassa",
                                                  "Cassa | 43 | 01/04/2025 | 70,00 | 0 | 0 | Giro in cassa | Banca"}));
    // No picker answer is queued here, because the link already tells the other account. The post
    // writes the new amount and date on the twin and moves both balances by 10.00 more, from 70.00
    // to 80.00 on each side.
    movcc->Edit();
    SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(800000));
    SetFieldAsDateTime(movcc, "Data", Giorno(2025, 4, 2).Val);
    movcc->Post();
    EXPECT_EQ(RigheMostrate(coppia), (std::vector<std::string>{"Banca | 42 | 02/04/2025 | 80,00 | 0 | 0 | Giro in cassa | Cassa",
                                                  "Cassa | 43 | 02/04/2025 | 80,00 | 0 | 0 | Giro in cassa | Banca"}));
    EXPECT_EQ(Int("select Importo*10000 from MovCC where idMovCC=(" + gemello + ")"), 800000);
    EXPECT_EQ(Int("select idMovCCGiro from MovCC where idMovCC=" + std::to_string(giro)), Int(gemello))
        << "an edit keeps the link to its twin";
    EXPECT_EQ(Saldo(30), -800000);
    EXPECT_EQ(Saldo(31), 800000);

    // A causal that is its own counterpart moves its account alone: no other account asked, no twin.
    Exec("insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo,idCausaleGiro) values(47,'Rettifica',1,0,0,47)");
    movcc->Append();
    SetFieldAsInt(movcc, "idConto", 31);
    SetFieldAsInt(movcc, "idCausale", 47);
    SetFieldAsDateTime(movcc, "Data", Giorno(2025, 4, 3).Val);
    SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(50000));
    movcc->Post();
    EXPECT_EQ(RigheMostrate("select idConto,Importo,idMovCCGiro from MovCC where idCausale=47"),
              std::vector<std::string>{"31 | 5,00 | "});
    // The 80.00 of the transfer plus 5.00. A twin on the same account would have added another
    // 5.00.
    EXPECT_EQ(Saldo(31), 850000);
    // A registration linked to itself links none.
    movcc->Edit();
    // The row is pointed at itself by hand, and the post stores the link empty. Kept as it is, the
    // row would pass for its own twin, and an edit or a deletion would handle it twice.
    SetFieldAsInt(movcc, "idMovCCGiro", GetFieldAsInt(movcc, "idMovCC"));
    SetFieldAsString(movcc, "Descrizione", "Rettifica");
    movcc->Post();
    EXPECT_EQ(RigheMostrate("select idConto,Importo,idMovCCGiro,Descrizione from MovCC where idCausale=47"),
              std::vector<std::string>{"31 | 5,00 |  | Rettifica"});
    EXPECT_EQ(Saldo(31), 850000);

    // Deleting one side deletes the other and corrects both accounts.
    ASSERT_TRUE(LocateId(movcc, "idMovCC", giro));
    // Deleted from the side that asked for the account; the other side goes through the link. The
    // query after it looks for the id both as a row and as a link, so a twin left behind would be
    // counted.
    movcc->Delete();
    EXPECT_EQ(Int("select count(*) from MovCC where idMovCC=" + std::to_string(giro) + " or idMovCCGiro=" +
                  std::to_string(giro)),
              0);
    // Once the row is gone its saved values go too: nothing remains that a later post could take
    // off a balance.
    EXPECT_EQ(CercaCacheMovCC("tblMovCC"), nullptr);
    // A twin that alone holds the link (rows of an older archive) goes with the row it links.
    Exec("insert into MovCC(idMovCC,idCondominio,idConto,idCausale,Data,Importo) values(950,1,30,42,'2025-05-02',10)");
    Exec("insert into MovCC(idMovCC,idCondominio,idConto,idCausale,idMovCCGiro,Data,Importo) "
         "values(951,1,31,43,950,'2025-05-02',10)");
    // Rows written by SQL have not passed through the rules, so the stored balances are rebuilt
    // from the registrations. The 0 in place of an account stands for the accounts of condominium
    // 1. Without this step the deletion would take away amounts that were not in the balances.
    AggiornaSaldiConti(1, 0);
    movcc->Refresh();
    ASSERT_TRUE(LocateId(movcc, "idMovCC", 950));
    movcc->Delete();
    EXPECT_EQ(Int("select count(*) from MovCC where idMovCC in(950,951)"), 0);
    for (int conto : {30, 31})
        EXPECT_EQ(Saldo(conto), Calcolato(conto)) << conto;
    // A registration of an older archive linked to itself goes alone, its account moved once.
    Exec("insert into MovCC(idMovCC,idCondominio,idConto,idCausale,idMovCCGiro,Data,Importo) "
         "values(952,1,30,41,952,'2025-05-03',10)");
    Exec("insert into MovCC(idMovCC,idCondominio,idConto,idCausale,Data,Importo) values(953,1,30,41,'2025-05-03',7)");
    AggiornaSaldiConti(1, 0);
    const long long conLaRiga = Saldo(30);
    movcc->Refresh();
    ASSERT_TRUE(LocateId(movcc, "idMovCC", 952));
    movcc->Delete();
    EXPECT_EQ(Int("select count(*) from MovCC where idMovCC=952"), 0);
    EXPECT_EQ(Int("select count(*) from MovCC where idMovCC=953"), 1);
    // The 10.00 comes off once. Deleting the row and then its link, which is the row itself, would
    // take off 20.00. Row 953, with the same account, causal and day, is there to show that
    // nothing but 952 goes.
    EXPECT_EQ(Saldo(30), conLaRiga - 100000);
    EXPECT_EQ(Saldo(30), Calcolato(30));
}

// A registration of the year dated in another year's register, or before registrations of a register already
// printed, is asked about; the answer No keeps it unposted, and a register not printed asks nothing.
// A list that fails, asked for what a row lacks, stops that row: it is said, and nothing is written as if the user
// had chosen none.
TEST_P(RegoleMovimentiTest, AListThatFailsStopsTheRowThatAskedForIt)
{
    Archivio();
    db::TADOTable* movcc = Tabella(damCondominio, "tblMovCC");
    db::TADOTable* consuntivo = Consuntivo();
    // Each case gives the row what it needs except the one thing named in Manca, so exactly that
    // list is asked for. An actual entry without fields lacks its chapter. Conta counts the table
    // that would grow if the failure were taken for a cancelled choice.
    const struct {
        const char* Manca;
        db::TADOTable* Righe;
        std::vector<std::pair<const char*, int>> Campi;
        const char* Conta;
    } casi[] = {
        {"il conto", movcc, {{"idCausale", 41}}, "select count(*) from MovCC"},
        {"la causale", movcc, {{"idConto", 30}}, "select count(*) from MovCC"},
        {"il capitolo", consuntivo, {}, "select count(*) from Movimenti"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.Manca);
        const long long prima = Int(caso.Conta);
        caso.Righe->Append();
        for (const auto& [campo, valore] : caso.Campi)
            SetFieldAsInt(caso.Righe, campo, valore);
        SetFieldAsCurrency(caso.Righe, "Importo", db::Currency::FromScaled(1000000));
        // Made afresh in each turn and gone at its end, so the failure of the lists does not reach
        // the next turn's Append.
        const support::SceltaFallita fallita(0, false, true);
        std::string detto;
        support::AnswerKeepingText(detto, "messaggio");
        // The error has been shown as a message by then, and the abort only stops the post. An
        // ordinary error here would be told to the user a second time.
        EXPECT_THROW(caso.Righe->Post(), db::EAbort);
        EXPECT_EQ(detto, std::string("Si \xC3\xA8 verificato questo errore:\n\n") + support::SceltaFallita::Errore);
        EXPECT_EQ(caso.Righe->State(), db::TDataSetState::dsInsert);
        caso.Righe->Cancel();
        EXPECT_EQ(Int(caso.Conta), prima);
    }
}

// The questions asked are gathered in one list, emptied once on the way; the positions checked
// after that run on from 0 to 4. A registration added in between that asks something shifts them.
TEST_P(RegoleMovimentiTest, ARegistrationLeavingTheYearOrRenumberingAPrintedRegisterAsksFirst)
{
    // A description typed with blanks around it is named without them, and not named a year twice.
    Archivio({"insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
              "values(4,1,' Esercizio 2026 ','2026-01-01','2026-12-31')"});
    damCondominio->tblConti->Open();
    db::TADOTable* movcc = Tabella(damCondominio, "tblMovCC");
    movcc->SetFiltered(false);
    std::vector<std::string> domande;
    // Queues one answer and notes the question's text. The answer is copied into the handler,
    // which runs when the post asks; the list is shared, so the text is there after the post, even
    // one that threw.
    const auto rispondi = [&domande](int risposta) {
        support::Answer(
            [&domande, risposta](vcl::TModalCall& call) {
                domande.push_back(call.Text.toStdString());
                return risposta;
            },
            "registrazione");
    };
    // Tries one registration of 10.00 on account 30. When the answer is No the post throws and the
    // row stays open, so the caller must cancel before it tries again.
    const auto registra = [&](db::TDateTime giorno) {
        movcc->Append();
        SetFieldAsInt(movcc, "idConto", 30);
        SetFieldAsInt(movcc, "idCausale", 41);
        SetFieldAsDateTime(movcc, "Data", giorno.Val);
        SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(100000));
        movcc->Post();
    };
    EXPECT_EQ(GiornoNellEsercizio(), Giorno(2025, 12, 31));

    rispondi(vcl::IDNO);
    EXPECT_ANY_THROW(registra(Giorno(2026, 2, 3)));
    ASSERT_EQ(domande.size(), 1u);
    EXPECT_EQ(domande[0], "La data della registrazione (03/02/2026) \xC3\xA8 fuori dall'Esercizio 2025 (dal 01/01/2025 "
                          "al 31/12/2025): andr\xC3\xA0 nel registro di contabilit\xC3\xA0 dell'Esercizio 2026.\n\n"
                          "Registro comunque?");
    // No is treated as a refusal of the row and not as an abandoned edit: the user can correct the
    // date and post again.
    EXPECT_EQ(movcc->State(), db::TDataSetState::dsInsert);
    movcc->Cancel();
    EXPECT_EQ(Int("select count(*) from MovCC"), 0);

    rispondi(vcl::IDYES);
    registra(Giorno(2026, 2, 3));
    // The register follows the date and not the current year: with year 2025 (2) in use,
    // 03/02/2026 falls in year 4 and is numbered there.
    EXPECT_EQ(Int("select idEsercizioReg from MovCC"), 4);
    Exec("delete from MovCC");

    // Two registrations numbered 1 and 2; one dated between them asks only once the register is printed.
    Exec("insert into MovCC(idCondominio,idConto,idCausale,idEsercizio,idEsercizioReg,Progressivo,Data,Importo) "
         "values(1,30,41,2,2,1,'2025-03-10',10)");
    Exec("insert into MovCC(idCondominio,idConto,idCausale,idEsercizio,idEsercizioReg,Progressivo,Data,Importo) "
         "values(1,30,41,2,2,2,'2025-03-20',10)");
    domande.clear();
    // Nothing is queued, because the register has not been printed and its numbers can still
    // change freely. The row takes number 3, although its date lies between numbers 1 and 2; the
    // counts further down depend on that.
    registra(Giorno(2025, 3, 15));
    EXPECT_TRUE(domande.empty());
    Exec("insert into Moduli(idModulo,Nome) values(900,'Registro')");
    // A row in the print history for year 2 is what makes its register count as printed. From here
    // on a date before numbered rows is asked about.
    Exec("insert into StoricoStampe(idModulo,idCondominio,idEsercizio,Data) values(900,1,2,'2025-03-31')");
    rispondi(vcl::IDNO);
    EXPECT_ANY_THROW(registra(Giorno(2025, 3, 12)));
    ASSERT_EQ(domande.size(), 1u);
    // The register holds number 1 on 10/03, number 2 on 20/03 and number 3 on 15/03. Two of them
    // come after 12/03, numbers 2 and 3, so the message counts 2 and starts from the lower.
    EXPECT_EQ(domande[0], "La registrazione del 12/03/2025 precede 2 registrazioni gi\xC3\xA0 numerate nel registro di "
                          "contabilit\xC3\xA0 gi\xC3\xA0 stampato, dal numero 2: quando il registro sar\xC3\xA0 "
                          "rinumerato i numeri stampati cambieranno.\n\nRegistro comunque?");
    movcc->Cancel();
    // One numbered registration after it is named alone; Cancel keeps it unposted as No does.
    rispondi(vcl::IDCANCEL);
    EXPECT_ANY_THROW(registra(Giorno(2025, 3, 16)));
    ASSERT_EQ(domande.size(), 2u);
    // Of the three rows just the one of 20/03 comes after 16/03, and the wording turns to the
    // singular.
    EXPECT_EQ(domande[1], "La registrazione del 16/03/2025 precede una registrazione gi\xC3\xA0 numerata nel registro "
                          "di contabilit\xC3\xA0 gi\xC3\xA0 stampato, dal numero 2: quando il registro sar\xC3\xA0 "
                          "rinumerato i numeri stampati cambieranno.\n\nRegistro comunque?");
    movcc->Cancel();
    // A date after the last asks nothing, nor one on the last's day, which a renumbering puts after it.
    registra(Giorno(2025, 4, 1));
    registra(Giorno(2025, 4, 1));
    EXPECT_EQ(domande.size(), 2u);
    // The registration numbered 2 moved before the others counts those it comes to precede, not itself.
    movcc->Close();
    // Closed and opened again so that the table has the two rows written by SQL.
    movcc->Open();
    ASSERT_TRUE(LocateId(movcc, "idMovCC", Int("select idMovCC from MovCC where Progressivo=2")));
    rispondi(vcl::IDNO);
    movcc->Edit();
    SetFieldAsDateTime(movcc, "Data", Giorno(2025, 3, 11).Val);
    EXPECT_ANY_THROW(movcc->Post());
    ASSERT_EQ(domande.size(), 3u);
    // Number 2 moves from 20/03 to 11/03. It comes to precede number 3 (15/03) and the two of
    // 01/04, numbers 4 and 5: three rows, from number 3. Counting the row where it still stands in
    // the database would give four, from number 2.
    EXPECT_EQ(domande[2], "La registrazione del 11/03/2025 precede 3 registrazioni gi\xC3\xA0 numerate nel registro di "
                          "contabilit\xC3\xA0 gi\xC3\xA0 stampato, dal numero 3: quando il registro sar\xC3\xA0 "
                          "rinumerato i numeri stampati cambieranno.\n\nRegistro comunque?");
    movcc->Cancel();

    // The register asked about is the one the day goes into: 2025's print says nothing of 2026's numbers, until
    // 2026's register is printed too; both questions then come in one.
    Exec("insert into MovCC(idCondominio,idConto,idCausale,idEsercizio,idEsercizioReg,Progressivo,Data,Importo) "
         "values(1,30,41,4,4,1,'2026-05-01',10)");
    const std::string fuori = "La data della registrazione (02/03/2026) \xC3\xA8 fuori dall'Esercizio 2025 (dal "
                              "01/01/2025 al 31/12/2025): andr\xC3\xA0 nel registro di contabilit\xC3\xA0 "
                              "dell'Esercizio 2026.";
    rispondi(vcl::IDNO);
    // The first of the two tries: year 2026's register has a numbered row on 01/05/2026 but no
    // print, so the question speaks only of the year.
    EXPECT_ANY_THROW(registra(Giorno(2026, 3, 2)));
    movcc->Cancel();
    Exec("insert into StoricoStampe(idModulo,idCondominio,idEsercizio,Data) values(900,1,4,'2026-06-30')");
    rispondi(vcl::IDNO);
    // With the print in place the same date also precedes number 1 of 01/05/2026. Both reasons
    // come in one dialog, and so one queued answer is enough.
    EXPECT_ANY_THROW(registra(Giorno(2026, 3, 2)));
    movcc->Cancel();
    ASSERT_EQ(domande.size(), 5u);
    EXPECT_EQ(domande[3], fuori + "\n\nRegistro comunque?");
    EXPECT_EQ(domande[4], fuori + "\n\nLa registrazione del 02/03/2026 precede una registrazione gi\xC3\xA0 numerata "
                          "nel registro di contabilit\xC3\xA0 gi\xC3\xA0 stampato, dal numero 1: quando il registro "
                          "sar\xC3\xA0 rinumerato i numeri stampati cambieranno.\n\nRegistro comunque?");
    // The row written by SQL and no other: both refused registrations left nothing.
    EXPECT_EQ(Int("select count(*) from MovCC where Data>='2026-01-01'"), 1);
}

// A registration dated on a year's first or last day, at any hour, goes into that year's register after its last
// number; one moved into another year takes that register's next number, one moved inside its year or edited on its
// own day keeps its own.
TEST_P(RegoleMovimentiTest, RegistrationsOnAYearsFirstAndLastDayGoIntoThatYearsRegister)
{
    // Years on both sides of 2025 are added, so that the last day of one and the first of the next
    // meet and a wrong bound would send a row to the neighbouring register.
    std::vector<std::string> righe = {
        "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
        "values(4,1,'2026','2026-01-01','2026-12-31')",
        "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
        "values(5,1,'2024','2024-01-01','2024-12-31')"};
    // Registers: 2024 up to number 1, 2025 up to 2, 2026 up to 3.
    // 901 is a registration of 2024's accounts, the others of 2025's.
    const struct {
        int Id, Registro, Numero;
        const char* Data;
    } presenti[] = {{901, 5, 1, "2024-05-05"}, {902, 2, 1, "2025-03-10"}, {903, 2, 2, "2025-06-10"},
                    {904, 4, 1, "2026-02-01"}, {905, 4, 2, "2026-03-01"}, {906, 4, 3, "2026-04-01"}};
    // Written with their register and number already given, as rows the engine has numbered
    // before. The amount is 10.00 on each and has no part in what is checked.
    for (const auto& r : presenti)
        righe.push_back("insert into MovCC(idMovCC,idCondominio,idConto,idCausale,idEsercizio,idEsercizioReg,"
                        "Progressivo,Data,Importo) values(" + std::to_string(r.Id) + ",1,30,41," +
                        std::string(r.Id == 901 ? "5," : "2,") +
                        std::to_string(r.Registro) + "," + std::to_string(r.Numero) + ",'" + r.Data + "',10)");
    Archivio(righe);
    damCondominio->tblConti->Open();
    db::TADOTable* movcc = Tabella(damCondominio, "tblMovCC");
    movcc->SetFiltered(false);
    movcc->Refresh();
    // Register and number in one text, such as \"2 n. 3\". A row in no register has both columns
    // empty, which read as 0 and give \"0 n. 0\".
    const auto registro = [&](int id) {
        return std::to_string(Int("select idEsercizioReg from MovCC where idMovCC=" + std::to_string(id))) + " n. " +
               std::to_string(Int("select Progressivo from MovCC where idMovCC=" + std::to_string(id)));
    };
    // The cases build on one another. 2025 stands at 2, so its first day takes 3 and its last day,
    // even close to midnight, takes 4. 2026 goes from 3 to 4, and 2024 from 1 to 2.
    const struct {
        db::TDateTime Data;
        bool FuoriEsercizio;  // asked about, answered yes
        const char* Atteso;
    } nuove[] = {
        {Giorno(2025, 1, 1), false, "2 n. 3"},
        {db::TDateTime{Giorno(2025, 12, 31).Val + 0.99}, false, "2 n. 4"},
        {Giorno(2026, 1, 1), true, "4 n. 4"},
        {db::TDateTime{Giorno(2024, 12, 31).Val + 0.5}, true, "5 n. 2"},
        // A day of no year goes into no register, without a number.
        {Giorno(2030, 5, 5), true, "0 n. 0"},
    };
    for (const auto& nuova : nuove) {
        SCOPED_TRACE(nuova.Atteso);
        // An answer is queued only where the question is expected, so one left unused or one
        // missing would upset the turn. Outside means outside 2025, the year these new rows belong
        // to.
        if (nuova.FuoriEsercizio)
            support::AnswerWith(vcl::IDYES, "fuori dall'esercizio");
        movcc->Append();
        SetFieldAsInt(movcc, "idConto", 30);
        SetFieldAsInt(movcc, "idCausale", 41);
        SetFieldAsDateTime(movcc, "Data", nuova.Data.Val);
        SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(100000));
        movcc->Post();
        const int id = GetFieldAsInt(movcc, "idMovCC");
        EXPECT_EQ(registro(id), nuova.Atteso);
        // Kept on its day without the hours: found there as any registration of that day.
        EXPECT_EQ(Int("select count(*) from MovCC where idMovCC=" + std::to_string(id) + " and Data=" +
                      DbDate(db::TDateTime{std::floor(nuova.Data.Val)}, false)),
                  1);
    }

    // The order matters here too: after the new rows the registers end at 2 for 2024 and at 4 for
    // 2025 and 2026. So 903 becomes 5 in 2026 and 901 becomes 5 in 2025. Later, with its number
    // cleared, 903 finds 4 as the highest of the others and gets 5 back, while 905 comes after it
    // with 6.
    const struct {
        int Id;
        db::TDateTime Data;
        bool FuoriEsercizio;
        const char* Atteso;
        bool SenzaNumero = false;  // its number cleared as it is edited
    } spostate[] = {
        {903, Giorno(2026, 12, 31), true, "4 n. 5"},   // into 2026 after its last
        {902, Giorno(2025, 12, 31), false, "2 n. 1"},  // inside its own year: its number stays
        {901, Giorno(2025, 1, 1), true, "2 n. 5"},     // out of its 2024 into 2025 after its last
        // Edited again on the same day, a year's last or first: register and number stay.
        {903, Giorno(2026, 12, 31), false, "4 n. 5"},
        {901, Giorno(2025, 1, 1), false, "2 n. 5"},
        // One of 2025's accounts in 2026's register, not its last, edited on its day: its number stays.
        {905, Giorno(2026, 3, 1), false, "4 n. 2"},
        // Its number cleared: the register's last takes it back, another one follows the last.
        {903, Giorno(2026, 12, 31), false, "4 n. 5", true},
        {905, Giorno(2026, 3, 1), false, "4 n. 6", true},
        // Moved out of every year: it leaves its register and its number.
        {904, Giorno(2030, 6, 1), true, "0 n. 0"},
    };
    for (const auto& spostata : spostate) {
        SCOPED_TRACE(spostata.Id);
        // The question goes by the year of the row's own accounts: 901 belongs to 2024, so
        // 01/01/2025 is outside for it though inside the current year. A second edit on the same
        // day asks nothing, and neither does 905, whose 2026 date is unchanged.
        if (spostata.FuoriEsercizio)
            support::AnswerWith(vcl::IDYES, "fuori dall'esercizio");
        ASSERT_TRUE(LocateId(movcc, "idMovCC", spostata.Id));
        movcc->Edit();
        SetFieldAsDateTime(movcc, "Data", spostata.Data.Val);
        // The amount goes from 10.00 to 12.00, so the rows whose date stays the same still have a
        // change to post.
        SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(120000));
        if (spostata.SenzaNumero)
            ClearField(movcc, "Progressivo");
        movcc->Post();
        EXPECT_EQ(registro(spostata.Id), spostata.Atteso);
    }
}

// On PostgreSQL a registration is numbered as its post ends: one no longer there to number is refused whole, its
// account's balance as it was.
TEST_P(RegoleMovimentiTest, ARegistrationThatCannotBeNumberedAsItsPostEndsIsNotSaved)
{
    // What is tested is the step between the post's rules and the writing of the number, which
    // SQLite does not have as a separate step.
    if (!IsPostgres())
        GTEST_SKIP() << "SQLite numbers a registration inside its post";
    Archivio();
    damCondominio->tblConti->Open();
    db::TADOTable* movcc = Tabella(damCondominio, "tblMovCC");
    // The engine's own handler is kept and called first by the one put in its place, so its rules
    // still run. It is put back before the last registration, which has to succeed.
    const db::TDataSetNotifyEvent regole = movcc->AfterPost;
    // Another writer takes the mark the number waits on.
    movcc->AfterPost = [&](db::TDataSet* ds) {
        regole(ds);
        // While it waits for its number a registration holds a negative Progressivo, and the end
        // of the post looks for that. Once it is emptied the row cannot be found again, as if
        // someone else had changed it.
        Exec("update MovCC set Progressivo=null where Progressivo<0");
    };
    const auto registra = [&] {
        movcc->Append();
        SetFieldAsInt(movcc, "idConto", 30);
        SetFieldAsInt(movcc, "idCausale", 41);
        SetFieldAsDateTime(movcc, "Data", Giorno(2025, 5, 5).Val);
        SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(100000));
        movcc->Post();
    };
    std::string errore;
    try {
        registra();
    } catch (const db::EDatabaseError& e) {
        errore = e.what();
    }
    // The exception carries its text in one byte per letter, so the accented e is the single byte
    // E8 here; the dialog texts of the other tests are turned into UTF-8, where it takes two.
    EXPECT_EQ(errore, "Numero non assegnato: la registrazione da numerare non \xE8 nell'archivio");
    movcc->Cancel();
    EXPECT_EQ(Int("select count(*) from MovCC"), 0);
    EXPECT_EQ(Int("select count(*) from Conti where idConto=30 and Saldo=0"), 1);
    // With the engine's handler back the same registration goes through. It gets number 1 and a
    // balance of 10.00, so the failed one used up no number and left nothing on the account.
    movcc->AfterPost = regole;
    registra();
    EXPECT_EQ(Int("select Progressivo from MovCC"), 1);
    EXPECT_EQ(Int("select count(*) from Conti where idConto=30 and Saldo=10"), 1);
}

// A new registration is proposed a day of the current year: its first when the year is still to come, its last
// when it is over; today when the year has no start or no end.
TEST_P(RegoleMovimentiTest, ANewRegistrationsDayIsTodayKeptInsideTheYear)
{
    Archivio();
    const double inizio = Gestione.Inizio;
    const double fine = Gestione.Fine;
    // Gestione is shared by the whole program, so its dates are put back by a destructor, which
    // also runs when a failed assertion leaves the test early. Later tests would otherwise work
    // with the last case's year.
    struct Ripristino {
        double inizio, fine;
        ~Ripristino()
        {
            Gestione.Inizio = inizio;
            Gestione.Fine = fine;
        }
    } ripristino{inizio, fine};
    // Today is the program's clock, 15/01/2025, whatever the machine's day.
    const support::OrologioFisso orologio(2025, 1, 15, 18);
    // The bounds are tried on both sides: a year starting on 15/01 gives today, one starting on
    // 16/01 gives its first day, one ending on 15/01 gives today and one ending on 14/01 gives its
    // last day. An empty TDateTime is a bound that is not there.
    const struct {
        db::TDateTime Inizio, Fine, Proposto;
    } casi[] = {
        {Giorno(2025, 1, 1), Giorno(2025, 12, 31), Giorno(2025, 1, 15)},
        {Giorno(2025, 1, 15), Giorno(2025, 12, 31), Giorno(2025, 1, 15)},
        {Giorno(2025, 1, 16), Giorno(2025, 12, 31), Giorno(2025, 1, 16)},
        {Giorno(2024, 1, 1), Giorno(2025, 1, 15), Giorno(2025, 1, 15)},
        {Giorno(2024, 1, 1), Giorno(2025, 1, 14), Giorno(2025, 1, 14)},
        {Giorno(2025, 1, 1), db::TDateTime{}, Giorno(2025, 1, 15)},
        {db::TDateTime{}, Giorno(2025, 12, 31), Giorno(2025, 1, 15)},
    };
    for (const auto& caso : casi) {
        Gestione.Inizio = caso.Inizio.Val;
        Gestione.Fine = caso.Fine.Val;
        // Compared as written dates, so a failure shows days and not numbers.
        EXPECT_EQ(condavero::TestoData(GiornoNellEsercizio()), condavero::TestoData(caso.Proposto))
            << condavero::TestoData(caso.Inizio) << " - " << condavero::TestoData(caso.Fine);
    }
}

// Two hundred random insertions, edits and deletions go through the posting rules, and at the end
// the stored balances are compared with a recalculation. Whatever the order, a change that moved
// an account by the wrong amount would leave a difference at the end.
TEST_P(RegoleMovimentiTest, RandomRegistrationsKeepEveryBalanceEqualToItsRegistrations)
{
    Archivio();
    damCondominio->tblConti->Open();
    db::TADOTable* movcc = Tabella(damCondominio, "tblMovCC");
    movcc->SetFiltered(false);
    // The seed is fixed, so a failure comes back at the same step. Adding or removing a draw
    // changes the whole sequence after it.
    std::mt19937 caso(20250316);
    // The two transfer causali are left out because they would open a picker at unforeseen steps.
    // The ones kept cover both signs, no sign, a withholding and a balance.
    const int causali[] = {40, 41, 44, 45, 46};
    // A number from 0 to n-1.
    const auto uno = [&](int n) { return static_cast<int>(caso() % static_cast<unsigned>(n)); };
    for (int passo = 0; passo < 200; ++passo) {
        // 0 inserts, 1 and 2 edit, 3 deletes. An empty table leaves only the insertion, as there
        // is no row to move to.
        const int azione = movcc->IsEmpty() ? 0 : uno(4);
        if (azione == 0) {
            movcc->Append();
            SetFieldAsDateTime(movcc, "Data", Giorno(2025, 1 + uno(12), 1 + uno(28)).Val);
        } else {
            movcc->First();
            // Counted from the first row, so the step is below the number of rows and lands on one
            // of them.
            movcc->MoveBy(uno(movcc->RecordCount()));
        }
        if (azione == 3) {
            movcc->Delete();
            continue;
        }
        // On a row just appended this changes nothing, as it is open already. New and existing
        // rows then go through the same lines below.
        movcc->Edit();
        // Action 2 keeps the old amount and changes the rest. Otherwise the amount goes from
        // -1,000.00 to 1,000.00 in whole cents: (0 to 200000, less 100000) times 100
        // ten-thousandths.
        if (azione != 2)
            SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled((uno(200001) - 100000) * 100));
        // New rows and action 2 choose an account each time, action 1 about half the time; the
        // account drawn may be the one the row already has.
        if (azione != 1 || uno(2) == 0)
            SetFieldAsInt(movcc, "idConto", 30 + uno(2));
        SetFieldAsInt(movcc, "idCausale", causali[uno(5)]);
        // Given on each row, because causal 44 would ask for a missing tax code and no answer is
        // queued.
        SetFieldAsString(movcc, "CodiceTributoF24", "1040");
        // About one row in eight is left out of the balances, and an edit can take the flag off
        // again, so the change is tried in both directions.
        SetFieldAsBool(movcc, "IgnoraMovCC", uno(8) == 0);
        movcc->Post();
    }
    for (int conto : {30, 31})
        EXPECT_EQ(Saldo(conto), Calcolato(conto)) << conto;
}

TEST_P(RegoleMovimentiTest, AccountsStatementsAndBalancesFromTheRegistrations)
{
    // Written by SQL, so the accounts start with no stored balance. The first part of the test can
    // then tell what is worked out from what is stored.
    std::vector<std::string> righe = {
        "insert into Conti(idConto,idCondominio,Nome,Tipo) values(32,1,'Vuoto',1)",
        "insert into Conti(idConto,idCondominio,Nome,Tipo) values(33,1,'Con saldo',1)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,33,41,'2025-01-05',10,0)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,33,46,'2025-02-01',100,0)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,33,46,'2025-02-01',5,0)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,33,40,'2025-02-01',7,0)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,33,40,'2025-02-03',20,0)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,33,41,'2025-02-04',99,1)",
        // Two balances: the later one is where the account starts again.
        "insert into Conti(idConto,idCondominio,Nome,Tipo) values(34,1,'Due saldi',2)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,34,46,'2025-02-01',100,0)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,34,46,'2025-03-01',40,0)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,34,40,'2025-03-05',10,0)",
        "insert into Estratti(idEstratto,idCondominio,idConto,Nome) values(90,1,30,'Marzo')",
        // Amounts below the cent add up to the ten-thousandth.
        "insert into Conti(idConto,idCondominio,Nome,Tipo) values(35,1,'Frazioni',3)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,35,41,'2025-01-05',0.003,0)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,35,41,'2025-01-06',0.003,0)",
        // A registration dated years ahead counts in the stored balance.
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(1,35,41,'2099-01-10',1,0)",
        // Another condominium's account of kind 1 counts in none of the first's sums.
        "insert into Condomini(idCondominio,Nome) values(9,'Altro')",
        "insert into Conti(idConto,idCondominio,Nome,Tipo) values(36,9,'Altrui',1)",
        "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) values(9,36,41,'2025-01-05',1000,0)",
    };
    // The 120 rows are meant to exceed the fifty ids a statement takes: they need three rounds, of
    // 50, 50 and 20. Each statement row has one registration of 1.00 on account 31 linked to it.
    for (int i = 1; i <= 120; ++i) {
        righe.push_back("insert into RigheEstratto(idRigaEstratto,idEstratto,Importo) values(" + std::to_string(1000 + i) +
                        ",90," + std::to_string(i) + ")");
        righe.push_back("insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,idRigaEstratto) "
                        "values(1,31,41,'2025-03-01',1," + std::to_string(1000 + i) + ")");
    }
    Archivio(righe);

    // Balances: the day of the latest balance registration counts its balance registrations only.
    EXPECT_EQ(CalcolaSaldoConto(32, Giorno(2025, 6, 1), false).Val, 0);
    // Before the first balance registration of 01/02 the account is just the sum of its rows: the
    // 10.00 of 05/01.
    EXPECT_EQ(CalcolaSaldoConto(33, Giorno(2025, 1, 31), false).Val, 100000);
    // On 01/02 two balance registrations, 100.00 and 5.00, make 105.00. The 10.00 before them and
    // the payment of 7.00 on the same day are taken as already inside it. Two days later 20.00 is
    // paid, which leaves 85.00, and the 99.00 of 04/02 is ignored.
    EXPECT_EQ(CalcolaSaldoConto(33, Giorno(2025, 2, 1), false).Val, 1050000);
    EXPECT_EQ(CalcolaSaldoConto(33, Giorno(2025, 2, 3), false).Val, 850000);
    EXPECT_EQ(CalcolaSaldoConto(33, db::TDateTime(), false).Val, 850000);
    EXPECT_EQ(CalcolaSaldoConto(34, Giorno(2025, 2, 28), false).Val, 1000000);
    // The balance of 40.00 on 01/03 replaces the 100.00 of February, and the payment of 10.00
    // after it leaves 30.00. Adding the two balances would give 130.00.
    EXPECT_EQ(CalcolaSaldoConto(34, db::TDateTime(), false).Val, 300000) << "from the latest balance on";
    // Twice 0.003 is 0.006, or 60 ten-thousandths. Rounding each row to the cent before adding
    // would give 0.
    EXPECT_EQ(CalcolaSaldoConto(35, Giorno(2025, 12, 31), false).Val, 60);
    // Without a date the 1.00 of 2099 comes in as well. In the sums by kind below, kind 1 is
    // account 33 at 85.00, as account 32 is empty; the sum of the kinds is 85.00 + 120.00 + 30.00
    // + 1.006 = 236.006.
    EXPECT_EQ(CalcolaSaldoConto(35, db::TDateTime(), false).Val, 10060);
    // The accounts of one kind (the 120 registrations below are on a cash account of kind 0), or of every kind.
    for (const auto& [tipo, saldo] : {std::pair{1, 850000LL}, std::pair{0, 1200000LL}, std::pair{-1, 2360060LL}})
        EXPECT_EQ(CalcolaSaldoConti(db::TDateTime(), 1, tipo).Val, saldo) << tipo;
    // A balance at a date is told, not stored: the accounts keep the balances they hold.
    EXPECT_EQ(CalcolaSaldoConti(Giorno(2025, 1, 31), 1, 1).Val, 100000);
    // The calculations above wrote nothing: no account has a balance until the update is called.
    EXPECT_EQ(Int("select count(*) from Conti where Saldo<>0"), 0);
    // With an account given the update goes by that account; condominium 7 does not exist here and
    // makes no difference.
    AggiornaSaldiConti(7, 33);
    EXPECT_EQ(Saldo(33), 850000);
    // The upgrade steps reach the same routines.
    Exec("update Conti set Saldo=0");
    schema::Servizi().AggiornaSaldiConti(1, 0);
    EXPECT_EQ(Saldo(33), 850000);
    // The 120 registrations of 1.00 carry no ignore flag: they count; so does the one dated years ahead.
    EXPECT_EQ(Saldo(31), 1200000);
    EXPECT_EQ(Saldo(35), 10060);

    // An IBAN typed with blanks and lower case.
    damCondominio->tblConti->Open();
    db::TADOTable* conti = damCondominio->tblConti;
    ASSERT_TRUE(LocateId(conti, "idConto", 30));
    conti->Edit();
    SetFieldAsString(conti, "IBAN", "it 60 x 05428 11101 000000123456");
    conti->Post();
    // Blanks are taken out and the letters keep the case in which they were typed.
    EXPECT_EQ(Text("select IBAN from Conti where idConto=30"), "it60x0542811101000000123456");
    // After the country, the two control digits and the control letter come five digits of bank,
    // five of branch and twelve of account. ABI and CAB read here as numbers, so 05428 gives 5428,
    // while the account number is text and keeps its zeros.
    EXPECT_EQ(Int("select ABI from Conti where idConto=30"), 5428);
    EXPECT_EQ(Int("select CAB from Conti where idConto=30"), 11101);
    EXPECT_EQ(Text("select NumeroConto from Conti where idConto=30"), "000000123456");
    // Another country's IBAN carries no Italian bank codes.
    conti->Edit();
    SetFieldAsString(conti, "IBAN", "DE89370400440532013000");
    conti->Post();
    EXPECT_EQ(Text("select IBAN from Conti where idConto=30"), "DE89370400440532013000");
    // The codes taken from the Italian IBAN before it were still on the row. They have to be
    // emptied, or the account would show a German IBAN with an Italian bank.
    EXPECT_EQ(Int("select ABI from Conti where idConto=30"), 0);
    EXPECT_EQ(Int("select CAB from Conti where idConto=30"), 0);
    EXPECT_EQ(Text("select NumeroConto from Conti where idConto=30"), "");
    // A digit mistyped: told at once, before a flow can carry it.
    Messaggi.clear();
    RispondiMessaggio(Messaggi);
    conti->Edit();
    // The number used before with its last digit changed from 6 to 7, enough to break the control
    // sum.
    SetFieldAsString(conti, "IBAN", "IT60X0542811101000000123457");
    conti->Post();
    // One notice, and no exception: the user is warned, and the account is saved all the same.
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "L'IBAN IT60X0542811101000000123457 non \xC3\xA8 valido: le cifre di controllo non "
                           "corrispondono.");
    conti->Append();
    SetFieldAsString(conti, "Nome", "Nuovo");
    conti->Post();
    EXPECT_EQ(GetFieldAsCurrency(conti, "Saldo").Val, 0);
    EXPECT_EQ(GetFieldAsInt(conti, "Tipo"), 0);
    EXPECT_FALSE(GetFieldAsBool(conti, "bNoLiquid"));
    EXPECT_FALSE(GetFieldAsBool(conti, "bInvertiSegnoDebito"));

    // Statement rows: debit, credit and amount agree.
    db::TADOTable* estratti = Tabella(damCondominio, "tblEstratti");
    // The rows appended below belong to the statement on which this table stands, as they are
    // given no idEstratto themselves.
    ASSERT_TRUE(LocateId(estratti, "idEstratto", 90));
    db::TADOTable* righeEstratto = Tabella(damCondominio, "tblRigheEstratto");
    // What is typed and what must be stored, in ten-thousandths. An amount alone fills one side:
    // 150.00 goes to Avere, -80.00 to Dare as 80.00. A debit alone of 20.00 gives the amount
    // -20.00. When both are typed nothing is worked out, so 50.00 with a debit of 10.00 stays as
    // it is.
    struct Caso {
        long long Importo, Dare, Avere, AttesoImporto, AttesoDare, AttesoAvere;
    };
    for (const Caso& caso : {Caso{1500000, 0, 0, 1500000, 0, 1500000}, Caso{-800000, 0, 0, -800000, 800000, 0},
                             Caso{0, 200000, 0, -200000, 200000, 0}, Caso{500000, 100000, 0, 500000, 100000, 0}}) {
        righeEstratto->Append();
        SetFieldAsCurrency(righeEstratto, "Importo", db::Currency::FromScaled(caso.Importo));
        SetFieldAsCurrency(righeEstratto, "Dare", db::Currency::FromScaled(caso.Dare));
        SetFieldAsCurrency(righeEstratto, "Avere", db::Currency::FromScaled(caso.Avere));
        righeEstratto->Post();
        EXPECT_EQ(GetFieldAsCurrency(righeEstratto, "Importo").Val, caso.AttesoImporto) << caso.Importo;
        EXPECT_EQ(GetFieldAsCurrency(righeEstratto, "Dare").Val, caso.AttesoDare) << caso.Importo;
        EXPECT_EQ(GetFieldAsCurrency(righeEstratto, "Avere").Val, caso.AttesoAvere) << caso.Importo;
        EXPECT_FALSE(GetFieldAsBool(righeEstratto, "bIgnoraRiga"));
    }

    // The rows still to register: a registered one leaves the list.
    damCondominio->nFiltroRigheEstratto = 1;
    righeEstratto->SetFiltered(true);
    const int daRegistrare = righeEstratto->RecordCount();
    righeEstratto->First();
    righeEstratto->Edit();
    // A link to an entry is what makes the row count as registered. The count is compared with the
    // one read before, so it does not depend on how many rows the archive held.
    SetFieldAsInt(righeEstratto, "idMovimento", 1);
    righeEstratto->Post();
    righeEstratto->Refresh();
    EXPECT_EQ(righeEstratto->RecordCount(), daRegistrare - 1);
    damCondominio->nFiltroRigheEstratto = 2;
    // The filter is turned off and on again so that the new choice is applied; changing the number
    // by itself leaves the rows as they were.
    righeEstratto->SetFiltered(false);
    righeEstratto->SetFiltered(true);
    EXPECT_EQ(righeEstratto->RecordCount(), 1);
    // A row set aside is neither to register nor registered: the list of those set aside shows it alone.
    righeEstratto->SetFiltered(false);
    const int tutte = righeEstratto->RecordCount();
    damCondominio->nFiltroRigheEstratto = 1;
    righeEstratto->SetFiltered(true);
    righeEstratto->Last();
    righeEstratto->Edit();
    SetFieldAsBool(righeEstratto, "bIgnoraRiga", true);
    righeEstratto->Post();
    // 1 lists the rows still to register, now two fewer: one registered and one set aside. 2 lists
    // the registered one, 3 the one set aside, and 0 puts no limit.
    for (const auto& [filtro, righe] : {std::pair{1, daRegistrare - 2}, std::pair{2, 1}, std::pair{3, 1},
                                        std::pair{0, tutte}}) {
        damCondominio->nFiltroRigheEstratto = filtro;
        righeEstratto->SetFiltered(false);
        righeEstratto->SetFiltered(true);
        EXPECT_EQ(righeEstratto->RecordCount(), righe) << filtro;
    }
    righeEstratto->SetFiltered(false);

    // Registrations whose causal is missing or deleted.
    Exec("insert into MovCC(idCondominio,idConto,idCausale,Data,Importo) values(1,32,999,'2025-01-01',1)");
    Exec("insert into MovCC(idCondominio,idConto,Data,Importo) values(1,32,'2025-01-02',1)");
    // The dates of the registrations a kind of anomaly lists.
    const auto elenco = [this](int tipo, bool soloQuesto) {
        // Cut before its ordering, because the text goes inside another select as a table.
        const std::string anomalie = Utf8(SqlAnomalieMovCC(tipo, soloQuesto));
        std::string date;
        // Tries the first nine days of January and joins the digits of those found, so \"12\"
        // means registrations on the 1st and the 2nd. The rows of these checks each have a day of
        // their own for this reason.
        for (long long n = 1; n <= 9; ++n)
            if (Int("select count(*) from (" + anomalie.substr(0, anomalie.find(" order by")) +
                    ") a where Data='2025-01-0" + std::to_string(n) + "'") > 0)
                date += std::to_string(n);
        return date;
    };
    EXPECT_EQ(elenco(1, true), "12");
    // Removed so that the next kind of anomaly finds only its own rows.
    Exec("delete from MovCC where idConto=32");
    // Amounts of zero or none, a cent, a balance's zero, another condominium's zero.
    Exec("insert into MovCC(idCondominio,idConto,idCausale,Data,Importo) values(1,32,41,'2025-01-03',0)");
    Exec("insert into MovCC(idCondominio,idConto,idCausale,Data) values(1,32,41,'2025-01-04')");
    Exec("insert into MovCC(idCondominio,idConto,idCausale,Data,Importo) values(1,32,41,'2025-01-05',0.01)");
    Exec("insert into MovCC(idCondominio,idConto,idCausale,Data,Importo) values(1,32,46,'2025-01-06',0)");
    Exec("insert into MovCC(idCondominio,idConto,idCausale,Data,Importo) values(9,32,41,'2025-01-07',0)");
    // The 3rd has an amount of zero and the 4th none. The 5th is a cent and counts as an amount,
    // and the 6th is zero on a balance causal, where it is allowed. The 7th belongs to condominium
    // 9 and comes out only when the search is not kept to the current one.
    EXPECT_EQ(elenco(5, true), "34");
    EXPECT_EQ(elenco(5, false), "347");
    Exec("delete from MovCC where idConto=32");

    // Deleting the statement frees its 120 registered rows and deletes its rows.
    DbSetTrace(false);
    ASSERT_TRUE(LocateId(estratti, "idEstratto", 90));
    estratti->Delete();
    EXPECT_EQ(Int("select count(*) from RigheEstratto where idEstratto=90"), 0);
    EXPECT_EQ(Int("select count(*) from MovCC where idRigaEstratto is not null"), 0);
    // The registrations stay with their accounts: it is the link to the statement row that is
    // emptied, not the registration that goes.
    EXPECT_EQ(Int("select count(*) from MovCC where idConto=31"), 120);
    // A statement of one row frees it too; a new statement is a bank's.
    Exec("insert into Estratti(idEstratto,idCondominio,idConto,Nome) values(91,1,30,'Aprile')");
    Exec("insert into RigheEstratto(idRigaEstratto,idEstratto,Importo) values(2001,91,5)");
    Exec("update MovCC set idRigaEstratto=2001 where idMovCC=(select min(idMovCC) from MovCC where idConto=31)");
    // Opened again to take in the statement written by SQL.
    estratti->Close();
    estratti->Open();
    ASSERT_TRUE(LocateId(estratti, "idEstratto", 91));
    estratti->Delete();
    EXPECT_EQ(Int("select count(*) from RigheEstratto where idEstratto=91"), 0);
    EXPECT_EQ(Int("select count(*) from MovCC where idRigaEstratto is not null"), 0);
    estratti->Append();
    // Read before a post: the default is set as the row is opened.
    EXPECT_EQ(Utf8(GetFieldAsString(estratti, "TipoEstratto")), "S");
    estratti->Cancel();

    // Without a current entry the registration of its payment does nothing.
    Consuntivo();
    // The table is open but the archive has no entry yet. No dialog is answered here, so the call
    // has to stop before it asks for a date.
    damEsercizio->RegistraMovimentoCC(30);
    EXPECT_EQ(Int("select count(*) from MovCC where idConto=30"), 0);

    // The rows linked to entries take their entry's year, fifty ids a statement.
    Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,Importo) "
         "values(500,2,3,1,99,0,1)");
    Exec("update MovCC set idMovimento=500,idEsercizio=7 where idConto=31");
    // Half of the linked rows now have a wrong year, 7, and half have none. An update that looked
    // only for a different year would pass over the empty ones, since null does not compare.
    Exec("update MovCC set idEsercizio=null where idConto=31 and idMovCC in(select idMovCC from MovCC where idConto=31 "
         "order by idMovCC limit 60)");
    EXPECT_EQ(CorreggiEsercizioCollegati(), 2);
    EXPECT_EQ(Int("select count(*) from MovCC where idEsercizio=2"), 120);

    // The list "to verify" leaves the verified out, "of other years" the current year's, both leave both out.
    const std::string anno = std::to_string(Gestione.idEsercizio);
    Exec("update MovCC set idEsercizio=" + anno + " where idConto=31");
    // The 20 rows of another year are the latest, and the 30 verified below are the latest too, so
    // the 20 lie inside the 30. That is why both filters together leave nothing: the rows of other
    // years are all verified.
    Exec("update MovCC set idEsercizio=" + std::to_string(Gestione.idEsercizio + 100) +
         " where idMovCC in(select idMovCC from MovCC where idConto=31 order by idMovCC desc limit 20)");
    Exec("update MovCC set Verificato=" + sqlEngine->SqlTrue() +
         " where idMovCC in(select idMovCC from MovCC where idConto=31 order by idMovCC desc limit 30)");
    // The list shows the registrations of the current account.
    ASSERT_TRUE(LocateId(conti, "idConto", 31));
    db::TADOTable* movcc = Tabella(damCondominio, "tblMovCC");
    movcc->Open();
    const int registrazioni = movcc->RecordCount();
    ASSERT_EQ(registrazioni, 120);
    ASSERT_EQ(Int("select count(*) from MovCC where Verificato=" + sqlEngine->SqlTrue()), 30);
    for (const auto& [verificare, altri, righe] :
         {std::tuple{false, false, registrazioni}, std::tuple{true, false, registrazioni - 30}, std::tuple{false, true, registrazioni - 100},
          std::tuple{true, true, registrazioni - 120}}) {
        // The flags belong to the data module and are read when the filter is set. They give 120
        // rows with neither, 90 still to verify, 20 of other years, and 0 with both.
        damCondominio->bDaVerificare = verificare;
        damCondominio->bDaAltriEsercizi = altri;
        movcc->SetFiltered(false);
        movcc->SetFiltered(true);
        EXPECT_EQ(movcc->RecordCount(), righe) << verificare << altri;
    }
    movcc->SetFiltered(false);
    // Put back because the module, and not the table, holds them.
    damCondominio->bDaVerificare = false;
    damCondominio->bDaAltriEsercizi = false;
}

// The entries made here take their numbers one after the other, so the numbers expected later
// count the posts that succeeded before, the refused ones being left out.
TEST_P(RegoleMovimentiTest, EntriesTakeTheirDefaultsNumbersAndChapterChecks)
{
    Archivio();
    db::TADOTable* preventivo = Preventivo();
    preventivo->Append();
    // A budget entry is proposed on the first day of the account, 01/02/2025, and not on that of
    // the year, which starts on 01/01.
    EXPECT_EQ(DataCampoTest(preventivo, "Data"), Giorno(2025, 2, 1));
    SetFieldAsInt(preventivo, "idCapitolo", 10);
    SetFieldAsCurrency(preventivo, "Importo", db::Currency::FromScaled(1000000));
    preventivo->Post();
    // Budget entries are Tipo 0 and are numbered apart from the actual ones: the first actual
    // entry below is number 1 again, from its own counter M1.
    EXPECT_EQ(GetFieldAsInt(preventivo, "Numero"), 1);
    EXPECT_EQ(GetFieldAsInt(preventivo, "Tipo"), 0);

    db::TADOTable* consuntivo = Consuntivo();
    // A new entry's day is the program's today kept inside the account's period (01/02/2025 - 31/12/2025), from a
    // start with no working day of its own.
    const double dataLavoro = Gestione.DataLavoro;
    const struct {
        db::TDateTime Oggi, Proposto;
    } giorni[] = {
        {Giorno(2025, 6, 20), Giorno(2025, 6, 20)}, {Giorno(2025, 1, 31), Giorno(2025, 2, 1)},
        {Giorno(2025, 2, 1), Giorno(2025, 2, 1)},   {Giorno(2025, 12, 31), Giorno(2025, 12, 31)},
        {Giorno(2026, 1, 1), Giorno(2025, 12, 31)},
    };
    support::OrologioFisso orologio(Giorno(2025, 6, 20));
    for (const auto& giorno : giorni) {
        // At 18:00, so that an hour carried into the proposal, or a day rounded up, would be seen.
        orologio.Imposta(db::TDateTime{giorno.Oggi.Val + 0.75});
        // A working day kept from an earlier entry would be proposed in place of today, so it is
        // emptied before each one. The first value comes back after the loop.
        Gestione.DataLavoro = 0;
        consuntivo->Append();
        EXPECT_EQ(condavero::TestoData(DataCampoTest(consuntivo, "Data")), condavero::TestoData(giorno.Proposto))
            << condavero::TestoData(giorno.Oggi);
        consuntivo->Cancel();
    }
    Gestione.DataLavoro = dataLavoro;
    consuntivo->Append();
    EXPECT_TRUE(IsFieldNull(consuntivo, "idLavoro"));
    SetFieldAsInt(consuntivo, "idCapitolo", 10);
    SetFieldAsInt(consuntivo, "idUnita", 80);
    SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(500000));
    consuntivo->Post();
    const int primo = GetFieldAsInt(consuntivo, "idMovimento");
    ASSERT_NE(primo, 0);
    // The number shown on the row is the one stored, and the counter holds the last number given,
    // not the next one.
    EXPECT_EQ(GetFieldAsInt(consuntivo, "Numero"), 1);
    EXPECT_EQ(Int("select Valore from ContatoriGestione where idGestione=3 and Contatore='M1'"), 1);
    // No person: the unit goes.
    EXPECT_EQ(Int("select count(*) from Movimenti where idUnita is not null"), 0);

    // A budget entry loses a previous-balance chapter with the message; a master account is refused on all.
    preventivo->Append();
    SetFieldAsInt(preventivo, "idCapitolo", 11);
    RispondiMessaggio(Messaggi);
    EXPECT_THROW(preventivo->Post(), db::ERequiredFieldError);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Il Capitolo \"Saldo precedente\" non può essere usato in questo contesto."});
    // The row is still open after the message, ready for another chapter, and must be cancelled
    // before the actual entries are tried.
    EXPECT_EQ(preventivo->State(), db::TDataSetState::dsInsert);
    preventivo->Cancel();
    consuntivo->Append();
    SetFieldAsInt(consuntivo, "idCapitolo", 12);
    RispondiMessaggio(Messaggi);
    EXPECT_THROW(consuntivo->Post(), db::ERequiredFieldError);
    EXPECT_EQ(Messaggi.back(), "Il Capitolo \"Mastro\" non può essere usato in questo contesto.");
    consuntivo->Cancel();
    consuntivo->Append();
    SetFieldAsInt(consuntivo, "idCapitolo", 11);
    SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(10000));
    consuntivo->Post();
    // The two refused entries took no number. The previous-balance chapter that the budget refuses
    // is accepted here without a message, so there are still two messages.
    EXPECT_EQ(GetFieldAsInt(consuntivo, "Numero"), 2);
    EXPECT_EQ(Messaggi.size(), 2u);

    // Without withholding rows the withholding total is 0.
    Exec("update Movimenti set Ritenuta=5 where idMovimento=" + std::to_string(primo));
    EXPECT_TRUE(AggiornaRitenutaMovimento(primo));
    // The total is rebuilt from the withholding rows: there are none, so the 5.00 put there by
    // hand gives way to 0.
    EXPECT_EQ(Int("select Ritenuta*10000 from Movimenti where idMovimento=" + std::to_string(primo)), 0);
    // An id of 0 is no entry, and the answer is false with nothing written.
    EXPECT_FALSE(AggiornaRitenutaMovimento(0));
    // A total the database refuses leaves the entry as it was and is told, its payments not brought up to date.
    Exec("update Movimenti set Ritenuta=5,Pagato=2 where idMovimento=" + std::to_string(primo));
    {
        db::TADOConnection connessione(ConnectionString);
        connessione.Open();
        // The trigger refuses only updates that change the withholding. Other updates of the entry
        // would go through, so a payment total written in spite of the failure would show up in
        // the checks.
        if (IsPostgres()) {
            connessione.Execute("create function rifiuta() returns trigger as $$ begin raise exception 'rifiutato'; "
                                "end $$ language plpgsql");
            connessione.Execute("create trigger rifiuta before update on Movimenti for each row when "
                                "(new.Ritenuta<>old.Ritenuta) execute function rifiuta()");
        } else {
            connessione.Execute("create trigger rifiuta before update on Movimenti when new.Ritenuta<>old.Ritenuta "
                                "begin select raise(abort,'rifiutato'); end");
        }
    }
    ASSERT_TRUE(LocateId(consuntivo, "idMovimento", primo));
    Messaggi.clear();
    RispondiMessaggio(Messaggi);
    // The withholding is brought up to date first: the rows give 0, the entry has 5.00, and the
    // update is refused. The call stops there and Pagato keeps its 2.00, because payments worked
    // out on a wrong withholding would be wrong too.
    EXPECT_FALSE(damEsercizio->AggiornaPagamentiMovimento());
    // PostgreSQL wants the table's name to drop a trigger, SQLite does not take it.
    Exec("drop trigger rifiuta" + std::string(IsPostgres() ? " on Movimenti" : ""));
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Non ho aggiornato la Ritenuta del Movimento.");
    EXPECT_EQ(Int("select Ritenuta*10000 from Movimenti where idMovimento=" + std::to_string(primo)), 50000);
    EXPECT_EQ(Int("select Pagato*10000 from Movimenti where idMovimento=" + std::to_string(primo)), 20000);
    EXPECT_EQ(GetFieldAsInt(consuntivo, "idMovimento"), primo);
    // The same call succeeds once the trigger is gone, which shows that it was the refusal that
    // made the other one fail.
    EXPECT_TRUE(AggiornaRitenutaMovimento(primo));

    // A duplicate keeps withholding rows and derived amounts, not number, dates, payments or receipt number, asking
    // nothing more.
    Exec("update Movimenti set NumeroDocumento='F1',DataDocumento='2025-03-01',Pagato=3,Ricevuta=7 where idMovimento=" +
         std::to_string(primo));
    Exec("insert into MovCU(idMovimento,idEsercizio,CU00,CU09) values(" + std::to_string(primo) + ",2,'1040',1)");
    Exec("insert into ImportiDerivati(idMovimento,idCapitolo,Importo) values(" + std::to_string(primo) + ",10,4)");
    consuntivo->Refresh();
    ASSERT_TRUE(LocateId(consuntivo, "idMovimento", primo));
    support::AnswerWith(vcl::IDYES, "duplico");
    // The source's total stored behind its rows: the copy's is what its rows add up to.
    Exec("update Movimenti set Ritenuta=9 where idMovimento=" + std::to_string(primo));
    // The entry is copied, then its withholding rows and derived amounts. The stored total is 9.00
    // while the one row says 1.00, so a total simply copied would be told apart from one worked
    // out.
    ASSERT_TRUE(DuplicaMovimento(consuntivo));
    const int copia = GetFieldAsInt(consuntivo, "idMovimento");
    ASSERT_NE(copia, primo);
    const std::string dove = " where idMovimento=" + std::to_string(copia);
    // Number 3, after the 1 and 2 given above: the copy is numbered as a new entry and does not
    // take the source's number.
    EXPECT_EQ(Int("select Numero from Movimenti" + dove), 3);
    EXPECT_EQ(Text("select NumeroDocumento from Movimenti" + dove), "<null>");
    EXPECT_EQ(Text("select DataDocumento from Movimenti" + dove), "<null>");
    EXPECT_EQ(Int("select Pagato*10000 from Movimenti" + dove), 0);
    EXPECT_EQ(Text("select Ricevuta from Movimenti" + dove), "<null>");
    EXPECT_EQ(Int("select Importo*10000 from Movimenti" + dove), 500000);
    EXPECT_EQ(Int("select count(*) from MovCU" + dove), 1);
    EXPECT_EQ(Int("select Ritenuta*10000 from Movimenti" + dove), 10000);
    EXPECT_EQ(Int("select count(*) from ImportiDerivati" + dove), 1);

    // A registration under a derived entry is refused; a declined extraction gives 0.
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idMovimentoBase,idCapitolo,Importo,Data) "
         "values(2,3,1,1,1," + std::to_string(primo) + ",10,2,'2025-03-01')");
    // With false as the second argument the entries are not split by chapter, so the base and its
    // derived entries are in the table together.
    damEsercizio->FiltraMovimenti(1, false, 0, true, true);
    consuntivo->Refresh();
    ASSERT_TRUE(LocateText(consuntivo, "Derivato", "1"));
    db::TADOTable* registrazioni = Tabella(damEsercizio, "tblMovCCMovCons");
    try {
        // The refusal comes as the row is opened, before anything is typed. The table goes back to
        // browsing, so there is nothing to cancel.
        registrazioni->Append();
        ADD_FAILURE() << "registrazione accettata";
    } catch (const std::runtime_error& errore) {
        EXPECT_STREQ(errore.what(), "Le registrazioni vanno inserite nel Movimento principale (quello senza /1, /2 "
                                    "ecc.), non nel derivato");
    }
    EXPECT_EQ(registrazioni->State(), db::TDataSetState::dsBrowse);
    EXPECT_TRUE(damEsercizio->AggiornaPagamentiMovimento());
    // Asked for on the derived entry, the update works on its base, and here, where the base is in
    // the list, the table ends up on the base.
    EXPECT_EQ(GetFieldAsInt(consuntivo, "idMovimento"), primo);
    // Shown by chapter, a derived entry under another chapter than its base's brings the base's withholding up to
    // date, not its own stored share, and the card stays on it.
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idMovimentoBase,idCapitolo,Importo,Data,"
         "Ritenuta) values(2,3,1,1,3," + std::to_string(primo) + ",11,1,'2025-03-01',0.25)");
    const int derivato = Int("select idMovimento from Movimenti where Derivato=3");
    ASSERT_TRUE(AggiornaRitenutaMovimento(primo));
    const int ritenuta = Int("select Ritenuta*10000 from Movimenti where idMovimento=" + std::to_string(primo));
    // The right total was kept just above; this spoils it, so that only a real update of the base
    // can bring it back.
    Exec("update Movimenti set Ritenuta=7 where idMovimento=" + std::to_string(primo));
    damEsercizio->FiltraMovimenti(1, true, 0, true, true);
    // Placed on chapter 11, the list has the derived entry but not its base, which is under
    // chapter 10. The update therefore has to reach the base without finding it in the table.
    ASSERT_TRUE(LocateId(damEsercizio->sqlFiltroMovCons, "idCapitolo", 11));
    ASSERT_TRUE(LocateId(consuntivo, "idMovimento", derivato));
    ASSERT_FALSE(LocateId(consuntivo, "idMovimento", primo));
    EXPECT_TRUE(damEsercizio->AggiornaPagamentiMovimento());
    EXPECT_EQ(Int("select Ritenuta*10000 from Movimenti where idMovimento=" + std::to_string(primo)), ritenuta);
    // The derived entry keeps its own 0.25: its share is not added up again from withholding rows,
    // which belong to the base.
    EXPECT_EQ(Int("select Ritenuta*10000 from Movimenti where idMovimento=" + std::to_string(derivato)), 2500);
    EXPECT_EQ(GetFieldAsInt(consuntivo, "idMovimento"), derivato);
    Exec("delete from Movimenti where idMovimento=" + std::to_string(derivato));
    damEsercizio->FiltraMovimenti(1, false, 0, true, true);
    support::AnswerWith(vcl::IDNO, "estraggo");
    EXPECT_EQ(EstraiMovimentiDerivati(primo), 0);
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimentoBase=" + std::to_string(primo)), 1);
    Exec("insert into Movimenti(idEsercizio,idGestione,Tipo,Numero,Derivato,idMovimentoBase,idCapitolo,Importo,Data,"
         "Ritenuta) values(2,3,1,1,2," + std::to_string(primo) + ",10,3,'2025-03-01',2)");
    support::AnswerWith(vcl::IDYES, "estraggo");
    // Two derived entries are offered, and position 1 is the second, the one of 3.00, as the query
    // below finds it.
    Scegli(Titoli, 1);
    EXPECT_EQ(EstraiMovimentiDerivati(primo), 1);
    EXPECT_EQ(Titoli.back(), "Scegli il Movimento quali Movimenti estrarre?");
    // An entry of its own without withholding rows: its share of the base's withholding stays with the base's rows.
    EXPECT_EQ(Int("select count(*) from Movimenti where Derivato=0 and Importo=3 and idMovimentoBase is null and "
                  "Ritenuta=0"),
              1);

    // Deleting an entry deletes its derived entries.
    damEsercizio->FiltraMovimenti(1, false, 0, true, false);
    // The derived entries go with their base although the list here is set again before the
    // deletion and the test does not look at them one by one.
    ASSERT_TRUE(LocateId(consuntivo, "idMovimento", primo));
    consuntivo->Delete();
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=" + std::to_string(primo) +
                  " or idMovimentoBase=" + std::to_string(primo)),
              0);
}

// An expense on a personal chapter reaches the allocation through its unit: without one the card refuses it, with
// the chapter named, and nothing is stored; with the person and the unit it is stored with them.
TEST_P(RegoleMovimentiTest, APersonalExpenseWithoutItsUnitIsRefusedAtTheCard)
{
    Archivio({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza,Ordine) values(20,2,'Spese personali',"
              "'U','O',9)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza,Ordine) values(21,2,'Versamento unico',"
              "'V','O',10)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza,Ordine) values(22,2,'Banca',"
              "'B','I',11)",
              "insert into Gruppi(idGruppo,idCondominio,Nome) values(40,1,'Scala A')",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Competenza,Ordine,idGruppo,bNoPersona) "
              "values(23,2,'Spese di scala','U','O',12,40,1)",
              "insert into Persone(idPersona,idCondominio,Nominativo) values(71,1,'Bianchi')"});
    db::TADOTable* consuntivo = Consuntivo();
    // The person's picker cancelled; the unit's picker cancelled.
    for (const int persona : {0, 71}) {
        consuntivo->Append();
        SetFieldAsInt(consuntivo, "idCapitolo", 20);
        SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(125000));
        if (persona != 0)
            SetFieldAsInt(consuntivo, "idPersona", persona);
        // Without a person it is the person's picker that opens; with person 71 given it is the
        // unit's. Either way there is one picker, and cancelling it leads to the refusal.
        Scegli(Titoli, -1);
        std::string errore;
        try {
            consuntivo->Post();
        } catch (const std::runtime_error& e) {
            errore = e.what();
        }
        // The accented letter is the one byte E0, as the exception's text is not in UTF-8. Both
        // turns end in the same message, whichever of the two choices was missing.
        EXPECT_EQ(errore, "Il Capitolo \"Spese personali\" ha competenza Personale: il Movimento deve indicare la "
                          "Persona e l'Unit\xE0 Immobiliare a cui addebitarlo.")
            << persona;
        consuntivo->Cancel();
        EXPECT_EQ(Int("select count(*) from Movimenti"), 0) << persona;
    }
    // A single payment on a personal chapter carries no unit, and is taken without one.
    consuntivo->Append();
    SetFieldAsInt(consuntivo, "idCapitolo", 21);
    SetFieldAsInt(consuntivo, "idPersona", 70);
    SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(125000));
    consuntivo->Post();
    EXPECT_EQ(Int("select count(*) from Movimenti where idCapitolo=21 and idUnita is null"), 1);
    // A bank chapter keeps no unit, even one given.
    consuntivo->Append();
    SetFieldAsInt(consuntivo, "idCapitolo", 22);
    SetFieldAsInt(consuntivo, "idPersona", 70);
    SetFieldAsInt(consuntivo, "idUnita", 80);
    SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(125000));
    consuntivo->Post();
    EXPECT_EQ(Int("select count(*) from Movimenti where idCapitolo=22 and idUnita is null"), 1);
    // A personal chapter of a group reaches the group's units: taken without person or unit.
    consuntivo->Append();
    SetFieldAsInt(consuntivo, "idCapitolo", 23);
    SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(125000));
    consuntivo->Post();
    EXPECT_EQ(Int("select count(*) from Movimenti where idCapitolo=23 and idUnita is null and idPersona is null"), 1);
    consuntivo->Append();
    SetFieldAsInt(consuntivo, "idCapitolo", 20);
    SetFieldAsInt(consuntivo, "idPersona", 70);
    SetFieldAsInt(consuntivo, "idUnita", 80);
    SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(125000));
    consuntivo->Post();
    EXPECT_EQ(Int("select count(*) from Movimenti where idCapitolo=20 and idPersona=70 and idUnita=80 and "
                  "Importo=12.5"),
              1);
}

// The counter and the account's row are written as the post's last statements: its rules see neither touched yet;
// the entry, its expense entry and its receipt take their numbers in order, shown and kept; a post undone at its
// end keeps none, and the next one takes the number it left.
TEST_P(RegoleMovimentiTest, NumbersAndTheRecalculationFlagAreWrittenAsThePostEnds)
{
    Archivio();
    // Cleared so that the account's flag can be seen changing, and the moment in which it changes.
    Exec("update Gestioni set bErroreRiparto=" + Engine->SqlFalse() + " where idGestione=3");
    db::TADOTable* consuntivo = Consuntivo();
    // Kept to be called first, so that the values are read when the rules have run but the post
    // has not yet ended.
    const db::TDataSetNotifyEvent regole = consuntivo->AfterPost;
    // Two values for each AfterPost: the counter M1, then 1 if the account is already marked for
    // recalculation. A counter that does not exist yet reads 0.
    std::vector<long long> visti;
    bool rifiuta = false;
    consuntivo->AfterPost = [&](db::TDataSet* ds) {
        regole(ds);
        visti.push_back(Int("select Valore from ContatoriGestione where idGestione=3 and Contatore='M1'"));
        visti.push_back(Int("select count(*) from Gestioni where idGestione=3 and bErroreRiparto=" + Engine->SqlTrue()));
        // Thrown after the rules, so what they have done is already in the database and the whole
        // post has to be undone.
        if (rifiuta)
            throw db::EDatabaseError("rifiutato");
    };
    const auto registra = [&](int capitolo) {
        consuntivo->Append();
        SetFieldAsInt(consuntivo, "idCapitolo", capitolo);
        SetFieldAsInt(consuntivo, "idPersona", 70);
        SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(1000000));
        consuntivo->Post();
        return GetFieldAsInt(consuntivo, "idMovimento");
    };
    const int primo = registra(10);
    // Neither was written while the rules ran. Writing them last keeps the shared rows of counter
    // and account locked for a short time, and other users wait less.
    EXPECT_EQ(visti, (std::vector<long long>{0, 0}));
    EXPECT_EQ(GetFieldAsInt(consuntivo, "Numero"), 1);
    EXPECT_EQ(Int("select Numero from Movimenti where idMovimento=" + std::to_string(primo)), 1);
    EXPECT_EQ(Int("select count(*) from Gestioni where idGestione=3 and bErroreRiparto=" + Engine->SqlTrue()), 1);

    // The collection, changed and given its expense entry inside its rules: 2 and 3.
    visti.clear();
    const int incasso = registra(14);
    // Three posts of two values each: the collection, its change when the 2.00 is taken off, and
    // the expense entry. The counter reads 1 in each of them, left by the first entry, and the
    // account is already marked; the numbers 2 and 3 come after.
    EXPECT_EQ(visti, std::vector<long long>(6, 1));
    EXPECT_EQ(GetFieldAsInt(consuntivo, "Numero"), 2);
    EXPECT_EQ(Int("select Numero from Movimenti where idMovimentoBaseSpese=" + std::to_string(incasso) +
                  " and idMovimento<>" + std::to_string(incasso)),
              3);

    rifiuta = true;
    EXPECT_THROW(registra(10), db::EDatabaseError);
    consuntivo->Cancel();
    rifiuta = false;
    // The counter stays at 3, the number of the expense entry, and the next entry takes 4: a
    // failed post leaves no hole in the numbering.
    EXPECT_EQ(Int("select Valore from ContatoriGestione where idGestione=3 and Contatore='M1'"), 3);
    const int quarto = registra(10);
    EXPECT_EQ(GetFieldAsInt(consuntivo, "Numero"), 4);
    // An entry waiting for its number must not keep a provisional one: after the posts no entry
    // has a number of zero or below.
    EXPECT_EQ(Int("select count(*) from Movimenti where Numero<=0"), 0);

    // The number held is the one stored: the entry is changed again without a conflict.
    consuntivo->Edit();
    SetFieldAsString(consuntivo, "NoteBrevi", "di nuovo");
    consuntivo->Post();
    EXPECT_EQ(Text("select NoteBrevi from Movimenti where idMovimento=" + std::to_string(quarto)), "di nuovo");

    // Receipts: asked for on the entry, each its own number, taken with the entry's save: a save that fails
    // takes its number back, and the next receipt has it.
    ASSERT_TRUE(LocateId(consuntivo, "idMovimento", quarto));
    consuntivo->Edit();
    rifiuta = true;
    // Numbering the receipt saves the entry in the same step, so the refusal reaches this call.
    // The field on the row goes back to 0 as well, or a later save would store a number that was
    // not given.
    EXPECT_THROW(Gestione.NumeraRicevuta(consuntivo), db::EDatabaseError);
    rifiuta = false;
    EXPECT_EQ(GetFieldAsInt(consuntivo, "Ricevuta"), 0);
    consuntivo->Cancel();
    EXPECT_EQ(Int("select coalesce(max(Valore),0) from ContatoriGestione where idGestione=3 and Contatore='R'"), 0);
    EXPECT_EQ(Int("select count(*) from Movimenti where Ricevuta<>0"), 0);
    // Receipts have a counter of their own, R, and take 1 and 2 in the order in which they are
    // asked for, although the entries are numbers 1 and 4.
    for (const int id : {primo, quarto}) {
        ASSERT_TRUE(LocateId(consuntivo, "idMovimento", id));
        consuntivo->Edit();
        Gestione.NumeraRicevuta(consuntivo);
        consuntivo->Post();
    }
    EXPECT_EQ(Int("select Ricevuta from Movimenti where idMovimento=" + std::to_string(primo)), 1);
    EXPECT_EQ(Int("select Ricevuta from Movimenti where idMovimento=" + std::to_string(quarto)), 2);
    EXPECT_EQ(GetFieldAsInt(consuntivo, "Ricevuta"), 2);
    EXPECT_EQ(Int("select Valore from ContatoriGestione where idGestione=3 and Contatore='R'"), 2);
}

// The first entry of an account with no counter yet makes the counter and takes number 1, and the server logs no
// failed statement of the workstation's for it (its log, in the throw-away cluster's folder).
TEST_P(RegoleMovimentiTest, ANewAccountsFirstEntryIsNumberedWithoutAFailingStatement)
{
    Archivio();
    // No counter row at all, as for an account just made. The first number must create it.
    Exec("delete from ContatoriGestione where idGestione=3");
    std::string log;
    std::uintmax_t prima = 0;
    std::string sessione;
    if (IsPostgres()) {
        const std::string chiave = "Data Source=";
        const std::size_t inizio = ConnectionString.find(chiave);
        ASSERT_NE(inizio, std::string::npos) << ConnectionString;
        const std::size_t fine = ConnectionString.find(';', inizio);
        // The folder is the text between the key and the next semicolon. Without a semicolon the
        // length asked for goes past the end, and substr stops at the end of the string.
        log = ConnectionString.substr(inizio + chiave.size(), fine - inizio - chiave.size()) + "/server.log";
        ASSERT_TRUE(std::filesystem::exists(log)) << log;
        // The size now is where the reading will start, so lines logged while the archive was made
        // are left out.
        prima = std::filesystem::file_size(log);
        // The process number of the workstation's own connection in brackets, as the log's lines
        // carry it. Failures of other sessions on the same server are not counted.
        sessione = "[" + std::to_string(Int("select pg_backend_pid()")) + "]";
    }
    db::TADOTable* consuntivo = Consuntivo();
    // The first turn makes the counter and the second finds it, so both ways are gone through
    // before the log is read.
    for (const int atteso : {1, 2}) {
        consuntivo->Append();
        SetFieldAsInt(consuntivo, "idCapitolo", 10);
        SetFieldAsInt(consuntivo, "idPersona", 70);
        SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(1000000));
        consuntivo->Post();
        EXPECT_EQ(GetFieldAsInt(consuntivo, "Numero"), atteso);
    }
    EXPECT_EQ(Int("select Valore from ContatoriGestione where idGestione=3 and Contatore='M1'"), 2);
    // On SQLite there is no server log, and the check on the numbers is the whole test.
    if (log.empty())
        return;
    std::ifstream file(log);
    file.seekg(static_cast<std::streamoff>(prima));
    std::string riga;
    while (std::getline(file, riga))
        EXPECT_FALSE(riga.find(sessione) != std::string::npos && riga.find("ERROR") != std::string::npos) << riga;
}

// A post inside its caller's unit of work commits nothing of its own: undone with it, it leaves no entry, no
// number taken and no balance moved.
TEST_P(RegoleMovimentiTest, APostInsideAnOpenUnitOfWorkIsUndoneWithIt)
{
    Archivio();
    damCondominio->tblConti->Open();
    db::TADOTable* movcc = Tabella(damCondominio, "tblMovCC");
    movcc->SetFiltered(false);
    db::TADOTable* consuntivo = Consuntivo();
    const auto registra = [consuntivo] {
        consuntivo->Append();
        SetFieldAsInt(consuntivo, "idCapitolo", 10);
        SetFieldAsInt(consuntivo, "idPersona", 70);
        SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(1000000));
        consuntivo->Post();
    };
    // One entry and one registration outside the unit of work, so that the checks can tell what is
    // undone from what was there before.
    registra();
    Incassa(movcc);
    {
        // With a unit of work already open the two posts join it and do not commit. The Rollback
        // takes back the entry, its number, the registration and the 100.00 on the account
        // together.
        clsTransaction lavoro(*Engine);
        registra();
        Incassa(movcc);
        lavoro.Rollback();
    }
    EXPECT_EQ(Int("select count(*) from Movimenti where Tipo=1 and Numero=2"), 0);
    EXPECT_EQ(Int("select Valore from ContatoriGestione where idGestione=3 and Contatore='M1'"), 1);
    EXPECT_EQ(Saldo(30), 1000000);
    EXPECT_EQ(Int("select count(*) from MovCC"), 1);
    // The number 2 that was undone is given again, and the balance goes from 100.00 to 200.00 as
    // if the posts in between had not been made.
    registra();
    EXPECT_EQ(GetFieldAsInt(consuntivo, "Numero"), 2);
    Incassa(movcc);
    EXPECT_EQ(Saldo(30), 2000000);
}

TEST_P(RegoleMovimentiTest, ARegistrationWithoutTheIgnoreFlagCountsInTheBalance)
{
    Archivio({"insert into Conti(idConto,idCondominio,Nome,Tipo) values(34,1,'Senza flag',1)",
              "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) "
              "values(1,34,40,'2025-03-01',20,null)",
              "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) "
              "values(1,34,40,'2025-03-02',3,0)",
              "insert into MovCC(idCondominio,idConto,idCausale,Data,Importo,IgnoraMovCC) "
              "values(1,34,41,'2025-03-03',99,1)"});
    // The 20.00 with the flag empty and the 3.00 with the flag at 0 both count: -23.00. A plain
    // comparison with 0 would drop the empty one, since null compares as neither true nor false.
    // The 99.00 with the flag at 1 stays out.
    EXPECT_EQ(CalcolaSaldoConto(34, db::TDateTime(), false).Val, -230000);
    EXPECT_EQ(CalcolaSaldoConto(34, Giorno(2025, 3, 1), false).Val, -200000);
}

// A withholding's payment without its tax code asks for it and keeps what is typed; one with its code asks nothing.
TEST_P(RegoleMovimentiTest, AWithholdingPaymentWithoutItsTaxCodeAsksForIt)
{
    Archivio();
    damCondominio->tblConti->Open();
    db::TADOTable* movcc = Tabella(damCondominio, "tblMovCC");
    movcc->SetFiltered(false);
    std::vector<std::string> domande;
    // Makes a withholding payment with the code given and returns the code stored, so what was
    // typed in the dialog is checked in the database and not on the row.
    const auto versa = [&](const char* codice) {
        movcc->Append();
        SetFieldAsInt(movcc, "idConto", 30);
        SetFieldAsInt(movcc, "idCausale", 44);
        SetFieldAsDateTime(movcc, "Data", Giorno(2025, 4, 16).Val);
        SetFieldAsCurrency(movcc, "Importo", db::Currency::FromScaled(100000));
        SetFieldAsString(movcc, "CodiceTributoF24", codice);
        movcc->Post();
        return Text("select CodiceTributoF24 from MovCC where idMovCC=" + std::to_string(GetFieldAsInt(movcc, "idMovCC")));
    };
    // One answer is queued for two payments. The first has a blank for a code, which counts as
    // none, and uses it; the second has its code and must not ask.
    support::Answer(
        [&domande](vcl::TModalCall& call) {
            domande.push_back(call.Kind.toStdString() + " " + call.Text.toStdString());
            call.Value = QStringLiteral("1040");
            return 1;
        },
        "codice");
    EXPECT_EQ(versa(" "), "1040");
    EXPECT_EQ(domande, std::vector<std::string>{"InputBox Codice tributo"});
    EXPECT_EQ(versa("1019"), "1019");
    EXPECT_EQ(domande.size(), 1u) << "a code given is not asked";
}

TEST_P(RegoleMovimentiTest, AFailedPaymentRegistrationIsUndoneAndReportedWithItsReason)
{
    Archivio({"insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,idFornitore,"
              "Importo,Ritenuta,Data) values(600,2,3,1,50,0,15,50,1000,200,'2025-03-05')",
              "insert into MovCU(idMovimento,idEsercizio,CU00,CU09) values(600,2,'1040',200)"});
    // The withholding payment, registered after the payment itself, is refused.
    db::TADOConnection connessione(ConnectionString);
    connessione.Open();
    if (IsPostgres()) {
        connessione.Execute("create function rifiuta() returns trigger as $$ begin raise exception 'rifiutato'; "
                            "end $$ language plpgsql");
        connessione.Execute("create trigger rifiuta before insert on MovCC for each row when (new.idCausale=44) "
                            "execute function rifiuta()");
    } else {
        connessione.Execute("create trigger rifiuta before insert on MovCC when new.idCausale=44 begin "
                            "select raise(abort,'rifiutato'); end");
    }
    connessione.Close();
    db::TADOTable* consuntivo = Consuntivo();
    ASSERT_TRUE(LocateId(consuntivo, "idMovimento", 600));
    // Two dialogs are answered: the supplier's payment with a typed date, then the withholding
    // with the date proposed. Both are needed for the failure to come after the first payment has
    // been written.
    ConfermaData(Titoli, QStringLiteral("20/03/2025"));
    ConfermaData(Titoli, QString());
    try {
        damEsercizio->RegistraMovimentoCC(30);
        ADD_FAILURE() << "registrazione fallita senza avviso";
    } catch (const std::runtime_error& errore) {
        const std::string testo = errore.what();
        // The message begins with the engine's own words and has the database's reason inside. The
        // reason is searched for and not compared whole, because the two databases word it
        // differently.
        EXPECT_EQ(testo.rfind("Non riesco a registrare il pagamento in conto corrente: ", 0), 0u) << testo;
        EXPECT_NE(testo.find("rifiutato"), std::string::npos) << testo;
    }
    // The payment of 800.00, already inserted when the withholding was refused, is undone with it,
    // and the entry does not show as paid.
    EXPECT_EQ(Int("select count(*) from MovCC where idMovimento=600"), 0);
    EXPECT_EQ(Int("select coalesce(Pagato,0)*10000 from Movimenti where idMovimento=600"), 0);

    // An entry whose withholding cannot be brought up to date registers no payment and says why.
    Exec("update Movimenti set Ritenuta=150 where idMovimento=600");
    // The withholding rows add up to 200.00 and the entry now says 150.00, so paying it has to
    // write the total first. The new trigger refuses just that, and on PostgreSQL it uses the
    // function made before.
    connessione.Open();
    connessione.Execute("drop trigger rifiuta" + std::string(IsPostgres() ? " on MovCC" : ""));
    connessione.Execute(IsPostgres() ? "create trigger rifiuta before update on Movimenti for each row when "
                                       "(new.Ritenuta<>old.Ritenuta) execute function rifiuta()"
                                     : "create trigger rifiuta before update on Movimenti when "
                                       "new.Ritenuta<>old.Ritenuta begin select raise(abort,'rifiutato'); end");
    connessione.Close();
    consuntivo->Refresh();
    ASSERT_TRUE(LocateId(consuntivo, "idMovimento", 600));
    Messaggi.clear();
    RispondiMessaggio(Messaggi);
    // No dialog is queued: the call ends before it asks for a date. Paying with the old total
    // would give the supplier 850.00 in place of 800.00.
    EXPECT_FALSE(damEsercizio->RegistraMovimentoCC(30));
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Non ho aggiornato la Ritenuta del Movimento."});
    EXPECT_EQ(Int("select count(*) from MovCC where idMovimento=600"), 0);
    EXPECT_EQ(Int("select Ritenuta*10000 from Movimenti where idMovimento=600"), 1500000);
}

TEST_P(RegoleMovimentiTest, CollectionExpensesPaymentsAndWithholding)
{
    Archivio({"insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,idFornitore,"
              "Importo,Ritenuta,Data) values(600,2,3,1,50,0,15,50,1000,200,'2025-03-05')",
              "insert into MovCU(idMovimento,idEsercizio,CU00,CU09) values(600,2,'1040',200)",
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,idFornitore,"
              "Importo,Data) values(601,2,3,1,51,0,10,50,1220,'2025-03-05')"});
    // The supplier's own code is three blanks, which count as none, so the code of its type is
    // given.
    EXPECT_EQ(Utf8(CodiceTributoFornitore(50)), "1040");

    // Collection expenses taken off the entry and charged once.
    db::TADOTable* consuntivo = Consuntivo();
    consuntivo->Append();
    SetFieldAsInt(consuntivo, "idCapitolo", 14);
    SetFieldAsInt(consuntivo, "idPersona", 70);
    SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(1000000));
    consuntivo->Post();
    const int incasso = GetFieldAsInt(consuntivo, "idMovimento");
    // Chapter 14 takes 2.00 as collection expenses: 100.00 is stored as 98.00, and an entry of
    // 2.00 under chapter 13 names this one as its base.
    EXPECT_EQ(GetFieldAsCurrency(consuntivo, "Importo").Val, 980000);
    const std::string spese = "select count(*) from Movimenti where idCapitolo=13 and Importo=2 and idPersona=70 and "
                              "idMovimentoBaseSpese=" + std::to_string(incasso);
    EXPECT_EQ(Int(spese), 1);
    // Saved a second time without a change of amount. The expense entry already there tells that
    // the 2.00 has been taken; otherwise the amount would fall to 96.00 and a second expense entry
    // appear.
    consuntivo->Edit();
    SetFieldAsString(consuntivo, "NoteBrevi", "di nuovo");
    consuntivo->Post();
    EXPECT_EQ(Int(spese), 1);
    EXPECT_EQ(Int("select Importo*10000 from Movimenti where idMovimento=" + std::to_string(incasso)), 980000);

    // Payment of 800.00 on 20/03/2025 and its withholding of 200.00 on 16/04/2025.
    consuntivo->Refresh();
    ASSERT_TRUE(LocateId(consuntivo, "idMovimento", 600));
    ConfermaData(Titoli, QStringLiteral("20/03/2025"));
    ConfermaData(Titoli, QString());
    damEsercizio->RegistraMovimentoCC(30);
    EXPECT_EQ(Titoli, (std::vector<std::string>{"Registro il pagamento o l'incasso", "Versamento ritenuta"}));
    // The supplier gets 1,000.00 less the 200.00 withheld, and this row has no tax code. The code
    // is on the withholding's own row, dated on the proposed 16/04/2025.
    EXPECT_EQ(Int("select Importo*10000 from MovCC where idMovimento=600 and idCausale=40 and Data='2025-03-20' "
                  "and CodiceTributoF24 is null"),
              8000000);
    EXPECT_EQ(Int("select count(*) from MovCC where idMovimento=600 and idCausale=44 and Data='2025-04-16' and "
                  "CodiceTributoF24='1040' and Importo=200"),
              1);
    // 800.00 and 200.00 both leave the bank account: the whole cost of the entry, in two
    // registrations.
    EXPECT_EQ(Saldo(30), -10000000);
    EXPECT_EQ(Int("select PagatoRit*10000 from Movimenti where idMovimento=600"), 2000000);

    // Withholding values from the supplier's type, asked of nobody while the automatic flag holds.
    ASSERT_TRUE(LocateId(consuntivo, "idMovimento", 601));
    db::TADOTable* ritenute = Tabella(damEsercizio, "tblMovCU");
    damEsercizio->bNoChiediRitenuta = true;
    EXPECT_TRUE(ChiediPercentualiRitenuta(ritenute, consuntivo));
    damEsercizio->bNoChiediRitenuta = false;
    const std::string riga = " from MovCU where idMovimento=601";
    EXPECT_EQ(Int("select count(*)" + riga), 1);
    // From 1,220.00 at 22 % the taxable part is 1,220 / 1.22 = 1,000.00 and the VAT 220.00. Inside
    // the 1,000.00 is the 4 % fund: 1,000 / 1.04 = 961.54 is the fee and 38.46 the fund. The
    // withholding is 20 % of 961.54, rounded to 192.31.
    EXPECT_EQ(Int("select Imponibile*10000" + riga), 10000000);
    EXPECT_EQ(Int("select IVA*10000" + riga), 2200000);
    EXPECT_EQ(Int("select ContributoCassa*10000" + riga), 384600);
    EXPECT_EQ(Int("select CU04*10000" + riga), 9615400);
    EXPECT_EQ(Int("select CU08*10000" + riga), 9615400);
    EXPECT_EQ(Int("select CU09*10000" + riga), 1923100);
    EXPECT_EQ(Text("select CU00" + riga), "1040");
    EXPECT_EQ(Text("select CU01" + riga), "A");
    EXPECT_EQ(Int("select Ritenuta*10000 from Movimenti where idMovimento=601"), 1923100);
}

TEST_P(RegoleMovimentiTest, AFailureInTheWithholdingPaymentsUndoesThePostWhole)
{
    Archivio({"insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,idFornitore,"
              "Importo,Ritenuta,Data) values(600,2,3,1,50,0,15,50,1000,200,'2025-03-05')",
              "insert into MovCU(idMovimento,idEsercizio,CU00,CU09) values(600,2,'1040',200)"});
    // The trigger refuses the registrations that have a tax code, that is the withholding's, and
    // lets the supplier's payment through.
    if (IsPostgres()) {
        Exec("create function guasto() returns trigger language plpgsql as $$ begin if new.codicetributof24 is not "
             "null then raise exception 'guasto iniettato'; end if; return new; end $$");
        Exec("create trigger guasto before insert on MovCC for each row execute function guasto()");
    } else {
        sqlEngine->GetConnection()->Execute("create trigger guasto before insert on MovCC when "
                                            "new.CodiceTributoF24 is not null begin select "
                                            "raise(abort,'guasto iniettato'); end");
    }
    const long long contatore = Int("select count(*) from ContatoriGestione");
    db::TADOTable* consuntivo = Consuntivo();
    ASSERT_TRUE(LocateId(consuntivo, "idMovimento", 600));
    // The chapter pays by itself, so posting a change to the entry also registers its payments,
    // inside the same post.
    consuntivo->Edit();
    SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(12000000));
    ConfermaData(Titoli, QStringLiteral("20/03/2025"));
    ConfermaData(Titoli, QString());
    EXPECT_ANY_THROW(consuntivo->Post());
    // Both dialogs were reached, so the first payment had been made when the second failed. It has
    // to disappear together with the changed amount.
    EXPECT_EQ(Titoli.size(), 2u);
    // The row is still being edited and shows the 1,200.00 typed, while the database has the old
    // 1,000.00: nothing the user typed is lost and nothing is half stored.
    EXPECT_EQ(consuntivo->State(), db::TDataSetState::dsEdit);
    EXPECT_EQ(GetFieldAsCurrency(consuntivo, "Importo").Val, 12000000);
    EXPECT_EQ(Int("select Importo*10000 from Movimenti where idMovimento=600"), 10000000);
    EXPECT_EQ(Int("select count(*) from MovCC"), 0);
    EXPECT_EQ(Saldo(30), 0);
    EXPECT_EQ(Int("select count(*) from ContatoriGestione"), contatore);

    // A new entry whose payment fails leaves no row and stays in insert with what was typed.
    consuntivo->Cancel();
    // The second trigger refuses whatever goes into the registrations, so a new entry without
    // withholding fails at its first and only payment.
    if (IsPostgres()) {
        Exec("create function guasto2() returns trigger language plpgsql as $$ begin raise exception 'guasto'; "
             "end $$");
        Exec("create trigger guasto2 before insert on MovCC for each row execute function guasto2()");
    } else {
        sqlEngine->GetConnection()->Execute(
            "create trigger guasto2 before insert on MovCC begin select raise(abort,'guasto'); end");
    }
    consuntivo->Append();
    SetFieldAsInt(consuntivo, "idCapitolo", 15);
    SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(70000));
    ConfermaData(Titoli, QString());
    EXPECT_ANY_THROW(consuntivo->Post());
    // One dialog more than before, as this entry has no withholding to pay.
    EXPECT_EQ(Titoli.size(), 3u);
    EXPECT_EQ(consuntivo->State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(GetFieldAsCurrency(consuntivo, "Importo").Val, 70000);
    EXPECT_EQ(GetFieldAsInt(consuntivo, "idCapitolo"), 15);
    // The entry written by SQL alone: the row of the new one, inserted before its payment, is
    // undone too.
    EXPECT_EQ(Int("select count(*) from Movimenti"), 1);
    EXPECT_EQ(Int("select count(*) from ContatoriGestione"), contatore);
    consuntivo->Cancel();
}

// An entry of an automatically paid chapter is paid as it is saved, and shows itself paid.
TEST_P(RegoleMovimentiTest, AnAutomaticallyPaidEntryShowsItsPaymentOnceSaved)
{
    Archivio({});
    db::TADOTable* consuntivo = Consuntivo();
    consuntivo->Append();
    SetFieldAsInt(consuntivo, "idCapitolo", 15);
    SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(70000));
    // The one dialog of an entry without withholding. Its answer has to be queued before the post,
    // which opens it.
    ConfermaData(Titoli, QStringLiteral("20/03/2025"));
    consuntivo->Post();
    EXPECT_EQ(Titoli, std::vector<std::string>{"Registro il pagamento o l'incasso"});
    const std::string id = std::to_string(GetFieldAsInt(consuntivo, "idMovimento"));
    EXPECT_EQ(Int("select count(*) from MovCC where Importo*10000=70000 and Data='2025-03-20' and idMovimento=" + id), 1);
    EXPECT_EQ(Int("select Pagato*10000 from Movimenti where idMovimento=" + id), 70000);
    EXPECT_EQ(Saldo(30), -70000);
    // The payment is the year's register's first, shown with its number.
    EXPECT_EQ(Int("select Progressivo from MovCC where idEsercizioReg=2 and idMovimento=" + id), 1);
    db::TADOTable* registrazioni = Tabella(damEsercizio, "tblMovCCMovCons");
    // Not refreshed by the test: the list of the entry's payments must have the new one as soon as
    // the post returns.
    ASSERT_FALSE(registrazioni->IsEmpty());
    EXPECT_EQ(GetFieldAsInt(registrazioni, "Progressivo"), 1);
    // Another, after it, the next.
    consuntivo->Append();
    SetFieldAsInt(consuntivo, "idCapitolo", 15);
    SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(30000));
    ConfermaData(Titoli, QStringLiteral("21/03/2025"));
    consuntivo->Post();
    const std::string altro = std::to_string(GetFieldAsInt(consuntivo, "idMovimento"));
    EXPECT_EQ(Int("select Progressivo from MovCC where idEsercizioReg=2 and idMovimento=" + altro), 2);
    ASSERT_FALSE(registrazioni->IsEmpty());
    EXPECT_EQ(GetFieldAsInt(registrazioni, "Progressivo"), 2);
}

// An entry posted on the card, actual or budget, with its amount or without, duplicated, leaves no amount or flag
// empty: the archive's repair finds nothing to write.
TEST_P(RegoleMovimentiTest, APostedEntryLeavesNoAmountOrFlagEmpty)
{
    Archivio({});
    const std::string vuoti = "select count(*) from Movimenti where (Importo is null or Pagato is null or PagatoRit "
                              "is null or Ritenuta is null or Derivato is null or bNonRipartire is null or bIgnora is "
                              "null or bNoCC is null or bNoStato is null or bNoAC is null)";
    // An Importo of -1 means that no amount is typed; the entry is then expected to store 0, which
    // is what the larger of -1 and 0 gives.
    const struct {
        db::TADOTable* Righe;
        long long Importo;
    } casi[] = {{Consuntivo(), 125000}, {Consuntivo(), -1}, {Preventivo(), 33300}};
    for (const auto& caso : casi) {
        caso.Righe->Append();
        SetFieldAsInt(caso.Righe, "idCapitolo", 10);
        if (caso.Importo >= 0)
            SetFieldAsCurrency(caso.Righe, "Importo", db::Currency::FromScaled(caso.Importo));
        caso.Righe->Post();
        const std::string id = std::to_string(GetFieldAsInt(caso.Righe, "idMovimento"));
        // Looks at the whole table, so the entries of the earlier turns are checked again.
        EXPECT_EQ(Int(vuoti), 0) << caso.Importo;
        EXPECT_EQ(Int("select round(Importo*10000) from Movimenti where idMovimento=" + id),
                  std::max(caso.Importo, 0LL));
    }
    // A copy of an entry of an old archive, its amounts left empty.
    Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(600,2,3,1,50,null,10,12.5,'2025-03-05')");
    db::TADOTable* consuntivo = Consuntivo();
    consuntivo->Refresh();
    ASSERT_TRUE(LocateId(consuntivo, "idMovimento", 600));
    support::AnswerWith(vcl::IDYES, "duplico");
    ASSERT_TRUE(DuplicaMovimento(consuntivo));
    const std::string copia = std::to_string(GetFieldAsInt(consuntivo, "idMovimento"));
    ASSERT_NE(copia, "600");
    // Kept to the copy, since entry 600, written by SQL with its totals empty, stays as it was:
    // the copy is completed and the source is not repaired.
    EXPECT_EQ(Int(vuoti + " and idMovimento=" + copia), 0);
    EXPECT_EQ(Int("select round(Importo*10000) from Movimenti where idMovimento=" + copia), 125000);
}

// A chapter's entries paid at once, or an entry by itself: an entry's withholding total stored behind its rows pays
// the supplier the net of what the rows say and registers their withholding.
TEST_P(RegoleMovimentiTest, AChaptersEntriesPaidAtOnceTakeTheWithholdingTheirRowsAddUpTo)
{
    Archivio({"insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,idFornitore,"
              "Importo,Ritenuta,Data) values(600,2,3,1,50,0,15,50,1000,0,'2025-03-05')",
              "insert into MovCU(idMovimento,idEsercizio,CU00,CU09) values(600,2,'1040',200)",
              "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,idFornitore,"
              "Importo,Ritenuta,Data) values(601,2,3,1,51,0,15,50,500,0,'2025-03-06')",
              "insert into MovCU(idMovimento,idEsercizio,CU00,CU09) values(601,2,'1040',100)"});
    int conto = 30;
    const db::TDateTime data = db::EncodeDateTime({2025, 3, 20});
    // The entry by itself first: the chapter's payment then finds it paid.
    EXPECT_TRUE(CreaPagamentiMovimenti(601, false, true, conto, &data, clsString(), false, 0, 0));
    // Paying 601 by its id leaves the other entry of the same chapter alone.
    EXPECT_EQ(Int("select count(*) from MovCC where idMovimento=600"), 0);
    // With 0 for the entry the call goes through chapter 15 of account 3. It pays 600 and passes
    // over 601, which is already paid.
    EXPECT_TRUE(CreaPagamentiMovimenti(0, false, true, conto, &data, clsString(), false, 15, 3));
    // The entries say 0 and their rows say 200.00 and 100.00. The suppliers get 1,000 - 200 =
    // 800.00 and 500 - 100 = 400.00. Paid on the stored totals, they would get the full amounts
    // and no withholding would be registered.
    for (const auto& [id, netto, ritenuta] : {std::tuple{"600", 8000000, 2000000}, std::tuple{"601", 4000000, 1000000}}) {
        SCOPED_TRACE(id);
        const std::string movimento = std::string(" where idMovimento=") + id;
        EXPECT_EQ(Int("select Importo*10000 from MovCC" + movimento + " and idCausale=40"), netto);
        EXPECT_EQ(Int("select Importo*10000 from MovCC" + movimento + " and idCausale=44 and CodiceTributoF24='1040'"),
                  ritenuta);
        // Two registrations for each, the net and the withholding. For 601 this also shows that
        // the payment of the whole chapter did not pay it a second time.
        EXPECT_EQ(Int("select count(*) from MovCC" + movimento), 2);
        EXPECT_EQ(RigheMostrate("select Verificato,IgnoraMovCC,idEsercizioReg from MovCC" + movimento),
                  (std::vector<std::string>{"0 | 0 | 2", "0 | 0 | 2"}))
            << "not yet checked, in the balances and in the year's register";
        EXPECT_EQ(Int("select Ritenuta*10000 from Movimenti" + movimento), ritenuta);
        EXPECT_EQ(Text("select Descrizione from MovCC" + movimento + " and idCausale=40"),
                  "Pagamento a Fornitore per: Compensi");
    }
    // A payment deleted from the registrations leaves its entry to pay again.
    const std::string pagato = "select round(Pagato*10000) from Movimenti where idMovimento=601";
    ASSERT_EQ(Int(pagato), 4000000);
    damCondominio->tblConti->Open();
    ASSERT_TRUE(LocateId(damCondominio->tblConti, "idConto", 30));
    db::TADOTable* movcc = Tabella(damCondominio, "tblMovCC");
    movcc->SetFiltered(false);
    movcc->Refresh();
    ASSERT_TRUE(LocateId(movcc, "idMovCC", Int("select idMovCC from MovCC where idMovimento=601 and idCausale=40")));
    movcc->Delete();
    // Deleting the registration from the account's list, and not from the entry's card, still
    // brings the entry's paid total back to 0.
    EXPECT_EQ(Int(pagato), 0);
    // A chapter that collects describes its registration as a collection; one that pays, as a payment.
    for (const auto& [segno, descrizione] : {std::pair{1, "Compensi"}, std::pair{-1, "Pagamento a Fornitore per: Compensi"}}) {
        Exec("update Capitoli set Segno=" + std::to_string(segno) + " where idCapitolo=15");
        // Removes what the turn before made, so that each sign starts with an entry not yet paid.
        Exec("delete from MovCC where idMovimento=602");
        Exec("delete from Movimenti where idMovimento=602");
        Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Ritenuta,"
             "Data) values(602,2,3,1,52,0,15,30,0,'2025-03-07')");
        // The causal is the same in both turns and so is the entry, so the description depends on
        // the sign of the chapter.
        EXPECT_TRUE(CreaPagamentiMovimenti(602, false, true, conto, &data, clsString(), false, 0, 0)) << segno;
        EXPECT_EQ(Text("select Descrizione from MovCC where idMovimento=602"), descrizione) << segno;
    }
}

// The payment's date is stored as typed, years 1900 to 9999 on both databases, or refused saying what was typed and
// why, with no payment registered.
TEST_P(RegoleMovimentiTest, ThePaymentsDateIsStoredAsTypedOrRefusedSayingWhy)
{
    Archivio({});
    db::TADOTable* consuntivo = Consuntivo();
    // A null Registrata is a date that is refused; a null Detto is one that is taken without a
    // word. A two-digit year is read in this century, so 15.03.25 is 15/03/2025. 29/02/2400 exists
    // because 2400 is a leap year, and it is merely outside the year in use.
    const struct {
        const char* Scritta;
        const char* Registrata;
        const char* Detto;
    } casi[] = {
        {"15.03.25", "15/03/2025", nullptr},
        {"2025-03-16", "16/03/2025", nullptr},
        {"29/02/2400", "29/02/2400", "fuori dall'Esercizio 2025"},
        {"31/12/9999", "31/12/9999", "fuori dall'Esercizio 2025"},
        {"16/12/202", nullptr, "'16/12/202' non \xC3\xA8 una data valida: l'anno 202 non \xC3\xA8 tra il 1900 e il 9999"},
        {"01/01/0001", nullptr, "'01/01/0001' non \xC3\xA8 una data valida: l'anno 1 non \xC3\xA8 tra il 1900 e il 9999"},
        {"15/03/25 abc", nullptr,
         "'15/03/25 abc' non \xC3\xA8 una data valida: dopo la data c'\xC3\xA8 'abc', che non \xC3\xA8 un'ora"},
    };
    for (const auto& caso : casi) {
        std::vector<std::string> detti;
        consuntivo->Append();
        SetFieldAsInt(consuntivo, "idCapitolo", 15);
        SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(70000));
        ConfermaData(Titoli, QString::fromUtf8(caso.Scritta));
        // The same handler serves the question about a date outside the year, where Yes lets it
        // through, and the notice of a refused date, where the answer does not change the outcome.
        if (caso.Detto != nullptr)
            support::Answer(
                [&detti](vcl::TModalCall& call) {
                    detti.push_back(call.Text.toStdString());
                    return static_cast<int>(vcl::IDYES);
                },
                "conferma o rifiuto");
        // The post does not throw in any of the cases. A refused payment date leaves the entry
        // saved and unpaid, so the id is read for those too.
        consuntivo->Post();
        const std::string id = std::to_string(GetFieldAsInt(consuntivo, "idMovimento"));
        if (caso.Detto != nullptr) {
            ASSERT_EQ(detti.size(), 1u) << caso.Scritta;
            EXPECT_NE(detti[0].find(caso.Detto), std::string::npos) << detti[0];
        }
        if (caso.Registrata == nullptr) {
            EXPECT_EQ(Int("select count(*) from MovCC where idMovimento=" + id), 0) << caso.Scritta;
            continue;
        }
        EXPECT_EQ(Int("select count(*) from MovCC where Data is not null and idMovimento=" + id), 1) << caso.Scritta;
        EXPECT_EQ(condavero::TestoData(db::TDateTime{SelectDateTime("select Data from MovCC where idMovimento=" + id)}),
                  caso.Registrata)
            << caso.Scritta;
    }
}

// The supplier kinds a new archive holds: works withhold 4 % under 1019 or 1020, professionals 20 % under 1040, on
// the taxable amount of a gross 1,220.00 with 22 % VAT.
TEST_P(RegoleMovimentiTest, TheNewArchivesSupplierKindsGiveTheirWithholding)
{
    Archivio();
    ASSERT_TRUE(schema::InserisciRigheBase());
    const struct {
        int Fornitore, Movimento;
        const char* Tipo;
        const char* Codice;
        const char* Causale;
        long long Ritenuta;
    } casi[] = {{55, 711, "Imprese individuali (ritenuta 4% IRPEF)", "1019", "W", 400000},
                {56, 712, "Imprese societarie (ritenuta 4% IRES)", "1020", "W", 400000},
                {57, 713, "Professionisti (ritenuta 20%)", "1040", "A", 2000000}};
    for (const auto& caso : casi) {
        // The types are found by their description, since the ids of the rows a new archive starts
        // with are not chosen here.
        Exec("insert into Fornitori(idFornitore,Ditta,idTipo) select " + std::to_string(caso.Fornitore) +
             ",'Fornitore " + caso.Codice + "',idTipoFornitore from TipoFornitori where Tipo='" + caso.Tipo + "'");
        Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,idFornitore,"
             "Importo,Data) values(" + std::to_string(caso.Movimento) + ",2,3,1," + std::to_string(caso.Movimento) +
             ",0,10," + std::to_string(caso.Fornitore) + ",1220,'2025-03-05')");
    }
    db::TADOTable* consuntivo = Consuntivo();
    db::TADOTable* ritenute = Tabella(damEsercizio, "tblMovCU");
    damEsercizio->bNoChiediRitenuta = true;
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.Codice);
        ASSERT_TRUE(LocateId(consuntivo, "idMovimento", caso.Movimento));
        EXPECT_TRUE(ChiediPercentualiRitenuta(ritenute, consuntivo));
        const std::string riga = " from MovCU where idMovimento=" + std::to_string(caso.Movimento);
        // 1,220 / 1.22 = 1,000.00 taxable. These kinds withhold on the whole of it: 4 % is 40.00
        // and 20 % is 200.00. The professional of the common archive gives 192.31 on the same
        // invoice, because its type also has the 4 % fund.
        EXPECT_EQ(Int("select Imponibile*10000" + riga), 10000000);
        EXPECT_EQ(Int("select IVA*10000" + riga), 2200000);
        EXPECT_EQ(Int("select CU09*10000" + riga), caso.Ritenuta);
        EXPECT_EQ(Text("select CU00" + riga), caso.Codice);
        EXPECT_EQ(Text("select CU01" + riga), caso.Causale);
    }
    damEsercizio->bNoChiediRitenuta = false;
}

TEST_P(RegoleMovimentiTest, WithholdingRowsFromTheSupplierType)
{
    std::vector<std::string> righe = {
        "insert into TipoFornitori(IdTipoFornitore,Tipo,CodiceTributo,CausaleCU01,PercRitenuta,PercIVA,PercCassa,"
        "bRitenutaSuCassa,Bollo) values(61,'Sulla cassa','1040','A',20,22,4,1,0)",
        "insert into TipoFornitori(IdTipoFornitore,Tipo,CodiceTributo,CausaleCU01,PercRitenuta,PercIVA,PercCassa,"
        "bRitenutaSuCassa,Bollo) values(62,'Senza IVA','1040','A',20,0,0,0,0)",
        "insert into TipoFornitori(IdTipoFornitore,Tipo,CodiceTributo,CausaleCU01,PercRitenuta,PercIVA,PercCassa,"
        "bRitenutaSuCassa,Bollo,CodiceCU06,CodiceBollo) values(63,'Forfettari','1040','A',0,0,0,0,2,24,8)",
        "insert into Fornitori(idFornitore,Ditta,idTipo,CodiceTributoFornitore) values(51,'Cassa',61,'1038')",
        "insert into Fornitori(idFornitore,Ditta,idTipo) values(52,'Esente',62)",
        "insert into Fornitori(idFornitore,Ditta,idTipo) values(53,'Forfettario',63)",
        "insert into Fornitori(idFornitore,Ditta) values(54,'Senza tipo')",
    };
    // Importo is in whole euros, as it is written into the SQL; the amounts expected are in
    // ten-thousandths.
    struct Caso {
        int Movimento, Fornitore;
        long long Importo, Imponibile, IVA, Cassa, CU04, CU07, CU08, CU09;
        const char* Codice;
    };
    // 701 withholds on the fee alone, 20 % of 961.54. 702 withholds on the fund too, 20 % of
    // 1,000.00, under the supplier's own code. 703 has neither VAT nor fund, so the whole 500.00
    // is the base. 704 withholds nothing and takes a stamp duty of 2.00 off its 500.00, which
    // leaves 498.00. 705 is 701 with the signs turned, as for a credit note.
    const Caso casi[] = {
        {701, 50, 1220, 10000000, 2200000, 384600, 9615400, 0, 9615400, 1923100, "1040"},
        {702, 51, 1220, 10000000, 2200000, 384600, 9615400, 0, 10000000, 2000000, "1038"},
        {703, 52, 500, 5000000, 0, 0, 5000000, 0, 5000000, 1000000, "1040"},
        {704, 53, 500, 0, 0, 0, 5000000, 4980000, 0, 0, "1040"},
        {705, 50, -1220, -10000000, -2200000, -384600, -9615400, 0, -9615400, -1923100, "1040"},
    };
    for (const Caso& caso : casi)
        righe.push_back("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,"
                        "idFornitore,Importo,Data) values(" +
                        std::to_string(caso.Movimento) + ",2,3,1," + std::to_string(caso.Movimento) + ",0,10," +
                        std::to_string(caso.Fornitore) + "," + std::to_string(caso.Importo) + ",'2025-03-05')");
    righe.push_back("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,"
                    "idFornitore,Importo,Data) values(706,2,3,1,706,0,10,54,100,'2025-03-05')");
    Archivio(righe);
    db::TADOTable* consuntivo = Consuntivo();
    db::TADOTable* ritenute = Tabella(damEsercizio, "tblMovCU");
    damEsercizio->bNoChiediRitenuta = true;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Movimento);
        ASSERT_TRUE(LocateId(consuntivo, "idMovimento", caso.Movimento));
        EXPECT_TRUE(ChiediPercentualiRitenuta(ritenute, consuntivo));
        // Ordered by id because entry 704 has two rows, and the values expected are those of the
        // first.
        const std::string riga = " from MovCU where idMovimento=" + std::to_string(caso.Movimento) +
                                 " order by idMovCU";
        EXPECT_EQ(Int("select Imponibile*10000" + riga), caso.Imponibile);
        EXPECT_EQ(Int("select IVA*10000" + riga), caso.IVA);
        EXPECT_EQ(Int("select ContributoCassa*10000" + riga), caso.Cassa);
        EXPECT_EQ(Int("select CU04*10000" + riga), caso.CU04);
        EXPECT_EQ(Int("select CU07*10000" + riga), caso.CU07);
        EXPECT_EQ(Int("select CU08*10000" + riga), caso.CU08);
        EXPECT_EQ(Int("select CU09*10000" + riga), caso.CU09);
        EXPECT_EQ(Text("select CU00" + riga), caso.Codice);
    }
    // The code the supplier states comes before its type's; blanks state none; without a type there is none.
    for (const auto& [fornitore, codice] : {std::pair{50, "1040"}, std::pair{51, "1038"}, std::pair{54, ""}})
        EXPECT_EQ(Utf8(CodiceTributoFornitore(fornitore)), codice) << fornitore;
    // The flat-rate supplier gets a second row with the stamp duty and its code.
    EXPECT_EQ(Int("select count(*) from MovCU where idMovimento=704"), 2);
    // The two rows are told apart by their amount: 2.00 for the stamp duty with code 8, 498.00 for
    // the rest with code 24.
    EXPECT_EQ(Int("select CU06 from MovCU where idMovimento=704 and CU07=2"), 8);
    EXPECT_EQ(Int("select CU06 from MovCU where idMovimento=704 and CU07=498"), 24);
    damEsercizio->bNoChiediRitenuta = false;

    // No type: nothing written. Asked and cancelled: nothing written either.
    ASSERT_TRUE(LocateId(consuntivo, "idMovimento", 706));
    // False means that the supplier has no type to compute from. A dialog the user cancels further
    // down returns true, although nothing is written in either case.
    EXPECT_FALSE(ChiediPercentualiRitenuta(ritenute, consuntivo));
    ASSERT_TRUE(LocateId(consuntivo, "idMovimento", 701));
    // The row computed in the loop is removed, so that a row found after the cancelled dialog
    // could only come from it.
    Exec("delete from MovCU where idMovimento=701");
    ritenute->Refresh();
    support::Answer(
        [](vcl::TModalCall& call) {
            EXPECT_EQ(call.Kind, "frmChiediPercentuali");
            // The dialog opens with the percentage of the supplier's type already in it, written
            // with the comma.
            EXPECT_EQ(call.Fields.value("Ritenuta"), "20,00");
            return static_cast<int>(vcl::IDCANCEL);
        },
        "percentuali");
    EXPECT_TRUE(ChiediPercentualiRitenuta(ritenute, consuntivo));
    EXPECT_EQ(Int("select count(*) from MovCU where idMovimento=701"), 0);

    // A withholding row posted by hand: causal in capitals, an old year and a zero code left empty.
    ritenute->Append();
    SetFieldAsString(ritenute, "CU01", "w");
    SetFieldAsInt(ritenute, "CU02", 2014);
    SetFieldAsInt(ritenute, "CU06", 0);
    SetFieldAsCurrency(ritenute, "CU09", db::Currency::FromScaled(500000));
    ritenute->Post();
    EXPECT_EQ(Text("select CU01 from MovCU where idMovimento=701"), "W");
    EXPECT_EQ(Text("select CU02 from MovCU where idMovimento=701"), "<null>");
    EXPECT_EQ(Text("select CU06 from MovCU where idMovimento=701"), "<null>");
    // The entry's total follows its withholding rows as they are posted and deleted: 50.00 after
    // the row is saved, 0 once it is removed.
    EXPECT_EQ(Int("select Ritenuta*10000 from Movimenti where idMovimento=701"), 500000);
    ritenute->Delete();
    EXPECT_EQ(Int("select Ritenuta*10000 from Movimenti where idMovimento=701"), 0);
    // 2015, the first year the certification knows, is kept.
    ritenute->Append();
    SetFieldAsString(ritenute, "CU01", "A");
    SetFieldAsInt(ritenute, "CU02", 2015);
    ritenute->Post();
    EXPECT_EQ(Text("select CU02 from MovCU where idMovimento=701"), "2015");
    ritenute->Delete();
}

// The exempt part of an invoice stays outside the computation: 1,320.00 with 100.00 exempt is worked as the 1,220.00
// of a professional at 22 % VAT, 4 % fund and 20 % withholding (taxable 961.54, withheld 192.31; on the fund too
// 1,000.00 and 200.00), and 550.00 with 50.00 exempt and no VAT as 500.00 (withheld 100.00). The supplier is paid
// the amount less the withholding; the withholding goes to the F24 on the 16th of the next month under its code.
TEST_P(RegoleMovimentiTest, TheExemptPartOfAnInvoiceStaysOutOfTheWithholding)
{
    struct Caso {
        int Movimento, Fornitore;
        const char *Importo, *Esente;
        long long Imponibile, IVA, Cassa, CU04, CU08, CU09, Pagato;
        const char* Codice;
    };
    const Caso casi[] = {
        {721, 50, "1320", "100", 10000000, 2200000, 384600, 9615400, 9615400, 1923100, 11276900, "1040"},
        {722, 51, "1320", "100", 10000000, 2200000, 384600, 9615400, 10000000, 2000000, 11200000, "1038"},
        {723, 52, "550", "50", 5000000, 0, 0, 5000000, 5000000, 1000000, 4500000, "1040"},
    };
    std::vector<std::string> righe = {
        "insert into TipoFornitori(IdTipoFornitore,Tipo,CodiceTributo,CausaleCU01,PercRitenuta,PercIVA,PercCassa,"
        "bRitenutaSuCassa,Bollo) values(61,'Sulla cassa','1040','A',20,22,4,1,0)",
        "insert into TipoFornitori(IdTipoFornitore,Tipo,CodiceTributo,CausaleCU01,PercRitenuta,PercIVA,PercCassa,"
        "bRitenutaSuCassa,Bollo) values(62,'Senza IVA','1040','A',20,0,0,0,0)",
        "insert into Fornitori(idFornitore,Ditta,idTipo,CodiceTributoFornitore) values(51,'Cassa',61,'1038')",
        "insert into Fornitori(idFornitore,Ditta,idTipo) values(52,'Esente',62)",
    };
    // Each entry starts with a withholding row that has just its exempt part. The computation has
    // to read the figure from there, and then to fill that row.
    for (const Caso& caso : casi) {
        const std::string id = std::to_string(caso.Movimento);
        righe.push_back("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,"
                        "idFornitore,Importo,Data) values(" + id + ",2,3,1," + id + ",0,15," +
                        std::to_string(caso.Fornitore) + "," + caso.Importo + ",'2025-03-05')");
        righe.push_back("insert into MovCU(idMovimento,idEsercizio,Esente) values(" + id + ",2," + caso.Esente + ")");
    }
    Archivio(righe);
    db::TADOTable* consuntivo = Consuntivo();
    db::TADOTable* ritenute = Tabella(damEsercizio, "tblMovCU");
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.Movimento);
        const std::string id = std::to_string(caso.Movimento);
        ASSERT_TRUE(LocateId(consuntivo, "idMovimento", caso.Movimento));
        // The flag is on for the computation alone, so the percentages of the type are used
        // without asking.
        damEsercizio->bNoChiediRitenuta = true;
        EXPECT_TRUE(ChiediPercentualiRitenuta(ritenute, consuntivo));
        damEsercizio->bNoChiediRitenuta = false;
        const std::string riga = " from MovCU where idMovimento=" + id;
        // Still one row: the one with the exempt part was completed. A second row beside it would
        // count the withholding apart from the exemption.
        EXPECT_EQ(Int("select count(*)" + riga), 1);
        EXPECT_EQ(Int("select Esente*10000" + riga), std::stoll(caso.Esente) * 10000);
        EXPECT_EQ(Int("select Imponibile*10000" + riga), caso.Imponibile);
        EXPECT_EQ(Int("select IVA*10000" + riga), caso.IVA);
        EXPECT_EQ(Int("select ContributoCassa*10000" + riga), caso.Cassa);
        EXPECT_EQ(Int("select CU04*10000" + riga), caso.CU04);
        EXPECT_EQ(Int("select CU08*10000" + riga), caso.CU08);
        EXPECT_EQ(Int("select CU09*10000" + riga), caso.CU09);
        EXPECT_EQ(Int("select Ritenuta*10000 from Movimenti where idMovimento=" + id), caso.CU09);

        // Read again because the computation wrote the new withholding total in the database, and
        // the payment is worked out from the entry.
        consuntivo->Refresh();
        ASSERT_TRUE(LocateId(consuntivo, "idMovimento", caso.Movimento));
        ConfermaData(Titoli, QStringLiteral("20/03/2025"));
        ConfermaData(Titoli, QString());
        damEsercizio->RegistraMovimentoCC(30);
        const std::string pagamento = " from MovCC where idMovimento=" + id;
        // The exempt part is paid although it is not withheld on: 1,320.00 - 192.31 = 1,127.69,
        // 1,320.00 - 200.00 = 1,120.00 and 550.00 - 100.00 = 450.00.
        EXPECT_EQ(Int("select Importo*10000" + pagamento + " and idCausale=40 and Data='2025-03-20'"), caso.Pagato);
        EXPECT_EQ(Int("select Importo*10000" + pagamento + " and idCausale=44 and Data='2025-04-16' and "
                      "CodiceTributoF24='" + caso.Codice + "'"),
                  caso.CU09);
    }
}

TEST_P(RegoleMovimentiTest, TheWithholdingDateIsTheSixteenthOfTheNextMonthOnAWorkingDay)
{
    struct Caso {
        db::TDateTime Pagamento, Atteso;
    };
    // 16/11/2025 and 16/02/2025 are Sundays and give the 17th; 16/08/2025 is a Saturday and is
    // kept. Payments of December go to January of the next year, and those on the 30th or 31st
    // still go to the month right after. The hour of the payment does not change the day.
    for (const Caso& caso : {Caso{Giorno(2025, 3, 20), Giorno(2025, 4, 16)}, Caso{Giorno(2025, 5, 20), Giorno(2025, 6, 16)},
                             Caso{Giorno(2025, 10, 2), Giorno(2025, 11, 17)}, Caso{Giorno(2025, 7, 31), Giorno(2025, 8, 16)},
                             Caso{Giorno(2025, 12, 5), Giorno(2026, 1, 16)},
                             Caso{Giorno(2025, 11, 30), Giorno(2025, 12, 16)},
                             Caso{Giorno(2024, 12, 31), Giorno(2025, 1, 16)},
                             Caso{db::TDateTime{Giorno(2025, 1, 31).Val + 0.75}, Giorno(2025, 2, 17)}})
        EXPECT_EQ(DataVersamentoRitenuta(caso.Pagamento), caso.Atteso) << caso.Pagamento.Val;
    // No payment day: the program's today.
    const support::OrologioFisso orologio(2025, 1, 15, 18);
    // With no payment day the answer is today itself, not the 16th of the month after.
    EXPECT_EQ(condavero::TestoData(DataVersamentoRitenuta(db::TDateTime{})), "15/01/2025");
}

TEST_P(RegoleMovimentiTest, TheDeadlinePaymentIsRegisteredOnceAndAgainAfterItsRegistrationIsDeleted)
{
    Archivio({"insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,idFornitore,"
              "Importo,Data,NumeroDocumento,DataDocumento) values(600,2,3,1,50,0,10,50,1000,'2025-03-05','F7','2025-03-01')",
              "insert into Scadenze(idScadenza,idCondominio,idMovimento,Importo,Data,Segnala) "
              "values(90,1,600,1000,'2025-05-31',1)",
              "insert into Scadenze(idScadenza,idCondominio,idMovimento,Importo,Data,Segnala) "
              "values(91,1,600,0,'2025-06-30',1)",
              "delete from Defaults", "insert into Defaults(bAvvisoDocDuplicati) values(1)"});
    const std::string domanda = "Registro il pagamento della scadenza di 1.000,00 euro per il movimento numero 50 "
                                "'Pulizie'?";
    // A deadline not in the archive, or of no entry, asks nothing and registers nothing; "no" registers nothing.
    Exec("insert into Scadenze(idScadenza,idCondominio,Importo,Data,Segnala) values(92,1,500,'2025-05-31',1)");
    const long long prima = Int("select count(*) from MovCC");
    // Neither call has an answer queued: a missing deadline and one without an entry end with 0
    // before the question.
    EXPECT_EQ(RegistraPagamentoScadenza(999), 0);
    EXPECT_EQ(RegistraPagamentoScadenza(92), 0);
    EXPECT_EQ(Messaggi, std::vector<std::string>{});
    RispondiMessaggio(Messaggi, vcl::IDNO);
    EXPECT_EQ(RegistraPagamentoScadenza(90), 0);
    EXPECT_EQ(Messaggi, std::vector<std::string>{domanda});
    EXPECT_EQ(Int("select count(*) from MovCC"), prima);
    // After No the deadline is as before, still signalled and linked to no registration, so it can
    // be paid later.
    EXPECT_EQ(RigheMostrate("select idMovCC,Segnala from Scadenze where idScadenza=90"), std::vector<std::string>{" | 1"});
    Messaggi.clear();
    RispondiMessaggio(Messaggi, vcl::IDYES);
    // Two pickers follow the Yes. Position 0 is the account Banca; position 3 is the fourth causal
    // offered, one with sign -1, as the balance of -1,000.00 shows.
    Scegli(Titoli, 0);
    Scegli(Titoli, 3);
    const int registrazione = RegistraPagamentoScadenza(90);
    EXPECT_EQ(Messaggi, std::vector<std::string>{domanda});
    ASSERT_NE(registrazione, 0);
    EXPECT_EQ(Titoli, (std::vector<std::string>{"Scegli il Conto ", "Scegli la Causale "}));
    const std::string dove = " from MovCC where idMovCC=" + std::to_string(registrazione);
    EXPECT_EQ(Int("select Importo*10000" + dove), 10000000);
    // The registration has the date of the deadline, 31/05/2025, and not that of the entry or
    // today's.
    EXPECT_EQ(Int("select count(*)" + dove + " and Data='2025-05-31'"), 1);
    EXPECT_EQ(Int("select idMovimento" + dove), 600);
    // The deadline is linked to its registration and no longer signalled. The link is what later
    // tells that it has been paid.
    EXPECT_EQ(Int("select idScadenza from Scadenze where Segnala=0 and idMovCC=" + std::to_string(registrazione)), 90);
    EXPECT_EQ(Saldo(30), -10000000);
    EXPECT_EQ(Int("select Pagato*10000 from Movimenti where idMovimento=600"), 10000000);

    // A deadline already paid gives 0.
    RispondiMessaggio(Messaggi, vcl::IDYES);
    // Zero comes back and no picker is queued: a deadline whose registration exists is not paid
    // again.
    EXPECT_EQ(RegistraPagamentoScadenza(90), 0);

    // Deleting the registration frees the deadline; paying it again makes a new one.
    db::TADOTable* registrazioni = Tabella(damEsercizio, "tblMovCCMovCons");
    ASSERT_TRUE(LocateId(registrazioni, "idMovCC", registrazione));
    registrazioni->Delete();
    // Deleting the registration from the entry's card empties the link and turns the signal on
    // again, and the account and the paid total go back to 0. The deadline can then be paid as the
    // first time.
    EXPECT_EQ(Text("select idMovCC from Scadenze where idScadenza=90"), "<null>");
    EXPECT_EQ(Int("select count(*) from Scadenze where idScadenza=90 and Segnala=1"), 1);
    EXPECT_EQ(Saldo(30), 0);
    EXPECT_EQ(Int("select Pagato*10000 from Movimenti where idMovimento=600"), 0);
    RispondiMessaggio(Messaggi, vcl::IDYES);
    Scegli(Titoli, 0);
    Scegli(Titoli, 3);
    const int pagata = RegistraPagamentoScadenza(90);
    EXPECT_NE(pagata, 0);
    // A registration deleted where its deadline was not told (the deadline still names it) lets it be paid again.
    Exec("delete from MovCC where idMovCC=" + std::to_string(pagata));
    // The deadline still names a registration that is gone. It counts as paid only if that
    // registration exists, so the payment is asked for again and the new id replaces the old one.
    RispondiMessaggio(Messaggi, vcl::IDYES);
    Scegli(Titoli, 0);
    Scegli(Titoli, 3);
    const int ancora = RegistraPagamentoScadenza(90);
    EXPECT_NE(ancora, 0);
    EXPECT_EQ(Int("select idMovCC from Scadenze where idScadenza=90 and Segnala=0"), ancora);

    // A deadline of zero asks first.
    RispondiMessaggio(Messaggi, vcl::IDYES);
    // Two questions come in a row: the payment, answered Yes, and then the amount of zero,
    // answered No, which stops it.
    RispondiMessaggio(Messaggi, vcl::IDNO);
    EXPECT_EQ(RegistraPagamentoScadenza(91), 0);
    EXPECT_EQ(Messaggi.back(), "Registro il pagamento a zero?");

    // The same supplier document registered twice is announced, and the second entry stays.
    db::TADOTable* consuntivo = damEsercizio->tblMovimentiConsuntivo;
    // The supplier, the number F7 and the date 01/03/2025 are the same as on entry 600. The notice
    // also depends on the option set in Defaults when the archive was made.
    consuntivo->Append();
    SetFieldAsInt(consuntivo, "idCapitolo", 10);
    SetFieldAsInt(consuntivo, "idFornitore", 50);
    SetFieldAsString(consuntivo, "NumeroDocumento", "F7");
    SetFieldAsDateTime(consuntivo, "DataDocumento", Giorno(2025, 3, 1).Val);
    SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(10000));
    RispondiMessaggio(Messaggi);
    consuntivo->Post();
    // Only the beginning of the message is compared, up to the date of the document.
    EXPECT_EQ(Messaggi.back().substr(0, 95), "Avviso: hai già registrato il documento di questo Fornitore:\n\ndocumento Numero F7 del 01/03/25");
    EXPECT_EQ(Int("select count(*) from Movimenti where NumeroDocumento='F7'"), 2);
}

// Each kind of collection expenses: taken off the entry with an expense entry (-1), taken off and marked on the entry
// itself (-2), charged beside it (1); none without a kind or on the chapter itself.
TEST_P(RegoleMovimentiTest, EachKindOfCollectionExpensesTakesItsShareOnce)
{
    Archivio({"insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine,TipoSpese,idCapitoloSpese,ImportoSpese) "
              "values(16,2,'Incassi segnati','E',7,-2,13,2)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine,TipoSpese,idCapitoloSpese,ImportoSpese) "
              "values(17,2,'Incassi addebitati','E',8,1,13,3)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine,TipoSpese,idCapitoloSpese,ImportoSpese) "
              "values(18,2,'Incassi su se stessi','E',9,-1,18,2)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Ordine,TipoSpese,idCapitoloSpese,ImportoSpese) "
              "values(19,2,'Incassi senza tipo','E',10,0,13,2)"});
    // With 100.00 collected, 14 stores 98.00 and an expense entry of 2.00; 16 stores 98.00 and
    // points at itself, with no other entry; 17 keeps 100.00 and adds 3.00 beside it. 18 names its
    // own chapter for the expenses and 19 has kind 0, so both keep 100.00 and add nothing.
    const struct {
        int capitolo;
        long long importo;  // the entry's, in ten-thousandths
        long long spese;    // the expense entry's; -1: none
        bool segnato;       // the entry points at itself
    } casi[] = {{14, 980000, 20000, false}, {16, 980000, -1, true}, {17, 1000000, 30000, false},
                {18, 1000000, -1, false}, {19, 1000000, -1, false}};
    db::TADOTable* consuntivo = Consuntivo();
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.capitolo);
        consuntivo->Append();
        SetFieldAsInt(consuntivo, "idCapitolo", caso.capitolo);
        SetFieldAsInt(consuntivo, "idPersona", 70);
        SetFieldAsCurrency(consuntivo, "Importo", db::Currency::FromScaled(1000000));
        consuntivo->Post();
        const std::string id = std::to_string(GetFieldAsInt(consuntivo, "idMovimento"));
        EXPECT_EQ(Int("select Importo*10000 from Movimenti where idMovimento=" + id), caso.importo);
        // Pointing at itself is the mark that the share has already been taken from this entry,
        // since kind -2 makes no expense entry that could tell it.
        EXPECT_EQ(Text("select idMovimentoBaseSpese from Movimenti where idMovimento=" + id),
                  caso.segnato ? id : "<null>");
        // The entry itself is left out, or the one marked with its own id would be counted as an
        // expense entry.
        const std::string altre = " from Movimenti where idMovimentoBaseSpese=" + id + " and idMovimento<>" + id;
        EXPECT_EQ(Int("select count(*)" + altre), caso.spese < 0 ? 0 : 1);
        if (caso.spese >= 0) {
            EXPECT_EQ(Int("select Importo*10000" + altre), caso.spese);
            EXPECT_EQ(Int("select idCapitolo" + altre), 13);
            // The expense is charged to the person who paid, so it goes to the same account as the
            // collection.
            EXPECT_EQ(Int("select idPersona" + altre), 70);
        }
    }
}

// Each case runs once with each of the two names, and BackendName puts the database into the name
// of the test. The archive is made anew each time, so the two runs share no rows.
INSTANTIATE_TEST_SUITE_P(Databases, RegoleMovimentiTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test
