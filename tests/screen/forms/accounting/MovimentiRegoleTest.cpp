/*
 * Checks the rules of the actual and budget entry forms: which boxes show, what the search finds,
 * and what moving, duplicating, splitting and numbering leave in the archive. A case usually fills
 * the archive with Archivio and Movimento, opens a form with Apri, triggers its commands, then
 * compares the form's state with what SQL reads back. Modal answers must be queued before the
 * command that asks, and the messages shown collect in Messaggi, where the first-start question
 * answered by Apri is normally the first. The suite is instantiated in MovimentiFormTest.cpp, so
 * these cases run on SQLite and PostgreSQL too.
 */
#include "MovimentiFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/state/MostraMovimento.h"
#include "engine/common/Progress.h"
#include "screen/common/Stato.h"
#include "screen/controls/Navigatore.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "screen/forms/accounting/MovimentiConsuntivo.h"
#include "screen/forms/accounting/MovimentiFrame.h"
#include "screen/forms/accounting/MovimentiPreventivo.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/rtf/DBRichEdit.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QProgressBar>

#include <iostream>
#include <memory>
#include <sstream>

namespace movimenti::test {
namespace {

using condavero::TfrmMovimenti;
using condavero::TfrmMovimentiConsuntivo;
using vornbase::clsString;

// Answers the next picker with the row at that position; its caption goes into the list.
void ScegliRiga(std::vector<std::string>& titoli, int riga)
{
    // Only queues the handler: it runs when the next modal window opens, after this function has
    // returned. The list of captions is held by reference and must still exist then, which is why
    // callers pass the fixture's Titoli.
    support::Answer(
        [&titoli, riga](vcl::TModalCall& call) {
            titoli.push_back(call.Caption.toStdString());
            auto* lista = call.Window->findChild<QListView*>("ckList");
            // Rows count from 0, so row 1 is the second one listed.
            lista->setCurrentIndex(lista->model()->index(riga, 0));
            support::Click(call.Window->findChild<QWidget*>("cmdTlbConferma"));
            return static_cast<int>(vcl::mrOk);
        },
        "scelta");
}

// Null for a budget form. The callers use the result without a check, so they pass a form opened
// as frmMovimentiConsuntivo.
TfrmMovimentiConsuntivo* Consuntivo(TfrmMovimenti* form)
{
    return dynamic_cast<TfrmMovimentiConsuntivo*>(form);
}

// Visibility depends on two things: the entry type (a budget entry hides the paid, residue,
// document and instalment boxes on both chapters tried) and the chapter (one of type R hides the
// supplier). The same chapter 13 is tried in both forms to tell the two apart.
TEST_P(MovimentiTest, FieldsFollowTheChapterAndTheEntryType)
{
    Archivio();
    const int pulizie = Movimento(0, 10, "100", 1);
    const int rimborsi = Movimento(0, 13, "50", 2);
    TfrmMovimenti* preventivo = Apri("frmMovimentiPreventivo");
    ASSERT_NE(preventivo, nullptr);
    condavero::TfrMovimenti* frame = preventivo->frameMovimenti;
    // The order matters: the loop ends on the entry of chapter 13, and the supplier check after it
    // relies on that entry being current.
    for (int id : {pulizie, rimborsi}) {
        ASSERT_TRUE(LocateId(preventivo->Master(), "idMovimento", id));
        support::ProcessEvents();
        // isHidden reads the widget's own flag; isVisible would also depend on the parents being
        // shown.
        EXPECT_TRUE(frame->txtRegistrato->isHidden()) << id;
        EXPECT_TRUE(frame->txtResiduo->isHidden()) << id;
        EXPECT_TRUE(frame->cmdRicalcolaPagato->isHidden()) << id;
        EXPECT_TRUE(frame->lkcmbTipoDocumento->isHidden()) << id;
        EXPECT_TRUE(frame->lkcmbRata->isHidden()) << id;
    }
    EXPECT_TRUE(frame->lkcmbFornitoreBase->isHidden()) << "a chapter without supplier hides the supplier box";
    // The tick shows the boxes the rules had hidden, and a second click must hide them again.
    frame->ckMostraCampiNascosti->click();
    EXPECT_FALSE(frame->lkcmbTipoDocumento->isHidden());
    EXPECT_FALSE(frame->lkcmbRata->isHidden());
    EXPECT_FALSE(frame->lkcmbPersona->isHidden());
    frame->ckMostraCampiNascosti->click();
    EXPECT_TRUE(frame->lkcmbRata->isHidden());
    EXPECT_TRUE(frame->lkcmbPersona->isHidden());
    Chiudi("frmMovimentiPreventivo");

    // An actual entry on the same chapter: instalment and residue now show, while the supplier
    // stays hidden because the chapter decides that.
    const int effettivo = Movimento(1, 13, "50", 1);
    TfrmMovimenti* consuntivo = Apri("frmMovimentiConsuntivo");
    ASSERT_TRUE(LocateId(consuntivo->Master(), "idMovimento", effettivo));
    EXPECT_FALSE(consuntivo->frameMovimenti->lkcmbRata->isHidden());
    EXPECT_FALSE(consuntivo->frameMovimenti->txtResiduo->isHidden());
    EXPECT_TRUE(consuntivo->frameMovimenti->lkcmbFornitoreBase->isHidden());
}

// Guards against boxes that lose their field, or keep the previous entry's value, when the chapter
// changes between two entries.
TEST_P(MovimentiTest, ThePaidAndResidueBoxesShowEachEntryAcrossChangesOfChapter)
{
    Archivio();
    // Chapters run 10, 13, 10, 10, so the moves include a change of chapter, the way back and a
    // step within one chapter. Nothing is paid, so each residue equals its amount: 1000 gives
    // "1.000,00 €" and paid stays "0,00 €".
    const struct {
        int capitolo;
        const char* importo;
        const char* residuo;
    } casi[] = {{10, "1000", "1.000,00 €"}, {13, "50", "50,00 €"}, {10, "200", "200,00 €"}, {10, "7", "7,00 €"}};
    std::vector<int> ids;
    int numero = 0;
    for (const auto& caso : casi)
        ids.push_back(Movimento(1, caso.capitolo, caso.importo, ++numero));
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    condavero::TfrMovimenti* frame = form->frameMovimenti;
    // The second round comes back to entries already shown, starting with the jump from the last
    // to the first.
    for (int giro = 0; giro < 2; ++giro)
        for (std::size_t i = 0; i < ids.size(); ++i) {
            ASSERT_TRUE(LocateId(form->Master(), "idMovimento", ids[i]));
            EXPECT_EQ(frame->txtResiduo->DataField(), QStringLiteral("calDifferenza")) << i;
            EXPECT_EQ(frame->txtRegistrato->DataField(), QStringLiteral("calPagatoTot")) << i;
            EXPECT_EQ(frame->txtResiduo->text(), QString::fromUtf8(casi[i].residuo)) << i;
            EXPECT_EQ(frame->txtRegistrato->text(), QStringLiteral("0,00 €")) << i;
        }
    Chiudi("frmMovimentiConsuntivo");

    Movimento(0, 10, "100", 1);
    TfrmMovimenti* preventivo = Apri("frmMovimentiPreventivo");
    ASSERT_NE(preventivo, nullptr);
    // On a budget entry the two boxes are bound to no field at all, rather than being merely
    // hidden.
    preventivo->actPrimo->trigger();
    EXPECT_TRUE(preventivo->frameMovimenti->txtResiduo->DataField().isEmpty());
    EXPECT_TRUE(preventivo->frameMovimenti->txtRegistrato->DataField().isEmpty());
}

// The supplier list shows the type in brackets when there is one: supplier 50 has type 60,
// supplier 51 none. The second half proves from the SQL trace that stepping between entries of one
// chapter does not read the chapter's flags again.
TEST_P(MovimentiTest, SuppliersListWithTheirTypeAndMovingWithinAChapterReadsNoChapter)
{
    Archivio();
    const int primo = Movimento(1, 10, "100", 1);
    Movimento(1, 10, "200", 2);
    Movimento(1, 10, "300", 3);
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    auto* fornitori = form->frameMovimenti->lkcmbFornitoreBase;
    EXPECT_GE(fornitori->findText(QStringLiteral("Idraulico Neri")), 0);
    EXPECT_GE(fornitori->findText(QStringLiteral("Studio Verdi (Professionisti)")), 0);

    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", primo));
    // Tracing starts once the first entry is current, so the reads made to open the form and reach
    // it stay out of the comparison.
    DbSetTrace(true);
    const auto letture = [] {
        std::string testo;
        const vornbase::clsCStrings& righe = sqlEngine->TraceLines();
        for (int i = 0; i < righe.Count(); ++i)
            // The chapter's flags; the year module's calculated fields read the chapter's name through the lookup
            // cache, which keeps no texts.
            if (righe.GetValue(i).ToStdString().find("from Capitoli") != std::string::npos &&
                righe.GetValue(i).ToStdString().find("select Nome from Capitoli") == std::string::npos)
                testo += righe.GetValue(i).ToStdString() + "\n";
        return testo;
    };
    // The trace is compared with itself before and after the moves 1, 2, 3 and back to 1; lines
    // already there do not count, only new ones would make the texts differ.
    const std::string prima = letture();
    form->actSeguente->trigger();
    form->actSeguente->trigger();
    form->actPrimo->trigger();
    const std::string dopo = letture();
    DbSetTrace(false);
    EXPECT_EQ(dopo, prima);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idMovimento"), primo);
}

// Choosing a person clears the entry's unit unless that person holds it, as owner or tenant here,
// in a Subentri period that is not ignored. Unit 80 has owner 70 and tenant 71; unit 81 has
// usufructuary 72, but its period carries bIgnoraSubentro=1.
TEST_P(MovimentiTest, ChoosingAPersonKeepsOnlyAUnitHeldOutsideIgnoredPeriods)
{
    Archivio();
    const struct {
        const char* persona;
        int unita;
        int resta;
    } casi[] = {
        {"Rossi", 80, 80},    // owner of A1
        {"Bianchi", 80, 80},  // tenant of A1
        {"Verdi", 81, 0},     // usufructuary of A2 only in an ignored period
        {"Verdi", 80, 0},     // holds nothing of A1
    };
    int numero = 0;
    for (const auto& caso : casi) {
        // Chapter 11 is personal, which keeps the person box visible. Numbers follow the order of
        // the table, so moving to the next entry in the form goes with the next case in the loop.
        const int id = Movimento(1, 11, "10", ++numero);
        Exec("update Movimenti set idUnita=" + std::to_string(caso.unita) + " where idMovimento=" + std::to_string(id));
    }
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    form->actPrimo->trigger();
    for (const auto& caso : casi) {
        const int id = GetFieldAsInt(form->Master(), "idMovimento");
        ASSERT_FALSE(form->frameMovimenti->lkcmbPersona->isHidden());
        Scegli(form->frameMovimenti->lkcmbPersona, QString::fromLatin1(caso.persona));
        EXPECT_EQ(GetFieldAsInt(form->Master(), "idUnita"), caso.resta) << caso.persona << " " << caso.unita;
        // The unit is cleared in the record being edited, not in the archive: after Cancel the
        // stored unit is still the original one. Cancelling also leaves nothing pending for the
        // move to the next entry.
        form->Master()->Cancel();
        EXPECT_EQ(Int("select idUnita from Movimenti where idMovimento=" + std::to_string(id)), caso.unita);
        form->actSeguente->trigger();
    }
}

// The steps share one form and one set of entries, so each resets the boxes it filled before the
// next search; a condition left behind would narrow the later results.
TEST_P(MovimentiTest, SearchBuildsItsConditionsAndListsByNumber)
{
    Archivio();
    // Inserted with number 2 before number 1, so a list in order of id would fail. The derived
    // entry shares number 3 with its base, and the budget entry must not be listed.
    const int dieci = Movimento(1, 10, "10", 2);
    Movimento(1, 10, "5", 1);
    const int base = Movimento(1, 12, "30", 3);
    const int derivato = Movimento(1, 10, "30", 3);
    Exec("update Movimenti set Derivato=1,idMovimentoBase=" + std::to_string(base) + " where idMovimento=" +
         std::to_string(derivato));
    Movimento(0, 10, "10", 1);
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);

