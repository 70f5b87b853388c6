/*
 * Tests the record card form, TfrmMDIScheda, against a real database: opening and closing, layout,
 * grid keys, locks, access rights and the code search. MdiTest fills Condomini with three rows and
 * leaves the table closed, and the small form classes below hand it to the base card, which opens
 * it. Modal boxes are answered by handlers queued before the action that raises them, and the
 * texts they collect are compared afterwards. Rights, state and module tables are set through Env
 * and Contesto, mostly before the form's AfterConstruction, since the card reads several of them
 * while it is being set up.
 */
#include "FormsFixture.h"

#include "screen/common/FormMessaggio.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "screen/common/forms/ErroriDati.h"
#include "screen/common/forms/Mdi.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornButton.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/ExtCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/platform/vcl/TabBar.h"
#include "tests/support/GuiTest.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QStringList>

#include <functional>
#include <memory>

using namespace condavero;

namespace formstest {
namespace {

TEST(CodiceSchedaTest, CodesAndTheirSearch)
{
    // These pairs are checked in both directions, from number to code and back.
    const std::pair<int, const char*> codes[] = {{1, "OB"}, {26, "NAA"}, {123, "SDT"}, {1000, "UALM"}};
    for (const auto& [id, code] : codes) {
        EXPECT_EQ(CodiceScheda(id).ToStdString(), code);
        EXPECT_EQ(IdDaCodiceScheda(vornbase::clsString::FromStdString(code)), id) << code;
    }
    // Case does not matter, and an answer that starts with digits is read as the number itself, so
    // "12abc" gives 12. ADT differs from the valid SDT only in its first letter and gives 0, so a
    // code whose letters do not agree is refused rather than taken for a near one. Zero also
    // stands for an empty or meaningless answer.
    const std::pair<const char*, int> searches[] = {{"sdt", 123}, {"ADT", 0}, {"N", 0}, {"123", 123}, {"12abc", 12},
                                                    {"", 0}, {"?", 0}};
    for (const auto& [answer, id] : searches)
        EXPECT_EQ(IdDaCodiceScheda(vornbase::clsString::FromStdString(answer)), id) << answer;
}

// A record card over the condominiums, as the business forms build one.
class TfrmProva : public TfrmMDIScheda {
public:
    // The name matters beyond the test: the card's stored options are found under "FormOptions."
    // followed by it. The table is borrowed, so it must outlive the form.
    explicit TfrmProva(db::TADOTable* table) : table_(table) { SetName(QStringLiteral("frmProva")); }
    void FormCreate() override
    {
        // The data set is registered before the base FormCreate runs, because the base works on
        // what has been registered by then.
        RegistraDataSet(table_);
        TfrmMDIScheda::FormCreate();
    }
    // Records the step instead of moving anything, so a test can tell which moves got past the
    // question.
    void RiordinaRiga(int step) override { Spostamenti.push_back(step); }
    std::vector<int> Spostamenti;

private:
    db::TADOTable* table_;
};

// A card with its own commands: a button that writes by statement, declared as writing, one that only reads, and an
// action of the form declared as writing whose handler the form gives after.
class TfrmProvaComandi : public TfrmProva {
public:
    TfrmProvaComandi(db::TADOTable* table, db::TADOConnection* connection) : TfrmProva(table)
    {
        using enum TipoRiga;
        // ComponiForm puts the address of each new button into the member given by .in, so
        // cmdRinomina and cmdConta are usable once the constructor ends. The connection is
        // captured as a pointer and must outlive the form.
        ComponiForm(panGenerali, datMaster.get(), Colonna({Modulo({
            {Comando, "cmdRinomina", "rinomina", {}, {.in = &cmdRinomina, .clic = [connection] {
                connection->Execute("update Condomini set Nome='Rinominato'");
            }, .scrive = true}},
            {Comando, "cmdConta", "conta", {}, {.in = &cmdConta, .clic = [this] { ++Conteggi; }}},
        })}));
        actSvuota = actMdi->Add(QStringLiteral("actSvuota"), QStringLiteral("svuota"));
        // The declaration comes before the handler on purpose: the refusal has to hold for an
        // OnExecute assigned later too.
        DichiaraScrittura(actSvuota);
        actSvuota->OnExecute = [connection](QObject*) { connection->Execute("delete from Condomini"); };
    }
    vcl::TButton* cmdRinomina = nullptr;
    vcl::TButton* cmdConta = nullptr;
    vcl::TAction* actSvuota = nullptr;
    int Conteggi = 0;
};

class MdiTest : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be tested again
        // here before the connection is used.
        if (IsSkipped())
            return;
        for (const char* nome : {"Via Roma 1", "Corso Italia 7", "Piazza Duomo 3"})
            Connection.Execute(std::string("insert into Condomini (Nome) values ('") + nome + "')");
        Condomini.SetConnection(&Connection);
        Condomini.SetTableName("Condomini");
        Condomini.Name = "tblCondomini";
        // Sends a post refused by the database to the message box, which
        // RefusedPostAndDeleteAreShown reads.
        Condomini.OnPostError = MostraErroreDati;
    }

