/*
 * Builds one condominium in the test database, opens the wizard over it and queues replies for the
 * dialogs the wizard will raise. SetUp fills the ids first, since the row helpers and the tests
 * put them into their SQL. A reply helper registers an answer and returns, so a test calls it
 * before the action that shows the dialog. The open form is held in the global
 * frmWizardCondominioNew: Apri replaces it, Chiudi expects it cleared and TearDown deletes what is
 * left.
 */
#include "WizardFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "engine/routines/Subentri.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/registry/WizardCondominioNew.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RisposteScelte.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QWidget>

namespace wizard::test {

namespace {

// Searches the three modules in the order listed and takes the first match. A miss fails the test
// without stopping it and gives null.
db::TADOTable* TabellaDiModulo(const char* nome)
{
    for (db::TDataModule* modulo : {static_cast<db::TDataModule*>(damEsercizio),
                                    static_cast<db::TDataModule*>(damCondominio),
                                    static_cast<db::TDataModule*>(damCondavero)})
        if (auto* tabella = modulo->FindComponent<db::TADOTable>(nome)) {
            if (!tabella->Active())
                tabella->Open();
            return tabella;
        }
    ADD_FAILURE() << "nessuna tabella " << nome;
    return nullptr;
}

}  // namespace

void WizardTest::SetUp()
{
    // A skip raised in the base returns from the base's function alone, so it is checked here
    // before any database work.
    ArchivioTest::SetUp();
    if (IsSkipped())
        return;
    // The condominium is posted through the modules once per process and database; each test starts on a copy.
    PreparaModello("glicine", [] {
        CacheCondavero.Aggiorna(true);
        db::TDataSet* condomini = damCondavero->tblCondomini;
        condomini->Append();
        SetFieldAsString(condomini, "Nome", "Condominio Glicine");
        condomini->Post();
        ASSERT_NE(GetFieldAsInt(condomini, "idCondominio"), 0);
        ASSERT_NE(Gestione.idGestione, 0);
    });
    // The ASSERT lines inside the lambda leave the lambda, not SetUp; without this check the test
    // would go on with no condominium.
    if (HasFatalFailure())
        return;
    // The lambda is not run for each test, so the cache is refreshed again for the copy this test
    // starts on.
    CacheCondavero.Aggiorna(true);
    Start();
    idCondominio = static_cast<int>(Int("select idCondominio from Condomini where Nome='Condominio Glicine'"));
    ASSERT_NE(idCondominio, 0);
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(
        static_cast<int>(Int("select min(idGestione) from Gestioni where idCondominio=" + Condominio()))));
    ASSERT_EQ(Gestione.idCondominio, idCondominio);
    idEsercizio = Gestione.idEsercizio;
    idGestione = Gestione.idGestione;
    ASSERT_NE(idGestione, 0);
    // A leaf is a group no other group names as idBase. With groups 1, 2 (base 1) and 3 (base 1)
    // the leaves are 2 and 3, and 3 is taken. The null filter is needed: "not in" over a list
    // holding a null matches no row.
    idGruppoFoglia = static_cast<int>(Int("select max(idGruppo) from Gruppi where idCondominio=" + Condominio() +
                                          " and idGruppo not in(select idBase from Gruppi where idBase is not null)"));
    NomeGruppoFoglia = Text("select Nome from Gruppi where idGruppo=" + std::to_string(idGruppoFoglia));
    // The opening balances' chapter comes with the new condominium's standard tables.
    idCapitoloSaldi = static_cast<int>(Int("select idCapitolo from Capitoli where Tipo='S' and idEsercizio=" +
                                           std::to_string(idEsercizio)));
    ASSERT_NE(idCapitoloSaldi, 0);
    ASSERT_EQ(Gestione.CapitoloSaldi(), idCapitoloSaldi);
}