    ASSERT_TRUE(form->cmdCercaNumeroClick());
    std::vector<std::string> ordine;
    for (form->sqlCerca->First(); !form->sqlCerca->Eof(); form->sqlCerca->Next())
        ordine.push_back(std::to_string(GetFieldAsInt(form->sqlCerca.get(), "Numero")) + "/" +
                         std::to_string(GetFieldAsInt(form->sqlCerca.get(), "Derivato")));
    // Each item is number/derived: the base 3/0 comes before its derived entry 3/1.
    EXPECT_EQ(ordine, (std::vector<std::string>{"1/0", "2/0", "3/0", "3/1"}));

    // Filling the lower bound copies it into the upper one. An upper bound then set below it, 5
    // under 10, is not searched as such: both limits in the query become 10, and entry 2 is found.
    form->txtCercaImpDa->SetText(QStringLiteral("10"));
    EXPECT_EQ(form->txtCercaImpA->Text(), QStringLiteral("10"));
    form->txtCercaImpA->SetText(QStringLiteral("5"));
    ASSERT_TRUE(form->cmdCercaNumeroClick());
    // Currency is scaled by 10,000, so 100000 stands for 10.0000.
    const std::string dieciLetterale = sqlEngine->SqlCurrency(db::Currency::FromScaled(100000));
    const std::string sql = form->sqlCerca->SQL();
    EXPECT_NE(sql.find("Movimenti.Importo>=" + dieciLetterale + " and Movimenti.Importo<=" + dieciLetterale),
              std::string::npos)
        << sql;
    ASSERT_EQ(form->sqlCerca->RecordCount(), 1);
    EXPECT_EQ(GetFieldAsInt(form->sqlCerca.get(), "idMovimento"), dieci);

