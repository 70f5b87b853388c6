/*
 * Tests two reports built from account registrations: the list of movements of chosen accounts and
 * the accounting register of a period. The set-up adds two accounts and three causals to the
 * condominium, and a test then inserts its registrations, gives the answers the report will ask
 * for and opens it. Amounts and balances are compared as rows of the grid joined by bars. What
 * exists on paper alone, such as titles, page numbers and overlapping words, is read back from a
 * PDF.
 */
#include "ContabiliFixture.h"

#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>

#include <string>
#include <vector>

namespace rendiconti::test {
namespace {

class ContiTest : public ContabiliTest {
protected:
    void SetUp() override
    {
        // A skip in the base set-up returns from that function alone, so this one has to stop by
        // itself before it runs any SQL.
        ContabiliTest::SetUp();
        if (IsSkipped())
            return;
        // Causal 101 adds, 102 subtracts and 103 states a balance. The null in bNoLiquid of the
        // second account counts like the 0 of the first: both appear in the register's closing
        // balances.
        Sql({"insert into Conti(idConto,idCondominio,Nome,bNoLiquid) values(1,1,'Banca A',0)",
             "insert into Conti(idConto,idCondominio,Nome,bNoLiquid) values(2,1,'Cassa',null)",
             "insert into Causali(idCausale,Nome,Segno,bSaldo) values(101,'Versamento',1,0)",
             "insert into Causali(idCausale,Nome,Segno,bSaldo) values(102,'Pagamento',-1,0)",
             "insert into Causali(idCausale,Nome,Segno,bSaldo) values(103,'Saldo',1,1)"});
    }

    // A registration on the account with causal 101, 102 or 103 (1 to 3); the register number follows the id.
    void Registrazione(int id, int conto, int causale, const std::string& data, const std::string& importo)
    {
        // The amount goes into the SQL as it is, unquoted, so it needs a decimal point; the date
        // is quoted and in ISO form. The id also serves as Progressivo and in the description.
        Exec("insert into MovCC(idMovCC,idConto,idCausale,Data,Importo,Descrizione,Progressivo,Derivato) values(" +
             std::to_string(id) + "," + std::to_string(conto) + "," + std::to_string(100 + causale) + ",'" + data +
             "'," + importo + ",'Reg " + std::to_string(id) + "'," + std::to_string(id) + ",0)");
    }

    TfrmAnteprima* MovimentiCC(std::vector<int> conti, const std::string& dal, const std::string& al)
    {
        // The answers must be in place before the report opens, because it asks while opening: the
        // accounts picker comes first and the causals picker after it.
        Scegli(std::move(conti));
        Periodo(dal, al);
        Scegli({101, 102, 103});
        return Apri("clsStampaGridMovimentiCC");
    }

