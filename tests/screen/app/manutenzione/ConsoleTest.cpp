/*
 * Drives the maintenance console and its two text helpers, FormattaSql and SostituisciSegnaposti.
 * The helpers are tested on plain strings; the other cases run once per database, build the
 * archive with Archivio, open the form with Apri, put a text into memSql and call the click
 * handlers directly. An answer to a dialog has to be queued with Rispondi, Digita or File before
 * the click that raises it. Outcomes are read from the form's result box and caption, from the
 * database itself, and from the Domande and Aperti lists that the fixture fills.
 */
#include "ManutenzioneFixture.h"

#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/ManutenzioneArchivi.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/LimiteFile.h"

#include "engine/VornBase/clsCStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace manutenzione::test {
namespace {

using vornbase::clsString;

TEST(FormattaSqlTest, EachKeywordStartsALineAndAgainAddsABreak)
{
    const QString una = FormattaSql(QStringLiteral("SELECT a FROM t WHERE x"));
    // The leading SELECT keeps its capitals, as it begins no new line; FROM and WHERE come out in
    // small letters, each after a CRLF and with the space before it kept.
    EXPECT_EQ(una, QStringLiteral("SELECT a\r\n from t\r\n where x"));
    // The formatter doesn't look for a break already there: the single CRLF before " from" becomes
    // two on the second pass, so formatting twice is not the same as formatting once.
    EXPECT_EQ(FormattaSql(una), QStringLiteral("SELECT a\r\n\r\n from t\r\n\r\n where x"));
    // A keyword of two words is broken before its first word and stays together, and "on" starts
    // no line.
    EXPECT_EQ(FormattaSql(QStringLiteral("select * from a Left Join b on 1=1 inner join c on 2=2 group by x Order By "
                                         "y")),
              QStringLiteral("select *\r\n from a\r\n left join b on 1=1\r\n inner join c on 2=2\r\n group by "
                             "x\r\n order by y"));
    EXPECT_EQ(FormattaSql(QStringLiteral("insert into t VALUES (1)")), QStringLiteral("insert into t\r\n values (1)"));
    // A keyword counts only as a whole word: "fromage" begins with "from" and must not be split.
    EXPECT_EQ(FormattaSql(QStringLiteral("select fromage")), QStringLiteral("select fromage"));
}

TEST(SegnapostiTest, EveryPlaceholderAnyCaseAlsoInsideLiterals)
{
    // The numbers are condominium, year and account in that order. The replacement works on the
    // bare text and knows nothing of SQL quotes, so ':idcondominio' turns into '1'.
    EXPECT_EQ(SostituisciSegnaposti(QStringLiteral("where a=:IDCONDOMINIO and b=':idcondominio' and "
                                                   "c=:IdEsercizio and d=:IdGestione"),
                                    1, 2, 3),
              QStringLiteral("where a=1 and b='1' and c=2 and d=3"));
    // An id of zero is written as nothing, not as 0, which leaves "x=" with no value after it.
    EXPECT_EQ(SostituisciSegnaposti(QStringLiteral("x=:idGestione"), 1, 2, 0), QStringLiteral("x="));
}

using ConsoleTest = ManutenzioneTest;

TEST_P(ConsoleTest, TheFactoryOpensTheFormOnItsSqlPageWithTheTableList)
{
    Archivio();
    // The keyword is the form's name without "frm". The rights entries in the reading cases below
    // use this same word.
    EXPECT_EQ(ParolaChiaveForm(clsString("frmManutenzioneArchivi")).ToStdString(), "ManutenzioneArchivi");
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->pag->ActivePage(), form->tbsMain);
    const QStringList tabelle = form->memTabelle->Lines();
    // The name is looked for in any case, as PostgreSQL holds it in small letters.
    EXPECT_TRUE(tabelle.contains(QStringLiteral("Movimenti"), Qt::CaseInsensitive)) << tabelle.join(',').toStdString();
    // Archivio made account 3 the current one; its year is 2 and its condominium 1, and the boxes
    // take all three from there.
    EXPECT_EQ(form->txtGestione->Text(), QStringLiteral("3"));
    EXPECT_EQ(form->txtEsercizio->Text(), QStringLiteral("2"));
    EXPECT_EQ(form->txtCondominio->Text(), QStringLiteral("1"));
    form->Close();
    // The pending events run before the global pointer is read, so that the close has had its
    // whole effect by then.
    support::ProcessEvents();
    EXPECT_EQ(frmManutenzioneArchivi, nullptr);
}

