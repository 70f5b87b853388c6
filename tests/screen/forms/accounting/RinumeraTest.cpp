/*
 * Drives the renumbering form through its controls and checks the numbers it leaves in the
 * database. The fixture adds chapters and entries with plain SQL, opens the form, queues the
 * answers to its dialogs and clicks the button. Expected results are read back with fresh queries,
 * so they show what was stored and not what the form holds in memory. Answers must be queued
 * before the click, because the dialogs open while the click is still being handled. The tests
 * cover the orderings, a failure half way, the cash register and opening through the factory.
 */
#include "CapitoliFixture.h"

#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/forms/accounting/Rinumera.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <string>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;

// Holds what the renumbering tests share: a year, one chapter of type U and one of type S, and the
// texts of the dialogs answered so far. Entries are added by each test, which keeps the returned
// ids to look the numbers up later.
class RinumeraFormTest : public RipartizioneTest {
protected:
    void SetUp() override
    {
        RipartizioneTest::SetUp();
        // The base set-up may skip or fail; a fatal failure there does not stop this method by
        // itself, so the queries below would run without their data.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Takes the four characters from position 6 of the date as the database returns it:
        // "01/01/2024" would give "2024". Dates are later built as this year plus "-MM-DD".
        inizio = Text("select Inizio from Esercizi where idEsercizio=" + std::to_string(idEsercizio)).substr(6, 4);
        spese = Capitolo("Pulizie", "U");
        saldi = Capitolo("Saldi precedenti", "S");
    }
    void TearDown() override
    {
        // The form goes before the base fixture is torn down. Tests therefore never delete what
        // Apri returns.
        delete frmRinumera;
        RipartizioneTest::TearDown();
    }
    TfrmRinumera* Apri()
    {
        auto* form = static_cast<TfrmRinumera*>(NuovoRinumera());
        form->AfterConstruction();
        support::Activate(form);
        return form;
    }
    int Capitolo(const std::string& nome, const char* tipo)
    {
        Exec("insert into Capitoli(idEsercizio,Nome,Tipo) values(" + std::to_string(idEsercizio) + ",'" + nome + "','" +
             tipo + "')");
        // The new id is read back as the highest one, which holds as long as ids grow and nothing
        // else inserts in between.
        return static_cast<int>(Int("select max(idCapitolo) from Capitoli"));
    }
    // An actual entry of the management account; dates as "MM-DD" of the year, empty for none; its id.
    int Movimento(int capitolo, int numero, const std::string& data, const std::string& pagato, int base = 0)
    {
        // Gives a piece of SQL, not a bare value: "01-10" becomes the quoted date with the year in
        // front, while an empty string becomes null without quotes.
        const auto giorno = [this](const std::string& md) {
            return md.empty() ? "null" : "'" + inizio + "-" + md + "'";
        };
        // A non-zero `base` makes the entry derived: Derivato is 1 and idMovimentoBase points to
        // the base entry. With 0 both columns are null.
        Exec("insert into Movimenti(Tipo,idEsercizio,idGestione,idCapitolo,Numero,Data,DataPagamento,Importo,Derivato,"
             "idMovimentoBase) values(1," + std::to_string(idEsercizio) + "," + std::to_string(idGestione) + "," +
             std::to_string(capitolo) + "," + std::to_string(numero) + "," + giorno(data) + "," + giorno(pagato) +
             ",10," + (base != 0 ? "1" : "null") +
             "," + (base != 0 ? std::to_string(base) : "null") + ")");
        return static_cast<int>(Int("select max(idMovimento) from Movimenti"));
    }
    // An entry of kind `tipo` (0 budget, 1 actual) of the account, dated at the year's start; its id.
    int Altro(int tipo, int gestione, int numero)
    {
        // Leaves the payment date out, and uses the chapter `spese` whichever account is passed.
        Exec("insert into Movimenti(Tipo,idEsercizio,idGestione,idCapitolo,Numero,Data,Importo,Derivato) values(" +
             std::to_string(tipo) + "," + std::to_string(idEsercizio) + "," + std::to_string(gestione) + "," +
             std::to_string(spese) + "," + std::to_string(numero) + ",'" + inizio + "-01-01',10,0)");
        return static_cast<int>(Int("select max(idMovimento) from Movimenti"));
    }
    int AltraGestione()
    {
        Exec("insert into Gestioni(idCondominio,idEsercizio,Descrizione,Stato) values(" + std::to_string(idCondominio) +
             "," + std::to_string(idEsercizio) + ",'Straordinaria',1)");
        return static_cast<int>(Int("select max(idGestione) from Gestioni"));
    }
    long long Contatore(const char* nome)
    {
        return Int("select Valore from ContatoriGestione where idGestione=" + std::to_string(idGestione) +
                   " and Contatore='" + nome + "'");
    }
    long long Numero(int id) { return Int("select Numero from Movimenti where idMovimento=" + std::to_string(id)); }
    // Answers the warning and the question with Yes and records the closing message.
    void Rinumera(TfrmRinumera& form, int ordine)
    {
        // The option index picks the ordering: 0 payment date, 1 registration date, 2 order of
        // entry, 3 current number.
        form.rdgOpzioni.SetItemIndex(ordine);
        // Each run adds two texts to Domande, the warning at index 0 and the question at index 1.
        // The list is not emptied here, so a test that renumbers twice has to clear it in between.
        support::Answer(
            [this](vcl::TModalCall& call) {
                Domande.push_back(call.Text.toStdString());
                return static_cast<int>(vcl::IDYES);
            },
            "avviso");
        support::Answer(
            [this](vcl::TModalCall& call) {
                Domande.push_back(call.Text.toStdString());
                return static_cast<int>(vcl::IDYES);
            },
            "domanda");
        contesto::test::RispondiMessaggio(Messaggi);
        support::Click(form.cmdRinumeraMovimenti);
    }
    std::string inizio;
    int spese = 0;
    int saldi = 0;
    std::vector<std::string> Domande;
};

