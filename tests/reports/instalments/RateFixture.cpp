/*
 * Builds an archive with one condominium and two accounts, points the shared Gestione and Engine
 * at it, and opens instalment reports in the preview. A test usually adds rows with Condominio and
 * Rata, prepares the picker's answer with Scegli, calls Apri, then reads the result through Righe,
 * Celle or Pdf. Answers must be prepared before the call that opens the dialog, since that call
 * does not return until the dialog is closed. TearDown undoes the shared state, because Gestione,
 * Engine, the report registry and the status target are not members of the fixture.
 */
#include "RateFixture.h"

#include "app/context/Gestione.h"
#include "app/shell/FabbricaStampe.h"
#include "app/shell/FormScelta.h"
#include "common/Progress.h"
#include "data/clsEngineADO.h"
#include "platform/db/ADO.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "print/GridElements.h"
#include "print/PageCells.h"
#include "print/VornGrid.h"
#include "print/VornWord.h"
#include "print/preview/Anteprima.h"
#include "reports/instalments/StampeRate.h"
#include "tests/support/GuiTest.h"
#include "PrintTestDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>

#include <algorithm>

namespace rate::test {

using vornbase::clsString;

namespace {

constexpr const char* kTestata = "#condominio#\n#titolostampa# (pag.#N#)#datastampa#\n#gestione#";
// Day numbers of the first and last day of 2026.
constexpr double kInizio = 46023;
// The last day itself, not the day after: 46387 - 46023 = 364, one less than the 365 days of the
// year.
constexpr double kFine = 46387;

}  // namespace

// Rows go into the archive first, then Gestione is set to match them, then the settings, the
// connection and the report registry follow. The ids 1, 2 and 3 given to Gestione are those of the
// rows inserted here, so a change to one side needs the same change to the other.
void RateTest::SetUp()
{
    ArchivioTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be tested here before
    // the archive is used.
    if (IsSkipped())
        return;
    PreparaArchivio([](db::TADOConnection& c) {
        for (const char* sql : {
                 "insert into Condomini(idCondominio,Nome,Indirizzo,Comune) values(1,'Condominio Aurora',"
                 "'Via Roma 1','Torino')",
                 "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
                 "values(2,1,'Esercizio 2026','2026-01-01','2026-12-31')",
                 "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Ordine) "
                 "values(3,1,2,'Ordinaria',1,1)",
                 "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,Ordine) "
                 "values(4,1,2,'Straordinaria tetto',1,2)",
             })
            c.Execute(sql);
    });
    clsGestione& g = Gestione;
    g.idCondominio = 1;
    g.idEsercizio = 2;
    g.idGestione = 3;
    // The ids are held a second time as text; both forms must name the same rows.
    g.TestoIdCondominio = clsString("1");
    g.TestoIdEsercizio = clsString("2");
    g.TestoIdGestione = clsString("3");
    g.Inizio = g.InizioGes = kInizio;
    g.Fine = g.FineGes = kFine;
    g.NomeCondominio = clsString("Condominio Aurora");
    g.DescrizioneEsercizio = clsString("Esercizio 2026");
    g.DescrizioneGestione = clsString("Ordinaria");
    g.InternoCondominio = clsString("Interno ");
    g.CifreLetture = 3;
    g.TestoHeader = clsString(kTestata);
    g.TestoFooter = clsString("Studio Bianchi amministrazioni");
    g.TabellaMacro.Clear(true);
    g.SfondoHeader = g.FirmaLogo = clsString();
    g.SiteAddress = clsString();
    // Both folders lie inside the fixture's temporary directory, and the settings are written
    // before LoadSettings and CreateFolders run.
    g.WriteSetting(clsString("Priv"), clsString::FromStdString(Cartella.path().toStdString() + "/Priv"));
    g.WriteSetting(clsString("Archivi"), clsString::FromStdString(Cartella.path().toStdString() + "/Archivi"));
    Engine->LoadSettings();
    Engine->CreateFolders();
    Connessione = std::make_unique<db::TADOConnection>(ConnectionString);
    Connessione->Open();
    // Engine gets a plain pointer while the fixture keeps ownership, which is why TearDown takes
    // it back before the connection is destroyed.
    Engine->SetConnection(Connessione.get());
    // The update below would change nothing in an empty table, so a row is made sure of first.
    if (Int("select count(*) from Defaults") == 0)
        Exec("insert into Defaults(StampaData) values(0)");
    Exec("update Defaults set StampaData=0,StampaRemark=0,UsaDataStampa=null");
    // The registry is emptied before the preview and the instalment reports are installed, so
    // reports registered by an earlier test do not stay in it.
    AzzeraRegistroStampe();
    InstallaAnteprima(NuovaAnteprima);
    RegistraStampeRate();
    // The three widgets are children of Finestra, which deletes them; the fixture's pointers do
    // not own them.
    Stato0 = new QLabel(&Finestra);
    Stato1 = new QLabel(&Finestra);
    Barra = new QProgressBar(&Finestra);
    // A clock that moves a second at each reading, so every status text is shown at once.
    condavero::ImpostaOrologioStato([] {
        // Being static, the counter goes on across the tests of one process: the readings are
        // 1000, 2000, 3000 and so on, and never go back.
        static std::int64_t adesso = 0;
        return adesso += 1000;
    });
    condavero::ImpostaDestinazioneStato(&Finestra, Stato0, Stato1, Barra);
}

std::string RateTest::Stato() const
{
    // Stato0 is still null when SetUp left early on a skip.
    return Stato0 != nullptr ? Stato0->text().toStdString() : std::string();
}

// Also runs after a skipped SetUp, so it must cope with members that were never filled, hence the
// test on Engine. The status target is cleared here because the widgets die with the fixture's
// members, after this method has ended.
void RateTest::TearDown()
{
    condavero::ImpostaDestinazioneStato(nullptr, nullptr, nullptr, nullptr);
    condavero::ImpostaOrologioStato({});
    AzzeraRegistroStampe();
    InstallaAnteprima(nullptr);
    Gestione.idCondominio = Gestione.idEsercizio = Gestione.idGestione = 0;
    // Detach first, destroy after: in the other order Engine would hold a pointer to a deleted
    // connection.
    if (Engine != nullptr)
        Engine->SetConnection(nullptr);
    Connessione.reset();
    ArchivioTest::TearDown();
}

void RateTest::Sql(std::initializer_list<std::string> statements)
{
    for (const std::string& s : statements)
        Exec(s);
}

void RateTest::Condominio()
{
    Sql({"insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine,Residente,Indirizzo,CAP,"
         "Comune,Provincia) values(101,1,'Rossi Mario','',1,1,1,'Via Po 3','10100','Torino','TO')",
         "insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine,Residente,Indirizzo,CAP,"
         "Comune,Provincia) values(102,1,'Verdi Anna','',1,2,1,'Corso Francia 8','10138','Torino','TO')",
         "insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine,Residente,Indirizzo,CAP,"
         "Comune,Provincia) values(103,1,'Bianchi Luca','',1,3,1,'Via Roma 1','10121','Torino','TO')",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(1,1,'A','12',1,101)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(2,1,'B','13',2,102)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idProprietarioUni) values(3,1,'C','14',3,103)",
         "insert into Rate(idRata,idGestione,Data,Valore,NumeroRata,TipoRata) values(51,3,'2026-02-01',50,1,0)",
         "insert into Rate(idRata,idGestione,Data,Valore,NumeroRata,TipoRata) values(52,3,'2026-06-01',50,2,0)",
         "insert into Rate(idRata,idGestione,Data,Valore,NumeroRata,TipoRata) values(61,4,'2026-03-01',100,1,0)"});
}