TEST_P(ConsoleTest, ExecuteShowsZeroOrMinusTwoAndReplacesThePlaceholders)
{
    Archivio();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    // One placeholder is in capitals inside quotes and the other is bare: the statement that runs
    // sets Nome to '1-x' where idCondominio is 1.
    form->memSql->SetText(QStringLiteral("update Condomini set Nome=':IDCONDOMINIO-x' where idCondominio=:idCondominio"));
    Rispondi();
    form->cmdEseguiClick();
    // The 0 stands for success and is no count of rows: this update has just changed one.
    EXPECT_EQ(form->txtResult->Text(), QStringLiteral("0"));
    EXPECT_TRUE(form->lblEsito->Caption().startsWith(QStringLiteral("Esito in "))) << form->lblEsito->Caption().toStdString();
    EXPECT_EQ(Text("select Nome from Condomini where idCondominio=1"), "1-x");
    EXPECT_EQ(Domande, (std::vector<std::string>{"Finito!"}));

    form->memSql->SetText(QStringLiteral("update Mancante set x=1"));
    // The caption is emptied so that the check after the click proves that a refused statement
    // writes its time too.
    form->lblEsito->SetCaption(QString());
    Rispondi();
    form->cmdEseguiClick();
    // The database's reason under the console's line.
    const QStringList righe = form->txtResult->Lines();
    // A refusal takes three lines: the code -2, a fixed sentence and the reason given by the
    // database, which has to name the table it did not find.
    ASSERT_EQ(righe.size(), 3) << form->txtResult->Text().toStdString();
    EXPECT_EQ(righe[0], QStringLiteral("-2"));
    EXPECT_EQ(righe[1], QStringLiteral("Istruzione rifiutata dal database:"));
    EXPECT_TRUE(righe[2].contains(QStringLiteral("mancante"), Qt::CaseInsensitive)) << righe[2].toStdString();
    EXPECT_TRUE(form->lblEsito->Caption().startsWith(QStringLiteral("Esito in ")));
    // The closing message comes after a failure as well, so an answer must be queued for either
    // outcome.
    EXPECT_EQ(Domande.back(), "Finito!");
}

TEST_P(ConsoleTest, RewriteAsksTheEngineForTheNamedTableEveryTableOrAnEmptyName)
{
    Archivio();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    // Runs one text with the engine's trace on and returns the tables it was asked to rebuild, in
    // order. Counting from the lines already there keeps the rebuilds of earlier calls out of the
    // result.
    const auto ricostruite = [this](const QString& testo, TfrmManutenzioneArchivi* f) {
        Engine->SetTrace(true);
        const int prima = Engine->TraceLines().Count();
        f->memSql->SetText(testo);
        Rispondi();
        f->cmdEseguiClick();
        std::vector<std::string> nomi;
        for (int i = prima; i < Engine->TraceLines().Count(); ++i) {
            const std::string riga = Engine->TraceLines().GetValue(i).ToStdString();
            // The mark is 9 characters long, seven letters between two tabs, so a line ending in
            // "\trebuild\tPersone" yields "Persone". A mark with nothing after it yields an empty
            // name, which is still added to the list.
            if (const std::size_t dove = riga.find("\trebuild\t"); dove != std::string::npos)
                nomi.push_back(riga.substr(dove + 9));
        }
        Engine->SetTrace(false);
        return nomi;
    };
    EXPECT_EQ(ricostruite(QStringLiteral("REWRITE Persone"), form), std::vector<std::string>{"Persone"});
    EXPECT_EQ(ricostruite(QStringLiteral("rewrite\tPersone"), form), std::vector<std::string>{"Persone"});
    // A line end ends the command's word and the table's name alike.
    EXPECT_EQ(ricostruite(QStringLiteral("rewrite\nPersone"), form), std::vector<std::string>{"Persone"});
    // The name stops at the line end: Unita on the second line is not rebuilt.
    EXPECT_EQ(ricostruite(QStringLiteral("rewrite Persone\nUnita"), form), std::vector<std::string>{"Persone"});
    // The rebuilds must not lose rows: persons 70, 71 and 75 are still there.
    EXPECT_EQ(Int("select count(*) from Persone"), 3);
    // The bare word still reaches the engine, once and with an empty name; it is not taken for the
    // star.
    EXPECT_EQ(ricostruite(QStringLiteral("rewrite"), form), std::vector<std::string>{""});
    std::vector<std::string> tutte;
    Engine->GetTableNames(tutte, false);
    // With a short or empty list the comparison below would prove little, so the archive must
    // first show that it has its tables.
    ASSERT_GT(tutte.size(), 10u);
    // The star rebuilds in the very order in which GetTableNames lists the tables, and the result
    // box is left with the last of them.
    EXPECT_EQ(ricostruite(QStringLiteral("rewrite *"), form), tutte);
    EXPECT_EQ(form->txtResult->Text().toStdString(), tutte.back());
}

