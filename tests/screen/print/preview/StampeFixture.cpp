/*
 * Builds and tears down the surroundings of a report test, and drives the preview as a user would.
 * SetUp fills the archive, points the settings at a temporary folder, hands the engine a
 * connection and installs the preview; TearDown undoes the shared parts in an order that leaves no
 * pointer to a destroyed object. The context helpers write to Gestione, which outlives a single
 * test. Answers to pickers and dialogs have to be set before the call that opens them, and the row
 * helpers build on one another from Riga up to TrovaRiga.
 */
#include "StampeFixture.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/common/Progress.h"
#include "screen/common/Stato.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "screen/print/GridElements.h"
#include "screen/print/VornGrid.h"
#include "screen/print/VornWord.h"
#include "screen/print/preview/Anteprima.h"
#include "tests/screen/app/shell/RispostaScelta.h"
#include "tests/support/GuiTest.h"
#include "PrintTestDevice.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>

#include <cstdint>

namespace stampe::test {

using vornbase::clsString;

namespace {

constexpr const char* kTestataGestione = "#condominio#\n#titolostampa# (pag.#N#)#datastampa#\n#gestione#";
// Day numbers of the first and last day of 2026.
constexpr double kInizio2026 = 46023;
// 2026 has 365 days, so the last day is 46023 + 364 = 46387.
constexpr double kFine2026 = 46387;

}  // namespace

StampeTest::StampeTest()
{
    // Set in the constructor so that it already holds when ArchivioTest::SetUp runs.
    ArchivioSubito = true;
}

StampeTest::~StampeTest() = default;

void StampeTest::SetUp()
{
    ArchivioTest::SetUp();
    if (IsSkipped())
        return;
    // The call to Archivio is virtual and reaches the derived fixture's rows because SetUp runs on
    // the complete object; from the constructor it would stop at the empty version here.
    PreparaArchivio([this](db::TADOConnection& c) { Archivio(c); });
    Gestione.TestoFooter = clsString("Studio Bianchi amministrazioni");
    // Gestione keeps what an earlier test left in it, so macros, images and address are cleared
    // before the pages are built.
    Gestione.TabellaMacro.Clear(true);
    Gestione.SfondoHeader = Gestione.FirmaLogo = clsString();
    Gestione.SiteAddress = clsString();
    // Both folder settings are written before LoadSettings reads them, and CreateFolders comes
    // last because it works from the loaded values.
    EXPECT_TRUE(Gestione.WriteSetting(clsString("Priv"),
                                      clsString::FromStdString(Cartella.path().toStdString() + "/Priv")));
    EXPECT_TRUE(Gestione.WriteSetting(clsString("Archivi"),
                                      clsString::FromStdString(Cartella.path().toStdString() + "/Archivi")));
    Engine->LoadSettings();
    // Only the folders this test sets are made: the others stay unset, and the result says so.
    static_cast<void>(Engine->CreateFolders());
    Connessione = std::make_unique<db::TADOConnection>(ConnectionString);
    Connessione->Open();
    // The engine gets a plain pointer; Connessione stays the owner and must live until TearDown
    // takes the pointer back.
    Engine->SetConnection(Connessione.get());
    // An update on an empty table changes nothing, so a row is added first when there is none. The
    // update below then brings a new or existing row to the same values.
    if (Int("select count(*) from Defaults") == 0)
        Exec("insert into Defaults(StampaData) values(0)");
    Exec("update Defaults set StampaData=0,StampaRemark=0,UsaDataStampa=null");
    AzzeraRegistroStampe();
    InstallaAnteprima(NuovaAnteprima);
}

void StampeTest::TearDown()
{
    // Stato0 is set only by MostraStato. The status output is detached here because the labels and
    // the bar are children of Finestra and are destroyed with the fixture.
    if (Stato0 != nullptr) {
        condavero::ImpostaDestinazioneStato(nullptr, nullptr, nullptr, nullptr);
        condavero::ImpostaOrologioStato({});
    }
    AzzeraRegistroStampe();
    InstallaAnteprima(nullptr);
    // Only the ids are zeroed; names and header texts stay until a context helper or the next
    // SetUp writes them.
    Gestione.idCondominio = Gestione.idEsercizio = Gestione.idGestione = 0;
    // googletest calls TearDown even after a skipped SetUp, hence the null test. The engine lets
    // go of the connection before reset() destroys it.
    if (Engine != nullptr)
        Engine->SetConnection(nullptr);
    Connessione.reset();
    ArchivioTest::TearDown();
}

void StampeTest::Archivio(db::TADOConnection&) {}

void StampeTest::Esercizio2026(db::TADOConnection& connessione, bool numerate)
{
    // The value is spliced into the SQL as bare text, so null arrives as SQL null and not as a
    // string: the first account ends in 1,1 or in 1,null.
    const std::string ordinaria = numerate ? "1" : "null";
    const std::string straordinaria = numerate ? "2" : "null";
    // The explicit std::string on the first two entries gives the braced list one element type;
    // the last two are already strings through the concatenation. Condominium, year and accounts
    // follow in the order in which their ids refer to one another.
    for (const std::string& sql : {
             std::string("insert into Condomini(idCondominio,Nome,Indirizzo,Comune) values(1,'Condominio Aurora',"
                         "'Via Roma 1','Torino')"),
             std::string("insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
                         "values(2,1,'Esercizio 2026','2026-01-01','2026-12-31')"),
             "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Ordine) "
             "values(3,1,2,'Ordinaria',1," + ordinaria + ")",
             "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Ordine) "
             "values(4,1,2,'Straordinaria tetto',1," + straordinaria + ")",
         })
        connessione.Execute(sql);
}

void StampeTest::ContestoCondominio(const char* testata)
{
    Gestione.idCondominio = 1;
    Gestione.TestoIdCondominio = clsString("1");
    Gestione.NomeCondominio = clsString("Condominio Aurora");
    Gestione.TestoHeader = clsString(testata);
}

void StampeTest::ContestoGestione(const clsString& interno)
{
    // Sets the condominium and the header; the rest adds the year and the account. The ids match
    // the rows of Esercizio2026, so a fixture using this context needs those rows in its archive.
    ContestoCondominio(kTestataGestione);
    clsGestione& g = Gestione;
    g.idEsercizio = 2;
    g.idGestione = 3;
    g.TestoIdEsercizio = clsString("2");
    g.TestoIdGestione = clsString("3");
    // Year and account get the same range, the whole of 2026.
    g.Inizio = g.InizioGes = kInizio2026;
    g.Fine = g.FineGes = kFine2026;
    g.DescrizioneEsercizio = clsString("Esercizio 2026");
    g.DescrizioneGestione = clsString("Ordinaria");
    g.InternoCondominio = interno;
    g.CifreLetture = 3;
}

void StampeTest::MostraStato()
{
    Stato0 = new QLabel(&Finestra);
    Stato1 = new QLabel(&Finestra);
    Barra = new QProgressBar(&Finestra);
    condavero::ImpostaOrologioStato([] {
        // The counter is static and goes on across tests: the readings are 1000, 2000, 3000 and so
        // on, and a later test never sees the clock go back.
        static std::int64_t adesso = 0;
        return adesso += 1000;
    });
    condavero::ImpostaDestinazioneStato(&Finestra, Stato0, Stato1, Barra);
}

std::string StampeTest::Stato() const
{
    // Before MostraStato there is no label, and the result is an empty string.
    return Stato0 != nullptr ? Stato0->text().toStdString() : std::string();
}

void StampeTest::Sql(std::initializer_list<std::string> statements)
{
    for (const std::string& s : statements)
        Exec(s);
}

void StampeTest::Scegli(std::vector<int> ids)
{
    if (ids.empty())
        support::Answer([](vcl::TModalCall&) { return static_cast<int>(vcl::mrCancel); }, "picker");
    else
        shell::test::SpuntaIds(std::move(ids), "picker");
}

TfrmAnteprima* StampeTest::Apri(const std::string& classe, int id)
{
    // A report that fails to open is recorded under its class name without ending the test; the
    // caller checks the returned pointer before using it.
    EXPECT_TRUE(ApriStampa(clsString(classe.c_str()), id)) << classe;
    return dynamic_cast<TfrmAnteprima*>(AnteprimaCorrente());
}

void StampeTest::Rileggi(TfrmAnteprima* anteprima, std::initializer_list<std::pair<std::string, std::string>> variabili)
{
    for (const auto& [nome, valore] : variabili) {
        // Set on both grid and word because a report prints on one or the other, and the caller
        // need not know which.
        anteprima->grd->SetVarStr(clsString(nome.c_str()), clsString(valore.c_str()).FromUtf8());
        anteprima->word->SetVarStr(clsString(nome.c_str()), clsString(valore.c_str()).FromUtf8());
    }
    anteprima->actRileggiExecute();
}

std::vector<std::string> StampeTest::Riga(TfrmAnteprima* anteprima, int riga)
{
    std::vector<std::string> testi;
    condavero::TVornGrid* griglia = anteprima->grd;
    // A row number outside the grid gives an empty list, which Giunta turns into an empty string.
    if (riga < 0 || riga >= griglia->GetRows())
        return testi;
    condavero::GTableRow* r = griglia->Row(riga);
    for (int i = 0; i < r->CellCount(); ++i) {
        condavero::GTableCell* cella = r->Cells[static_cast<std::size_t>(i)].get();
        // A missing cell becomes an empty text, so the later cells keep their column positions.
        testi.push_back(cella != nullptr ? cella->GetText().ToUtf8().ToStdString() : std::string());
    }
    return testi;
}

std::string StampeTest::Giunta(std::vector<std::string> testi)
{
    // Only the empty cells at the end go; inner ones keep their bar. The cells a, empty, b, empty
    // give "a||b", and a row of empty cells gives an empty string.
    while (!testi.empty() && testi.back().empty())
        testi.pop_back();
    std::string unita;
    for (std::size_t i = 0; i < testi.size(); ++i)
        unita += (i > 0 ? "|" : "") + testi[i];
    return unita;
}

std::vector<std::string> StampeTest::Righe(TfrmAnteprima* anteprima)
{
    std::vector<std::string> righe;
    // Empty rows are kept too, so an index in the result is also the row number in the grid;
    // TrovaRiga relies on this.
    for (int riga = 0; riga < anteprima->grd->GetRows(); ++riga)
        righe.push_back(Giunta(Riga(anteprima, riga)));
    return righe;
}

int StampeTest::TrovaRiga(TfrmAnteprima* anteprima, const std::string& prefisso)
{
    const std::vector<std::string> righe = Righe(anteprima);
    for (std::size_t i = 0; i < righe.size(); ++i)
        if (righe[i].rfind(prefisso, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

std::string StampeTest::Unite(const std::vector<std::string>& righe)
{
    std::string testo;
    for (const std::string& riga : righe)
        testo += riga + "\n";
    return testo;
}

QString StampeTest::PercorsoPdf(const QString& nome)
{
    // The cases of each database run side by side: each writes its own file.
    QString caso;
    // The part after the last slash of the test name tells the databases apart: for a name ending
    // in /SQLite, "moduli-sql.pdf" becomes "moduli-sql-SQLite.pdf". A name without a slash adds
    // nothing. Two tests on the same database that pass the same name get the same path.
    if (const testing::TestInfo* prova = testing::UnitTest::GetInstance()->current_test_info()) {
        const QString nomeProva = QString::fromUtf8(prova->name());
        const qsizetype barra = nomeProva.lastIndexOf(QLatin1Char('/'));
        if (barra >= 0)
            caso = QStringLiteral("-") + nomeProva.mid(barra + 1);
    }
    QString base = nome;
    // The extension comes off first so that the suffix lands before it; a name given without .pdf
    // works as well.
    if (base.endsWith(QStringLiteral(".pdf")))
        base.chop(4);
    return support::ScreensDir() + QStringLiteral("/") + base + caso + QStringLiteral(".pdf");
}

QString StampeTest::Pdf(TfrmAnteprima* anteprima, const QString& nome)
{
    QDir().mkpath(support::ScreensDir());
    const QString pdf = PercorsoPdf(nome);
    // Removed first, so that the text read below cannot come from an earlier run.
    QFile::remove(pdf);
    // The save dialog opens inside actPDFExecute, so its answer is set beforehand, with the path
    // captured by value.
    support::Answer([pdf](vcl::TModalCall& call) {
        call.Value = pdf;
        return static_cast<int>(vcl::IDOK);
    });
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->actPDFExecute();
    return PdfText(pdf);
}

std::vector<QString> StampeTest::Pagine(const QString& pdf, int dpi, int ultima)
{
    QString radice = pdf;
    // Drops four characters, so the path must end in .pdf. pdftoppm appends the page number to
    // this root: "x.pdf" gives files such as "x-1.png".
    radice.chop(4);
    QStringList argomenti{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png")};
    if (ultima > 0)
        argomenti << QStringLiteral("-f") << QStringLiteral("1") << QStringLiteral("-l") << QString::number(ultima);
    // Blocks until pdftoppm has ended, so the files are there when the folder is listed.
    QProcess::execute(QStringLiteral("pdftoppm"), argomenti << pdf << radice);
    std::vector<QString> pagine;
    const QFileInfo info(pdf);
    // pdftoppm pads page numbers with zeros to one width, so sorting by name is also page order.
    const QStringList nomi = QDir(info.absolutePath())
                                 .entryList({info.completeBaseName() + QStringLiteral("-*.png")}, QDir::Files,
                                            QDir::Name);
    for (const QString& nome : nomi)
        pagine.push_back(info.absolutePath() + QStringLiteral("/") + nome);
    return pagine;
}

}  // namespace stampe::test
