/*
 * Drives the customising panel of the print preview on a test list and checks that what its
 * controls show, what the device uses and what the module row stores agree. SetUp writes module 5
 * and registers a report that counts its builds, both before Apri opens the preview. A test then
 * sets boxes or styles, clicks or calls a handler, and looks at the device, at the stored
 * Configurazione or at the build count. Dialogs are modal, so their answers are queued ahead of
 * the click that opens them. The suite runs once on SQLite and once on PostgreSQL.
 */
#include "StampaFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/data/ScalarSelects.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornStyle.h"
#include "screen/print/preview/Anteprima.h"
#include "tests/support/GuiTest.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTest>

#include <string>
#include <vector>

namespace stampa::test {
namespace {

using vornbase::clsString;

// The sign bit of a 32-bit int, hence the cast from unsigned. It means the default frame only when
// it stands alone: with 0x80000 beside it the editor leaves the default box off, and a save then
// drops it.
constexpr int kPredefinito = static_cast<int>(0x80000000u);
// Every frame bit a shape of the editor stands for.
constexpr int kBitForme = 0x3FC | 0xF00000;

// The list report that counts its builds.
class StampaContata : public StampaElenco {
public:
    using StampaElenco::StampaElenco;
    // Counts before handing on to the real list, so the preview still shows the rows of
    // StampaElenco and a build is counted even if it fails halfway.
    void CreaRighe() override
    {
        ++Costruzioni;
        StampaElenco::CreaRighe();
    }
    // Static because the preview creates the report through the registered factory and a test
    // never holds the object. It lives as long as the test program, so SetUp sets it back to 0.
    static inline int Costruzioni = 0;
};

class DesignTest : public StampaTest {
protected:
    void SetUp() override
    {
        StampaTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before the database is touched.
        if (IsSkipped())
            return;
        Exec("insert into Moduli(idModulo,Nome,Sistema) values(5,'Elenco di prova',1)");
        StampaContata::Costruzioni = 0;
        // Must come before Apri: the factory registered under this name is what puts the counting
        // report in place of the plain one.
        RegistraStampa(clsString("clsStampaGridCapitoli"),
                       [](TfrmAnteprima* a, int id) { return std::make_unique<StampaContata>(a, id); });
    }

    // Gives nullptr for a name the device does not know, which is how the tests see that a style
    // is gone. The pointer leads to the device's own style, so a value written through it is what
    // the editor shows next. Look the style up again once the preview has taken a configuration
    // anew.
    condavero::TVornStyle* Stile(TfrmAnteprima* anteprima, const char* nome)
    {
        return anteprima->Dispositivo->GetStyleP(clsString(nome));
    }

    // Shows the style in the editor as a click in the list does.
    static void Mostra(TfrmAnteprima* anteprima, const char* nome)
    {
        // The list is filled before the selection, so that a style just changed or added can be
        // found in it. The click handler comes last because it works on the selected entry.
        anteprima->AggiornaStili();
        anteprima->SelezionaStile(clsString(nome));
        anteprima->lstStiliClick();
    }

    // Queues one answer for one dialog. A handler that asks twice needs two answers, in the order
    // of its questions.
    static void Rispondi(int risposta, const char* etichetta)
    {
        support::Answer([risposta](vcl::TModalCall&) { return risposta; }, QString::fromLatin1(etichetta));
    }

