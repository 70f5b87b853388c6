/*
 * Checks the two forms that build a year's statement items, one over the Voci table and one over
 * VociCE, by pressing their buttons and reading the result back from the database. A test inserts
 * accounts, tables, chapters or movements with SQL or the fixture's helpers, then opens its form,
 * so that the form finds them when it loads. Before each click the replies to the questions and
 * messages it will raise are registered, since these dialogs open while the click is running. The
 * checks cover the items made, the links from the chapters to them, and what stays in place after
 * a refusal or a failure.
 */
#include "CapitoliFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/Voci.h"
#include "screen/forms/accounting/VociCE.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QClipboard>
#include <QTableWidget>

#include <memory>
#include <string>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;

// The forms are reached through the globals frmVoci and frmVociCE. A test opens one of the two,
// once, and leaves its deletion to TearDown.
class VociFormTest : public RipartizioneTest {
protected:
    void TearDown() override
    {
        // Both are deleted whichever was opened, as deleting a null pointer does nothing, and
        // before the base fixture takes its own part down.
        delete frmVoci;
        delete frmVociCE;
        RipartizioneTest::TearDown();
    }
    // The pointer returned is for use only; the form is deleted through its global at the end of
    // the test.
    TfrmVoci* ApriVoci()
    {
        auto* form = static_cast<TfrmVoci*>(NuovoVoci());
        form->AfterConstruction();
        support::Activate(form);
        return form;
    }
    TfrmVociCE* ApriVociCE()
    {
        auto* form = static_cast<TfrmVociCE*>(NuovoVociCE());
        form->AfterConstruction();
        support::Activate(form);
        return form;
    }
    // Gives back the id of the new account by taking the highest one right after the insert.
    int Conto(const std::string& nome, int tipo)
    {
        Exec("insert into Conti(idCondominio,Nome,Tipo) values(" + std::to_string(idCondominio) + ",'" + nome + "'," +
             std::to_string(tipo) + ")");
        return static_cast<int>(Int("select max(idConto) from Conti"));
    }
    // The names of a table's rows of the year in their order.
    std::vector<std::string> Nomi(const std::string& sql)
    {
        std::vector<std::string> nomi;
        // The query has to select a column called Nome, and sets the order itself where the order
        // matters. The dataset belongs to this method and goes with it.
        std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
        for (; !righe->Eof(); righe->Next())
            nomi.push_back(contesto::test::Utf8(GetFieldAsString(righe.get(), "Nome")));
        return nomi;
    }
    // Counts the items in the database, for the current year only, independently of what the form
    // has loaded.
    long long Voci() { return Int("select count(*) from Voci where idEsercizio=" + std::to_string(idEsercizio)); }
    // The question's text, answered as told.
    void Rispondi(std::vector<std::string>& domande, int risposta)
    {
        // The reply runs later, during a click, and writes through the reference, so the vector
        // given has to live until then.
        support::Answer(
            [&domande, risposta](vcl::TModalCall& call) {
                domande.push_back(call.Text.toStdString());
                return risposta;
            },
            "domanda");
    }
};

TEST_P(VociFormTest, DefaultItemsAreMadeOnceAndALaterAccountGetsItsOwnBalanceItem)
{
    Conto("Banca Uno", 1);
    TfrmVoci* form = ApriVoci();
    support::AnswerWith(vcl::IDYES, "crea");
    support::Click(form->cmdCreaVoci);
    const long long prime = Voci();
    // More than one item shows that others were made beside the balance of the account added
    // above.
    ASSERT_GT(prime, 1);
    EXPECT_EQ(Int("select count(*) from Voci where Tipo='O' and Nome='Saldo Banca Uno' and Segno=1 and idEsercizio=" +
                  std::to_string(idEsercizio)),
              1);
    EXPECT_EQ(form->Master()->RecordCount(), prime);
    support::AnswerWith(vcl::IDYES, "crea");
    support::Click(form->cmdCreaVoci);
    // A second run finds the items already there and adds none, the account's balance included.
    EXPECT_EQ(Voci(), prime);
    const int nuovo = Conto("Cassa contanti", 2);
    support::AnswerWith(vcl::IDYES, "crea");
    support::Click(form->cmdCreaVoci);
    // Exactly one more: the new account's balance item, with the existing ones left as they are.
    EXPECT_EQ(Voci(), prime + 1);
    EXPECT_EQ(Text("select Nome from Voci where idConto=" + std::to_string(nuovo)), "Saldo Cassa contanti");
    // No keeps everything.
    support::AnswerWith(vcl::IDNO, "elimina");
    support::Click(form->cmdEliminaTutto);
    EXPECT_EQ(Voci(), prime + 1);
}

