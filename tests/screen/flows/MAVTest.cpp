/*
 * Runs the MAV flows end to end against a real archive: rows are built from instalment totals,
 * written to a CBI or postal file, read back, and matched with outcome files and receipts. The
 * helpers at the top return SQL text that each test hands to Archivio(), after which CreaRighe and
 * ScriviFile drive CreaFlussoMAV and the checks look at the file bytes, the tables and the
 * recorded messages. Dialogs are answered in advance: RispondiBox and RispondiScelta go before the
 * call that asks, and RispondiMessaggio makes Messaggi collect the closing text. Amounts are
 * compared in cents throughout.
 */
#include "FlussiFixture.h"

#include "engine/VornBase/cbi/clsMAV.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/ChiamataWeb.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/flows/EsitiMAVFile.h"
#include "screen/flows/FormMAV.h"
#include "screen/flows/RegistraFlussi.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/fakes/FakeServers.h"
#include "screen/flows/MAV.h"
#include "engine/platform/db/ADO.h"
#include "engine/recalc/IncassiMAV.h"
#include "engine/recalc/Ricalcolo.h"
#include "tests/support/GuiTest.h"
#include "tests/support/Scratch.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <stdexcept>

namespace flussi::test {
namespace {

using vornbase::clsString;

// The two #...# marks are filled in for each row: the tests expect "Primo - Rata spese
// condominiali del 31/01/25", with the year cut to two digits.
constexpr const char* kTesto = "#CONDOMINIO# - Rata spese condominiali del #SCADENZA#";

// The names of the parameters and of the columns cross over: tipo ("M", "S", "8") goes to
// TipoBollettino, while tipoFlusso goes to the column Tipo. A rata of 0 leaves the flow open to
// both due dates, as flow 9 shows. The amounts are passed as SQL literals, so decimals need a
// point.
std::string Flusso(int id, const std::string& tipo, int conto, const std::string& spese = "0",
                   const std::string& minimo = "0", int tipoFlusso = 0, int rata = 0)
{
    return "insert into Mav(idMav,idGestione,idConto,idRata,Tipo,TipoBollettino,Testo,SpeseIncasso,MinimoRata,"
           "PrivacyCF,UsaNomePrivacy) values(" +
           std::to_string(id) + ",3," + std::to_string(conto) + "," + std::to_string(rata) + "," +
           std::to_string(tipoFlusso) + ",'" + tipo + "','" + kTesto + "'," + spese + "," + minimo + ",0,0)";
}

// Column order differs from parameter order here: the person comes first in the call but after the
// unit in the values. Nothing prevents two entries with the same person, unit and due date; the
// amounts test relies on that to check that they are summed.
std::string RataTotale(int persona, int unita, int rata, const std::string& importo, int tipoPagamento = 0)
{
    return "insert into RateTotali(idGestione,idRata,idUnita,idPersona,Rata,TipoPagamento) values(3," +
           std::to_string(rata) + "," + std::to_string(unita) + "," + std::to_string(persona) + "," + importo + "," +
           std::to_string(tipoPagamento) + ")";
}

// Makes a notice by hand, without going through RateTotali. Netto equals Importo because the
// charges are 0, and idRata is fixed at 51 even when scadenza is another day, so tests that use it
// depend on the row's own date.
std::string Riga(int id, int mav, int persona, const std::string& importo, const std::string& scadenza)
{
    return "insert into RigheMav(idRigaMav,idGestione,idMav,idPersona,idRata,Importo,Netto,SpeseIncasso,Scadenza) "
           "values(" +
           std::to_string(id) + ",3," + std::to_string(mav) + "," + std::to_string(persona) + ",51," + importo + "," +
           importo + ",0,'" + scadenza + "')";
}

// Left-aligned text field: cut when too long, filled with spaces when too short. Campo("Primo",
// 96) gives the five letters and 91 spaces.
std::string Campo(const std::string& testo, std::size_t larghezza)
{
    std::string t = testo.substr(0, larghezza);
    t.resize(larghezza, ' ');
    return t;
}

// Right-aligned number field: Cifre(42, 7) gives "0000042". The number must not be negative nor
// have more digits than larghezza, because the count of zeros is an unsigned subtraction that
// would wrap round.
std::string Cifre(long long n, std::size_t larghezza)
{
    std::string t = std::to_string(n);
    return std::string(larghezza - t.size(), '0') + t;
}

// Lets a test spell out just the meaningful start of a record; the filler up to 120 bytes and the
// line end are added here. Text beyond 120 would be cut by Campo, not reported.
std::string Record(const std::string& inizio)
{
    return Campo(inizio, 120) + "\r\n";
}

// What the public MAV layout asks of a whole flow: 120 printable bytes a record, IM header and EF trailer, seven
// records a disposition in order, the trailer's counts and totals.
void VerificaLayout(const std::vector<std::string>& righe, int disposizioni, long long totale, bool avere)
{
    // Two dispositions need 2 + 7 * 2 = 16 records. This has to be an ASSERT: the indexes used
    // below are computed from disposizioni and would run past the vector if the count differed.
    ASSERT_EQ(righe.size(), static_cast<std::size_t>(2 + 7 * disposizioni));
    for (const std::string& r : righe) {
        // The length is fatal too, since the substr calls further down throw when their start lies
        // beyond the end of a short record.
        ASSERT_EQ(r.size(), 120u) << r;
        for (char c : r)
            ASSERT_TRUE(c >= 32 && c < 127) << r;
    }
    EXPECT_EQ(righe.front().substr(0, 3), " IM");
    EXPECT_EQ(righe.back().substr(0, 3), " EF");
    const char* codici[] = {"14", "20", "30", "40", "50", "51", "70"};
    for (int d = 0; d < disposizioni; ++d)
        for (int k = 0; k < 7; ++k) {
            // Record 0 is the header, so disposition d starts at 1 + 7 * d. For the second one (d
            // = 1) record 14 is righe[8] and carries the progressive number 0000002.
            const std::string& r = righe[1 + 7 * d + k];
            EXPECT_EQ(r.substr(1, 2), codici[k]);
            EXPECT_EQ(r.substr(3, 7), Cifre(d + 1, 7));
        }
    const std::string& ef = righe.back();
    EXPECT_EQ(ef.substr(45, 7), Cifre(disposizioni, 7));
    // The trailer holds two totals side by side and just one is filled: the first for an ordinary
    // flow, the second for a credit one (avere, flow type 1). The other must be fifteen zeros.
    EXPECT_EQ(ef.substr(52, 15), Cifre(avere ? 0 : totale, 15));
    EXPECT_EQ(ef.substr(67, 15), Cifre(avere ? totale : 0, 15));
    // The record count includes the header and the trailer themselves: one disposition gives
    // 0000009.
    EXPECT_EQ(ef.substr(82, 7), Cifre(static_cast<long long>(righe.size()), 7));
    // Header and trailer must repeat the same flow name, the 20 bytes from offset 19.
    EXPECT_EQ(ef.substr(19, 20), righe.front().substr(19, 20));
}

class MAVTest : public FlussiTest {
protected:
    void SetUp() override
    {
        FlussiTest::SetUp();
        // The base SetUp may skip the test, and returning from it does not leave this function;
        // without the check the lines below would go on to use an archive that was not prepared.
        if (IsSkipped())
            return;
        // A parameterized test's name has the form "Test/Backend". Turning the slash into an
        // underscore keeps one flat folder for each test and backend, so the SQLite and PostgreSQL
        // runs do not share files.
        std::string nome = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : nome)
            if (c == '/')
                c = '_';
        Cartella = (std::filesystem::path(support::ScratchDir()) / ("flussi_" + nome)).string();
        // Clears what an earlier run left. Cartella is not created again here: tests that put an
        // input file in it call create_directories first, while those that write a flow leave that
        // to CreaFlussoMAV.
        std::filesystem::remove_all(Cartella);
        // The lists go to the archive's flow folder: one of the test's own.
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Archivi"), clsString((Cartella + "_archivi").c_str())));
        // The setting is written first and loaded afterwards, and only then is FlowsFolder() asked
        // for the path to create. In another order the folder made would not be the one the lists
        // are written to.
        sqlEngine->LoadSettings();
        std::filesystem::remove_all(Cartella + "_archivi");
        std::filesystem::create_directories(contesto::test::Utf8(sqlEngine->FlowsFolder()));
    }
    // Rows only: "Fatto!" closes it.
    void CreaRighe(int mav, int rata = 0)
    {
        // The message answer has to be in place before the call, because the closing window opens
        // inside CreaFlussoMAV. The two flags that follow rata ask for rows (true) and for no file
        // (false).
        contesto::test::RispondiMessaggio(Messaggi);
        // ASSERT_TRUE in a helper returns from the helper alone, so a failure here is recorded
        // while the calling test goes on.
        ASSERT_TRUE(CreaFlussoMAV(Gestione, mav, rata, true, false, clsString(Cartella.c_str())));
    }
    // The file: the CBI question answered yes, the closing message recorded.
    bool ScriviFile(int mav, bool creaRighe, bool cbi = true)
    {
        // The postal lists, types "S" and "8", are written without the CBI question, so their
        // tests pass cbi as false and no answer is queued for a box that would not open.
        if (cbi)
            RispondiBox(vcl::IDYES);
        contesto::test::RispondiMessaggio(Messaggi);
        return CreaFlussoMAV(Gestione, mav, 0, creaRighe, true, clsString(Cartella.c_str()));
    }
    // Reads the path that CreaFlussoMAV stored on the flow. A flow with no file yet gives the text
    // "<null>", which the refusal tests compare with.
    std::string FileFlusso(int mav) { return Text("select NomeFlusso from Mav where idMav=" + std::to_string(mav)); }