// The amount is pasted into the statement twice, as Rata and, with a minus sign in front, as
// ImportoPreventivo: "50" gives 50 and -50. Pass it as an unsigned SQL number with a decimal
// point.
void RateTest::Rata(int idPersona, int idUnita, int idRata, const std::string& importo, int idGestione)
{
    Exec("insert into RateTotali(idGestione,idRata,idPersona,idUnita,Rata,ImportoPreventivo,Arrotondamento,"
         "TipoPagamento,ProgressivoRata) values(" +
         std::to_string(idGestione) + "," + std::to_string(idRata) + "," + std::to_string(idPersona) + "," +
         std::to_string(idUnita) + "," + importo + ",-" + importo + ",0,0,1)");
}

void RateTest::Scegli(std::vector<int> ids)
{
    // The list is captured by value because the answer runs later, when the picker opens and this
    // method has already returned.
    support::Answer(
        [ids](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            // A window of another type is cancelled just like an empty list, so the test goes on
            // instead of waiting on an open dialog.
            if (form == nullptr || ids.empty())
                return static_cast<int>(vcl::mrCancel);
            // Rows are matched by id, not by position. With 51 and 52 listed, {52} ticks only row
            // 1; an id that is not listed is passed over without an error.
            for (int riga = 0; riga < form->Elencate(); ++riga)
                if (std::find(ids.begin(), ids.end(), form->IdElencata(riga)) != ids.end())
                    form->Spunta(riga, true);
            support::Click(form->cmdTlbConferma);
            return form->ModalResult();
        },
        "picker");
}