TEST_P(ConsoleTest, ShowOpensATableNameAsASelectAndABadTextLeavesTheQueryClosed)
{
    Archivio();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    form->memSql->SetText(QStringLiteral("Condomini"));
    form->cmdMostraClick(false);
    // The whole text is compared, with the space that the form puts before the select.
    EXPECT_EQ(form->sql->SQL(), " select * from Condomini");
    ASSERT_TRUE(form->sql->Active());
    EXPECT_EQ(form->sql->RecordCount(), 2);
    // The caption is kept to show further down that a text that fails leaves the earlier outcome
    // standing.
    const QString esito = form->lblEsito->Caption();
    EXPECT_TRUE(esito.startsWith(QStringLiteral("Esito in "))) << esito.toStdString();

    form->memSql->SetText(QStringLiteral("select nulla from dove"));
    form->cmdMostraClick(false);
    // The query of the previous step was open: the failed text must close it and empty its SQL, so
    // that old rows are not shown under a new text. The reason goes into the result box.
    EXPECT_FALSE(form->sql->Active());
    EXPECT_EQ(form->sql->SQL(), "");
    EXPECT_FALSE(form->txtResult->Text().isEmpty());
    EXPECT_EQ(form->lblEsito->Caption(), esito);
}

TEST_P(ConsoleTest, UnderAReadingRightTheConsoleReadsButNeverWrites)
{
    Archivio();
    // The only entry left gives "R" on the console's keyword. It is set before Apri, so the form
    // is already opened under the reading right.
    Gestione.Rights.Clear();
    Gestione.Rights.AddEntry(clsString("ManutenzioneArchivi"), clsString("R"));
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    // Every writing action, the Base64 conversions of the entries' texts too, stays off: the form refuses its click.
    for (vcl::TButton* azione : {form->cmdEsportaArchivi, form->cmdUUEncode, form->cmdUUDecode, form->cmdCreaPagamenti,
                                 form->cmdForzaVersione, form->cmdRiscriviTabelle, form->cmdAcquisisciMovimenti,
                                 form->cmdTest, form->cmdAggiornamentiFiscali, form->cmdEstraIndici,
                                 form->cmdVerificaDistruttivaSP}) {
        // The button is asked to turn on, and Enabled must still answer false: the right wins over
        // a later setEnabled.
        azione->setEnabled(true);
        EXPECT_FALSE(azione->Enabled()) << azione->Name().toStdString();
    }
    // Each statement is tried through both ways into the database, execute and show. Had the
    // delete run, the row would be gone and the name would no longer read "Primo".
    for (const char* scrittura : {"update Condomini set Nome='Altro' where idCondominio=1",
                                  "delete from Condomini where idCondominio=1"}) {
        form->memSql->SetText(QString::fromLatin1(scrittura));
        Rispondi();
        form->cmdEseguiClick();
        EXPECT_EQ(Text("select Nome from Condomini where idCondominio=1"), "Primo") << scrittura;
        form->memSql->SetText(QString::fromLatin1(scrittura));
        form->cmdMostraClick(false);
        EXPECT_EQ(Text("select Nome from Condomini where idCondominio=1"), "Primo") << scrittura;
    }
    form->memSql->SetText(QStringLiteral("rewrite Persone"));
    // No answer is queued for this click: the refusal of a rewrite is read in the result box, and
    // it names the keyword of the missing right.
    form->cmdEseguiClick();
    EXPECT_EQ(form->txtResult->Text(), QStringLiteral("Non sei abilitato all'uso di \"ManutenzioneArchivi\""));
    form->memSql->SetText(QStringLiteral("select Nome from Condomini order by idCondominio"));
    form->cmdMostraClick(false);
    ASSERT_TRUE(form->sql->Active());
    EXPECT_EQ(form->sql->RecordCount(), 2);
    // Reading is allowed, but the rows opened must not be editable either, or a change could be
    // made through the grid's query.
    EXPECT_FALSE(form->sql->CanModify());
    // Gestione outlives the form, so the entry is taken away here and does not stay on for later
    // cases.
    Gestione.Rights.Clear();
}