    form->txtCercaImpDa->SetText(QString());
    // The withholding searched is the card's: what an entry's rows add up to, whatever total is stored (1/0 keeps a
    // stale 7 with no rows, 2/0 none with rows of 2), and a derived entry's stored share. Without one: 1/0 and 3/0,
    // never given any; with one, to pay or paid.
    Exec("update Movimenti set Ritenuta=null,DataPagRit=null");
    Exec("update Movimenti set Ritenuta=7 where Numero=1");
    // Entry 2 gets rows of 1.5 and 0.5, which add up to the 2,00 expected below although its own
    // Ritenuta is null.
    for (const char* righe : {"1.5", "0.5"})
        Exec("insert into MovCU(idEsercizio,idMovimento,CU09) values(2," + std::to_string(dieci) + "," + righe + ")");
    // The payment date makes the derived entry's 4 count as paid, so it is listed under rbVersata
    // and not before.
    Exec("update Movimenti set Ritenuta=4,DataPagRit='2025-07-16' where Numero=3 and Derivato=1");
    const auto trovati = [&form] {
        std::vector<std::string> numeri;
        for (form->sqlCerca->First(); !form->sqlCerca->Eof(); form->sqlCerca->Next())
            numeri.push_back(std::to_string(GetFieldAsInt(form->sqlCerca.get(), "Numero")) + "/" +
                             std::to_string(GetFieldAsInt(form->sqlCerca.get(), "Derivato")) + " " +
                             form->sqlCerca->FieldByName("Ritenuta")->DisplayText());
        return numeri;
    };
    // With both boxes ticked the result is the entries without withholding. Once the first is
    // cleared, entry 2 alone remains: 3/1 is already paid and waits for rbVersata.
    form->ckSenzaRitenuta->SetChecked(true);
    form->ckConRitenuta->SetChecked(true);
    ASSERT_TRUE(form->cmdCercaNumeroClick());
    EXPECT_EQ(trovati(), (std::vector<std::string>{"1/0 0,00", "3/0 0,00"}));
    form->ckSenzaRitenuta->SetChecked(false);
    ASSERT_TRUE(form->cmdCercaNumeroClick());
    EXPECT_EQ(trovati(), (std::vector<std::string>{"2/0 2,00"}));
    form->rbVersata->SetChecked(true);
    ASSERT_TRUE(form->cmdCercaNumeroClick());
    EXPECT_EQ(trovati(), (std::vector<std::string>{"3/1 4,00"}));
    // Both conditions are taken off, so the amounts below are searched among entries paid and to
    // pay alike.
    form->rbDaVersare->SetChecked(true);
    form->ckConRitenuta->SetChecked(false);
    const struct {
        const char* Importo;
        std::vector<std::string> Trovati;
    } importi[] = {{"2", {"2/0 2,00"}}, {"7", {}}, {"4", {"3/1 4,00"}}, {"0", {"1/0 0,00", "3/0 0,00"}}};
    // Searching 7 finds nothing because that stored total has no rows behind it; the same entry
    // turns up under 0 instead.
    for (const auto& caso : importi) {
        form->txtCercaRitenuta->SetText(QString::fromLatin1(caso.Importo));
        ASSERT_TRUE(form->cmdCercaNumeroClick());
        EXPECT_EQ(trovati(), caso.Trovati) << caso.Importo;
    }
    form->txtCercaRitenuta->SetText(QString());

    // "Da pagare": a rest that rounds to 0.00 is paid; derived entries are never listed.
    Exec("update Movimenti set Pagato=0,PagatoRit=0");
    // In binary floating point 0.1+0.2 is a little more than 0.3, so an exact comparison could
    // take entry 2 for one not settled. Its rest rounds to 0.00, which leaves 1 and 3.
    Exec("update Movimenti set Importo=0.3,Pagato=0.1+0.2 where idMovimento=" + std::to_string(dieci));
    form->ckDaPagare->SetChecked(true);
    ASSERT_TRUE(form->cmdCercaNumeroClick());
    std::vector<int> debiti;
    for (form->sqlCerca->First(); !form->sqlCerca->Eof(); form->sqlCerca->Next())
        debiti.push_back(GetFieldAsInt(form->sqlCerca.get(), "Numero"));
    EXPECT_EQ(debiti, (std::vector<int>{1, 3}));
    form->ckDaPagare->SetChecked(false);