    // Shortcut for a card with default settings. Tests that must set a caption, a size, a width or
    // HelpKeyword before AfterConstruction build the form themselves.
    std::unique_ptr<TfrmProva> Apri()
    {
        auto form = std::make_unique<TfrmProva>(&Condomini);
        form->AfterConstruction();
        support::Activate(form.get());
        return form;
    }

    // Answers the next box with `result`, keeping its text.
    void RispondiBox(int result, std::vector<QString>& texts)
    {
        // The handler keeps a reference to the vector, so the vector must live until the box has
        // been answered. Several calls in a row queue several answers, used in the order they were
        // given.
        support::Answer([result, &texts](vcl::TModalCall& call) {
            auto* dialog = dynamic_cast<TfrmMessaggio*>(call.Window);
            // A box that is not a TfrmMessaggio still leaves its text, taken from the call itself.
            texts.push_back(dialog != nullptr ? dialog->lblMessaggio->Caption() : call.Text);
            return result;
        });
    }

    db::TADOTable Condomini;
};

TEST_P(MdiTest, RecordCardOpensItsDataSetsAndKeepsItsWidths)
{
    // Stored before the card opens, because the widths are applied on opening. The three values
    // are one good width, a zero and one with a stray letter, and each is expected to be handled
    // differently.
    EXPECT_TRUE(Env->App->WriteSetting(vornbase::clsString::FromStdString("FormOptions.frmProva"),
                                       CodificaOpzioni("dbg.GridWidths=120\t0\t97x")));
    std::unique_ptr<TfrmProva> form = Apri();
    EXPECT_TRUE(Condomini.Active());
    EXPECT_EQ(Condomini.Tag, 1) << "opened through the shared opening";
    ASSERT_NE(form->txtId->Field(), nullptr);
    EXPECT_EQ(QString::fromStdString(form->txtId->Field()->FieldName()).toLower(), QStringLiteral("idcondominio"));
    const int first = Condomini.FieldByName("IdCondominio")->AsInteger();
    // The header says what its figures are: "scheda n. 1  codice OB", never a bare "1 OB".
    const QString codice = QStringLiteral("codice ") + ToQt(CodiceScheda(first));
    EXPECT_EQ(form->lblIdHex->Caption(), codice);
    EXPECT_EQ(form->lblScheda->Caption(), QStringLiteral("scheda n."));
    EXPECT_TRUE(form->lblScheda->isVisibleTo(form.get()));
    // A new record has no id yet, and so no code.
    Condomini.Append();
    support::ProcessEvents();
    EXPECT_TRUE(form->lblIdHex->Caption().isEmpty()) << form->lblIdHex->Caption().toStdString();
    EXPECT_FALSE(form->lblScheda->isVisibleTo(form.get()));
    Condomini.Cancel();
    support::ProcessEvents();
    EXPECT_EQ(form->lblIdHex->Caption(), codice);
    EXPECT_TRUE(form->lblScheda->isVisibleTo(form.get()));

    const int columns = form->dbg->ColumnCount();
    ASSERT_GT(columns, 2);
    EXPECT_EQ(form->dbg->columnWidth(0), 120);
    // The stored text is read back after opening: it now holds one width for each grid column,
    // although only three values were written.
    const std::string stored =
        DecodificaOpzioni(Env->App->ReadSetting(vornbase::clsString::FromStdString("FormOptions.frmProva"), {}));
    // Takes what follows the equals sign and splits it at the tabs, so "dbg.GridWidths=120\t0"
    // would give "120" and "0".
    const QStringList widths = QString::fromStdString(stored).section(QLatin1Char('='), 1).split(QLatin1Char('\t'));
    EXPECT_EQ(widths.size(), columns) << stored;
    EXPECT_EQ(widths.value(0), QStringLiteral("120"));
    EXPECT_GE(widths.value(1).toInt(), 15) << "a stored 0 takes the width of the field's type";
    EXPECT_NE(widths.value(2), QStringLiteral("97")) << "a width not read whole is none, never its first digits";
    support::Grab(form.get(), QStringLiteral("frm-mdi-scheda"));

    // The record code search moves to the record it names.
    Condomini.Last();
    // The id is taken from the last record and the table is then sent back to the first, so the
    // search has to move for the check to hold.
    const int last = Condomini.FieldByName("IdCondominio")->AsInteger();
    Condomini.First();
    support::Answer([&](vcl::TModalCall& call) {
        call.Value = ToQt(CodiceScheda(last)).toLower();
        return vcl::IDOK;
    });
    form->txtIdClick();
    EXPECT_EQ(Condomini.FieldByName("IdCondominio")->AsInteger(), last);

    // Stato 2 locks budget entries and instalments, not actual ones; 5 locks those too.
    Contesto->Stato = 2;
    // The same table is registered under one module name after another, since the lock depends on
    // which module table the card shows. Each Clear removes the earlier name, which would
    // otherwise go on deciding the result.
    Contesto->Tabelle["tblRate"] = &Condomini;
    EXPECT_TRUE(form->SchedaBloccata());
    Contesto->Tabelle.clear();
    Contesto->Tabelle["tblMovimentiPreventivo"] = &Condomini;
    EXPECT_TRUE(form->SchedaBloccata());
    Contesto->Tabelle.clear();
    Contesto->Tabelle["tblMovimentiConsuntivo"] = &Condomini;
    EXPECT_FALSE(form->SchedaBloccata());
    Contesto->Stato = 5;
    EXPECT_TRUE(form->SchedaBloccata());
    const int count = Condomini.RecordCount();
    // Called directly, so it is the method itself that must respect the lock, whatever the button
    // shows.
    form->actInserisciExecute();
    EXPECT_EQ(Condomini.State(), db::TDataSetState::dsBrowse) << "a locked card inserts nothing";
    EXPECT_EQ(Condomini.RecordCount(), count);
    // With no module table registered the card is no longer locked, although Stato is still 5; the
    // moves and the insertion below rely on this.
    Contesto->Tabelle.clear();

    // The move question comes once per opening; No leaves it to be asked again.
    std::vector<QString> questions;
    // Three moves and two answers: the first is refused and not recorded, the second is accepted,
    // and the third runs without asking. Spostamenti therefore holds 1 and -1, not 1, 1 and -1.
    RispondiBox(vcl::IDNO, questions);
    form->SpostaRiga(1);
    RispondiBox(vcl::IDYES, questions);
    form->SpostaRiga(1);
    form->SpostaRiga(-1);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions.front(), QStringLiteral("Vuoi spostare la riga?\n\nNB: potrebbero venire rinumerate tutte!"));
    EXPECT_EQ(form->Spostamenti, std::vector<int>({1, -1}));

    // Enter on the last column of the last record appends.
    Condomini.Last();
    form->dbg->setFocus();
    // RecNo counts from 1 and model rows from 0, so the last of three records is row 2; columns -
    // 1 is the last column in the same way.
    form->dbg->setCurrentIndex(form->dbg->model()->index(Condomini.RecNo() - 1, columns - 1));
    QChar enter(13);
    form->dbgKeyPress(form->dbg, enter);
    EXPECT_EQ(Condomini.State(), db::TDataSetState::dsInsert);
    // Drops the row just appended, so that the count returns to its earlier value and the form
    // closes with nothing pending.
    form->actCancelExecute();
    EXPECT_EQ(Condomini.RecordCount(), count);

    // The form is destroyed here rather than at the end of the test, so that the table can be
    // checked after its release.
    form.reset();
    EXPECT_EQ(Condomini.Tag, 0) << "released on destroy";
    EXPECT_FALSE(Condomini.Active());
}