    TfrmAnteprima* Registro(const std::string& dal, const std::string& al)
    {
        // This report needs a period and no picker; the rows of the tests below show both
        // accounts.
        Periodo(dal, al);
        return Apri("clsStampaGridRegistro");
    }
};

TEST_P(ContiTest, ABalanceRegistrationIsCheckedAgainstItsAccountsBalanceAndRestartsIt)
{
    // The running balance goes 100, 150, 120, so the stated 120 agrees. Then 10 makes 130, the
    // stated 125 does not agree, and its row carries the warning; the balance goes on from 125.
    Registrazione(1, 1, 1, "2026-01-10", "100");
    Registrazione(2, 1, 1, "2026-01-11", "50");
    Registrazione(3, 1, 2, "2026-01-12", "30");
    Registrazione(4, 1, 3, "2026-01-13", "120");
    Registrazione(5, 1, 1, "2026-01-14", "10");
    Registrazione(6, 1, 3, "2026-01-15", "125");
    TfrmAnteprima* anteprima = MovimentiCC({1}, "01/01/2026", "31/12/2026");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Stampa Movimenti c/c"));
    const std::vector<std::string> righe = Righe(anteprima);
    // One heading, the opening, six registrations and four rows at the end make twelve, so
    // registration n stands at index n + 1.
    ASSERT_EQ(righe.size(), 12u) << Unite(righe);
    EXPECT_EQ(righe[1], "31/12/2025|0,00|0,00|0,00||tutti i conti|saldo iniziale");
    EXPECT_EQ(righe[4], "12/01/2026|30,00||120,00|Pagamento|Banca A|Reg 3|| ");
    EXPECT_EQ(righe[5], "13/01/2026||120,00|120,00|Saldo|Banca A|Reg 4|| ");
    EXPECT_EQ(righe[7], "15/01/2026||125,00|125,00|Saldo *** da verificare ***|Banca A|Reg 6|| ");
    EXPECT_EQ(righe[8], "INIZIALE|0,00|0,00|0,00||tutti i conti|saldo iniziale al 31/12/2025");
    // A stated balance restarts the totals too: debit returns to 0 and credit becomes 125, so the
    // payment of 30 made earlier is no longer in them.
    EXPECT_EQ(righe[9], "PERIODO|0,00|125,00|125,00||tutti i conti|dare/avere dal 01/01/2026 al 31/12/2026");
    EXPECT_EQ(righe[10], "SALDO|0,00|125,00|125,00||tutti i conti|saldo finale al 31/12/2026");
    // With a single account its name column has no width, though the cells still hold the text;
    // two accounts give it 190 in the next test.
    EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(5), 0);
}

TEST_P(ContiTest, TheOpeningCountsInTheCheckAndTwoAccountsNameTheTitle)
{
    // This date lies before the period, so the 50 becomes the opening. With the 100 that follows
    // it reaches the stated 150; without the opening the check would find 100 and warn.
    Registrazione(1, 1, 1, "2025-12-20", "50");
    Registrazione(2, 1, 1, "2026-01-10", "100");
    Registrazione(3, 1, 3, "2026-01-11", "150");
    Registrazione(4, 2, 2, "2026-01-12", "20");
    TfrmAnteprima* anteprima = MovimentiCC({1, 2}, "01/01/2026", "31/12/2026");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    ASSERT_EQ(righe.size(), 9u) << Unite(righe);
    EXPECT_EQ(righe[1], "31/12/2025|0,00|50,00|50,00||tutti i conti|saldo iniziale");
    EXPECT_EQ(righe[3], "11/01/2026||150,00|150,00|Saldo|Banca A|Reg 3|| ");
    // The balance runs across both accounts: 150 of the first less 20 paid from the second gives
    // 130.
    EXPECT_EQ(righe[4], "12/01/2026|20,00||130,00|Pagamento|Cassa|Reg 4|| ");
    EXPECT_EQ(righe[7], "SALDO|20,00|150,00|130,00||tutti i conti|saldo finale al 31/12/2026");
    EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(5), 190);
    const QString testo = Pdf(anteprima, QStringLiteral("movimenti-cc.pdf"));
    EXPECT_TRUE(testo.contains(QStringLiteral("Banca A - Cassa"))) << testo.toStdString();
}