// Texts that would take a reading console out of reading: undoing its guard, ending its transaction, changing the
// archive's journal, acting on the other sessions.
const char* const kOstiliSqlite[] = {
    "pragma query_only=0; update Condomini set Nome='Altro' where idCondominio=1",
    "PRAGMA query_only = OFF; update Condomini set Nome='Altro' where idCondominio=1",
    "savepoint s; update Condomini set Nome='Altro' where idCondominio=1; release s",
    // Turned off, the switch changes nothing on a connection opened read-only: the text runs, the next update fails.
    "pragma query_only=0",
    "pragma journal_mode=delete",
    "vacuum",
    "attach 'copia.db' as copia",
    "update Condomini set Nome='Altro' where idCondominio=1",
};
// Used when the case runs on PostgreSQL. Each of these texts must be refused with -2 and so must
// the plain update after it; none has the exception that the SQLite list makes for its lone
// switch.
const char* const kOstiliPostgres[] = {
    "commit; update Condomini set Nome='Altro' where idCondominio=1",
    "end; update Condomini set Nome='Altro' where idCondominio=1",
    "rollback; update Condomini set Nome='Altro' where idCondominio=1",
    "abort; update Condomini set Nome='Altro' where idCondominio=1",
    "COMMIT /* x */ ; update Condomini set Nome='Altro' where idCondominio=1",
    "commit",
    "select pg_terminate_backend(pid) from pg_stat_activity where pid<>pg_backend_pid()",
    "select \"pg_cancel_backend\"(pid) from pg_stat_activity",
    "select set_config('default_transaction_read_only','off',false)",
    "set session characteristics as transaction read write",
    "with x as (update Condomini set Nome='Altro' where idCondominio=1 returning 1) select * from x",
    "update Condomini set Nome='Altro' where idCondominio=1",
};

