// The declarant, the period and the withholding-tax data sets, run on the archive.
#include "FiscaleFixture.h"

#include "engine/fiscal/clsCU.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Desktop.h"
#include "tests/support/ModalTest.h"

#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fiscale::test {
namespace {

// Runs the text on the database and walks it to the end, so each count also shows that the SQL
// works on the backend in use.
int Righe(const clsString& sql)
{
    int righe = 0;
    for (clsSmartDataSet dati(sql, false); !dati.Eof(); dati.Next())
        ++righe;
    return righe;
}

// Binary mode keeps CR and LF as written, which the comparisons below need. A file that does not
// exist reads as empty text.
std::string Leggi(const std::string& file)
{
    std::ifstream ingresso(file, std::ios::binary);
    std::stringstream testo;
    testo << ingresso.rdbuf();
    return testo.str();
}

// Adds the entries and payments of these tests to the rows of FiscaleTest; each test runs once per
// backend.
class RitenuteTest : public FiscaleTest {
protected:
    void Periodo(clsCU& cu)
    {
        cu.Dal = db::EncodeDateTime({2024, 1, 1}).Val;
        // The end is midnight at the start of 31 December; payments later that day count all the
        // same, as the first test shows.
        cu.Al = db::EncodeDateTime({2024, 12, 31}).Val;
    }

    void Sostituzione(clsCU& cu, const std::string& condCF, const std::string& forCF, int idFornitore)
    {
        auto* voce = new clsSostituzioneADE;
        voce->CFSostituto = condCF.c_str();
        voce->CFPercipiente = forCF.c_str();
        voce->Operazione = "S";
        voce->idFornitore = idFornitore;
        // The key is built from the two codes, so they must be set before this call. A pair added
        // twice stays as two entries.
        cu.Sostituzioni.AddRef(voce->Chiave(), voce);
    }

