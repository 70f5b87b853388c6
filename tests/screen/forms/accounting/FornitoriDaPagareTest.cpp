/*
 * Checks the list of supplier entries still to be paid: which entries it shows, how the check
 * boxes and pickers narrow it, and what it refuses. Seven entries, each in a different state of
 * payment, are written before the form opens, and the tests compare the ids left in the list. The
 * clock is fixed in 2027 and the payment dates are written to fit it, so "last year" means the
 * same on any day. Pickers and messages are answered by callbacks queued before the action that
 * raises them. The suite runs on SQLite and on PostgreSQL.
 */
#include "MovimentiFixture.h"

#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/common/UtilDate.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/FornitoriDaPagare.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DbError.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/OrologioFisso.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ModalTest.h"

#include <string>
#include <vector>

namespace movimenti::test {
namespace {

using condavero::TfrmFornitoriDaPagare;
using vornbase::clsString;

// Answers the next picker by ticking the rows holding the texts; none cancels.
void Spunta(std::vector<QString> testi)
{
    // The callback runs after Spunta has returned, so it holds its own copy of the texts.
    support::Answer(
        [testi](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (form == nullptr) {
                // A window of another kind is reported and cancelled, so the modal call ends and
                // the test can go on to fail normally.
                ADD_FAILURE() << "non e' una scelta: " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            if (testi.empty())
                return static_cast<int>(vcl::mrCancel);
            // A row is ticked if it holds at least one of the texts, so one text may tick several
            // rows and a text that matches nothing goes unnoticed here.
            for (int riga = 0; riga < form->Elencate(); ++riga)
                for (const QString& testo : testi)
                    if (form->TestoElencata(riga).contains(testo))
                        form->Spunta(riga, true);
            form->cmdTlbConfermaClick();
            return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrOk);
        },
        "scelta");
}

class FornitoriDaPagareTest : public MovimentiTest {
protected:
    // The program's today, whatever the machine's.
    const support::OrologioFisso Orologio{2027, 3, 15};
    // The fixed clock is a member and so is built before SetUp runs; the date already holds while
    // the base fixture prepares its data.
    void SetUp() override
    {
        MovimentiTest::SetUp();
        RegistraForm(clsString("frmFornitoriDaPagare"), NuovoFornitoriDaPagare);
    }

    // Condominium 1 (the fixture's) and the test condominium 7 with its year 8 and account 9; entries 101 to 107;
    // then the statements given.
    TfrmFornitoriDaPagare* Apri(const std::vector<std::string>& poi = {})
    {
        // Has to agree with the year of the fixed clock. From it last year's payments fall on
        // 2026-05-01 and those of the year before on 2025-05-01.
        const int anno = 2027;
        const std::string scorso = "'" + std::to_string(anno - 1) + "-05-01'";
        const std::string prima = "'" + std::to_string(anno - 2) + "-05-01'";
        // Builds one insert. The amounts arrive as a single text with four values: amount,
        // withholding, paid to the supplier, withholding paid. The payment date is ready SQL,
        // either quoted or the bare word null. The number also serves as the day of January after
        // a fixed 0, so it must stay between 1 and 9.
        const auto movimento = [](int id, int esercizio, int gestione, int capitolo, int numero, const char* importi,
                                  const std::string& pagamento, int fornitore) {
            return "insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,idCapitolo,Numero,Derivato,Data,"
                   "Importo,Ritenuta,Pagato,PagatoRit,DataPagamento,idFornitore) values(" +
                   std::to_string(id) + "," + std::to_string(esercizio) + "," + std::to_string(gestione) + ",1," +
                   std::to_string(capitolo) + "," + std::to_string(numero) + ",0,'2025-01-0" +
                   std::to_string(numero) + "'," + importi + "," + pagamento + "," + std::to_string(fornitore) + ")";
        };
        Archivio({"insert into Condomini(idCondominio,Nome,bProva) values(7,'Prova',1)",
                  "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
                  "values(8,7,'Esercizio prova','2000-01-01','2099-12-31')",
                  "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) "
                  "values(9,7,8,'Ordinaria',1,'2000-01-01','2099-12-31',1)",
                  "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,Segno,Competenza,Ordine) "
                  "values(15,8,'Manutenzioni','U',-1,'I',1)",
                  // Unpaid.
                  movimento(101, 2, 3, 10, 1, "100,0,0,0", "null", 51),
                  // 0.80 paid 0.70 to the supplier and 0.10 of withholding: paid.
                  movimento(102, 2, 3, 10, 2, "0.80,0.10,0.70,0.10", "null", 50),
                  // Paid last year with withholding, of the test condominium.
                  movimento(103, 8, 9, 15, 3, "200,40,160,40", scorso, 50),
                  // Paid last year with withholding.
                  movimento(104, 2, 3, 10, 4, "500,100,400,100", scorso, 50),
                  // The supplier paid, the withholding not.
                  movimento(105, 2, 3, 10, 5, "300,60,240,0", "null", 50),
                  // Unpaid, of the test condominium.
                  movimento(106, 8, 9, 15, 6, "50,0,0,0", "null", 51),
                  // Paid the year before last with withholding.
                  movimento(107, 2, 3, 10, 7, "100,20,80,20", prima, 50),
                  // The withholding rows each stored total adds up.
                  "insert into MovCU(idEsercizio,idMovimento,CU09) values(2,102,0.10)",
                  "insert into MovCU(idEsercizio,idMovimento,CU09) values(8,103,40)",
                  "insert into MovCU(idEsercizio,idMovimento,CU09) values(2,104,100)",
                  "insert into MovCU(idEsercizio,idMovimento,CU09) values(2,105,60)",
                  "insert into MovCU(idEsercizio,idMovimento,CU09) values(2,107,20)"});
        // The extra statements run after the data is in place and before the form opens, so its
        // first reading already sees them.
        for (const std::string& sql : poi)
            Exec(sql);
        EXPECT_TRUE(ApriForm(clsString("frmFornitoriDaPagare")));
        support::ProcessEvents();
        return dynamic_cast<TfrmFornitoriDaPagare*>(IstanzaForm(clsString("frmFornitoriDaPagare")));
    }