// The form's name is centred left of the record's id, never drawn under it.
TEST_P(MdiTest, TheFormNameStaysClearOfTheRecordId)
{
    auto form = std::make_unique<TfrmProva>(&Condomini);
    // The caption is given before AfterConstruction, which carries it into the label. The panel's
    // own caption must end up empty, or the name would be drawn twice.
    form->SetCaption(QStringLiteral("Proprietari ed Affittuari"));
    form->resize(900, 500);
    form->AfterConstruction();
    support::Activate(form.get());
    EXPECT_EQ(form->lblFormName->Caption(), QStringLiteral("Proprietari ed Affittuari"));
    EXPECT_TRUE(form->panFormName->Caption().isEmpty());
    const QRect nome = form->lblFormName->geometry();
    EXPECT_LE(nome.right(), form->panIdRecord->geometry().left());
    // The label must be at least as wide as its text in its own font, so the name is not cut to
    // keep it clear of the id.
    EXPECT_GE(nome.width(), QFontMetrics(form->lblFormName->font()).horizontalAdvance(form->lblFormName->Caption()));
}

// Each command of the bar shows a picture of its own above its caption, taken from the form's tool-bar pictures.
TEST_P(MdiTest, TheCommandsShowTheirPictures)
{
    std::unique_ptr<TfrmProva> form = Apri();
    ASSERT_EQ(form->Pulsanti.size(), 11U);
    std::vector<QImage> figure;
    for (TVornButton* pulsante : form->Pulsanti) {
        const std::string nome = pulsante->Name().toStdString();
        ASSERT_NE(pulsante->Action(), nullptr) << nome;
        EXPECT_EQ(pulsante->ImageList(), form->imgToolBar) << nome;
        EXPECT_GE(pulsante->Action()->ImageIndex(), 0) << nome;
        EXPECT_FALSE(pulsante->Picture().isNull()) << nome;
        // boundedTo takes the smaller of each side, so the sizes agree only when neither side is
        // above 24: 24x20 stays 24x20, while 32x20 would become 24x20 and fail.
        EXPECT_EQ(pulsante->Picture().size().boundedTo(QSize(24, 24)), pulsante->Picture().size()) << nome;
        EXPECT_FALSE(pulsante->Caption().isEmpty()) << nome;
        // Room for a picture of 24 pixels and the caption below it, with something left over.
        EXPECT_GT(pulsante->height(), 24 + pulsante->CaptionHeight()) << nome;
        const QImage figura = pulsante->Picture().toImage();
        // Compares each picture with those before it, so two commands sharing one are found
        // wherever they stand in the bar.
        for (const QImage& altra : figure)
            EXPECT_NE(altra, figura) << nome << ": one picture per command";
        figure.push_back(figura);
    }
    EXPECT_LE(form->Pulsanti.back()->geometry().bottom(), 600) << "the eleven fit a card of usual height";
    support::Grab(form.get(), QStringLiteral("frm-mdi-comandi"));
}