TEST_P(RinumeraFormTest, ClosingTheGapsKeepsTheOrderAndDerivedEntriesTakeTheirBaseNumber)
{
    const int uno = Movimento(spese, 1, "01-10", "01-10");
    // Dated before `uno` though numbered after it, so an ordering by date would swap the two.
    const int due = Movimento(spese, 2, "01-05", "01-05");
    // Entered out of the order of their numbers.
    const int nove = Movimento(spese, 9, "01-01", "03-01");
    const int cinque = Movimento(spese, 5, "02-01", "");
    // Its own 7 plays no part in the sequence. The base entries 1, 2, 5, 9, 12 become 1, 2, 3, 4,
    // 5, and this one takes the 3 given to `cinque`.
    const int derivato = Movimento(spese, 7, "02-01", "", cinque);
    // An entry never marked base or derived is one of the base entries.
    const int senzaSegno = Movimento(spese, 12, "02-10", "");
    Exec("update Movimenti set Derivato=null where idMovimento=" + std::to_string(senzaSegno));
    // The budget and another account of the year keep their numbers.
    const int preventivo = Altro(0, idGestione, 8);
    const int altroConto = Altro(1, AltraGestione(), 8);
    TfrmRinumera* form = Apri();
    EXPECT_EQ(form->rdgOpzioni.ItemIndex(), 3) << "\"Elimina salti numerazione\" at opening";
    EXPECT_EQ(form->rdgTipo.ItemIndex(), 0);
    Rinumera(*form, 3);
    // Fatal on purpose, since the next line indexes the second element.
    ASSERT_EQ(Domande.size(), 2u);
    EXPECT_EQ(Domande[1], "Rinumero i Movimenti del CONSUNTIVO in ordine di Numero?");
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Ok"});
    EXPECT_EQ((std::vector<long long>{Numero(uno), Numero(due), Numero(cinque), Numero(nove), Numero(derivato),
                                      Numero(senzaSegno), Numero(preventivo), Numero(altroConto)}),
              (std::vector<long long>{1, 2, 3, 4, 3, 5, 8, 8}));
    // The account's next entry follows the new last number.
    EXPECT_EQ(Contatore("M1"), 5);
    support::Grab(form, QStringLiteral("frmRinumera"));
}

