/*
 * Checks the balance forms: actual, budget, comparison, detailed and per group. Bilancio() makes
 * the table and chapter 30 printable; Capitolo() and Movimento() then add chapters and entries,
 * where entry type 0 is budget and 1 is actual. The forms are opened with Stampa, which takes the
 * class name, and reread with changed variables. Builds that break off are checked too: they must
 * give one message, a caption ending in INCOMPLETO and no grand total.
 */
#include "RendicontiFixture.h"

#include "engine/state/Gestione.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornStyle.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/reports/statements/clsStampaGridBilancio.h"

#include <QTableWidget>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace rendiconti::test {
namespace {

using vornbase::clsString;

class BilancioTest : public RendicontiTest {
protected:
    // The condominium with its table printed in the balances and compared, chapter 30 printed with its to-pay
    // amounts.
    void Bilancio()
    {
        Condominio();
        // SqlTrue gives the true value as the current database writes it, so the same statements
        // run on both.
        const std::string t = Engine->SqlTrue();
        Sql({"update Tabelle set Bilancio=" + t + ",Raffronto=" + t + " where idTabella=20",
             "update Capitoli set bStampaNeiBilanci=" + t + ",bStampaDaPagare=" + t + " where idCapitolo=30"});
    }
    // The chapter goes into table 20 and group 10 with the whole share on the owner, and with both
    // print flags set. A padre of 0 means no parent account.
    void Capitolo(int id, const std::string& nome, char tipo, int segno, int padre = 0)
    {
        const std::string t = Engine->SqlTrue();
        Exec("insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno,"
             "bStampaNeiBilanci,bStampaDaPagare,idSottocontoDi) values(" +
             std::to_string(id) + ",2,'" + nome + "','" + std::string(1, tipo) + "',20,10,100,0,0," +
             std::to_string(segno) + "," + t + "," + t + "," + std::to_string(padre) + ")");
    }
    // The id also serves as the entry's number. Amounts are text put into the SQL as written, and
    // the date is fixed at 10 March 2026.
    void Movimento(int id, int capitolo, int tipo, const std::string& importo, const std::string& pagato = "0",
                   const std::string& ritenuta = "0")
    {
        Exec("insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,"
             "Pagato,PagatoRit,Data) values(" +
             std::to_string(id) + ",2,3," + std::to_string(tipo) + "," + std::to_string(id) + ",0," +
             std::to_string(capitolo) + "," + importo + "," + pagato + "," + ritenuta + ",'2026-03-10')");
    }
};

// Needs no database, so it is a plain test that runs once.
TEST(CondizioneTipo, BudgetFormsMayTakeTheActualEntriesOfBalanceAndAdvanceChapters)
{
    // Variants 0 and 4 follow the two flags, while 6 is a budget form that ignores them. Variants
    // 1, 5 and 7 take actual entries, and 2 takes both kinds without the 'S' chapters. The texts
    // are compared exactly, including the blank at the end of the simple conditions.
    const struct {
        int variante;
        bool saldi;
        bool acconti;
        const char* attesa;
    } casi[] = {
        {0, false, false, " and Movimenti.Tipo=0 "},
        {0, true, false, " and (Movimenti.Tipo=0 or Capitoli.Tipo in('S'))"},
        {4, false, true, " and (Movimenti.Tipo=0 or Capitoli.Tipo in('A'))"},
        {0, true, true, " and (Movimenti.Tipo=0 or Capitoli.Tipo in('S','A'))"},
        {6, true, true, " and Movimenti.Tipo=0 "},
        {1, true, false, " and Movimenti.Tipo=1 "},
        {5, false, false, " and Movimenti.Tipo=1 "},
        {7, false, false, " and Movimenti.Tipo=1 "},
        {2, true, true, " and Capitoli.Tipo<>'S' "},
    };
    // On failure the message shows the variant and both flags as digits, for example 011.
    for (const auto& caso : casi)
        EXPECT_EQ(clsStampaGridBilancio::CondizioneTipo(caso.variante, caso.saldi, caso.acconti), caso.attesa)
            << caso.variante << caso.saldi << caso.acconti;
}

TEST_P(BilancioTest, NoEntriesGiveTheHeaderAnEmptyRowAndZeroGrandTotals)
{
    Bilancio();
    TfrmAnteprima* anteprima = Stampa("clsStampaGridBilancioConsuntivo");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(Righe(anteprima), (std::vector<std::string>{"", "TOTALE|0,00"})) << Unite(Righe(anteprima));
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Bilancio Consuntivo"));
    EXPECT_EQ(Griglia(anteprima)->GetTitleRows(), 0);
    EXPECT_EQ(StileCella(anteprima, 1, 0), "totalietich");

    TfrmAnteprima* raffronto = Stampa("clsStampaGridBilancioRaffronto");
    ASSERT_NE(raffronto, nullptr);
    // With several amount columns the label is "TOTALI"; with a single one it is "TOTALE".
    EXPECT_EQ(Righe(raffronto), (std::vector<std::string>{"", "TOTALI|0,00|0,00|0,00"})) << Unite(Righe(raffronto));
    EXPECT_EQ(raffronto->Caption(), QStringLiteral("Bilancio Con Raffronto"));

    // No management account chosen: nothing is built.
    Rileggi(raffronto, {}, {});
    EXPECT_EQ(Griglia(raffronto)->GetRows(), 0);
}

TEST_P(BilancioTest, ToPayIsTheActualAmountLessWhatWasPaidAndWithheld)
{
    Bilancio();
    // An income chapter with sign 1, to compare with the expense chapter 30 on the same figures.
    Capitolo(32, "Rimborsi", 'E', 1);
    // 100 less 50 paid and 10 withheld leaves 40 to pay.
    Movimento(1, 30, 1, "100", "50", "10");
    Movimento(2, 32, 1, "100", "50", "10");
    // A budget entry, which the actual balance must leave out and the other two forms below must
    // show.
    Movimento(3, 30, 0, "80");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridBilancioConsuntivo");
    ASSERT_NE(anteprima, nullptr);
    Rileggi(anteprima, {{"ColonnaDaPagare", "300"}});
    // Income and expenses of 100 cancel out in the last row, as do 40 and -40. The "Totale
    // Proprietà" rows leave the to-pay cell empty.
    EXPECT_EQ(Righe(anteprima),
              (std::vector<std::string>{"USCITE|Consuntivo \xE2\x82\xAC|Da Pagare \xE2\x82\xAC", "  Propriet\xC3\xA0",
                                        "    Pulizie scale|100,00|40,00", "Totale Propriet\xC3\xA0|100,00",
                                        "Totale USCITE|100,00|40,00", "ENTRATE|Consuntivo \xE2\x82\xAC|Da Pagare \xE2\x82\xAC",
                                        "  Propriet\xC3\xA0", "    Rimborsi|100,00|-40,00",
                                        "Totale Propriet\xC3\xA0|100,00", "Totale ENTRATE|100,00|-40,00", "",
                                        "TOTALI|0,00|0,00"}))
        << Unite(Righe(anteprima));
    EXPECT_EQ(StileCella(anteprima, 2, 2), "dapagare");
    // The variable's value is the column's width, and setting it is also what makes the column
    // appear.
    EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(2), 300);
    const QString pdf = Pdf(anteprima, QStringLiteral("bilancio-consuntivo.pdf"));
    for (const char* atteso : {"Bilancio Consuntivo", "Ordinaria", "Da Pagare", "Totale USCITE", "TOTALI", "-40,00"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(atteso))) << atteso << "\n" << pdf.toStdString();

