/*
 * Drives the persons form, its address variant and the routine that renumbers persons, checking
 * stored rows, messages and search results; one plain test covers the text of the search condition
 * without a database. Tests write their data by SQL, act through the form's controls and read back
 * with Trovate, PerOrdine or a query. Answers to questions and messages are set before the action
 * that raises them. The moc include at the end serves the QObject declared here.
 */
#include "AnagraficaFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/routines/RiordinaPersone.h"
#include "engine/routines/VerificaIndirizzoPersona.h"
#include "screen/controls/CapitoliRadio.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/AllegatiFrame.h"
#include "screen/forms/registry/IndirizzoPersona.h"
#include "screen/forms/registry/Persone.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QRegularExpression>
#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <string>
#include <vector>

namespace anagrafica::test {
namespace {

using contesto::test::BackendName;

TEST(CercaPersone, TheFrecciaCodeAloneMakesTheCondition)
{
    struct Caso {
        const char* Freccia;
        const char* Condizione;
    };
    // The expected ids read the code in base 31, digits 0 to 9 then A to U: U is 30, and 10 is
    // 1*31+0=31. In 00000Z1 the Z adds nothing and 1 is left. Of a longer text the last seven
    // characters count; six characters give id 0 and an empty code.
    const Caso casi[] = {
        {"0000010", " where idPersona=31 or CodiceFreccia='0000010'"},
        {"000000U", " where idPersona=30 or CodiceFreccia='000000U'"},
        {"00000Z1", " where idPersona=1 or CodiceFreccia='00000Z1'"},
        {"ABCD0000010", " where idPersona=31 or CodiceFreccia='0000010'"},
        {"000001", " where idPersona=0 or CodiceFreccia=''"},
    };
    // The other three arguments are filled in, yet leave no trace in the result: a code given
    // excludes them.
    for (const Caso& caso : casi)
        EXPECT_EQ(CondizioneCercaPersone(caso.Freccia, "rossi", "06", "RSS"), caso.Condizione) << caso.Freccia;
    EXPECT_EQ(CondizioneCercaPersone("", "", "", ""), "");
    // The apostrophe is doubled for SQL. The two telephone tests stand in brackets so that the
    // name applies to both; without them a match on Cellulare would ignore the name.
    EXPECT_EQ(CondizioneCercaPersone("", "d'amico", "06", ""),
              " where lower(Persone.Nominativo) like '%d''amico%' escape '!' and (lower(Persone.Telefono) like "
              "'%06%' escape '!' or lower(Persone.Cellulare) like '%06%' escape '!')");
}

// Takes the addresses the program opens with the mail program instead of starting it.
class ApertureMail : public QObject {
    Q_OBJECT
public:
    // Qt finds the slot by its name at run time, so Apri must stay a slot of a class with
    // Q_OBJECT.
    ApertureMail() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "Apri"); }
    // The handler is registered for the whole process and must not outlast this object.
    ~ApertureMail() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QStringList Aperti;
public slots:
    void Apri(const QUrl& url) { Aperti.push_back(url.toString()); }
};

class PersoneTest : public AnagraficaTest {
protected:
    void TearDown() override
    {
        // Two tests register a form factory in global state; null takes it out again before the
        // next test.
        RegistraFormIndirizzoPersona(nullptr);
        AnagraficaTest::TearDown();
    }
    TfrmPersone* Apri()
    {
        auto* form = static_cast<TfrmPersone*>(NuovoPersone());
        form->AfterConstruction();
        support::Activate(form);
        return form;
    }
    // Keeps the order the query gave, so a test can check that too. The cursor is left at the end
    // of the rows.
    std::vector<std::string> Trovate(TfrmPersone& form)
    {
        std::vector<std::string> nomi;
        db::TDataSet* righe = form.sqlCerca.get();
        for (righe->First(); !righe->Eof(); righe->Next())
            nomi.push_back(contesto::test::Utf8(GetFieldAsString(righe, "Nominativo")));
        return nomi;
    }
    // Persons of the current condominium by their order.
    std::vector<std::string> PerOrdine()
    {
        // Asks the database directly, so it sees what was stored and not what an open form still
        // shows.
        std::vector<std::string> nomi;
        std::unique_ptr<db::TDataSet> righe(DbQuery("select Nominativo from Persone where idCondominio=" +
                                                        std::to_string(idCondominio) + " order by Ordine",
                                                    true));
        for (; !righe->Eof(); righe->Next())
            nomi.push_back(contesto::test::Utf8(GetFieldAsString(righe.get(), "Nominativo")));
        return nomi;
    }
};

