/*
 * Checks the formulas that split a chapter's cost by water consumption, first by running the
 * default script through the parser, then through the page of the chapters form that edits it. A
 * script is text with one formula per line, made of name, formula and description separated by
 * TABs; it is stored on the derived row, while its parameters are stored on the chapter. The
 * fixture creates the chapters and keeps their ids, each test opens the form on the divided
 * chapter, and the results are mostly read back from the database.
 */
#include "CapitoliFixture.h"

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/state/DataModuli.h"
#include "engine/routines/FormuleAcqua.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/forms/accounting/Capitoli.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RisposteScelte.h"

#include <QApplication>
#include <QClipboard>
#include <QTableWidget>

#include <cmath>
#include <string>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;
using vornbase::clsString;

// The bands of consumption the default formulas give for the consumption q with the tariff.
std::vector<long long> Fasce(const TariffaAcqua& tariffa, int q)
{
    // The parser is reached through the archive, so the archive has to live as long as the parser
    // is used.
    ferrolo::clsArchivio archivio;
    ferrolo::clsParser& parser = *archivio.GetParser();
    vornbase::clsStrings script;
    // The readings are 1000 apart from zero, so their difference is q: for 200 they are 1200 and
    // 1000.
    script.AddString(clsString(("SET LETTURA1=" + std::to_string(1000 + q)).c_str()));
    script.AddString(clsString("SET LETTURA2=1000"));
    // The parameters go in before the tariff lines, since the script sets its names in order and
    // the formulas build on them.
    for (const std::string& riga : TfrmCapitoli::RigheScript(ParametriFormuleAcqua()))
        script.AddString(clsString(("SET " + riga).c_str()));
    for (const std::string& riga : TfrmCapitoli::RigheScript(ScriptTariffaAcqua(tariffa))) {
        // Keeps name and formula and drops the description: "mc1", TAB, "73", TAB, "mc agevolata"
        // has its TABs at 3 and 6, so two characters from position 4 give "SET mc1=73". Each line
        // must hold both TABs.
        const std::size_t primo = riga.find('\t');
        const std::size_t secondo = riga.find('\t', primo + 1);
        script.AddString(clsString(("SET " + riga.substr(0, primo) + "=" +
                                    riga.substr(primo + 1, secondo - primo - 1)).c_str()));
    }
    vornbase::clsStrings uscita;
    parser.ExecuteScript(script, uscita);
    std::vector<long long> fasce;
    for (const char* nome : {"q1", "q2", "q3", "q4", "q5"}) {
        clsString valore;
        EXPECT_EQ(parser.Solve(clsString(nome), valore, false, true), 0) << nome;
        // The parser gives its result as text; rounding to whole units keeps tiny decimal errors
        // out of the comparison.
        fasce.push_back(std::llround(std::stod(valore.ToStdString())));
    }
    return fasce;
}

TEST(FormuleAcquaTest, TheDefaultFormulasSplitTheConsumptionIntoBands)
{
    const TariffaAcqua& acea = TariffeAcquaRiferimento().front();
    // The expected bands hold for this tariff alone, so the test stops if another one comes first
    // in the list.
    ASSERT_EQ(std::string(acea.nome), "ACEA ATO2 2015 uso domestico residente");
    // Each band takes up to 92 and passes the rest on: 200 is 92 + 92 + 16, and 400 is four times
    // 92 plus 32 in the fifth band.
    EXPECT_EQ(Fasce(acea, 200), (std::vector<long long>{92, 92, 16, 0, 0}));
    EXPECT_EQ(Fasce(acea, 400), (std::vector<long long>{92, 92, 92, 92, 32}));
}