    // Compared with the budget: an income chapter shows actual less budget and its to-pay amount inverted.
    TfrmAnteprima* raffronto = Stampa("clsStampaGridBilancioRaffronto");
    ASSERT_NE(raffronto, nullptr);
    Rileggi(raffronto, {{"ColonnaDaPagare", "300"}});
    const int rimborsi = TrovaRiga(raffronto, "    Rimborsi");
    // TrovaRiga gives -1 when nothing matches, and cast to size_t that would be a huge index.
    ASSERT_NE(rimborsi, -1) << Unite(Righe(raffronto));
    EXPECT_EQ(Righe(raffronto)[static_cast<std::size_t>(rimborsi)], "    Rimborsi|0,00|100,00|100,00|-40,00");
    // For an expense the difference runs the other way: 80 budgeted less 100 spent gives -20.
    EXPECT_EQ(Righe(raffronto)[static_cast<std::size_t>(TrovaRiga(raffronto, "    Pulizie"))],
              "    Pulizie scale|80,00|100,00|-20,00|40,00");

    // The budget forms never show the to-pay column.
    TfrmAnteprima* preventivo = Stampa("clsStampaGridBilancioPreventivo");
    ASSERT_NE(preventivo, nullptr);
    Rileggi(preventivo, {{"ColonnaDaPagare", "300"}});
    // 80 is the budget entry alone; a to-pay column would add a second amount to this row.
    EXPECT_EQ(Righe(preventivo).back(), "TOTALE|80,00") << Unite(Righe(preventivo));
    EXPECT_EQ(Cella(preventivo, 0, 1), "Preventivo \xE2\x82\xAC");
}