TEST_P(PersoneTest, NameAndTelephoneFindOnlyThatNameByEitherNumber)
{
    // The number is a Telefono for ROSSI MARIO and a Cellulare for the other two, so the first
    // search must drop BIANCHI ANNA by name and the second find her by number.
    Exec("update Persone set Telefono='06123' where Nominativo='ROSSI MARIO'");
    Exec("update Persone set Cellulare='06123' where Nominativo='BIANCHI ANNA'");
    Exec("update Persone set Cellulare='06123' where Nominativo='ROSSI MARIA'");
    TfrmPersone* form = Apri();
    form->pag->SetActivePage(form->tbsCerca);
    support::Type(form->txtCercaNome, QStringLiteral("rossi"));
    support::Type(form->txtCercaTelefono, QStringLiteral("06123"));
    support::Click(form->cmdCerca);
    EXPECT_EQ(Trovate(*form), std::vector<std::string>({"ROSSI MARIA", "ROSSI MARIO"}));
    form->txtCercaNome->SetText(QString());
    support::Click(form->cmdCerca);
    EXPECT_EQ(Trovate(*form), std::vector<std::string>({"BIANCHI ANNA", "ROSSI MARIA", "ROSSI MARIO"}));
    // The byte F2 is the accented o in Latin-1; the search box gets Unicode and Trovate returns
    // UTF-8. Only the N differs in case from the text typed, so the accented letter needs no case
    // folding by the database.
    Exec("update Persone set Nominativo='BIANCHI Nicol\xF2' where Nominativo='BIANCHI ANNA'");
    form->txtCercaTelefono->SetText(QString());
    form->txtCercaNome->SetText(QStringLiteral("nicol\u00f2"));
    support::Click(form->cmdCerca);
    EXPECT_EQ(Trovate(*form), std::vector<std::string>({"BIANCHI Nicol\u00f2"}));
    support::Grab(form, QStringLiteral("frmPersone-cerca"));
}

TEST_P(PersoneTest, PercentAndUnderscoreTypedInTheSearchFindOnlyThemselves)
{
    // Together with VERDI LUCA, the names below differ in the one character between VERDI and
    // LUCA: a blank, an underscore or an X. An unescaped i_l would match all three.
    Exec("update Persone set Nominativo='SCONTO 100% SRL' where Nominativo='ROSSI MARIO'");
    Exec("update Persone set Nominativo='VERDI_LUCA' where Nominativo='BIANCHI ANNA'");
    Exec("update Persone set Nominativo='VERDIXLUCA' where Nominativo='ROSSI MARIA'");
    TfrmPersone* form = Apri();
    form->pag->SetActivePage(form->tbsCerca);
    // The exclamation mark is the condition's own escape character, so it has to be escaped as
    // well; here it finds no name.
    const std::pair<QString, std::vector<std::string>> casi[] = {
        {QStringLiteral("%"), {"SCONTO 100% SRL"}},
        {QStringLiteral("_"), {"VERDI_LUCA"}},
        {QStringLiteral("i_l"), {"VERDI_LUCA"}},
        {QStringLiteral("verdi"), {"VERDI LUCA", "VERDIXLUCA", "VERDI_LUCA"}},
        {QStringLiteral("!"), {}},
    };
    for (const auto& [testo, attese] : casi) {
        form->txtCercaNome->SetText(testo);
        support::Click(form->cmdCerca);
        std::vector<std::string> trovate = Trovate(*form);
        // Sorted by bytes, blank then X then underscore, because the two databases' collations may
        // place these characters differently.
        std::sort(trovate.begin(), trovate.end());
        EXPECT_EQ(trovate, attese) << testo.toStdString();
    }
}