TEST(FormuleAcquaTest, ScriptLinesAreCutAtEveryLineEnding)
{
    // A CR followed by LF counts as one ending, and a lone CR or LF as one each.
    EXPECT_EQ(TfrmCapitoli::RigheScript("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // An empty line in the middle is kept, so the rows stay in place, but an ending after the last
    // line adds no further line.
    EXPECT_EQ(TfrmCapitoli::RigheScript("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(TfrmCapitoli::RigheScript("").empty());
}

// Fixture with one divided chapter, derived from one sub-chapter, plus a second sub-chapter to
// switch to.
class SuddivisioneTest : public RipartizioneTest {
protected:
    void SetUp() override
    {
        RipartizioneTest::SetUp();
        // A skip or a fatal failure in the base set-up ends only that function, so it must be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        tabella = NuovaTabella("Acqua");
        sotto = NuovoCapitolo("Acqua consumi", "U", "P", tabella);
        altro = NuovoCapitolo("Acqua quote fisse", "U", "P", tabella);
        Exec("insert into Capitoli(idEsercizio,Nome,Tipo,Competenza,idTabella,Ordine) values(" +
             std::to_string(idEsercizio) + ",'Acqua divisa','D','I'," + std::to_string(tabella) + ",90)");
        // The id is read back as the highest one, which holds because the row has just been
        // inserted and nothing else adds chapters in between.
        diviso = static_cast<int>(Int("select max(idCapitolo) from Capitoli"));
        Exec("insert into CapitoliDerivati(IdCapitolo,IdDerivato,Valore,Importo,Ordine) values(" +
             std::to_string(diviso) + "," + std::to_string(sotto) + ",1,0,1)");
        riga = static_cast<int>(Int("select max(IdCapitoloDerivato) from CapitoliDerivati"));
    }
    void TearDown() override
    {
        // The form goes before the base fixture it works on is taken down; if the pointer is null,
        // the delete does nothing.
        delete frmCapitoli;
        RipartizioneTest::TearDown();
    }
    // Opens the form on the divided chapter and brings the formulas page to the front, outer tabs
    // first and then the inner ones.
    TfrmCapitoli* Apri()
    {
        auto* form = static_cast<TfrmCapitoli*>(NuovoCapitoli());
        form->AfterConstruction();
        support::Activate(form);
        EXPECT_TRUE(LocateId(form->Master(), "idCapitolo", diviso));
        EXPECT_TRUE(form->tbsSuddivisione->TabVisible());
        form->pag->SetActivePage(form->tbsSuddivisione);
        form->pagSuddivisione->SetActivePage(form->tbsFormule);
        return form;
    }
    // Reads the script from the database and not from the grid, so it shows what has really been
    // saved.
    std::string Script() { return Text("select Script from CapitoliDerivati where IdCapitoloDerivato=" + std::to_string(riga)); }
    static QString Cella(TfrmCapitoli& form, int r, int c)
    {
        // A cell never filled, or cleared, has no item; it is read as empty text.
        const QTableWidgetItem* cella = form.grdScript->item(r, c);
        return cella != nullptr ? cella->text() : QString();
    }
    int tabella = 0;
    int sotto = 0;
    int altro = 0;
    int diviso = 0;
    int riga = 0;
};

// The grid has a fixed 99 rows, so saving a longer script keeps what the grid could show and drops
// the rest.
TEST_P(SuddivisioneTest, TheGridShowsTheFirst99LinesAndSavesThemWithCrLf)
{
    std::string lunga;
    // Line i has the name v and i, the formula i*2 and a description, and ends with a bare LF. 120
    // lines overflow the grid by 21.
    for (int i = 1; i <= 120; ++i)
        lunga += "v" + std::to_string(i) + "\t" + std::to_string(i) + "*2\tvalore " + std::to_string(i) + "\n";
    Exec("update CapitoliDerivati set Script='" + lunga + "' where IdCapitoloDerivato=" + std::to_string(riga));
    TfrmCapitoli* form = Apri();
    EXPECT_EQ(form->grdScript->rowCount(), 99);
    EXPECT_EQ(form->grdScript->horizontalHeaderItem(1)->text(), QStringLiteral("Formula"));
    EXPECT_EQ(Cella(*form, 0, 0), QStringLiteral("v1"));
    EXPECT_EQ(Cella(*form, 98, 1), QStringLiteral("99*2"));
    EXPECT_EQ(Cella(*form, 98, 2), QStringLiteral("valore 99"));
    support::Click(form->cmdSalvaFormule);
    const std::vector<std::string> salvate = TfrmCapitoli::RigheScript(Script());
    ASSERT_EQ(salvate.size(), 99u);
    EXPECT_EQ(salvate.back(), "v99\t99*2\tvalore 99");
    // These 19 characters are the whole first line, its ending and the start of the second; they
    // show that the bare LF was stored as CR LF.
    EXPECT_EQ(Script().substr(0, 19), "v1\t1*2\tvalore 1\r\nv2");

    // An empty grid stores 99 lines of two TABs.
    form->grdScript->clearContents();
    support::Click(form->cmdSalvaFormule);
    std::string vuote;
    for (int i = 0; i < 99; ++i)
        vuote += "\t\t\r\n";
    EXPECT_EQ(Script(), vuote);
}

// One click has to fill three places: the script on the derived row, the parameters on the chapter
// and the readings of the units.
TEST_P(SuddivisioneTest, AWaterTariffWritesItsLinesTheParametersAndTheReadings)
{
    TfrmCapitoli* form = Apri();
    support::RispondiScelta(2);
    std::vector<std::string> domande;
    support::Answer(
        [&domande](vcl::TModalCall& call) {
            domande.push_back(call.Text.toStdString());
            return static_cast<int>(vcl::IDYES);
        },
        "tariffa");
    support::Click(form->cmdCreaFormule);
    // Comparing the whole list also checks that the question was asked exactly once, and that it
    // names the tariff picked.
    EXPECT_EQ(domande, std::vector<std::string>{"Vuoi impostare le formule in base alla tariffa 'AQP 2017 uso domestico'?"});
    const std::vector<std::string> righe = TfrmCapitoli::RigheScript(Script());
    ASSERT_FALSE(righe.empty());
    EXPECT_EQ(righe.front(), "mc1\t73\tmc agevolata");
    EXPECT_EQ(righe.back(), "IMPORTO\tif(q>0,imponibile+totiva,0)\tTotale competenza euro");
    EXPECT_EQ(Script().substr(Script().size() - 2), "\r\n");
    EXPECT_EQ(Text("select ParametriScript from Capitoli where idCapitolo=" + std::to_string(diviso)),
              "ATTUALE='LETTURA1'\r\nPRECEDENTE='LETTURA2'\r\n");
    // Both kinds of reading must exist for each of the 4 units; distinct keeps repeated readings
    // of one unit from making up for a missing one.
    for (int tipo : {2, 3})
        EXPECT_EQ(Int("select count(distinct idUnita) from Letture where idTabella=" + std::to_string(tabella) +
                      " and Tipo=" + std::to_string(tipo)),
                  4)
            << tipo;
    // The grid shows the new formulas without being opened again.
    EXPECT_EQ(Cella(*form, 0, 1), QStringLiteral("73"));
    form->resize(1280, 800);
    support::Grab(form, QStringLiteral("frmCapitoli_suddivisione"));

    // A cancelled list changes nothing.
    support::RispondiScelta(-1);
    // No reply to the tariff question is queued here, because a cancelled list must end before
    // asking it.
    support::Click(form->cmdCreaFormule);
    EXPECT_EQ(TfrmCapitoli::RigheScript(Script()).front(), "mc1\t73\tmc agevolata");
}

// The chapter deleted meanwhile is told, and no other chapter is given its parameters.
TEST_P(SuddivisioneTest, AWaterTariffOnAChapterGoneMeanwhileWritesNoOtherChapter)
{
    TfrmCapitoli* form = Apri();
    support::RispondiScelta(2);
    support::Answer(
        [this](vcl::TModalCall&) {
            // The chapter disappears while the question is open, after the form has loaded it and
            // before the answer lets it write.
            Exec("delete from Capitoli where idCapitolo=" + std::to_string(diviso));
            return static_cast<int>(vcl::IDYES);
        },
        "tariffa");
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCreaFormule);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Il Capitolo non è più presente: i parametri delle formule non sono "
                                                 "stati scritti."});
    // The parameters name the readings, so this pattern would find them on whichever chapter had
    // wrongly received them.
    EXPECT_EQ(Int("select count(*) from Capitoli where ParametriScript like '%LETTURA%'"), 0);
}

TEST_P(SuddivisioneTest, APasteWithLineFeedsFillsTheGridLineByLine)
{
    TfrmCapitoli* form = Apri();
    // Bare LF endings, with one after the last line too; that last one must not produce a fourth
    // row, which the check on row 3 confirms.
    QApplication::clipboard()->setText(QStringLiteral("a\t1\tuno\nb\t2\tdue\nc\t3\ttre\n"));
    support::AnswerWith(vcl::IDYES, "incolla");
    support::Click(form->cmdIncollaFormule);
    EXPECT_EQ(Cella(*form, 0, 0), QStringLiteral("a"));
    EXPECT_EQ(Cella(*form, 1, 1), QStringLiteral("2"));
    EXPECT_EQ(Cella(*form, 2, 2), QStringLiteral("tre"));
    EXPECT_EQ(Cella(*form, 3, 0), QString());
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCopiaFormule);
    EXPECT_EQ(Messaggi, std::vector<std::string>{"Ho incollato le formule negli appunti di Windows"});
    // Copying writes CR LF even though the paste came with LF. Only the beginning is compared,
    // since more text follows.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("a\t1\tuno\r\nb\t2\tdue\r\n")));
}