    std::string Cartella;
};

// Starts from table balances, not from hand-made instalments. Person 42 owes 200 + 100 and person
// 43 owes 60, split over two due dates: 150.00 and 30.00 each time, so four rows and 360.00 in
// all.
TEST_P(MAVTest, TheMainRoadFlowGivesEachPersonAndDueDateItsDispositionAndReadsBack)
{
    Archivio({"insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
              "values(0,3,80,20,0,42,-200,0)",
              "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
              "values(0,3,81,20,0,42,-100,0)",
              "insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idGruppo,idPersona,Saldo,ProAff) "
              "values(0,3,82,20,0,43,-60,0)",
              Flusso(7, "M", 5)});
    clsGestione& g = Gestione;
    g.Opzioni = clsOpzioniRicalcolo();
    g.Opzioni.bPreventivo = true;
    g.Opzioni.bRateazione = true;
    g.Opzioni.ListaTipi = clsString("0");
    g.ArrRate = db::Currency::FromScaled(100);
    g.TipoArrRate = 0;
    g.MinimoRate = db::Currency();
    g.NoRateNegative = false;
    g.SaldiPositivi = g.SaldiNegativi = 'T';
    // RateTotali is filled by this recalculation and the rows are then built from it, so it must
    // come before ScriviFile. The count check that follows stops the test early if there is
    // nothing to bill.
    ASSERT_EQ(RicalcolaRate(g), 1);
    ASSERT_GT(Int("select count(*) from RateTotali where idGestione=3"), 0);

    ASSERT_TRUE(ScriviFile(7, true));
    ASSERT_EQ(Box.size(), 1u);
    EXPECT_NE(Box[0].find("Vuoi proseguire per creare un file CBI?"), std::string::npos);
    // One row per person and due date: the two units of 42 summed.
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=7"), 4);
    EXPECT_EQ(Centesimi("select Importo from RigheMav where idMav=7 and idPersona=42 and idRata=51"), 15000);
    EXPECT_EQ(Centesimi("select Importo from RigheMav where idMav=7 and idPersona=43 and idRata=52"), 3000);

    const std::string percorso = FileFlusso(7);
    const std::string nome = std::filesystem::path(percorso).filename().string();
    // "IM" and fourteen digits make 16 characters. That same stem, without the extension, goes
    // into the 20-byte name field of the header, which is why 16 characters are taken below and
    // padded to 20.
    EXPECT_TRUE(std::regex_match(nome, std::regex("IM[0-9]{14}\\.cbi"))) << nome;
    EXPECT_EQ(std::filesystem::path(percorso).parent_path().string(), Cartella);
    EXPECT_EQ(Int("select Disposizioni from Mav where idMav=7"), 4);
    EXPECT_EQ(Centesimi("select Totale from Mav where idMav=7"), 36000);
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), "Ho creato il flusso richiesto nel file: " + nome +
                                   "\n\nNumero di disposizioni: 4\n\nImporto totale: 360,00");

    const std::vector<std::string> righe = Righe(percorso);
    VerificaLayout(righe, 4, 36000, false);
    EXPECT_EQ(righe.front().substr(3, 5), "A1B2C");
    EXPECT_EQ(righe.front().substr(19, 20), Campo(nome.substr(0, 16), 20));

    cbi::clsMAV lettore(clsString(Cartella.c_str()));
    // -1 is the reader's answer for a file read to its end. The check is fatal because the flows
    // are walked straight after.
    ASSERT_EQ(lettore.ReadFlow(vornbase::clsCStrings::InitLines(clsString::FromStdString(Contenuto(percorso)))), -1);
    // Keyed by the row id carried in the file. Two dispositions with the same id would overwrite
    // each other, so a size of four also shows that the ids are distinct.
    std::map<int, std::pair<int, std::string>> letti;
    // Walks the whole list of flows, since the dispositions need not be in the first one: the
    // due-date test below finds its own in flow 1.
    for (int f = 0; f < lettore.flows.Count(); ++f)
        for (int i = 0; i < lettore.flows.GetAt(f)->dispositions.Count(); ++i) {
            const cbi::clsRigaCBI* r = lettore.flows.GetAt(f)->dispositions.GetAt(i);
            letti[r->id] = {r->amount, r->dueDate.FormatDateDMY(false).ToStdString()};
        }
    ASSERT_EQ(letti.size(), 4u);
    for (const auto& [id, valori] : letti) {
        const std::string dove = " from RigheMav where idRigaMav=" + std::to_string(id);
        // The file marks these amounts with "-", and the reader gives them back negative; the sign
        // is turned before comparing with the positive Importo of the row.
        EXPECT_EQ(-valori.first, Centesimi("select Importo" + dove)) << id;
        EXPECT_EQ(valori.second, Text("select Scadenza" + dove).substr(0, 10)) << id;
    }
}

// Four flows share one archive, and the instalment totals are changed between them, so the order
// of the steps matters: flow 8 needs the totals of 51 first as inserted and then reduced, flow 9
// needs them lowered again to 50.
TEST_P(MAVTest, AmountsMinimumsUnitsTextsAndCodesOfTheRows)
{
    Archivio({RataTotale(42, 80, 51, "100"), Flusso(8, "M", 5, "1.5", "0", 0, 51),
              // The minimum: equal gets a row, a cent less none, 0 or a credit none.
              RataTotale(42, 80, 51, "50"), RataTotale(43, 82, 51, "49.99"), RataTotale(45, 80, 51, "0"),
              RataTotale(46, 80, 51, "-10"), Flusso(9, "M", 5, "0", "50"),
              // Two units of one person on one due date make one row.
              RataTotale(42, 81, 52, "30"), RataTotale(42, 80, 52, "20"), Flusso(10, "M", 5, "0", "0", 0, 52),
              Riga(123, 11, 42, "19.99", "2025-01-31"), Flusso(11, "M", 5, "0", "0", 1)});
    // Charges 1.50 on 100.00: both units of 42 on due date 51 sum to 150 in flow 8.
    CreaRighe(8, 51);
    EXPECT_EQ(Messaggi.back(), "Fatto!");
    // The entries of 42 on due date 51 are 100 and 50, so Netto is 150.00. The charge of 1.50 is
    // added once for the row, not once for each entry: 151.50.
    EXPECT_EQ(Centesimi("select Netto from RigheMav where idMav=8 and idPersona=42 and idRata=51"), 15000);
    EXPECT_EQ(Centesimi("select Importo from RigheMav where idMav=8 and idPersona=42 and idRata=51"), 15150);
    EXPECT_EQ(Centesimi("select SpeseIncasso from RigheMav where idMav=8 and idPersona=42 and idRata=51"), 150);
    // Rows alone already carry their text and codes.
    EXPECT_EQ(Text("select TestoRiga from RigheMav where idMav=8 and idRata=51"),
              "Primo - Rata spese condominiali del 31/01/25");
    EXPECT_NE(Text("select FrecciaStringa from RigheMav where idMav=8 and idRata=51"), "<null>");
    // Leaves 42 a single entry of 100 on due date 51. Creating the rows again must replace the
    // earlier one of 151.50 with 101.50, since it has not been collected.
    Exec("delete from RateTotali where idRata=51 and idPersona=42 and Rata=50");
    Exec("update RateTotali set Rata=100 where idRata=51 and idPersona=42");
    CreaRighe(8, 51);
    EXPECT_EQ(Centesimi("select Importo from RigheMav where idMav=8 and idPersona=42 and idRata=51"), 10150);
    ASSERT_TRUE(ScriviFile(8, false));
    // Two dispositions, 101.50 and 49.99 + 1.50 = 51.49. Persons 45 and 46, with 0 and -10, are
    // absent even though this flow has no minimum.
    std::vector<std::string> righe = Righe(FileFlusso(8));
    // 43's 49.99 also falls on due date 51, with the same charges.
    VerificaLayout(righe, 2, 10150 + 5149, false);
    EXPECT_EQ(righe[1].substr(33, 13), "0000000010150");
    EXPECT_EQ(righe[8].substr(33, 13), "0000000005149");

    // Brings 42 exactly to the minimum of flow 9. On due date 52 the minimum is weighed on the
    // person's sum: 30 and 20 are each below 50, yet together they reach it and give the second
    // row.
    Exec("update RateTotali set Rata=50 where idRata=51 and idPersona=42");
    CreaRighe(9);
    EXPECT_EQ(Text("select idPersona from RigheMav where idMav=9 and idRata=51"), "42");
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=9"), 2) << "42 on both due dates, 43 short by a cent";

    CreaRighe(10, 52);
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=10"), 1);
    EXPECT_EQ(Centesimi("select Netto from RigheMav where idMav=10"), 5000);

    // A hand-made row: 19.99 is 1999 cents; person 42, row 123, no Freccia code; flow type 1 writes 07100 and "+".
    ASSERT_TRUE(ScriviFile(11, false));
    // The hand-made row had no codes, so writing the file assigned them. FrecciaCodice is the five
    // characters that also open the file header, A1B2C, followed by FrecciaID.
    EXPECT_EQ(Text("select FrecciaID from RigheMav where idRigaMav=123"), "MZZYZZZZZYBZZZ3U");
    EXPECT_EQ(Text("select FrecciaCodice from RigheMav where idRigaMav=123"), "A1B2CMZZYZZZZZYBZZZ3U");
    righe = Righe(FileFlusso(11));
    VerificaLayout(righe, 1, 1999, true);
    EXPECT_EQ(righe[1].substr(28, 5), "07100");
    EXPECT_EQ(righe[1].substr(33, 13), "0000000001999");
    EXPECT_EQ(righe[1].substr(46, 1), "+");
    // Record 51 is the sixth of a disposition and carries the row id in ten digits. This is the
    // number by which an outcome finds its way back to RigheMav.
    EXPECT_EQ(righe[6].substr(10, 10), "0000000123");
}