TEST_P(RinumeraFormTest, ByPaymentDateTheUndatedGoLastButThePreviousBalancesFirst)
{
    // Expected order: `saldo` is undated but belongs to the type S chapter, so it gets 1; then
    // February 2 and March 3. The two undated ones follow by registration date, so `senzaData2`
    // (01-01) gets 4 and `senzaData` (01-02) gets 5, against their old numbers.
    const int marzo = Movimento(spese, 1, "01-01", "03-01");
    const int senzaData = Movimento(spese, 2, "01-02", "");
    const int saldo = Movimento(saldi, 3, "01-03", "");
    const int febbraio = Movimento(spese, 4, "01-04", "02-01");
    const int senzaData2 = Movimento(spese, 5, "01-01", "");
    TfrmRinumera* form = Apri();
    Rinumera(*form, 0);
    EXPECT_EQ(Domande.at(1), "Rinumero i Movimenti del CONSUNTIVO in ordine di data pagamento?");
    EXPECT_EQ((std::vector<long long>{Numero(saldo), Numero(febbraio), Numero(marzo), Numero(senzaData2),
                                      Numero(senzaData)}),
              (std::vector<long long>{1, 2, 3, 4, 5}));
}

// Over the whole year, both accounts: by registration date, a tie by payment date (none first), then by number; the
// budget apart, in the order of entry.
TEST_P(RinumeraFormTest, ByRegistrationDateOverTheYearATieGoesByPaymentThenByNumber)
{
    // Four entries share 01-05. The one without payment goes first, then the two paid on 01-20 by
    // number (2 before 4), then the one paid on 02-01. The other account's entry, moved to 01-03,
    // precedes them all, which gives 1 to 5.
    const int tardi = Movimento(spese, 1, "01-05", "02-01");
    const int presto = Movimento(spese, 2, "01-05", "01-20");
    const int senzaPagamento = Movimento(spese, 3, "01-05", "");
    const int gemello = Movimento(spese, 4, "01-05", "01-20");
    const int altroConto = Altro(1, AltraGestione(), 1);
    Exec("update Movimenti set Data='" + inizio + "-01-03' where idMovimento=" + std::to_string(altroConto));
    const int budgetDopo = Altro(0, idGestione, 3);
    const int budgetPrima = Altro(0, idGestione, 9);
    TfrmRinumera* form = Apri();
    // Puts both accounts in a single sequence; otherwise the other account would keep its own
    // numbers, as in the first test.
    form->ckUnivoco->SetChecked(true);
    Rinumera(*form, 1);
    EXPECT_EQ(Domande.at(1), "Rinumero i Movimenti del CONSUNTIVO in ordine di data di registrazione?");
    EXPECT_EQ((std::vector<long long>{Numero(altroConto), Numero(senzaPagamento), Numero(presto), Numero(gemello),
                                      Numero(tardi), Numero(budgetDopo), Numero(budgetPrima)}),
              (std::vector<long long>{1, 2, 3, 4, 5, 3, 9}));
    // Without this, index 1 below would still be the question of the first run.
    Domande.clear();
    form->rdgTipo.SetItemIndex(1);
    Rinumera(*form, 2);
    EXPECT_EQ(Domande.at(1), "Rinumero i Movimenti del PREVENTIVO in ordine di inserimento?");
    // `tardi` keeps the 5 of the first run, so renumbering the budget leaves the actual entries
    // alone.
    EXPECT_EQ((std::vector<long long>{Numero(budgetDopo), Numero(budgetPrima), Numero(tardi)}),
              (std::vector<long long>{1, 2, 5}));
}