    // A current-account registration of a withholding payment.
    void Versamento(int id, int idCondominio, int idMovimento, const std::string& data, double importo,
                    const std::string& codice = "null")
    {
        // The tax code goes in unquoted, so callers pass "'1040'" with its quotes or leave "null".
        // Unlike Pagamento, this does not create causal 50: the test inserts it.
        Exec("insert into MovCC(idMovCC,idCondominio,idMovimento,idCausale,Data,Importo,CodiceTributoF24) values(" +
             std::to_string(id) + "," + std::to_string(idCondominio) + "," + std::to_string(idMovimento) + ",50,'" +
             data + "'," + std::to_string(importo) + "," + codice + ")");
    }
};

TEST_P(RitenuteTest, TheDeclarantAndThePeriod)
{
    // The declarant is a row of Fornitori, so an administrator is written with the supplier
    // helper.
    Fornitore(900, "Studio Bianchi", "BNCLRA70A41F205E",
              ",Cognome,Nome,Telefono,NascitaData,NascitaComune,CodiceStatoEstero,LuogoEstero",
              ",'Bianchi','Laura','(02) 123-45 ab','1970-01-01','Milano','040','Lugano'");
    Fornitore(901, "Studio Neri", "NREMRC90C03L219J", ",CodiceCarica", ",1");
    Fornitore(902, "Studio Verdi", "VRDGPP80B12H501Z", ",CodiceCarica", ",0");

    clsCU cu(900, clsString("01234567897"));
    EXPECT_EQ(cu.idAmministratore, 900);
    EXPECT_EQ(Utf8(cu.CF), "BNCLRA70A41F205E");
    // No office code was written for this supplier, so the default 13 stays.
    EXPECT_EQ(cu.CodiceCarica, 13);
    EXPECT_EQ(Utf8(cu.Cognome), "BIANCHI");
    EXPECT_EQ(Utf8(cu.Nome), "LAURA");
    EXPECT_EQ(Utf8(cu.NascitaComune), "MILANO");
    EXPECT_EQ(Utf8(cu.LuogoEstero), "LUGANO");
    // Only the digits of the telephone are kept: "(02) 123-45 ab" gives 0212345.
    EXPECT_EQ(Utf8(cu.Telefono), "0212345");
    EXPECT_EQ(Utf8(cu.NascitaData.FormatDateYMD('-')), "1970-01-01");
    EXPECT_EQ(cu.CodiceStatoEstero, 40);
    EXPECT_EQ(clsCU(901, clsString()).CodiceCarica, 1);
    // An office code of 0 counts as not set and gives 13, while the 1 of supplier 901 is kept.
    EXPECT_EQ(clsCU(902, clsString()).CodiceCarica, 13);

    // A supplier that does not exist leaves everything as it was.
    EXPECT_FALSE(cu.CaricaDichiarante(999));
    EXPECT_EQ(cu.idAmministratore, 900);
    EXPECT_EQ(Utf8(cu.Cognome), "BIANCHI");
    // An unknown number is not kept: the administrator stays 0, which later means no filter on it.
    clsCU nessuno(999, clsString());
    EXPECT_EQ(nessuno.idAmministratore, 0);
    EXPECT_EQ(nessuno.CodiceCarica, 13);

    // Without dates the condition is still written, with limits wide enough to take in every
    // ordinary payment.
    const std::string tutto = Utf8(nessuno.FiltroPeriodo());
    EXPECT_EQ(tutto.rfind("(DataPagamento between ", 0), 0u) << tutto;
    EXPECT_NE(tutto.find("1900-01-01"), std::string::npos) << tutto;
    EXPECT_NE(tutto.find("9999-12-31"), std::string::npos) << tutto;

    // The first and the last day count whole, whatever the time the period or the payment carries.
    Condominio(101, "Alfa", "97000000014");
    Fornitore(201, "Rossi", "RSIZPU31L50T390K");
    Movimento(Mov(1, 101, 201).Data("2024-01-01"));
    // Each movement has its own tax code because rows are grouped by supplier and code. With one
    // code for all, the count would be 1 whichever of them were taken.
    Movimento(Mov(2, 101, 201).Data("2024-12-31 18:30:00").Tributo("1038"));
    Movimento(Mov(3, 101, 201).Data("2025-01-01").Tributo("1039"));
    clsCU periodo(0, clsString());
    // The period starts at noon, yet the payment at midnight of the same day must be counted.
    periodo.Dal = db::EncodeDateTime({2024, 1, 1, 12, 0}).Val;
    periodo.Al = db::EncodeDateTime({2024, 12, 31}).Val;
    Sostituzione(periodo, "97000000014", "RSIZPU31L50T390K", 201);
    // Movements 1 and 2 give the two rows; the third is a day too late.
    EXPECT_EQ(Righe(periodo.ApriCompensiPercipienti(false)), 2);
}

TEST_P(RitenuteTest, FiltersAppearOnlyWhenSetAndTheTextsRunOnTheDatabase)
{
    Condominio(101, "Alfa", "97000000014");
    Condominio(102, "Prova", "80000000028");
    // Condominium 102 is flagged bProva, and its movement 4 must not add a row to the results.
    Exec("update Condomini set bProva=1 where idCondominio=102");
    Fornitore(201, "Rossi", "RSIZPU31L50T390K");
    Fornitore(202, "Verdi", "VRDGPP80B12H501Z");
    Movimento(Mov(1, 101, 201));
    Movimento(Mov(2, 101, 201).Tributo("1038"));
    Movimento(Mov(3, 101, 202));
    Movimento(Mov(4, 102, 201));
    // With CU06 filled, movement 2 still counts per supplier but is left out of the totals per
    // condominium.
    Exec("update MovCU set CU06=8 where idMovimento=2");

    clsCU cu(0, clsString());
    Periodo(cu);
    Sostituzione(cu, "97000000014", "RSIZPU31L50T390K", 201);
    // The trace catches the texts that are run at once, from ApriRitenuteDaVersare and
    // EsportaErroriCodiciTributo. The other three calls only return their text, so it is added to
    // the list by hand.
    DbSetTrace(true);
    const std::string compensi = Utf8(cu.ApriCompensiPercipienti(false));
    const std::string condomini = Utf8(cu.ApriCompensiPercipienti(true));
    const std::string versamenti = Utf8(cu.ApriVersamentiTributo(101, clsString("1040")));
    // The data set belongs to the caller, so it is held in a unique_ptr.
    std::unique_ptr<db::TDataSet> ritenute(cu.ApriRitenuteDaVersare());
    ASSERT_NE(ritenute, nullptr) << sqlEngine->LastError();
    // 1 means that no movement lacks a tax code: no list is written and nothing is asked.
    EXPECT_EQ(cu.EsportaErroriCodiciTributo(), 1);
    std::vector<std::string> testi = Tracciate("query");
    DbSetTrace(false);
    testi.insert(testi.end(), {compensi, condomini, versamenti});
    // Two traced texts and three returned ones.
    ASSERT_EQ(testi.size(), 5u);
    for (const std::string& testo : testi) {
        EXPECT_EQ(testo.find("Condomini.idCondominio="), std::string::npos) << testo;
        EXPECT_EQ(testo.find("Condomini.idAmministratore="), std::string::npos) << testo;
    }
    EXPECT_NE(compensi.find(" and Movimenti.idFornitore in(201) group by "), std::string::npos) << compensi;
    EXPECT_NE(compensi.find(" or Movimenti.bForzaCertificazione=1)"), std::string::npos) << compensi;
    EXPECT_NE(condomini.find(" and MovCU.CU06 is null"), std::string::npos) << condomini;

    // Per supplier and tax code; the totals leave out the codes of sums not subject to withholding.
    EXPECT_EQ(Righe(clsString(compensi.c_str())), 2);
    EXPECT_EQ(Righe(clsString(condomini.c_str())), 1);
    // No payments have been registered yet, so the text runs but finds nothing.
    EXPECT_EQ(Righe(clsString(versamenti.c_str())), 0);

    // Two entries for the same supplier name it twice; the rows stay the same.
    Sostituzione(cu, "97000000014", "RSIZPU31L50T390K", 201);
    const std::string doppio = Utf8(cu.ApriCompensiPercipienti(false));
    EXPECT_NE(doppio.find("in(201,201)"), std::string::npos);
    EXPECT_EQ(Righe(clsString(doppio.c_str())), 2);

    cu.idCondominio = 101;
    cu.idAmministratore = 900;
    const std::string filtrato = Utf8(cu.ApriCompensiPercipienti(false));
    EXPECT_NE(filtrato.find(" and Condomini.idCondominio=101 and Condomini.idAmministratore=900"), std::string::npos)
        << filtrato;
    EXPECT_EQ(Righe(clsString(filtrato.c_str())), 2);
    // Condominio gives every condominium the administrator 900, so 901 finds none.
    cu.idAmministratore = 901;
    EXPECT_EQ(Righe(cu.ApriCompensiPercipienti(false)), 0);

    // Without entries the user picks the suppliers; a cancelled picker asks nothing more and gives no text.
    clsCU scelta(0, clsString());
    Periodo(scelta);
    support::AnswerWith(vcl::IDCANCEL, "fornitori annullati");
    EXPECT_EQ(Utf8(scelta.ApriCompensiPercipienti(false)), "");
    ScegliTuttiIFornitori();
    const std::string scelti = Utf8(scelta.ApriCompensiPercipienti(false));
    EXPECT_NE(scelti.find("in(201,202)"), std::string::npos) << scelti;
    // The rows are 201 with 1040, 201 with 1038 and 202 with 1040.
    EXPECT_EQ(Righe(clsString(scelti.c_str())), 3);
}

TEST_P(RitenuteTest, WithholdingsToPayAndPaymentsOfATaxCode)
{
    Condominio(101, "Alfa", "97000000014");
    Fornitore(201, "Rossi", "RSIZPU31L50T390K");
    Movimento(Mov(1, 101, 201));
    Movimento(Mov(2, 101, 201));
    Movimento(Mov(3, 101, 201));
    Movimento(Mov(4, 101, 201));
    // Already in a payment flow; already paid.
    Exec("update MovCU set idFlusso=5 where idMovimento=3");
    // 200 is the whole amount withheld by default, so nothing is left to pay on movement 4.
    Exec("update Movimenti set PagatoRit=200 where idMovimento=4");

    clsCU cu(0, clsString());
    Periodo(cu);
    {
        std::unique_ptr<db::TDataSet> dati(cu.ApriRitenuteDaVersare());
        ASSERT_NE(dati, nullptr) << sqlEngine->LastError();
        EXPECT_EQ(dati->RecordCount(), 2);
        EXPECT_NE(dati->FindField("idMovimento"), nullptr);
    }
    // Accorpa joins the movements of one condominium and tax code. The two still open give one row
    // of 2 * 200 = 400, which has no idMovimento since it stands for several.
    cu.Accorpa = true;
    {
        std::unique_ptr<db::TDataSet> dati(cu.ApriRitenuteDaVersare());
        ASSERT_NE(dati, nullptr) << sqlEngine->LastError();
        ASSERT_EQ(dati->RecordCount(), 1);
        EXPECT_EQ(dati->FindField("idMovimento"), nullptr);
        // The reader works on the data set that dati owns; being declared later, it is destroyed
        // first.
        clsSmartDataSet lettura(dati.get());
        EXPECT_DOUBLE_EQ(lettura.GetFloat("TotaleRitenute"), 400);
        EXPECT_EQ(Utf8(lettura.GetString("CodiceTributo")), "1040");
        EXPECT_EQ(lettura.GetInt("idCond"), 101);
    }

    Exec("insert into Causali(idCausale,Nome,bRitenuta) values(50,'Versamento ritenute',1)");
    Versamento(1, 101, 1, "2024-04-16", 120, "'1040'");
    Versamento(2, 101, 2, "2024-04-16", 80, "'1040'");
    Versamento(3, 101, 2, "2024-05-16", 50, "'1040'");
    Versamento(4, 101, 2, "2024-05-16", 70, "'1038'");
    cu.Accorpa = false;
    // Every payment of 1040 has its own row; the fourth payment, under 1038, is left out.
    EXPECT_EQ(Righe(cu.ApriVersamentiTributo(101, clsString("1040"))), 3);
    cu.Accorpa = true;
    // Joined by payment date: 120 + 80 = 200 in April, though they belong to two movements, then
    // 50 in May, though movement 2 has a payment in both months.
    clsSmartDataSet sommati(cu.ApriVersamentiTributo(101, clsString("1040")), false);
    ASSERT_FALSE(sommati.Eof());
    EXPECT_DOUBLE_EQ(sommati.GetFloat("Versato"), 200);
    sommati.Next();
    ASSERT_FALSE(sommati.Eof());
    EXPECT_DOUBLE_EQ(sommati.GetFloat("Versato"), 50);
    sommati.Next();
    EXPECT_TRUE(sommati.Eof());
}

// A total stored behind its rows (a row added or taken away by a writer that left it): the list pays what the rows say
// is left, once.
TEST_P(RitenuteTest, TheWithholdingLeftToPayIsWhatTheRowsAddUpToNotAStaleTotal)
{
    Condominio(101, "Alfa", "97000000014");
    Fornitore(201, "Rossi", "RSIZPU31L50T390K");
    for (int id : {1, 2, 3})
        Movimento(Mov(id, 101, 201));
    // Movimento leaves idEsercizio unset, so it is given here the year 1010 that Condominio made
    // for 101.
    Exec("update Movimenti set idEsercizio=1010");
    // Paid in full with a stale total of 250; a stale 0 over a row of 200; one as it should be.
    Exec("update Movimenti set Ritenuta=250,PagatoRit=200 where idMovimento=1");
    // Trusting this 0 would hide a withholding of 200 that is still due.
    Exec("update Movimenti set Ritenuta=0 where idMovimento=2");
    clsCU cu(0, clsString());
    Periodo(cu);
    std::unique_ptr<db::TDataSet> dati(cu.ApriRitenuteDaVersare());
    ASSERT_NE(dati, nullptr) << sqlEngine->LastError();
    std::vector<std::pair<int, std::int64_t>> righe;
    // Both readers stand on the same row because lettura moves dati. The currency value has four
    // decimals, so 200 is held as 2000000 and dividing by 100 gives 20000 cents, which compare
    // exactly.
    for (clsSmartDataSet lettura(dati.get()); !lettura.Eof(); lettura.Next())
        righe.emplace_back(lettura.GetInt("idMovimento"), GetFieldAsCurrency(dati.get(), "TotaleRitenute").Val / 100);
    // Sorted here so that the test does not depend on the order of the query.
    std::sort(righe.begin(), righe.end());
    EXPECT_EQ(righe, (std::vector<std::pair<int, std::int64_t>>{{2, 20000}, {3, 20000}}));
}

TEST_P(RitenuteTest, ThePaymentsAreThoseOfThePeriodsTaxYear)
{
    Condominio(101, "Cond Aurora", "97000000014");
    Fornitore(201, "Rossi", "RSIZPU31L50T390K");
    // This withholding belongs to December 2022. Its payment of 16 January 2023 falls inside the
    // period but must be left out, because the tax year decides and not the payment date.
    Movimento(Mov(1, 101, 201).PeriodoF24(2022, 12));
    Movimento(Mov(2, 101, 201).PeriodoF24(2023, 3));
    Exec("insert into Causali(idCausale,Nome,bRitenuta) values(50,'Versamento ritenute',1)");
    Versamento(1, 101, 1, "2023-01-16", 40, "'1040'");
    Versamento(2, 101, 2, "2023-04-17", 60, "'1040'");
    clsCU cu(0, clsString());
    cu.Dal = db::EncodeDateTime({2023, 1, 1}).Val;
    // The period runs on into January 2024, and the payment for 2023 must still be found.
    cu.Al = db::EncodeDateTime({2024, 1, 31}).Val;
    clsSmartDataSet versamenti(cu.ApriVersamentiTributo(101, clsString("1040")), false);
    ASSERT_FALSE(versamenti.Eof());
    EXPECT_DOUBLE_EQ(versamenti.GetFloat("Versato"), 60);
    EXPECT_EQ(versamenti.GetInt("AnnoF24"), 2023);
    versamenti.Next();
    EXPECT_TRUE(versamenti.Eof());
}

TEST_P(RitenuteTest, TaxCodesAreFilledFiftyAtATimeAndMissingOnesListed)
{
    // The quotation marks in the name test how the exported list escapes them.
    Condominio(101, "Cond \"Aurora\"", "97000000014");
    Fornitore(201, "Rossi", "RSIZPU31L50T390K");
    Exec("insert into Causali(idCausale,Nome,bRitenuta) values(50,'Versamento ritenute',1)");
    Movimento(Mov(1, 101, 201));
    // The movement without a tax code: its payments cannot be filled, and its number 7 identifies
    // it in the list.
    Mov senzaCodice(2, 101, 201);
    senzaCodice.CU00 = "";
    senzaCodice.Numero = 7;
    Movimento(senzaCodice);
    // 120 payments need two full groups of fifty and a last one of 20, so the remainder is tested
    // too.
    for (int i = 1; i <= 120; ++i)
        Versamento(i, 101, 1, "2024-04-16", 1);
    for (int i = 121; i <= 123; ++i)
        Versamento(i, 101, 2, "2024-04-16", 1);

    clsCU cu(0, clsString());
    Periodo(cu);
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    std::string domanda;
    // Answers Yes and keeps the question for the check below. The text is captured by reference,
    // so domanda has to outlive the call.
    support::Answer(
        [&domanda](vcl::TModalCall& call) {
            domanda = call.Text.toStdString();
            return static_cast<int>(vcl::IDYES);
        },
        "foglio di calcolo");
    DbSetTrace(true);
    // The result is false because three payments stay without a code, even though the other 120
    // are filled.
    EXPECT_FALSE(cu.AggiornaCodiciTributoF24(true));
    std::vector<std::string> aggiornamenti;
    // The trace holds every executed statement, so only the updates of MovCC are kept.
    for (const std::string& testo : Tracciate("execute"))
        if (testo.rfind("update MovCC", 0) == 0)
            aggiornamenti.push_back(testo);
    DbSetTrace(false);
    ASSERT_EQ(aggiornamenti.size(), 3u);
    const std::vector<int> attesi = {50, 50, 20};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(aggiornamenti[i].rfind("update MovCC set CodiceTributoF24='1040' where idMovCC in(", 0), 0u);
        // The only commas are those of the list of numbers, so 49 of them mean 50 payments.
        EXPECT_EQ(static_cast<int>(std::count(aggiornamenti[i].begin(), aggiornamenti[i].end(), ',')) + 1, attesi[i]);
    }
    EXPECT_EQ(Int("select count(*) from MovCC where CodiceTributoF24='1040'"), 120);
    EXPECT_EQ(Int("select count(*) from MovCC where CodiceTributoF24 is null"), 3);