    // Typed text reaches the query only as a quoted literal.
    form->txtNominativo->SetText(QStringLiteral("x' or 1=1 --"));
    ASSERT_TRUE(form->cmdCercaNumeroClick());
    EXPECT_EQ(form->sqlCerca->RecordCount(), 0);
}

// Text is matched without regard to case, accented letters included, and amounts are read in the
// Italian manner: "1.234" is one thousand two hundred and thirty-four.
TEST_P(MovimentiTest, SearchFindsAccentedTextAndAmountsTypedAsTheFieldsTakeThem)
{
    // The apostrophe is doubled for SQL here, while the search box below gets it single, as typed.
    Archivio({"insert into Persone(idPersona,idCondominio,Nominativo,Ordine) values(73,1,'Città Srl',4)",
              "insert into Fornitori(idFornitore,Ditta,Ordine) values(52,'D''Amico Società',3)"});
    const int primo = Movimento(1, 10, "1234.56", 1);
    Exec("update Movimenti set idPersona=73,idFornitore=52 where idMovimento=" + std::to_string(primo));
    Movimento(1, 10, "1234", 2);
    const int terzo = Movimento(1, 10, "7", 3);
    // Entry 3 is worth 7 with 1234 paid, and entry 2 is worth 1234. The same text "1.234" must
    // therefore find 2 as an amount and 3 as a payment.
    Exec("update Movimenti set Pagato=1234 where idMovimento=" + std::to_string(terzo));
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    // "CITTÀ" must find "Città Srl", which needs more than the ASCII case folding of SQLite's
    // built-in LIKE.
    const struct {
        vcl::TEdit* campo;
        const char* testo;
        std::vector<int> numeri;
    } casi[] = {
        {form->txtNominativo, "città", {1}},      {form->txtNominativo, "CITTÀ", {1}},
        {form->txtFornitore, "d'amico", {1}},     {form->txtFornitore, "società", {1}},
        {form->txtCercaImpDa, "1.234,56", {1}},   {form->txtCercaImpDa, "1.234", {2}},
        {form->txtCercaImpDa, "€ 7", {3}},        {form->txtCercaPagato, "1.234", {3}},
        {form->txtCercaImpDa, "1234,5600", {1}},
    };
    for (const auto& caso : casi) {
        caso.campo->SetText(QString::fromUtf8(caso.testo));
        ASSERT_TRUE(form->cmdCercaNumeroClick()) << caso.testo;
        std::vector<int> numeri;
        for (form->sqlCerca->First(); !form->sqlCerca->Eof(); form->sqlCerca->Next())
            numeri.push_back(GetFieldAsInt(form->sqlCerca.get(), "Numero"));
        EXPECT_EQ(numeri, caso.numeri) << caso.campo->objectName().toStdString() << " " << caso.testo;
        // The upper amount is emptied as well, because typing the lower one had filled it and it
        // would still limit the next case.
        caso.campo->SetText(QString());
        form->txtCercaImpA->SetText(QString());
    }
}

// A search box is read whole, the number's and the amounts' alike: a text that is none is told with its value and
// nothing is searched, never a search for the number it starts with or for 0.
TEST_P(MovimentiTest, ASearchBoxThatIsNoNumberIsToldAndNothingIsSearched)
{
    Archivio();
    Movimento(1, 10, "10", 1);
    // Number and amount are both 12, so one expected value serves the searches by number and by
    // amount. A box that read just the start of "12x" would wrongly find this entry.
    Movimento(1, 10, "12", 12);
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    // 2147483648 is one more than a 32-bit int holds; it is refused like a text that is no number.
    // Blanks around a number, as in " 12 ", are accepted.
    const struct {
        vcl::TEdit* campo;
        const char* testo;
        const char* rifiuto;  // nullptr: searched, finding `numero`
        int numero;
    } casi[] = {
        {form->txtCercaNumero, "12x", "'12x' non \xC3\xA8 un numero intero valido", 0},
        {form->txtCercaNumero, "1,5", "'1,5' non \xC3\xA8 un numero intero valido", 0},
        {form->txtCercaNumero, "2147483648", "'2147483648' non \xC3\xA8 un numero intero valido", 0},
        {form->txtCercaNumero, " 12 ", nullptr, 12},
        {form->txtCercaImpDa, "12,3x", "'12,3x' non \xC3\xA8 un importo valido", 0},
        {form->txtCercaImpDa, "12", nullptr, 12},
        {form->txtCercaPagato, "1000000000000", "'1000000000000' supera i limiti ammessi", 0},
        {form->txtCercaRitenuta, "0x", "'0x' non \xC3\xA8 un importo valido", 0},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.testo);
        caso.campo->SetText(QString::fromUtf8(caso.testo));
        Messaggi.clear();
        // An answer is queued only for a refusal; the accepted texts must bring up no message at
        // all.
        if (caso.rifiuto != nullptr)
            contesto::test::RispondiMessaggio(Messaggi);
        EXPECT_EQ(form->cmdCercaNumeroClick(), caso.rifiuto == nullptr);
        if (caso.rifiuto != nullptr) {
            ASSERT_EQ(Messaggi.size(), 1u);
            EXPECT_EQ(Messaggi[0], caso.rifiuto);
            // The query must be closed even after an earlier case found something: "12,3x" comes
            // right after " 12 ", so old results may not stay on view.
            EXPECT_FALSE(form->sqlCerca->Active()) << "nothing is searched";
        } else {
            EXPECT_TRUE(Messaggi.empty());
            ASSERT_EQ(form->sqlCerca->RecordCount(), 1);
            EXPECT_EQ(GetFieldAsInt(form->sqlCerca.get(), "Numero"), caso.numero);
        }
        caso.campo->SetText(QString());
        form->txtCercaImpA->SetText(QString());
    }
}