    // Read from the database and not from the preview, so it shows only what was really stored.
    std::string Configurazione() { return Text("select Configurazione from Moduli where idModulo=5"); }
};

TEST_P(DesignTest, FramePresetsCycleFromTheFirstAfterAStyleIsShown)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    Mostra(anteprima, "righe");
    // Ten presets in the order the button offers them, then the first one again to prove that the
    // cycle wraps. Showing the style beforehand is what makes the cycle start at 0x154.
    const int attesi[] = {0x154, 0x3FC, 0x1, 0x17C, 0x1F4, 0x3D4, 0x35C, 0x220, 0x88, kPredefinito, 0x154};
    for (const int atteso : attesi) {
        anteprima->findChild<vcl::TButton*>(QStringLiteral("cmdSuggerisci"))->click();
        anteprima->SalvaStile(clsString("righe"));
        // Apart from the default, a saved preset keeps only its shape bits and gains 0x400: 0x17C
        // is saved as 0x57C, while 0x1 has no shape bit and leaves just 0x400. The default is
        // saved as it is, without 0x400.
        EXPECT_EQ(Stile(anteprima, "righe")->Frame, atteso == kPredefinito ? kPredefinito : 0x400 | (atteso & kBitForme))
            << std::hex << atteso;
        // Shape 0 stands for bit 0x4. It is solid for 0x154, which has the bit, crossed for 0x220,
        // which has not, and diagonal when the default frame leaves the choice open.
        const int forma = atteso == kPredefinito ? vcl::bsFDiagonal : (atteso & 0x4) != 0 ? vcl::bsSolid : vcl::bsCross;
        EXPECT_EQ(anteprima->StileBordo(0), forma) << std::hex << atteso;
    }
    // A click on a shape switches it; the saved frame follows.
    Mostra(anteprima, "righe");
    // The style holds 0x554 from the last preset. Shape 4 stands for bit 0x8, which 0x154 lacks,
    // so this click switches it on and the saved frame becomes 0x55C.
    anteprima->CambiaBordo(4);
    EXPECT_EQ(anteprima->StileBordo(4), vcl::bsSolid);
    anteprima->SalvaStile(clsString("righe"));
    EXPECT_EQ(Stile(anteprima, "righe")->Frame, 0x400 | 0x154 | 0x8);
}

TEST_P(DesignTest, StyleBitsShowAndSaveAsTheEditorShowsThem)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    condavero::TVornStyle* righe = Stile(anteprima, "righe");
    righe->Frame = kPredefinito | 0x80000;
    Mostra(anteprima, "righe");
    EXPECT_FALSE(anteprima->ckFrameDefault->Checked()) << "the default frame plus an option is not the default";
    for (int tag = 0; tag < 12; ++tag)
        EXPECT_EQ(anteprima->StileBordo(tag), vcl::bsCross) << tag;
    EXPECT_TRUE(anteprima->findChild<vcl::TCheckBox*>(QStringLiteral("ckBarCode"))->Checked());
    anteprima->SalvaStile(clsString("righe"));
    // The default bit is gone after the save: no shape was drawn, so only 0x400 and the bar code
    // option 0x80000 remain.
    EXPECT_EQ(righe->Frame, 0x400 | 0x80000);

    // Right-aligned, framed, bar code and a vertical line: "Nessuno" keeps alignment and options only.
    righe->Frame = 0x1000 | 0x154 | 0x80000;
    righe->ExtraFrame = 0x1;
    Mostra(anteprima, "righe");
    EXPECT_EQ(anteprima->optAllineamento->checkedId(), 1);
    anteprima->findChild<vcl::TButton*>(QStringLiteral("cmdNessuno"))->click();
    anteprima->txtRotate->SetText(QStringLiteral("370"));
    // The styles tab is brought to the front before applying, just as the page tests bring up
    // tbsPagina first.
    anteprima->pagPersonalizza->SetActivePage(anteprima->tbsStili);
    anteprima->cmdApplicaClick(false);
    EXPECT_EQ(righe->Frame, 0x1000 | 0x80000);
    // The rotation sits above the low eight bits of ExtraFrame: 370 is 0x172, shifted it gives
    // 0x17200, and with the vertical line in bit 0x1 the stored number is 94721. No turn is taken
    // off, so 370 does not become 10.
    EXPECT_EQ(righe->ExtraFrame, 0x17200 | 0x1) << "370 degrees are kept as they are";
    EXPECT_NE(Configurazione().find("<ExtraFrame>94721</ExtraFrame>"), std::string::npos) << Configurazione();

