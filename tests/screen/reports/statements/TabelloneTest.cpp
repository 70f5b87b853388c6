/*
 * Checks the allocation table report, with units and persons as rows and expense tables as
 * columns, in its actual and estimate versions. Most tests build on Saldi, which stores one entry
 * of 1000 and three shares of 333.33, then add tables and balances, open the preview and reread it
 * under different settings. Balances are normally written by hand into SaldiTabelle, so the tests
 * exercise the printing and not the calculation; the last test runs the recalculation instead.
 * Rows are compared as cells joined by "|", and some tests also read the exported PDF for its
 * wording and layout.
 */
#include "RendicontiFixture.h"

#include "engine/state/Gestione.h"
#include "engine/data/clsEngineADO.h"
#include "screen/print/VornGrid.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/print/preview/SlotStili.h"
#include "screen/print/preview/StampaBase.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "screen/print/GridElements.h"
#include "screen/print/VornStyle.h"

#include "tests/support/GuiTest.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <vector>

namespace rendiconti::test {
namespace {

using vornbase::clsString;

// The right edges, in points and in increasing order, of the words of the PDF that read as amounts or readings
// ("1.234,50", "-0,01"), as pdftotext places them.
std::vector<double> FiniQuantita(const QString& pdf)
{
    // The -bbox option makes pdftotext write each word with its coordinates, and "-" sends the
    // result to standard output. If the tool yields nothing the list is empty, which the caller's
    // minimum count turns into a failure.
    QProcess processo;
    processo.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    processo.waitForFinished();
    const QString html = QString::fromUtf8(processo.readAllStandardOutput());
    static const QRegularExpression parola(QStringLiteral("<word [^>]*xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    // The pattern wants dots between thousands and a decimal comma: "1.000,000" and "-0,01" match,
    // while "12", "1000,00" and a date do not. Unit numbers and page numbers thus stay out of the
    // edges.
    static const QRegularExpression quantita(QStringLiteral("^-?[0-9]{1,3}(\\.[0-9]{3})*,[0-9]+$"));
    std::vector<double> fini;
    for (const QRegularExpressionMatch& m : parola.globalMatch(html))
        if (quantita.match(m.captured(2)).hasMatch())
            fini.push_back(m.captured(1).toDouble());
    // The caller groups neighbouring values into columns in one pass, which works only on sorted
    // input. Equal edges are kept, one for each word.
    std::sort(fini.begin(), fini.end());
    return fini;
}

class TabelloneTest : public RendicontiTest {
protected:
    // The actual balances of the three owners in table 20: 1,000.00 entered, stored as three shares of 333.33.
    void Saldi()
    {
        Condominio();
        // Segno=1 makes the chapter's expenses print as positive amounts; the opening balances
        // test leaves chapter 30 as it is and gets negative ones.
        Sql({"update Capitoli set Segno=1 where idCapitolo=30",
             "update Tabelle set StampaMillesimi=1 where idTabella=20",
             "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
             "values(1,2,3,1,1,0,30,1000,'2026-03-10')"});
        // Persons 101 to 103 own units 1 to 3, so the unit is the person's number less 100. The
        // shares add up to 999.99 and leave a cent for the rounding row.
        for (int persona = 101; persona <= 103; ++persona)
            Saldo(persona - 100, persona, 20, 1, "333.33");
    }
    void Saldo(int unita, int persona, int tabella, int tipo, const std::string& saldo, int gestione = 3)
    {
        // The type is 1 for the actual report and 0 for the estimate one. Several calls for the
        // same person and table add separate rows, which the report has to sum.
        Exec("insert into SaldiTabelle(Tipo,idGestione,idUnita,idTabella,idPersona,Saldo) values(" +
             std::to_string(tipo) + "," + std::to_string(gestione) + "," + std::to_string(unita) + "," +
             std::to_string(tabella) + "," + std::to_string(persona) + "," + saldo + ")");
    }
    // A table with its chapter and an actual entry of the amount.
    void Tabella(int id, const std::string& nome, const std::string& tipo, const std::string& importo)
    {
        // One number serves as the key of the table, its chapter and its entry, and as the table's
        // order. It must therefore differ from entry 1, table 20 and chapter 30 used by Saldi, and
        // a higher number puts the column further right.
        const std::string t = std::to_string(id);
        Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,UM,Ordine,CifreLetture) values(" + t + ",2,'" +
                 nome + "','" + tipo + "','u'," + t + ",2)",
             "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
             "values(" + t + ",2,'Cap " + nome + "','U'," + t + ",10,100,0,0,1)",
             "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
             "Data) values(" + t + ",2,3,1," + t + ",0," + t + "," + importo + ",'2026-03-10')"});
    }
    // The column of the first header cell with that text; -1 when none.
    static int Colonna(TfrmAnteprima* anteprima, const std::string& testo)
    {
        // The match is on the whole cell text, so a heading with a line break must be given with
        // it.
        const std::vector<std::string> intestazioni = Riga(anteprima, 0);
        for (std::size_t i = 0; i < intestazioni.size(); ++i)
            if (intestazioni[i] == testo)
                return static_cast<int>(i);
        return -1;
    }
};

TEST_P(TabelloneTest, UnitsPersonsGroupAndClosingRowsAddUpToTheEntriesWithTheirRounding)
{
    Saldi();
    TfrmAnteprima* anteprima = Stampa("clsStampaGridTabelloneConsuntivo");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Tabellone Consuntivo"));
    const std::vector<std::string> righe = Righe(anteprima);
    // The first two rows are titles. Each unit has a row with its thousandths, then a person row
    // whose first cell starts with a space. The rounding row is the printed shares less the
    // entries, 999,99 - 1.000,00 = -0,01, and the closing row shows the entries themselves.
    const std::vector<std::string> attese = {
        "INTERNO|UNITA'\nIMMOBILIARI|SALDO|CONSUNTIVO|Proprietà",
        "|Nominativo|§€|§€|mill.§€",
        "|Scala A",
        "12| 12|||250,00",
        " 12|Condomino A (p)|333,33|333,33|333,33",
        "13| 13|||350,00",
        " 13|Condomino B (p)|333,33|333,33|333,33",
        "14| 14|||400,00",
        " 14|Condomino C (p)|333,33|333,33|333,33",
        "|Totali Scala A|999,99|999,99|999,99",
        "|Totale Millesimi|||1.000,00",
        "|Arrotondamenti €|-0,01|-0,01|-0,01",
        "|Totali Gestione €|1.000,00|1.000,00|1.000,00",
    };
    EXPECT_EQ(righe, attese) << Unite(righe);
    EXPECT_EQ(Griglia(anteprima)->GetTitleRows(), 2);
    EXPECT_EQ(StileCella(anteprima, 4, 2), "+saldo");
    EXPECT_EQ(StileCella(anteprima, 4, 3), "consuntivo");
    EXPECT_EQ(StileCella(anteprima, 11, 4), "arrotondamenti");
    EXPECT_EQ(StileCella(anteprima, 12, 4), "totali");
    // The first column is given no width, yet its cells keep their text, which is why the rows
    // above can still be found by unit number.
    EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(0), 0);
    const QString pdf = Pdf(anteprima, QStringLiteral("tabellone-consuntivo.pdf"));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Tabellone Consuntivo"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Arrotondamenti"))) << pdf.toStdString();

    // Owners in capitals under their plain names; without unit rows the label names the internal number.
    anteprima->Stampa()->Privacy = false;
    // With privacy off the real name replaces "Condomino A". Settings passed to one reread stay in
    // force for the following ones, so the capitals are still expected after the empty list of
    // settings below.
    Rileggi(anteprima, {{"proprietarimaiuscoli", "Sì"}});
    EXPECT_EQ(Cella(anteprima, 4, 1), "ROSSI MARIO (p)");
    // The escapes are single-byte accented letters in the SQL text, while the grid is compared in
    // UTF-8. A hex escape swallows any hex digits after it, so the character following each one
    // matters when this name is edited.
    Exec("update Persone set Nominativo='Per\xF9 Niccol\xF2' where idPersona=102");
    Rileggi(anteprima, {});
    EXPECT_EQ(Cella(anteprima, 6, 1), "PER\u00d9 NICCOL\u00d2 (p)") << "accented letters in capitals too";
    // Without unit rows the thousandths have no row of their own and move to a separate column, 4,
    // before the table's amounts. The person of unit 12 moves up to row 3.
    Rileggi(anteprima, {{"rigainterni", "No"}});
    EXPECT_EQ(TrovaRiga(anteprima, " 12|Int.12: ROSSI MARIO (p)|333,33|333,33|250,00|333,33"), 3)
        << Unite(Righe(anteprima));
    EXPECT_EQ(Riga(anteprima, 1)[4], "mill.");
    EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(4), 100);

    // A cancelled choice leaves the grid and the caption as they were.
    const std::vector<std::string> prima = Righe(anteprima);
    // The empty third argument stands for a choice with nothing selected; leaving it out, as the
    // other calls do, lets the reread go ahead.
    Rileggi(anteprima, {}, {});
    EXPECT_EQ(Righe(anteprima), prima);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Tabellone Consuntivo"));
}

