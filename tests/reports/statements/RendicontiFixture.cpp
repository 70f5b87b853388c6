/*
 * Builds an archive for the statement reports, runs a real recalculation on it and reads the
 * printed grid back as text. The usual order is SetUp, Condominio for the units and the expense
 * chapter, Ricalcola for one expense, then Stampa, which also prepares the picker's answer. Riga
 * is the base of the reading helpers Cella and Righe, and TrovaRiga searches what Righe returns.
 * Gestione, Engine and the report registry are shared with code outside the fixture, so TearDown
 * resets what SetUp installed in them.
 */
#include "RendicontiFixture.h"

#include "app/context/Gestione.h"
#include "app/context/clsOpzioniRicalcolo.h"
#include "app/shell/FabbricaStampe.h"
#include "app/shell/FormScelta.h"
#include "data/clsEngineADO.h"
#include "platform/db/ADO.h"
#include "platform/db/Currency.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/StdCtrls.h"
#include "print/GridElements.h"
#include "print/VornGrid.h"
#include "print/VornStyle.h"
#include "print/preview/Anteprima.h"
#include "recalc/Ricalcolo.h"
#include "reports/statements/StampeGriglia.h"
#include "tests/support/GuiTest.h"
#include "PrintTestDevice.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace rendiconti::test {

using vornbase::clsString;

namespace {

constexpr const char* kTestata = "#condominio#\n#titolostampa# (pag.#N#)#datastampa#\n#gestione#";
// Day numbers of the first and last day of 2026.
constexpr double kInizio = 46023;
// Inclusive end of the year, 364 days after the first.
constexpr double kFine = 46387;

}  // namespace

void RendicontiTest::SetUp()
{
    ArchivioTest::SetUp();
    // GTEST_SKIP in the base class leaves only the base method, so this one has to stop by itself.
    if (IsSkipped())
        return;
    PreparaArchivio([](db::TADOConnection& c) {
        for (const char* sql : {
                 "insert into Condomini(idCondominio,Nome,Indirizzo,Comune) values(1,'Condominio Aurora',"
                 "'Via Roma 1','Torino')",
                 "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
                 "values(2,1,'Esercizio 2026','2026-01-01','2026-12-31')",
                 "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) "
                 "values(3,1,2,'Ordinaria',1)",
                 "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) "
                 "values(4,1,2,'Straordinaria tetto',1)",
             })
            c.Execute(sql);
    });
    // Gestione must describe the rows just inserted: condominium 1, year 2 and account 3, each as
    // a number and again as text. Account 4 exists in the archive but is not the current one.
    clsGestione& g = Gestione;
    g.idCondominio = 1;
    g.idEsercizio = 2;
    g.idGestione = 3;
    g.TestoIdCondominio = clsString("1");
    g.TestoIdEsercizio = clsString("2");
    g.TestoIdGestione = clsString("3");
    g.Inizio = g.InizioGes = kInizio;
    g.Fine = g.FineGes = kFine;
    g.NomeCondominio = clsString("Condominio Aurora");
    g.DescrizioneEsercizio = clsString("Esercizio 2026");
    g.DescrizioneGestione = clsString("Ordinaria");
    g.InternoCondominio = clsString();
    g.CifreLetture = 3;
    g.TestoHeader = clsString(kTestata);
    g.TestoFooter = clsString("Studio Bianchi amministrazioni");
    g.TabellaMacro.Clear(true);
    g.SfondoHeader = g.FirmaLogo = clsString();
    g.SiteAddress = clsString();
    // Set before LoadSettings and CreateFolders, with both folders inside the temporary directory
    // that belongs to the fixture.
    g.WriteSetting(clsString("Priv"), clsString::FromStdString(Cartella.path().toStdString() + "/Priv"));
    g.WriteSetting(clsString("Archivi"), clsString::FromStdString(Cartella.path().toStdString() + "/Archivi"));
    Engine->LoadSettings();
    Engine->CreateFolders();
    // The fixture owns this connection and lends Engine a plain pointer to it.
    Connessione = std::make_unique<db::TADOConnection>(ConnectionString);
    Connessione->Open();
    Engine->SetConnection(Connessione.get());
    // Makes sure there is a row for the update that follows, which would otherwise match nothing.
    if (Int("select count(*) from Defaults") == 0)
        Exec("insert into Defaults(StampaData) values(0)");
    Exec("update Defaults set StampaData=0,StampaRemark=0,UsaDataStampa=null");
    // Emptied first, so that the registry starts from the statement reports alone.
    AzzeraRegistroStampe();
    InstallaAnteprima(NuovaAnteprima);
    RegistraStampeRendiconti();
}