TEST_P(BilancioTest, ToPayTitleShowsTheYearsEndWhenPaidWithinTheYear)
{
    Bilancio();
    Movimento(1, 30, 1, "100", "50", "10");
    // The year's end is a day number, changed before the form is opened so that the title can show
    // it.
    Gestione.Fine = 45657;  // 31/12/2024
    TfrmAnteprima* anteprima = Stampa("clsStampaGridBilancioConsuntivo");
    ASSERT_NE(anteprima, nullptr);
    Rileggi(anteprima, {{"ColonnaDaPagare", "300"}, {"dapagarecompetenza", "S\xC3\xAC"}});
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and
    // the 'a' of "al" would be read as part of it.
    EXPECT_EQ(Cella(anteprima, 0, 2), "Da Pagare \xE2\x82\xAC\xC2\xA7" "al 31/12/24");
    // Paid within the year: nothing recorded as paid in the year, so everything is to pay.
    EXPECT_EQ(Cella(anteprima, 2, 2), "100,00");
}

TEST_P(BilancioTest, BudgetTakesActualPreviousBalancesOnlyWhenAsked)
{
    Bilancio();
    Capitolo(35, "Saldo 2025", 'S', -1);
    // The 70 is an actual entry and the 999 a budget entry of the same balance chapter. The odd
    // amount makes it plain if the budget entry ever reaches a total.
    Movimento(1, 30, 0, "80");
    Movimento(2, 35, 1, "70");
    Movimento(3, 35, 0, "999");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridBilancio");
    ASSERT_NE(anteprima, nullptr);
    // Only its budget entry, which counts zero for such a chapter.
    EXPECT_EQ(Righe(anteprima)[static_cast<std::size_t>(TrovaRiga(anteprima, "    Saldo 2025"))],
              "    Saldo 2025|0,00")
        << Unite(Righe(anteprima));
    EXPECT_EQ(Righe(anteprima).back(), "TOTALE|80,00");

    Rileggi(anteprima, {{"StampaSaldiNelPreventivo", "S\xC3\xAC"}});
    // The actual entry counts as budget.
    EXPECT_NE(TrovaRiga(anteprima, "SALDI ESERCIZIO PRECEDENTE|Preventivo"), -1) << Unite(Righe(anteprima));
    EXPECT_EQ(Righe(anteprima)[static_cast<std::size_t>(TrovaRiga(anteprima, "    Saldo 2025"))],
              "    Saldo 2025|70,00");
    // 80 plus 70. The condition now lets in both entries of the chapter, but the 999 still counts
    // as zero.
    EXPECT_EQ(Righe(anteprima).back(), "TOTALE|150,00");
    // Kept as the standard for the twin form opened below.
    const std::vector<std::string> righe = Righe(anteprima);
    const QString titolo = anteprima->Caption();

    // The base class and its budget twin print the same.
    TfrmAnteprima* gemello = Stampa("clsStampaGridBilancioPreventivo");
    ASSERT_NE(gemello, nullptr);
    Rileggi(gemello, {{"StampaSaldiNelPreventivo", "S\xC3\xAC"}});
    EXPECT_EQ(Righe(gemello), righe);
    EXPECT_EQ(gemello->Caption(), titolo);
}