// The total sets the chapter's budget against its actual entries: 1000 less 300+500 leaves 200.
// Chapter 11 has a budget of 70 and no actual entry, so the "cons" part is left out of the text
// instead of showing zero.
TEST_P(MovimentiTest, ChapterTotalComparesBudgetAndActual)
{
    Archivio();
    Movimento(0, 10, "1000", 1);
    Movimento(1, 10, "300", 1);
    Movimento(1, 10, "500", 2);
    Movimento(0, 11, "70", 2);
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    form->ckFiltraCapitoli->click();
    EXPECT_FALSE(form->panFiltroCapitoli->isHidden());
    // The current row of sqlFiltro is the chapter that is totalled.
    ASSERT_TRUE(LocateId(form->sqlFiltro, "idCapitolo", 10));
    form->cmdRicalcolaCapitoliClick();
    EXPECT_EQ(form->txtTotaleCapitolo->Text(), QStringLiteral("pre: 1.000,00 cons: 800,00 diff: 200,00"));
    ASSERT_TRUE(LocateId(form->sqlFiltro, "idCapitolo", 11));
    form->cmdRicalcolaCapitoliClick();
    EXPECT_EQ(form->txtTotaleCapitolo->Text(), QStringLiteral("pre: 70,00 diff: 70,00"));
    Chiudi("frmMovimentiConsuntivo");

    // The options come back as stored, the start-from-amount answer (Cancel: no) among them.
    form = Apri("frmMovimentiConsuntivo", false);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->ckFiltraCapitoli->Checked());
    EXPECT_FALSE(form->ckMostraDerivati->Checked());
    EXPECT_FALSE(form->frameMovimenti->ckSaltaData->Checked());
    // The Cancel given at the first opening means not starting from the amount, so the first field
    // is the date.
    EXPECT_EQ(form->PrimoCampo, form->frameMovimenti->txtDataNew);
}

// Two rules for the parts of a split: the entry must use a chapter of type M, and a part needs an
// amount, where zero counts as an amount but an empty one does not.
TEST_P(MovimentiTest, ManualSplitPartsNeedAManualChapterAndAnAmount)
{
    Archivio();
    const int normale = Movimento(1, 10, "100", 1);
    const int diviso = Movimento(1, 12, "100", 2);
    QWidget finestra;
    QLabel stato0;
    QLabel stato1;
    QProgressBar barra;
    // The status goes to these local widgets, whose addresses are handed over; the last line of
    // the case withdraws them before they are destroyed.
    condavero::ImpostaDestinazioneStato(&finestra, &stato0, &stato1, &barra);
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    db::TADOTable* parti = form->tblImportiDerivati.get();

    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", normale));
    EXPECT_FALSE(form->tbsSuddivisione->TabVisible());
    // The split page is hidden for this chapter, so the table is opened by hand to reach the
    // navigator's own refusal.
    parti->Open();
    contesto::test::RispondiMessaggio(Messaggi);
    form->dbnavImportiDerivati->Esegui(condavero::TNavigateBtn::nbInsert);
    // The first message is the question asked at the opening, the second the refusal.
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_NE(Messaggi[1].find("Il Movimento principale deve richiamare un Capitolo di tipo 'Diviso manualmente'!"),
              std::string::npos)
        << Messaggi[1];
    EXPECT_EQ(parti->State(), db::TDataSetState::dsBrowse);

    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", diviso));
    EXPECT_TRUE(form->tbsSuddivisione->TabVisible());
    form->pag->SetActivePage(form->tbsSuddivisione);
    ASSERT_TRUE(parti->Active());
    // No amount is given: the row is not stored, and the user learns it from the status bar rather
    // than from a message.
    parti->Append();
    SetFieldAsInt(parti, "idCapitolo", 10);
    parti->Post();
    support::ProcessEvents();
    EXPECT_EQ(Int("select count(*) from ImportiDerivati"), 0);
    EXPECT_EQ(stato0.text(), QStringLiteral("Suddivisione incompleta non registrata!!!"));
    parti->Append();
    SetFieldAsInt(parti, "idCapitolo", 10);
    // An explicit zero makes the part complete, and it is stored.
    SetFieldAsCurrency(parti, "Importo", db::Currency());
    parti->Post();
    EXPECT_EQ(Int("select count(*) from ImportiDerivati where idMovimento=" + std::to_string(diviso) + " and Importo=0"), 1);

    // The copy stays in insert state until posted. An empty person must be copied as null, not
    // turned into id 0.
    form->cmdDuplicaImpDerClick();
    EXPECT_EQ(parti->State(), db::TDataSetState::dsInsert);
    EXPECT_TRUE(parti->FieldByName("idPersona")->IsNull());
    EXPECT_EQ(GetFieldAsInt(parti, "idCapitolo"), 10);
    parti->Cancel();
    // Leaving the page closes the table that showing it had opened.
    form->pag->SetActivePageIndex(0);
    EXPECT_FALSE(parti->Active());
    condavero::ImpostaDestinazioneStato(nullptr, nullptr, nullptr, nullptr);
}

// The first command replaces the parameters already there: "A=1" is gone and two CRLF-separated
// lines take its place. The second puts the detail on the clipboard with commas for dots
// throughout, in words as in amounts.
TEST_P(MovimentiTest, ScriptPageCommands)
{
    Archivio();
    const int id = Movimento(1, 10, "100", 1);
    Exec("update Movimenti set ParametriScript='A=1',Dettaglio='Totale 1.234,56 al m.c.' where idMovimento=" +
         std::to_string(id));
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    form->cmdSetAcquaClick();
    EXPECT_EQ(Text("select ParametriScript from Movimenti where idMovimento=" + std::to_string(id)),
              "ATTUALE='LETTURA1'\r\nPRECEDENTE='LETTURA2'");
    form->cmdCopiaDettaglioClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Totale 1,234,56 al m,c,"));
}