    // Sizes that are not numbers take their defaults.
    Mostra(anteprima, "righe");
    for (vcl::TEdit* casella : {anteprima->txtDoubleBorderSize, anteprima->txtPenWidth, anteprima->txtFixedWidth,
                                anteprima->txtShadowWidth, anteprima->txtShadowColor, anteprima->txtRotate})
        casella->SetText(QStringLiteral("x"));
    anteprima->SalvaStile(clsString("righe"));
    EXPECT_EQ(righe->DoubleBorderSizeDmm, 1);
    EXPECT_EQ(righe->PenWidthDmm, 1);
    EXPECT_EQ(righe->FixedWidthDmm, -1);
    EXPECT_EQ(righe->ShadowSizeDmm, 4);
    // 8421504 is 0x808080, a middle grey.
    EXPECT_EQ(righe->ShadowColor, 8421504);
    // The mask covers the rotation bits alone, so a text that is no number counts as 0 degrees
    // while the line bit may stay.
    EXPECT_EQ(righe->ExtraFrame & 0xFFF00, 0);
}

TEST_P(DesignTest, StylesAreCreatedAndOnlyAYesDeletesOrAssignsToAll)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    // The device brings styles of its own, so the list is compared with this count and not with a
    // fixed number.
    const int stili = anteprima->Dispositivo->GetStylesCount();
    Scrivi(QStringLiteral("nuovo"));
    anteprima->cmdAggiungiStileClick();
    ASSERT_NE(Stile(anteprima, "nuovo"), nullptr);
    EXPECT_EQ(Stile(anteprima, "nuovo")->Frame, 0x154);
    EXPECT_EQ(anteprima->lstStili->count(), stili + 1);

    anteprima->SelezionaStile(clsString("nuovo"));
    // Closing the question with Cancel has to count as No, so both are tried before the Yes.
    for (const int risposta : {static_cast<int>(vcl::IDNO), static_cast<int>(vcl::IDCANCEL)}) {
        Rispondi(risposta, "elimino");
        anteprima->actEliminaStileExecute();
        EXPECT_NE(Stile(anteprima, "nuovo"), nullptr) << risposta;
    }
    Rispondi(vcl::IDYES, "elimino");
    anteprima->actEliminaStileExecute();
    EXPECT_EQ(Stile(anteprima, "nuovo"), nullptr);
    EXPECT_EQ(anteprima->lstStili->count(), stili);

    Mostra(anteprima, "righe");
    anteprima->txtPenWidth->SetText(QStringLiteral("9"));
    // The ticked box picks the measure to hand to the other styles. Only the pen width is ticked,
    // so the frame of "testata" must come out unchanged further down.
    anteprima->ckMisure[1]->SetChecked(true);
    // Kept to prove that a No stores nothing, even though the editor already holds the new pen
    // width of 9.
    const std::string prima = Configurazione();
    Rispondi(vcl::IDNO, "assegno");
    anteprima->cmdAssegnaTuttiClick();
    EXPECT_EQ(Stile(anteprima, "testata")->PenWidthDmm, 1);
    EXPECT_EQ(Configurazione(), prima);
    Rispondi(vcl::IDYES, "assegno");
    anteprima->cmdAssegnaTuttiClick();
    for (int i = 0; i < anteprima->Dispositivo->GetStylesCount(); ++i)
        EXPECT_EQ(anteprima->Dispositivo->GetStyleP(i)->PenWidthDmm, 9) << i;
    // 82420 is 0x141F4. The shapes account for 0x1F4 only, so the rest would be lost if the frame
    // were rebuilt from what the editor draws.
    EXPECT_EQ(Stile(anteprima, "testata")->Frame, 82420) << "a bit the editor does not show stays";
    EXPECT_NE(Configurazione().find("<PenWidthDmm>9</PenWidthDmm>"), std::string::npos);
}