TEST_P(BilancioTest, DetailedFormWritesEachEntryThroughTheDefaultTemplates)
{
    Bilancio();
    const std::string t = Engine->SqlTrue();
    // bDettaglio opens chapter 30 into its entries. The entry is written in full here because
    // Movimento() does not set the document, person, unit and supplier the template prints.
    Sql({"update Capitoli set bDettaglio=" + t + " where idCapitolo=30",
         "insert into z_TipiDocumento(IdTipoDocumento,Nome) values(77,'Fattura')",
         "insert into Persone(idPersona,idCondominio,Nominativo,Tipo,Ordine) values(105,1,'Rossi',1,5)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine) values(5,1,'E','3',5)",
         "insert into Fornitori(idFornitore,Ditta) values(40,'Alfa')",
         "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data,"
         "idTipoDoc,NumeroDocumento,DataDocumento,idPersona,idUnita,idFornitore,NoteBrevi) values(1,2,3,1,15,2,30,"
         "100,'2024-03-20',77,'123','2024-03-15',105,5,40,'x')"});
    TfrmAnteprima* anteprima = Stampa("clsStampaGridBilancioConsuntivoEsteso");
    ASSERT_NE(anteprima, nullptr);
    // Number 15 and Derivato 2 give "15/2". The document's date has a four-digit year and the
    // registration date a two-digit one. An opened chapter has no amount on its heading; it
    // follows in a total row of its own.
    EXPECT_EQ(Righe(anteprima),
              (std::vector<std::string>{
                  "USCITE|Consuntivo \xE2\x82\xAC", "  Propriet\xC3\xA0", "    Pulizie scale",
                  "      Fattura N.123 del 15/03/2024 (Reg.N.15/2 del 20/03/24) Rossi int.3 - Alfa - x|100,00",
                  "Totale Pulizie scale|100,00", "Totale Propriet\xC3\xA0|100,00", "Totale USCITE|100,00", "",
                  "TOTALE|100,00"}))
        << Unite(Righe(anteprima));
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Bilancio Consuntivo Dettagliato"));
    EXPECT_EQ(Griglia(anteprima)->GetColumnWidthDmm(0), 1500);
    EXPECT_EQ(StileCella(anteprima, 3, 0), "movimenti");
    EXPECT_EQ(StileCella(anteprima, 4, 0), "finecapitoli");

    // Without a document number the reference is empty; no payment date gives the placeholder text.
    Exec("update Movimenti set NumeroDocumento=null");
    Rileggi(anteprima, {{"TestoDettaglio", "#DOCUMENTO#[#TIPO#]#DATAPAG#"}});
    // Six blanks of indent, the empty reference, the brackets, then a date with its digits
    // blanked. The type is empty too, although the entry still has document type 77.
    EXPECT_EQ(Cella(anteprima, 3, 0), "      []  /  /    ");
}