// A trigger makes the update of the linked invoice fail, so the move breaks off after it has
// begun. Entry, derived entry and invoice must then all stay in account 3; without the trigger all
// three go to account 4.
TEST_P(MovimentiTest, MovingAnEntryIsWholeOrNothing)
{
    Archivio();
    const int base = Movimento(1, 12, "100", 1);
    const int derivato = Movimento(1, 10, "100", 1);
    Exec("update Movimenti set Derivato=1,idMovimentoBase=" + std::to_string(base) + " where idMovimento=" +
         std::to_string(derivato));
    Exec("insert into FattureElettroniche(idMovimento,idGestione) values(" + std::to_string(base) + ",3)");
    // PostgreSQL needs a function for the trigger to call, while SQLite takes the raise inside the
    // trigger itself.
    if (IsPostgres()) {
        sqlEngine->GetConnection()->Execute(
            "create function rifiuta() returns trigger as $$ begin raise exception 'rifiutato'; end $$ language plpgsql");
        sqlEngine->GetConnection()->Execute(
            "create trigger blocca before update on FattureElettroniche for each row execute function rifiuta()");
    } else {
        sqlEngine->GetConnection()->Execute(
            "create trigger blocca before update on FattureElettroniche begin select raise(abort,'rifiutato'); end");
    }
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", base));
    // Reads as entries in account 3, entries in account 4, account of the invoice: "2/0/3" before
    // the move, "0/2/4" after it.
    const auto gestioni = [this] {
        return Text("select count(*) from Movimenti where idGestione=3") + "/" +
               Text("select count(*) from Movimenti where idGestione=4") + "/" +
               Text("select idGestione from FattureElettroniche");
    };
    // Row 1 of the picker is account 4, as the result of the second attempt shows. The message
    // answered next is the failure notice, so the picker has to be queued first.
    ScegliRiga(Titoli, 1);
    contesto::test::RispondiMessaggio(Messaggi);
    form->cmdSpostaClick();
    EXPECT_EQ(gestioni(), "2/0/3");
    ASSERT_EQ(Messaggi.size(), 2u);
    EXPECT_NE(Messaggi[1].find("non è stato spostato"), std::string::npos) << Messaggi[1];
    ASSERT_EQ(Titoli.size(), 1u);
    EXPECT_NE(Titoli[0].find("nella quale spostare il Movimento?"), std::string::npos) << Titoli[0];

    // PostgreSQL wants the table named when a trigger is dropped; SQLite does not accept it.
    sqlEngine->GetConnection()->Execute(IsPostgres() ? "drop trigger blocca on FattureElettroniche" : "drop trigger blocca");
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", base));
    ScegliRiga(Titoli, 1);
    form->cmdSpostaClick();
    EXPECT_EQ(gestioni(), "0/2/4");
    // The form still lists account 3, so an entry that has moved away can no longer be located in
    // it.
    EXPECT_FALSE(LocateId(form->Master(), "idMovimento", base));
}

// Moving and duplicating work on the stored entry, so pending edits must be posted first. If the
// post is refused, the command stops and the edit stays open.
TEST_P(MovimentiTest, MovingOrDuplicatingSavesWhatWasTypedAndKeepsWhatTheRulesRefuse)
{
    Archivio();
    const int spostato = Movimento(1, 10, "100", 1);
    const int rifiutato = Movimento(1, 10, "50", 2);
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    db::TDataSet* master = form->Master();
    const auto noteBrevi = [this](int id) {
        return Text("select NoteBrevi from Movimenti where idMovimento=" + std::to_string(id));
    };

    ASSERT_TRUE(LocateId(master, "idMovimento", spostato));
    support::Type(form->frameMovimenti->txtNoteBrevi, QStringLiteral("scale"));
    // The typed note must still be pending here, otherwise the case would not prove that the move
    // saves it.
    ASSERT_EQ(master->State(), db::TDataSetState::dsEdit);
    ScegliRiga(Titoli, 1);
    form->cmdSpostaClick();
    EXPECT_EQ(Int("select idGestione from Movimenti where idMovimento=" + std::to_string(spostato)), 4);
    EXPECT_EQ(noteBrevi(spostato), "scale");

    // Without a date the entry cannot be saved: it is neither moved nor copied, and keeps what was typed.
    ASSERT_TRUE(LocateId(master, "idMovimento", rifiutato));
    master->Edit();
    SetFieldAsString(master, "NoteBrevi", "androne");
    ClearField(master, "Data");
    const long long movimenti = Int("select count(*) from Movimenti");
    // Both commands are tried on the same open edit: the first refusal must leave it intact for
    // the second.
    for (const auto comando : {&TfrmMovimenti::cmdSpostaClick, &TfrmMovimenti::cmdDuplicaClick}) {
        contesto::test::RispondiMessaggio(Messaggi);
        (form->*comando)();
        EXPECT_NE(Messaggi.back().find("Data"), std::string::npos) << Messaggi.back();
        ASSERT_EQ(master->State(), db::TDataSetState::dsEdit);
        EXPECT_EQ(GetFieldAsString(master, "NoteBrevi").ToStdString(), "androne");
        EXPECT_EQ(GetFieldAsInt(master, "idMovimento"), rifiutato);
    }
    // The count shows that no copy was made, the account that nothing moved, and the null note
    // that the refused edit never reached the archive.
    EXPECT_EQ(Int("select count(*) from Movimenti"), movimenti);
    EXPECT_EQ(Int("select idGestione from Movimenti where idMovimento=" + std::to_string(rifiutato)), 3);
    EXPECT_EQ(noteBrevi(rifiutato), "<null>");
    master->Cancel();
}

// Double-clicking the derived box of a base entry and answering yes turns its derived entries into
// ordinary ones. The note typed on the base must be saved on the way, and the form must stay on
// that entry.
TEST_P(MovimentiTest, ExtractingDerivedEntriesKeepsWhatWasTypedOnTheBaseEntry)
{
    Archivio();
    const int base = Movimento(1, 12, "100", 1);
    const int derivato = Movimento(1, 10, "100", 1);
    Exec("update Movimenti set Derivato=1,idMovimentoBase=" + std::to_string(base) + " where idMovimento=" +
         std::to_string(derivato));
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", base));
    support::Type(form->frameMovimenti->txtNoteBrevi, QStringLiteral("scale"));
    ASSERT_EQ(form->Master()->State(), db::TDataSetState::dsEdit);
    contesto::test::RispondiMessaggio(Messaggi, vcl::IDYES);
    form->frameMovimenti->txtDerivatoDblClick();
    EXPECT_EQ(Int("select Derivato from Movimenti where idMovimento=" + std::to_string(derivato)), 0);
    EXPECT_EQ(Text("select NoteBrevi from Movimenti where idMovimento=" + std::to_string(base)), "scale");
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idMovimento"), base);
}