TEST_P(TabelloneTest, TablesColumnsFollowTheirSettingsAndTheFilters)
{
    Saldi();
    Tabella(21, "Ascensore", "L", "90");
    Tabella(22, "Calcolata", "C", "0");
    Tabella(23, "Vuota", "M", "0");
    // Table 21 gets a negative width, which falls back to the default of 190, and table 22 keeps
    // its own 300. TipoCalcolo 'I' makes table 22 the ignored one.
    Sql({"update Tabelle set UM='.',Larghezza=-5,StampaMillesimi=1 where idTabella=21",
         "update Tabelle set TipoCalcolo='I',Larghezza=300 where idTabella=22"});
    Saldo(1, 101, 21, 1, "90");
    Saldo(1, 101, 22, 1, "50");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridTabelloneConsuntivo");
    ASSERT_NE(anteprima, nullptr);
    // Only the tables moved; the unit "." is a blank; no width of its own takes "colonneimporti".
    EXPECT_EQ(Riga(anteprima, 0), (std::vector<std::string>{"INTERNO", "UNITA'\nIMMOBILIARI", "SALDO", "CONSUNTIVO",
                                                             "Proprietà", "Ascensore", "Calcolata"}));
    EXPECT_EQ(Riga(anteprima, 1)[5], " §€");
    EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(5), 190);
    EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(6), 300);
    // The ignored calculated table is printed but stays out of the person's totals.
    EXPECT_EQ(Righe(anteprima)[4], " 12|Condomino A (p)|423,33|423,33|333,33|90,00|50,00") << Unite(Righe(anteprima));

    // Nothing moved: every table of the year.
    Exec("update SaldiTabelle set Saldo=0");
    Rileggi(anteprima, {});
    // Four fixed columns plus tables 20 to 23 make eight, and the empty table 23 comes last by its
    // order.
    EXPECT_EQ(Riga(anteprima, 0).size(), 8u);
    EXPECT_EQ(Cella(anteprima, 0, 7), "Vuota");

    // A name filter that keeps no table: said, and nothing printed.
    std::vector<std::string> messaggi;
    Scegli({3});
    // The answer to the message box must be in place before the reread that raises it. The texts
    // shown are collected in the vector, so the test can check that there was exactly one.
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->grd->SetVarStr(vornbase::clsString("tabella"), vornbase::clsString("nessuna"));
    anteprima->actRileggiExecute();
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_EQ(messaggi[0], "Nessuna tabella da stampare");
    EXPECT_EQ(Griglia(anteprima)->GetRows(), 0);
}