TEST_P(VociFormTest, DeletingEveryItemUnbindsTheChapters)
{
    const int tabella = NuovaTabella("Generale");
    const int capitolo = NuovoCapitolo("Pulizie", "U", "P", tabella);
    TfrmVoci* form = ApriVoci();
    support::AnswerWith(vcl::IDYES, "crea");
    support::Click(form->cmdCreaVoci);
    // Making the items also ties the chapter to one of them. Without this check the empty link at
    // the end would prove nothing.
    ASSERT_NE(Int("select idVoce from Capitoli where idCapitolo=" + std::to_string(capitolo)), 0);
    std::vector<std::string> domande;
    Rispondi(domande, vcl::IDYES);
    support::Click(form->cmdEliminaTutto);
    EXPECT_EQ(domande, std::vector<std::string>{"Elimino tutte le Voci?"});
    EXPECT_EQ(Voci(), 0);
    // The link has to become null; an id left behind would point to an item that is gone.
    EXPECT_EQ(Text("select idVoce from Capitoli where idCapitolo=" + std::to_string(capitolo)), "<null>");
    EXPECT_EQ(form->Master()->RecordCount(), 0);
}

TEST_P(VociFormTest, TheDetailShowsOnceHoweverOftenThePageIsShownAndCopiesWithCrLf)
{
    // Each row holds a whole line, with a tab between its cells. The second has quotes around a
    // cell, to tell what is shown from what is copied.
    for (const char* riga : {"1,'Banca\t100,00'", "2,'Crediti\t\"50\"'"})
        Exec("insert into DettaglioVoci(idEsercizio,Ordine,Testo) values(" + std::to_string(idEsercizio) + "," + riga +
             ")");
    TfrmVoci* form = ApriVoci();
    form->pag->SetActivePage(form->tbsDettaglio);
    // Leaves the page and comes back, so the detail is filled a second time. Rows added to the
    // earlier ones would make four instead of two.
    form->pag->SetActivePage(form->tbsNote);
    form->pag->SetActivePage(form->tbsDettaglio);
    ASSERT_EQ(form->grdDettaglio->rowCount(), 2);
    EXPECT_EQ(form->grdDettaglio->item(0, 1)->text(), QStringLiteral("100,00"));
    // The grid shows the cell without its quotes, while the copy below gives the line back with
    // them.
    EXPECT_EQ(form->grdDettaglio->item(1, 1)->text(), QStringLiteral("50"));
    support::Click(form->cmdCopiaDettaglio);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Banca\t100,00\r\nCrediti\t\"50\""));
}