TEST_P(SuddivisioneTest, TheSubChapterButtonPutsTheRowInEditAndSetsTheSubChapter)
{
    TfrmCapitoli* form = Apri();
    db::TDataSet* derivati = form->datCapitoliDerivati->DataSet();
    // The row must start out of edit, or the edit state checked after the click would prove
    // nothing about the button.
    ASSERT_EQ(derivati->State(), db::TDataSetState::dsBrowse);
    support::Answer(
        [this](vcl::TModalCall& call) {
            auto* scelta = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (scelta == nullptr)
                return static_cast<int>(vcl::mrCancel);
            for (int i = 0; i < scelta->Elencate(); ++i)
                if (scelta->TestoElencata(i).contains(QStringLiteral("Acqua quote fisse")))
                    scelta->Seleziona(i);
            support::Click(scelta->cmdTlbConferma);
            return scelta->ModalResult();
        },
        "capitolo");
    support::Click(form->cmdSottoCapitolo);
    EXPECT_EQ(derivati->State(), db::TDataSetState::dsEdit);
    // The button changes the field in the open row only; the row reaches the database with the
    // Post that follows, which the last query checks.
    EXPECT_EQ(GetFieldAsInt(derivati, "IdDerivato"), altro);
    derivati->Post();
    EXPECT_EQ(Int("select IdDerivato from CapitoliDerivati where IdCapitoloDerivato=" + std::to_string(riga)), altro);
}

// The form tests run once per database; the formula tests above use none and run once.
INSTANTIATE_TEST_SUITE_P(Database, SuddivisioneTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test