TEST_P(TabelloneTest, TotalsColumnsMoveBehindTheTablesAndStopAtTheFirstTable)
{
    Saldi();
    Tabella(21, "Ascensore", "M", "30");
    Tabella(22, "Giardino", "M", "60");
    Saldo(1, 101, 21, 1, "30");
    Saldo(1, 101, 22, 1, "60");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridTabelloneConsuntivo");
    ASSERT_NE(anteprima, nullptr);
    // Without thousandths printed, each table takes one column whatever the setting for unit rows,
    // so the positions below hold for both of its values.
    Exec("update Tabelle set StampaMillesimi=0");
    const struct {
        const char* inFondo;
        const char* rigaInterni;
        int spesa;
        int saldo;
    } casi[] = {{"0", "No", 3, 2}, {"1", "No", 5, 6}, {"2", "No", 4, 6}, {"9", "No", 2, 6}, {"9", "Sì", 2, 6}};
    // Columns 0 and 1 are fixed, and five follow: the two totals and three tables. With "0" both
    // totals come first. Otherwise the balance goes last, at 6, and the expense total stands
    // before the last N - 1 tables: "1" gives column 5 and "2" gives 4. "9" exceeds the three
    // tables and stops at column 2, before the first.
    for (const auto& caso : casi) {
        Rileggi(anteprima, {{"TotaliInFondo", caso.inFondo}, {"rigainterni", caso.rigaInterni}});
        EXPECT_EQ(Colonna(anteprima, "CONSUNTIVO"), caso.spesa) << caso.inFondo << " " << caso.rigaInterni;
        EXPECT_EQ(Colonna(anteprima, "SALDO"), caso.saldo) << caso.inFondo << " " << caso.rigaInterni;
        int persona = 0;
        // The person's row is searched for because it moves with the unit rows: it is 3 without
        // them and 4 with them. The amount found there, 333,33 + 30 + 60 = 423,33, proves that the
        // cells moved along with their heading.
        while (persona < Griglia(anteprima)->GetRows() && Cella(anteprima, persona, 1).find("Condomino A") ==
                                                               std::string::npos)
            ++persona;
        EXPECT_EQ(Cella(anteprima, persona, caso.saldo), "423,33") << caso.inFondo << " " << caso.rigaInterni;
    }
}

