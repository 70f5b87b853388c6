/*
 * Presses the maintenance form's action handlers on a real archive, once for each database, and
 * checks the outcome by reading the tables, the log files and the messages back. Answers to
 * message boxes are queued with Rispondi before the click that raises them, and the texts shown
 * are gathered in Domande; files the form opens are gathered in Aperti. The table rewriting closes
 * the archives, so those tests clear bArchiviChiusi and reconnect the engine before they query
 * again.
 */
#include "ManutenzioneFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/ManutenzioneArchivi.h"
#include "engine/data/clsEngineADO.h"
#include "engine/routines/Manutenzione.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/LimiteFile.h"

#include "engine/VornBase/clsCStrings.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include <string>
#include <vector>

namespace manutenzione::test {
namespace {

using vornbase::clsString;

using AzioniTest = ManutenzioneTest;

// The distinct texts of a label each time it is painted, "..." left out.
class DidascalieDisegnate : public QObject {
public:
    // The label is borrowed, not owned. It must outlive this object, because the destructor still
    // calls it to take the filter off.
    explicit DidascalieDisegnate(vcl::TLabel* etichetta) : etichetta_(etichetta) { etichetta->installEventFilter(this); }
    ~DidascalieDisegnate() override { etichetta_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* evento) override
    {
        // The caption is read at the moment of the event, so a text that is set and replaced
        // between two paints is not seen.
        const std::string testo = etichetta_->Caption().toStdString();
        // Only the last text kept is compared: paints of A, A, B, A give A, B, A.
        if (evento->type() == QEvent::Paint && testo != "..." && (Viste.empty() || Viste.back() != testo))
            Viste.push_back(testo);
        // Returning false hands the event on to the label, which is then drawn as usual.
        return false;
    }
    std::vector<std::string> Viste;

private:
    vcl::TLabel* etichetta_;
};

TEST_P(AzioniTest, ForceVersionWritesOnlyTheOldRangeAfterAYes)
{
    Archivio();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    const long long prima = Int("select Numero from Versioni");
    // None of these may change the version, and no answer is queued for them. 2009999999 and
    // 2023000000 lie outside the range on either side; the accepted values tried further down are
    // 2010000001 and 2022999999.
    for (const char* valore : {"2025127301", "2009999999", "2023000000", "abc", "0"}) {
        Digita(QString::fromLatin1(valore));
        form->cmdForzaVersioneClick();
        EXPECT_EQ(Int("select Numero from Versioni"), prima) << valore;
    }
    // A value inside the range, so the question is asked; the No alone must keep the old version.
    Digita(QStringLiteral("2015000000"));
    Rispondi(vcl::IDNO);
    form->cmdForzaVersioneClick();
    EXPECT_EQ(Int("select Numero from Versioni"), prima);
    for (const char* valore : {"2010000001", "2022999999"}) {
        Digita(QString::fromLatin1(valore));
        Rispondi(vcl::IDYES);
        form->cmdForzaVersioneClick();
        EXPECT_EQ(std::to_string(Int("select Numero from Versioni")), valore);
        EXPECT_EQ(Domande.back(), std::string("Imposto la versione degli archivi a ") + valore + "?");
    }
}

TEST_P(AzioniTest, PaymentsNeedTheDefaultAccountAndSkipDerivedAndOtherChapters)
{
    // The bank account 40 exists from the start but the condominium does not point to it yet,
    // which is what the first click has to notice.
    Archivio({"insert into Causali(idCausale,Nome,Segno,bRitenuta) values(30,'Pagamento fornitore',-1,0)",
              "insert into Conti(idConto,idCondominio,Nome,Tipo) values(40,1,'Banca',0)"});
    const int pulizie = Movimento(10, "100", 1);
    const int quote = Movimento(11, "50", 2);
    // Same chapter 10 as the first movement, which does get a payment, so the chapter cannot be
    // the reason this one is skipped.
    const int derivato = Movimento(10, "30", 3, 3, 1);
    const int diviso = Movimento(12, "20", 4);
    // A chapter without a kind is none of those paid.
    Exec("insert into Capitoli(idCapitolo,idEsercizio,Nome,Segno,Ordine) values(15,2,'Senza tipo',-1,9)");
    const int senzaTipo = Movimento(15, "40", 5);
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    // Two prompts answered 1, the confirmation answered Yes, and a last 1 for the message about
    // the missing default account. The count of four in Domande proves that all were reached.
    for (int risposta : {1, 1, int(vcl::IDYES), 1})
        Rispondi(risposta);
    form->cmdCreaPagamentiClick();
    ASSERT_EQ(Domande.size(), 4u);
    EXPECT_EQ(Domande.back(), "Devi assegnare il conto corrente predefinito al Condominio!");
    // The refusal also takes the user to the condominium form: its name must be somewhere in the
    // history of forms.
    EXPECT_GE(StoricoForm.IndexOf(clsString("frmCondomini")), 0);
    EXPECT_EQ(Int("select count(*) from MovCC"), 0);

    Exec("update Condomini set idConto=40 where idCondominio=1");
    // With the account assigned there is no fourth message to answer. The No at the third prompt
    // must leave MovCC empty, so the counts taken after the next click come from that click alone.
    for (int risposta : {1, 1, int(vcl::IDNO)})
        Rispondi(risposta);
    form->cmdCreaPagamentiClick();
    EXPECT_EQ(Int("select count(*) from MovCC"), 0);

    for (int risposta : {1, 1, int(vcl::IDYES)})
        Rispondi(risposta);
    form->cmdCreaPagamentiClick();
    // Counts on movement and account together: a payment posted to an account other than 40 would
    // give 0, and one made twice would give 2.
    const auto pagamenti = [this](int id) {
        return Int("select count(*) from MovCC where idMovimento=" + std::to_string(id) + " and idConto=40");
    };
    EXPECT_EQ(pagamenti(pulizie), 1);
    EXPECT_EQ(pagamenti(diviso), 1);
    EXPECT_EQ(pagamenti(quote), 0);
    EXPECT_EQ(pagamenti(derivato), 0);
    EXPECT_EQ(pagamenti(senzaTipo), 0);
    EXPECT_EQ(form->memSql->Text(), QStringLiteral("Finito!"));
}

TEST_P(AzioniTest, RewriteTablesKeepsRowsAndIndexesCountsEmptyLinesAndClosesTheArchive)
{
    Archivio();
    Movimento(10, "100", 1);
    Movimento(11, "50", 2);
    // Turns each index into one text, name, fields and a "u" when unique, as in "name|fields|u".
    // Sorting makes the lists before and after comparable even if the engine returns the rebuilt
    // indexes in another order.
    const auto indici = [this](const char* tabella) {
        std::vector<std::string> out;
        for (const TIndexDef& indice : Engine->GetIndexDefs(tabella))
            out.push_back(indice.Name + "|" + indice.Fields + "|" + (indice.Unique ? "u" : ""));
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> movimenti = indici("Movimenti");
    const std::vector<std::string> persone = indici("Persone");
    // With one index or none, the comparison after the rewrite would prove little.
    ASSERT_GT(movimenti.size(), 1u);
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    // The blank middle line is deliberate: it names no table but still counts, so the second table
    // is shown as 3/3 and not 2/2.
    form->memTabelle->SetText(QStringLiteral("Movimenti\r\n\r\nPersone"));
    // What the table's label shows each time it is drawn while the tables are rewritten.
    form->pag->SetActivePage(form->tbsAzioni);
    // A widget on a hidden page receives no paint events, so the label's page is made active
    // before the recording starts.
    DidascalieDisegnate didascalie(form->txtTabella);
    Engine->SetTrace(true);
    // The first answer is for the question asked before the rewrite, the next one for the closing
    // message.
    Rispondi(vcl::IDYES);
    Rispondi();
    form->cmdRiscriviTabelleClick();
    EXPECT_EQ(didascalie.Viste, (std::vector<std::string>{"1/3: Movimenti", "3/3: Persone"}));
    EXPECT_EQ(Domande.back(), "Ora chiudi e riapri Condavero");
    EXPECT_TRUE(bArchiviChiusi);
    // The label goes back to its resting text once the work is over, the same text the recorder
    // leaves out.
    EXPECT_EQ(form->txtTabella->Caption(), QStringLiteral("..."));
    ASSERT_EQ(Aperti.size(), 1u);
    QFile log(QString::fromStdString(Aperti[0]));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // One line for each table rewritten: name, tab, 1 and a line end. The blank line of the list
    // leaves no trace here.
    EXPECT_EQ(log.readAll().toStdString(), "Movimenti\t1\r\nPersone\t1\r\n");
    std::vector<std::string> ricostruite;
    for (int i = 0; i < Engine->TraceLines().Count(); ++i) {
        const std::string riga = Engine->TraceLines().GetValue(i).ToStdString();
        // The marker is nine characters, two tabs around the seven letters of "rebuild", so adding
        // 9 lands on the first letter of the table name.
        if (const std::size_t dove = riga.find("\trebuild\t"); dove != std::string::npos)
            ricostruite.push_back(riga.substr(dove + 9));
    }
    Engine->SetTrace(false);
    EXPECT_EQ(ricostruite, (std::vector<std::string>{"Movimenti", "Persone"}));

    // The handler has left the archives closed. The flag is cleared and the engine connected again
    // before the indexes and rows can be read.
    bArchiviChiusi = false;
    Engine->Connect();
    EXPECT_EQ(indici("Movimenti"), movimenti);
    EXPECT_EQ(indici("Persone"), persone);
    EXPECT_EQ(Int("select count(*) from Movimenti"), 2);
    EXPECT_EQ(Int("select count(*) from Persone"), 3);
}

TEST_P(AzioniTest, RewriteTablesWithNoTableListedDropsNoIndex)
{
    Archivio();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    // Line ends only: the list is not an empty string, yet no line names a table.
    form->memTabelle->SetText(QStringLiteral("\r\n\r\n"));
    Engine->SetTrace(true);
    Rispondi(vcl::IDNO);
    Rispondi();
    form->cmdRiscriviTabelleClick();
    std::vector<std::string> eseguite;
    for (int i = 0; i < Engine->TraceLines().Count(); ++i) {
        std::string riga = Engine->TraceLines().GetValue(i).ToStdString();
        // Lower case lets the searches below match SQL written in either case. The unsigned char
        // parameter matters, since tolower is undefined for negative values such as plain char may
        // hold for accented letters.
        std::transform(riga.begin(), riga.end(), riga.begin(), [](unsigned char c) { return std::tolower(c); });
        if (riga.find("drop index") != std::string::npos || riga.find("create index") != std::string::npos ||
            riga.find("\trebuild\t") != std::string::npos)
            eseguite.push_back(riga);
    }
    Engine->SetTrace(false);
    // Comparing with an empty list, instead of asking whether it is empty, makes a failure print
    // the statements that were run.
    EXPECT_EQ(eseguite, std::vector<std::string>{});
    EXPECT_EQ(Domande.back(), "Ora chiudi e riapri Condavero");
    ASSERT_EQ(Aperti.size(), 1u);
    QFile log(QString::fromStdString(Aperti[0]));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log is created and opened even with nothing to report, but it holds no bytes.
    EXPECT_EQ(log.size(), 0);
    bArchiviChiusi = false;
    Engine->Connect();
}

// An index that cannot be made again is told and logged; the tables are rewritten and the archives closed all the
// same.
TEST_P(AzioniTest, AnIndexThatCannotBeMadeAgainIsToldAndLogged)
{
    Archivio();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    form->memTabelle->SetText(QStringLiteral("Persone"));
    // The name of the first index made again, taken by a table while the indexes are down.
    const std::string crea = TestoIndici(false, true, {"Persone"});
    // Skips the six characters of "index " to reach the name. When the word is missing, npos + 6
    // wraps round to 5, which is what the next check compares with; a real match gives at least 6,
    // so the two cannot be confused.
    const std::size_t inizio = crea.find("index ") + 6;
    ASSERT_NE(inizio, std::string::npos + 6);
    const std::string indice = crea.substr(inizio, crea.find(' ', inizio) - inizio);
    // The answer runs while the prompt is up, which is the moment to take the name. Tables and
    // indexes share one set of names in SQLite and in a PostgreSQL schema, so creating the index
    // later must fail. The handler records the text in Domande itself, and the count of three
    // below includes it.
    support::Answer(
        [this, indice](vcl::TModalCall& call) {
            Domande.push_back(call.Text.toStdString());
            Exec("create table " + indice + "(x integer)");
            return static_cast<int>(vcl::IDNO);
        },
        QStringLiteral("indici"));
    // These two are for the failure message and the closing one; the first prompt is answered by
    // the handler above.
    Rispondi();
    Rispondi();
    form->cmdRiscriviTabelleClick();
    ASSERT_EQ(Domande.size(), 3u);
    // rfind with position 0 tests only the beginning of the message; whatever follows the blank
    // line is left free.
    EXPECT_EQ(Domande[1].rfind("Operazione non effettuata!\n\n", 0), 0u) << Domande[1];
    EXPECT_EQ(Domande[2], "Ora chiudi e riapri Condavero");
    ASSERT_EQ(Aperti.size(), 1u);
    QFile log(QString::fromStdString(Aperti[0]));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The table still gets its 1, while the failure of the indexes has a line of its own with -1.
    EXPECT_EQ(log.readAll().toStdString(), "Persone\t1\r\nindici\t-1\r\n");
    bArchiviChiusi = false;
    Engine->Connect();
    EXPECT_EQ(Int("select count(*) from Persone"), 3);
}

// A log that cannot be written is said with its name and nothing is opened or left; the archives are closed all the
// same.
TEST_P(AzioniTest, ARebuildLogThatCannotBeWrittenIsSaidAndLeavesNoFile)
{
    // The limit on what this process writes would stop the archive's own file too: only the server's lies beyond.
    if (!IsPostgres())
        GTEST_SKIP() << "l'archivio su file non si riscrive oltre il limite";
    Archivio();
    Movimento(10, "100", 1);
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    form->memTabelle->SetText(QStringLiteral("Movimenti\r\nPersone"));
    // The safe writer's temporaries of this process.
    const auto temporanei = [] {
        // The names start with a dot, so QDir lists them only with the Hidden flag. The process
        // number keeps files of other running programs out of the result.
        return QDir(QDir::tempPath()).entryList({QStringLiteral(".~%1-*").arg(getpid())}, QDir::Files | QDir::Hidden);
    };
    // Three prompts this time: the opening question, the message about the log and the closing
    // message.
    Rispondi(vcl::IDNO);
    Rispondi();
    Rispondi();
    {
        // Eight bytes are too few for the log: its first line alone, "Movimenti", tab, 1 and line
        // end, takes 13. The block keeps the limit object alive for the click only, ahead of the
        // checks.
        const support::FileSizeLimit pieno(8);
        ASSERT_TRUE(pieno.Set());
        form->cmdRiscriviTabelleClick();
    }
    ASSERT_EQ(Domande.size(), 3u);
    const std::string detto = "Non riesco a scrivere il file " + QDir::tempPath().toStdString() + "/cndv_.";
    EXPECT_EQ(Domande[1].rfind(detto, 0), 0u) << Domande[1];
    // The message must end with the extension, so nothing follows the file name; the existence
    // check further down relies on that when it cuts the path out.
    EXPECT_EQ(Domande[1].substr(Domande[1].size() - 4), ".txt") << Domande[1];
    EXPECT_EQ(Domande[2], "Ora chiudi e riapri Condavero");
    EXPECT_TRUE(bArchiviChiusi);
    EXPECT_EQ(Aperti, std::vector<std::string>{});
    // The words before the path, final blank included, are 30 characters, so the rest of the
    // message is the full name of the log.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Domande[1].substr(30))));
    EXPECT_EQ(temporanei(), QStringList{});
    bArchiviChiusi = false;
    Engine->Connect();
    EXPECT_EQ(Int("select count(*) from Movimenti"), 1);
}

TEST_P(AzioniTest, SubAccountsOfAnOpenedYearGetTheCopyOfTheirSourceMaster)
{
    // Year 6 is opened from year 2, where 10 and 11 are sub-accounts of 12. Chapter 60 is the copy
    // of 12; 61 copies 10 but has lost its master; 62 copies 11 and already has a master, 61; 63
    // comes from no chapter.
    Archivio({"update Capitoli set idSottoContoDi=12 where idCapitolo in(10,11)",
              "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,idFromEse) "
              "values(6,1,'Esercizio 2026','2026-01-01','2026-12-31',2)",
              "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) "
              "values(7,1,6,'Ordinaria 2026',1,'2026-01-01','2026-12-31',1)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Ordine,idFromCap) "
              "values(60,6,'Diviso','M',-1,1,12)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Ordine,idFromCap) "
              "values(61,6,'Pulizie','U',-1,2,10)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Ordine,idFromCap,idSottoContoDi) "
              "values(62,6,'Quote','E',1,3,11,61)",
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Ordine) values(63,6,'Nuovo','U',-1,4)",
              // A second copy of the source master: the lowest id is taken.
              "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Ordine,idFromCap) "
              "values(64,6,'Diviso bis','M',-1,5,12)"});
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    // Gives the masters of chapters 61, 62, 63 and 10 in that order, with 0 for none, so one
    // comparison also catches a change to a chapter that should be left alone.
    const auto maestri = [this] {
        return Text("select " + std::string("coalesce(idSottoContoDi,0)") + " from Capitoli where idCapitolo=61") +
               "," + Text("select coalesce(idSottoContoDi,0) from Capitoli where idCapitolo=62") + "," +
               Text("select coalesce(idSottoContoDi,0) from Capitoli where idCapitolo=63") + "," +
               Text("select coalesce(idSottoContoDi,0) from Capitoli where idCapitolo=10");
    };
    // The current year was not opened from another: nothing is asked.
    form->cmdTestClick();
    EXPECT_EQ(maestri(), "0,61,0,12");

    // Management 7 belongs to year 6, so from here on the current year is one opened from another
    // and the question is asked.
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(7));
    Rispondi(vcl::IDNO);
    form->cmdTestClick();
    EXPECT_EQ(maestri(), "0,61,0,12");
    Rispondi(vcl::IDYES);
    form->cmdTestClick();
    EXPECT_EQ(Domande.back(), "Correggo il collegamento mastro/Sottoconto dei Capitoli?");
    // Chapter 61 leads to its source 10, whose master is 12, whose copies in year 6 are 60 and 64:
    // the lower, 60, is written. 62 keeps 61 although its source would lead to 60, 63 has no
    // source to follow, and the old year's 10 is untouched.
    EXPECT_EQ(maestri(), "60,61,0,12");
}

TEST_P(AzioniTest, Base64EncodesOnceAndDecodesBackByteForByte)
{
    Archivio();
    // Long and varied enough to be encoded over several lines.
    std::string lungo;
    // Each piece is two to four characters long, so the text has at least 600 and its encoded form
    // needs several lines of 256.
    for (int i = 0; i < 300; ++i)
        lungo += std::to_string(i * 7919 % 1000) + ";";
    // The line break and the accented letters, written as UTF-8 bytes, would show any change of
    // line ends or character set on the way there and back.
    Exec("insert into DettaglioVoci(idDettaglioVoci,idEsercizio,Ordine,Testo) values(1,2,1,'Voce A\r\nVoce B "
         "\xC3\xA0\xC3\xA8 " + lungo + "')");
    Exec("insert into DettaglioVoci(idDettaglioVoci,idEsercizio,Ordine,Testo) values(2,2,2,'testo semplice')");
    Exec("insert into DettaglioVoci(idDettaglioVoci,idEsercizio,Ordine,Testo) values(3,0,3,'di nessun anno')");
    // A text of blanks only counts as nothing to encode and must come back with its blanks.
    Exec("insert into DettaglioVoci(idDettaglioVoci,idEsercizio,Ordine,Testo) values(4,2,4,'   ')");
    // A row numbered 0 is no row of the detail: it stays as it is.
    Exec("insert into DettaglioVoci(idDettaglioVoci,idEsercizio,Ordine,Testo) values(0,2,5,'di id zero')");
    const auto testi = [this] {
        std::vector<std::string> out;
        for (int id = 1; id <= 4; ++id)
            out.push_back(Text("select Testo from DettaglioVoci where idDettaglioVoci=" + std::to_string(id)));
        return out;
    };
    const std::vector<std::string> originali = testi();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    const auto premi = [this, form](bool codifica) {
        Rispondi(vcl::IDYES);
        Rispondi();
        form->cmdUUEncodeClick(codifica);
    };
    // Decoding texts that were never encoded must leave them as they are.
    premi(false);
    EXPECT_EQ(testi(), originali);
    premi(true);
    const std::vector<std::string> codificati = testi();
    EXPECT_NE(codificati[0], originali[0]);
    EXPECT_NE(codificati[1], originali[1]);
    // Row 3 belongs to year 0 and row 4 holds only blanks, so neither is encoded.
    EXPECT_EQ(codificati[2], originali[2]);
    EXPECT_EQ(codificati[3], originali[3]);
    EXPECT_EQ(Text("select Testo from DettaglioVoci where idDettaglioVoci=0"), "di id zero");
    // Lines of 256 characters, the last one the rest.
    std::vector<std::size_t> righe;
    // On the last line find returns npos and min brings it down to the size; adding 2 then passes
    // the size and ends the loop. Since the condition admits equality, a line break at the very
    // end would add a line of length 0, which the check on the last line refuses.
    for (std::size_t inizio = 0; inizio <= codificati[0].size();) {
        const std::size_t fine = std::min(codificati[0].find("\r\n", inizio), codificati[0].size());
        righe.push_back(fine - inizio);
        inizio = fine + 2;
    }
    ASSERT_GE(righe.size(), 2u);
    EXPECT_EQ(std::count(righe.begin(), righe.end() - 1, 256u), std::ptrdiff_t(righe.size() - 1));
    EXPECT_GT(righe.back(), 0u);
    EXPECT_LE(righe.back(), 256u);
    EXPECT_EQ(codificati[0].find(' '), std::string::npos);
    // Encoding a second time must change nothing; otherwise a single decoding could not bring the
    // originals back.
    premi(true);
    EXPECT_EQ(testi(), codificati);
    premi(false);
    EXPECT_EQ(testi(), originali);
    EXPECT_EQ(Domande.back(), "Ok");
}

// "Estrai Indici" writes the index fragment into the file the settings name; without one it says which is missing.
TEST_P(AzioniTest, ExtractIndexesWritesTheFragmentIntoTheFileTheSettingsName)
{
    Archivio();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->cmdEstraIndici, nullptr);
    EXPECT_EQ(form->cmdEstraIndici->Caption().toStdString(), "Estrai Indici");
    EXPECT_TRUE(Gestione.WriteSetting(clsString("DistribuzioneFileIndici"), clsString()));
    Rispondi();
    // Goes through the button and not the handler, so the link between the two is tested as well.
    form->cmdEstraIndici->Click();
    ASSERT_FALSE(Domande.empty());
    EXPECT_EQ(Domande.back(), "Manca l'impostazione DistribuzioneFileIndici.");