TfrmAnteprima* RateTest::Apri(const std::string& classe, int id)
{
    // EXPECT, because ASSERT cannot be used in a function that returns a value. A failure is
    // recorded and the caller still gets a pointer, which it must check for null.
    EXPECT_TRUE(ApriStampa(clsString(classe.c_str()), id)) << classe;
    return dynamic_cast<TfrmAnteprima*>(AnteprimaCorrente());
}

void RateTest::Rileggi(TfrmAnteprima* anteprima, std::initializer_list<std::pair<std::string, std::string>> variabili)
{
    for (const auto& [nome, valore] : variabili) {
        // Grid and page document hold their variables separately, so each value is set on both
        // before the report is built again.
        anteprima->grd->SetVarStr(clsString(nome.c_str()), clsString(valore.c_str()).FromUtf8());
        anteprima->word->SetVarStr(clsString(nome.c_str()), clsString(valore.c_str()).FromUtf8());
    }
    anteprima->actRileggiExecute();
}

std::vector<std::string> RateTest::Riga(TfrmAnteprima* anteprima, int riga)
{
    std::vector<std::string> testi;
    condavero::TVornGrid* griglia = anteprima->grd;
    if (riga < 0 || riga >= griglia->GetRows())
        return testi;
    condavero::GTableRow* r = griglia->Row(riga);
    for (int i = 0; i < r->CellCount(); ++i) {
        condavero::GTableCell* cella = r->Cells[static_cast<std::size_t>(i)].get();
        // A null cell yields an empty text instead of being left out, so an index in the result is
        // still the cell's index in the row.
        testi.push_back(cella != nullptr ? cella->GetText().ToUtf8().ToStdString() : std::string());
    }
    return testi;
}

std::vector<std::string> RateTest::Righe(TfrmAnteprima* anteprima)
{
    std::vector<std::string> righe;
    for (int riga = 0; riga < anteprima->grd->GetRows(); ++riga) {
        std::vector<std::string> testi = Riga(anteprima, riga);
        // Only the empty cells at the end go; those in between stay and keep the columns
        // countable. The texts "A", "", "5", "" become "A||5", and a row of empty cells becomes an
        // empty string.
        while (!testi.empty() && testi.back().empty())
            testi.pop_back();
        std::string unita;
        for (std::size_t i = 0; i < testi.size(); ++i)
            unita += (i > 0 ? "|" : "") + testi[i];
        righe.push_back(unita);
    }
    return righe;
}

// Righe keeps one entry for each grid row, empty ones included, so the index found here can be
// passed straight to Riga. The first match wins, and -1 means none.
int RateTest::TrovaRiga(TfrmAnteprima* anteprima, const std::string& prefisso)
{
    const std::vector<std::string> righe = Righe(anteprima);
    for (std::size_t i = 0; i < righe.size(); ++i)
        if (righe[i].rfind(prefisso, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::string> RateTest::Celle(TfrmAnteprima* anteprima)
{
    std::vector<std::string> celle;
    for (const auto& cella : anteprima->word->Cells)
        celle.push_back(std::to_string(cella->Page) + ":" + std::to_string(cella->Rect.Left) + "," +
                        std::to_string(cella->Rect.Top) + ":" + cella->Text.ToUtf8().ToStdString());
    return celle;
}

std::string RateTest::Unite(const std::vector<std::string>& righe)
{
    std::string testo;
    for (const std::string& riga : righe)
        testo += riga + "\n";
    return testo;
}

QString RateTest::Pdf(TfrmAnteprima* anteprima, const QString& nome)
{
    QDir().mkpath(support::ScreensDir());
    const QString pdf = support::ScreensDir() + QStringLiteral("/") + nome;
    // An old file is removed first, so the text returned cannot come from an earlier run.
    QFile::remove(pdf);
    support::Answer([pdf](vcl::TModalCall& call) {
        call.Value = pdf;
        return static_cast<int>(vcl::IDOK);
    });
    // Declared in this scope so that it outlives actPDFExecute, during which the messages are
    // answered.
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->actPDFExecute();
    return PdfText(pdf);
}

std::vector<QString> RateTest::Pagine(const QString& pdf, int dpi)
{
    QString radice = pdf;
    // Drops the four characters of ".pdf", so the name must end in an extension of that length:
    // "rate.pdf" gives the root "rate" and pages such as "rate-1.png".
    radice.chop(4);
    // Waits for the program to end, so its files are there when the folder is listed below.
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, radice});
    std::vector<QString> pagine;
    const QFileInfo info(pdf);
    // pdftoppm pads page numbers to equal width, so sorting by name is also page order.
    const QStringList nomi = QDir(info.absolutePath())
                                 .entryList({info.completeBaseName() + QStringLiteral("-*.png")}, QDir::Files,
                                            QDir::Name);
    for (const QString& nome : nomi)
        pagine.push_back(info.absolutePath() + QStringLiteral("/") + nome);
    return pagine;
}

}  // namespace rate::test