TEST_P(TabelloneTest, SeveralRowsOfOneTableAddUpAndEveryRootGroupIsPrinted)
{
    Saldi();
    Tabella(21, "Ascensore", "M", "40");
    // Group 11 has no base group, so it is a second root beside the first. Its owner has no
    // privacy name, and the report then prints the plain name.
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo,Tipo,Ordine) values(104,1,'Neri Ugo',1,4)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(4,1,'D','15',4,104)",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase,Ordine) values(11,1,'01','Scala B',null,2)",
         "insert into GruppiUnita(idGruppo,idUnita) values(11,4)"});
    // An owner's balance of table 20 in two rows (of the other type too, as the previous-year kinds come).
    Sql({"update Tabelle set Tipo='S' where idTabella=20"});
    Saldo(1, 101, 20, 0, "10");
    Saldo(1, 101, 21, 1, "40");
    Saldo(4, 104, 21, 1, "7");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridTabelloneConsuntivo");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    EXPECT_EQ(TrovaRiga(anteprima, " 12|Condomino A (p)|383,33|40,00|343,33|40,00"), 4) << Unite(righe);
    EXPECT_GE(TrovaRiga(anteprima, "|Scala B"), 0) << Unite(righe);
    EXPECT_GE(TrovaRiga(anteprima, " 15|Neri Ugo (p)|7,00|7,00|0,00|7,00"), 0) << Unite(righe);
    EXPECT_GE(TrovaRiga(anteprima, "|Totali Scala B|7,00|7,00|0,00|7,00"), 0) << Unite(righe);
    EXPECT_GE(TrovaRiga(anteprima, "|Totali Gestione €|"), 0) << Unite(righe);
}