TEST_P(PersoneTest, AFileChosenForAPersonNotYetSavedIsRefusedAndWritesNothing)
{
    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("delega.pdf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TfrmPersone* form = Apri();
    const long long allegati = Int("select count(*) from Allegati");
    // A person appended but not posted has no stored record for an attachment to refer to.
    form->Master()->Append();
    support::Answer(
        [file](vcl::TModalCall& call) {
            call.Value = file;
            return static_cast<int>(vcl::IDOK);
        },
        "file");
    Messaggio();
    support::Click(form->frAllegati->cmdAllCollegamento);
    EXPECT_EQ(Int("select count(*) from Allegati"), allegati);
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_NE(Messaggi.back().find("Manca la scheda a cui collegare l'allegato!"), std::string::npos) << Messaggi.back();
    // The refusal must not leave a half-entered attachment either: the dataset is back in browse
    // state.
    EXPECT_EQ(form->frAllegati->datAllegati->DataSet()->State(), db::TDataSetState::dsBrowse);
    form->Master()->Cancel();
}

TEST_P(PersoneTest, TheFrecciaBoxTakesOnlyCapitalsAndDigits)
{
    TfrmPersone* form = Apri();
    form->pag->SetActivePage(form->tbsAltro);
    // The small letters and the dash are dropped, not turned into capitals, so 12CD remains.
    support::Type(form->txtCodiceFreccia, QStringLiteral("ab12CD-e"));
    EXPECT_EQ(form->txtCodiceFreccia->Text().toStdString(), "12CD");
}

TEST_P(PersoneTest, UndoingThePersonalisationPostsTheDefaults)
{
    // No field starts at its default, so the ***M read back at the end comes from the button.
    // Written before Apri so that the form loads these values.
    Exec("update Persone set TipoInvio1='P',TipoInvio2='E',TipoInvio3='C',TipoInvioAltMCerta='P'");
    TfrmPersone* form = Apri();
    ASSERT_TRUE(LocateId(form->Master(), "idPersona", idPersona[1]));
    support::Click(form->cmdAnnullaPersonalizzazione);
    // Browse state means that the click has already posted; the test presses no save button.
    EXPECT_EQ(form->Master()->State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Text("select TipoInvio1 || TipoInvio2 || TipoInvio3 || TipoInvioAltMCerta from Persone where idPersona=" +
                   std::to_string(idPersona[1])),
              "***M");
}

TEST_P(PersoneTest, APaymentTypeForEverybodyNeedsOneFirst)
{
    TfrmPersone* form = Apri();
    ASSERT_TRUE(LocateId(form->Master(), "idPersona", idPersona[0]));
    // Everybody gets 2, then the current person's field is emptied in an edit not yet posted.
    // After the refused click all but one still have 2: the pending edit was stored and nobody
    // else was changed.
    Exec("update Persone set TipoPagamento=2 where idCondominio=" + std::to_string(idCondominio));
    RefreshDataSet(form->Master());
    EditRecord(form->Master());
    ClearField(form->Master(), "TipoPagamento");
    Messaggio();
    support::Click(form->cmdTipoPagamentoATutti);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Scegli prima il tipo di pagamento.");
    EXPECT_EQ(Int("select count(*) from Persone where TipoPagamento=2 and idCondominio=" + std::to_string(idCondominio)),
              Int("select count(*) from Persone where idCondominio=" + std::to_string(idCondominio)) - 1);
    ASSERT_TRUE(LocateId(form->Master(), "idPersona", idPersona[0]));
    form->rdgTipoPagamento->Click(5);
    support::Click(form->cmdTipoPagamentoATutti);
    // In SQL a null does not satisfy <>5, so this count would miss an empty type. The next one
    // compares every 5 in the table with the persons of the condominium, which covers nulls and
    // shows that no other condominium was written.
    EXPECT_EQ(Int("select count(*) from Persone where TipoPagamento<>5 and idCondominio=" + std::to_string(idCondominio)),
              0);
    EXPECT_EQ(Int("select count(*) from Persone where TipoPagamento=5"),
              Int("select count(*) from Persone where idCondominio=" + std::to_string(idCondominio)));
}

TEST_P(PersoneTest, TheMailButtonsOpenTheAddressThroughTheShell)
{
    // Must be in place before the clicks, or the addresses would go to the real mail program.
    ApertureMail aperture;
    TfrmPersone* form = Apri();
    ASSERT_TRUE(LocateId(form->Master(), "idPersona", idPersona[0]));
    form->pag->SetActivePage(form->tbsContatti);
    support::Type(form->txtEMail, QStringLiteral("mario@example.org"));
    support::Type(form->txtPEC, QStringLiteral("mario@pec.example.org"));
    support::Click(form->cmdInviaMail);
    support::Click(form->cmdInviaPEC);
    EXPECT_EQ(aperture.Aperti, QStringList({QStringLiteral("mailto:mario@example.org"),
                                            QStringLiteral("mailto:mario@pec.example.org")}));
}

TEST_P(PersoneTest, TheWebPasswordStartsMaskedAndNoGridShowsIt)
{
    TfrmPersone* form = Apri();
    EXPECT_EQ(form->txtPasswordWEB->echoMode(), QLineEdit::Password);
    support::Click(form->cmdPasswordWEB);
    EXPECT_EQ(form->txtPasswordWEB->echoMode(), QLineEdit::Normal);
    support::Click(form->cmdPasswordWEB);
    EXPECT_EQ(form->txtPasswordWEB->echoMode(), QLineEdit::Password);
    // findChildren searches the whole depth of the form, so grids on pages not shown are looked at
    // as well.
    for (auto* griglia : form->findChildren<condavero::TVornDBGrid*>())
        for (int i = 0; i < griglia->ColumnCount(); ++i)
            EXPECT_NE(griglia->Columns(i).FieldName, QStringLiteral("PasswordWEB")) << griglia->objectName().toStdString();
    EXPECT_TRUE(form->cmdCodiceWEB->isEnabled());
}

TEST_P(PersoneTest, TheWebCodeButtonGivesTheCurrentPersonACode)
{
    TfrmPersone* form = Apri();
    ASSERT_TRUE(LocateId(form->Master(), "idPersona", idPersona[1]));
    // Emptied by SQL, so that the code and password found later come from the button.
    Exec("update Persone set CodiceWEB=null,PasswordWEB=null where idPersona=" + std::to_string(idPersona[1]));
    Rispondi(vcl::IDYES);
    Scegli("solo lettere");
    Messaggio();
    support::Click(form->cmdCodiceWEB);
    support::CheckModalAnswers();
    const QString codice = form->txtCodiceWEB->Text();
    // U, then five capitals from a set without vowels and without B, J and Y.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^U[CDFGHKLMNPQRSTVWXZ]{5}$")).match(codice).hasMatch())
        << codice.toStdString();
    // Box and stored row must agree, so the code has been posted. Of the password just the length
    // is checked.
    EXPECT_EQ(Text("select CodiceWEB from Persone where idPersona=" + std::to_string(idPersona[1])),
              codice.toStdString());
    EXPECT_EQ(Text("select length(PasswordWEB) from Persone where idPersona=" + std::to_string(idPersona[1])), "8");
}

TEST_P(PersoneTest, TheAddressVariantShowsThePersonAndLeavesNoWindow)
{
    RegistraFormIndirizzoPersona(NuovoPersoneIndirizzo);
    Rispondi(vcl::IDYES);
    std::string mostrata;
    // Runs during the modal call, while the window and its dataset exist. If another window came
    // up, the cast would give null, mostrata would stay empty and the check on the name would
    // fail.
    support::Answer(
        [&](vcl::TModalCall& call) {
            auto* variante = dynamic_cast<TfrmPersoneIndirizzo*>(call.Window);
            if (variante != nullptr) {
                mostrata = contesto::test::Utf8(GetFieldAsString(variante->Master(), "Nominativo"));
                support::Grab(variante, QStringLiteral("frmPersoneIndirizzo"));
            }
            return static_cast<int>(vcl::mrOk);
        },
        "indirizzo");
    VerificaIndirizzoPersona(idPersona[2]);
    ASSERT_EQ(Domande.size(), 1u);
    EXPECT_EQ(Domande[0], "Vuoi verificare l'indirizzo di VERDI LUCA?");
    EXPECT_EQ(mostrata, "VERDI LUCA");
    support::ProcessEvents();
    // The global could be null with a window still alive, so the top-level widgets are searched
    // too.
    EXPECT_EQ(frmPersoneIndirizzo, nullptr);
    for (QWidget* finestra : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<TfrmPersoneIndirizzo*>(finestra), nullptr);
}

// A person gone before the card opens is said: no other person's address is shown in its place.
TEST_P(PersoneTest, TheAddressVariantOfAPersonGoneShowsNoOtherPerson)
{
    Exec("insert into Persone(idCondominio,Nominativo,Tipo) values(" + std::to_string(idCondominio) + ",'VIOLA ADA',1)");
    const int viola = static_cast<int>(Int("select idPersona from Persone where Nominativo='VIOLA ADA'"));
    RegistraFormIndirizzoPersona(NuovoPersoneIndirizzo);
    // The deletion happens inside the answer to the question: after the routine has asked about
    // this person and before the card opens.
    support::Answer(
        [this, viola](vcl::TModalCall&) {
            Exec("delete from Persone where idPersona=" + std::to_string(viola));
            return static_cast<int>(vcl::IDYES);
        },
        "domanda");
    Messaggio();
    VerificaIndirizzoPersona(viola);
    support::CheckModalAnswers();
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "La Persona non è stata trovata.");
}