// The card's tabs stand on several rows when the settings ask for it, else on one row that scrolls.
TEST_P(MdiTest, TheSettingsChooseTabsOnSeveralRows)
{
    // Leaves exactly one settings row, so that the update in the loop changes the row the table
    // reads.
    Connection.Execute("delete from Defaults");
    Connection.Execute("insert into Defaults (bTipoTabs) values (0)");
    db::TADOTable defaults;
    defaults.SetConnection(&Connection);
    defaults.SetTableName("Defaults");
    // The map keeps a plain pointer to a local table, which is why it is cleared before the test
    // ends.
    Contesto->Tabelle["tblDefaults"] = &defaults;
    for (const bool righe : {true, false}) {
        Connection.Execute(std::string("update Defaults set bTipoTabs=") + (righe ? "1" : "0"));
        // The update goes straight to the database; reopening makes the table read the new value
        // before the next card is built.
        defaults.Close();
        defaults.Open();
        std::unique_ptr<TfrmProva> form = Apri();
        for (const char* pagina : {"Opzioni", "Servizi", "Polizze", "Conti", "Altro", "Note", "Allegati"})
            form->pag->AddPage(QString::fromLatin1(pagina), QString::fromLatin1(pagina));
        // Narrow enough that the tabs cannot stand side by side, which makes the two layouts
        // differ: several rows without scroll buttons, or one row with them.
        form->panTab->SetWidth(260);
        support::ProcessEvents();
        EXPECT_EQ(form->pag->MultiLine(), righe);
        EXPECT_EQ(form->pag->usesScrollButtons(), !righe);
        EXPECT_EQ(form->pag->ActivePageIndex(), 0);
        // The base tab bar type has no RowCount, hence the cast. The comparison works both ways:
        // more than one row when the setting is on, a single one when it is off.
        EXPECT_EQ(static_cast<vcl::TTabBar*>(form->pag->tabBar())->RowCount() > 1, righe);
    }
    Contesto->Tabelle.clear();
}

// The bar between the list and the card: the card keeps the width a form gives it, dragging the bar changes it
// and the list takes the rest.
TEST_P(MdiTest, TheSplitterResizesTheCardAgainstTheList)
{
    auto form = std::make_unique<TfrmProva>(&Condomini);
    // Set before AfterConstruction to show that building the card keeps a width chosen by the
    // form.
    form->panTab->SetWidth(560);
    form->resize(1000, 500);
    form->AfterConstruction();
    support::Activate(form.get());
    ASSERT_NE(form->splitRighMDI, nullptr);
    EXPECT_EQ(form->splitRighMDI->Target(), form->panTab);
    EXPECT_EQ(form->panTab->Width(), 560);
    const QRect lista = form->panGrigliaAiuto->geometry();
    const QRect barra = form->splitRighMDI->geometry();
    const QRect scheda = form->panTab->geometry();
    // QRect::right() is the last pixel inside, left + width - 1, so adding 1 gives the first pixel
    // of the neighbour. Together the three checks prove that list, bar and card touch without gaps
    // and reach the form's right edge.
    EXPECT_EQ(lista.right() + 1, barra.left());
    EXPECT_EQ(barra.right() + 1, scheda.left());
    EXPECT_EQ(scheda.right() + 1, form->contentsRect().right() + 1);

    // Plays a whole mouse drag on the bar: press at its centre, move by dx, release at the same
    // point. The start is worked out again on each call, as the earlier drags have moved the bar.
    // A negative dx goes left and widens the card.
    const auto drag = [&](int dx) {
        vcl::TSplitter* bar = form->splitRighMDI;
        const QPoint start = bar->rect().center();
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), QPointF(bar->mapToGlobal(at)), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(dx, 0), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, start + QPoint(dx, 0), Qt::NoButton);
    };
    const int lunga = form->panGrigliaAiuto->Width();
    // The card gains what the list loses: 560 + 100 = 660, and the list is 100 narrower.
    drag(-100);
    EXPECT_EQ(form->panTab->Width(), 660);
    EXPECT_EQ(form->panGrigliaAiuto->Width(), lunga - 100);
    EXPECT_EQ(form->splitRighMDI->geometry().right() + 1, form->panTab->Left());
    // Both drags go far beyond the form's width of 1000, so each one ends at a limit and not at
    // the mouse position.
    drag(2000);
    EXPECT_EQ(form->panTab->Width(), form->splitRighMDI->MinSize) << "never dragged out of sight";
    drag(-5000);
    EXPECT_EQ(form->panGrigliaAiuto->Width(), form->splitRighMDI->MinSize) << "the list keeps its least width";
}