    // Returns the ids in the order of the list, which the comparisons therefore check too. The
    // walk leaves the dataset at its end, so a test that needs a certain row must locate it
    // afterwards.
    static std::vector<int> Elencati(db::TDataSet* righe)
    {
        std::vector<int> ids;
        for (righe->First(); !righe->Eof(); righe->Next())
            ids.push_back(GetFieldAsInt(righe, "idMovimento"));
        return ids;
    }
};

TEST_P(FornitoriDaPagareTest, OpeningListsTheEntriesOfEveryCondominiumNotPaidInFull)
{
    TfrmFornitoriDaPagare* form = Apri();
    ASSERT_NE(form, nullptr);
    // The others are settled on both sides. Entry 105 stays because of its withholding: 300 - 60 -
    // 240 leaves 0 for the supplier, but 60 - 0 is still due.
    EXPECT_EQ(Elencati(form->Master()), (std::vector<int>{101, 105, 106}));
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", 105));
    EXPECT_EQ(form->findChild<vcl::TDBEdit*>("txtDaPagareRit")->text(), QStringLiteral("60,00"));
    EXPECT_EQ(form->findChild<vcl::TDBEdit*>("txtDaPagareFor")->text(), QStringLiteral("0,00"));

    // "tutti" with "con ritenuta": every entry with withholding, paid or not.
    form->ckTutti->click();
    form->ckConRitenuta->click();
    EXPECT_EQ(Elencati(form->Master()), (std::vector<int>{102, 103, 104, 105, 107}));

    // "per CU": withholding paid last year, the test condominium out, "con ritenuta" ticked.
    form->ckTutti->click();
    // Both boxes are switched off again, so that the tick found after "per CU" can only come from
    // that box.
    form->ckConRitenuta->click();
    ASSERT_FALSE(form->ckConRitenuta->Checked());
    form->ckCU->click();
    EXPECT_TRUE(form->ckConRitenuta->Checked());
    // Each of the other entries with withholding fails one condition: 103 belongs to the test
    // condominium, 107 was paid in 2025, and 102 and 105 have no payment date.
    EXPECT_EQ(Elencati(form->Master()), (std::vector<int>{104}));
}

// A stored withholding total behind its rows: the list reads the withholding as the entry's card shows it.
TEST_P(FornitoriDaPagareTest, TheListTakesTheWithholdingTheRowsAddUpToNotAStaleTotal)
{
    // The stored totals are made to disagree with the MovCU rows in both directions: 105 and 107
    // store 0 but have rows of 60 and 20, while 101 stores 30 and has none.
    TfrmFornitoriDaPagare* form = Apri({"update Movimenti set Ritenuta=0 where idMovimento in(105,107)",
                                        "update Movimenti set Ritenuta=30 where idMovimento=101"});
    ASSERT_NE(form, nullptr);
    // Entry 107 is the telling one. With the stored 0 it would seem to owe the supplier 100 - 0 -
    // 80 = 20 and be listed; with its rows' 20 nothing is left to pay.
    EXPECT_EQ(Elencati(form->Master()), (std::vector<int>{101, 105, 106}));
    const struct {
        int Id;
        const char* Ritenuta;
        const char* DaPagareRit;
        const char* DaPagareFor;
    } casi[] = {{101, "0,00", "0,00", "100,00"}, {105, "60,00", "60,00", "0,00"}};
    // For 101 the supplier's part is 100 - 0 - 0 = 100. For 105 it is 300 - 60 - 240 = 0, whereas
    // the stored 0 would have given 60.
    for (const auto& caso : casi) {
        ASSERT_TRUE(LocateId(form->Master(), "idMovimento", caso.Id));
        EXPECT_EQ(form->findChild<vcl::TDBEdit*>("txtRitenuta")->text().toStdString(), caso.Ritenuta) << caso.Id;
        EXPECT_EQ(form->findChild<vcl::TDBEdit*>("txtDaPagareRit")->text().toStdString(), caso.DaPagareRit) << caso.Id;
        EXPECT_EQ(form->findChild<vcl::TDBEdit*>("txtDaPagareFor")->text().toStdString(), caso.DaPagareFor) << caso.Id;
    }
    // "tutti" with "con ritenuta": 101's stored 30 is none, 107's stored 0 is its rows' 20.
    form->ckTutti->click();
    form->ckConRitenuta->click();
    EXPECT_EQ(Elencati(form->Master()), (std::vector<int>{102, 103, 104, 105, 107}));
}

TEST_P(FornitoriDaPagareTest, EachPickerKeepsOnlyItsOwnCriterionAndColoursItsBox)
{
    TfrmFornitoriDaPagare* form = Apri();
    ASSERT_NE(form, nullptr);
    // Yellow marks the box of the criterion in force, green a box without one.
    const vcl::TColor giallo = vcl::RGB(255, 255, 128);
    const vcl::TColor verde = vcl::RGB(206, 255, 231);
    EXPECT_EQ(form->txtCondominio->Color(), verde);

    Spunta({QStringLiteral("Prova")});
    support::Click(form->cmdCondominio);
    support::CheckModalAnswers();
    // The picker narrows the unpaid entries and doesn't replace that condition: 103 is of the same
    // condominium but paid, so it stays out.
    EXPECT_EQ(Elencati(form->Master()), (std::vector<int>{106}));
    EXPECT_EQ(form->txtCondominio->Color(), giallo);

    Spunta({QStringLiteral("Studio Verdi")});
    support::Click(form->cmdFornitore);
    support::CheckModalAnswers();
    // Choosing a supplier drops the condominium chosen before. If the two were combined the list
    // would be empty, as the supplier's open entry belongs to the other condominium.
    EXPECT_EQ(Elencati(form->Master()), (std::vector<int>{105}));
    EXPECT_EQ(form->txtCondominio->Color(), verde);
    EXPECT_EQ(form->txtFornitore->Color(), giallo);

    // A cancelled picker leaves only the check boxes' criteria.
    Spunta({});
    support::Click(form->cmdCapitolo);
    support::CheckModalAnswers();
    EXPECT_EQ(Elencati(form->Master()), (std::vector<int>{101, 105, 106}));
    // What remains is the criterion of the check boxes, so cancelling a picker also clears the
    // choice made with the previous one.
    ASSERT_EQ(form->Criteri().size(), 1u);
    EXPECT_EQ(form->Criteri().front().first, "pagamenti");
    EXPECT_EQ(form->txtFornitore->Color(), verde);
}

TEST_P(FornitoriDaPagareTest, DeletingOrInsertingARowIsRefusedWithItsMessage)
{
    TfrmFornitoriDaPagare* form = Apri();
    ASSERT_NE(form, nullptr);
    db::TDataSet* righe = form->Master();
    // The message appears while Delete is running, before the exception gets out, so its reply is
    // queued first; the same goes for Insert below.
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_THROW(righe->Delete(), db::EAbort);
    contesto::test::RispondiMessaggio(Messaggi);
    EXPECT_THROW(righe->Insert(), db::EAbort);
    support::CheckModalAnswers();
    EXPECT_EQ(Messaggi, (std::vector<std::string>{
                            "Per cancellare la registrazione, devi andare direttamente al Movimento originale!",
                            "Non puoi aggiungere una scheda qui!"}));
    // The seven entries written by Apri are still there, so neither refusal came after a change to
    // the table.
    EXPECT_EQ(Int("select count(*) from Movimenti"), 7);
    EXPECT_EQ(Elencati(righe), (std::vector<int>{101, 105, 106}));
}

TEST_P(FornitoriDaPagareTest, AListThatCannotBeReadSaysWhyOnceAndTheFormStaysOpen)
{
    // Queued before Apri because the list is read, and its failure reported, while the form is
    // opening.
    contesto::test::RispondiMessaggio(Messaggi);
    TfrmFornitoriDaPagare* form = Apri({"alter table Fornitori rename to FornitoriAltrove"});
    ASSERT_NE(form, nullptr);
    support::CheckModalAnswers();
    ASSERT_EQ(Messaggi.size(), 1u);
    // The wording of the error depends on the database, so the test looks only for the table's
    // name, in lower case because the letter case may differ too.
    EXPECT_NE(QString::fromStdString(Messaggi[0]).toLower().indexOf(QStringLiteral("fornitori")), -1) << Messaggi[0];
    EXPECT_FALSE(form->Master()->Active());
    // The table gets its name back before the fixture's teardown.
    Exec("alter table FornitoriAltrove rename to Fornitori");
}

INSTANTIATE_TEST_SUITE_P(Databases, FornitoriDaPagareTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace movimenti::test