TEST_P(PersoneTest, TheAlphabeticalOrderPutsCoPersonsAfterTheirMaster)
{
    TfrmPersone* form = Apri();
    Rispondi(vcl::IDYES);
    Messaggio();
    support::Click(form->cmdOrdineAlfabetico);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Fatto!");
    // By name alone VERDI LUCA would come before ZETA LUIGI; a co-person follows the master
    // instead.
    EXPECT_EQ(PerOrdine(), std::vector<std::string>({"BIANCHI ANNA", "BLU PIETRO", "GIALLI ELSA", "NERI SARA",
                                                     "ROSSI MARIO", "ZETA LUIGI", "VERDI LUCA"}));
    EXPECT_TRUE(form->Master()->Active());
}

// The order by groups follows the tree: paths as an older archive left them, one level's numbers of one or two
// digits, put "0.1.2", the child of "0.1", before "0.10" byte by byte, as SQLite compares them; an archive whose
// collation passes over the points (here an Italian one on PostgreSQL) takes the same order.
TEST_P(PersoneTest, TheOrderByGroupsFollowsTheTreeWhateverTheArchivesCollation)
{
    if (IsPostgres()) {
        // A shifted ICU collation passes over punctuation, so the paths compare as 01, 012 and
        // 010, which would put "Palazzina 10" before "Scala A".
        Exec("create collation italiano_senza_punti (provider = icu, locale = 'it-IT-u-ka-shifted')");
        Exec("alter table Gruppi alter column Path type citext collate italiano_senza_punti");
    }
    const std::string c = std::to_string(idCondominio);
    const auto gruppo = [&c](const char* nome) {
        return "(select idGruppo from Gruppi where idCondominio=" + c + " and Nome='" + nome + "')";
    };
    Exec("update Gruppi set Path='0' where Nome='Condominio' and idCondominio=" + c);
    Exec("update Gruppi set Path='0.1' where Nome='Palazzina 1' and idCondominio=" + c);
    Exec("update Gruppi set Path='0.1.2' where Nome='Scala A' and idCondominio=" + c);
    Exec("insert into Gruppi(idCondominio,idBase,Nome,Path) values(" + c + "," + gruppo("Condominio") +
         ",'Palazzina 10','0.10')");
    // The old memberships go first, so that the three inserted below alone place units in the
    // groups.
    Exec("delete from GruppiUnita where idGruppo in(select idGruppo from Gruppi where idCondominio=" + c + ")");
    const std::pair<const char*, int> unita[] = {{"Palazzina 1", 1}, {"Scala A", 2}, {"Palazzina 10", 3}};
    for (const auto& [nome, indice] : unita)
        Exec("insert into GruppiUnita(idGruppo,idUnita) values(" + gruppo(nome) + "," +
             std::to_string(idUnita[indice]) + ")");
    Rispondi(vcl::IDYES);
    Messaggio();
    RiordinaPersone(false, true);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Fatto!");
    const std::vector<std::string> ordine = PerOrdine();
    // Only the three persons tied to those units are compared; the place of the others is not
    // tested here.
    std::vector<std::string> tre;
    for (const std::string& nome : ordine)
        if (nome == "BIANCHI ANNA" || nome == "VERDI LUCA" || nome == "NERI SARA")
            tre.push_back(nome);
    EXPECT_EQ(tre, std::vector<std::string>({"BIANCHI ANNA", "VERDI LUCA", "NERI SARA"}));
}