TEST_P(RinumeraFormTest, AFailedRenumberingIsShownAndChangesNoNumber)
{
    const int primo = Movimento(spese, 4, "01-01", "");
    Exec("update Movimenti set Derivato=null where idMovimento=" + std::to_string(primo));
    TfrmRinumera* form = Apri();
    // With the table renamed, a statement that reads Capitoli fails, which makes the renumbering
    // fail.
    Exec("alter table Capitoli rename to CapitoliAltrove");
    Rinumera(*form, 2);
    // Restored before the checks, because a failing ASSERT leaves the test at once and would leave
    // the table renamed.
    Exec("alter table CapitoliAltrove rename to Capitoli");
    ASSERT_EQ(Messaggi.size(), 1u);
    // Matches just the beginning of the message, so further text may follow it. The escaped bytes
    // are the UTF-8 form of "è".
    EXPECT_EQ(Messaggi[0].rfind("Non ho rinumerato i Movimenti: nessun numero \xC3\xA8 cambiato.", 0), 0u)
        << Messaggi[0];
    EXPECT_EQ(Numero(primo), 4);
    // Checks that the mark is still null too, so a change to that column surviving the failure
    // would be noticed.
    EXPECT_EQ(Int("select count(*) from Movimenti where Derivato is null and idMovimento=" + std::to_string(primo)), 1);
}

TEST_P(RinumeraFormTest, TheRegisterIsRenumberedOnceAndThenFoundInOrder)
{
    // The three rows share the number 7 and are inserted out of date order. Sorted by date they
    // become 1 (01-15), 2 (02-10) and 3 (03-01).
    for (const char* data : {"03-01", "01-15", "02-10"})
        Exec("insert into MovCC(idCondominio,Data,Importo,Progressivo) values(" + std::to_string(idCondominio) + ",'" +
             inizio + "-" + data + "',10,7)");
    TfrmRinumera* form = Apri();
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdRinProgressivo);
    // The second click finds the numbers already in order and must say so instead of counting
    // three rows again.
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdRinProgressivo);
    EXPECT_EQ(Messaggi, (std::vector<std::string>{"Ho riordinato 3 registrazioni.",
                                                  "Il registro era gi\xC3\xA0 ordinato."}));
    EXPECT_EQ(Text("select Progressivo from MovCC where Data='" + inizio + "-02-10'"), "2");
}

TEST_P(RinumeraFormTest, TheFactoryOpensTheDialogModallyWithItsChoicesAtTheirDefaults)
{
    RegistraForm(vornbase::clsString("frmRinumera"), NuovoRinumera);
    bool mostrata = false;
    // Runs inside ApriForm while the dialog is open, so the form is inspected there. `mostrata` is
    // captured by reference and stays false if the window is of another class.
    support::Answer(
        [&mostrata](vcl::TModalCall& call) {
            auto* dialogo = dynamic_cast<TfrmRinumera*>(call.Window);
            mostrata = dialogo != nullptr;
            if (dialogo != nullptr) {
                EXPECT_EQ(dialogo->Caption(), QStringLiteral("Rinumera i Movimenti"));
                EXPECT_EQ(dialogo->rdgTutti.ItemIndex(), 0);
                EXPECT_FALSE(dialogo->ckUnivoco->Checked());
                EXPECT_TRUE(dialogo->cmdChiudi->Cancel);
            }
            return static_cast<int>(vcl::mrCancel);
        },
        "rinumera");
    ApriForm(vornbase::clsString("frmRinumera"));
    EXPECT_TRUE(mostrata);
}

// Runs every test above once per database, with BackendName supplying the suffix of the test
// names.
INSTANTIATE_TEST_SUITE_P(Database, RinumeraFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test