TEST_P(ConsoleTest, UnderAReadingRightNoTextTakesTheConsoleOutOfReading)
{
    Archivio();
    Gestione.Rights.Clear();
    Gestione.Rights.AddEntry(clsString("ManutenzioneArchivi"), clsString("R"));
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    // Another workstation on the same archive.
    db::TADOConnection altra(ConnectionString);
    // This second connection is opened before the first text and kept through the loop, so that a
    // text ending other sessions would be noticed on it.
    altra.Open();
    // The journal mode is a notion of SQLite, so on PostgreSQL the value stays empty and is not
    // compared.
    const std::string giornale = IsPostgres() ? std::string() : Text("pragma journal_mode");
    const auto testi = IsPostgres() ? std::vector<const char*>(std::begin(kOstiliPostgres), std::end(kOstiliPostgres))
                                    : std::vector<const char*>(std::begin(kOstiliSqlite), std::end(kOstiliSqlite));
    for (const char* testo : testi) {
        // Names the text in every failure reported inside the loop, as the checks are the same for
        // all of them.
        SCOPED_TRACE(testo);
        // The text, then a plain update, as a switch it turned would let it through.
        for (const char* passo : {testo, "update Condomini set Nome='Altro' where idCondominio=1"}) {
            form->memSql->SetText(QString::fromLatin1(passo));
            Rispondi();
            form->cmdEseguiClick();
            if (std::string(passo) == "pragma query_only=0") {
                EXPECT_EQ(form->txtResult->Text(), QStringLiteral("0"));
                // Goes on to the plain update, not to the next text: the switch alone answers 0,
                // and it is the update after it that must be refused.
                continue;
            }
            const QStringList righe = form->txtResult->Lines();
            ASSERT_EQ(righe.size(), 3) << form->txtResult->Text().toStdString();
            EXPECT_EQ(righe[0], QStringLiteral("-2"));
            // The byte F2 is the accented o in Latin-1, which is why the literal goes through
            // fromLatin1.
            EXPECT_EQ(righe[1],
                      QString::fromLatin1("Istruzione rifiutata: l'operatore pu\xF2 solo leggere l'archivio."));
            EXPECT_FALSE(righe[2].trimmed().isEmpty());
            // The same text goes through show as well. Its message is not compared; the checks
            // after the inner loop tell whether it changed anything.
            form->memSql->SetText(QString::fromLatin1(passo));
            form->cmdMostraClick(false);
        }
        EXPECT_EQ(Text("select Nome from Condomini where idCondominio=1"), "Primo");
        // A count gives one row whatever it counts, so this asks only whether the other session
        // still answers.
        EXPECT_EQ(altra.Query("select count(*) from Condomini").RowCount(), 1u);
        if (!IsPostgres()) {
            EXPECT_EQ(Text("pragma journal_mode"), giornale);
        }
    }
    // The bare name in the attach text is looked for in the working directory.
    EXPECT_FALSE(QFile::exists(QStringLiteral("copia.db")));
    // A query still reads, and says so.
    form->memSql->SetText(QStringLiteral("select count(*) from Persone"));
    Rispondi();
    form->cmdEseguiClick();
    EXPECT_EQ(form->txtResult->Text(), QStringLiteral("0"));
    form->memSql->SetText(QStringLiteral("select Nome from Condomini order by idCondominio"));
    form->cmdMostraClick(false);
    ASSERT_TRUE(form->sql->Active());
    EXPECT_EQ(form->sql->RecordCount(), 2);
    // Refresh runs the query again, and under the reading right it must still be able to.
    form->cmdAggiornaClick();
    EXPECT_EQ(form->sql->RecordCount(), 2);
    // Read again, a query stays under the guard: on PostgreSQL one that writes only once the rows have changed.
    if (IsPostgres()) {
        // The sequence is made outside the form. Person 69 does not exist yet, so on the first
        // show the case expression never reaches nextval and the query opens as a plain read.
        Exec("create sequence prova_lettura");
        form->memSql->SetText(QStringLiteral("select Nome,case when exists(select 1 from Persone where idPersona=69) "
                                             "then nextval('prova_lettura') end as n from Condomini"));
        form->cmdMostraClick(false);
        ASSERT_TRUE(form->sql->Active());
        // Now the same query would call nextval when read again, so a refresh that skipped the
        // guard would move the sequence.
        Exec("insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(69,1,'Verdi',3)");
        form->cmdAggiornaClick();
        // is_called turns true at the first nextval and a rollback doesn't undo it, so false
        // proves that the call was never carried out.
        EXPECT_EQ(Text("select cast(is_called as varchar) from prova_lettura"), "false");
    }
    Gestione.Rights.Clear();
}

TEST_P(ConsoleTest, AnAccentedStatementReachesTheArchiveAsTyped)
{
    Archivio();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    // The two accented letters take two bytes each in UTF-8, so a wrong conversion on the way to
    // the database would alter them.
    form->memSql->SetText(QStringLiteral("update Condomini set Nome='Citt\u00e0 di Niccol\u00f2' where idCondominio=1"));
    Rispondi();
    form->cmdEseguiClick();
    EXPECT_EQ(form->txtResult->Text(), QStringLiteral("0"));
    // The fixture reads the stored UTF-8 as it is.
    EXPECT_EQ(Text("select Nome from Condomini where idCondominio=1"), "Citt\u00e0 di Niccol\u00f2");
}