TEST_P(PersoneTest, AListThatCannotBeReadRenumbersNobody)
{
    // The same number for everybody serves as a mark: a renumbering would show in the last count.
    Exec("update Persone set Ordine=7 where idCondominio=" + std::to_string(idCondominio));
    Exec("alter table CoPersone rename to CoPersoneAltrove");
    Rispondi(vcl::IDYES);
    Messaggio();
    RiordinaPersone(true, false);
    // The table gets its name back before the assertions, so a failed ASSERT cannot leave it
    // renamed.
    Exec("alter table CoPersoneAltrove rename to CoPersone");
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0], "Fatto!");
    EXPECT_EQ(Int("select count(*) from Persone where Ordine<>7 and idCondominio=" + std::to_string(idCondominio)), 0);
}

TEST_P(PersoneTest, ARefusedClearingOfTheFrecciaCodesIsToldWithTheReasonAndKeepsThem)
{
    TfrmPersone* form = Apri();
    const std::string persona = std::to_string(idPersona[1]);
    Exec("update Persone set CodiceFreccia='0000010' where idPersona=" + persona);
    // The database refuses the clearing with a reason of its own.
    db::TADOConnection& connessione = *sqlEngine->GetConnection();
    if (IsPostgres()) {
        // Either trigger fires only when the new code is null, so other updates of Persone pass
        // and the clearing alone is refused.
        connessione.Execute("create function guasto() returns trigger as $$ begin raise exception 'codici bloccati'; "
                            "end $$ language plpgsql");
        connessione.Execute("create trigger guasto before update on Persone for each row when "
                            "(new.CodiceFreccia is null) execute function guasto()");
    } else {
        connessione.Execute("create trigger guasto before update on Persone when new.CodiceFreccia is null "
                            "begin select raise(abort,'codici bloccati'); end");
    }
    Rispondi(vcl::IDYES);
    Messaggio();
    support::Click(form->cmdCancellaCodiciFreccia);
    support::CheckModalAnswers();
    ASSERT_EQ(Messaggi.size(), 1u);
    // rfind from position 0 tests the start of the text: the program's sentence leads, and the
    // database's own reason must appear in the same message.
    EXPECT_EQ(Messaggi[0].rfind("Operazione non effettuata!", 0), 0u) << Messaggi[0];
    EXPECT_NE(Messaggi[0].find("codici bloccati"), std::string::npos) << Messaggi[0];
    EXPECT_EQ(Text("select CodiceFreccia from Persone where idPersona=" + persona), "0000010");
}

INSTANTIATE_TEST_SUITE_P(Database, PersoneTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace anagrafica::test

#include "PersoneTest.moc"
