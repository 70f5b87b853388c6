/*
 * Checks the supplier form and the condominium's supplier list against a real database, starting
 * from four suppliers with fixed ids. Tests act through the form's buttons and actions, then
 * compare the ids listed, the stored rows and the messages collected by the fixture. Replies to
 * dialogs have to be prepared before the action that opens them. The supplier form is owned by the
 * test that opens it, while the condominium's list is opened through the form registry because it
 * closes itself.
 */
#include "AnagraficaFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/registry/Fornitori.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <memory>
#include <string>
#include <vector>

namespace anagrafica::test {
namespace {

using contesto::test::BackendName;
using vornbase::clsString;

// Suppliers 80 "Tubi D'Angelo" (Milano, verified, linked), 81 "Luce Verdi" (not verified, linked), 82 "Vetri Neri"
// (not verified, not linked), 83 "Banca Blu" (verified, not linked).
class FornitoriTest : public AnagraficaTest {
protected:
    // The base class prepares the database and the condominiums first, since the links below refer
    // to idCondominio.
    void SetUp() override
    {
        AnagraficaTest::SetUp();
        // A skip or fatal failure in the base SetUp does not stop this one by itself, and the
        // inserts would then run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string fiore = std::to_string(idCondominio);
        const std::string vero = sqlEngine->SqlTrue();
        const std::string falso = sqlEngine->SqlFalse();
        // The ids are fixed so that tests can compare whole lists. Ordine runs against them:
        // values 3, 2, 1 and 4 for ids 80 to 83 give the listing order 82, 81, 80, 83.
        Exec("insert into Fornitori(idFornitore,Ditta,Comune,bFornitoreOk,Ordine,PIVA) values(80,'Tubi D''Angelo',"
             "'MILANO'," + vero + ",3,'12345678903')");
        Exec("insert into Fornitori(idFornitore,Ditta,bFornitoreOk,Ordine) values(81,'Luce Verdi'," + falso + ",2)");
        Exec("insert into Fornitori(idFornitore,Ditta,bFornitoreOk,Ordine) values(82,'Vetri Neri'," + falso + ",1)");
        Exec("insert into Fornitori(idFornitore,Ditta,bFornitoreOk,Ordine) values(83,'Banca Blu'," + vero + ",4)");
        for (int fornitore : {80, 81})
            Exec("insert into FornitoriCondominio(idCondominio,idFornitore) values(" + fiore + "," +
                 std::to_string(fornitore) + ")");
        // The rows were inserted behind the open table, which has to be reread to show them.
        RefreshDataSet(damCondavero->tblFornitori);
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when the data module may not exist. The filter
        // flag lives there and not in the form, so it is reset for a test that stopped halfway.
        if (damCondavero != nullptr)
            damCondavero->bSoloFornitoriCondominio = false;
        // A form a test owned is already destroyed by now, so this relies on the global being null
        // once its form is gone; deleting null does nothing. Any form left over must go before the
        // base class tears down what it uses.
        delete frmFornitori;
        delete frmFornitoriCondominio;
        AnagraficaTest::TearDown();
    }

    // Opens a form and hands its ownership to the test. T must be the type the factory really
    // creates, because the cast is not checked. Not suited to a form that closes and destroys
    // itself.
    template <class T> std::unique_ptr<T> Apri(vcl::TForm* (*nuovo)())
    {
        std::unique_ptr<T> form(static_cast<T*>(nuovo()));
        form->AfterConstruction();
        support::Activate(form.get());
        return form;
    }

    // A new supplier posted on the card; the question that links it to the condominium is answered No.
    void NuovoFornitore(TfrmFornitori* form, const char* ditta, const char* piva, const char* cf, bool errore)
    {
        form->actInserisci->trigger();
        db::TDataSet* fornitori = form->Master();
        SetFieldAsString(fornitori, "Ditta", ditta);
        // A null code leaves the field untouched, which is how a test asks for a supplier without
        // it.
        if (piva != nullptr)
            SetFieldAsString(fornitori, "PIVA", piva);
        if (cf != nullptr)
            SetFieldAsString(fornitori, "CF", cf);
        // The message is prepared before the answer because the check complains first and the
        // question about the link follows.
        if (errore)
            Messaggio();
        Rispondi(vcl::IDNO);
        form->actConferma->trigger();
        support::CheckModalAnswers();
    }