// VerificaLayout checks counts and positions; this test fixes the bytes themselves, filler
// included. Changing a field's width or place in the writer fails here even if the counts still
// agree.
TEST_P(MAVTest, AOneDispositionFileIsExactlyTheLayoutsBytes)
{
    Archivio({Riga(123, 12, 42, "101.5", "2025-01-31"), Flusso(12, "M", 5)});
    ASSERT_TRUE(ScriviFile(12, false));
    const std::string percorso = FileFlusso(12);
    const std::string nome = std::filesystem::path(percorso).stem().string();
    // The file name holds the date as year, month, day and the header wants day, month, two-digit
    // year. IM20250314101500 gives "14" + "03" + "25". Taking it from the name keeps the test
    // independent of the day it runs.
    const std::string creato = nome.substr(8, 2) + nome.substr(6, 2) + nome.substr(4, 2);
    // Shared by header and trailer: after the three bytes of the record code come the
    // five-character code, the bank, the creation date and the name, which therefore starts at
    // offset 3 + 5 + 5 + 6 = 19.
    const std::string testa = "A1B2C05428" + creato + Campo(nome, 20);
    const std::string atteso =
        Record(" IM" + testa + std::string(74, ' ') + "E") +
        Record(" 140000001" + std::string(12, ' ') + "31012507000" + "0000000010150" + "-" + "0542811101" +
               "000000123456" + "0000000000" + std::string(12, ' ') + "12345" + "4" + "0000000000000042" +
               std::string(6, ' ') + "E") +
        Record(" 200000001" + Campo("Primo", 96)) +
        Record(" 300000001" + Campo("Rossi Mario", 60) + "RSSMRA80A01F205X") +
        Record(" 400000001" + Campo("Via Roma 1", 30) + "20100" + Campo("Milano MI", 25) + std::string(28, ' ') +
               "IT") +
        Record(" 500000001" + Campo("Primo - Rata spese condominiali del 31/01/25", 80)) +
        Record(" 510000001" + std::string("0000000123")) + Record(" 700000001" + std::string(84, ' ')) +
        Record(" EF" + testa + std::string(6, ' ') + "0000001" + "000000000010150" + std::string(15, '0') +
               "0000009" + std::string(24, ' ') + "E");
    // Compares the raw content, so line ends count as well, including the one after the trailer.
    EXPECT_EQ(Contenuto(percorso), atteso);
}

// Types "S" and "8" are tab-separated text files that go to the archive's flow folder, not to the
// folder passed to CreaFlussoMAV. Flow 59 has a zero row and nothing else, so it has no notice
// left to print.
TEST_P(MAVTest, PostalListsNameTheirFileSkipZeroRowsAndPadTheAddress)
{
    Archivio({Flusso(57, "S", 5), Riga(123, 57, 42, "1234.5", "2025-01-31"), Riga(124, 57, 43, "0", "2025-01-31"),
              Riga(125, 57, 43, "10", "2025-06-30"), Flusso(58, "8", 5), Riga(126, 58, 42, "20", "2025-01-31"),
              Flusso(59, "S", 5), Riga(127, 59, 42, "0", "2025-01-31")});
    ASSERT_TRUE(ScriviFile(57, false, false));
    const std::string s = FileFlusso(57);
    EXPECT_EQ(std::filesystem::path(s).filename().string(), "CNDV_B896_S_57.txt");
    // Compared with the folder set up in SetUp: the Cartella argument plays no part for these
    // types.
    EXPECT_EQ(std::filesystem::path(s).parent_path().string(), sqlEngine->FlowsFolder().SystemPath());
    const std::vector<std::string> righe = Righe(s);
    ASSERT_EQ(righe.size(), 3u);
    EXPECT_EQ(righe[0], "PROG\tDATA PAGAMENTO\tIMPORTO\tCAUSALE\tCODICE DEBITORE\tDESCRIZIONE DEBITORE\tINDIRIZZO "
                        "DEBITORE\tCAP\tCOMUNE\tPROVINCIA");
    // The first column is a running number and not the row id: row 124, of zero, is passed over
    // and row 125 becomes number 2. The row id stands in the debtor code column, in sixteen
    // digits.
    EXPECT_EQ(righe[1], "1\t310125\t1234,50\tPrimo - Rata spese condominiali del 31/01/25\t0000000000000123\tRossi Mario\tVia Roma 1\t20100\tMilano\tMI");
    // 30/06/25 comes from the row's Scadenza, although Riga gave it the same idRata as the others.
    EXPECT_EQ(righe[2], "2\t300625\t10,00\tPrimo - Rata spese condominiali del 30/06/25\t0000000000000125\tBianchi Anna\tVia Po 2\t10100\tTorino\tTO");
    EXPECT_EQ(Int("select Disposizioni from Mav where idMav=57"), 2);
    // 1234.50 + 10.00 = 1244.50; the skipped zero row counts neither in the total nor among the
    // dispositions.
    EXPECT_EQ(Centesimi("select Totale from Mav where idMav=57"), 124450);

    ASSERT_TRUE(ScriviFile(58, false, false));
    const std::vector<std::string> otto = Righe(FileFlusso(58));
    ASSERT_EQ(otto.size(), 2u);
    std::vector<std::string> celle;
    // Splits on tabs and keeps empty cells. b starts at 0 just to enter the loop; when no tab is
    // left, the rest of the line is taken and the loop ends on b, before the wrapped value of a is
    // used.
    for (std::size_t a = 0, b = 0; b != std::string::npos; a = b + 1) {
        b = otto[1].find('\t', a);
        celle.push_back(otto[1].substr(a, b == std::string::npos ? b : b - a));
    }
    ASSERT_EQ(celle.size(), 23u);
    // Postal code and town are padded to a fixed 42 characters so that the province always falls
    // in the last two places of the 44.
    EXPECT_EQ(celle[3].size(), 44u);
    EXPECT_EQ(celle[3].substr(42, 2), "MI");
    EXPECT_EQ(celle[3].substr(0, 12), "20100 Milano");
    EXPECT_EQ(celle[10], "S");
    EXPECT_EQ(celle[17], "0000000000000126");
    EXPECT_EQ(celle[18], "20,00");
    EXPECT_EQ(celle[19], "31/01/2025");

    // Without notices there is no list and the failure is said; the flow keeps what it had.
    EXPECT_FALSE(ScriviFile(59, false, false));
    EXPECT_NE(Messaggi.back().find("Flusso NON creato."), std::string::npos);
    EXPECT_EQ(Text("select NomeFlusso from Mav where idMav=59"), "<null>");
    EXPECT_FALSE(std::filesystem::exists(sqlEngine->FlowsFolder().SystemPath() + "/CNDV_B896_S_59.txt"));
}