TEST_P(TabelloneTest, RoundingsChangeSignAlikeAndInstalmentTotalsAddThePrintedRows)
{
    Saldi();
    Tabella(21, "Ascensore", "M", "40");
    Saldo(1, 101, 21, 1, "39.99");
    // Group 12 lies outside the main group. Its unit gets a balance of 5 and an instalment of 999,
    // amounts that would visibly spoil the totals if they were let in.
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo,Tipo) values(105,1,'Fuori Gino',1)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(5,1,'E','16',5,105)",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase,Ordine) values(12,1,'1','Esterno',null,3)",
         "insert into GruppiUnita(idGruppo,idUnita) values(12,5)",
         "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(51,3,0,'2026-02-15',1)",
         "insert into Rate(idRata,idGestione,TipoRata,Data,Valore) values(52,3,0,'2026-06-15',1)",
         "insert into RateTotali(idRata,idGestione,idPersona,idUnita,Rata) values(51,3,101,1,100)",
         "insert into RateTotali(idRata,idGestione,idPersona,idUnita,Rata) values(52,3,101,1,100)",
         "insert into RateTotali(idRata,idGestione,idPersona,idUnita,Rata) values(51,3,102,2,50)",
         "insert into RateTotali(idRata,idGestione,idPersona,idUnita,Rata) values(51,3,105,5,999)"});
    Saldo(5, 105, 20, 1, "5");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridTabelloneConsuntivo");
    ASSERT_NE(anteprima, nullptr);
    Rileggi(anteprima, {{"invertisegni", "Sì"}, {"StampaRate", "Sì"}});
    const std::vector<std::string> righe = Righe(anteprima);
    EXPECT_EQ(Riga(anteprima, 0)[6], "15/02/26") << Unite(righe);
    EXPECT_EQ(Riga(anteprima, 0)[7], "15/06/26") << Unite(righe);
    EXPECT_EQ(TrovaRiga(anteprima, " 12|Condomino A (p)|-373,32|-373,32|-333,33|-39,99|100,00|100,00"), 4)
        << Unite(righe);
    EXPECT_GE(TrovaRiga(anteprima, " 13|Condomino B (p)|-333,33|-333,33|-333,33|0,00|50,00"), 0) << Unite(righe);
    // Both tables' roundings take the sign change alike.
    EXPECT_GE(TrovaRiga(anteprima, "|Arrotondamenti €|-0,02|-0,02|0,01|0,01"), 0) << Unite(righe);
    // The unit outside the main group is not printed, nor counted in the instalment totals.
    EXPECT_EQ(TrovaRiga(anteprima, " 16|"), -1) << Unite(righe);
    // The February instalments add up to 100 + 50 = 150 and the June ones to 100; the 999 of unit
    // 5 is in neither.
    EXPECT_GE(TrovaRiga(anteprima, "|Totali Gestione €|-1.040,00|-1.040,00|-1.000,00|-40,00|150,00|100,00"), 0)
        << Unite(righe);
}

// Beside each amount, the unit's own thousandths of that table, whichever tables the person has amounts in.
TEST_P(TabelloneTest, ThousandthsColumnShowsTheUnitsReadingWhereThePersonHasNoAmount)
{
    Saldi();
    Tabella(21, "Ascensore", "M", "30");
    Exec("update Tabelle set StampaMillesimi=1,CifreLetture=3 where idTabella=21");
    // The readings add up to 1000 and are stored under both types. Persons 102 and 103 get no
    // balance in table 21, so their thousandths can come only from the unit.
    const std::pair<int, const char*> letture[] = {{1, "100"}, {2, "200.5"}, {3, "699.5"}};
    for (const auto& [unita, lettura] : letture)
        for (const char* tipo : {"0", "1"})
            Exec(std::string("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,21,") +
                 std::to_string(unita) + "," + tipo + "," + lettura + ")");
    Saldo(1, 101, 21, 1, "30");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridTabelloneConsuntivo");
    ASSERT_NE(anteprima, nullptr);
    Rileggi(anteprima, {{"rigainterni", "No"}});
    const std::vector<std::string> righe = Righe(anteprima);
    // Table 21 shows its readings with three decimals as its CifreLetture asks, while table 20
    // keeps two. A person without a balance gets 0,00 beside the unit's reading.
    for (const char* attesa : {" 12|Int.12: Condomino A (p)|363,33|363,33|250,00|333,33|100,000|30,00",
                               " 13|Int.13: Condomino B (p)|333,33|333,33|350,00|333,33|200,500|0,00",
                               " 14|Int.14: Condomino C (p)|333,33|333,33|400,00|333,33|699,500|0,00"})
        EXPECT_GE(TrovaRiga(anteprima, attesa), 0) << attesa << "\n" << Unite(righe);
}