    // The process number in the name keeps test programs running side by side from writing the
    // same file.
    const std::string file = ::testing::TempDir() + "indici_" + std::to_string(getpid()) + ".inc";
    EXPECT_TRUE(Gestione.WriteSetting(clsString("DistribuzioneFileIndici"), clsString::FromStdString(file)));
    form->cmdEstraIndici->Click();
    QFile scritto(QString::fromStdString(file));
    ASSERT_TRUE(scritto.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(scritto.readAll());
    EXPECT_TRUE(testo.startsWith(QStringLiteral("// TfrmManutenzioneArchivi::cmdEstraIndiciClick ")));
    EXPECT_TRUE(testo.contains(QStringLiteral("const char* sRebuildIndexes =\n\t\"")));
    QFile::remove(QString::fromStdString(file));
}

// "Esporta Archivi" does nothing without the reference archive; with it, a missing setting or installation folder is
// said and the program goes on.
TEST_P(AzioniTest, ExportArchivesNeedsTheReferenceArchiveThenEachSetting)
{
    Archivio();
    TfrmManutenzioneArchivi* form = Apri();
    ASSERT_NE(form, nullptr);
    QTemporaryDir riferimento;
    QTemporaryDir installazione;
    // A path inside an existing folder that is never created.
    const std::string mancante = installazione.filePath(QStringLiteral("manca")).toStdString();
    struct Caso {
        const char* Riferimento;
        std::string Installazione;
        std::vector<std::string> Domande;
    };
    // Each case gets one check further than the one before: no reference set, a folder without the
    // archive, the archive without the installation setting, and an installation folder that does
    // not exist.
    const Caso casi[] = {
        {"", "", {}},
        // A folder without the archive is no reference.
        {"vuota", "", {}},
        {"archivio", "", {"Manca l'impostazione DistribuzioneInstallazione."}},
        {"archivio", mancante, {"La cartella " + mancante + " non esiste."}},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(std::string(caso.Riferimento) + " " + caso.Installazione);
        Domande.clear();
        // The empty case must stay an empty setting: passing it to filePath would name the
        // temporary folder itself.
        const std::string cartella = std::string(caso.Riferimento).empty()
                                         ? std::string()
                                         : riferimento.filePath(QString::fromLatin1(caso.Riferimento)).toStdString();
        if (!cartella.empty()) {
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(cartella)));
        }
        if (std::string(caso.Riferimento) == "archivio") {
            // Opening for writing is enough to create the file; the archive counts as present even
            // with no content.
            QFile archivio(QString::fromStdString(cartella + "/Condomini.db"));
            ASSERT_TRUE(archivio.open(QIODevice::WriteOnly));
        }
        EXPECT_TRUE(Gestione.WriteSetting(clsString("DistribuzioneRiferimento"), clsString::FromStdString(cartella)));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("DistribuzioneInstallazione"),
                                          clsString::FromStdString(caso.Installazione)));
        // As many answers as messages expected. The whole list is compared afterwards, so an
        // extra, missing or reordered message fails the case.
        for (std::size_t i = 0; i < caso.Domande.size(); ++i)
            Rispondi();
        form->cmdEsportaArchiviClick();
        EXPECT_EQ(Domande, caso.Domande);
        // A stop at any of these checks must leave the program's own archive connected and no
        // package in the installation folder.
        EXPECT_TRUE(Engine->GetConnection()->Connected());
        EXPECT_FALSE(QFile::exists(installazione.filePath(QStringLiteral("CondaveroVuoto.qfa"))));
    }
    // The last case leaves both settings filled with temporary paths, so they are emptied again.
    for (const char* nome : {"DistribuzioneRiferimento", "DistribuzioneInstallazione"})
        EXPECT_TRUE(Gestione.WriteSetting(clsString(nome), clsString()));
}

// Runs each test above once per database name; BackendName supplies the suffix that tells the two
// runs apart.
INSTANTIATE_TEST_SUITE_P(Databases, AzioniTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace manutenzione::test