// Account 6 gives the flow no usable coordinates. The rows are created before the account is
// examined, so the refusal arrives as an exception and the one row of 42 remains.
TEST_P(MAVTest, AnAccountWithoutBankCoordinatesRefusesAndKeepsTheRows)
{
    Archivio({RataTotale(42, 80, 51, "100"), Flusso(13, "M", 6)});
    try {
        CreaFlussoMAV(Gestione, 13, 0, true, true, clsString(Cartella.c_str()));
        // Reached only if nothing was thrown. ADD_FAILURE records the failure and by default
        // throws nothing, so the handler below does not take it for the expected error.
        ADD_FAILURE() << "nessun errore";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Verifica di avere selezionato il conto corrente giusto, nella distinta, e "
                                         "che esso abbia l'IBAN corretto.");
    }
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=13"), 1);
}

// Covers four ways an IBAN can fail: check digits, length, a foreign country, and a foreign
// country whose layout looks Italian. The last two are valid IBANs, so validity alone does not let
// an account through.
TEST_P(MAVTest, AWrongIbanOfTheFlowsAccountWritesNoFlowAndIsNamed)
{
    // In the texts below \xE8 is the letter è as one byte of the Western code page, the form in
    // which these exceptions carry it. It must not be replaced by a typed è, which would be two
    // bytes in UTF-8.
    const std::string errato = "Non ho creato il flusso: il conto Banca della distinta ha un IBAN errato. ";
    const struct {
        const char* iban;
        std::string messaggio;
    } casi[] = {
        {"IT60X0542811101000000123457",
         errato + "L'IBAN IT60X0542811101000000123457 non \xE8 valido: le cifre di controllo non corrispondono."},
        {"IT60X05428111010000001234", errato + "'IT60X05428111010000001234' non \xE8 un IBAN: ha 25 caratteri, un IBAN "
                                               "italiano ne ha 27."},
        // Valid, but of a German bank: its digits are no Italian bank's codes.
        {"DE89370400440532013000", "Non ho creato il flusso: il conto Banca della distinta non \xE8 italiano. L'IBAN "
                                   "DE89370400440532013000 \xE8 di un conto estero (DE): il flusso vale solo per i "
                                   "conti italiani."},
        // San Marino's accounts are laid out as Italian ones, but the flow takes bank and branch only from those.
        {"SM86U0322509800000000270100", "Non ho creato il flusso: il conto Banca della distinta non \xE8 italiano. "
                                        "L'IBAN SM86U0322509800000000270100 \xE8 di un conto estero (SM): il flusso "
                                        "vale solo per i conti italiani."},
    };
    Archivio({RataTotale(42, 80, 51, "100"), Flusso(13, "M", 5)});
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.iban);
        // The archive is set up once and only the IBAN changes, so each turn starts from what the
        // previous refusal left behind.
        Exec(std::string("update Conti set IBAN='") + caso.iban + "' where idConto=5");
        try {
            CreaFlussoMAV(Gestione, 13, 0, true, true, clsString(Cartella.c_str()));
            ADD_FAILURE() << "nessun errore";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), caso.messaggio);
        }
        EXPECT_EQ(FileFlusso(13), "<null>");
        // Rows may stay after a refusal, as for account 6, but none may have received its Freccia
        // string: the codes are given only once the account is accepted.
        EXPECT_EQ(Int("select count(*) from RigheMav where idMav=13 and FrecciaStringa is not null"), 0);
    }
}

// Row 200 is tied to movement 777, which is what makes it collected. Its amount, 90, differs from
// the 100 now due, so a rebuilt row would be noticed.
TEST_P(MAVTest, CreatingTheRowsAgainKeepsTheCollectedOnes)
{
    Archivio({RataTotale(42, 80, 51, "100"), RataTotale(43, 82, 51, "40"), Flusso(14, "M", 5),
              "insert into RigheMav(idRigaMav,idGestione,idMav,idPersona,idRata,Importo,Netto,idMovimento) "
              "values(200,3,14,42,51,90,90,777)"});
    CreaRighe(14);
    // Two rows: the kept one of 42, with no second one beside it for the same due date, and the
    // new one of 43.
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=14"), 2);
    EXPECT_EQ(Int("select idMovimento from RigheMav where idRigaMav=200"), 777);
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=14 and idPersona=43"), 1);
    // A collected row is left out of the file.
    ASSERT_TRUE(ScriviFile(14, false));
    // Only 43's 40.00 is left to send: one disposition, 4000 cents.
    VerificaLayout(Righe(FileFlusso(14)), 1, 4000, false);
}

// The flow's own file serves as the outcome file: it has the same record layout and carries the
// causal 07000 and the row ids, so each disposition marks the row it was made from.
TEST_P(MAVTest, AnOutcomeFileComesBackByteForByteAndItsReceiptsAreRegisteredOnTheFlowsAccount)
{
    Archivio({RataTotale(42, 80, 51, "100"), RataTotale(43, 82, 52, "40"), Flusso(15, "M", 5)});
    ASSERT_TRUE(ScriviFile(15, true));
    const std::string percorso = FileFlusso(15);
    const int esito = ImportaEsitoMAV(clsString(percorso.c_str()));
    ASSERT_GT(esito, 0);
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=15 and idEsitoMAV=" + std::to_string(esito) +
                  " and TipoEsito='P' and CausaleIncasso='07000'"),
              2);
    const std::string indietro = Cartella + "/esito.txt";
    ASSERT_TRUE(EsportaEsitoMAV(esito, clsString(indietro.c_str())));
    // The import must therefore keep the file whole in the archive; rebuilding it from the rows
    // would not be enough to give the same bytes.
    EXPECT_EQ(Contenuto(indietro), Contenuto(percorso));

    RispondiBox(vcl::IDYES);
    EXPECT_EQ(RegistraEsitiConsuntivo(esito), 2);
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=15 and idMovimento is not null"), 2);
    const std::string movimento = "(select idMovimento from RigheMav where idMav=15 and idPersona=43)";
    // The link runs both ways: the row holds the movement's id and the movement holds the row's.
    // The second is the one that marks a receipt as already registered.
    EXPECT_EQ(Int("select idRigaMAV from Movimenti where idMovimento=" + movimento),
              Int("select idRigaMav from RigheMav where idMav=15 and idPersona=43"));
    EXPECT_EQ(Centesimi("select Importo from Movimenti where idMovimento=" + movimento), 4000);
    EXPECT_EQ(Int("select idCapitolo from Movimenti where idMovimento=" + movimento), 30);
    EXPECT_EQ(Int("select count(*) from MovCC where idConto=5 and idMovimento=" + movimento), 1);
    // 100.00 + 40.00 = 140.00: both receipts reach the account chosen on the flow.
    EXPECT_EQ(Centesimi("select sum(Importo) from MovCC where idConto=5"), 14000);
    // Registered once: a second run finds nothing left.
    RispondiBox(vcl::IDYES);
    // The rows have an idMovimento by now and are passed over, so the count is 0 and the movements
    // remain two.
    EXPECT_EQ(RegistraEsitiConsuntivo(esito), 0);
    EXPECT_EQ(Int("select count(*) from Movimenti where idRigaMAV is not null"), 2);
}

// Bytes that are no flow at all, the same at every run.
std::string ByteCasuali(std::size_t quanti)
{
    // The standard fixes the sequence std::mt19937 gives for a seed, so the bytes are the same on
    // each platform and a failure can be repeated.
    std::mt19937 generatore(67);
    std::string byte(quanti, '\0');
    for (char& c : byte)
        c = static_cast<char>(generatore() & 0xFF);
    return byte;
}

std::string RigaEsito(const std::string& esito, const std::string& codice)
{
    // One line of the short outcome layout, 77 characters when codice has sixteen: 33 of text,
    // form type at column 34, amount in cents at 37, 8 of filler, outcome at 55, date as yymmdd at
    // 56, row code at 62. "2" is a paid form, "1" is not. The columns named in the expected
    // messages count from 1.
    return std::string(33, '1') + "896" + "0000004000" + std::string(8, '5') + esito + "250314" + codice + "\r\n";
}