TEST_P(TabelloneTest, OptionsDropZeroRowsAddUnitSubtotalsOwnersAndFilterPersons)
{
    Saldi();
    // The tenant has order 0, so sorting by person puts her ahead of the owner of unit 12. Person
    // 107 is alone in group 11 with a zero balance, which tests dropping a row while keeping its
    // group.
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine) "
         "values(106,1,'Gialli Eva','Inquilino A',2,0)",
         "insert into Persone(idPersona,idCondominio,Nominativo,Tipo,Ordine) values(107,1,'Blu Ivo',1,7)",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase,Ordine) values(11,1,'01','Scala B',null,2)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(7,1,'G','17',7,107)",
         "insert into GruppiUnita(idGruppo,idUnita) values(11,7)"});
    Saldo(1, 106, 20, 1, "66.67");
    Saldo(7, 107, 20, 1, "0");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridTabelloneConsuntivo");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_GE(TrovaRiga(anteprima, " 17|Blu Ivo (p)|0,00|0,00|0,00"), 0) << Unite(Righe(anteprima));
    EXPECT_FALSE(Griglia(anteprima)->Row(TrovaRiga(anteprima, "|Scala B"))->PageBreak);

    // Persons first by their order: the tenant starts unit 12.
    Rileggi(anteprima, {{"norighezero", "1"},
                        {"ordinepersona", "Sì"},
                        {"subtotaleinterni", "1"},
                        {"stampaproprietario", "Sì"},
                        {"SaltoPaginaGruppi", "Sì"},
                        {"MillesimiGruppi", "Sì"},
                        {"rigainterni", "No"}});
    const std::vector<std::string> righe = Righe(anteprima);
    // The tenant's label names the owner above; the unit with two rows gets its subtotal.
    EXPECT_GE(TrovaRiga(anteprima, " 12|Int.12: Condomino A§Inquilino A (a)|66,67|66,67|250,00|66,67"), 0)
        << Unite(righe);
    // The subtotal is 66,67 + 333,33 = 400,00, with the thousandths cell left blank.
    EXPECT_GE(TrovaRiga(anteprima, "|Totali  12|400,00|400,00||400,00"), 0) << Unite(righe);
    EXPECT_EQ(TrovaRiga(anteprima, " 13|Totali"), -1) << "a unit of one row has no subtotal";
    // The group's amount is 999,99 + 66,67 = 1.066,66. Its thousandths are 250 + 350 + 400: unit
    // 12 counts once although two persons have rows there.
    EXPECT_GE(TrovaRiga(anteprima, "|Totali Scala A|1.066,66|1.066,66|1.000,00|1.066,66"), 0) << Unite(righe);
    // The person without amounts is dropped, its group still opens on a new page.
    EXPECT_EQ(TrovaRiga(anteprima, " 17|"), -1) << Unite(righe);
    const int scalaB = TrovaRiga(anteprima, "|Scala B");
    ASSERT_GE(scalaB, 0) << Unite(righe);
    EXPECT_TRUE(Griglia(anteprima)->Row(scalaB)->PageBreak);
    EXPECT_TRUE(anteprima->lblFiltri->isHidden()) << "no text filter";

    // A person filter: only the matching rows, no totals, and the notice shown.
    Rileggi(anteprima, {{"persona", "gialli"}});
    const std::vector<std::string> filtrate = Righe(anteprima);
    EXPECT_GE(TrovaRiga(anteprima, " 12|Int.12: Condomino A§Inquilino A (a)"), 0) << Unite(filtrate);
    EXPECT_EQ(TrovaRiga(anteprima, " 13|"), -1) << Unite(filtrate);
    EXPECT_EQ(TrovaRiga(anteprima, "|Totali"), -1) << Unite(filtrate);
    EXPECT_EQ(TrovaRiga(anteprima, "|Arrotondamenti"), -1) << Unite(filtrate);
    EXPECT_FALSE(anteprima->lblFiltri->isHidden()) << Unite(filtrate);
}