// A grid with row selection selects whole rows and marks the current one in its indicator column.
TEST_P(MdiTest, RowSelectGridSelectsWholeRows)
{
    std::unique_ptr<TfrmProva> form = Apri();
    TVornDBGrid* grid = form->dbg;
    EXPECT_TRUE(grid->verticalHeader()->isHidden());
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectItems);
    grid->SetOptions(vcl::dgRowSelect | vcl::dgIndicator);
    EXPECT_FALSE(grid->verticalHeader()->isHidden());
    // Only one cell is made current, yet the selection must hold as many cells as there are
    // columns.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), grid->model()->columnCount());
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(1, {}));
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers) << "the cells are not edited in place";
    // The mark stands on row 1, the current one, and row 0 has none.
    EXPECT_EQ(grid->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
    EXPECT_TRUE(grid->model()->headerData(0, Qt::Vertical).toString().isEmpty());
    // Clearing the options must undo both effects, hiding the indicator and giving the cells back
    // their editing, so no state is left over from row selection.
    grid->SetOptions(0);
    EXPECT_TRUE(grid->verticalHeader()->isHidden());
    EXPECT_NE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_P(MdiTest, RefusedPostAndDeleteAreShown)
{
    std::unique_ptr<TfrmProva> form = Apri();
    std::vector<QString> texts;
    RispondiBox(vcl::IDNO, texts);
    form->actDeleteExecute();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], QStringLiteral("Sei proprio sicuro di voler CANCELLARE COMPLETAMENTE la scheda selezionata "
                                       "dall'archivio 'Condomini'?"));
    // Counted in the database and not in the table, to show that answering No deleted nothing.
    EXPECT_EQ(Count("select count(*) from Condomini"), 3);

    // With the table renamed, the rows already loaded can still be edited, but writing them fails
    // in the database. This gives a real error on both backends without any special data.
    Connection.Execute("alter table Condomini rename to CondominiAltrove");
    Condomini.Edit();
    Condomini.FieldByName("Nome")->SetAsString("Via Verdi 2");
    texts.clear();
    RispondiBox(vcl::IDOK, texts);
    form->actConfermaExecute();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Verificare i dati inseriti\n\n"))) << texts[0].toStdString();
    // The fixed opening is 28 characters long, 26 letters and spaces plus two line ends, so a
    // longer text means that the database's own message follows it.
    EXPECT_GT(texts[0].size(), 28);
    EXPECT_EQ(Condomini.State(), db::TDataSetState::dsEdit) << "the post is abandoned, the record stays in edit";

    form->actCancelExecute();
    texts.clear();
    // Two boxes are expected here: Yes confirms the deletion, then OK dismisses the error it
    // meets.
    RispondiBox(vcl::IDYES, texts);
    RispondiBox(vcl::IDOK, texts);
    form->actDeleteExecute();
    ASSERT_EQ(texts.size(), 2u) << "the question, then the error";
    EXPECT_FALSE(texts[1].isEmpty());
    // The refused deletion must leave the row in the open table as well.
    EXPECT_EQ(Condomini.RecordCount(), 3);
    Connection.Execute("alter table CondominiAltrove rename to Condomini");
}

// A card closed, or the program left, with a row typed and not confirmed: the user chooses to confirm it, drop it or
// stay on the card; a card without edits closes without a question.
TEST_P(MdiTest, ClosingACardWithUnconfirmedEditsAsksFirst)
{
    std::unique_ptr<TfrmProva> form = Apri();
    form->SetCaption(QStringLiteral("Condomini"));
    std::vector<QString> texts;
    // No answer is queued for this call or the next one, since neither may open a box.
    EXPECT_TRUE(form->CloseQuery());
    EXPECT_TRUE(texts.empty());
    // A row put in edit and left as it was: nothing asked, the row browsed again.
    Condomini.First();
    Condomini.Edit();
    EXPECT_TRUE(form->CloseQuery());
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(Condomini.State(), db::TDataSetState::dsBrowse);
    // Leaves the first record in edit with a changed name, the state in which closing has to ask.
    const auto scrivi = [this](const char* nome) {
        Condomini.First();
        Condomini.Edit();
        Condomini.FieldByName("Nome")->SetAsString(nome);
    };

    scrivi("Via Verdi 2");
    // Cancel refuses the closing and keeps the edit as it was, so the next step can answer Yes for
    // the same typed row without writing it again.
    RispondiBox(vcl::IDCANCEL, texts);
    EXPECT_FALSE(form->CloseQuery());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], QString::fromUtf8("In \"Condomini\" ci sono dati inseriti o modificati e non ancora "
                                          "confermati.\n\nLi confermo prima di chiudere?"));
    EXPECT_EQ(Condomini.State(), db::TDataSetState::dsEdit);

    RispondiBox(vcl::IDYES, texts);
    EXPECT_TRUE(form->CloseQuery());
    EXPECT_EQ(Count("select count(*) from Condomini where Nome='Via Verdi 2'"), 1);

    scrivi("Via Bianchi 9");
    // No lets the card close and drops the typed name, which must not reach the database.
    RispondiBox(vcl::IDNO, texts);
    EXPECT_TRUE(form->CloseQuery());
    EXPECT_EQ(Condomini.State(), db::TDataSetState::dsBrowse);
    EXPECT_EQ(Count("select count(*) from Condomini where Nome='Via Bianchi 9'"), 0);
    // One question for each of the three closings with changed data, and none for the two before
    // them.
    EXPECT_EQ(texts.size(), 3u);
}