// Each case damages one thing and expects the exact line and column. Row 123 exists and would
// match, so an untouched archive shows that the file was refused whole and not merely that nothing
// matched.
TEST_P(MAVTest, ADamagedOutcomeIsRefusedWithItsLineAndNothingIsStored)
{
    Archivio({Flusso(16, "M", 5), Riga(123, 16, 42, "40", "2025-01-31")});
    std::filesystem::create_directories(Cartella);
    struct Caso {
        // Byte is a std::string because the content may include zero bytes. A null Messaggio means
        // that the exact wording is not fixed and only its ending is checked.
        const char* Nome;
        std::string Byte;
        const char* Messaggio;
    };
    const std::vector<Caso> casi = {
        {"short header", " IM" + std::string(50, 'x') + "\r\n",
         "Il file di esiti è danneggiato alla riga 1, il record ha 53 caratteri invece di 120: non ho registrato "
         "nulla."},
        {"a record 14 without its 4", [] {
             std::string r14(120, '0');
             r14.replace(0, 3, " 14");
             r14[96] = '3';
             return " IM" + std::string(110, ' ') + "E" + std::string(6, ' ') + "\r\n" + r14 + "\r\n";
         }(),
         "Il file di esiti è danneggiato alla riga 2, record 14, colonna 97: '3' invece di '4': non ho registrato "
         "nulla."},
        {"a damaged third record", RigaEsito("2", "0000000000000123") + "\r\n" + RigaEsito("2", "00000123").substr(0, 60),
         "Il file di esiti è danneggiato alla riga 3, il record ha 60 caratteri invece di 77: non ho registrato "
         "nulla."},
        {"a control byte", RigaEsito("2", "0000000000000123") + RigaEsito("1", "000000000000\x01" "123"),
         "Il file di esiti è danneggiato alla riga 2, colonna 74: il byte 0x01 non è un carattere del tracciato: "
         "non ho registrato nulla."},
        {"an amount of letters", RigaEsito("2", "0000000000000123") + std::string(33, '1') + "896" + "00000abc00" +
                                     std::string(8, '5') + "2250314" + "0000000000000123\r\n",
         "Il file di esiti è danneggiato alla riga 2, colonna 37: '00000abc00' non è un importo valido: non ho "
         "registrato nulla."},
        {"a day no month has", std::string(33, '1') + "896" + "0000004000" + std::string(8, '5') + "2251340" +
                                   "0000000000000123\r\n",
         "Il file di esiti è danneggiato alla riga 1, colonna 56: '251340' non è una data valida (aammgg): il mese 13"
         " non esiste: non ho registrato nulla."},
        {"random bytes", ByteCasuali(4096), nullptr},
        {"no paid form", RigaEsito("1", "0000000000000123"), "Il file non contiene esiti MAV: non ho registrato nulla."},
        {"an empty file", std::string(), "Il file di esiti \u00e8 vuoto: non ho registrato nulla."},
    };
    // The same file is truncated and written again for each case. The stream is a temporary that
    // closes at the end of its statement, so the bytes are on disk before the import opens the
    // file.
    for (const Caso& caso : casi) {
        const std::string guasto = Cartella + "/guasto.cbi";
        std::ofstream(guasto, std::ios::binary | std::ios::trunc) << caso.Byte;
        contesto::test::RispondiMessaggio(Messaggi);
        EXPECT_EQ(ImportaEsitoMAV(clsString(guasto.c_str())), 0) << caso.Nome;
        if (caso.Messaggio != nullptr)
            EXPECT_EQ(Messaggi.back(), caso.Messaggio) << caso.Nome;
        else
            EXPECT_NE(Messaggi.back().find("non ho registrato nulla"), std::string::npos) << Messaggi.back();
        EXPECT_EQ(Int("select count(*) from EsitiMAV"), 0) << caso.Nome;
        // Some cases open with a good line for row 123. It must stay unmarked, which shows that no
        // row is touched until the last line has been accepted.
        EXPECT_EQ(Int("select count(*) from RigheMav where idEsitoMAV is not null or TipoEsito is not null"), 0)
            << caso.Nome;
    }
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(ImportaEsitoMAV(clsString((Cartella + "/manca.cbi").c_str())), 0);
    EXPECT_EQ(Messaggi.back(), "Non posso leggere il file di esiti: non ho registrato nulla.");

    // The same layout whole is stored and marks its row.
    const std::string sano = Cartella + "/sano.cbi";
    // The counter-test: without it the zeros above could also come from a layout or a row code
    // that never matches.
    std::ofstream(sano, std::ios::binary) << RigaEsito("2", "0000000000000123");
    EXPECT_GT(ImportaEsitoMAV(clsString(sano.c_str())), 0);
    EXPECT_EQ(Int("select count(*) from RigheMav where idRigaMav=123 and TipoEsito='P'"), 1);
}

// Here the lines are well formed but four of the five cannot be tied to a row. Unlike damage, this
// does not refuse the file: the outcome is stored, row 123 is marked, and the rest is listed for
// the user.
TEST_P(MAVTest, AnOutcomesPaidFormsThatMarkNoRowAreListedAndTheOthersRegistered)
{
    Archivio({Flusso(16, "M", 5), Riga(123, 16, 42, "40", "2025-01-31")});
    std::filesystem::create_directories(Cartella);
    const auto riga = [](const std::string& modulo, const std::string& data, const std::string& codice) {
        return std::string(33, '1') + modulo + "0000004000" + std::string(8, '5') + "2" + data + codice + "\r\n";
    };
    const std::string file = Cartella + "/esiti.cbi";
    // In order: a good payment; a code with letters; a date in 1999; a form type 451, which
    // carries no row; and 999, a number no row has. The third repeats code 123, so it is refused
    // for its date and not for its code.
    std::ofstream(file, std::ios::binary) << riga("896", "250314", "0000000000000123")
                                          << riga("896", "250314", "00000000000012AB")
                                          << riga("896", "991231", "0000000000000123")
                                          << riga("451", "250314", "0000000000000123")
                                          << riga("896", "250314", "0000000000000999");
    contesto::test::RispondiMessaggio(Messaggi);
    const int esito = ImportaEsitoMAV(clsString(file.c_str()));
    ASSERT_GT(esito, 0);
    EXPECT_EQ(Int("select count(*) from RigheMav where idRigaMav=123 and TipoEsito='P' and idEsitoMAV=" +
                  std::to_string(esito)),
              1);
    ASSERT_FALSE(Messaggi.empty());
    // The three lines refused for their content keep their number and column. The payment for row
    // 999 comes last and has neither, as its fields were readable and only the row is lacking.
    EXPECT_EQ(Messaggi.back(),
              "Dell'esito #" + std::to_string(esito) +
                  " non ho registrato 4 pagamenti:\n"
                  "riga 2, colonna 62: il pagamento di 40,00 del 14/03/2025 non indica una riga MAV: "
                  "'00000000000012AB'\n"
                  "riga 3, colonna 56: il pagamento di 40,00 del 31/12/1999 ha una data ('991231') con cui il codice "
                  "della riga MAV non vale\n"
                  "riga 4, colonna 34: il pagamento di 40,00 del 14/03/2025 è di un modulo 451, che non indica la riga "
                  "MAV\n"
                  "il pagamento di 40,00 del 14/03/2025 per la riga MAV 999, che non è di questo condominio");
}

// The year a due date may reach: the last one the two digits of the flow give back.
int UltimoAnnoDelFlusso()
{
    // The limit moves with the clock, so the tests compute it in place of a fixed year. It uses
    // local time, and localtime_r fills a struct of the caller's, not a shared one.
    const std::time_t adesso = std::time(nullptr);
    std::tm locale{};
    localtime_r(&adesso, &locale);
    // tm_year counts from 1900. In 2025 the result is 2045: a flow saying "45" is read as 2045,
    // whereas "46" would come back as 1946.
    return locale.tm_year + 1900 + 20;
}