TEST_P(ContiTest, TheRegisterSubtotalsEachMonthAndItsLiquidityIsTheAccountsClosingBalances)
{
    Registrazione(1, 1, 1, "2026-01-10", "100");
    Registrazione(2, 1, 2, "2026-02-15", "40");
    // A registration of zero still gets its number and its row, with 0,00 in the income column.
    Registrazione(3, 1, 1, "2026-02-20", "0");
    Registrazione(4, 2, 1, "2026-02-21", "5");
    TfrmAnteprima* anteprima = Registro("01/01/2026", "31/12/2026");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QString::fromUtf8("Registro di Contabilit\xC3\xA0"));
    const std::vector<std::string> righe = Righe(anteprima);
    // The month rows hold that month's income and expense but the balance reached so far: February
    // has 5 in and 40 out, and 100 + 5 - 40 = 65. The liquidity is the same 65, from the closing
    // 60 and 5. Months without registrations get no subtotal.
    const std::vector<std::string> attese = {
        "NUM|DATA|ENTRATE|USCITE|SALDI|CAUSALI|CONTI|CONSUNTIVO|NOMI|NOTE|GESTIONE",
        "|01/01/26|0,00|0,00|0,00|Saldo iniziale|Banca A",
        "|01/01/26|0,00|0,00|0,00|Saldo iniziale|Cassa",
        "1|10/01/26|100,00||100,00|Versamento|Banca A| ||Reg 1",
        "||100,00|0,00|100,00|Saldo Gennaio",
        "2|15/02/26||40,00|60,00|Pagamento|Banca A| ||Reg 2",
        "3|20/02/26|0,00||60,00|Versamento|Banca A| ||Reg 3",
        "4|21/02/26|5,00||65,00|Versamento|Cassa| ||Reg 4",
        "||5,00|40,00|65,00|Saldo Febbraio",
        "",
        "||105,00|40,00|65,00|entrate - uscite|tutti i conti",
        "||||60,00|Saldo finale|Banca A",
        "||||5,00|Saldo finale|Cassa",
        "|31/12/26|105,00|40,00|65,00|LIQUIDITA'|Esercizio 2026",
        ""};
    EXPECT_EQ(righe, attese) << Unite(righe);
    // The names and notes on the page of the amounts: one page, no second one of columns alone.
    condavero::TVornGrid* griglia = Griglia(anteprima);
    int larghezza = 0;
    for (int colonna = 0; colonna < 11; ++colonna)
        larghezza += griglia->GetColumnWidthDmm(colonna);
    EXPECT_LE(larghezza, griglia->GetRealPageWidth() - griglia->PageLeftMargin - griglia->PageRightMargin);
    // Without this check the width test above could pass simply because the names column had
    // shrunk to nothing.
    EXPECT_GT(griglia->GetColumnWidthDmm(8), 0);
    const QString testo = Pdf(anteprima, QStringLiteral("registro.pdf"));
    EXPECT_FALSE(testo.contains(QStringLiteral("pag.1b"))) << testo.toStdString();
    for (const char* atteso : {"Registro di Contabilit\xC3\xA0 dal 01/01/2026 al 31/12/2026", "Gennaio",
                               "LIQUIDITA'", "65,00", "Reg 4"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << testo.toStdString();
}

// The words of each page of a PDF with their boxes, as pdftotext -bbox gives them.
struct Parola {
    QString testo;
    QRectF box;
};

// Matches come in document order, so a page tag opens a new list and the words after it go into
// that list until the next tag. If the tool cannot start, the output is empty and the result has
// no pages, which the caller must check. Entities such as &amp; stay encoded in the text.
std::vector<std::vector<Parola>> ParolePagine(const QString& pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    pdftotext.waitForFinished(30000);
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The first alternative matches a page tag and leaves the captures empty; the second captures
    // the two corners of the box and then the text.
    static const QRegularExpression voce(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<std::vector<Parola>> pagine;
    for (const QRegularExpressionMatch& m : voce.globalMatch(html)) {
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            pagine.emplace_back();
            continue;
        }
        // A word ahead of the first page tag has no list to go to, and back() on an empty vector
        // is undefined.
        if (pagine.empty())
            continue;
        const QPointF da(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF a(m.captured(3).toDouble(), m.captured(4).toDouble());
        pagine.back().push_back({m.captured(5), QRectF(da, a)});
    }
    return pagine;
}

// The words of a page drawn one over the other, beyond the hair by which the lines of a cell touch.
std::vector<std::string> Sovrapposte(const std::vector<Parola>& parole)
{
    std::vector<std::string> trovate;
    for (std::size_t i = 0; i < parole.size(); ++i)
        for (std::size_t j = i + 1; j < parole.size(); ++j) {
            // Boxes that do not meet give an empty intersection and fail both limits. A shared
            // strip 40 wide and 0.8 high passes as touching lines, while one 40 wide and 3 high is
            // reported. Starting j after i compares each pair once.
            const QRectF comune = parole[i].box.intersected(parole[j].box);
            if (comune.height() > 1.0 && comune.width() > 0.5)
                trovate.push_back(parole[i].testo.toStdString() + " / " + parole[j].testo.toStdString());
        }
    return trovate;
}

// The header of a new archive, over a condominium whose name and address fill a line.
TEST_P(ContiTest, TheRegisterHeaderLinesNeverOverlapAndEveryPageNamesItsPayers)
{
    // The header has to be set before the report opens. Its page mark gives the text searched for
    // below, (pag.1a) on the first page.
    Gestione.TestoHeader =
        vornbase::clsString("#condominio_ind#\n#titolostampa# (pag.#N#)#datastampa#\n#gestione# - CF:#cond_cf#");
    Gestione.TabellaMacro.Put(vornbase::clsString("#condominio_ind#"),
                              vornbase::clsString("Condominio Aurora Via Roma 1 10121 Torino TO"));
    Gestione.CFCondominio = vornbase::clsString("97123450017");
    // The true literal comes from the engine because the same statement runs on both databases.
    Exec("update Defaults set StampaData=" + Engine->SqlTrue());
    for (int id = 1; id <= 90; ++id) {
        // The remainder spreads the entries over three people: id 1 gives 102, id 2 gives 103, id
        // 3 gives 101.
        const int persona = 101 + id % 3;
        Movimento(id, id, 0, "10", "2026-03-01", 1, "idPersona=" + std::to_string(persona));
        Registrazione(id, 1, 1, "2026-03-01", "10");
        // Registrazione leaves idMovimento out, so the link to the entry, and through it to the
        // person, is added once both rows exist.
        Exec("update MovCC set idMovimento=" + std::to_string(id) + " where idMovCC=" + std::to_string(id));
    }
    TfrmAnteprima* anteprima = Registro("01/01/2026", "31/12/2026");
    ASSERT_NE(anteprima, nullptr);
    Pdf(anteprima, QStringLiteral("registro-pagine.pdf"));
    const std::vector<std::vector<Parola>> pagine = ParolePagine(PercorsoPdf(QStringLiteral("registro-pagine.pdf")));
    // Ninety registrations must fill more than one page. This also stops the test when no page
    // could be read, since the loop below would then check nothing and pass.
    ASSERT_GE(pagine.size(), 2u);
    for (std::size_t pagina = 0; pagina < pagine.size(); ++pagina) {
        SCOPED_TRACE("pagina " + std::to_string(pagina + 1));
        EXPECT_EQ(Sovrapposte(pagine[pagina]), std::vector<std::string>{});
        QString testo;
        // The words are joined by spaces, so each expected text is a single word that does not
        // depend on where a line breaks.
        for (const Parola& parola : pagine[pagina])
            testo += parola.testo + QLatin1Char(' ');
        const QString numero = QStringLiteral("(pag.%1a)").arg(pagina + 1);
        for (const QString& atteso : {QStringLiteral("Torino"), numero, QStringLiteral("NOMI"),
                                      QStringLiteral("Condomino")})
            EXPECT_TRUE(testo.contains(atteso)) << atteso.toStdString() << "\n" << testo.toStdString();
        EXPECT_FALSE(testo.contains(QRegularExpression(QStringLiteral("pag\\.[0-9]+b")))) << testo.toStdString();
    }
}

TEST_P(ContiTest, ALaterPeriodOpensOnTheBalanceOfTheDayBeforeAndMonthsBreakOnTheYearToo)
{
    // The 100 of March becomes the opening of April, the 20 brings it to 120, and the 3 of May
    // lies past the end: the closing rows say 120, not 123.
    Registrazione(1, 1, 1, "2026-03-10", "100");
    Registrazione(2, 1, 1, "2026-04-10", "20");
    Registrazione(5, 1, 1, "2026-05-10", "3");
    TfrmAnteprima* anteprima = Registro("01/04/2026", "30/04/2026");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(Righe(anteprima)[1], "|01/04/26|100,00|0,00|100,00|Saldo iniziale|Banca A");
    EXPECT_EQ(Righe(anteprima)[3], "2|10/04/26|20,00||120,00|Versamento|Banca A| ||Reg 2");
    // The closing rows and the liquidity stand at the period's end.
    EXPECT_GT(TrovaRiga(anteprima, "||||120,00|Saldo finale|Banca A"), 0) << Unite(Righe(anteprima));
    EXPECT_GT(TrovaRiga(anteprima, "|30/04/26|120,00|0,00|120,00|LIQUIDITA'"), 0) << Unite(Righe(anteprima));

    Registrazione(3, 1, 1, "2025-12-10", "7");
    // The number would be 3, after those of March and April, though the date comes before them; 0
    // puts it first in both orders.
    Exec("update MovCC set Progressivo=0 where idMovCC=3");
    Registrazione(4, 1, 1, "2026-12-10", "8");
    TfrmAnteprima* anni = Registro("01/12/2025", "31/12/2026");
    ASSERT_NE(anni, nullptr);
    // The subtotal names the month without its year, so December 2025 and December 2026 give the
    // same label and the rows are counted instead of searched for.
    int dicembre = 0;
    for (const std::string& riga : Righe(anni))
        dicembre += riga.find("|Saldo Dicembre") != std::string::npos ? 1 : 0;
    EXPECT_EQ(dicembre, 2) << Unite(Righe(anni));
}

TEST_P(ContiTest, ARefusedRegisterQueryIsSaidAndPrintsNoClosingRows)
{
    Registrazione(1, 1, 1, "2026-01-10", "100");
    // The rename makes the register's query fail on either database. It has to follow the insert,
    // which itself writes Descrizione.
    Exec("alter table MovCC rename column Descrizione to DescrizioneVecchia");
    MostraStato();
    Periodo("01/01/2026", "31/12/2026");
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    TfrmAnteprima* anteprima = Apri("clsStampaGridRegistro");
    ASSERT_NE(anteprima, nullptr);
    ASSERT_EQ(messaggi.size(), 1u);
    // The first letter is left out so that the match holds whether the database reports the column
    // with a capital or in lower case.
    EXPECT_NE(messaggi[0].find("escrizione"), std::string::npos) << messaggi[0];
    EXPECT_EQ(Stato(), "Errore");
    // The liquidity row would begin with this date, the end of the period; -1 means that no such
    // row was found.
    EXPECT_EQ(TrovaRiga(anteprima, "|31/12/26"), -1) << Unite(Righe(anteprima));
}

INSTANTIATE_TEST_SUITE_P(Databases, ContiTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rendiconti::test