// Runs even if SetUp was skipped, so Engine may be null here and Connessione empty; resetting an
// empty unique_ptr does nothing. Engine lets go of the connection before it is destroyed.
void RendicontiTest::TearDown()
{
    AzzeraRegistroStampe();
    InstallaAnteprima(nullptr);
    // Only the ids are cleared. Other fields of Gestione keep their values into the next test, so
    // SetUp and Ricalcola assign the ones they depend on.
    Gestione.idCondominio = Gestione.idEsercizio = Gestione.idGestione = 0;
    if (Engine != nullptr)
        Engine->SetConnection(nullptr);
    Connessione.reset();
    ArchivioTest::TearDown();
}

void RendicontiTest::Sql(std::initializer_list<std::string> statements)
{
    for (const std::string& s : statements)
        Exec(s);
}

// Adds three units with one owner each for the whole year, a group that holds all three, a table
// and the chapter 30 that refers to both. Needs SetUp to have run, since the rows belong to
// condominium 1 and year 2 and the SQL text for true is asked of Engine.
void RendicontiTest::Condominio()
{
    // Rows come after the rows they refer to: persons before units, units before takeovers and
    // groups, table 20 and group 10 before chapter 30. The name of table 20 ends in the single
    // byte 0xE0, the Latin-1 letter à, and not in a UTF-8 sequence.
    Sql({"insert into TipoUnita(idTipologia,Descrizione) values(1,'Appartamento')",
         "insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine) "
         "values(101,1,'Rossi Mario','Condomino A',1,1)",
         "insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine) "
         "values(102,1,'Verdi Anna','Condomino B',1,2)",
         "insert into Persone(idPersona,idCondominio,Nominativo,NomePrivacy,Tipo,Ordine) "
         "values(103,1,'Bianchi Luca','Condomino C',1,3)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idTipoUnita,idProprietarioUni) "
         "values(1,1,'A','12',1,1,101)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idTipoUnita,idProprietarioUni) "
         "values(2,1,'B','13',2,1,102)",
         "insert into Unita(idUnita,idCondominio,Sigla,Interno,Ordine,idTipoUnita,idProprietarioUni) "
         "values(3,1,'C','14',3,1,103)",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) "
         "values(1,1,101,'2026-01-01','2026-12-31')",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) "
         "values(2,2,102,'2026-01-01','2026-12-31')",
         "insert into Subentri(idSubentro,idUnita,idProprietario,UniDal,UniAl) "
         "values(3,3,103,'2026-01-01','2026-12-31')",
         "insert into Gruppi(idGruppo,idCondominio,Path,Nome,idBase,Ordine,bPrincipale) "
         "values(10,1,'0','Scala A',null,1," +
             Engine->SqlTrue() + ")",
         "insert into GruppiUnita(idGruppo,idUnita) values(10,1)",
         "insert into GruppiUnita(idGruppo,idUnita) values(10,2)",
         "insert into GruppiUnita(idGruppo,idUnita) values(10,3)",
         "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,1)",
         "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,2)",
         "insert into GruppiUnitaExp(idCondominio,idGruppoExp,idUnita) values(1,10,3)",
         "insert into Tabelle(idTabella,idEsercizio,Nome,Tipo,UM,Ordine,CifreLetture,RipartoSubentri) "
         "values(20,2,'Propriet\xE0','M','mill.',1,2,0)",
         "insert into Capitoli(idCapitolo,idEsercizio,Nome,Tipo,idTabella,idGruppo,ValPro,ValAff,ValUsu,Segno) "
         "values(30,2,'Pulizie scale','U',20,10,100,0,0,-1)"});
    // Both reading types get the same values, six rows in all. The three units add up to 250 + 350
    // + 400 = 1000, so an amount of 1200 shared in proportion is 300, 420 and 480.
    for (const char* tipo : {"0", "1"})
        Sql({std::string("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,1,") + tipo +
                 ",250)",
             std::string("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,2,") + tipo +
                 ",350)",
             std::string("insert into Letture(idEsercizio,idTabella,idUnita,Tipo,Lettura) values(2,20,3,") + tipo +
                 ",400)"});
}