// The writing actions of a record card, as the tool bar and the card's pages reach them.
struct AzioneScrive {
    const char* Nome;
    // A plain function pointer is enough because the lambdas below capture nothing; this also lets
    // the table be constexpr.
    void (*Esegui)(TfrmProva&);
};

// Each entry calls the form's method directly and so passes by the disabled state of buttons and
// actions. A new writing action of the card belongs here, so that its refusal is tested with the
// others.
constexpr AzioneScrive kAzioniScrivono[] = {
    {"conferma", [](TfrmProva& form) { form.actConfermaExecute(); }},
    {"inserisci", [](TfrmProva& form) { form.actInserisciExecute(); }},
    {"elimina", [](TfrmProva& form) { form.actDeleteExecute(); }},
    {"muovi giu'", [](TfrmProva& form) { form.SpostaRiga(1); }},
    {"inserisci scheda", [](TfrmProva& form) { form.actInserisciSchedaExecute(); }},
    {"elimina scheda", [](TfrmProva& form) { form.actDeleteSchedaExecute(); }},
    {"conferma scheda", [](TfrmProva& form) { form.actConfermaSchedaExecute(); }},
    {"invio sull'ultima cella", [](TfrmProva& form) {
         // Enter in the last cell of the last record appends a row, so it writes without any
         // command being pressed.
         db::TDataSet* righe = form.dbg->DataSource()->DataSet();
         righe->Last();
         form.dbg->setCurrentIndex(form.dbg->model()->index(righe->RecNo() - 1, form.dbg->ColumnCount() - 1));
         QChar invio(13);
         form.dbgKeyPress(form.dbg, invio);
     }},
};

TEST_P(MdiTest, UnderReadingOnlyEveryWritingActionIsRefusedAndTheRowsStay)
{
    const QString prima = QStringLiteral("Corso Italia 7,Piazza Duomo 3,Via Roma 1");
    // Reads the names with a query of its own, so the result shows the rows in the database and
    // not those held by the form's table. The order by makes it comparable with the fixed text.
    const auto nomi = [this] {
        QStringList righe;
        db::TADOQuery query;
        query.SetConnection(&Connection);
        query.SetSQL("select Nome from Condomini order by Nome");
        query.Open();
        for (; !query.Eof(); query.Next())
            righe << QString::fromStdString(query.FieldByName("Nome")->AsString());
        return righe.join(QLatin1Char(','));
    };
    // The letter of the right counts the same in upper and lower case.
    for (const char* diritto : {"R", "r"}) {
        SCOPED_TRACE(diritto);
        Env->App->Rights.Clear();
        Env->App->Rights.AddEntry(vornbase::clsString("Condomini"), vornbase::clsString(diritto));
        {
            auto form = std::make_unique<TfrmProva>(&Condomini);
            // HelpKeyword is the name under which the card looks up its right, so it must match
            // the entry added above and be set before AfterConstruction.
            form->HelpKeyword = QStringLiteral("Condomini");
            form->AfterConstruction();
            support::Activate(form.get());
            EXPECT_TRUE(form->SoloLettura());
            for (vcl::TAction* action :
                 {form->actConferma, form->actInserisci, form->actDelete, form->actMoveUp, form->actMoveDown})
                EXPECT_FALSE(action->Enabled()) << action->Caption().toStdString();
            EXPECT_TRUE(form->actRefresh->Enabled());
            EXPECT_TRUE(form->actSeguente->Enabled());
            for (const AzioneScrive& azione : kAzioniScrivono) {
                SCOPED_TRACE(azione.Nome);
                std::vector<QString> texts;
                // Yes is the answer that would let a deletion or a move go ahead, so a missing
                // refusal would show in the text and in the rows.
                RispondiBox(vcl::IDYES, texts);
                azione.Esegui(*form);
                // Exactly one box: the refusal comes in place of the usual confirmation, not after
                // it.
                ASSERT_EQ(texts.size(), 1u);
                EXPECT_EQ(texts[0], QStringLiteral("Non sei abilitato all'uso di \"Condomini\""));
                EXPECT_EQ(Condomini.State(), db::TDataSetState::dsBrowse);
            }
            // Typing into the card cannot start an edit either.
            EXPECT_THROW(Condomini.Edit(), std::exception);
            EXPECT_EQ(Condomini.State(), db::TDataSetState::dsBrowse);
            EXPECT_EQ(nomi(), prima);
        }
        // Once the form is gone the table writes again for the rest of the program.
        EXPECT_FALSE(Condomini.ReadOnly);
    }
    Env->App->Rights.Clear();
}