    // The list of the movements without code: message, question, file, opened.
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], "Ci sono delle Ritenute da verificare perch\xC3\xA9 non hanno il Codice Tributo.");
    EXPECT_EQ(domanda, "Vuoi aprire l'elenco degli errori con un foglio di calcolo?\n\nS\xC3\xAC: lo apre come file "
                       ".csv per Excel, Open Office Calc ecc.\n\nNo: lo apre come file di testo");
    const std::string csv = Cartella + "/Flussi/ErroriCodiciTributo.csv";
    // Text is quoted with inner quotation marks doubled, numbers are bare and lines end in CR LF.
    // Movement 7 appears once although three payments depend on it.
    const std::string atteso =
        "\"Condominio\";\"Esercizio\";\"Gestione\";\"Movimento N.\";\"Messaggio\"\r\n"
        "\"Cond \"\"Aurora\"\"\";\"Esercizio 2024\";\"Ordinaria\";7;\"codice tributo mancante\"\r\n";
    EXPECT_EQ(Leggi(csv), atteso);
    // Taking the opened files also empties their list, so the later count of 2 covers only the two
    // text files.
    const QList<QUrl> aperti = vcl::TakeOpenedUrls();
    ASSERT_EQ(aperti.size(), 1);
    EXPECT_EQ(aperti[0].toLocalFile().toStdString(), csv);

    // No and Cancel write the same list as text.
    for (int risposta : {static_cast<int>(vcl::IDNO), static_cast<int>(vcl::IDCANCEL)}) {
        // The old file is removed first, so what is read afterwards was written in this round.
        std::filesystem::remove(Cartella + "/Flussi/ErroriCodiciTributo.txt");
        contesto::test::RispondiMessaggio(messaggi);
        support::AnswerWith(risposta, "testo");
        // 0 means that a list was written because codes are missing; 1, at the end of the test,
        // that there was nothing to list.
        EXPECT_EQ(cu.EsportaErroriCodiciTributo(), 0);
        EXPECT_EQ(Leggi(Cartella + "/Flussi/ErroriCodiciTributo.txt"), atteso);
    }
    EXPECT_EQ(vcl::TakeOpenedUrls().size(), 2);

    // Nothing left to fill: true, and nothing asked.
    Exec("update MovCU set CU00='1038' where idMovimento=2");
    EXPECT_TRUE(cu.AggiornaCodiciTributoF24(true));
    // The three payments left over take the code their movement has just been given.
    EXPECT_EQ(Int("select count(*) from MovCC where CodiceTributoF24='1038'"), 3);
    EXPECT_TRUE(cu.AggiornaCodiciTributoF24(false));
    EXPECT_EQ(cu.EsportaErroriCodiciTributo(), 1);
}

// Runs every test above on both databases, so the SQL built by the engine and by the helpers has
// to be valid on each.
INSTANTIATE_TEST_SUITE_P(Database, RitenuteTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace fiscale::test