TEST_P(BilancioTest, TheParametersShowTheMacrosOfTheTwoTemplatesBesideThem)
{
    Bilancio();
    TfrmAnteprima* anteprima = Stampa("clsStampaGridBilancioConsuntivo");
    ASSERT_NE(anteprima, nullptr);
    const std::pair<const char*, const char*> attese[] = {
        {"TestoDettaglio", "Macro disponibili: #DOCUMENTO#, #MOVNUM# (numero movimento), #MOVDATA# (data "
                           "registrazione), #TIPO#, #DATADAL# e #DATAAL# (competenza), #DATAPAG# (data pagamento), "
                           "#PERSONA#, #INTERNO#, #FORNITORE#, #NOTE#"},
        {"TestoDocumento", "Macro disponibili: #TIPO#, #NUM#, #DATA#"}};
    QTableWidget* parametri = anteprima->grdPersonalizza;
    for (const auto& [nome, nota] : attese) {
        int riga = -1;
        // Looks the parameter up by the name in column 0. QTableWidget returns null for a cell
        // that was never filled, so that is tested before the text is read.
        for (int i = 0; i < parametri->rowCount(); ++i)
            if (parametri->item(i, 0) != nullptr && parametri->item(i, 0)->text() == QString::fromLatin1(nome))
                riga = i;
        // Stops here if the name is missing, as row -1 has no item and the next line would follow
        // a null pointer.
        ASSERT_GE(riga, 0) << nome;
        EXPECT_EQ(parametri->item(riga, 2)->text(), QString::fromLatin1(nota)) << nome;
    }
    // A new archive's amounts are right-aligned, without an edit of the style.
    EXPECT_NE(anteprima->grd->GetStyleP(vornbase::clsString("importi"))->Frame & 0x1000, 0);
}

TEST_P(BilancioTest, LedgerAccountsNestAndACycleEndsTheBuildWithAMessage)
{
    Bilancio();
    // Type 'C' is a ledger account: it has no entries and sums the chapters that name it as
    // parent.
    Capitolo(33, "Manutenzioni", 'C', -1);
    Exec("update Capitoli set idSottocontoDi=33 where idCapitolo=30");
    Movimento(1, 30, 1, "100");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridBilancioConsuntivo");
    ASSERT_NE(anteprima, nullptr);
    // The account's heading is marked by two dots, and its total follows its chapters, inside the
    // total of the type.
    EXPECT_EQ(Righe(anteprima),
              (std::vector<std::string>{"USCITE|Consuntivo \xE2\x82\xAC", "  Propriet\xC3\xA0", "..Manutenzioni",
                                        "    Pulizie scale|100,00", "Totale Manutenzioni|100,00",
                                        "Totale Propriet\xC3\xA0|100,00", "Totale USCITE|100,00", "",
                                        "TOTALE|100,00"}))
        << Unite(Righe(anteprima));
    EXPECT_EQ(StileCella(anteprima, 2, 0), "mastri");
    EXPECT_EQ(StileCella(anteprima, 4, 1), "totalimastro");

    // Account totals only: no chapter rows, no account headings.
    Rileggi(anteprima, {{"StampaSoloTotaleMastri", "S\xC3\xAC"}});
    EXPECT_EQ(TrovaRiga(anteprima, "    Pulizie"), -1);
    EXPECT_EQ(TrovaRiga(anteprima, ".."), -1);
    EXPECT_NE(TrovaRiga(anteprima, "Totale Manutenzioni|100,00"), -1);

    // An account that is its own parent: a message, the rows so far, the caption says so.
    Exec("update Capitoli set idSottocontoDi=33 where idCapitolo=33");
    // The reread is done step by step: the option goes back to "No", the account is chosen again,
    // and the message handler is in place before the build starts.
    Griglia(anteprima)->SetVarStr(clsString("StampaSoloTotaleMastri"), clsString("No"));
    Scegli({3});
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->actRileggiExecute();
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_NE(messaggi[0].find("incompleto"), std::string::npos) << messaggi[0];
    EXPECT_NE(messaggi[0].find("Il mastro \"Manutenzioni\" risulta sottoconto di se stesso"), std::string::npos)
        << messaggi[0];
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Bilancio Consuntivo - INCOMPLETO"));
    // The rows built so far stay, but a sum over part of the chapters is not printed as the grand
    // total.
    EXPECT_EQ(TrovaRiga(anteprima, "TOTALE"), -1);

    // Two accounts each the other's parent: the same.
    Capitolo(37, "Generali", 'C', -1, 33);
    // Chapter 30 now leads to 33, 33 to 37 and 37 back to 33, so comparing an account with its
    // direct parent would not find the loop.
    Exec("update Capitoli set idSottocontoDi=37 where idCapitolo=33");
    Scegli({3});
    messaggi.clear();
    // Set again for the second message, after the list was emptied so that the count starts from
    // zero.
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->actRileggiExecute();
    ASSERT_EQ(messaggi.size(), 1u);
    // Leaves open which of the two accounts the message names.
    EXPECT_NE(messaggi[0].find("risulta sottoconto di se stesso"), std::string::npos) << messaggi[0];
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Bilancio Consuntivo - INCOMPLETO"));
}

