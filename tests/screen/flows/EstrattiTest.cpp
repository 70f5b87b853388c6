/*
 * Checks the path of a bank statement from raw text to registered entries. NormalizzaEstratto()
 * turns a CBI or delimited file into tab-separated text, AcquisisciRigheEstratto() reads that text
 * from the current statement into RigheEstratto, and RegistraRigaEstratto() makes an entry and its
 * payment out of the current row. The first tests work on strings alone; those of the fixture need
 * a database and run on both kinds. The last two functions take their input from the datasets of
 * the condominium module, so a test has to make the statement or the row current before the call.
 */
#include "FlussiFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/data/FieldUtilities.h"
#include "screen/flows/Estratti.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/platform/db/ADO.h"
#include "tests/support/GuiTest.h"

#include <string>
#include <vector>

namespace flussi::test {
namespace {

using vornbase::clsString;

// Builds a movement record by fixed positions: the value date starts at offset 13, the accounting
// date at 19, the sign at 25 and the amount at 26. The progressive must be 7 characters and the
// amount 15, or whatever follows slides out of place. The runs of A, B and C and the closing word
// fill the rest and must not show up in the result.
std::string Cbi62(const std::string& progressivo, const std::string& segno, const std::string& importo,
                  const std::string& causale)
{
    return " 62" + progressivo + "001" + "150125" + "140125" + segno + importo + causale + "  " +
           std::string(16, 'A') + std::string(16, 'B') + std::string(19, 'C') + "RIFERIMENTO";
}

// A text record for the movement before it, filled with spaces to 120 characters, so the reader
// has to trim the tail. A longer text would be cut by the same resize.
std::string Cbi63(const std::string& progressivo, const std::string& testo)
{
    std::string r = " 63" + progressivo + "xyz" + testo;
    r.resize(120, ' ');
    return r;
}

TEST(EstrattiLetturaTest, CbiStatementsAreReadIntoTheNormalisedText)
{
    // Mixes what the reader must cope with: a header and a sign in lower case, both kinds of line
    // end, a text record after the closing 61 and a line that does not begin as a record.
    const std::string file = " rh intestazione\r\n" + Cbi62("0000001", "D", "000000000012,50", "48") + "\r\n" +
                             Cbi63("0000002", "PRIMO TESTO") + "\r\n" + Cbi63("0000002", "SECONDO") + "\r\n" +
                             " 61 saldo\r\n" + Cbi63("0000009", "DOPO LA FINE") + "\r\n" +
                             Cbi62("0000003", "c", "00000001.234,00", "26") + "\n" + "X62 non letto\n";
    ASSERT_TRUE(EstrattoCBI(clsString::FromStdString(file)));
    // A delimited header is not taken for CBI, which is what sends such a file down the other
    // path.
    EXPECT_FALSE(EstrattoCBI(clsString("DataValuta;Importo")));
    clsString intestazione;
    const clsString testo = NormalizzaEstratto(clsString::FromStdString(file), intestazione);
    EXPECT_EQ(intestazione.ToStdString(), kIntestazioneEstrattoCBI);
    // D makes 12,50 negative, and 00000001.234,00 loses its leading zeros and the thousands point.
    // The accounting date comes out before the value date, the reverse of the record. The two
    // texts are joined, each followed by a space, and the first row shows 0000002, the progressive
    // of its text records and not its own 0000001. The text after record 61 is dropped.
    EXPECT_EQ(testo.ToStdString(), std::string(kIntestazioneEstrattoCBI) + "\r\n" +
                                       "14/01/2025\t15/01/2025\t-12,50\t48\tPRIMO TESTO SECONDO \t0000002\r\n" +
                                       "14/01/2025\t15/01/2025\t1234,00\t26\t\t0000003\r\n");
}

TEST(EstrattiLetturaTest, AnUnreadableCbiFieldOrANulRefusesTheFileWithItsPlace)
{
    const struct {
        std::string file;
        const char* errore;
    } casi[] = {
        {" RH\r\n" + Cbi62("0000001", "D", "00000000012,5X0", "48"),
         "riga 2, colonna 27: '00000000012,5X0' non \xE8 un importo valido"},
        {" RH\r\n" + Cbi62("0000001", "D", "000000 00012,50", "48"),
         "riga 2, colonna 27: '000000 00012,50' non \xE8 un importo valido"},
        {" RH\r\n" + Cbi62("0000001", "D", "000000000012,50", "48").replace(13, 6, "310225"),
         "riga 2, colonna 14: '310225' non \xE8 una data valida (ggmmaa): febbraio 2025 ha 28 giorni"},
        {" RH\r\n" + Cbi62("0000001", "D", "000000000012,50", "48").replace(13, 6, "011325"),
         "riga 2, colonna 14: '011325' non \xE8 una data valida (ggmmaa): il mese 13 non esiste"},
        {" RH\r\n" + Cbi62("0000001", "D", "000000000012,50", "48").replace(19, 6, "15O125"),
         "riga 2, colonna 20: '15O125' non \xE8 una data valida (ggmmaa): va scritta con sei cifre, come 150326"},
        {std::string("Data;Importo\r\n01/02/2025;10,00\0\r\n", 31),
         "riga 2, colonna 2: il campo contiene un carattere nullo (NUL)"},
    };
    for (const auto& caso : casi) {
        clsString intestazione;
        try {
            // The result is of no interest: reaching the next statement already means that the bad
            // file was accepted.
            NormalizzaEstratto(clsString::FromStdString(caso.file), intestazione);
            ADD_FAILURE() << caso.errore;
        } catch (const vornbase::ErroreLettura& e) {
            EXPECT_STREQ(e.what(), caso.errore);
        }
    }
}

TEST(EstrattiLetturaTest, DelimitedTextLosesEmptyRowsAndTitlesAreCompletedFromTheHeader)
{
    clsString intestazione;
    // The quotes go, semicolons become tabs, and the row made of separators alone disappears.
    const clsString testo =
        NormalizzaEstratto(clsString("Data Valuta;Importo;Canale;Altro\r\n01/02/2025;\"10,00\";web;x\r\n;;;\r\n"),
                           intestazione);
    // A delimited file has no titles of its own to impose, so the header comes back empty, unlike
    // that of a CBI file.
    EXPECT_TRUE(intestazione.IsEmpty());
    EXPECT_EQ(testo.ToStdString(), "Data Valuta\tImporto\tCanale\tAltro\r\n01/02/2025\t10,00\tweb\tx\r\n");

    // Only the second column has a title already. The others are to be filled from the file's
    // header when it matches a title on offer.
    std::vector<clsString> titoli = {clsString(), clsString("Dare"), clsString(), clsString()};
    const std::vector<clsString> file = {clsString("Data Valuta"), clsString("Importo"), clsString("canale"),
                                         clsString("Altro")};
    // Spaces and letter case do not count in the match: "Data Valuta" gives DataValuta and
    // "canale" gives Canale. Dare stays although the file says Importo, and Altro matches nothing,
    // so its column is left without a title.
    EXPECT_TRUE(CompletaTitoli(titoli, file, clsString("S")));
    EXPECT_EQ(titoli[0].ToStdString(), "DataValuta");
    EXPECT_EQ(titoli[1].ToStdString(), "Dare");
    EXPECT_EQ(titoli[2].ToStdString(), "Canale");
    EXPECT_TRUE(titoli[3].IsEmpty());
    EXPECT_EQ(TitoliOfferti(clsString("M")).front().ToStdString(), "Codice");
    EXPECT_EQ(TitoliOfferti(clsString("S")).back().ToStdString(), "?");

    // One filter for each column, an empty one letting everything through. "plu" is found in PLUTO
    // whatever the case but not in pippo, and the title row is kept without being tested.
    const clsString filtrato = FiltraRigheEstratto(clsString("A\tB\r\nuno\tpippo\r\ndue\tPLUTO\r\n"),
                                                   {clsString(), clsString("plu")});
    EXPECT_EQ(filtrato.ToStdString(), "A\tB\r\ndue\tPLUTO\r\n");
}

// Adds to the flows fixture the two steps that come before each call under test: a statement put
// in the table and made current, and a row made current.
class EstrattiTest : public FlussiTest {
protected:
    // Statement 9 of account 5 with its text and titles, current in the condominium module.
    void Estratto(const std::string& dati, const std::string& header)
    {
        // The texts go into the SQL as they are, so they must not contain an apostrophe. Dati
        // keeps its own title row, while Header holds the titles that say what each column means.
        Exec("insert into Estratti(idEstratto,idCondominio,Nome,TipoEstratto,idConto,Dati,Header) values(9,1,"
             "'Gennaio','S',5,'" + dati + "','" + header + "')");
        db::TADOTable* estratti = damCondominio->FindComponent<db::TADOTable>("tblEstratti");
        // The row was inserted by SQL, so the dataset must be read again before it can be located.
        RefreshDataSet(estratti);
        ASSERT_TRUE(LocateId(estratti, "idEstratto", 9));
    }
    void Riga(int id)
    {
        db::TADOTable* righe = damCondominio->FindComponent<db::TADOTable>("tblRigheEstratto");
        // Read again each time, because the registration of an earlier row or a direct statement
        // may have changed the table since.
        RefreshDataSet(righe);
        ASSERT_TRUE(LocateId(righe, "idRigaEstratto", id));
    }
};

TEST_P(EstrattiTest, LinesAreStoredAllOrNoneAndOnlyOnce)
{
    Archivio();
    clsString intestazione;
    // Goes through the real normalisation, so this test also proves that its output and header fit
    // the acquisition.
    const clsString dati = NormalizzaEstratto(
        clsString::FromStdString(" RH\r\n" + Cbi62("0000001", "D", "000000000012,50", "48") + "\r\n" +
                                 Cbi62("0000002", "C", "000000000100,00", "26") + "\r\n"),
        intestazione);
    Estratto(dati.ToStdString(), intestazione.ToStdString());
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(AcquisisciRigheEstratto(), 2);
    EXPECT_EQ(Messaggi.back(), "Ho elaborato 2 righe");
    // The signed amount and the Dare and Avere columns are filled together: -12,50 is stored as
    // -1250 cents in Importo and 1250 in Dare, while the 100,00 of the second record goes to
    // Avere.
    EXPECT_EQ(Centesimi("select Importo from RigheEstratto where NumeroProgressivo=1"), -1250);
    EXPECT_EQ(Centesimi("select Dare from RigheEstratto where NumeroProgressivo=1"), 1250);
    EXPECT_EQ(Centesimi("select Avere from RigheEstratto where NumeroProgressivo=2"), 10000);
    EXPECT_EQ(Text("select Causale from RigheEstratto where NumeroProgressivo=2"), "26");
    EXPECT_EQ(Text("select DataContabile from RigheEstratto where NumeroProgressivo=2"), "14/01/2025");

    contesto::test::RispondiMessaggio(Messaggi);
    // The statement already has rows, so the second call refuses with -1 and the count stays at 2
    // instead of becoming 4.
    EXPECT_EQ(AcquisisciRigheEstratto(), -1);
    EXPECT_EQ(Messaggi.back(), "Questo estratto conto \xC3\xA8 gi\xC3\xA0 stato elaborato!");
    EXPECT_EQ(Int("select count(*) from RigheEstratto"), 2);
}

TEST_P(EstrattiTest, ARefusedLineStoresNothingAndIsNamed)
{
    Archivio();
    Estratto("Data\tImporto\r\n01/02/2025\t10,00\r\n02/02/2025\tdieci\r\n", "DataValuta\tImporto");
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(AcquisisciRigheEstratto(), -1);
    EXPECT_NE(Messaggi.back().find("La riga 2 dell'estratto conto non \xC3\xA8 valida"), std::string::npos)
        << Messaggi.back();
    EXPECT_EQ(Int("select count(*) from RigheEstratto"), 0);

    Exec("update Estratti set Header='Data" + std::string("\t") + "Importo' where idEstratto=9");
    RefreshDataSet(damCondominio->FindComponent<db::TADOTable>("tblEstratti"));
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(AcquisisciRigheEstratto(), -1);
    EXPECT_EQ(Messaggi.back(), "Devi impostare i titoli almeno per le colonne:\n\n- DataValuta oppure "
                               "DataContabile\n- Importo oppure Dare e Avere");
}

TEST_P(EstrattiTest, AnAmountOrDateIsReadWholeOrTheStatementStoresNothing)
{
    Archivio();
    // The rows with no error give the cents expected. When both separators occur, the last is the
    // decimal one, so 1.234,56 and 1,234.56 are both 123456. A lone comma with three digits after
    // it, as in 12,345, is refused and not guessed at. The accepted dates are all ways of writing
    // 1 February 2025, with a two-digit year or a time after them too.
    const struct {
        const char* importo;
        const char* data;
        long long centesimi;
        const char* errore = "";  // empty when the row is stored
    } casi[] = {
        {"1.234,56", "01/02/2025", 123456},
        {"1,234.56", "2025-02-01", 123456},
        {"-50,00", "1/2/25", -5000},
        {"12,50 \x80", "01.02.2025 10:30", 1250},
        {"1 234,56", "01/02/2025", 0, "colonna Importo: '1 234,56' non \xC3\xA8 un importo valido"},
        {"(50,00)", "01/02/2025", 0, "colonna Importo: '(50,00)' non \xC3\xA8 un importo valido"},
        {"1e5", "01/02/2025", 0, "colonna Importo: '1e5' non \xC3\xA8 un importo valido"},
        {"12,345", "01/02/2025", 0, "colonna Importo: '12,345' non \xC3\xA8 un importo valido"},
        {"10,00", "31/02/2025", 0, "colonna DataValuta: '31/02/2025' non \xC3\xA8 una data valida: febbraio 2025 ha 28 giorni"},
        {"10,00", "febbraio", 0, "colonna DataValuta: 'febbraio' non \xC3\xA8 una data valida: va scritta giorno/mese/anno, "
                                  "come 15/03/2026"},
        {"10,00", "01/02/2025 abc", 0, "colonna DataValuta: '01/02/2025 abc' non \xC3\xA8 una data valida: dopo la data c'\xC3\xA8 "
                                  "'abc', che non \xC3\xA8 un'ora"},
        {"10,00", "01/02/2025 10:30 x", 0, "colonna DataValuta: '01/02/2025 10:30 x' non \xC3\xA8 una data valida: dopo la data "
                                  "c'\xC3\xA8 '10:30 x', che non \xC3\xA8 un'ora"},
        {"10,00", "01/01/0001", 0, "colonna DataValuta: '01/01/0001' non \xC3\xA8 una data valida: l'anno 1 non \xC3\xA8 tra il "
                                  "1900 e il 9999"},
        {"10,00", "01/02/202", 0, "colonna DataValuta: '01/02/202' non \xC3\xA8 una data valida: l'anno 202 non \xC3\xA8 tra il "
                                  "1900 e il 9999"},
        {"10,00", "31/12/1899", 0, "colonna DataValuta: '31/12/1899' non \xC3\xA8 una data valida: l'anno 1899 non \xC3\xA8 tra il "
                                  "1900 e il 9999"},
        {"10,00", "01.02.25", 1000},
        {"10,00", "2025-02-01T10:30:00", 1000},
    };
    for (const auto& caso : casi) {
        // The rows go before their statement, and both must be gone: Estratto() always uses id 9,
        // and a statement with rows would be refused as already processed.
        Exec("delete from RigheEstratto");
        Exec("delete from Estratti");
        Estratto(std::string("Data\tImporto\r\n01/02/2025\t1,00\r\n") + caso.data + "\t" + caso.importo + "\r\n",
                 "DataValuta\tImporto");
        contesto::test::RispondiMessaggio(Messaggi);
        if (*caso.errore != 0) {
            EXPECT_EQ(AcquisisciRigheEstratto(), -1) << caso.importo;
            // The whole message is compared: the line, the column with the value as written, the
            // reason, and the closing sentence that nothing was acquired.
            EXPECT_EQ(Messaggi.back(), std::string("La riga 2 dell'estratto conto non \xC3\xA8 valida: ") +
                                           caso.errore + "\n\nNon ho acquisito alcuna riga.");
            EXPECT_EQ(Int("select count(*) from RigheEstratto"), 0) << caso.importo;
            continue;
        }
        EXPECT_EQ(AcquisisciRigheEstratto(), 2) << caso.importo << " " << Messaggi.back();
        // Importo<>1 leaves out the fixed first line, so the amount read is that of the case; no
        // case may use 1,00.
        EXPECT_EQ(Centesimi("select Importo from RigheEstratto where Importo<>1"), caso.centesimi) << caso.importo;
        // Both lines must have the same date, the fixed one and the one written in the case's own
        // format.
        EXPECT_EQ(Int("select count(*) from RigheEstratto where DataValuta='2025-02-01'"), 2) << caso.data;
    }
}

TEST_P(EstrattiTest, RowsBecomeEntriesRegisteredOnTheStatementsAccount)
{
    // Row 1 has both dates, row 2 the value date alone, row 3 neither. Rows 1 and 2 share causal
    // 48 and the supplier's name, so that the second can profit from the first; 99 and 77 have no
    // earlier registration to propose anything.
    Archivio({"insert into Estratti(idEstratto,idCondominio,Nome,TipoEstratto,idConto) values(9,1,'Gennaio','S',5)",
              "insert into RigheEstratto(idRigaEstratto,idEstratto,DataContabile,DataValuta,Importo,Dare,Avere,"
              "Causale,Descrizione,Fornitore,bIgnoraRiga) values(1,9,'2025-02-03','2025-02-05',-100,100,0,'48',"
              "'Commissioni','Banca Sella',0)",
              "insert into RigheEstratto(idRigaEstratto,idEstratto,DataValuta,Importo,Dare,Avere,Causale,Descrizione,"
              "Fornitore,bIgnoraRiga) values(2,9,'2025-02-05',-7.5,7.5,0,'48','Bolli','Banca Sella',0)",
              "insert into RigheEstratto(idRigaEstratto,idEstratto,Importo,Dare,Avere,Causale,bIgnoraRiga) "
              "values(3,9,-1,1,0,'99',0)",
              "insert into RigheEstratto(idRigaEstratto,idEstratto,DataValuta,Importo,Dare,Avere,Causale,"
              "bIgnoraRiga) values(4,9,'2025-02-06',-3,3,0,'77',0)"});
    db::TADOTable* estratti = damCondominio->FindComponent<db::TADOTable>("tblEstratti");
    RefreshDataSet(estratti);
    ASSERT_TRUE(LocateId(estratti, "idEstratto", 9));

    // Sign -1 times -100 registers 100 on the statement's account, dated by the accounting date.
    Riga(1);
    // The answers are queued in the order in which the dialogs will appear: the chapter, the
    // supplier, then the payment.
    RispondiScelta("Spese bancarie");
    RispondiScelta("Banca Sella");
    ConfermaPagamento();
    // Returns the id of the new entry, or 0 when nothing was registered.
    const int primo = RegistraRigaEstratto();
    ASSERT_GT(primo, 0);
    ASSERT_EQ(Titoli.size(), 3u);
    EXPECT_EQ(Titoli[1], "Scegli il Fornitore Banca Sella");
    EXPECT_EQ(Titoli[2], "Registro il pagamento o l'incasso");
    // The tail of the query, shared by the checks on this entry; each one puts its own column in
    // front.
    const std::string m = " from Movimenti where idMovimento=" + std::to_string(primo);
    EXPECT_EQ(Centesimi("select Importo" + m), 10000);
    // The row also has 05/02 as value date: the accounting date comes first when both are there.
    EXPECT_EQ(Text("select Data" + m).substr(0, 10), "03/02/2025");
    EXPECT_EQ(Int("select idFornitore" + m), 50);
    EXPECT_EQ(Text("select NoteBrevi" + m), "Commissioni");
    // Entry and row point at each other; the link on the row is what later stops a second
    // registration.
    EXPECT_EQ(Int("select idRigaEstratto" + m), 1);
    EXPECT_EQ(Int("select idMovimento from RigheEstratto where idRigaEstratto=1"), primo);
    EXPECT_EQ(Int("select count(*) from MovCC where idConto=5 and idMovimento=" + std::to_string(primo)), 1);
    // The payment is registered on the statement's day, in that year's register.
    EXPECT_EQ(Text("select Data from MovCC where idMovimento=" + std::to_string(primo)).substr(0, 10), "03/02/2025");
    EXPECT_EQ(Int("select idEsercizioReg from MovCC where idMovimento=" + std::to_string(primo)), 2);

    // The same causal: chapter and supplier proposed, no supplier picker; the value date stands in.
    Riga(2);
    // No name is given, so the picker is confirmed on what it proposes.
    RispondiScelta();
    ConfermaPagamento();
    const int secondo = RegistraRigaEstratto();
    ASSERT_GT(secondo, 0);
    // Three dialogs from the first row and two from this one, the chapter and the payment.
    EXPECT_EQ(Titoli.size(), 5u) << "no supplier picker";
    const std::string s = " from Movimenti where idMovimento=" + std::to_string(secondo);
    // Nobody chose this chapter by name: it comes from the entry registered for row 1 with the
    // same causal.
    EXPECT_EQ(Int("select idCapitolo" + s), 32);
    EXPECT_EQ(Int("select idFornitore" + s), 50);
    EXPECT_EQ(Text("select Data" + s).substr(0, 10), "05/02/2025");
    EXPECT_EQ(Centesimi("select Importo" + s), 750);

    // A registered row is not registered again.
    Riga(1);
    // No answers are queued, as the call must return before it asks anything.
    EXPECT_EQ(RegistraRigaEstratto(), 0);

    // A chapter without sign refuses instead of an entry of 0.
    Riga(3);
    RispondiScelta("Senza segno");
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(RegistraRigaEstratto(), 0);
    EXPECT_NE(Messaggi.back().find("non ha il segno"), std::string::npos);
    EXPECT_EQ(Int("select count(*) from RigheEstratto where idRigaEstratto=3 and idMovimento is not null"), 0);

    // Neither date: the entry and its payment take the day of the year nearest today, its last one.
    Riga(3);
    // The refusal above wrote no link, so the same row can be tried again, this time with a
    // chapter that has a sign.
    RispondiScelta("Spese bancarie");
    ConfermaPagamento();
    const int terzo = RegistraRigaEstratto();
    ASSERT_GT(terzo, 0);
    EXPECT_EQ(Text("select Data from Movimenti where idMovimento=" + std::to_string(terzo)).substr(0, 10),
              "31/12/2025");
    EXPECT_EQ(Text("select Data from MovCC where idMovimento=" + std::to_string(terzo)).substr(0, 10), "31/12/2025");

    // No chapter chosen: nothing written.
    Riga(4);
    AnnullaScelta();
    EXPECT_EQ(RegistraRigaEstratto(), 0);
    // One entry each for rows 1, 2 and 3; the repeat, the refusal and the cancel have added none.
    EXPECT_EQ(Int("select count(*) from Movimenti"), 3);
}

TEST_P(EstrattiTest, AFailedRegistrationLeavesNoEntryAndNoLink)
{
    // A trigger makes the insert of the payment into MovCC fail, so that the registration breaks
    // in the middle. PostgreSQL needs a function and a trigger, SQLite a single statement; "select
    // 1" just fills the second place in the list.
    Archivio({"insert into Estratti(idEstratto,idCondominio,Nome,TipoEstratto,idConto) values(9,1,'Gennaio','S',5)",
              "insert into RigheEstratto(idRigaEstratto,idEstratto,DataContabile,Importo,Dare,Avere,Causale,"
              "bIgnoraRiga) values(1,9,'2025-02-03',-100,100,0,'48',0)",
              IsPostgres() ? "create function guasto() returns trigger as $$ begin raise exception 'guasto'; end $$ "
                             "language plpgsql"
                           : "create trigger guastoMovCC before insert on MovCC begin select raise(abort,'guasto'); "
                             "end",
              IsPostgres() ? "create trigger guastoMovCC before insert on MovCC for each row execute function guasto()"
                           : "select 1"});
    db::TADOTable* estratti = damCondominio->FindComponent<db::TADOTable>("tblEstratti");
    RefreshDataSet(estratti);
    ASSERT_TRUE(LocateId(estratti, "idEstratto", 9));
    Riga(1);
    // A single choice is queued, since the row names no supplier.
    RispondiScelta("Spese bancarie");
    ConfermaPagamento();
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(RegistraRigaEstratto(), 0);
    // Neither the entry nor the link on the row may survive the failed payment, or the row would
    // count as registered without one.
    EXPECT_EQ(Int("select count(*) from Movimenti"), 0);
    EXPECT_EQ(Int("select count(*) from RigheEstratto where idMovimento is not null"), 0);
    // An ASSERT, because back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_NE(Messaggi.back().find("La riga dell'estratto conto non \xC3\xA8 stata registrata: "), std::string::npos)
        << Messaggi.back();
    // The text raised by the database reaches the user after the fixed sentence, so the cause is
    // not lost.
    EXPECT_NE(Messaggi.back().find("guasto"), std::string::npos) << Messaggi.back();
}

// Applies to the tests of the fixture alone; the reading tests above use no database and run once.
INSTANTIATE_TEST_SUITE_P(Database, EstrattiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace flussi::test