TEST_P(MdiTest, ACommandDeclaredAsWritingIsRefusedAndShownDisabledUnderReadingOnly)
{
    // Packs two counts into one number, rows times ten plus renamed rows: three untouched rows
    // give 30, all three renamed 33, an empty table 0.
    const auto nomi = [this] {
        return Count("select count(*) from Condomini") * 10 +
               Count("select count(*) from Condomini where Nome='Rinominato'");
    };
    // Reading comes first because the pass with W ends by emptying the table.
    for (const char* diritto : {"R", "W"}) {
        SCOPED_TRACE(diritto);
        const bool legge = std::string(diritto) == "R";
        Env->App->Rights.Clear();
        Env->App->Rights.AddEntry(vornbase::clsString("Condomini"), vornbase::clsString(diritto));
        auto form = std::make_unique<TfrmProvaComandi>(&Condomini, &Connection);
        form->HelpKeyword = QStringLiteral("Condomini");
        form->AfterConstruction();
        support::Activate(form.get());
        const std::vector<QObject*> comandi = form->ComandiScrittura();
        // The order is checked too: the card's own actions, then the form's action, then its
        // button. cmdConta is absent because it was not declared as writing.
        const std::vector<QObject*> attesi = {form->actConferma, form->actInserisci, form->actDelete, form->actMoveUp,
                                              form->actMoveDown, form->actSvuota, form->cmdRinomina};
        EXPECT_EQ(comandi, attesi);
        // The form's own code enabling it again does not show it enabled.
        form->cmdRinomina->SetEnabled(true);
        form->actSvuota->SetEnabled(true);
        EXPECT_EQ(form->cmdRinomina->Enabled(), !legge);
        EXPECT_EQ(form->actSvuota->Enabled(), !legge);
        EXPECT_TRUE(form->cmdConta->Enabled());
        const int prima = nomi();
        std::vector<QString> texts;
        // A box is expected only under reading; with W the commands run without asking.
        if (legge)
            RispondiBox(vcl::IDOK, texts);
        // What a click runs, reached even while the button is disabled.
        form->cmdRinomina->OnClick(form->cmdRinomina);
        support::Click(form->cmdConta);
        EXPECT_EQ(form->Conteggi, 1);
        if (legge) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], QStringLiteral("Non sei abilitato all'uso di \"Condomini\""));
            EXPECT_EQ(nomi(), prima);
            RispondiBox(vcl::IDOK, texts);
            // Consenti both answers no and shows the refusal, hence the second text.
            EXPECT_FALSE(form->actSvuota->Consenti());
            EXPECT_EQ(texts.size(), 2u);
            EXPECT_EQ(nomi(), prima);
        } else {
            // All three rows are renamed, 3 * 10 + 3; after actSvuota runs the count falls to 0.
            EXPECT_EQ(nomi(), 33);
            EXPECT_TRUE(form->actSvuota->Execute());
            EXPECT_EQ(nomi(), 0);
        }
    }
    Env->App->Rights.Clear();
}

TEST_P(MdiTest, WithTheRightToWriteTheCardInsertsAndDeletes)
{
    // Any of these spellings gives the right to write, including W next to another letter and the
    // star.
    for (const char* diritto : {"W", "w", "RW", "*"}) {
        SCOPED_TRACE(diritto);
        Env->App->Rights.Clear();
        Env->App->Rights.AddEntry(vornbase::clsString("Condomini"), vornbase::clsString(diritto));
        auto form = std::make_unique<TfrmProva>(&Condomini);
        form->HelpKeyword = QStringLiteral("Condomini");
        form->AfterConstruction();
        support::Activate(form.get());
        EXPECT_FALSE(form->SoloLettura());
        EXPECT_TRUE(form->actInserisci->Enabled());
        form->actInserisciExecute();
        ASSERT_EQ(Condomini.State(), db::TDataSetState::dsInsert);
        Condomini.FieldByName("Nome")->SetAsString("Via Nuova 9");
        form->actConfermaExecute();
        EXPECT_EQ(Count("select count(*) from Condomini where Nome='Via Nuova 9'"), 1);
        std::vector<QString> texts;
        RispondiBox(vcl::IDYES, texts);
        // The current record is the one just confirmed, so this deletes the row added in this pass
        // and leaves three for the next.
        form->actDeleteExecute();
        ASSERT_EQ(texts.size(), 1u);
        // The box must be the question about deleting and not the refusal seen under reading only.
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Sei proprio sicuro"))) << texts[0].toStdString();
        EXPECT_EQ(Count("select count(*) from Condomini where Nome='Via Nuova 9'"), 0);
        EXPECT_EQ(Count("select count(*) from Condomini"), 3);
    }
    Env->App->Rights.Clear();
}