// Tests both sides of the limit: the last year must survive writing and reading, the next one must
// be refused before anything is written. Flow 57 shows that the "S" list, with its two-digit year,
// has the same limit.
TEST_P(MAVTest, ADueDateTheFlowsTwoDigitsCannotGiveBackWritesNoFlowAndIsNamed)
{
    const std::string ultimo = std::to_string(UltimoAnnoDelFlusso());
    const std::string oltre = std::to_string(UltimoAnnoDelFlusso() + 1);
    Archivio({Riga(123, 12, 42, "101.5", ultimo + "-01-31"), Flusso(12, "M", 5), Flusso(57, "S", 5),
              Riga(124, 57, 42, "10", oltre + "-01-31"), Flusso(58, "8", 5), Riga(125, 58, 42, "20", oltre + "-01-31")});
    // The last year is written and read back as itself.
    ASSERT_TRUE(ScriviFile(12, false));
    const std::string scritto = FileFlusso(12);
    // Day, month and two-digit year stand at offset 22 of record 14, as in the exact-bytes test.
    EXPECT_EQ(Righe(scritto)[1].substr(22, 6), "3101" + ultimo.substr(2));
    cbi::clsMAV lettore(clsString(""));
    ASSERT_EQ(lettore.ReadFlow(vornbase::clsCStrings::InitLines(clsString(Contenuto(scritto).c_str()))), -1);
    EXPECT_EQ(dynamic_cast<const cbi::clsRigaIncassi*>(lettore.flows.GetAt(1)->dispositions.GetAt(0))->dueDate.GetYear(),
              UltimoAnnoDelFlusso());

    // The second year is what a reader would understand: one past the limit, minus 100. With a
    // limit of 2045, 2046 reads as 1946.
    const std::string atteso = "Non ho creato il flusso: la rata di Rossi Mario scade il 31/01/" + oltre +
                               ", una data che il tracciato scrive con due cifre dell'anno e che si rileggerebbe come "
                               "31/01/" + std::to_string(UltimoAnnoDelFlusso() + 1 - 100) + ".";
    // Only flow 12's row needs changing, because flow 57 was given the later year from the start.
    Exec("update RigheMav set Scadenza='" + oltre + "-01-31' where idRigaMav=123");
    for (const int mav : {12, 57}) {
        SCOPED_TRACE(mav);
        try {
            CreaFlussoMAV(Gestione, mav, 0, false, true, clsString(Cartella.c_str()));
            ADD_FAILURE() << "nessun errore";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), atteso);
        }
    }
    // The refusal does not clear the earlier result: flow 12 still names the file written with the
    // last valid year, while flow 57 never had one.
    EXPECT_EQ(FileFlusso(12), scritto);
    EXPECT_EQ(FileFlusso(57), "<null>");
    // The postal slips write the year whole.
    ASSERT_TRUE(ScriviFile(58, false, false));
    EXPECT_NE(Contenuto(FileFlusso(58)).find("31/01/" + oltre), std::string::npos);
}

// The trigger refuses the mark on 43's row while 42's is acceptable, so the import fails with part
// of its work possibly done. The stored outcome and the marks must be undone together.
TEST_P(MAVTest, AnOutcomeWhoseRowFailsLeavesNeitherTheOutcomeNorAnyPaidRow)
{
    Archivio({RataTotale(42, 80, 51, "100"), RataTotale(43, 82, 52, "40"), Flusso(15, "M", 5),
              IsPostgres() ? "create function esito_rifiutato() returns trigger as $$ begin raise exception "
                             "'esito rifiutato'; end $$ language plpgsql"
                           : "create trigger esito_rifiutato before update on RigheMav when new.idPersona=43 and "
                             "new.TipoEsito='P' begin select raise(abort,'esito rifiutato'); end",
              IsPostgres() ? "create trigger esito_rifiutato before update on RigheMav for each row when "
                             "(new.idPersona=43 and new.TipoEsito='P') execute function esito_rifiutato()"
                           : "select 1"});
    ASSERT_TRUE(ScriviFile(15, true));
    const std::string percorso = FileFlusso(15);
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(ImportaEsitoMAV(clsString(percorso.c_str())), 0);
    EXPECT_NE(Messaggi.back().find("esito rifiutato"), std::string::npos) << Messaggi.back();
    // If the outcome stayed without its rows, the file would look imported although its payments
    // were not marked.
    EXPECT_EQ(Int("select count(*) from EsitiMAV"), 0);
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=15 and TipoEsito is not null"), 0);

    // With the cause removed the same file must go in, which shows that the failed attempt left
    // nothing to stand in its way. The drop names the table on PostgreSQL alone.
    Exec(IsPostgres() ? "drop trigger esito_rifiutato on RigheMav" : "drop trigger esito_rifiutato");
    const int esito = ImportaEsitoMAV(clsString(percorso.c_str()));
    ASSERT_GT(esito, 0);
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=15 and idEsitoMAV=" + std::to_string(esito)), 2);
}

// Makes a real write error instead of a simulated one: the page limit is set to the present size
// and the free space used up. The archive rows and the outcome file must exist before that, since
// no more can be inserted afterwards.
TEST_P(MAVTest, AnOutcomeOnAFullDiskSaysSoInItalianAndStoresNothing)
{
    if (IsPostgres())
        GTEST_SKIP() << "the archive file's growth is limited on SQLite alone";
    Archivio({Flusso(16, "M", 5), Riga(123, 16, 42, "40", "2025-01-31")});
    // One paid form and forms of type 999, which are passed over: their texts keep the stored block large.
    std::mt19937 generatore(16);
    std::string testo = RigaEsito("2", "0000000000000123");
    for (int i = 0; i < 2000; ++i) {
        // These lines have the right length too, 33 + 3 + 41 = 77, so they are accepted and
        // skipped and do not trip the damage check. Random letters compress poorly.
        std::string riga(33, ' ');
        for (char& c : riga)
            c = static_cast<char>('A' + generatore() % 26);
        testo += riga + "999" + std::string(41, '0') + "\r\n";
    }
    std::filesystem::create_directories(Cartella);
    const std::string percorso = Cartella + "/esito.txt";
    std::ofstream(percorso, std::ios::binary) << testo;
    // The archive file may not grow by one page, and its free pages are taken: SQLite answers as for a full disk.
    Exec("pragma max_page_count=" + std::to_string(Int("pragma page_count")));
    Exec("create table Riempitivo (Dati blob)");
    // Inserts from the largest size down to the smallest. Each size is repeated until it no longer
    // fits, then a smaller one takes up the gaps that remain, so that even a small write finds no
    // page.
    for (const int byte : {1000000, 100000, 10000, 1000, 100})
        while (DbExecute("insert into Riempitivo values(randomblob(" + std::to_string(byte) + "))") > 0) {
        }
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(ImportaEsitoMAV(clsString(percorso.c_str())), 0);
    // rfind with position 0 can match only at the start, so this tests the beginning of the
    // message and leaves open what follows it.
    EXPECT_EQ(Messaggi.back().rfind("Non ho registrato l'esito: Il disco è pieno: non c'è più spazio per scrivere "
                                    "l'archivio ",
                                    0),
              0u)
        << Messaggi.back();
    EXPECT_EQ(Int("select count(*) from EsitiMAV"), 0);
    EXPECT_EQ(Int("select count(*) from RigheMav where TipoEsito is not null"), 0);
}

// The inserts leave idRigaMav out, so the number is the database's own. If the second call set the
// counter back, the next row would collide with the first or repeat its number instead of making
// two above 40000.
TEST_P(MAVTest, TheRowNumberingOnlyGoesUp)
{
    Archivio({Flusso(16, "M", 5)});
    ASSERT_TRUE(AumentaProgressivoMAV());
    Exec("insert into RigheMav(idGestione,idMav,idPersona,Importo) values(3,16,42,1)");
    EXPECT_GT(Int("select max(idRigaMav) from RigheMav"), 40000);
    ASSERT_TRUE(AumentaProgressivoMAV());
    Exec("insert into RigheMav(idGestione,idMav,idPersona,Importo) values(3,16,42,1)");
    EXPECT_EQ(Int("select count(*) from RigheMav where idRigaMav>40000"), 2);
}

// Takes a sent file back into an archive that still holds the original flow. The new rows
// therefore get ids of their own and keep the file's number in idRigaMAVold. The second year and
// the second management account are there to make both choices appear.
TEST_P(MAVTest, AFlowSentElsewhereComesBackAsNewRowsAndForeignDebtorsStayEmpty)
{
    Archivio({Flusso(20, "M", 5), Riga(123, 20, 42, "10", "2025-01-31"), Riga(124, 20, 43, "20", "2025-06-30"),
              "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) values(7,1,'Vecchio',"
              "'2024-01-01','2024-12-31')",
              "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) "
              "values(4,1,2,'Straordinaria',1,'2025-01-01','2025-12-31',2)"});
    ASSERT_TRUE(ScriviFile(20, false));
    const std::string percorso = FileFlusso(20);
    // The file came from another program: its debtor code 43 names nobody here.
    Exec("delete from Persone where idPersona=43");
    RispondiBox(vcl::IDYES);
    // Answers are queued in the order of the questions: first the confirmation, then the year,
    // then the management account.
    RispondiScelta("2025");
    RispondiScelta("Ordinaria");
    EXPECT_EQ(RecuperaFlussoInviato(clsString(percorso.c_str())), 2);
    EXPECT_EQ(Box.back(), "Il file contiene 2 disposizioni MAV totali.\n\nProseguo con l'acquisizione delle righe di "
                          "disposizione?");
    // Finds the new flow by the description the import builds from the file name. Filtering on it
    // keeps the original rows of flow 20 out of the counts.
    const std::string nuovo = "(select idMav from Mav where Descrizione='Importato da: " +
                              std::filesystem::path(percorso).filename().string() + "')";
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=" + nuovo), 2);
    const std::string r123 = " from RigheMav where idRigaMAVold=123 and idMav=" + nuovo;
    EXPECT_EQ(Int("select idPersona" + r123), 42);
    EXPECT_EQ(Centesimi("select Importo" + r123), 1000);
    EXPECT_EQ(Centesimi("select Netto" + r123), 1000);
    EXPECT_EQ(Text("select TipoBollettino" + r123), "M");
    EXPECT_EQ(Text("select TestoRiga" + r123), "Primo - Rata spese condominiali del 31/01/25");
    // An unknown debtor leaves idPersona null but does not drop the row: it still belongs to the
    // chosen management account, 3.
    EXPECT_EQ(Text("select idPersona from RigheMav where idRigaMAVold=124 and idMav=" + nuovo), "<null>");
    EXPECT_EQ(Int("select idGestione from RigheMav where idRigaMAVold=124 and idMav=" + nuovo), 3);
}