// Call it after Condominio, because the expense it inserts is booked on chapter 30. It then sets
// the options and instalment rules by hand, so the outcome does not depend on what an earlier test
// left in Gestione, and runs the recalculation of the current account.
void RendicontiTest::Ricalcola()
{
    Sql({"insert into Movimenti(idMovimento,idEsercizio,idGestione,Tipo,Numero,Derivato,idCapitolo,Importo,Data) "
         "values(1,2,3,1,1,0,30,1200,'2026-03-10')"});
    clsGestione& g = Gestione;
    g.Opzioni = clsOpzioniRicalcolo();
    g.Opzioni.bIntestazione = true;
    g.Opzioni.bPreventivo = g.Opzioni.bConsuntivo = true;
    g.Opzioni.ListaTipi = clsString("0,1");
    // Cleared before the run, so the log gathered below holds only lines of this recalculation.
    g.RigheLog.Clear();
    g.TipiCapitolo.clear();
    g.idCapitoloRate = g.idCapitoloAcconti = 0;
    g.Stato = 1;
    g.ArrRate = db::Currency::FromScaled(100);
    g.TipoArrRate = 0;
    g.MinimoRate = db::Currency();
    g.NoRateNegative = false;
    g.SaldiPositivi = g.SaldiNegativi = 'T';
    g.bSeparaAccontiRate = true;
    g.bRateConsuntivo = false;
    g.CalcolaInteressi = false;
    // The call takes an options object of its own, separate from the one stored in Gestione just
    // above; a test that needs another option has to consider both.
    clsOpzioniRicalcolo opzioni;
    opzioni.ImpostaStato(1);
    opzioni.bIntestazione = true;
    std::string log;
    const int esito = RicalcolaGestione(Gestione, opzioni);
    for (int i = 0; i < Gestione.RigheLog.Count(); ++i)
        log += Gestione.RigheLog.GetItem(i)->ToUtf8().ToStdString() + "\n";
    // The log is collected before the check so that a failure shows it. ASSERT leaves only this
    // method: the calling test goes on unless it checks HasFatalFailure.
    ASSERT_EQ(esito, 1) << log;
}

void RendicontiTest::Scegli(std::vector<int> ids)
{
    // kSenzaScelta stands for a report that asks nothing, so no answer is prepared that a later
    // dialog could pick up.
    if (ids == kSenzaScelta)
        return;
    support::Answer(
        [ids](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            // An empty list, or a window that is not the picker, is answered with cancel.
            if (form == nullptr || ids.empty())
                return static_cast<int>(vcl::mrCancel);
            // Compares ids row by row, so the order of the list given does not matter and unknown
            // ids have no effect.
            for (int riga = 0; riga < form->Elencate(); ++riga)
                if (std::find(ids.begin(), ids.end(), form->IdElencata(riga)) != ids.end())
                    form->Spunta(riga, true);
            // The click on the confirm button sets the modal result that is returned next, so the
            // two lines cannot be swapped.
            support::Click(form->cmdTlbConferma);
            return form->ModalResult();
        },
        "picker");
}

// The picker opens inside ApriStampa, hence the answer is prepared first. The result is null if
// the current preview is not a TfrmAnteprima, and a failed opening is recorded without ending the
// test.
TfrmAnteprima* RendicontiTest::Stampa(const std::string& classe, std::vector<int> ids)
{
    Scegli(std::move(ids));
    EXPECT_TRUE(ApriStampa(clsString(classe.c_str()), 0)) << classe;
    return dynamic_cast<TfrmAnteprima*>(AnteprimaCorrente());
}

void RendicontiTest::Rileggi(TfrmAnteprima* anteprima,
                             std::initializer_list<std::pair<std::string, std::string>> variabili,
                             std::vector<int> ids)
{
    // Variables are set on the grid only, and before the report is built again, so that the new
    // build can read them.
    for (const auto& [nome, valore] : variabili)
        anteprima->grd->SetVarStr(clsString(nome.c_str()),
                                  clsString(valore.c_str()).FromUtf8());
    // Building again may show the picker a second time, so it needs a new answer; the one given to
    // Stampa was for the first opening.
    Scegli(std::move(ids));
    anteprima->actRileggiExecute();
}

condavero::TVornGrid* RendicontiTest::Griglia(TfrmAnteprima* anteprima)
{
    return anteprima->grd;
}