TEST_P(BilancioTest, PerGroupFormsCarryEachGroupsOwnTotals)
{
    Bilancio();
    // A second group with a chapter of its own; chapter 30 stays in Scala A.
    Sql({"insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase,Ordine) values(11,1,'1','Scala B',null,2)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,Segno,bStampaNeiBilanci) "
         "values(36,2,'Luce scala B','U',20,11,-1," +
             Engine->SqlTrue() + ")"});
    Movimento(1, 30, 1, "100");
    Movimento(2, 36, 1, "40");
    TfrmAnteprima* anteprima = Stampa("clsStampaGridBilancioConsuntivoGru");
    ASSERT_NE(anteprima, nullptr);
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Bilancio Consuntivo per Gruppi"));
    // The type heading and its total are repeated inside each group, so "Proprietà" gives 100 and
    // then 40. Groups are summed only at "Totale USCITE": 100+40=140.
    EXPECT_EQ(Righe(anteprima),
              (std::vector<std::string>{"USCITE|Consuntivo \xE2\x82\xAC", "Scala A", "  Propriet\xC3\xA0",
                                        "    Pulizie scale|100,00", "Totale Propriet\xC3\xA0|100,00",
                                        "Totale Scala A|100,00", "Scala B", "  Propriet\xC3\xA0",
                                        "    Luce scala B|40,00", "Totale Propriet\xC3\xA0|40,00",
                                        "Totale Scala B|40,00", "Totale USCITE|140,00", "", "TOTALE|140,00"}))
        << Unite(Righe(anteprima));
}

TEST_P(BilancioTest, ARefusedQueryIsSaidAndPrintsNoGrandTotal)
{
    Bilancio();
    Movimento(1, 30, 1, "100");
    // The form's query reads this table, so dropping it makes the database refuse the query.
    Exec("drop table z_TipiDocumento");
    Scegli({3});
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    // The management account was already chosen above, hence kSenzaScelta.
    TfrmAnteprima* anteprima = Stampa("clsStampaGridBilancioConsuntivo", kSenzaScelta);
    ASSERT_NE(anteprima, nullptr);
    ASSERT_EQ(messaggi.size(), 1u);
    // rfind from position 0 can match only at the start, so this checks how the message begins.
    EXPECT_EQ(messaggi[0].rfind("Non riesco a leggere i dati della stampa", 0), 0u) << messaggi[0];
    std::string testo = messaggi[0];
    // PostgreSQL folds unquoted names to lower case and SQLite keeps them as written, so the text
    // is lowered before the search. The unsigned char parameter matters: tolower is undefined for
    // negative values, which the bytes of accented letters can be.
    std::transform(testo.begin(), testo.end(), testo.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_NE(testo.find("z_tipidocumento"), std::string::npos) << messaggi[0];
    EXPECT_EQ(TrovaRiga(anteprima, "TOTALE"), -1) << Unite(Righe(anteprima));
    EXPECT_EQ(anteprima->Caption(), QStringLiteral("Bilancio Consuntivo - INCOMPLETO"));
}

// CondizioneTipo belongs to no fixture and is not repeated per database.
INSTANTIATE_TEST_SUITE_P(Databases, BilancioTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace rendiconti::test