TEST_P(VociFormTest, TheBalancesCheckListsWhatNoLongerMatchesAndCorrectsOnlyCarriedBalances)
{
    const std::string E = std::to_string(idEsercizio);
    Exec("insert into Gestioni(idCondominio,idEsercizio,Descrizione,Stato,Ordine) values(" +
         std::to_string(idCondominio) + "," + E + ",'Precedente',5,9)");
    const std::string origine = std::to_string(Int("select max(idGestione) from Gestioni"));
    Exec("insert into Capitoli(idEsercizio,Nome,Tipo,Competenza) values(" + E + ",'Saldi precedenti','S','O')");
    const int saldi = static_cast<int>(Int("select max(idCapitolo) from Capitoli"));
    // Here da is the SQL text for idFromGes: the id of the management a balance was carried from,
    // or null for an amount entered by hand.
    const auto movimento = [&](int persona, const char* importo, const std::string& da) {
        Exec("insert into Movimenti(Tipo,idEsercizio,idGestione,idCapitolo,idPersona,idUnita,Importo,idFromGes,Numero) "
             "values(1," + E + "," + std::to_string(idGestione) + "," + std::to_string(saldi) + "," +
             std::to_string(idPersona[persona]) + "," + std::to_string(idUnita[persona]) + "," + importo + "," + da +
             "," + std::to_string(persona + 1) + ")");
        return static_cast<int>(Int("select max(idMovimento) from Movimenti"));
    };
    const auto saldo = [&](int persona, const char* valore) {
        Exec("insert into SaldiTabelle(Tipo,idGestione,idUnita,idPersona,Saldo) values(1," + origine + "," +
             std::to_string(idUnita[persona]) + "," + std::to_string(idPersona[persona]) + "," + valore + ")");
    };
    // Three situations: the first person's two balances, 60 and 40.0049, add up to the 100.0049
    // carried, so nothing is listed. The second has 80 against 75 carried. The third has a
    // movement that comes from no management, so there is no balance to compare it with.
    saldo(0, "60");
    saldo(0, "40.0049");
    movimento(0, "100.0049", origine);
    saldo(1, "80");
    const int cambiato = movimento(1, "75", origine);
    const int amano = movimento(2, "30", "null");

    TfrmVoci* form = ApriVoci();
    form->pag->SetActivePage(form->tbsVerifica);
    form->pagVerifica->SetActivePage(form->tbsVerificaSaldi);
    // Walks the form's own query from the first row, so it sees what the page lists, and reads it
    // anew at each call.
    const auto elencati = [&] {
        std::vector<int> ids;
        for (form->sqlSaldi->First(); !form->sqlSaldi->Eof(); form->sqlSaldi->Next())
            ids.push_back(GetFieldAsInt(form->sqlSaldi.get(), "idMovimento"));
        return ids;
    };
    EXPECT_EQ(elencati(), (std::vector<int>{cambiato, amano}));
    std::vector<std::string> domande;
    Rispondi(domande, vcl::IDYES);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCorreggiTutti);
    // Two movements are listed but the question speaks of one: the entry made by hand has no
    // origin to be corrected from.
    EXPECT_EQ(domande, std::vector<std::string>{"Verranno corretti 1 Saldi Esercizio Precedente.\n\nConfermi?"});
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Fatto!"});
    // Only the first two characters are compared, so it does not matter how many decimals the
    // database writes after them.
    EXPECT_EQ(Text("select Importo from Movimenti where idMovimento=" + std::to_string(cambiato)).substr(0, 2), "80");
    EXPECT_EQ(Text("select Importo from Movimenti where idMovimento=" + std::to_string(amano)).substr(0, 2), "30");
    // The corrected movement leaves the list without the page being opened again; the one made by
    // hand remains.
    EXPECT_EQ(elencati(), std::vector<int>{amano});

    Exec("delete from Movimenti where idMovimento=" + std::to_string(amano));
    // The row was deleted behind the form's back, so the check has to be loaded again before the
    // next click.
    form->MostraVerifica();
    domande.clear();
    // With nothing left to correct the question still comes, with a count of 0. It is answered No,
    // and no closing message is awaited.
    Rispondi(domande, vcl::IDNO);
    support::Click(form->cmdCorreggiTutti);
    EXPECT_EQ(domande, std::vector<std::string>{"Verranno corretti 0 Saldi Esercizio Precedente.\n\nConfermi?"});
}