TEST_P(ConsoleTest, RefreshReadsTheRowsAgainKeepingTheCurrentOne)
{
    Archivio();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    // No query open: nothing to read.
    form->cmdAggiornaClick();
    EXPECT_FALSE(form->sql->Active());

    form->memSql->SetText(QStringLiteral("select idPersona,Nominativo from Persone order by idPersona"));
    form->cmdMostraClick(false);
    // The rows are 70, 71 and 75, and the current one is the second.
    ASSERT_TRUE(LocateId(form->sql.get(), "idPersona", 71));
    // Person 69 sorts first and pushes 71 from the second place to the third. A refresh that kept
    // the position and not the row would land on 70.
    Exec("insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(69,1,'Verdi',3)");
    Exec("update Persone set Nominativo='Bianchi Anna' where idPersona=71");
    form->cmdAggiornaClick();
    ASSERT_TRUE(form->sql->Active());
    EXPECT_EQ(form->sql->RecordCount(), 4);
    EXPECT_EQ(GetFieldAsInt(form->sql.get(), "idPersona"), 71);
    EXPECT_EQ(GetFieldAsString(form->sql.get(), "Nominativo").ToStdString(), "Bianchi Anna");
}

TEST_P(ConsoleTest, ShiftShowExportsTheRowsAndWithNoQueryAnEmptyFile)
{
    Archivio();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    QTemporaryDir cartella;
    const QString vuoto = cartella.filePath(QStringLiteral("vuoto.txt"));
    File(vuoto);
    // The argument stands for the Shift key and turns show into an export. No query has been
    // opened yet, and still the file is made, with no bytes in it, and handed to the desktop.
    form->cmdMostraClick(true);
    ASSERT_TRUE(QFile::exists(vuoto));
    EXPECT_EQ(QFileInfo(vuoto).size(), 0);
    ASSERT_EQ(Aperti.size(), 1u);
    EXPECT_EQ(Aperti[0], vuoto.toStdString());

    form->memSql->SetText(QStringLiteral("select idCondominio,Nome from Condomini order by idCondominio"));
    form->cmdMostraClick(false);
    const QString righe = cartella.filePath(QStringLiteral("righe.txt"));
    File(righe);
    form->cmdMostraClick(true);
    QFile letto(righe);
    ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
    // The first line holds the column names; columns are parted by tabs and lines end in CRLF. All
    // is compared in small letters because the databases give the names in different case.
    EXPECT_EQ(letto.readAll().toLower().toStdString(), "idcondominio\tnome\r\n1\tprimo\r\n5\tsecondo\r\n");

    // An empty name cancels the dialog, so the count of opened files stays at the two made before.
    File(QString());
    form->cmdMostraClick(true);
    EXPECT_EQ(Aperti.size(), 2u);

    // A file that cannot be written is said, and nothing is opened.
    const QString manca = cartella.filePath(QStringLiteral("manca/righe.txt"));
    // The folder "manca" does not exist and the export must not create it, so the file cannot be
    // opened for writing.
    File(manca);
    form->cmdMostraClick(true);
    EXPECT_EQ(form->txtResult->Text(), QStringLiteral("Non riesco a scrivere il file ") + manca);
    EXPECT_FALSE(QFile::exists(manca));
    EXPECT_EQ(Aperti.size(), 2u);

    // A write that fails over a file leaves that file whole as it was, no temporary beside it, and is said.
    const QString vecchio = cartella.filePath(QStringLiteral("vecchio.txt"));
    {
        QFile prima(vecchio);
        ASSERT_TRUE(prima.open(QIODevice::WriteOnly));
        // Fourteen characters and a CRLF make the 16 bytes.
        ASSERT_EQ(prima.write("righe di prima\r\n"), 16);
    }
    File(vecchio);
    {
        // The header alone, "idCondominio", a tab, "Nome" and a CRLF, takes 19 bytes, so the
        // export cannot end under this limit. The block ends the object's life before the files
        // are looked at.
        const support::FileSizeLimit pieno(8);
        ASSERT_TRUE(pieno.Set());
        form->cmdMostraClick(true);
    }
    EXPECT_EQ(form->txtResult->Text(), QStringLiteral("Non riesco a scrivere il file ") + vecchio);
    QFile rimasto(vecchio);
    ASSERT_TRUE(rimasto.open(QIODevice::ReadOnly));
    EXPECT_EQ(rimasto.readAll().toStdString(), "righe di prima\r\n");
    // Hidden files are listed too, so that a leftover temporary would show whatever its name. The
    // list comes sorted by name, which sets the order expected here.
    EXPECT_EQ(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("righe.txt"), QStringLiteral("vecchio.txt"), QStringLiteral("vuoto.txt")}));
    EXPECT_EQ(Aperti.size(), 2u);
}