void WizardTest::TearDown()
{
    delete frmWizardCondominioNew;
    // The hook is static and outlives the form, so a replacement set by one test would otherwise
    // reach the next.
    TfrmWizardCondominioNew::PassoAggiornaGruppi = [](int id) { return AggiornaGruppi(id); };
    AzzeraRegistroForm();
    ArchivioTest::TearDown();
}

TfrmWizardCondominioNew* WizardTest::Apri()
{
    delete frmWizardCondominioNew;
    auto* form = static_cast<TfrmWizardCondominioNew*>(NuovoWizardCondominioNew());
    form->AfterConstruction();
    support::Activate(form);
    return form;
}

void WizardTest::Chiudi(TfrmWizardCondominioNew* form)
{
    form->cmdTlbAnnullaClick();
    support::ProcessEvents();
    EXPECT_EQ(frmWizardCondominioNew, nullptr);
}

// The name goes into the SQL as it stands, so it must hold no apostrophe.
int WizardTest::Persona(const std::string& nome)
{
    db::TDataSet* persone = TabellaDiModulo("tblPersone");
    persone->Append();
    SetFieldAsString(persone, "Nominativo", nome);
    persone->Post();
    return static_cast<int>(Int("select idPersona from Persone where Nominativo='" + nome + "' and idCondominio=" +
                                Condominio()));
}

// The internal number is written twice, quoted as Interno and bare as Ordine, so it must be
// numeric: "5" gives Interno '5' and Ordine 5. A holder id of 0 is stored as null.
int WizardTest::Unita(const std::string& interno, int proprietario, int affittuario, int usufruttuario)
{
    const auto id = [](int n) { return n == 0 ? std::string("null") : std::to_string(n); };
    Exec("insert into Unita(idCondominio,Interno,Ordine,idGruppoUni,idProprietarioUni,idAffittuarioUni,"
         "idUsufruttuarioUni) values(" +
         Condominio() + ",'" + interno + "'," + interno + "," + std::to_string(idGruppoFoglia) + "," +
         id(proprietario) + "," + id(affittuario) + "," + id(usufruttuario) + ")");
    return static_cast<int>(Int("select idUnita from Unita where Interno='" + interno + "' and idCondominio=" +
                                Condominio()));
}

int WizardTest::Tabella(const std::string& nome)
{
    db::TDataSet* tabelle = TabellaDiModulo("tblTabelle");
    tabelle->Append();
    SetFieldAsString(tabelle, "Nome", nome);
    tabelle->Post();
    return GetFieldAsInt(tabelle, "idTabella");
}

void WizardTest::RispondiDomanda(int risposta)
{
    support::Answer(
        [this, risposta](vcl::TModalCall& call) {
            Messaggi.push_back(call.Text.toStdString());
            return risposta;
        },
        "domanda");
}

void WizardTest::RispondiTesto(const std::string& testo)
{
    support::Answer(
        [testo](vcl::TModalCall& call) {
            call.Value = QString::fromStdString(testo);
            // An empty text stands for the cancel button.
            return testo.empty() ? static_cast<int>(vcl::IDCANCEL) : static_cast<int>(vcl::IDOK);
        },
        "testo");
}

// The proposal is read before the text overwrites it. The dialog comes after this call has
// returned, so the string behind `proposta` must still exist then.
void WizardTest::RispondiValore(const std::string& testo, std::string* proposta)
{
    support::Answer(
        [testo, proposta](vcl::TModalCall& call) {
            auto* cmb = call.Window->findChild<QComboBox*>("cmb");
            if (proposta != nullptr)
                *proposta = cmb->currentText().toStdString();
            cmb->setEditText(QString::fromStdString(testo));
            support::Click(call.Window->findChild<QWidget*>("cmdChiediOk"));
            return 1;
        },
        "valore");
}

void WizardTest::AnnullaScelta()
{
    support::AnswerWith(vcl::mrCancel, "scelta");
}

void WizardTest::ScegliPrimo(const std::string& etichetta)
{
    support::RispondiScelta(0, QString::fromStdString(etichetta));
}

void WizardTest::Appunti(const std::string& testo)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(testo));
}

}  // namespace wizard::test