// The flow and its first row go in before the trigger refuses the second, so this checks the
// undoing of work already done, both in the tables and in the open dataset.
TEST_P(MAVTest, AFlowSentElsewhereThatFailsHalfWayLeavesNothingAndCanBeTakenBackAgain)
{
    Archivio({Flusso(20, "M", 5), Riga(123, 20, 42, "10", "2025-01-31"), Riga(124, 20, 43, "20", "2025-06-30"),
              IsPostgres() ? "create function riga_rifiutata() returns trigger as $$ begin raise exception "
                             "'riga rifiutata'; end $$ language plpgsql"
                           : "create trigger riga_rifiutata before insert on RigheMav when new.idRigaMAVold=124 "
                             "begin select raise(abort,'riga rifiutata'); end",
              IsPostgres() ? "create trigger riga_rifiutata before insert on RigheMav for each row when "
                             "(new.idRigaMAVold=124) execute function riga_rifiutata()"
                           : "select 1"});
    ASSERT_TRUE(ScriviFile(20, false));
    const std::string percorso = FileFlusso(20);
    const std::string descrizione = "Importato da: " + std::filesystem::path(percorso).filename().string();
    // One year and one management account: nothing to choose.
    const auto recupera = [&] {
        // The yes is queued inside the lambda because each attempt asks again.
        RispondiBox(vcl::IDYES);
        return RecuperaFlussoInviato(clsString(percorso.c_str()));
    };
    // The second row is refused after the flow and the first row went in: neither stays, in the archive or on screen.
    try {
        recupera();
        ADD_FAILURE() << "the refused row raised nothing";
    } catch (const std::runtime_error& errore) {
        EXPECT_NE(std::string(errore.what()).find("riga rifiutata"), std::string::npos) << errore.what();
    }
    EXPECT_EQ(Int("select count(*) from Mav where Descrizione='" + descrizione + "'"), 0);
    EXPECT_EQ(Int("select count(*) from RigheMav where idRigaMAVold is not null"), 0);
    // The flow list shown on screen is a dataset of its own, which a rollback in the database does
    // not touch. It must be back in browse state, with no insert pending and no trace of the
    // undone flow.
    db::TADOTable* flussi = damEsercizio->FindComponent<db::TADOTable>("tblMAV");
    EXPECT_EQ(flussi->State(), db::TDataSetState::dsBrowse);
    EXPECT_FALSE(LocateText(flussi, "Descrizione", descrizione));

    // Once the cause is gone the same file comes back whole.
    Exec(IsPostgres() ? "drop trigger riga_rifiutata on RigheMav" : "drop trigger riga_rifiutata");
    // Two rows again, with no duplicate of the first one from the failed attempt.
    EXPECT_EQ(recupera(), 2);
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=(select idMav from Mav where Descrizione='" + descrizione +
                  "')"),
              2);
}

// A damaged file is reported in a message and gives -1; no box is queued because the question is
// not reached. The record has 3 + 50 = 53 characters.
TEST_P(MAVTest, ADamagedFlowSentElsewhereNamesItsLineFromOne)
{
    Archivio();
    std::filesystem::create_directories(Cartella);
    const std::string file = Cartella + "/danneggiato.txt";
    std::ofstream(file, std::ios::binary) << " IM" << std::string(50, 'x') << "\r\n";
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(RecuperaFlussoInviato(clsString(file.c_str())), -1);
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), "Errore nella riga 1 del file di flusso!\nil record ha 53 caratteri invece di 120");
}

// Of the four lines one is blank. ABC123 is new, abc123 repeats it within the file, and XYZ9, once
// its spaces are trimmed, is already stored as xyz9: three codes counted, one added, two in the
// table.
TEST_P(MAVTest, BankCodesAreAddedOnceWhateverTheirCase)
{
    Archivio({"insert into CodiciMAV(idCondominio,Codice) values(1,'xyz9')"});
    std::filesystem::create_directories(Cartella);
    const std::string file = Cartella + "/codici.txt";
    std::ofstream(file, std::ios::binary) << "ABC123\r\nabc123\r\n\r\n  XYZ9  \r\n";
    RispondiBox(vcl::IDYES);
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(ImportaCodiciMAV(clsString(file.c_str())), 1);
    // The blank line is no code.
    EXPECT_EQ(Box.back(), "Il file contiene 3 codici MAV.\r\n\r\nProseguo?");
    EXPECT_EQ(Messaggi.back(), "Ho caricato 1 nuovi codici MAV.");
    EXPECT_EQ(Int("select count(*) from CodiciMAV where idCondominio=1"), 2);
}

// Checks two stages: the file is examined to its end before the question is asked, and after the
// yes a refusal by the database still takes back what was inserted. In both the result is -1 and
// only xyz9 remains.
TEST_P(MAVTest, AFileThatIsNotCodesIsRefusedWholeWithItsLine)
{
    Archivio({"insert into CodiciMAV(idCondominio,Codice) values(1,'xyz9')",
              IsPostgres() ? "create function codice_rifiutato() returns trigger as $$ begin raise exception "
                             "'codice rifiutato'; end $$ language plpgsql"
                           : "create trigger codice_rifiutato before insert on CodiciMAV when new.Codice='DEF456' "
                             "begin select raise(abort,'codice rifiutato'); end",
              IsPostgres() ? "create trigger codice_rifiutato before insert on CodiciMAV for each row when "
                             "(new.Codice='DEF456') execute function codice_rifiutato()"
                           : "select 1"});
    std::filesystem::create_directories(Cartella);
    const std::string file = Cartella + "/codici.txt";
    struct Caso {
        std::string Byte;
        const char* Messaggio;
    };
    const std::vector<Caso> casi = {
        {"ABC123\r\nDEF456\r\nABCDEFGHIJKLM\r\n",
         "La riga 3 non è un codice MAV (da 1 a 12 lettere o cifre): non ho caricato nulla."},
        {"ABC123\r\nAB CD\r\n", "La riga 2 non è un codice MAV (da 1 a 12 lettere o cifre): non ho caricato nulla."},
        {"\r\n  \r\n", "Il file non contiene codici MAV."},
        {ByteCasuali(1 << 20), nullptr},
    };
    for (const Caso& caso : casi) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << caso.Byte;
        contesto::test::RispondiMessaggio(Messaggi);
        EXPECT_EQ(ImportaCodiciMAV(clsString(file.c_str())), -1);
        if (caso.Messaggio != nullptr)
            EXPECT_EQ(Messaggi.back(), caso.Messaggio);
        else
            EXPECT_NE(Messaggi.back().find("non ho caricato nulla"), std::string::npos) << Messaggi.back();
        EXPECT_EQ(Int("select count(*) from CodiciMAV"), 1);
    }
    // Nothing was asked: the file was refused before the question.
    EXPECT_TRUE(Box.empty());

    // A code the database refuses half-way leaves none of the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "ABC123\r\nDEF456\r\n";
    // ABC123 passes and DEF456 is refused by the trigger, so the count below proves that the first
    // insert was undone. The yes is queued here, after the check that no box had opened so far.
    RispondiBox(vcl::IDYES);
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_EQ(ImportaCodiciMAV(clsString(file.c_str())), -1);
    EXPECT_NE(Messaggi.back().find("codice rifiutato"), std::string::npos) << Messaggi.back();
    EXPECT_EQ(Int("select count(*) from CodiciMAV"), 1);
}

// One receipt and the exact report line expected for it; the line opens with a three-character
// mark that differs for each outcome.
struct CasoIncasso {
    int Riga;
    int Persona;
    const char* Causale;
    const char* Report;
};