    // Keeps the order of the rows, so comparisons check sorting as well as content. The cursor
    // ends past the last row.
    static std::vector<int> Elencati(db::TDataSet* righe)
    {
        std::vector<int> ids;
        for (righe->First(); !righe->Eof(); righe->Next())
            ids.push_back(GetFieldAsInt(righe, "idFornitore"));
        return ids;
    }
};

TEST_P(FornitoriTest, TheChecksMarkTheSupplierVerifiedOrNot)
{
    auto form = Apri<TfrmFornitori>(NuovoFornitori);
    // A valid tax code is enough without a VAT number: no message appears and the supplier is
    // stored as verified.
    NuovoFornitore(form.get(), "Rossi Impianti", nullptr, "RSSMRA85T10A562S", false);
    EXPECT_TRUE(Messaggi.empty());
    EXPECT_EQ(Int("select count(*) from Fornitori where bFornitoreOk=" + sqlEngine->SqlTrue() +
                  " and Ditta='Rossi Impianti'"),
              1);

    // With neither code the supplier is still saved, but marked as not verified.
    NuovoFornitore(form.get(), "Senza Codice", nullptr, nullptr, true);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("Il Codice Fiscale \xC3\xA8 errato o mancante!"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(Int("select count(*) from Fornitori where bFornitoreOk=" + sqlEngine->SqlFalse() +
                  " and Ditta='Senza Codice'"),
              1);

    // Rossi Impianti gets another tax code so that the next supplier, which reuses the old one, is
    // a duplicate only by VAT number. That number already belongs to supplier 80.
    Exec("update Fornitori set CF='BNCNNA80A41F205X' where Ditta='Rossi Impianti'");
    NuovoFornitore(form.get(), "Doppione", "12345678903", "RSSMRA85T10A562S", true);
    // Messages add up over the test: the first is the missing code, the second the duplicate.
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_EQ(Messaggi[1], "Ci sono altri 1 Fornitori con la stessa Partita IVA!\n\n");
    EXPECT_EQ(Int("select count(*) from Fornitori where bFornitoreOk=" + sqlEngine->SqlFalse() +
                  " and Ditta='Doppione'"),
              1);
}

TEST_P(FornitoriTest, BothFiltersListOnlyTheUnverifiedSuppliersOfTheCondominium)
{
    auto form = Apri<TfrmFornitori>(NuovoFornitori);
    EXPECT_EQ(Elencati(form->Master()).size(), 4u);
    // Unverified suppliers are 82 and 81. Adding the condominium filter leaves 81, the only one of
    // them that is linked.
    form->ckDaVerificare->click();
    EXPECT_EQ(Elencati(form->Master()), (std::vector<int>{82, 81}));
    form->ckDelCondominio->click();
    EXPECT_EQ(Elencati(form->Master()), (std::vector<int>{81}));
    EXPECT_TRUE(damCondavero->bSoloFornitoriCondominio);
    // Only the condominium filter remains, so the verified supplier 80 joins 81. The two filters
    // switch independently.
    form->ckDaVerificare->click();
    EXPECT_EQ(Elencati(form->Master()), (std::vector<int>{81, 80}));
    form->ckDelCondominio->click();
    EXPECT_EQ(Elencati(form->Master()).size(), 4u);
    EXPECT_FALSE(damCondavero->bSoloFornitoriCondominio);
}

TEST_P(FornitoriTest, TheQuickSearchFindsNamesWithQuotesAndAnyCase)
{
    auto form = Apri<TfrmFornitori>(NuovoFornitori);
    // Both texts lead to supplier 80, one through the apostrophe in its name, the other through
    // its town, stored as "MILANO".
    for (const char* testo : {"D'Angelo", "milano"}) {
        form->txtCerca->SetText(QString::fromUtf8(testo));
        support::Click(form->cmdCerca);
        ASSERT_TRUE(form->sqlCerca->Active()) << testo;
        EXPECT_EQ(Elencati(form->sqlCerca.get()), (std::vector<int>{80})) << testo;
    }
    // An empty text closes the query instead of listing every supplier.
    form->txtCerca->SetText(QString());
    support::Click(form->cmdCerca);
    EXPECT_FALSE(form->sqlCerca->Active());
}

TEST_P(FornitoriTest, TheQuickSearchFindsAccentedNamesAndTowns)
{
    // Accented letters are stored as single bytes, F2 and E0, while the texts searched are
    // Unicode.
    Exec("update Fornitori set Ditta='Impresa Niccol\xF2',Comune='Citt\xE0 di Castello' where idFornitore=80");
    auto form = Apri<TfrmFornitori>(NuovoFornitori);
    // Case differs in both directions: a lower-case n against the stored capital, and a capital
    // accented A against the stored small one. SQLite's built-in case folding covers only ASCII,
    // so the second text needs more than that.
    for (const QString& testo : {QStringLiteral("niccol\u00f2"), QStringLiteral("CITT\u00c0 DI")}) {
        form->txtCerca->SetText(testo);
        support::Click(form->cmdCerca);
        ASSERT_TRUE(form->sqlCerca->Active()) << testo.toStdString();
        EXPECT_EQ(Elencati(form->sqlCerca.get()), (std::vector<int>{80})) << testo.toStdString();
    }
}

TEST_P(FornitoriTest, TheCardCommandsCopyTheVatKeepCodesOnCancelAndResetTheOrder)
{
    auto form = Apri<TfrmFornitori>(NuovoFornitori);
    db::TDataSet* fornitori = form->Master();
    ASSERT_TRUE(LocateId(fornitori, "idFornitore", 80));
    Exec("update Fornitori set CodiceComune1='F205',CodiceComune2='H501' where idFornitore=80");
    RefreshDataSet(fornitori);
    // Located again because rereading the data may move the cursor, and the commands below act on
    // the current row.
    ASSERT_TRUE(LocateId(fornitori, "idFornitore", 80));

    // Supplier 80 starts with a VAT number and no tax code, so the value found in CF can only be
    // the copy.
    support::Click(form->cmdCopiaPIVA);
    support::CheckModalAnswers();
    EXPECT_EQ(Text("select CF from Fornitori where idFornitore=80"), "12345678903");

    // An empty choice cancels the picker; both town codes must survive, not just the one whose
    // button was clicked.
    Scegli("");
    support::Click(form->cmdCodiceComune1);
    support::CheckModalAnswers();
    EXPECT_EQ(Text("select CodiceComune1 from Fornitori where idFornitore=80"), "F205");
    EXPECT_EQ(Text("select CodiceComune2 from Fornitori where idFornitore=80"), "H501");

    Rispondi(vcl::IDNO);
    support::Click(form->cmdRiordina);
    EXPECT_EQ(Int("select count(*) from Fornitori where Ordine<>0"), 4);
    Rispondi(vcl::IDYES);
    support::Click(form->cmdRiordina);
    EXPECT_EQ(Int("select count(*) from Fornitori where Ordine<>0"), 0);
    // With every Ordine at zero the names decide: Banca Blu, Luce Verdi, Tubi D'Angelo, Vetri
    // Neri.
    EXPECT_EQ(Elencati(fornitori), (std::vector<int>{83, 81, 80, 82}));
}

TEST_P(FornitoriTest, TheRebuiltListFollowsTheMovementsAndAFailureKeepsTheOldOne)
{
    // The list closes itself when it is done: the factory owns it.
    RegistraForm(clsString("frmFornitoriCondominio"), NuovoFornitoriCondominio);
    ASSERT_TRUE(ApriForm(clsString("frmFornitoriCondominio")));
    support::ProcessEvents();
    TfrmFornitoriCondominio* form = frmFornitoriCondominio;
    ASSERT_NE(form, nullptr);
    // Suppliers 80 and 81, the two linked in SetUp.
    EXPECT_EQ(form->tblFornitoriCondominio->RecordCount(), 2);
    const std::string condizione = " from FornitoriCondominio where idCondominio=" + std::to_string(idCondominio);

    // A failure while writing the new list keeps the old one.
    if (IsPostgres()) {
        Exec("create function rifiuta() returns trigger as $$ begin raise exception 'rifiutato'; end $$ "
             "language plpgsql");
        // Refusing the delete makes the rebuild fail on the old rows, which must all remain.
        Exec("create trigger rifiuta before delete on FornitoriCondominio for each row execute function rifiuta()");
    } else {
        sqlEngine->GetConnection()->Execute(
            "create trigger rifiuta before delete on FornitoriCondominio begin select raise(abort,'rifiutato'); end");
    }
    Rispondi(vcl::IDYES);
    Messaggio();
    support::Click(form->cmdRicrea);
    support::CheckModalAnswers();
    EXPECT_EQ(Int("select count(*)" + condizione), 2);
    ASSERT_FALSE(Messaggi.empty());
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message and leaves the rest free.
    EXPECT_EQ(Messaggi.back().rfind("Non sono riuscito a creare l'elenco dei Fornitori", 0), 0u) << Messaggi.back();
    EXPECT_TRUE(form->tblFornitoriCondominio->Active());
    // PostgreSQL ties a trigger to its table and wants the table named; SQLite drops it by name
    // alone. Without this the second rebuild would fail too.
    Exec("drop trigger rifiuta" + std::string(IsPostgres() ? " on FornitoriCondominio" : ""));

    // Without movements the list empties.
    Rispondi(vcl::IDYES);
    Messaggio();
    // The fixture has no movements for this condominium, so a successful rebuild ends with no
    // rows.
    support::Click(form->cmdRicrea);
    support::CheckModalAnswers();
    EXPECT_EQ(Int("select count(*)" + condizione), 0);
    EXPECT_EQ(Messaggi.back(), "Fatto!");
    // The form closes after a successful rebuild, so from here on only the global is checked and
    // the local pointer is no longer used.
    support::ProcessEvents();
    EXPECT_EQ(frmFornitoriCondominio, nullptr);
}

// Both databases run the same tests, so SQL written here must suit each of them or branch on
// IsPostgres.
INSTANTIATE_TEST_SUITE_P(Database, FornitoriTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace anagrafica::test