// A new archive, a building of four units and no address: the preview's PDF breaks no header inside a word, sets
// every amount of a column flush right, and heads the page with the building's name alone.
TEST_P(TabelloneTest, ANewArchivesAllocationPrintBreaksHeadersBetweenWordsAndRightAlignsAmounts)
{
    Condominio();
    // Unit 3 drops to 150 to make room for the new unit's 250, so the thousandths still add up to
    // 250 + 350 + 150 + 250 = 1000 and print as "1.000,000" with three digits.
    Sql({"update Condomini set Nome='Condominio Via Roma 12',Indirizzo=null,Comune=null where idCondominio=1",
         "update Capitoli set Segno=1 where idCapitolo=30",
         "update Tabelle set Nome='Propriet\xE0 generale',StampaMillesimi=1,CifreLetture=3 where idTabella=20",
         "update Letture set Lettura=150 where idUnita=3",
         "insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine) "
         "values(104,1,'Neri Ugo','Condomino D',1,4)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(4,1,'D','15',4,104)",
         "insert into GruppiUnita(idGruppo,idUnita) values(10,4)",
         "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,4)",
         "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,4,0,250)",
         "insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,4,1,250)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(1,2,3,0,1,0,30,2000,'2026-03-10')"});
    // The four balances add up to the estimate entry of 2000, and their type 0 matches the
    // estimate report opened below.
    const char* saldi[] = {"500", "500", "300", "700"};
    for (int persona = 101; persona <= 104; ++persona)
        Saldo(persona - 100, persona, 20, 0, saldi[persona - 101]);
    Gestione.NomeCondominio = clsString("Condominio Via Roma 12");
    Gestione.TestoHeader = clsString("#condominio_ind#\n#titolostampa# (pag.#N#)\n#gestione#");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridTabellonePreventivo");
    ASSERT_NE(anteprima, nullptr);
    const std::vector<std::string> righe = Righe(anteprima);
    ASSERT_GE(righe.size(), 14u) << Unite(righe);
    EXPECT_EQ(righe[0], "INTERNO|UNITA'\nIMMOBILIARI|TOTALE RATE|PREVENTIVO|Propriet\u00e0 generale") << Unite(righe);
    // The report's own styles, none stored yet, set no alignment: the cells align by their content.
    for (const char* stile : {"+saldo", "consuntivo", "totali", "letture"})
        EXPECT_EQ(Griglia(anteprima)->GetStyleP(clsString(stile))->Frame, kCorniceStile) << stile;

    const QString pdf = Pdf(anteprima, QStringLiteral("tabellone-nuovo-archivio.pdf"));
    // The address placeholder comes first in the header text. With address and town null, the
    // first line of the PDF must hold the name with nothing trailing after it.
    const QString intestazione = pdf.section(QLatin1Char('\n'), 0, 0).trimmed();
    EXPECT_EQ(intestazione, QStringLiteral("Condominio Via Roma 12")) << pdf.toStdString();
    // Every word of the headers stands whole on one line.
    for (const char* parola : {"TOTALE", "RATE", "PREVENTIVO", "Propriet\u00e0", "generale", "IMMOBILIARI"}) {
        // The word must have white space or the text's ends on both sides, so a heading split
        // inside a word, with its halves on two lines, does not match.
        const QRegularExpression intera(QStringLiteral("(^|\\s)%1(\\s|$)").arg(QString::fromUtf8(parola)));
        EXPECT_TRUE(pdf.contains(intera)) << parola << "\n" << pdf.toStdString();
    }
    EXPECT_TRUE(pdf.contains(QStringLiteral("1.000,000"))) << pdf.toStdString();

    // Amounts and thousandths end at one x per column: three columns, three right edges.
    const std::vector<double> fini = FiniQuantita(PercorsoPdf(QStringLiteral("tabellone-nuovo-archivio.pdf")));
    ASSERT_GE(fini.size(), 20u);
    // An edge more than 0.5 points beyond the last column kept opens a new one: 300.0, 300.2 and
    // 410.0 would give two columns. Amounts of different lengths aligned on the left would end at
    // many positions and raise the count above three.
    std::vector<double> colonne;
    for (const double x : fini)
        if (colonne.empty() || x - colonne.back() > 0.5)
            colonne.push_back(x);
    EXPECT_EQ(colonne.size(), 3u) << ::testing::PrintToString(fini);
}