std::vector<std::string> RendicontiTest::Riga(TfrmAnteprima* anteprima, int riga)
{
    std::vector<std::string> testi;
    condavero::TVornGrid* griglia = anteprima->grd;
    if (riga < 0 || riga >= griglia->GetRows())
        return testi;
    condavero::GTableRow* r = griglia->Row(riga);
    for (int i = 0; i < r->CellCount(); ++i) {
        condavero::GTableCell* cella = r->Cells[static_cast<std::size_t>(i)].get();
        testi.push_back(cella != nullptr ? cella->GetText().ToUtf8().ToStdString() : std::string());
    }
    return testi;
}

std::string RendicontiTest::Cella(TfrmAnteprima* anteprima, int riga, int colonna)
{
    const std::vector<std::string> testi = Riga(anteprima, riga);
    return colonna >= 0 && colonna < static_cast<int>(testi.size()) ? testi[static_cast<std::size_t>(colonna)]
                                                                      : std::string("<none>");
}

std::string RendicontiTest::StileCella(TfrmAnteprima* anteprima, int riga, int colonna)
{
    condavero::TVornGrid* griglia = anteprima->grd;
    // The row is checked before the column, because Row(riga) in the last condition is valid only
    // for a row in range.
    if (riga < 0 || riga >= griglia->GetRows() || colonna < 0 || colonna >= griglia->Row(riga)->CellCount())
        return "<none>";
    condavero::GTableCell* cella = griglia->Row(riga)->Cells[static_cast<std::size_t>(colonna)].get();
    condavero::TVornStyle* stile = cella != nullptr ? griglia->GetStyleP(cella->Style) : nullptr;
    return stile != nullptr ? stile->Name.ToUtf8().ToStdString() : std::string("<none>");
}

std::vector<std::string> RendicontiTest::Righe(TfrmAnteprima* anteprima)
{
    std::vector<std::string> righe;
    for (int riga = 0; riga < anteprima->grd->GetRows(); ++riga) {
        std::vector<std::string> testi = Riga(anteprima, riga);
        // Trailing empty cells are cut and inner ones kept: "Rossi", "", "300", "" becomes
        // "Rossi||300".
        while (!testi.empty() && testi.back().empty())
            testi.pop_back();
        std::string unita;
        for (std::size_t i = 0; i < testi.size(); ++i)
            unita += (i > 0 ? "|" : "") + testi[i];
        righe.push_back(unita);
    }
    return righe;
}

// Gives the grid row of the first text that starts with the prefix, or -1. It works on the joined
// text, so a prefix may span several cells, as in "A|12".
int RendicontiTest::TrovaRiga(TfrmAnteprima* anteprima, const std::string& prefisso)
{
    const std::vector<std::string> righe = Righe(anteprima);
    for (std::size_t i = 0; i < righe.size(); ++i)
        if (righe[i].rfind(prefisso, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

QString RendicontiTest::Pdf(TfrmAnteprima* anteprima, const QString& nome)
{
    QDir().mkpath(support::ScreensDir());
    const QString pdf = support::ScreensDir() + QStringLiteral("/") + nome;
    // Without this, a failed export could return the text of an older file of the same name.
    QFile::remove(pdf);
    // The answer puts the path in the dialog's value and confirms it; it must be in place before
    // actPDFExecute opens the dialog.
    support::Answer([pdf](vcl::TModalCall& call) {
        call.Value = pdf;
        return static_cast<int>(vcl::IDOK);
    });
    std::vector<std::string> messaggi;
    contesto::test::RispondiMessaggio(messaggi);
    anteprima->actPDFExecute();
    return PdfText(pdf);
}

// Each row ends in a line break, the last one too: "A" and "B" give "A\nB\n".
std::string RendicontiTest::Unite(const std::vector<std::string>& righe)
{
    std::string testo;
    for (const std::string& riga : righe)
        testo += riga + "\n";
    return testo;
}

// Returns the block of rows before the first empty one and does not filter the rest: "A", "B", "",
// "C" gives "A", "B". If the first row is empty, so is the result.
std::vector<std::string> RendicontiTest::Piene(const std::vector<std::string>& righe)
{
    std::vector<std::string> piene;
    for (const std::string& riga : righe) {
        if (riga.empty())
            break;
        piene.push_back(riga);
    }
    return piene;
}

}  // namespace rendiconti::test