// After duplicating, the withholding grid has to follow the form to the copy. Checking the row's
// idMovimento matters because the original's row carries the same amounts and would look right.
TEST_P(MovimentiTest, DuplicateShowsTheCopysWithholdingRows)
{
    Archivio();
    const int id = Movimento(1, 10, "1220", 1);
    Exec("update Movimenti set idFornitore=50 where idMovimento=" + std::to_string(id));
    Exec("insert into MovCU(idEsercizio,idMovimento,Imponibile,IVA,CU09) values(2," + std::to_string(id) +
         ",1000,220,200)");
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    contesto::test::RispondiMessaggio(Messaggi, vcl::IDYES);
    form->cmdDuplicaClick();
    const int copia = static_cast<int>(Int("select max(idMovimento) from Movimenti"));
    ASSERT_NE(copia, id);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idMovimento"), copia);
    db::TDataSet* ritenute = Consuntivo(form)->datMovCU->DataSet();
    ASSERT_TRUE(ritenute->Active());
    ASSERT_EQ(ritenute->RecordCount(), 1);
    EXPECT_EQ(GetFieldAsInt(ritenute, "idMovimento"), copia);
    // Currency keeps four decimals as an integer: 200 is 2000000.
    EXPECT_EQ(GetFieldAsCurrency(ritenute, "CU09").Val, 2000000);
}

// The chapter's sign sets the payment button: -1 reads "pagamento", 1 reads "incasso" and also
// offers the receipt, 0 shows neither. Chapter 14 has the same type U as chapter 10, so the type
// cannot be what decides.
TEST_P(MovimentiTest, PaymentCommandsFollowTheChapterSign)
{
    Archivio();
    const struct {
        int capitolo;
        const char* comando;
        bool pagamento;
        bool ricevuta;
    } casi[] = {{10, "pagamento", true, false}, {11, "incasso", true, true}, {14, "", false, false}};
    int numero = 0;
    std::vector<int> ids;
    for (const auto& caso : casi)
        ids.push_back(Movimento(1, caso.capitolo, "10", ++numero));
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(LocateId(form->Master(), "idMovimento", ids[i]));
        EXPECT_EQ(form->cmdPagamento->Caption(), QString::fromLatin1(casi[i].comando)) << casi[i].capitolo;
        EXPECT_EQ(!form->cmdPagamento->isHidden(), casi[i].pagamento) << casi[i].capitolo;
        EXPECT_EQ(!form->cmdRicevuta->isHidden(), casi[i].ricevuta) << casi[i].capitolo;
    }
}

// A receipt number is taken from the account's counter the first time and then kept. The number is
// assigned even though no preview comes up here.
TEST_P(MovimentiTest, ReceiptNumbersComeFromTheCounterOnce)
{
    Archivio();
    const int senza = Movimento(1, 10, "10", 1);
    const int numerata = Movimento(1, 10, "10", 2);
    const int dopo = Movimento(1, 10, "10", 3);
    Exec("update Movimenti set Ricevuta=7 where idMovimento=" + std::to_string(numerata));
    // A preview that creates no form, so each print ends in the "non è disponibile" message, which
    // also names the module that was chosen.
    InstallaAnteprima([](const CreaStampa&, int) -> vcl::TForm* { return nullptr; });
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    const auto ricevuta = [&](int id) {
        EXPECT_TRUE(LocateId(form->Master(), "idMovimento", id));
        // Queued at each call, since every print here ends with a message; the receipt number is
        // read after the command.
        contesto::test::RispondiMessaggio(Messaggi);
        Consuntivo(form)->cmdRicevutaClick();
        return Int("select Ricevuta from Movimenti where idMovimento=" + std::to_string(id));
    };
    EXPECT_EQ(ricevuta(senza), 8) << "no counter yet: the one made starts at the highest receipt held";
    EXPECT_EQ(ricevuta(numerata), 7) << "a receipt keeps its number";
    // Once the counter exists it alone decides: set back to 4 it gives 5, although 7 and 8 are
    // already in use.
    Exec("update ContatoriGestione set Valore=4 where Contatore='R' and idGestione=3");
    EXPECT_EQ(ricevuta(dopo), 5);
    EXPECT_EQ(Messaggi.back(), "Questa stampa non è disponibile.\n\nmodulo: clsStampaGridRicevuta");

    Exec("update Condomini set idModuloRicevute=3 where idCondominio=1");
    const int conModulo = Movimento(1, 10, "10", 4);
    // The entry was written while the form was open, so the list must be read again before it can
    // be located.
    form->actRefresh->trigger();
    EXPECT_EQ(ricevuta(conModulo), 0) << "a template prints without numbering";
    EXPECT_EQ(Messaggi.back(), "Questa stampa non è disponibile.\n\nmodulo: clsStampaWordModuliAvvisi");
    InstallaAnteprima(nullptr);
}