// One settings object goes through the four receipts and gathers their report lines and counters.
// Row 304 already has a movement in the archive, which is enough for it to be refused as
// registered.
TEST_P(MAVTest, ReceiptsAreRefusedForUnknownPersonsRegisteredRowsAndOtherCausalsAndSplitTheirExpenses)
{
    // Chapter 34 takes the receipt and chapter 32 is set for the expenses; the instalment part is
    // expected on chapter 30.
    Archivio({Flusso(30, "M", 5), "update Gestioni set idCapMAV=34,idCapSpeseMAV=32 where idGestione=3",
              "insert into Movimenti(idEsercizio,idGestione,Tipo,idCapitolo,Importo,Numero,Derivato,Data,idRigaMAV) "
              "values(2,3,1,30,5,1,0,'2025-01-31',304)"});
    clsImpostazioniMAV impostazioni;
    impostazioni.idConto = 5;
    const std::vector<CasoIncasso> casi = {
        {301, 42, "07000", "---\tregistrato ora\t"},
        {302, 99, "07000", "???\tpersona sconosciuta\t"},
        {303, 43, "07999", "###\tcausale 07999\t"},
        {304, 43, "07011", "***\tgi\xE0 registrato\t"},
    };
    // The loop must go by reference: the position of the case is worked out below from its address
    // within the vector.
    for (const CasoIncasso& caso : casi) {
        SCOPED_TRACE(caso.Riga);
        clsIncassoMAV incasso;
        incasso.id = caso.Riga;
        incasso.debtorCode = caso.Persona;
        incasso.idGestione = 3;
        incasso.causalCode = clsString(caso.Causale);
        incasso.amount = 10150;
        incasso.spese = 150;
        incasso.dueDate = vornbase::clsDateTime::InitFromParts(2025, 1, 31);
        incasso.description = clsString("Rata di gennaio");
        // A refused receipt returns true as well. The reason is read from Report and the totals
        // from Registrate and Rifiutate.
        EXPECT_TRUE(RegistraIncassiMAV(incasso, impostazioni, false));
        ASSERT_EQ(impostazioni.Report.Count(), static_cast<int>(&caso - casi.data()) + 1);
        EXPECT_EQ(impostazioni.Report.GetItem(impostazioni.Report.Count() - 1)->ToStdString(), caso.Report);
    }
    EXPECT_EQ(impostazioni.Registrate, 1);
    EXPECT_EQ(impostazioni.Rifiutate, 3);
    // 101.50 with 1.50 of expenses: a receipt of 100.00 on the MAV chapter, split into the instalment and the
    // expenses, each registered on the flow's account.
    const std::string m = "(select idMovimento from Movimenti where idRigaMAV=301)";
    // The movement is 101.50 - 1.50 = 100.00, while its first derived part carries the full 101.50
    // and its second the 1.50.
    EXPECT_EQ(Centesimi("select Importo from Movimenti where idMovimento=" + m), 10000);
    EXPECT_EQ(Int("select idCapitolo from Movimenti where idMovimento=" + m), 34);
    // 42 holds two units, one period each: the first is taken.
    EXPECT_EQ(Int("select idUnita from Movimenti where idMovimento=" + m), 80);
    EXPECT_EQ(Centesimi("select Importo from ImportiDerivati where Ordine=1 and idMovimento=" + m), 10150);
    EXPECT_EQ(Int("select idCapitolo from ImportiDerivati where Ordine=1 and idMovimento=" + m), 30);
    EXPECT_EQ(Centesimi("select Importo from ImportiDerivati where Ordine=2 and idMovimento=" + m), 150);
    EXPECT_EQ(Text("select NoteDer from ImportiDerivati where Ordine=2 and idMovimento=" + m), "Spese - Rata di gennaio");
    // One account line for each derived part, not one for the movement.
    EXPECT_EQ(Int("select count(*) from MovCC where idConto=5 and idMovimento=" + m), 2);
    // Row 304 is left out of this check because it had a movement from the start.
    EXPECT_EQ(Int("select count(*) from Movimenti where idRigaMAV in(302,303)"), 0);
}

// The causal of each receipt chapter is asked once and stored; a chapter the year lacks asks nothing.
TEST_P(MAVTest, OnlyAnExistingReceiptChapterWithoutCausalAsksForOne)
{
    // Chapter 30 exists without a causal and must ask; chapter 31 is deleted, so its setting
    // becomes 0 and no question is raised. A single answer is queued.
    Archivio({"update Capitoli set idCausale=null where idCapitolo=30", "delete from Capitoli where idCapitolo=31"});
    RispondiScelta("Versamento MAV");
    clsImpostazioniMAV impostazioni;
    CaricaImpostazioniMAV(impostazioni);
    EXPECT_EQ(impostazioni.CapitoloRate, 30);
    EXPECT_EQ(impostazioni.CapitoloVersamenti, 0);
    // Titoli gathers the titles of the choices shown, so its size tells how many questions were
    // asked. It must stay at one after the second load.
    EXPECT_EQ(Titoli.size(), 1u);
    EXPECT_EQ(Int("select idCausale from Capitoli where idCapitolo=30"), 100);
    // Stored: a second load asks nothing.
    CaricaImpostazioniMAV(impostazioni);
    EXPECT_EQ(Titoli.size(), 1u);
}

// The outcome file of a flow the postal service printed, downloaded by the MAV form's "scarica gli esiti" through
// the dispatch form from a local HTTPS fake of the service, then read into the flow's rows.
TEST_P(MAVTest, TheFormsDownloadOfTheOutcomesRegistersTheFlowsRows)
{
    Archivio({RataTotale(42, 80, 51, "100"), RataTotale(43, 82, 52, "40"), Flusso(15, "M", 5),
              "update Condomini set MDBillingUUid='P-1' where idCondominio=1"});
    // The rows and the file must exist first, because the flow's own file is what the fake service
    // hands back as the outcome.
    ASSERT_TRUE(ScriviFile(15, true));
    const std::string esito = Contenuto(FileFlusso(15));
    condavero::fakes::HttpFake servizio(true, 1 << 20, true);
    ASSERT_TRUE(servizio.Running()) << servizio.Error();
    // Three settings turn the program to the local fake: the page it reads its service data from,
    // the host of the calls, and the certificate to trust, without which the HTTPS connection
    // would be refused.
    EXPECT_TRUE(Gestione.WriteSetting(kImpostazionePaginaDati, clsString(servizio.Url("/dati").c_str())));
    EXPECT_TRUE(Gestione.WriteSetting("HostDoduvOzudadi", clsString(("stage=" + servizio.Url("/api")).c_str())));
    EXPECT_TRUE(Gestione.WriteSetting("CertificatiFidati", clsString(servizio.CertificateFile().c_str())));
    const condavero::fakes::HttpAnswer pagina{
        200, "(***(" + condavero::fakes::HttpFake::ServiceData("stage;cliente-7;chiave") + ")***)"};
    // Answers are given in the order of the requests. The data page is asked for before each call,
    // so it appears twice: page, list of outcomes, page, file. The profile P-1 in the list matches
    // the one set on the building.
    servizio.Script({pagina,
                     {200, "{\"data\":[{\"attributes\":{\"uuid\":\"E-15\",\"billingProfileUuid\":\"P-1\"}}]}"},
                     pagina, {200, esito}});
    // The forms are opened by name, so they have to be registered before ApriForm.
    RegistraFormFlussi();
    ASSERT_TRUE(ApriForm(clsString("frmMAV")));
    support::ProcessEvents();
    ASSERT_NE(frmMAV, nullptr);
    // The dispatch form opens as a modal window inside the Click below and would block the test,
    // so its answer is prepared beforehand: it presses the form's button, lets the download run,
    // and then closes the window.
    support::Answer(
        [](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmPasswordFascicolo*>(call.Window);
            EXPECT_NE(form, nullptr) << call.Caption.toStdString();
            if (form != nullptr)
                form->cmdEsegui->Click();
            return static_cast<int>(vcl::mrCancel);
        },
        "invio");
    contesto::test::RispondiMessaggio(Messaggi);
    frmMAV->cmdEsitiMAV->Click();
    EXPECT_EQ(Messaggi.back(), "Ho acquisito N.1 flussi di esito MAV");
    // Index 3 is the fourth request, the download itself. at() throws if fewer arrived, where []
    // would read past the end.
    EXPECT_EQ(servizio.Requests().at(3).path, "/api/mav-payment-order-receipts/downloads/E-15");
    // The outcome is stored under the service's identifier and for this building, and the rows are
    // then marked just as when a file is imported by hand.
    EXPECT_EQ(Int("select count(*) from EsitiMAV where EsitoUuid='E-15' and idCondominio=1 and Errato=0"), 1);
    EXPECT_EQ(Int("select count(*) from RigheMav where idMav=15 and TipoEsito='P' and CausaleIncasso='07000'"), 2);
}

// Each test runs once for each backend, and the backend's name becomes part of the test name that
// SetUp turns into a folder.
INSTANTIATE_TEST_SUITE_P(Database, MAVTest, ::testing::Values("SQLite", "PostgreSQL"), contesto::test::BackendName);

}  // namespace
}  // namespace flussi::test