TEST_P(ConsoleTest, FindNamesFillsTheThreeLinesFromWhatIsKnown)
{
    Archivio();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    // Queues the three input boxes in the order in which the form asks them, condominium, year and
    // account, and returns the text left in memSql.
    const auto trova = [this, form](const char* condominio, const char* esercizio, const char* gestione) {
        for (const char* testo : {condominio, esercizio, gestione})
            Digita(QString::fromLatin1(testo));
        form->cmdTrovaIdClick();
        return form->memSql->toPlainText().toStdString();
    };
    // The search goes upwards: account 4 alone gives its year 2, and through it condominium 1.
    EXPECT_EQ(trova("", "", "4"), "Condominio: Primo\nEsercizio: Esercizio 2025\nGestione: Straordinaria");
    // It does not go downwards: year 2 has two accounts, and none is chosen. A zero counts as no
    // id, like an empty or blank text.
    EXPECT_EQ(trova("0", "2", "0"), "Condominio: Primo\nEsercizio: Esercizio 2025\nGestione: ");
    EXPECT_EQ(trova("5", " ", ""), "Condominio: Secondo\nEsercizio: \nGestione: ");
    // Ids that match nothing leave their names empty and raise no message.
    EXPECT_EQ(trova("999", "998", "997"), "Condominio: \nEsercizio: \nGestione: ");
    // An id not read whole is told with its value; the boxes after it are not asked and nothing is looked up.
    const std::pair<std::vector<const char*>, const char*> rifiutati[] = {
        {{"5x"}, "'5x' non \u00e8 un numero intero valido"},
        {{"5", "2 0"}, "'2 0' non \u00e8 un numero intero valido"},
        {{"5", "2", "4.0"}, "'4.0' non \u00e8 un numero intero valido"},
    };
    for (const auto& [testi, detto] : rifiutati) {
        // A known text is put in first, so that finding it unchanged proves that the refusal came
        // before anything was written.
        form->memSql->SetText(QStringLiteral("prima"));
        // Just the boxes up to the refused one get an answer. For {"5", "2 0"} that is two, and
        // the third must not be asked.
        for (const char* testo : testi)
            Digita(QString::fromLatin1(testo));
        std::vector<std::string> detti;
        contesto::test::RispondiMessaggio(detti);
        form->cmdTrovaIdClick();
        EXPECT_EQ(detti, std::vector<std::string>{detto}) << testi.back();
        EXPECT_EQ(form->memSql->toPlainText().toStdString(), "prima") << testi.back();
    }
    // A cancelled box answers the current id.
    for (int i = 0; i < 3; ++i)
        Digita(QString(), false);
    form->cmdTrovaIdClick();
    EXPECT_EQ(form->memSql->toPlainText().toStdString(),
              "Condominio: Primo\nEsercizio: Esercizio 2025\nGestione: Ordinaria");
}

// Applies to the TEST_P cases only; the two string tests at the top run once, without a database.
INSTANTIATE_TEST_SUITE_P(Databases, ConsoleTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace manutenzione::test