TEST_P(VociFormTest, TheSimpleIncomeStatementHasAnItemPerTableAndOptionallyTheAccountsFirst)
{
    const int generale = NuovaTabella("Generale");
    const int scale = NuovaTabella("Scale");
    // The type S sets this table apart: it gets no item, and its chapter stays unbound.
    Exec("update Tabelle set Tipo='S' where idTabella=" + std::to_string(scale));
    const int pulizie = NuovoCapitolo("Pulizie", "U", "P", generale);
    const int saldi = NuovoCapitolo("Saldi", "U", "P", scale);
    Conto("Banca Uno", 1);
    const std::string E = std::to_string(idEsercizio);
    // Counted from the database, so tables the fixture may have made itself are included in the
    // expected totals.
    const long long tabelle = Int("select count(*) from Tabelle where Tipo<>'S' and idEsercizio=" + E);
    TfrmVociCE* form = ApriVociCE();

    support::AnswerWith(vcl::IDYES, "prosegui");
    support::AnswerWith(vcl::IDNO, "conti");
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCreaVoci);
    // One item for each table that is not of type S, plus the payments of previous years. With the
    // accounts declined there are no balance items.
    EXPECT_EQ(Int("select count(*) from VociCE where idEsercizio=" + E), tabelle + 1);
    EXPECT_EQ(Int("select count(*) from VociCE where TipoVoceCE='P' and Ordine=-1 and Nome='Pagamenti di competenza di "
                  "esercizi precedenti' and idEsercizio=" + E),
              1);
    EXPECT_EQ(Int("select count(*) from VociCE where idTabella=" + std::to_string(scale)), 0);
    EXPECT_EQ(Text("select VociCE.Nome from Capitoli inner join VociCE on Capitoli.idVoceCE=VociCE.idVoceCE where "
                   "idCapitolo=" + std::to_string(pulizie)),
              "Generale");
    EXPECT_EQ(Text("select idVoceCE from Capitoli where idCapitolo=" + std::to_string(saldi)), "<null>");

    // The second run is made over the first one's items and has to replace them; were they kept,
    // the total checked below would be too high.
    support::AnswerWith(vcl::IDYES, "prosegui");
    support::AnswerWith(vcl::IDYES, "conti");
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCreaVoci);
    const std::vector<std::string> nomi =
        Nomi("select Nome from VociCE where idEsercizio=" + E + " order by Ordine,Nome");
    const long long conti = Int("select count(*) from Conti where idCondominio=" + std::to_string(idCondominio));
    // Each account brings an opening and a closing item: with 2 tables and 1 account the total
    // would be 2 + 1 + 2 = 5. The check stops the test on a mismatch, because the lines below
    // index into the names.
    ASSERT_EQ(static_cast<long long>(nomi.size()), tabelle + 1 + 2 * conti);
    // Every account's opening and closing items come first, then the payments of previous years.
    for (long long i = 0; i < 2 * conti; ++i)
        EXPECT_EQ(nomi[static_cast<std::size_t>(i)].rfind("Saldo ", 0), 0u) << nomi[static_cast<std::size_t>(i)];
    // The balances fill the positions from 0 to 2 * conti - 1. They have an Ordine below -1, so
    // this item with its -1 comes right after them.
    EXPECT_EQ(nomi[static_cast<std::size_t>(2 * conti)], "Pagamenti di competenza di esercizi precedenti");
    EXPECT_EQ(Int("select count(*) from VociCE where Nome='Saldo iniziale Banca Uno' and TipoVoceCE='I' and Ordine<-1"),
              1);
    EXPECT_EQ(Int("select count(*) from VociCE where Nome='Saldo finale Banca Uno' and TipoVoceCE='F' and Ordine<-1"),
              1);
}

TEST_P(VociFormTest, AFailingIncomeStatementLeavesTheOldOne)
{
    const int generale = NuovaTabella("Generale");
    const int pulizie = NuovoCapitolo("Pulizie", "U", "P", generale);
    const std::string E = std::to_string(idEsercizio);
    Exec("insert into VociCE(idCondominio,idEsercizio,Ordine,Nome,TipoVoceCE) values(" + std::to_string(idCondominio) +
         "," + E + ",1,'Vecchia','N')");
    const std::string vecchia = std::to_string(Int("select max(idVoceCE) from VociCE"));
    // Ties the chapter to the old item, so that the test can also tell whether a failure leaves
    // that link alone.
    Exec("update Capitoli set idVoceCE=" + vecchia + " where idCapitolo=" + std::to_string(pulizie));
    // Two tables of the same name make two items the unique names refuse: the statement fails after the deletion.
    Exec("insert into Tabelle(idEsercizio,Nome,Tipo,Ordine) values(" + E + ",'Generale','M',99)");
    // Created once the old item is in: a single name breaks nothing, and the conflict arises only
    // when the second "Generale" is inserted.
    Exec("create unique index idxNomeVoceCE on VociCE(idEsercizio,Nome)");
    TfrmVociCE* form = ApriVociCE();
    support::AnswerWith(vcl::IDYES, "prosegui");
    support::AnswerWith(vcl::IDNO, "conti");
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCreaVoci);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_NE(Messaggi[0].find("non \xC3\xA8 stato cambiato"), std::string::npos) << Messaggi[0];
    // The old item alone has to be there: neither lost to the deletion nor joined by the new items
    // inserted before the failure.
    EXPECT_EQ(Nomi("select Nome from VociCE where idEsercizio=" + E), std::vector<std::string>{"Vecchia"});
    // The chapter has to point to the same id as before, which also shows that the old item was
    // not merely made again under a new one.
    EXPECT_EQ(Text("select idVoceCE from Capitoli where idCapitolo=" + std::to_string(pulizie)), vecchia);
}

INSTANTIATE_TEST_SUITE_P(Database, VociFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test