TEST_P(DesignTest, TheFontForAllChangesTheChosenPartsOfEveryStoredStyle)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    // Two styles with fonts of their own, red and blue.
    const std::pair<const char*, vcl::TColor> colori[] = {{"righe", vcl::clRed}, {"testata", vcl::clBlue}};
    for (const auto& [nome, colore] : colori) {
        condavero::TVornStyle* stile = Stile(anteprima, nome);
        stile->SetFont(clsString("Liberation Sans"), 9, vcl::TFontStyles(), colore);
    }
    support::Answer([](vcl::TModalCall& call) {
        EXPECT_EQ(call.Kind, QStringLiteral("FontDialog"));
        QFont font(QStringLiteral("DejaVu Serif"), 14);
        call.Value = font.toString();
        return static_cast<int>(vcl::IDOK);
    });
    // Picks the first two parts of the font, which the checks below show to be name and size. The
    // colour is not chosen, so red and blue must survive the new font.
    Scegli({0, 1});
    anteprima->cmdImpostaCarattereGlobaleClick();
    // The preview took the stored configuration again.
    for (const auto& [nome, colore] : colori) {
        const condavero::TVornStyle* stile = Stile(anteprima, nome);
        ASSERT_NE(stile, nullptr);
        ASSERT_TRUE(stile->Font) << nome;
        EXPECT_EQ(stile->Font->Name(), QStringLiteral("DejaVu Serif")) << nome;
        EXPECT_EQ(stile->Font->Size(), 14) << nome;
        EXPECT_EQ(stile->Font->Color(), colore) << nome;
    }
    EXPECT_EQ(StampaContata::Costruzioni, 2) << "shown, then rebuilt once after the new hand-over";
}

TEST_P(DesignTest, APageFormatFillsTheBoxesAndACancelLeavesThem)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    anteprima->txtLarghezza->SetText(QStringLiteral("1234"));
    anteprima->txtPageLeftMargin->SetText(QStringLiteral("7"));
    // An empty choice stands for a cancelled list. The odd values 1234 and 7 make an overwritten
    // box show at once.
    Scegli({});
    anteprima->cmdImpostaClick();
    EXPECT_EQ(anteprima->txtLarghezza->Text(), QStringLiteral("1234")) << "a cancel changes nothing";
    EXPECT_EQ(anteprima->txtPageLeftMargin->Text(), QStringLiteral("7"));
    // Turned to the other orientation first, so that the final check on 0 proves that the format
    // sets it back.
    anteprima->optPageOrientation->button(1)->setChecked(true);
    Scegli({2});
    anteprima->cmdImpostaClick();
    EXPECT_EQ(anteprima->txtLarghezza->Text(), QStringLiteral("2100"));
    EXPECT_EQ(anteprima->txtAltezza->Text(), QStringLiteral("3048"));
    for (vcl::TEdit* margine : {anteprima->txtPageLeftMargin, anteprima->txtPageRightMargin,
                                anteprima->txtPageTopMargin, anteprima->txtPageBottomMargin})
        EXPECT_EQ(margine->Text(), QStringLiteral("50"));
    EXPECT_EQ(anteprima->optPageOrientation->checkedId(), 0);
}

TEST_P(DesignTest, TheOrientationPictureFollowsTheChoiceAndAClickTurnsThePage)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    QButtonGroup* gruppo = anteprima->optPageOrientation;
    ASSERT_EQ(gruppo->checkedId(), 0);
    // isHidden tells whether the picture itself was hidden. isVisible would also be false when a
    // parent, such as a tab in the background, is not shown.
    EXPECT_FALSE(anteprima->shpVerticale->isHidden());
    EXPECT_TRUE(anteprima->shpOrizzontale->isHidden());
    gruppo->button(1)->click();
    EXPECT_TRUE(anteprima->shpVerticale->isHidden());
    EXPECT_FALSE(anteprima->shpOrizzontale->isHidden());
    QTest::mouseClick(anteprima->shpOrizzontale, Qt::LeftButton);
    EXPECT_EQ(gruppo->checkedId(), 0) << "a click on the picture turns the page";
    EXPECT_FALSE(anteprima->shpVerticale->isHidden());
    QTest::mouseClick(anteprima->shpVerticale, Qt::LeftButton);
    EXPECT_EQ(gruppo->checkedId(), 1);
    EXPECT_FALSE(anteprima->shpOrizzontale->isHidden());
}