// A first year: the owners' opening balances entered on the chapter of the previous year's balances and the year
// recalculated. The balances' block closes with no rounding of its own, its label and amounts on one line.
TEST_P(TabelloneTest, TheOpeningBalancesBlockClosesWithItsOwnRoundingOnOneLine)
{
    Condominio();
    // The two opening balances of 42.25 total 84.50. SqlTrue supplies the boolean literal because
    // the same statement runs on both databases.
    Sql({"insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,UM,Ordine,LetturaFissa,Larghezza) "
         "values(25,2,'Saldi Esercizio Precedente','S','.',0," + Engine->SqlTrue() + ",-1)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,Segno,Competenza,Ordine) "
         "values(35,2,'Saldi esercizio precedente','S',25,1,'O',0)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data,"
         "idUnita,idPersona) values(11,2,3,1,11,0,35,42.25,'2026-01-01',1,101)",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data,"
         "idUnita,idPersona) values(12,2,3,1,12,0,35,42.25,'2026-01-01',2,102)"});
    // No balances are written by hand here; the recalculation has to derive them from the entries
    // before either report is opened.
    Ricalcola();
    struct Caso {
        const char* Classe;
        const char* Arrotondamenti;
        const char* Totali;
    };
    // In the actual report the opening 84,50 enters the balance but not the year's expense: 84,50
    // - 1.200,00 = -1.115,50. The estimate report has one table column fewer, hence three amounts
    // and not four.
    for (const Caso& caso : {Caso{"clsStampaGridTabelloneConsuntivo", "|Arrotondamenti \u20ac|0,00|0,00|0,00|0,00",
                                  "|Totali Gestione \u20ac|-1.115,50|-1.200,00|84,50|-1.200,00"},
                             Caso{"clsStampaGridTabellonePreventivo", "|Arrotondamenti \u20ac|0,00|0,00|0,00",
                                  "|Totali Gestione \u20ac|84,50|0,00|84,50"}}) {
        TfrmAnteprima* anteprima = Stampa(caso.Classe);
        ASSERT_NE(anteprima, nullptr) << caso.Classe;
        const std::vector<std::string> righe = Righe(anteprima);
        EXPECT_GE(TrovaRiga(anteprima, " 12|Condomino A (p)|"), 0) << Unite(righe);
        EXPECT_GE(TrovaRiga(anteprima, caso.Arrotondamenti), 0) << Unite(righe);
        EXPECT_GE(TrovaRiga(anteprima, caso.Totali), 0) << Unite(righe);
        const QString pdf = Pdf(anteprima, QStringLiteral("tabellone-saldi-precedenti.pdf"));
        // Only white space and zero amounts may stand between the label and the line's end, so a
        // nonzero rounding fails the match.
        static const QRegularExpression arrotondamenti(QStringLiteral("Arrotondamenti \u20ac(\\s+0,00)+\\n"));
        EXPECT_TRUE(pdf.contains(arrotondamenti)) << pdf.toStdString();
        anteprima->Close();
    }
}

// The tests are parameterised, so they run through this line: once for each database named, with
// BackendName forming the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Databases, TabelloneTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rendiconti::test
