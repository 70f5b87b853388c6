/*
 * Fills a test archive with fiscal data and queues answers for the dialogs a report opens, then
 * reads back what the preview holds. SetUp registers the reports, adds administrator 900 and stops
 * the clock, so a test only has to add condominiums, then suppliers, entries, payments and flows
 * that refer to them by id. Answers must be queued before the report is opened, because they run
 * while its dialogs are up. The questions and messages met on the way collect in Domande and
 * Messaggi, and the readers turn grid rows, page cells and PDF text into plain strings to compare.
 */
#include "FiscaliFixture.h"

#include "screen/app/shell/FormScelta.h"
#include "engine/common/QtText.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/data/clsEngineADO.h"
#include "engine/fiscal/clsCU.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/PageCells.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"
#include "screen/reports/fiscal/StampeFiscali.h"
#include "tests/support/GuiTest.h"
#include "tests/support/RisposteScelte.h"

#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/package/clsPackage.h"
#include "engine/VornBase/clsCStrings.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace fiscali::test {

using vornbase::clsString;

namespace {

// Writes a number as an SQL literal with exactly two decimals: 200 becomes 200.00 and -5 becomes
// -5.00.
std::string Numero(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// Quotes a text for SQL, turning an empty one into null, so a test leaves a column unset by
// passing an empty string. The text goes in as it is, so it must hold no apostrophe.
std::string Testo(const std::string& value)
{
    return value.empty() ? "null" : "'" + value + "'";
}

}  // namespace

void FiscaliTest::SetUp()
{
    StampeTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be checked
    // here before the archive is touched.
    if (IsSkipped())
        return;
    ContestoCondominio("#condominio#\n#titolostampa#");
    // Supplier 900 is the administrator that Condominio and Flusso write into their rows, so it
    // comes before them.
    Exec("insert into Fornitori(idFornitore,Ditta,CF,Ordine) values(900,'Studio Bianchi','BNCLCU70A01L219X',0)");
    RegistraStampeFiscali();
    // The clock stands at 15 January 2025, so what the fiscal code derives from today does not
    // change with the day the tests run.
    fiscale::ImpostaOrologio([] { return vornbase::clsDateTime::InitFromParts(2025, 1, 15); });
    MostraStato();
}

void FiscaliTest::TearDown()
{
    // The clock is global to the fiscal code: left in place, the fixed date would carry over into
    // later tests of the same process.
    fiscale::ImpostaOrologio({});
    StampeTest::TearDown();
}

// The year and the account share one id, made by appending a zero to the condominium's:
// condominium 2 gets year 20 and account 20. Movimento builds the same id, so the condominium must
// exist before its entries.
void FiscaliTest::Condominio(int id, const std::string& nome, const std::string& cf, int ordine)
{
    const std::string i = std::to_string(id);
    Exec("insert into Condomini(idCondominio,Nome,CF,bProva,Ordine,idAmministratore,Indirizzo,Comune,Provincia) "
         "values(" + i + "," + Testo(nome) + "," + Testo(cf) + ",0," + std::to_string(ordine) +
         ",900,'Via Roma " + i + "','Torino','TO')");
    Exec("insert into Esercizi(idEsercizio,idCondominio,Descrizione) values(" + i + "0," + i + ",'Esercizio 2024')");
    Exec("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(" + i + "0," + i + "," + i +
         "0,'Ordinaria')");
}

// A surname makes the supplier a person, with the same first name, birth date and birthplace for
// everyone; without one those columns stay null, as for a company. The VAT number ends in the last
// digit of the id, so supplier 11 gets 01234567891 and ids with the same last digit share a
// number.
void FiscaliTest::Fornitore(int id, const std::string& ditta, const std::string& cf, const std::string& cognome)
{
    Exec("insert into Fornitori(idFornitore,Ditta,CF,Cognome,Nome,NascitaData,NascitaComune,Ordine,PIVA) values(" +
         std::to_string(id) + "," + Testo(ditta) + "," + Testo(cf) + "," + Testo(cognome) + "," +
         (cognome.empty() ? "null,null,null" : "'Maria','1980-01-05','Roma'") + ",0,'0123456789" +
         std::to_string(id % 10) + "')");
}

// Writes the entry and its certification row under the same id, which also serves as the entry
// number and, after an F, as the document number. The taxable amount fills both CU08 and
// Imponibile, and an empty CU00, CU01 or payment date is stored as null.
void FiscaliTest::Movimento(const Mov& m)
{
    const std::string id = std::to_string(m.Id);
    Exec("insert into Movimenti(idMovimento,idGestione,idFornitore,Numero,Derivato,Tipo,Data,DataDocumento,"
         "NumeroDocumento,DataPagamento,Importo,Ritenuta,PagatoRit,Pagato,bForzaCertificazione,AnnoF24,MeseF24) "
         "values(" + id + "," + std::to_string(m.Condominio) + "0," + std::to_string(m.Fornitore) + "," + id +
         ",0,1,'2024-02-01','2024-01-31','F" + id + "'," + Testo(m.Pagamento) + "," + Numero(m.Importo) + "," +
         Numero(m.Ritenuta) + "," + Numero(m.PagatoRit) + "," + Numero(m.Pagato) + ",0," +
         std::to_string(m.AnnoF24) + "," + std::to_string(m.MeseF24) + ")");
    Exec("insert into MovCU(idMovimento,CU00,CU01,CU04,CU08,CU09,Imponibile,Esente,IVA) values(" + id + "," +
         Testo(m.CU00) + "," + Testo(m.CU01) + "," + Numero(m.Importo) + "," + Numero(m.Imponibile) + "," +
         Numero(m.Ritenuta) + "," + Numero(m.Imponibile) + ",0,0)");
}

void FiscaliTest::Versamento(int id, int idCondominio, int idMovimento, const std::string& data, double importo,
                             const std::string& codice)
{
    // The payment reason is shared by all payments, so it is added with the first one only; a
    // second insert would repeat id 50.
    if (Int("select count(*) from Causali where idCausale=50") == 0)
        Exec("insert into Causali(idCausale,Nome,bRitenuta,Segno) values(50,'Versamento ritenute',1,1)");
    Exec("insert into MovCC(idMovCC,idCondominio,idMovimento,idCausale,Data,Importo,CodiceTributoF24) values(" +
         std::to_string(id) + "," + std::to_string(idCondominio) + "," + std::to_string(idMovimento) + ",50,'" + data +
         "'," + Numero(importo) + "," + Testo(codice) + ")");
}

// The flow belongs to administrator 900 and carries condominium 0. An empty signature is stored as
// null, and the certificate report then asks for one.
void FiscaliTest::Flusso(int id, int tipo, const std::string& dal, const std::string& al, const std::string& firma)
{
    Exec("insert into Flussi(idFlusso,Tipo,idAmministratore,idCondominio,Dal,Al,Firma) values(" + std::to_string(id) +
         "," + std::to_string(tipo) + ",900,0," + Testo(dal) + "," + Testo(al) + "," + Testo(firma) + ")");
}

void FiscaliTest::Scegli(std::vector<int> ids)
{
    support::Answer(
        [ids](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (form == nullptr || ids.empty())
                return static_cast<int>(vcl::mrCancel);
            int trovati = 0;
            for (int riga = 0; riga < form->Elencate(); ++riga)
                if (std::find(ids.begin(), ids.end(), form->IdElencata(riga)) != ids.end()) {
                    ++trovati;
                    if (form->bMultipla)
                        form->Spunta(riga, true);
                    else
                        form->Seleziona(riga);
                }
            // Every id must be listed, or the test fails here with the window's title and row
            // count instead of later on a puzzling printout. An id passed twice would also fail,
            // as rows are counted.
            EXPECT_EQ(trovati, static_cast<int>(ids.size())) << form->windowTitle().toStdString() << " "
                                                              << form->Elencate();
            support::Click(form->cmdTlbConferma);
            return form->ModalResult();
        },
        "picker");
}

void FiscaliTest::TuttiIFornitori()
{
    support::Answer(
        [](vcl::TModalCall& call) {
            // The title is checked so that an answer meant for the suppliers is noticed when
            // another dialog takes it.
            EXPECT_EQ(call.Window->windowTitle(), "Scegli il Fornitore ");
            support::Click(call.Window->findChild<QWidget*>("cmdTlbTuttiOk"));
            return static_cast<int>(vcl::mrOk);
        },
        "fornitori");
}

void FiscaliTest::Periodo(const std::string& dal, const std::string& al)
{
    support::RispondiPeriodo(dal, al);
}

void FiscaliTest::Voce(int posizione)
{
    support::RispondiScelta(posizione);
}

void FiscaliTest::Risposta(const std::string& testo, int bottone)
{
    support::Answer(
        [this, testo, bottone](vcl::TModalCall& call) {
            // The question is recorded before it is answered, as "caption: text", so tests can
            // check what was asked and how many times.
            Domande.push_back(call.Caption.toStdString() + ": " + call.Text.toStdString());
            // Only an input box takes the text; for a question the button alone is the answer.
            if (call.Kind == QStringLiteral("InputBox"))
                call.Value = QString::fromStdString(testo);
            return bottone;
        },
        "domanda");
}

void FiscaliTest::Messaggio()
{
    contesto::test::RispondiMessaggio(Messaggi);
}

std::vector<std::string> FiscaliTest::Celle(TfrmAnteprima* anteprima, int riga)
{
    std::vector<std::string> testi = Riga(anteprima, riga);
    // The section sign takes two bytes in UTF-8, hence the length of 2. Searching again from the
    // start ends because the slash put in its place never matches.
    for (std::string& testo : testi)
        for (std::size_t p = testo.find("\u00a7"); p != std::string::npos; p = testo.find("\u00a7"))
            testo.replace(p, 2, "/");
    return testi;
}

std::vector<std::string> FiscaliTest::Righe(TfrmAnteprima* anteprima)
{
    std::vector<std::string> righe;
    for (int riga = 0; riga < anteprima->grd->GetRows(); ++riga)
        righe.push_back(Giunta(Celle(anteprima, riga)));
    // Only the empty rows at the end go; one between two filled rows stays, so positions still
    // match the grid.
    while (!righe.empty() && righe.back().empty())
        righe.pop_back();
    return righe;
}

int FiscaliTest::PagineDocumento(TfrmAnteprima* anteprima)
{
    // Cell pages count from zero, so the highest one plus one is the number of pages, and a
    // document without cells has 0.
    int pagine = 0;
    for (const auto& cella : anteprima->word->Cells)
        pagine = std::max(pagine, cella->Page + 1);
    return pagine;
}

std::vector<std::string> FiscaliTest::TestiPagina(TfrmAnteprima* anteprima, int pagina)
{
    std::vector<std::string> testi;
    for (const auto& cella : anteprima->word->Cells)
        if (cella->Page == pagina && !cella->Text.IsEmpty())
            testi.push_back(cella->Text.ToUtf8().ToStdString());
    return testi;
}

QString FiscaliTest::Pdf(TfrmAnteprima* anteprima, const QString& nome)
{
    const QString testo = StampeTest::Pdf(anteprima, nome);
    // The base class must have written the PDF before its pages can be turned into pictures.
    Pagine(PercorsoPdf(nome), 60, 2);
    return testo;
}

QString FiscaliTest::CartellaModuli() const
{
    return condavero::ToQt(Engine->ModuleFolder());
}

void FiscaliTest::Sfondi(const std::string& modulo, int pagine)
{
    // The pictures get a folder of their own, apart from the module folder, so the package holds
    // this module's pages and nothing else.
    const QString sorgenti = Cartella.path() + QStringLiteral("/sorgenti_") + QString::fromStdString(modulo);
    QDir().mkpath(sorgenti);
    for (int pagina = 1; pagina <= pagine; ++pagina) {
        // One pixel per millimetre of an A4 sheet; the first page has a different tint from the
        // others, so a swapped background shows in the PNG.
        QImage immagine(210, 297, QImage::Format_RGB32);
        immagine.fill(pagina == 1 ? QColor(230, 240, 255) : QColor(255, 240, 220));
        QPainter pittore(&immagine);
        pittore.drawRect(10, 10, 190, 277);
        // Painting has to end before the image is saved.
        pittore.end();
        immagine.save(sorgenti + QStringLiteral("/%1_%2.jpg").arg(QString::fromStdString(modulo)).arg(pagina), "JPG");
    }
    QDir().mkpath(CartellaModuli());
    vornbase::clsStrings nomi;
    nomi.Put(clsString(), clsString("*.jpg"));
    // A failed assertion leaves only this method, not the test that called it, which then goes on
    // without a package.
    ASSERT_GT(vornbase::clsPackage::Pack(condavero::FromQtString(CartellaModuli() + QStringLiteral("/") +
                                                                 QString::fromStdString(modulo) +
                                                                 QStringLiteral(".dat")),
                                         condavero::FromQtString(sorgenti), nomi, 1, clsString(),
                                         vornbase::EmptyStrings(), nullptr, nullptr),
              0);
}

}  // namespace fiscali::test