TEST_P(DesignTest, ApplyStoresThePageAndTheNextOpeningShowsIt)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    anteprima->pagPersonalizza->SetActivePage(anteprima->tbsPagina);
    anteprima->txtLarghezza->SetText(QStringLiteral("2500"));
    anteprima->txtAltezza->SetText(QStringLiteral("3200"));
    anteprima->txtPageTopMargin->SetText(QStringLiteral("120"));
    anteprima->txtPageZoomHeight->SetText(QStringLiteral("abc"));
    anteprima->txtPageZoomWidth->SetText(QStringLiteral("80"));
    anteprima->findChild<vcl::TButton*>(QStringLiteral("cmdApplica"))->click();
    // One build for the opening and one for the apply, so the changed page rebuilds the report
    // exactly once.
    EXPECT_EQ(StampaContata::Costruzioni, 2);
    EXPECT_DOUBLE_EQ(anteprima->Dispositivo->PageZoomHeight(), 1.0) << "a zoom that is no number counts 100 %";
    EXPECT_DOUBLE_EQ(anteprima->Dispositivo->PageZoomWidth(), 0.8);
    const std::string configurazione = Configurazione();
    EXPECT_NE(configurazione.find("<Width>2500</Width>"), std::string::npos) << configurazione;
    EXPECT_NE(configurazione.find("<TopMargin>120</TopMargin>"), std::string::npos);
    // Applying has to write into the row from SetUp; a second row of the same name would make this
    // 2.
    EXPECT_EQ(Int("select count(*) from Moduli where lower(Nome)='elenco di prova'"), 1);

    // A second preview starts from the stored row, so the values seen here have gone through the
    // database and back.
    TfrmAnteprima* riaperta = Apri();
    ASSERT_NE(riaperta, nullptr);
    EXPECT_EQ(riaperta->Dispositivo->PageWidthDmm, 2500);
    EXPECT_EQ(riaperta->Dispositivo->PageHeightDmm, 3200);
    EXPECT_EQ(riaperta->txtLarghezza->Text(), QStringLiteral("2500"));
    EXPECT_EQ(riaperta->txtPageTopMargin->Text(), QStringLiteral("120"));
}

TEST_P(DesignTest, ADraftStoresThePageAndShowsTheOldRowsOnIt)
{
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    const int righe = anteprima->grd->GetRows();
    anteprima->pagPersonalizza->SetActivePage(anteprima->tbsPagina);
    anteprima->txtLarghezza->SetText(QStringLiteral("4200"));
    anteprima->findChild<vcl::TButton*>(QStringLiteral("cmdBozza"))->click();
    // Only the opening has built the report. The draft lays the rows already in the grid on the
    // new page, which is why their number must stay the same.
    EXPECT_EQ(StampaContata::Costruzioni, 1) << "no rebuild";
    EXPECT_EQ(anteprima->Dispositivo->PageWidthDmm, 4200);
    EXPECT_EQ(anteprima->grd->GetRows(), righe);
    EXPECT_NE(Configurazione().find("<Width>4200</Width>"), std::string::npos);
    support::Grab(anteprima, QStringLiteral("anteprima-bozza"));
}

TEST_P(DesignTest, ThePrintDateBoxesShowAndEditTheGlobalDefaults)
{
    // Written before Start and Apri, so that the values the boxes show come from the database.
    Exec("update Defaults set StampaData=1,UsaDataStampa='2026-03-15'");
    Start();
    TfrmAnteprima* anteprima = Apri();
    ASSERT_NE(anteprima, nullptr);
    auto* riporta = anteprima->findChild<vcl::TDBCheckBox*>(QStringLiteral("dbckDataStampa"));
    auto* usa = anteprima->findChild<vcl::TDBEdit*>(QStringLiteral("txtUsaDataStampa"));
    ASSERT_NE(riporta, nullptr);
    ASSERT_NE(usa, nullptr);
    EXPECT_TRUE(riporta->Checked());
    EXPECT_EQ(usa->Text(), QStringLiteral("15/03/2026"));
    riporta->click();
    // The click changes only the record being edited; Post writes it to the table, where the query
    // can see it.
    damCondavero->tblDefaults->Post();
    EXPECT_EQ(Int("select StampaData from Defaults"), 0) << "the box writes the office's defaults";
}

// The parameter names the backend, so the SQL in these tests has to be accepted by both databases.
INSTANTIATE_TEST_SUITE_P(Databases, DesignTest, ::testing::Values("SQLite", "PostgreSQL"),
                         contesto::test::BackendName);

}  // namespace
}  // namespace stampa::test
