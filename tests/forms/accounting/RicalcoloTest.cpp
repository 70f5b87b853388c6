#include "CapitoliFixture.h"

#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "app/shell/Fabbrica.h"
#include "business/Avanzamento.h"
#include "controls/VornDBGrid.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "forms/accounting/Ricalcolo.h"
#include "forms/accounting/Tabelle.h"
#include "platform/db/ADO.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QSpinBox>
#include <QTreeWidget>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ripartizione::test {
namespace {

using contesto::test::BackendName;
using vornbase::clsString;

// The text of the program's message dialog of a modal call.
std::string TestoMessaggio(const vcl::TModalCall& call)
{
    QString testo = call.Text;
    if (call.Window != nullptr)
        if (auto* label = call.Window->findChild<QLabel*>("lblMessaggio"))
            testo = label->text();
    return testo.toStdString();
}

class RicalcoloFormTest : public RipartizioneTest {
protected:
    // Opens the recalculation form as the main window does; `mentre` acts on it while it is shown, the messages it
    // shows are recorded.
    void Apri(const std::function<void(TfrmRicalcolo&)>& mentre)
    {
        RegistraForm(clsString("frmRicalcolo"), NuovoRicalcolo);
        support::Answer(
            [this, mentre](vcl::TModalCall& call) {
                auto* form = dynamic_cast<TfrmRicalcolo*>(call.Window);
                if (form == nullptr) {
                    ADD_FAILURE() << "non e' il ricalcolo: " << call.Caption.toStdString();
                    return static_cast<int>(vcl::mrCancel);
                }
                mentre(*form);
                Chiusa = form->ModalResult() != 0;
                return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrCancel);
            },
            "ricalcolo");
        ApriForm(clsString("frmRicalcolo"));
    }
    void Messaggio()
    {
        support::Answer(
            [this](vcl::TModalCall& call) {
                Messaggi.push_back(TestoMessaggio(call));
                return 1;
            },
            "messaggio");
    }
    std::vector<int> Scelte(const TfrmRicalcolo& form)
    {
        std::vector<int> ids;
        for (int i = 0; i < form.GestioniScelte.Count(); ++i)
            ids.push_back(form.GestioniScelte.GetValue(i));
        return ids;
    }
    std::vector<std::string> Righe(const TfrmRicalcolo& form)
    {
        std::vector<std::string> righe;
        for (int i = 0; i < form.lst->topLevelItemCount(); ++i)
            righe.push_back(form.lst->topLevelItem(i)->text(1).toStdString());
        return righe;
    }
    // The form asked to close while shown.
    bool Chiusa = false;
};

// The main road: thousandths pasted into a new table, a chapter on it, one expense and the recalculation, whose
// per-unit totals follow the thousandths to the cent.
TEST_P(RicalcoloFormTest, ThousandthsPastedAChapterAnExpenseAndTheRecalculationSplitIt)
{
    auto* tabelle = static_cast<TfrmTabelle*>(NuovoTabelle());
    tabelle->AfterConstruction();
    support::Activate(tabelle);
    tabelle->actInserisciSchedaExecute();
    support::Type(tabelle->txtNome, QStringLiteral("Millesimi generali"));
    tabelle->actConfermaSchedaExecute();
    const int tabella = GetFieldAsInt(damEsercizio->tblTabelle, "idTabella");
    ASSERT_NE(tabella, 0);
    EXPECT_EQ(Text("select Tipo from Tabelle where idTabella=" + std::to_string(tabella)), "M");
    tabelle->pag->SetActivePage(tabelle->tbsMillesimi);
    tabelle->updLetture->setValue(1);
    tabelle->updLetture->setValue(0);
    EXPECT_EQ(tabelle->txtTipoLettura->Text().toStdString(), "Preventivo = Consuntivo");
    QGuiApplication::clipboard()->setText(QStringLiteral("250\n250\n300\n200\n"));
    support::Click(tabelle->cmdIncolla);
    support::Grab(tabelle, QStringLiteral("frmTabelle"));
    for (int tipo = 0; tipo < 2; ++tipo) {
        std::vector<double> valori;
        for (int i = 0; i < 4; ++i)
            valori.push_back(std::stod(Text("select Lettura from Letture where idTabella=" + std::to_string(tabella) +
                                            " and Tipo=" + std::to_string(tipo) +
                                            " and idUnita=" + std::to_string(idUnita[i]))));
        EXPECT_EQ(valori, (std::vector<double>{250, 250, 300, 200})) << "tipo " << tipo;
    }
    EXPECT_EQ(tabelle->txtSommaLetture->Caption().toStdString(), "1.000,0000");
    tabelle->Close();

    const int capitolo = NuovoCapitolo("Pulizie", "U", "P", tabella);
    ASSERT_NE(capitolo, 0);
    ASSERT_NE(NuovoMovimento(capitolo, 10000000), 0);

    Apri([this](TfrmRicalcolo& form) {
        EXPECT_EQ(Scelte(form), std::vector<int>{idGestione});
        support::Grab(&form, QStringLiteral("frmRicalcolo"));
        Messaggio();
        support::Click(form.cmdRicalcola);
        EXPECT_EQ(form.lblAttendi->Caption().toStdString(), " ------------- ho finito ------------------ ");
        EXPECT_EQ(Righe(form).back(), "Ricalcolo della Gestione completato correttamente.");
    });
    ASSERT_EQ(Messaggi, std::vector<std::string>{"Ricalcolo completato"});
    EXPECT_TRUE(Chiusa);
    ASSERT_NE(frmRicalcolo, nullptr);
    EXPECT_TRUE(frmRicalcolo->bEsito);
    // An expense is charged: the units' totals carry the chapter's sign.
    const std::string totali = "select TotalePro from Totali where Tipo=1 and idGestione=" +
                               std::to_string(idGestione) + " and idUnita=";
    std::vector<long long> quote;
    for (int i = 0; i < 4; ++i)
        quote.push_back(std::llround(std::stod(Text(totali + std::to_string(idUnita[i]))) * 100));
    EXPECT_EQ(quote, (std::vector<long long>{-25000, -25000, -30000, -20000}));
    EXPECT_EQ(std::llround(std::stod(Text("select sum(TotalePro) from Totali where Tipo=1 and idGestione=" +
                                          std::to_string(idGestione))) *
                           100),
              -100000);
    // Each owner's balance of the year is the share of the unit.
    EXPECT_EQ(std::llround(std::stod(Text("select sum(SaldoPro) from SubentriSaldi where Tipo=1 and idGestione=" +
                                          std::to_string(idGestione) +
                                          " and idProprietario=" + std::to_string(idPersona[2]))) *
                           100),
              -30000);
    // The form stays, hidden, for the next opening.
    EXPECT_EQ(IstanzaForm(clsString("frmRicalcolo")), frmRicalcolo);
}

INSTANTIATE_TEST_SUITE_P(Database, RicalcoloFormTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace ripartizione::test