// A card over the rows of a context's row adds none while the context has no row: it would belong to nothing.
TEST_P(MdiTest, ACardOfAContextsRowsAddsNoneWhileTheContextHasNoRow)
{
    Connection.Execute("delete from Condomini");
    Condomini.Open();
    db::TDataSource sorgente;
    sorgente.SetDataSet(&Condomini);
    db::TADOTable esercizi;
    esercizi.SetConnection(&Connection);
    esercizi.SetTableName("Esercizi");
    // Links Esercizi to the current row of Condomini through IdCondominio. With Condomini empty
    // there is no value to give a new row.
    esercizi.SetIndexFieldNames("IdCondominio");
    esercizi.MasterFields = "IdCondominio";
    esercizi.SetMasterSource(&sorgente);
    auto form = std::make_unique<TfrmProva>(&esercizi);
    form->AfterConstruction();
    support::Activate(form.get());
    std::vector<QString> texts;
    // The base form's action and the card's button alike.
    for (const auto& inserisci : std::vector<std::function<void()>>{[&form] { form->actInserisciExecute(); },
                                                                    [&form] { form->actInserisci->Execute(); }}) {
        // One answer for each way of inserting; a way that skipped the check would leave the table
        // in insert and add no text.
        RispondiBox(vcl::IDOK, texts);
        inserisci();
        EXPECT_EQ(esercizi.State(), db::TDataSetState::dsBrowse);
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].toStdString(), "Apri prima un condominio");
    EXPECT_EQ(texts[1].toStdString(), "Apri prima un condominio");
    EXPECT_EQ(Count("select count(*) from Esercizi"), 0);

    Connection.Execute("insert into Condomini (Nome) values ('Via Roma 1')");
    // The row was added by statement, so the master table has to be reopened to have a current
    // record.
    Condomini.Close();
    Condomini.Open();
    // The same card, not rebuilt, now inserts without a box: the check is made at each insertion,
    // not once at opening.
    form->actInserisci->Execute();
    EXPECT_EQ(esercizi.State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(texts.size(), 2u);
    esercizi.Cancel();
    form.reset();
}

TEST_P(MdiTest, CodeSearchWithTag2MovesYearAndAccountFirst)
{
    const std::string condominio = std::to_string(Scalar("select min(idCondominio) from Condomini"));
    // Two years, so that the search has to choose 2024; the two accounts below both belong to it,
    // and the wanted one is the second.
    for (const char* anno : {"2023", "2024"})
        Connection.Execute("insert into Esercizi (idCondominio, Descrizione) values (" + condominio + ", '" + anno + "')");
    const std::string esercizio = std::to_string(Scalar("select idEsercizio from Esercizi where Descrizione='2024'"));
    for (const char* nome : {"Ordinaria", "Straordinaria"})
        Connection.Execute("insert into Gestioni (idCondominio, idEsercizio, Descrizione) values (" + condominio + ", " +
                           esercizio + ", '" + nome + "')");
    const int gestione = static_cast<int>(Scalar("select idGestione from Gestioni where Descrizione='Straordinaria'"));
    // Record A names its year and account and is the one searched for. Record B has only the
    // condominium and gives the table another row to start from.
    Connection.Execute("insert into Parametri (idCondominio, idEsercizio, idGestione, Codice) values (" + condominio +
                       ", " + esercizio + ", " + std::to_string(gestione) + ", 'A')");
    Connection.Execute("insert into Parametri (idCondominio, Codice) values (" + condominio + ", 'B')");
    const int parametro = static_cast<int>(Scalar("select idParametro from Parametri where Codice='A'"));

    db::TADOTable esercizi;
    db::TADOTable gestioni;
    for (auto [table, name] : {std::pair{&esercizi, "Esercizi"}, std::pair{&gestioni, "Gestioni"}}) {
        table->SetConnection(&Connection);
        table->SetTableName(name);
        table->Open();
    }
    // The search finds the year and account tables by these names, so they must be registered and
    // open before it runs.
    Contesto->Tabelle["tblEsercizi"] = &esercizi;
    Contesto->Tabelle["tblGestioni"] = &gestioni;
    db::TADOTable parametri;
    parametri.SetConnection(&Connection);
    parametri.SetTableName("Parametri");
    parametri.Name = "tblParametri";
    TfrmProva form(&parametri);
    form.AfterConstruction();
    support::Activate(&form);
    // Places the table on its last row first, so that the search has to leave it when it looks for
    // A.
    parametri.Last();
    form.txtId->Tag = 2;
    support::Answer([&](vcl::TModalCall& call) {
        // The answer is the id in plain digits, which the search takes as well as a letter code.
        call.Value = QString::number(parametro);
        return vcl::IDOK;
    });
    form.txtIdClick();
    // All three tables must have moved: the record itself, its year and its account.
    EXPECT_EQ(parametri.FieldByName("Codice")->AsString(), "A");
    EXPECT_EQ(esercizi.FieldByName("Descrizione")->AsString(), "2024");
    EXPECT_EQ(gestioni.FieldByName("idGestione")->AsInteger(), gestione);
}

// Runs each TEST_P of MdiTest once per backend, with the test names made by BackendName; the code
// test at the top needs no database and runs once.
INSTANTIATE_TEST_SUITE_P(Db, MdiTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace formstest
