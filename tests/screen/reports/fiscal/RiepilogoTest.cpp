/*
 * Checks the withholding tax summaries at two levels. Plain tests call the amount, period, date
 * column and registry functions directly and compare exact values. The RiepilogoTest cases fill a
 * database with condominiums, suppliers and entries, queue the answers the report will ask for,
 * open or reread a preview, and compare its grid as text. In that text "|" separates the cells of
 * a row and "/" the lines inside a cell. The order matters: data first, then answers, then Apri or
 * Rileggi, because the report asks and reads while it is being built.
 */
#include "FiscaliFixture.h"

#include "engine/common/UtilDate.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "screen/print/GridElements.h"
#include "screen/print/preview/StampaBase.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/reports/fiscal/StampeFiscali.h"

#include <string>
#include <tuple>
#include <vector>

namespace fiscali::test {
namespace {

using vornbase::clsString;

// FromDouble hands its result back through the second argument, so this wrapper is what lets an
// amount stand inside an expression or an argument list.
db::Currency Euro(double importo)
{
    db::Currency c;
    db::Currency::FromDouble(importo, c);
    return c;
}

using contesto::test::Utf8;
// The nine results come in three groups of three: withholding due, paid and still to pay (200 -
// 150 = 50); the VAT figures 1000, 0 and 0 passed through; the supplier's net, paid and still to
// pay (1200 - 200 = 1000, less 1000 paid = 0).
TEST(ImportiRitenutaTest, NineAmountsOfALineAndTheirCells)
{
    const Importi v = ImportiRitenuta(Euro(200), Euro(150), Euro(1000), Euro(0), Euro(0), Euro(1200), Euro(1000));
    const double attesi[] = {200, 150, 50, 1000, 0, 0, 1000, 1000, 0};
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(v[i], Euro(attesi[i])) << i;

    // With false the nine amounts are packed into three cells, one for each group, with a section
    // sign between the amounts; with true each amount has its own cell, so index 2 moves from the
    // supplier group to the withholding still to pay.
    const std::vector<clsString> tre = CelleImporti(v, false);
    ASSERT_EQ(tre.size(), 3u);
    EXPECT_EQ(Utf8(tre[0]), "200,00 \u20ac\u00a7" "150,00 \u20ac\u00a7" "50,00 \u20ac");
    EXPECT_EQ(Utf8(tre[1]), "1.000,00 \u20ac\u00a7" "0,00 \u20ac\u00a7" "0,00 \u20ac");
    EXPECT_EQ(Utf8(tre[2]), "1.000,00 \u20ac\u00a7" "1.000,00 \u20ac\u00a7" "0,00 \u20ac");
    const std::vector<clsString> nove = CelleImporti(v, true);
    ASSERT_EQ(nove.size(), 9u);
    EXPECT_EQ(Utf8(nove[2]), "50,00 \u20ac");

    // Somma adds into its first argument, position by position. The braces matter, since the sum
    // starts from whatever the total already holds: two additions of 1000 give 2000 at index 6,
    // and index 8 stays zero.
    Importi totale{};
    Somma(totale, v);
    Somma(totale, v);
    EXPECT_EQ(totale[8], Euro(0));
    EXPECT_EQ(totale[6], Euro(2000));
}

TEST(PeriodoRiepilogoTest, PreviousMonthMonthPeriodsAndTheDateColumn)
{
    // Takes day, month, year as the dates are read in Italian and turns them round into the year,
    // month, day order that EncodeDateTime gets.
    const auto giorno = [](int g, int m, int a) { return db::EncodeDateTime({a, m, g}); };
    // January has to step back into December of the year before. 31 March checks that the day is
    // not carried over, as February has no day 31 and a carried day could slip into another month.
    EXPECT_EQ(AnnoMesePrecedente(giorno(15, 1, 2025)), std::make_pair(2024, 12));
    EXPECT_EQ(AnnoMesePrecedente(giorno(31, 3, 2025)), std::make_pair(2025, 2));
    EXPECT_EQ(AnnoMesePrecedente(giorno(1, 3, 2024)), std::make_pair(2024, 2));
    // Both ends of the period belong to it, so the last day must follow leap years: the 29th in
    // 2024, the 28th in 2025.
    EXPECT_EQ(PeriodoMese(2024, 2), std::make_pair(giorno(1, 2, 2024), giorno(29, 2, 2024)));
    EXPECT_EQ(PeriodoMese(2025, 2), std::make_pair(giorno(1, 2, 2025), giorno(28, 2, 2025)));
    // A month outside 1 to 12 is not an error but stands for the whole year, tried on both sides
    // of the range.
    for (int mese : {0, 13})
        EXPECT_EQ(PeriodoMese(2024, mese), std::make_pair(giorno(1, 1, 2024), giorno(31, 12, 2024))) << mese;
    // The column name is matched whole and without regard to case against a closed list, and the
    // list's own spelling comes back, not the caller's. An empty result means refused; a trailing
    // blank or a longer name that merely contains "Data" is enough for that.
    EXPECT_EQ(CampoDataAmmesso("datadocumento"), "DataDocumento");
    EXPECT_EQ(CampoDataAmmesso("DATAPAGAMENTO"), "DataPagamento");
    EXPECT_EQ(CampoDataAmmesso("Data"), "Data");
    for (const char* rifiutato : {"Data) or (1=1", "", "NascitaData", "Data "})
        EXPECT_EQ(CampoDataAmmesso(rifiutato), "") << rifiutato;
}

TEST(RegistroStampeFiscaliTest, EveryReportIsReachedByItsClassName)
{
    // The registry is shared by the whole process. Emptying it first proves that
    // RegistraStampeFiscali alone adds the names, and emptying it at the end keeps them from
    // reaching later tests.
    AzzeraRegistroStampe();
    RegistraStampeFiscali();
    for (const char* classe : {"clsStampaGridRiepilogoRitenute", "clsStampaGridRiepilogoRitenuteDettagliata",
                               "clsStampaGridRiepilogoRitenuteOld", "clsStampaWordCertificazioneRitenute",
                               "clsStampaWord770", "clsStampaWordF24", "clsStampaWordF24Ritenute"})
        EXPECT_TRUE(StampaRegistrata(clsString(classe))) << classe;
    // The first name is in capitals to show that the lookup ignores case. The first two classes
    // share one module and differ just in the variant, so a mix-up between them would show only
    // there.
    const std::tuple<const char*, const char*, int> griglie[] = {
        {"CLSSTAMPAGRIDRIEPILOGORITENUTE", "RiepilogoRitenute2", 0},
        {"clsStampaGridRiepilogoRitenuteDettagliata", "RiepilogoRitenute2", 1},
        {"clsStampaGridRiepilogoRitenuteOld", "riepilogoritenute", 0}};
    for (const auto& [classe, modulo, variante] : griglie) {
        const auto stampa = CreaStampaFiscale(clsString(classe), nullptr, 0);
        ASSERT_NE(stampa, nullptr) << classe;
        EXPECT_EQ(Utf8(stampa->NomeModulo()), modulo);
        EXPECT_EQ(stampa->Variante(), variante);
    }
    // A class name outside this group yields null, which a caller has to check before using the
    // report.
    EXPECT_EQ(CreaStampaFiscale(clsString("clsStampaGridUnita"), nullptr, 0), nullptr);
    AzzeraRegistroStampe();
}

// Runs each case once per database and holds the data and answers the cases share; a case adds the
// entries it needs on top of Dati.
class RiepilogoTest : public FiscaliTest {
protected:
    // Leaves condominium 2 without entries on purpose, so that a case can ask for an empty
    // summary. Entry 101 belongs to condominium 1 and supplier 11; what is not set here keeps the
    // defaults of Mov, among them code 1040 and a withholding of 200, of which 150 is paid.
    void Dati()
    {
        Condominio(1, "Condominio Aurora", "80012345678");
        Condominio(2, "Condominio Borea", "80087654321", 1);
        Fornitore(11, "Idraulica Rossi", "RSSMRA80A15H501X", "Rossi");
        Fornitore(12, "Elettro Srl", "01234567890");
        Mov a{101, 1, 11};
        a.Importo = 1200;
        a.PagatoRit = 150;
        a.Pagato = 1000;
        Movimento(a);
    }
    // The questions of a summary: period, condominiums, which withholdings (the only administrator is taken
    // without asking).
    void Domande(std::vector<int> condomini, int quali = 2)
    {
        // The answers are queued in the order the report asks for them and are used up by one
        // build, so a case calls this again before a Rileggi that asks anew.
        Periodo("01/01/2024", "31/12/2024");
        Scegli(std::move(condomini));
        Voce(quali);
    }
};

TEST_P(RiepilogoTest, SummaryTotalsPerCondominiumAndTaxCodeInThreeOrNineColumns)
{
    Dati();
    Domande({1});
    TfrmAnteprima* anteprima = Apri("clsStampaGridRiepilogoRitenute");
    ASSERT_NE(anteprima, nullptr);
    std::vector<std::string> righe = Righe(anteprima);
    ASSERT_EQ(righe.size(), 3u) << Unite(righe);
    EXPECT_EQ(righe[0], "CONDOMINIO|C.F./TRIBUTO E CODICI|RITENUTA:/effettuata/versata/da versare|"
                        "IVA:/imponibile/esente/imposta|FORNITORE:/netto/pagato/da pagare");
    // With a single entry the condominium's total and the tax code's total are the same figures,
    // so one string serves both rows.
    const std::string importi = "200,00 \u20ac/150,00 \u20ac/50,00 \u20ac|1.000,00 \u20ac/0,00 \u20ac/0,00 \u20ac|"
                                "1.000,00 \u20ac/1.000,00 \u20ac/0,00 \u20ac";
    EXPECT_EQ(righe[1], "Condominio Aurora/Via Roma 1/Torino (TO)|80012345678|" + importi);
    EXPECT_EQ(righe[2], "Totale codice tributo|1040|" + importi);
    // Two leading cells and three packed ones make 5; expanded below, two and nine make 11.
    EXPECT_EQ(Celle(anteprima, 0).size(), 5u);
    EXPECT_EQ(anteprima->Caption().toStdString(),
              "Riepilogo Ritenute d'Acconto  dal 01/01/2024 al 31/12/2024");

    Domande({1});
    Rileggi(anteprima, {{"Espandi", "S\u00ec"}});
    righe = Righe(anteprima);
    ASSERT_EQ(righe.size(), 3u) << Unite(righe);
    EXPECT_EQ(Celle(anteprima, 0).size(), 11u);
    EXPECT_EQ(righe[2], "Totale codice tributo|1040|200,00 \u20ac|150,00 \u20ac|50,00 \u20ac|1.000,00 \u20ac|0,00 \u20ac|"
                        "0,00 \u20ac|1.000,00 \u20ac|1.000,00 \u20ac|0,00 \u20ac");

    // Nothing in the chosen condominium: the title row alone.
    Domande({2});
    // Espandi is set back because variables keep their value from one reread to the next.
    Rileggi(anteprima, {{"Espandi", "No"}});
    EXPECT_EQ(Righe(anteprima).size(), 1u) << Unite(Righe(anteprima));
}

// Entry 102 has two certification rows, codes 1019 and 1040. The second is listed, but with zeros,
// so the condominium adds up to 200 + 40 = 240 withheld, 150 paid and 90 to pay. Entry 103 is
// there to give the second condominium a section of its own.
TEST_P(RiepilogoTest, DetailedSummaryOneRowPerEntryCountedOnceAndGroupedBySupplier)
{
    Dati();
    Mov b{102, 1, 12};
    b.Pagamento = "2024-04-10";
    b.CU00 = "1019";
    b.Ritenuta = 40;
    Movimento(b);
    // A second certification row of the same entry.
    Exec("insert into MovCU(idMovimento,CU00,CU09,Imponibile,Esente,IVA) values(102,'1040',10,50,0,0)");
    Mov c{103, 2, 11};
    Movimento(c);
    Domande({1, 2});
    TfrmAnteprima* anteprima = Apri("clsStampaGridRiepilogoRitenuteDettagliata");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    const std::string testo = Unite(righe);
    // The checks below index rows up to 5, so a short grid must stop the test here.
    ASSERT_GE(righe.size(), 10u) << testo;
    EXPECT_EQ(righe[0].substr(0, 36), "CONDOMINIO/FORNITORE/DOCUMENTO|C.F./") << testo;
    EXPECT_EQ(righe[1], "Condominio Aurora");
    EXPECT_EQ(righe[2].substr(0, righe[2].find('|')),
              "Idraulica Rossi/Mov.101 01/02/24: 1.200,00 \u20ac/Doc.F101 31/01/24/Pag.15/03/24");
    EXPECT_NE(righe[2].find("|RSSMRA80A15H501X/1040|200,00 \u20ac/150,00 \u20ac/50,00 \u20ac|"), std::string::npos);
    EXPECT_EQ(righe[3], "") << "a change of supplier leaves one empty row";
    EXPECT_NE(righe[4].find("|01234567890/1019|40,00 \u20ac/0,00 \u20ac/40,00 \u20ac|"), std::string::npos) << testo;
    EXPECT_NE(righe[5].find("|01234567890/1040|0,00 \u20ac/0,00 \u20ac/0,00 \u20ac|0,00 \u20ac/0,00 \u20ac/0,00 \u20ac|"),
              std::string::npos)
        << "the entry's second certification row is counted once: " << testo;
    EXPECT_NE(testo.find("Condominio Aurora/Via Roma 1/Torino (TO)|80012345678|240,00 \u20ac/150,00 \u20ac/90,00 \u20ac|"),
              std::string::npos)
        << testo;
    EXPECT_NE(testo.find("Totale codice tributo|1019|40,00 \u20ac/0,00 \u20ac/40,00 \u20ac|"), std::string::npos);
    EXPECT_NE(testo.find("Condominio Borea\n"), std::string::npos) << testo;

    // Per supplier: the condominium total names the supplier of its last detail row.
    Domande({1});
    // The supplier's row adds its detail rows, 40 and 0, and shows the code of the last one, 1040,
    // though the 40 came under 1019. Supplier 11 now follows supplier 12, so it is the name the
    // condominium total carries.
    Rileggi(anteprima, {{"PerFornitore", "1"}});
    const std::string perFornitore = Unite(Righe(anteprima));
    EXPECT_NE(perFornitore.find("Elettro Srl|01234567890/1040|40,00 \u20ac/0,00 \u20ac/40,00 \u20ac|"),
              std::string::npos)
        << perFornitore;
    EXPECT_NE(perFornitore.find("Idraulica Rossi|RSSMRA80A15H501X/1040|200,00 \u20ac/150,00 \u20ac/50,00 \u20ac|"),
              std::string::npos)
        << perFornitore;
    EXPECT_NE(perFornitore.find("Idraulica Rossi/Condominio Aurora/Via Roma 1/Torino (TO)|80012345678|"),
              std::string::npos)
        << perFornitore;
}

// Four certification rows of entry 101 come down to two: the copy differing in CU01 merges with
// the first, and the two with a null VAT merge with each other, but null is not merged with zero.
// Amounts still count once per entry: 200 + 200 = 400 withheld, 150 paid, 250 to pay.
TEST_P(RiepilogoTest, DetailedSummaryShowsARepeatedCertificationRowOnce)
{
    Dati();
    // Entry 101 has the fixture's row (1040, 200, 1000, 0, 0); a copy differing only in a column not shown, a row
    // whose VAT is null and a copy of that one.
    Exec("insert into MovCU(idMovimento,CU00,CU01,CU09,Imponibile,Esente,IVA) values(101,'1040','B',200,1000,0,0)");
    Exec("insert into MovCU(idMovimento,CU00,CU09,Imponibile,Esente,IVA) values(101,'1040',200,1000,0,null)");
    Exec("insert into MovCU(idMovimento,CU00,CU09,Imponibile,Esente,IVA) values(101,'1040',200,1000,0,null)");
    // Another entry's row equal to entry 101's is its own.
    Mov b{102, 1, 11};
    b.Importo = 1200;
    Movimento(b);
    Domande({1});
    TfrmAnteprima* anteprima = Apri("clsStampaGridRiepilogoRitenuteDettagliata");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    const std::string testo = Unite(righe);
    // Counts the rows that begin with the supplier and this entry number. The blank after the
    // number keeps 101 from matching a longer number that starts the same way.
    const auto dettagli = [&](const std::string& movimento) {
        int n = 0;
        for (const std::string& riga : righe)
            n += riga.rfind("Idraulica Rossi/Mov." + movimento + " ", 0) == 0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(dettagli("101"), 2) << testo;
    EXPECT_EQ(dettagli("102"), 1) << testo;
    EXPECT_NE(testo.find("Condominio Aurora/Via Roma 1/Torino (TO)|80012345678|400,00 \u20ac/150,00 \u20ac/250,00 \u20ac|"),
              std::string::npos)
        << testo;
}

TEST_P(RiepilogoTest, DetailedSummaryRowOfAnAccentedSupplierWithoutDocument)
{
    Dati();
    // The name is given in single-byte encoding, where E0 is an accented a, and with two trailing
    // blanks; the grid must show it in Unicode and trimmed. The blank after each escape also ends
    // it, since a hex escape takes in every hex digit that follows.
    Fornitore(13, "Societ\xE0 Citt\xE0  ", "CTTSCT80A01H501Z");
    Movimento(Mov{104, 1, 13});
    // Has to follow Movimento, which inserts the entry. With number and date null, the label
    // "Doc." stays and its values are blank, and the text after it must not be lost to the null.
    Exec("update Movimenti set NumeroDocumento=null,DataDocumento=null where idMovimento=104");
    Domande({1});
    TfrmAnteprima* anteprima = Apri("clsStampaGridRiepilogoRitenuteDettagliata");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    const std::string testo = Unite(righe);
    // The leading line break ties the match to the start of a row.
    EXPECT_NE(testo.find("\nSociet\u00e0 Citt\u00e0/Mov.104 01/02/24: 1.000,00 \u20ac/Doc. /Pag.15/03/24|"
                         "CTTSCT80A01H501Z/1040|200,00 \u20ac/0,00 \u20ac/200,00 \u20ac|"),
              std::string::npos)
        << testo;
    EXPECT_NE(testo.find("\nIdraulica Rossi/Mov.101 01/02/24: 1.200,00 \u20ac/Doc.F101 31/01/24/Pag.15/03/24|"),
              std::string::npos)
        << testo;
}

TEST_P(RiepilogoTest, DetailedSummaryByMonthAndAPageForEachCondominium)
{
    Dati();
    // Paid in April while entry 101 is paid in March, so each month has exactly one entry and its
    // own totals.
    Mov b{102, 1, 12};
    b.Pagamento = "2024-04-10";
    b.CU00 = "1019";
    b.Ritenuta = 40;
    Movimento(b);
    Movimento(Mov{103, 2, 11});
    Domande({1, 2});
    TfrmAnteprima* anteprima = Apri("clsStampaGridRiepilogoRitenuteDettagliata");
    ASSERT_NE(anteprima, nullptr);
    Domande({1, 2});
    Rileggi(anteprima, {{"Mensile", "S\u00ec"}, {"SaltoPagina", "S\u00ec"}});
    const std::vector<std::string> righe = Righe(anteprima);
    const std::string testo = Unite(righe);
    // Gives the first row that starts with the prefix, or -1. "Marzo" finds the month's heading
    // and not its totals, because those rows start with "Subtotali" or "Totali". A missing row
    // fails the comparisons with marzo, as -1 is never greater.
    const auto trova = [&](const std::string& prefisso) {
        for (std::size_t i = 0; i < righe.size(); ++i)
            if (righe[i].rfind(prefisso, 0) == 0)
                return static_cast<int>(i);
        return -1;
    };
    const int marzo = trova("Marzo");
    ASSERT_GT(marzo, 0) << testo;
    EXPECT_EQ(righe[static_cast<std::size_t>(marzo) - 1], "Condominio Aurora");
    EXPECT_GT(trova("Subtotali Marzo per tributo|1040|200,00 \u20ac/150,00 \u20ac/50,00 \u20ac|"), marzo) << testo;
    EXPECT_GT(trova("Totali Marzo|N. 1|200,00 \u20ac/150,00 \u20ac/50,00 \u20ac|"), marzo) << testo;
    EXPECT_GT(trova("Totali Aprile|N. 1|40,00 \u20ac/0,00 \u20ac/40,00 \u20ac|"), trova("Aprile")) << testo;
    const int borea = trova("Condominio Borea");
    ASSERT_GT(borea, 0) << testo;
    bool salto = false;
    // The break may sit on any row from the first tax code total to the second condominium's
    // heading, so the test does not fix which row carries it. The month heading must have none.
    for (int i = trova("Totale codice tributo"); i <= borea; ++i)
        salto = salto || anteprima->grd->Row(i)->PageBreak;
    EXPECT_TRUE(salto) << "the second condominium starts a page";
    EXPECT_FALSE(anteprima->grd->Row(marzo)->PageBreak);
}

TEST_P(RiepilogoTest, ARefusedQueryShowsTheDatabaseTextAndLeavesTheTitleRow)
{
    Dati();
    // Renaming the table makes the report's query fail on a real database error.
    Exec("alter table MovCU rename to MovCUAltrove");
    Domande({1});
    Messaggio();
    TfrmAnteprima* anteprima = Apri("clsStampaGridRiepilogoRitenute");
    // Put back before the first assertion, because a failing ASSERT leaves the test at once and
    // would skip it.
    Exec("alter table MovCUAltrove rename to MovCU");
    ASSERT_NE(anteprima, nullptr);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0].rfind("Non riesco a leggere i dati della stampa:", 0), 0u) << Messaggi[0];
    // PostgreSQL folds unquoted names to lower case, so its error text names the table differently
    // from SQLite's.
    EXPECT_NE(Messaggi[0].find(IsPostgres() ? "movcu" : "MovCU"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(Righe(anteprima).size(), 1u);
    EXPECT_EQ(Stato0->text().toStdString(), "Errore");
}

TEST_P(RiepilogoTest, OlderSummaryOfAMonthPerSupplierAndTheDateColumnChecked)
{
    Dati();
    // Paid in March like entry 101 but with nothing withheld, so it must stay out of the list: the
    // March totals are those of entry 101 alone.
    Mov altro{104, 1, 12};
    altro.Ritenuta = 0;
    Movimento(altro);
    // No answers are queued here: this report takes its period from the variables anno and mese,
    // which open on December 2024.
    TfrmAnteprima* anteprima = Apri("clsStampaGridRiepilogoRitenuteOld");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(Utf8(anteprima->grd->GetVarStr(clsString("anno"))), "2024");
    EXPECT_EQ(Utf8(anteprima->grd->GetVarStr(clsString("mese"))), "12");
    EXPECT_EQ(Righe(anteprima).size(), 3u) << "no entry in December: title, empty row, totals";

    Rileggi(anteprima, {{"mese", "3"}, {"campodata", "DataPagamento"}});
    std::vector<std::string> righe = Righe(anteprima);
    ASSERT_EQ(righe.size(), 4u) << Unite(righe);
    EXPECT_EQ(righe[1].substr(0, 15), "Idraulica Rossi");
    EXPECT_NE(righe[1].find("|1.200,00 \u20ac|1.000,00 \u20ac|200,00 \u20ac|01234567891"), std::string::npos) << righe[1];
    EXPECT_EQ(righe[3], "TOTALI|1.200,00 \u20ac|1.000,00 \u20ac|200,00 \u20ac");
    EXPECT_EQ(anteprima->Caption().toStdString(), "Riepilogo Ritenute d'Acconto, MARZO 2024");

    Messaggio();
    Rileggi(anteprima, {{"campodata", "Data) or (1=1"}});
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "La variabile campodata deve essere Data, DataPagamento o DataDocumento!");
    // Four rows are those of March. A build that had started would have left the title row alone
    // or a new set of rows.
    EXPECT_EQ(Righe(anteprima).size(), 4u) << "nothing ran: the rows of the last build stay";
}

// Totals stored behind their rows (101's 150 over a row of 200, 102's 300 over a row of 200 paid in full): the
// summaries take what the rows say, to pay and in all.
TEST_P(RiepilogoTest, TheSummariesTakeTheWithholdingTheRowsAddUpToNotAStaleTotal)
{
    Dati();
    Mov b{102, 1, 11};
    b.Importo = 1200;
    b.PagatoRit = 200;
    b.Pagato = 1000;
    Movimento(b);
    // Run after the entries are in, so that only the stored totals change and the certification
    // rows still say 200 each.
    for (const char* sql : {"update Movimenti set idEsercizio=10",
                            "update Movimenti set Ritenuta=150 where idMovimento=101",
                            "update Movimenti set Ritenuta=300 where idMovimento=102"})
        Exec(sql);
    // By the stored totals, 101 would look settled (150 due, 150 paid) and 102 open (300 due, 200
    // paid). By the rows it is the reverse, and the expected 200, 150 and 50 are those of entry
    // 101 alone.
    Domande({1}, 0);
    TfrmAnteprima* anteprima = Apri("clsStampaGridRiepilogoRitenute");
    ASSERT_NE(anteprima, nullptr);
    std::vector<std::string> righe = Righe(anteprima);
    ASSERT_EQ(righe.size(), 3u) << Unite(righe);
    EXPECT_EQ(righe[2], "Totale codice tributo|1040|200,00 \u20ac/150,00 \u20ac/50,00 \u20ac|1.000,00 \u20ac/"
                        "0,00 \u20ac/0,00 \u20ac|1.000,00 \u20ac/1.000,00 \u20ac/0,00 \u20ac");

    anteprima = Apri("clsStampaGridRiepilogoRitenuteOld");
    ASSERT_NE(anteprima, nullptr);
    // Here both entries count: 200 + 200 = 400 withheld, where the stored totals would give 150 +
    // 300 = 450.
    Rileggi(anteprima, {{"mese", "3"}, {"campodata", "DataPagamento"}});
    righe = Righe(anteprima);
    ASSERT_EQ(righe.size(), 4u) << Unite(righe);
    EXPECT_EQ(righe[3], "TOTALI|2.400,00 \u20ac|2.000,00 \u20ac|400,00 \u20ac");
}

// The strings are the test parameter, so every TEST_P above runs against both databases and must
// hold in both SQL dialects.
INSTANTIATE_TEST_SUITE_P(Databases, RiepilogoTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace fiscali::test