// Duplicating a bank registration copies what describes the payment (amount, account, reason,
// description, tax code) and drops what ties the original to its place: its code, statement row,
// transfer link, value date, number and flags.
TEST_P(MovimentiTest, DuplicatedRegistrationIsNewUnverifiedAndUnlinked)
{
    Archivio({"insert into Conti(idConto,idCondominio,Nome,Tipo,Saldo) values(30,1,'Banca',0,0)",
              "insert into Causali(idCausale,Nome,Segno,bRitenuta,bSaldo) values(40,'Pagamento fornitore',-1,0,0)"});
    const int id = Movimento(1, 10, "100", 1);
    // The fields that must not be copied are filled on purpose; left empty, they would look right
    // in the copy even if they had been carried over.
    Exec("insert into MovCC(idEsercizio,idMovimento,idConto,idCausale,Data,Valuta,Importo,Codice,Descrizione,"
         "Progressivo,Derivato,Verificato,CodiceTributoF24,idRigaEstratto,idMovCCGiro) values(2," +
         std::to_string(id) + ",30,40,'2025-03-02','2025-03-04',100,'A12','Bonifico',5,1,1,'1040',9,8)");
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    db::TDataSet* registrazioni = Consuntivo(form)->datMovCC->DataSet();
    ASSERT_TRUE(registrazioni->Active());
    ASSERT_EQ(registrazioni->RecordCount(), 1);
    Consuntivo(form)->cmdDuplicaRegistroClick();
    ASSERT_EQ(Int("select count(*) from MovCC"), 2);
    // The tail shared by the queries below; the highest id is the copy.
    const std::string nuova = "from MovCC where idMovCC=(select max(idMovCC) from MovCC)";
    EXPECT_EQ(Text("select Importo*100 " + nuova), Text("select Importo*100 from MovCC where Codice='A12'"));
    EXPECT_EQ(Int("select idConto " + nuova), 30);
    EXPECT_EQ(Int("select idCausale " + nuova), 40);
    EXPECT_EQ(Int("select idMovimento " + nuova), id);
    EXPECT_EQ(Text("select Descrizione " + nuova), "Bonifico");
    EXPECT_EQ(Text("select CodiceTributoF24 " + nuova), "1040");
    for (const char* campo : {"Codice", "idRigaEstratto", "idMovCCGiro", "Valuta"})
        EXPECT_EQ(Text(std::string("select ") + campo + " " + nuova), "<null>") << campo;
    // Not the copied number: the one after the last of the register of its day, the only one there.
    EXPECT_EQ(Int("select idEsercizioReg " + nuova), 2);
    EXPECT_EQ(Int("select Progressivo " + nuova), 1);
    // Null and 0 both count as not verified, and likewise as not derived.
    EXPECT_EQ(Int("select coalesce(Verificato,0) " + nuova), 0);
    EXPECT_EQ(Int("select coalesce(Derivato,0) " + nuova), 0);
}

// Supplier 51 has no type, and the percentages for the proposal come with the type, so the command
// can only explain what is needed.
TEST_P(MovimentiTest, WithholdingProposalNeedsASupplierType)
{
    Archivio();
    const int id = Movimento(1, 10, "100", 1);
    Exec("update Movimenti set idFornitore=51 where idMovimento=" + std::to_string(id));
    TfrmMovimenti* form = Apri("frmMovimentiConsuntivo");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(LocateId(form->Master(), "idMovimento", id));
    contesto::test::RispondiMessaggio(Messaggi);
    Consuntivo(form)->cmdCalcolaPercentualiClick();
    EXPECT_EQ(Messaggi.back(), "Verifica di aver selezionato il Fornitore e che quest'ultimo abbia una Tipologia "
                               "configurata adeguatamente.");
}

// Changing account closes the open entry form. When reopened it shows the new account, with the
// chapter filter still ticked from its stored options.
TEST_P(MovimentiTest, AnotherManagementAccountClosesTheEntryFormsWhichReopenOnItWithTheirFilter)
{
    Archivio();
    // Entries exist in account 4 alone, so with account 3 current the form has none to list.
    Movimento(1, 11, "100", 1, 4);
    Movimento(0, 11, "100", 1, 4);
    for (const char* nome : {"frmMovimentiConsuntivo", "frmMovimentiPreventivo"}) {
        // The previous round ended on account 4.
        ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
        TfrmMovimenti* form = Apri(nome);
        ASSERT_NE(form, nullptr) << nome;
        form->ckFiltraCapitoli->click();
        // The switch closes the form while the chapter list is reread without its chapters: nothing may fail.
        std::ostringstream traccia;
        // Standard output is captured, because an error traced there during the switch would not
        // make the case fail by itself.
        std::streambuf* const salvato = std::cout.rdbuf(traccia.rdbuf());
        const bool impostata = Gestione.ImpostaGestioneCorrente(4);
        support::ProcessEvents();
        // Restored before the first ASSERT: leaving the test earlier would keep std::cout writing
        // to a local stream that no longer exists.
        std::cout.rdbuf(salvato);
        ASSERT_TRUE(impostata);
        EXPECT_EQ(traccia.str(), "") << nome;
        EXPECT_EQ(IstanzaForm(clsString(nome)), nullptr) << nome;

        // No question is expected, since the first opening stored the answer.
        form = Apri(nome, false);
        ASSERT_NE(form, nullptr) << nome;
        EXPECT_EQ(form->lbDati->Caption(), QStringLiteral("dati riparto: Straordinaria")) << nome;
        EXPECT_TRUE(form->ckFiltraCapitoli->Checked()) << nome;
        // Choosing chapter 11 in the filter leaves its single entry of this account and type.
        ASSERT_TRUE(LocateId(form->sqlFiltro, "idCapitolo", 11)) << nome;
        EXPECT_EQ(form->Master()->RecordCount(), 1) << nome;
        EXPECT_EQ(GetFieldAsInt(form->Master(), "idGestione"), 4) << nome;
        Chiudi(nome);
    }
}

// An entry held by another account is still shown by its id: the current account changes from 3 to
// 4 and the form opens on it. The second argument is the page to bring up.
TEST_P(MovimentiTest, ShowingAnEntryByIdSwitchesTheManagementAccount)
{
    Archivio();
    const int altrove = Movimento(1, 10, "100", 1, 4);
    // The form is opened by MostraMovimento and not by Apri, so the first-start question needs its
    // answer here.
    contesto::test::RispondiMessaggio(Messaggi, vcl::IDCANCEL);
    EXPECT_TRUE(MostraMovimento(altrove, 3));
    EXPECT_EQ(Gestione.idGestione, 4);
    auto* form = dynamic_cast<TfrmMovimenti*>(IstanzaForm(clsString("frmMovimentiConsuntivo")));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "idMovimento"), altrove);
    EXPECT_EQ(form->pag->ActivePageIndex(), 3);
    contesto::test::RispondiMessaggio(Messaggi);
    // The archive holds a single entry, so an id 100 higher does not exist; the call tells the
    // user and returns false.
    EXPECT_FALSE(MostraMovimento(altrove + 100, 0));
    EXPECT_EQ(Messaggi.back(), "Movimento non trovato!");
}

}  // namespace
}  // namespace movimenti::test
