// The fiscal flows form on a copied archive: creation, F24 flows, replacement, editor, checks and sending.
#include "FlussiFixture.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsDateTime.h"
#include "engine/VornBase/package/clsPackage.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "screen/common/FormMessaggio.h"
#include "engine/common/Messaggio.h"
#include "screen/controls/CapitoliRadio.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsEngineADO.h"
#include "engine/fiscal/clsCU.h"
#include "screen/flows/FiscaliCreazione.h"
#include "screen/flows/FiscaliRighe.h"
#include "screen/flows/FormFiscali.h"
#include "screen/flows/MAV.h"
#include "screen/flows/RegistraFlussi.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/Forms.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/platform/zip/ZipReader.h"
#include "tests/support/GuiTest.h"

#include <QDesktopServices>
#include <QApplication>
#include <QMouseEvent>
#include <QTableWidget>
#include <QUrl>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace flussi::test {
namespace {

using vornbase::clsString;

// Records the files and folders the desktop is asked to open.
class Scrivania : public QObject {
    Q_OBJECT
public:
    // Qt finds the slot by its name, so Apri has to stay a slot taking a QUrl. The handler holds
    // for the whole process and does not own this object, which is why the destructor removes it:
    // otherwise a later request would reach an object that is gone. A test creates its Scrivania
    // before clicking anything that shows a file or a folder.
    Scrivania() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Apri"); }
    ~Scrivania() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    std::vector<std::string> Aperti;

public slots:
    // The address is turned back into a local path so that the tests can compare it directly with
    // Cartella plus a file name.
    void Apri(const QUrl& indirizzo) { Aperti.push_back(indirizzo.toLocalFile().toStdString()); }
};

const std::string kCondominioCF = "97000000014";
const std::string kPercipienteCF = "RSSMRA85T10A562S";

class FiscaliTest : public FlussiTest {
protected:
    void SetUp() override
    {
        FlussiTest::SetUp();
        RegistraFormFlussi();
        // The clock reads Momento at each call, so a test moves time by assigning the member,
        // without installing a new clock. The lambda holds a pointer to this fixture, hence the
        // reset to nullptr in TearDown. The clock of the fiscale functions is a separate one and
        // stays at 5 February 2025 throughout.
        ImpostaOrologioFlussi([this] { return Momento; });
        fiscale::ImpostaVersioneSoftware("2025.1.0.7");
        fiscale::ImpostaOrologio([] { return vornbase::clsDateTime::InitFromParts(2025, 2, 5); });
    }
    void TearDown() override
    {
        // Archivi gets its value in ArchivioFiscale, so a test that never called it has no folder
        // to delete.
        if (!Archivi.empty())
            std::filesystem::remove_all(Archivi);
        ImpostaOrologioFlussi(nullptr);
        fiscale::ImpostaVersioneSoftware("");
        fiscale::ImpostaOrologio(nullptr);
        FlussiTest::TearDown();
    }

    // The condominium 1 of administrator 900 with its fiscal code, a supplier withholding 200 on 1000 paid in
    // March 2025, and flow 17 of the given type for 2025.
    void ArchivioFiscale(int tipo, const std::vector<std::string>& altro = {})
    {
        std::vector<std::string> righe = {
            "insert into Fornitori(idFornitore,Ditta,CF,Cognome,Nome,Telefono,Ordine) values(900,'STUDIO BIANCHI',"
            "'BNCLRA70A41F205E','Bianchi','Laura','0255512',0)",
            "update Condomini set CF='" + kCondominioCF +
                "',idAmministratore=900,bProva=0,Indirizzo='Via Roma 1',CAP='20100',Comune='Milano',Provincia='MI',"
                "CodiceAttivit='81.10.00' where idCondominio=1",
            "insert into Fornitori(idFornitore,Ditta,CF,Cognome,Nome,NascitaData,NascitaComune,NascitaProvincia,Ordine) "
            "values(201,'Bianco Mario','" +
                kPercipienteCF + "','Bianco','Mario','1985-12-10','Roma','RM',0)",
            "insert into Movimenti(idMovimento,idGestione,idFornitore,Numero,Derivato,Tipo,DataPagamento,Importo,"
            "Ritenuta,PagatoRit,bForzaCertificazione,AnnoF24,MeseF24) values(700,3,201,1,0,1,'2025-03-15',1000,200,0,"
            "0,2025,3)",
            "insert into MovCU(idMovimento,idEsercizio,CU00,CU01,CU04,CU05,CU07,CU08,CU09) values(700,2,'1040','A',"
            "1000,0,0,1000,200)",
            "insert into Flussi(idFlusso,Descrizione,Tipo,Modo,Dal,Al,idAmministratore,Singolo,Accorpa,"
            "ForzaturaManuale) values(17,'Flusso 17'," +
                std::to_string(tipo) + ",1,'2025-01-01','2025-12-31',900,0,0,0)",
        };
        // The caller's statements run after the base rows, so they can change them as well as add
        // new ones: an "update Flussi ... where idFlusso=17" placed earlier would find no row.
        // Tests use this to set dates, an intermediary or a wrong state before the form opens.
        righe.insert(righe.end(), altro.begin(), altro.end());
        Archivio(righe);
        EXPECT_TRUE(Gestione.WriteSetting(clsString("CodiceInstallazione"), clsString("0A1B2C3D")));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("CFProduttore"), clsString("01234567897")));
        // The archive folder of the program's settings, made fresh for each test; the setting stays for the
        // tests that follow, which need a folder of their own too.
        Archivi = ::testing::TempDir() + "fiscali_" + std::to_string(getpid());
        // The process id in the name keeps test processes running side by side apart. Within one
        // process the name repeats from test to test, so whatever an earlier test left is removed
        // before the folder is used.
        std::filesystem::remove_all(Archivi);
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Archivi"), clsString(Archivi.c_str())));
        EXPECT_TRUE(Gestione.WriteSetting(clsString("Priv"), clsString((Archivi + "/Priv").c_str())));
        // The settings are written to the database first and loaded here, so that CreateFolders
        // and CartellaFlussi below work with the folders of this test. Keep the writes before this
        // call and the folder calls after it.
        Engine->LoadSettings();
        // Only the folders this test sets are made: the others stay unset, and the result says so.
        static_cast<void>(Engine->CreateFolders());
        Cartella = CartellaFlussi().ToStdString();
        ASSERT_FALSE(Cartella.empty());
        std::filesystem::create_directories(Cartella);
    }

    // Opens the form by its registered name and makes the given flow the current record, which the
    // buttons then act on. A missing form or one of another class gives nullptr, so callers assert
    // on the result. The checks here are EXPECT because the fatal ASSERT macros of gtest cannot be
    // used in a function that returns a value.
    TfrmFlussi* Apri(int idFlusso = 17)
    {
        EXPECT_TRUE(ApriForm(clsString("frmFlussi")));
        support::ProcessEvents();
        auto* form = dynamic_cast<TfrmFlussi*>(IstanzaForm(clsString("frmFlussi")));
        EXPECT_NE(form, nullptr);
        if (form != nullptr) {
            form->resize(1200, 800);
            support::Activate(form);
            EXPECT_TRUE(LocateId(form->Master(), "idFlusso", idFlusso));
        }
        return form;
    }

    // The next message with a cancel choice confirmed with its button.
    void ConfermaMessaggio()
    {
        // The answer is set before the click that opens the window, since that click does not
        // return until the window is closed. Answers set one after another are taken in that
        // order, so a test lists them in the order in which the creation asks. A window of another
        // class is cancelled, and its text is then missing from Messaggi.
        support::Answer(
            [this](vcl::TModalCall& call) {
                auto* form = dynamic_cast<condavero::TfrmMessaggio*>(call.Window);
                if (form == nullptr)
                    return static_cast<int>(vcl::mrCancel);
                Messaggi.push_back(form->lblMessaggio->Caption().toStdString());
                support::Click(form->cmdOk);
                return static_cast<int>(vcl::mrOk);
            },
            "conferma");
    }

    // The conditions accepted, the question answered yes; the supplier picker takes every supplier.
    void RispondiCreazione(bool fornitori)
    {
        // The order is that of the creation: first the conditions, then the yes or no question,
        // then the supplier picker. The picker's button is looked up by its object name, so
        // renaming the widget breaks this helper at run time and not at compile time.
        ConfermaMessaggio();
        RispondiBox(vcl::IDYES);
        if (fornitori)
            support::Answer(
                [](vcl::TModalCall& call) {
                    support::Click(call.Window->findChild<QWidget*>("cmdTlbTuttiOk"));
                    return static_cast<int>(vcl::mrOk);
                },
                "fornitori");
    }

    std::vector<std::string> FileFlussi(const std::string& estensione) const
    {
        // A directory iterator promises no order, so the names are sorted; the bank F24 tests rely
        // on that when they take flussi[0] and flussi[1]. The extension is compared exactly, with
        // its dot and case, so ".cbi" does not match ".CBI_2025". The search stays in the top
        // folder, so copies under zip, backup or estratti are not counted.
        std::vector<std::string> nomi;
        for (const auto& voce : std::filesystem::directory_iterator(Cartella))
            if (voce.is_regular_file() && voce.path().extension() == estensione)
                nomi.push_back(voce.path().filename().string());
        std::sort(nomi.begin(), nomi.end());
        return nomi;
    }

    // 5000 milliseconds are second 05. The names of the flow files stop at the minute, 2512151030,
    // while the stamp of the zip shows the second, 20251215103005.
    vornbase::clsDateTime Momento = vornbase::clsDateTime::InitFromParts(2025, 12, 15, 10, 30, 5000);
    std::string Archivi;
    std::string Cartella;
};

// Runs two creations of the same flow. The first is followed from the file to the stored rows, the
// flow's Contenuti and NomeFile and the zip; the second shows what happens to the earlier file and
// rows.
TEST_P(FiscaliTest, ACUFlowKeepsEachFileInItsRowAndTheZipAndBacksUpTheFirstFiles)
{
    ArchivioFiscale(1);
    Scrivania scrivania;
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    RispondiCreazione(true);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCreaFlusso);
    ASSERT_FALSE(Box.empty());
    EXPECT_EQ(Box[0], "Creo il flusso per inviare la certificazione ritenute d'acconto ?");
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back(), "Ho elaborato un file di tipo \".CUR_2025\"\n\nPuoi vedere la cartella premendo su "
                               "\"Mostra\".\n\nPremi su DizadUZI per inviarlo.");

    const std::string nome = Cartella + "/M17I2512151030_" + kCondominioCF + ".CUR_2025";
    ASSERT_TRUE(std::filesystem::exists(nome));
    EXPECT_EQ(Int("select count(*) from DatiFlusso where idFlusso=17"), 1);
    EXPECT_EQ(Int("select idCondominio from DatiFlusso where idFlusso=17"), 1);
    const std::string righe = Text("select Righe from DatiFlusso where idFlusso=17");
    // The text kept in the database and the file on disk have to be the same bytes. The zip entry
    // below and the copy unpacked from the backup are compared with this same text, so one wrong
    // byte in any of them fails.
    EXPECT_EQ(Contenuto(nome), righe);
    EXPECT_EQ(righe.substr(0, 1), "A");
    EXPECT_EQ(Text("select Contenuti from Flussi where idFlusso=17"), nome);
    const std::string zip = Text("select NomeFile from Flussi where idFlusso=17");
    EXPECT_EQ(zip, Cartella + "/zip/20251215103005.CUR_2025.zip");
    zipfile::ZipReader lettore(zip);
    ASSERT_TRUE(lettore.IsOpen());
    ASSERT_EQ(lettore.Count(), 1);
    EXPECT_EQ(lettore.Name(0), "M17I2512151030_" + kCondominioCF + ".CUR_2025");
    std::string compresso;
    ASSERT_TRUE(lettore.Read(0, compresso, 1 << 20));
    EXPECT_EQ(compresso, righe);

    // A second creation a minute later packs the first file into the backup package, unchanged.
    Momento = vornbase::clsDateTime::InitFromParts(2025, 12, 15, 10, 31);
    RispondiCreazione(true);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCreaFlusso);
    // The second creation replaces the flow's stored row, so there is still one. The files do not
    // replace each other because their names carry the minute, 1030 and 1031, so two remain in the
    // folder.
    EXPECT_EQ(Int("select count(*) from DatiFlusso where idFlusso=17"), 1);
    EXPECT_EQ(FileFlussi(".CUR_2025").size(), 2u);
    const std::string pacchetto = Cartella + "/backup/20251215103100.CUR_2025.back";
    ASSERT_TRUE(std::filesystem::exists(pacchetto));
    const std::string estratti = Cartella + "/estratti";
    std::filesystem::create_directories(estratti);
    // The package is unpacked into a folder of its own: the first file is still in Cartella under
    // the same name, and unpacking there would not tell the backup copy from the file itself.
    ASSERT_GT(vornbase::clsPackage::Unpack(clsString(pacchetto.c_str()), clsString(estratti.c_str()), clsString(),
                                           nullptr),
              0);
    EXPECT_EQ(Contenuto(estratti + "/M17I2512151030_" + kCondominioCF + ".CUR_2025"), righe);
    support::Grab(form, "frmFlussi_scheda");
}

TEST_P(FiscaliTest, EqualDatesOrAZipThatCannotBeWrittenLoseNothing)
{
    // The two dates fall on the same day, with 18:00 as the end, so they differ as moments and are
    // equal as days: the comparison ignores the time and refuses the flow. The old zip name and
    // list are put in to prove later that a failure keeps them.
    ArchivioFiscale(1, {"update Flussi set Al='2025-01-01 18:00:00',NomeFile='vecchio.zip',Contenuti='vecchio' "
                        "where idFlusso=17"});
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    // The conditions and one message are all that is answered here: the dates are refused before
    // the creation question, so no yes or no answer is prepared.
    ConfermaMessaggio();
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCreaFlusso);
    EXPECT_EQ(Messaggi.back(), "Verifica il tipo e le date!");
    EXPECT_EQ(Int("select count(*) from DatiFlusso"), 0);
    EXPECT_TRUE(FileFlussi(".CUR_2025").empty());

    // The zip folder cannot be written: the files are made, the flow keeps its zip and list.
    Exec("update Flussi set Al='2025-12-31' where idFlusso=17");
    // The update went straight to the database, behind the form. The dataset is read again so that
    // the new end date is seen, and the flow is located again because the button works on the
    // current record.
    RefreshDataSet(form->Master());
    ASSERT_TRUE(LocateId(form->Master(), "idFlusso", 17));
    // A file where the zip folder should be: the zip cannot be written (permissions do not stop root).
    std::ofstream(Cartella + "/zip") << "occupato";
    Messaggi.clear();
    RispondiCreazione(true);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCreaFlusso);
    ASSERT_FALSE(Messaggi.empty());
    EXPECT_EQ(Messaggi.back().rfind("Non ho potuto creare il file zip ", 0), 0u) << Messaggi.back();
    // A failed zip does not undo the creation. The file and its DatiFlusso row stay, while
    // NomeFile and Contenuti keep their old values, so the flow still points to the last zip that
    // was really written.
    EXPECT_EQ(Text("select NomeFile from Flussi where idFlusso=17"), "vecchio.zip");
    EXPECT_EQ(Text("select Contenuti from Flussi where idFlusso=17"), "vecchio");
    EXPECT_EQ(Int("select count(*) from DatiFlusso where idFlusso=17"), 1);
    EXPECT_EQ(FileFlussi(".CUR_2025").size(), 1u);
}

// A stored CU file: A, B, two D records of the condominium (the first for the recipient with a name over two
// fields), an H, the Z.
std::string FileCU()
{
    // Each record is 1898 characters with an A in the last position; with CR LF that makes the
    // 1900 the import expects. The fields are written over blanks by 1-based position and all fit,
    // so the length never changes.
    auto record = [](char tipo, std::vector<std::pair<int, std::string>> campi) {
        std::string riga(1898, ' ');
        riga[0] = tipo;
        riga[1897] = 'A';
        for (const auto& [da, testo] : campi)
            riga.replace(static_cast<std::size_t>(da - 1), testo.size(), testo);
        return riga;
    };
    auto np = [](const std::string& codice, const std::string& valore) {
        std::string campo = codice + valore;
        campo.resize(24, ' ');
        return campo;
    };
    const std::string nome = np("DA002001", kPercipienteCF) + np("DA002002", "MARIO ROSSI DELL") +
                             np("DA002002", "+A CASA");
    const std::vector<std::string> righe = {
        record('A', {{16, "CUR25"}, {23, "BNCLRA70A41F205E"}}),
        record('B', {{2, kCondominioCF}}),
        record('D', {{2, kCondominioCF}, {26, kPercipienteCF}, {42, "00001"}, {90, nome}}),
        record('H', {{2, kCondominioCF}}),
        record('D', {{2, kCondominioCF}, {26, "VRDLCU80A41F205X"}, {42, "00002"}}),
        record('Z', {{34, "000000002"}}),
    };
    std::string testo;
    for (const std::string& riga : righe)
        testo += riga + "\r\n";
    return testo;
}

// Follows one stored file through the whole cancellation path: the editor refuses to save without
// a protocol, the replacement refuses too, the copy in mode 3 accepts a protocol and a
// progressive, and the creation on that copy writes the cancellation file. The import checks at
// the end run on the copy as well, so its row count goes on from 1.
TEST_P(FiscaliTest, CancellationFromTypedProgressivesReplacementWithoutProtocolAndImport)
{
    ArchivioFiscale(1);
    Exec("insert into DatiFlusso(idFlusso,idCondominio,Righe) values(17,1,'" + FileCU() + "')");
    Scrivania scrivania;
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    form->pag->SetActivePage(form->tbsRighe);
    form->pagFiscaliChange();
    EXPECT_TRUE(form->lgscntProgressivi->isVisibleTo(form));

    // The editor: the first D record and its recipient; without protocol nothing is written.
    support::Click(form->cmdProssimaRiga);
    // The box counts lines from 1, so index 2 of the stored lines shows as 3. The original
    // progressive is read from position 42, where "00001" shows as 1.
    EXPECT_EQ(form->txtRiga->Text(), "3");
    EXPECT_EQ(form->txtProgrOri->Text(), "1");
    EXPECT_EQ(form->txtProgrTele->Text(), "");
    EXPECT_EQ(form->txtPercipienteCF->Text().toStdString(), "CF: " + kPercipienteCF);
    EXPECT_EQ(form->txtPercipienteNome->Text(), "MARIO ROSSI DELLA CASA");
    form->txtProgrTele->SetText(QStringLiteral("42"));
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdSalvaprogressivoTelematico);
    EXPECT_EQ(Messaggi.back(), "Il protocollo telematico deve essere lungo 17 caratteri!");
    EXPECT_EQ(Text("select Righe from DatiFlusso where idFlusso=17"), FileCU());
    support::Grab(form, "frmFlussi_righe");

    // A replacement of a pair whose file has no protocol: the message, no replacement flow. The one condominium
    // is taken without showing its picker.
    support::Answer(
        [](vcl::TModalCall& call) {
            support::Click(call.Window->findChild<QWidget*>("cmdTlbTuttiOk"));
            return static_cast<int>(vcl::mrOk);
        },
        "fornitori");
    Messaggi.clear();
    contesto::test::RispondiMessaggio(Messaggi);
    // The missing protocol stops the replacement before a new flow is made, so one message appears
    // and Flussi still has its single row.
    support::Click(form->cmdSostituzione);
    ASSERT_EQ(Messaggi.size(), 1u);
    EXPECT_EQ(Messaggi[0], "Manca il numero di protocollo per questo flusso (condominio CF " + kCondominioCF +
                               " - fornitore CF " + kPercipienteCF + ")");
    EXPECT_EQ(Int("select count(*) from Flussi"), 1);

    // The cancellation copy: the protocol typed on its file, 42 on the first D record.
    RispondiBox(vcl::IDYES);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->tlbAnnulla);
    // The button leaves the form on the new flow, so its number is read from the current record.
    // The copy has mode 3 and refers back to flow 17.
    const int copia = GetFieldAsInt(form->Master(), "idFlusso");
    ASSERT_NE(copia, 17);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "Modo"), 3);
    EXPECT_EQ(GetFieldAsString(form->Master(), "Descrizione").ToStdString(), "* Annullamento: Flusso 17");
    EXPECT_EQ(Int("select idFlussoRiferimento from Flussi where idFlusso=" + std::to_string(copia)), 17);
    EXPECT_EQ(Messaggi.back().rfind("Devi scorrere le schede di dettaglio", 0), 0u);
    db::TDataSet* dati = form->datDatiFlusso->DataSet();
    // Confirms that the detail rows now belong to the copy before one is edited; otherwise the
    // protocol would be written into the original flow.
    ASSERT_EQ(GetFieldAsInt(dati, "idFlusso"), copia);
    EditRecord(dati);
    SetFieldAsString(dati, "Protocollo", "25121512345678901");
    // The protocol is posted to the row before the progressive is saved, because the button joins
    // the two: it takes the protocol from the row and the progressive from the box.
    dati->Post();
    support::Click(form->cmdProssimaRiga);
    form->txtProgrTele->SetText(QStringLiteral("42"));
    support::Click(form->cmdSalvaprogressivoTelematico);
    EXPECT_EQ(form->txtRiga->Text(), "5");
    const std::vector<std::string> salvate =
        DividiRighe(Text("select Righe from DatiFlusso where idFlusso=" + std::to_string(copia)));
    ASSERT_EQ(salvate.size(), 6u);
    EXPECT_EQ(salvate[2].substr(46, 23), "25121512345678901000042");
    EXPECT_EQ(salvate[2].size(), 1898u);
    EXPECT_EQ(Text("select Righe from DatiFlusso where idFlusso=17"), FileCU());

    // "crea" on the copy writes the cancellation file of the kept records and leaves its rows as they are.
    ConfermaMessaggio();
    RispondiBox(vcl::IDYES);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCreaFlusso);
    EXPECT_EQ(Box.back(), "Creo il flusso per annullare la certificazione ritenute d'acconto ?");
    EXPECT_EQ(Messaggi.back(), "Ho elaborato un file di tipo \".ACU_2025\"\n\nPuoi vedere la cartella premendo su "
                               "\"Mostra\".\n\nPremi su DizadUZI per inviarlo.");
    // The name is built from the copy's own number, the letter A of mode 3 and the code at
    // position 23 of the A record. That is the administrator's code here, not the condominium's
    // from the B record.
    const std::vector<std::string> annullamento = Righe(Cartella + "/M" + std::to_string(copia) +
                                                        "A2512151030_BNCLRA70A41F205E.ACU_2025");
    // The records left are A, B, the first D and Z. The second D never got a progressive and is
    // dropped with the H, so the count in Z goes from 2 to 1.
    ASSERT_EQ(annullamento.size(), 4u);
    EXPECT_EQ(annullamento[1].substr(90, 1), "1");
    EXPECT_EQ(annullamento[2].substr(83, 1), "A");
    EXPECT_EQ(annullamento[3].substr(33, 9), "000000001");
    EXPECT_EQ(Int("select count(*) from DatiFlusso where idFlusso=" + std::to_string(copia)), 1);

    // Import: a record file of a known condominium is stored; an unknown code is refused.
    const std::string buono = (std::filesystem::path(Cartella) / "buono.txt").string();
    // The file chosen holds the text; the import's message is kept.
    const auto importa = [&](const std::string& testo) {
        // Binary mode keeps CR LF as written on any platform. The stream is a temporary, closed at
        // the end of this statement, so the text is on disk before the click makes the form read
        // it.
        std::ofstream(buono, std::ios::binary | std::ios::trunc) << testo;
        support::Answer(
            [buono](vcl::TModalCall& call) {
                call.Value = QString::fromStdString(buono);
                return static_cast<int>(vcl::IDOK);
            },
            "file");
        contesto::test::RispondiMessaggio(Messaggi);
        support::Click(form->cmdImporta);
    };
    importa(FileCU());
    EXPECT_EQ(Messaggi.back(), "Flusso importato correttamente");
    EXPECT_EQ(Int("select count(*) from DatiFlusso where idFlusso=" + std::to_string(copia) + " and idCondominio=1"),
              2);
    std::string ignoto = FileCU();
    // The + 3 steps over CR, LF and the letter B to reach the fiscal code. The new code is 11
    // characters like the old one, so the lengths stay right and the unknown condominium is the
    // reason for the refusal.
    ignoto.replace(ignoto.find("\r\nB") + 3, kCondominioCF.size(), "80000000028");
    importa(ignoto);
    EXPECT_EQ(Messaggi.back(), "Flusso non valido!");
    EXPECT_EQ(Int("select count(*) from DatiFlusso where idFlusso=" + std::to_string(copia)), 2);

    // A record of the wrong length is named and nothing is stored.
    std::string corto = FileCU();
    corto.erase(corto.find("\r\nB") + 100, 1);
    importa(corto);
    EXPECT_EQ(Messaggi.back(), "Flusso non valido! La riga 2 \xC3\xA8 di lunghezza errata: 1899 invece di 1900.");
    EXPECT_EQ(Int("select count(*) from DatiFlusso where idFlusso=" + std::to_string(copia)), 2);
}

// Condominiums 2 and 3 of administrator 900 at two more banks; their ledger entries withhold 80 and -10.
std::vector<std::string> AltriCondominiF24()
{
    std::vector<std::string> righe;
    for (const auto& [id, nome, cf, iban, abi, ritenuta] :
         {std::tuple{2, "Secondo", "00743110157", "IT41S0306909606100000012345", "03069", "80"},
          std::tuple{3, "Terzo", "80000000028", "IT05L0100503382000000218020", "01005", "-10"}}) {
        // The keys of each condominium are built from its number: for 2, account, year and
        // management are all 20 and the ledger entry is 720. They stay clear of the numbers the
        // other rows of this fixture use, so the rows can be added to the base archive.
        const std::string i = std::to_string(id);
        righe.push_back("insert into Conti(idConto,idCondominio,Nome,Tipo,IBAN,ABI,CodiceSIA,CodiceAzienda) values(" +
                        i + "0," + i + ",'Banca " + i + "',0,'" + iban + "','" + abi + "','S" + i + "','A" + i + "')");
        righe.push_back("insert into Condomini(idCondominio,Nome,CF,bProva,idAmministratore,idConto,Comune,Provincia,"
                        "Indirizzo) values(" + i + ",'" + nome + "','" + cf + "',0,900," + i +
                        "0,'Torino','TO','Via Po " + i + "')");
        righe.push_back("insert into Esercizi(idEsercizio,idCondominio,Descrizione) values(" + i + "0," + i +
                        ",'2025')");
        righe.push_back("insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione) values(" + i + "0," +
                        i + "," + i + "0,'Ordinaria')");
        // The entry of condominium 3 withholds -10, so it has nothing to pay. Its bank then gives
        // a line with ERRORE in the summary instead of a file.
        righe.push_back("insert into Movimenti(idMovimento,idGestione,idFornitore,Numero,Derivato,Tipo,DataPagamento,"
                        "Importo,Ritenuta,PagatoRit,bForzaCertificazione,AnnoF24,MeseF24) values(7" + i + "0," + i +
                        "0,201,1,0,1,'2025-04-10',400," + ritenuta + ",0,0,2025,4)");
        righe.push_back("insert into MovCU(idMovimento,idEsercizio,CU00,CU01,CU04,CU05,CU07,CU08,CU09) values(7" + i +
                        "0," + i + "0,'1040','A',400,0,0,400," + ritenuta + ")");
    }
    // A second entry of the first condominium: 123.456 withheld gives 12345 cents.
    righe.push_back("insert into Movimenti(idMovimento,idGestione,idFornitore,Numero,Derivato,Tipo,DataPagamento,"
                    "Importo,Ritenuta,PagatoRit,bForzaCertificazione,AnnoF24,MeseF24) values(701,3,201,2,0,1,"
                    "'2025-03-20',600,123.456,0,0,2025,3)");
    righe.push_back("insert into MovCU(idMovimento,idEsercizio,CU00,CU01,CU04,CU05,CU07,CU08,CU09) values(701,2,'1040',"
                    "'A',600,0,0,600,123.456)");
    return righe;
}

TEST_P(FiscaliTest, BankF24FlowsOnePerBankHoldTheirWithholdingsUntilReleased)
{
    ArchivioFiscale(4, AltriCondominiF24());
    Scrivania scrivania;
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    std::vector<std::string> proposte;
    // Notes the proposed value before replacing it, so proposte lists what each window offered and
    // not what was typed. A null QString means that the proposal is confirmed as it is.
    auto rispondi = [this, &proposte](const QString& risposta) {
        support::Answer(
            [&proposte, risposta](vcl::TModalCall& call) {
                proposte.push_back(call.Value.toStdString());
                if (!risposta.isNull())
                    call.Value = risposta;
                return static_cast<int>(vcl::IDOK);
            },
            "testo");
    };
    // The windows ask in this order: payment date, IBAN of the proposing bank, then the two fiscal
    // codes. The second code is proposed as the one just typed, which is why proposte[3] is the
    // answer given to the third window.
    auto crea = [&] {
        proposte.clear();
        ConfermaMessaggio();
        RispondiBox(vcl::IDYES);
        rispondi(QString());
        rispondi(QString());
        rispondi(QStringLiteral("RSSMRA85T10A562X"));
        rispondi(QStringLiteral("BNCLRA70A41F205E"));
        contesto::test::RispondiMessaggio(Messaggi);
        support::Click(form->cmdCreaFlusso);
    };
    crea();
    EXPECT_EQ(Box.back(), "Creo il flusso per inviare il flusso F24 versamento bancario ritenute ?");
    ASSERT_EQ(proposte.size(), 4u);
    EXPECT_EQ(proposte[0], "16/12/2025");
    EXPECT_EQ(proposte[1], "IT60X0542811101000000123456");
    EXPECT_EQ(proposte[2], "80000000028");
    EXPECT_EQ(proposte[3], "RSSMRA85T10A562X");
    // The count is of the dispositions made, the one that wrote nothing included.
    EXPECT_EQ(Messaggi.back(), "Ho elaborato 3 file di tipo \".CBI_2025\"\n\nPuoi vedere la cartella premendo su "
                               "\"Mostra\".\n\nPremi su DizadUZI per inviarli.");

    const std::vector<std::string> flussi = FileFlussi(".cbi");
    ASSERT_EQ(flussi.size(), 2u);
    const std::vector<std::string> riepilogo = Righe(Cartella + "/Riepilogo.txt");
    ASSERT_EQ(riepilogo.size(), 4u);
    EXPECT_EQ(riepilogo[0], "Ordine\tDisposizioni\tTotale\tFile");
    EXPECT_EQ(riepilogo[1], "1\t0\tERRORE\tTerzo");
    EXPECT_EQ(riepilogo[2], "2\t1\t80\t" + Cartella + "/" + flussi[0]);
    // 123.456 gives 12345 cents; PostgreSQL's column keeps two decimals, so there it is stored as 123.46.
    const bool dueDecimali = Text("select CU09 from MovCU where idMovimento=701").find("123.46") == 0;
    EXPECT_EQ(riepilogo[3], std::string("3\t1\t") + (dueDecimali ? "323.46" : "323.45") + "\t" + Cartella + "/" +
                                flussi[1]);
    EXPECT_NE(Contenuto(Cartella + "/" + flussi[1]).find(dueDecimali ? "000000000012346" : "000000000012345"),
              std::string::npos);
    // The entries paid, 700, 701 and 720, now carry the flow's number, which keeps them out of
    // later creations. Entry 730 wrote nothing and stays free. Bank flows leave no text in
    // DatiFlusso, so that table stays empty for them.
    EXPECT_EQ(Int("select count(*) from MovCU where idFlusso=17"), 3);
    EXPECT_EQ(Int("select count(*) from MovCU where idFlusso is null"), 1);
    EXPECT_EQ(Int("select count(*) from DatiFlusso where idFlusso=17"), 0);
    EXPECT_EQ(scrivania.Aperti.back(), Cartella + "/Riepilogo.txt");

    // The flow's withholdings page, and their release.
    form->pag->SetActivePage(form->tbsRitenute);
    form->pagFiscaliChange();
    EXPECT_TRUE(form->tblMovCU->Active());
    EXPECT_EQ(form->tblMovCU->RecordCount(), 3);
    support::Grab(form, "frmFlussi_ritenute");
    // The release asks for confirmation twice, so two answers are prepared before the single
    // click.
    RispondiBox(vcl::IDYES);
    RispondiBox(vcl::IDYES);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdEliminaRitenute);
    EXPECT_EQ(Messaggi.back(), "Fatto!");
    EXPECT_EQ(Int("select count(*) from MovCU where idFlusso is not null"), 0);
    EXPECT_EQ(form->tblMovCU->RecordCount(), 0);

    // Released, they are paid by the next creation.
    form->pag->SetActivePage(form->tbsGenerali);
    // Five minutes later the files get new names, so the two new ones add to the two already in
    // the folder and make four.
    Momento = vornbase::clsDateTime::InitFromParts(2025, 12, 15, 10, 35);
    crea();
    EXPECT_EQ(Int("select count(*) from MovCU where idFlusso=17"), 3);
    EXPECT_EQ(FileFlussi(".cbi").size(), 4u);
}

TEST_P(FiscaliTest, AWrongIbanOfTheProposingBankOrOfACondominiumWritesNoBankF24Flow)
{
    std::vector<std::string> altri = AltriCondominiF24();
    // Changes the last digit of the 27-character IBAN and leaves its check digits alone, so the
    // length and the bank are still right and the check digits are what fails.
    for (std::string& riga : altri)
        if (const std::size_t i = riga.find("IT05L0100503382000000218020"); i != std::string::npos)
            riga.replace(i, 27, "IT05L0100503382000000218021");
    ArchivioFiscale(4, altri);
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    // Looks through all the messages and not just the last one, since the message that says why is
    // not assumed to be the final one.
    const auto contiene = [this](const std::string& testo) {
        return std::find(Messaggi.begin(), Messaggi.end(), testo) != Messaggi.end();
    };
    // Two windows are answered, date and bank. The IBANs are checked before the fiscal codes are
    // asked, so no further answers are prepared.
    const auto crea = [&](const QString& iban) {
        ConfermaMessaggio();
        RispondiBox(vcl::IDYES);
        for (const QString& risposta : {QString(), iban})
            support::Answer(
                [risposta](vcl::TModalCall& call) {
                    if (!risposta.isNull())
                        call.Value = risposta;
                    return static_cast<int>(vcl::IDOK);
                },
                "testo");
        contesto::test::RispondiMessaggio(Messaggi);
        support::Click(form->cmdCreaFlusso);
        support::CheckModalAnswers();
    };
    crea(QStringLiteral("DE89370400440532013000"));
    EXPECT_TRUE(contiene("Non ho creato il flusso F24: la banca proponente: L'IBAN DE89370400440532013000 \xC3\xA8 di "
                         "un conto estero (DE): il flusso vale solo per i conti italiani."));
    crea(QStringLiteral("IT60X0542811101000000123457"));
    EXPECT_TRUE(contiene("Non ho creato il flusso F24: la banca proponente: L'IBAN "
                                   "IT60X0542811101000000123457 non \xC3\xA8 valido: le cifre di controllo non "
                                   "corrispondono."));
    // Keeping the proposed bank, whose IBAN is right, lets the check go on to the accounts of the
    // condominiums, where the changed one is found.
    crea(QString());
    EXPECT_TRUE(contiene("Non ho creato il flusso F24: il conto del condominio Terzo: L'IBAN "
                                   "IT05L0100503382000000218021 non \xC3\xA8 valido: le cifre di controllo non "
                                   "corrispondono."));
    // One wrong account stops the whole creation: the banks of the other condominiums get no file
    // either, and no withholding is marked as held by the flow.
    EXPECT_EQ(FileFlussi(".cbi").size(), 0u);
    EXPECT_EQ(Int("select count(*) from MovCU where idFlusso is not null"), 0);
}

// The payment date of the bank F24 flows is read as every date is: a text that is no date writes nothing and says
// what was typed and why.
TEST_P(FiscaliTest, ABankF24PaymentDateThatIsNoDateWritesNoFlow)
{
    ArchivioFiscale(4, AltriCondominiF24());
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    // The cases sit at the edges of the rule: a year of three digits is not completed to a nearby
    // one, 1899 is the last year refused before 1900, and text after a date has to be a time. The
    // accented letters are given as UTF-8 bytes. A hex escape also takes in hex digits that follow
    // it, so a letter from a to f right after one would need a split literal.
    const struct {
        const char* scritta;
        const char* detto;
    } casi[] = {
        {"16/12/202", "'16/12/202' non \xC3\xA8 una data valida: l'anno 202 non \xC3\xA8 tra il 1900 e il 9999"},
        {"01/01/0001", "'01/01/0001' non \xC3\xA8 una data valida: l'anno 1 non \xC3\xA8 tra il 1900 e il 9999"},
        {"16/12/2025 abc",
         "'16/12/2025 abc' non \xC3\xA8 una data valida: dopo la data c'\xC3\xA8 'abc', che non \xC3\xA8 un'ora"},
        {"31/12/1899", "'31/12/1899' non \xC3\xA8 una data valida: l'anno 1899 non \xC3\xA8 tra il 1900 e il 9999"},
    };
    for (const auto& caso : casi) {
        Messaggi.clear();
        ConfermaMessaggio();
        RispondiBox(vcl::IDYES);
        // One window is answered and no more: the date is the first thing asked, and a wrong one
        // ends the creation before the bank and the fiscal codes.
        support::Answer(
            [&caso](vcl::TModalCall& call) {
                call.Value = QString::fromUtf8(caso.scritta);
                return static_cast<int>(vcl::IDOK);
            },
            "data pagamento");
        contesto::test::RispondiMessaggio(Messaggi);
        support::Click(form->cmdCreaFlusso);
        support::CheckModalAnswers();
        ASSERT_FALSE(Messaggi.empty()) << caso.scritta;
        EXPECT_EQ(Messaggi.back(), std::string("La data di pagamento non \xC3\xA8 valida: ") + caso.detto);
        EXPECT_EQ(FileFlussi(".cbi").size(), 0u) << caso.scritta;
        EXPECT_EQ(Int("select count(*) from MovCU where idFlusso is not null"), 0) << caso.scritta;
    }
}

// A ledger entry of condominium 1 and year 2 paid on the date, with its certification amounts.
std::vector<std::string> Ritenuta(int id, int fornitore, const std::string& pagamento, const std::string& cu04,
                                  const std::string& cu05, const std::string& cu07, const std::string& cu08)
{
    // The same number serves as key and as Numero of the entry and ties its MovCU row to it. The
    // amount of the entry is cu04 and the withholding is 20 in both rows, so a case differs from
    // the others in supplier, date and the four amounts.
    const std::string i = std::to_string(id);
    return {"insert into Movimenti(idMovimento,idEsercizio,idGestione,idFornitore,Numero,Derivato,Tipo,DataPagamento,"
            "Importo,Ritenuta,PagatoRit,bForzaCertificazione,AnnoF24,MeseF24) values(" +
                i + ",2,3," + std::to_string(fornitore) + "," + i + ",0,1,'" + pagamento + "'," + cu04 +
                ",20,0,0,2025,3)",
            "insert into MovCU(idMovimento,idEsercizio,CU00,CU01,CU04,CU05,CU07,CU08,CU09) values(" + i +
                ",2,'1040','A'," + cu04 + "," + cu05 + "," + cu07 + "," + cu08 + ",20)"};
}

TEST_P(FiscaliTest, TheVerificationListsTheAnomalousWithholdingsOfThePeriodAndExportsThemAll)
{
    std::vector<std::string> righe = {"update Fornitori set Ditta='Bianco \"Mario\"' where idFornitore=201"};
    // The amounts agree when CU04 less CU05 and CU07 gives CU08. Entry 702 gives 1000 against 900;
    // 705 gives 100 - 80 - 50 = -30, which agrees but is negative; 704 is all zeros. Entry 703
    // agrees, yet is listed, and differs by its supplier. Entry 706 gives exactly 1000.10 and
    // stays out, which needs a comparison that tolerates binary rounding. Entry 707 disagrees but
    // is of 2024, outside the flow's period.
    for (const auto& riga : {Ritenuta(702, 201, "2025-04-01", "1000", "0", "0", "900"),
                             Ritenuta(703, 51, "2025-04-02", "500", "0", "0", "500"),
                             Ritenuta(704, 201, "2025-04-03", "0", "0", "0", "0"),
                             Ritenuta(705, 201, "2025-04-04", "100", "80", "50", "-30"),
                             Ritenuta(706, 201, "2025-04-05", "1000.30", "0.10", "0.10", "1000.10"),
                             Ritenuta(707, 201, "2024-04-05", "1000", "0", "0", "1")})
        righe.insert(righe.end(), riga.begin(), riga.end());
    ArchivioFiscale(1, righe);
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    // Walks the form's own dataset, so it puts the cursor back on the first row when done. The
    // numbers are sorted because the tests compare which entries are listed and not their order.
    auto elencati = [form] {
        std::vector<int> ids;
        db::TDataSet* lista = form->sqlVerificaRitenute.get();
        for (lista->First(); !lista->Eof(); lista->Next())
            ids.push_back(GetFieldAsInt(lista, "idMovimento"));
        lista->First();
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    form->pag->SetActivePage(form->tbsVerificaRitenute);
    form->pagFiscaliChange();
    ASSERT_TRUE(form->sqlVerificaRitenute->Active());
    EXPECT_EQ(elencati(), (std::vector<int>{702, 703, 704, 705}));
    support::Grab(form, "frmFlussi_verifica");

    // The button switches between the anomalies and all the withholdings of the period: 700 and
    // 706 join the list, 707 stays out because of its date. The second click goes back to the
    // anomalies, which the following steps need.
    support::Click(form->cmdTutte);
    EXPECT_EQ(elencati(), (std::vector<int>{700, 702, 703, 704, 705, 706}));
    support::Click(form->cmdTutte);

    // Without dates: 1900 to 2100.
    Exec("update Flussi set Dal=null,Al=null where idFlusso=17");
    RefreshDataSet(form->Master());
    ASSERT_TRUE(LocateId(form->Master(), "idFlusso", 17));
    // With no dates on the flow the limits become very wide, so entry 707 of 2024 is now listed.
    // The list is asked for again with the button, because the flow's dates changed after it was
    // read.
    support::Click(form->cmdRileggiVerifica);
    EXPECT_EQ(elencati(), (std::vector<int>{702, 703, 704, 705, 707}));

    // The export names every column and doubles the quotes inside the values.
    const std::string nome = form->EsportaVerifica();
    ASSERT_FALSE(nome.empty());
    const std::vector<std::string> csv = Righe(nome);
    // The heading and the five entries listed at this point, 702, 703, 704, 705 and 707.
    ASSERT_EQ(csv.size(), 6u);
    EXPECT_EQ(csv[0], "Condominio;CF Condominio;Esercizio;Gestione;Fornitore;CF Fornitore;Numero Movimento;Importo;"
                      "Codice Tributo;Causale;Imponibile Ritenuta;Ammontare Lordo;Non Soggetto;Codice Altre Somme;"
                      "Altre Somme;idMovimento;idMovCU");
    int bianco = 0;
    for (std::size_t i = 1; i < csv.size(); ++i) {
        // Seventeen columns need sixteen separators. The count works because no value in these
        // rows holds a semicolon.
        EXPECT_EQ(std::count(csv[i].begin(), csv[i].end(), ';'), 16) << csv[i];
        if (csv[i].find(";\"Bianco \"\"Mario\"\"\";") != std::string::npos)
            ++bianco;
    }
    // Of the five rows exported, 703 belongs to supplier 51, so four carry the name with quotes.
    // Inside a quoted value each quote is doubled, which gives ""Mario"".
    EXPECT_EQ(bianco, 4);

    // "elimina" deletes the withholding row, never the entry.
    ASSERT_TRUE(LocateId(form->sqlVerificaRitenute.get(), "idMovimento", 704));
    RispondiBox(vcl::IDYES);
    support::Click(form->cmdEliminaCU);
    EXPECT_EQ(Box.back(), "Vuoi eliminare la ritenuta selezionata?\n\nNon eliminer\xC3\xB2 il Movimento.");
    EXPECT_EQ(Int("select count(*) from MovCU where idMovimento=704"), 0);
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=704"), 1);
    // Its withholding total follows the rows left: none.
    EXPECT_EQ(Int("select count(*) from Movimenti where idMovimento=704 and Ritenuta=0"), 1);
    EXPECT_EQ(elencati(), (std::vector<int>{702, 703, 705, 707}));
}

TEST_P(FiscaliTest, DizadUZIRefusesErrorsAndMakesOneDossierOfTheFilesOnDisk)
{
    ArchivioFiscale(1);
    const std::string file = Cartella + "/M17I2512151030_97000000014.CUR_2025";
    std::ofstream(file) << "A";
    // Contenuti holds one path per line. The second file does not exist, so the dossier made
    // further on takes one document and not two.
    Exec("update Flussi set Contenuti='" + file + "\n" + Cartella + "/sparito.CUR_2025' where idFlusso=17");
    Exec("insert into DatiFlusso(idFlusso,idCondominio,Righe) values(17,1,'A\r\nZ\r\n')");
    Exec("insert into DatiFlusso(idFlusso,Righe) values(17,'ERRORE: x\r\nAnomalia: y\r\nAvviso: z\r\n')");
    int aperte = 0;
    // Registers an empty form under the dossier form's name, so the test counts how many times one
    // is created without the real form. The counter is a local variable captured by reference, so
    // the form may be created through this registration only while the test runs.
    RegistraForm(clsString("frmFascicoli"), [&aperte] {
        ++aperte;
        return new vcl::TForm();
    });
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdInviaFlusso);
    // Errors and anomalies are counted over the rows stored for the flow; the Avviso line is in
    // neither count. Nothing is created when the sending is refused.
    EXPECT_EQ(Messaggi.back(), "Non puoi inviare il flusso a DizadUZI perch\xC3\xA9 ci sono 1 errori e 1 anomalie");
    EXPECT_EQ(Int("select count(*) from Fascicoli"), 0);
    EXPECT_EQ(aperte, 0);

    // The row is changed in the database and the form is not refreshed, yet the next click sends:
    // the check reads the stored rows at that moment. A lone notice does not stop it.
    Exec("update DatiFlusso set Righe='Avviso: z\r\n' where idCondominio is null");
    ConfermaPagamento();
    support::AnswerWith(vcl::mrCancel, QStringLiteral("chiude la finestra d'invio"));
    support::Click(form->cmdInviaFlusso);
    ASSERT_EQ(Int("select count(*) from Fascicoli"), 1);
    const int fascicolo = Int("select idFascicolo from Fascicoli");
    EXPECT_EQ(Text("select Tipo from Fascicoli"), "U");
    EXPECT_EQ(Text("select SendSubject from Fascicoli"), "Invio flusso fiscale del 15/12/2025");
    EXPECT_EQ(Text("select SendText from Fascicoli").rfind("*** Condavero ", 0), 0u);
    EXPECT_EQ(Int("select count(*) from ContenutiFascicolo where idFascicolo=" + std::to_string(fascicolo)), 1);
    EXPECT_EQ(Text("select Documento from ContenutiFascicolo"), file);
    EXPECT_EQ(Text("select Formato from ContenutiFascicolo"), "F");
    // The flow remembers its dossier. That link is what makes the second click show the same
    // dossier instead of making another one.
    EXPECT_EQ(Int("select idFascicolo from Flussi where idFlusso=17"), fascicolo);
    EXPECT_EQ(aperte, 1);
    // The preset dossier type is shared through damCondavero, so it has to be empty again after
    // the sending, or it would carry over to dossiers made later.
    EXPECT_TRUE(damCondavero->TipoFascicoloPredefinito.IsEmpty());

    EXPECT_NE(IstanzaForm(clsString("frmFascicoli")), nullptr);

    // Pressed again: the same dossier; the dossier form already open is the one shown.
    support::AnswerWith(vcl::mrCancel, QStringLiteral("chiude di nuovo la finestra d'invio"));
    support::Click(form->cmdInviaFlusso);
    EXPECT_EQ(Int("select count(*) from Fascicoli"), 1);
    EXPECT_EQ(Int("select idFascicolo from Flussi where idFlusso=17"), fascicolo);
    EXPECT_EQ(aperte, 1);

    // A bank F24 flow is never sent this way.
    Exec("update Flussi set Tipo=4,idFascicolo=null where idFlusso=17");
    RefreshDataSet(form->Master());
    ASSERT_TRUE(LocateId(form->Master(), "idFlusso", 17));
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdInviaFlusso);
    EXPECT_EQ(Messaggi.back().rfind("Questo tipo di flusso \xC3\xA8 in formato interbancario CBI", 0), 0u);
    EXPECT_EQ(Int("select count(*) from Fascicoli"), 1);
}

TEST_P(FiscaliTest, PagesFollowTheTypeAndPrintNamesItsReport)
{
    ArchivioFiscale(5);
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->tbsRitenute->TabVisible());
    EXPECT_FALSE(form->tbsIstruzioni->TabVisible());
    EXPECT_FALSE(form->tbsLavori->TabVisible());
    EXPECT_FALSE(form->tbsDetrazioni->TabVisible());
    // The position in the radio group is not the type's number: type 5 is at index 3, and choosing
    // index 4 stores type 4. The expected values have to be read through that mapping.
    EXPECT_EQ(form->radTipo->ItemIndex(), 3);
    form->radTipo->Click(4);
    EXPECT_EQ(GetFieldAsInt(form->Master(), "Tipo"), 4);
    // The change made with the radio button is confirmed before the row is updated by SQL, so no
    // edit is left pending on the record when the dataset is read again.
    form->actConferma->Execute();

    // A preview factory that returns no form makes the print command report the name of the report
    // it would have opened, which is what this test reads. The factory is global, so it is removed
    // right after the click, before the check.
    InstallaAnteprima([](const CreaStampa&, int) { return static_cast<vcl::TForm*>(nullptr); });
    Exec("update Flussi set Tipo=1 where idFlusso=17");
    RefreshDataSet(form->Master());
    ASSERT_TRUE(LocateId(form->Master(), "idFlusso", 17));
    EXPECT_TRUE(form->tbsIstruzioni->TabVisible());
    EXPECT_FALSE(form->tbsRitenute->TabVisible());
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdStampa);
    InstallaAnteprima(nullptr);
    EXPECT_EQ(Messaggi.back(), "Questa stampa non \xC3\xA8 disponibile.\n\nmodulo: clsStampaWordCertificazioneRitenute");
}

TEST_P(FiscaliTest, A770FlowShowsItsPaymentsInTheGridAndListsThemInTheDataCSV)
{
    auto np = [](const std::string& codice, const std::string& valore) {
        std::string campo = codice + valore;
        campo.resize(24, ' ');
        return campo;
    };
    std::string d = "D" + kCondominioCF;
    // Fills the record up to position 89 so that the first coded field starts at 90, the same
    // place used for the certification records.
    d.resize(89, ' ');
    d += np("ST001001", kCondominioCF) + np("ST002001", "012025") + np("ST002002", "200,00") +
         np("ST002007", "200,00") + np("ST002011", "1040") + np("ST002014", "16012025");
    ArchivioFiscale(2, {"insert into DatiFlusso(idFlusso,idCondominio,Righe) values(17,1,'A\r\n" + d + "\r\nZ\r\n')"});
    Scrivania scrivania;
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    form->pag->SetActivePage(form->tbsRighe);
    form->pagFiscaliChange();
    EXPECT_EQ(form->pagDettaglioRighe->ActivePage(), form->tbsRiga770);
    support::Click(form->cmdProssimaRiga);
    EXPECT_EQ(form->txtRiga->Text(), "2");
    // Row 0 holds the headings and column 0 the row numbers, so the first payment is at row 1,
    // column 1.
    ASSERT_EQ(form->grd770->rowCount(), 15);
    // QTableWidget returns no item for a cell that was never filled, so the helper turns that into
    // an empty text instead of following a null pointer.
    auto cella = [form](int r, int c) {
        const QTableWidgetItem* voce = form->grd770->item(r, c);
        return voce != nullptr ? voce->text().toStdString() : std::string();
    };
    EXPECT_EQ(cella(0, 1), "periodo");
    EXPECT_EQ(cella(1, 0), "1");
    EXPECT_EQ(cella(1, 1), "01-2025");
    EXPECT_EQ(cella(1, 2), "200,00");
    EXPECT_EQ(cella(1, 4), "1040");
    EXPECT_EQ(cella(1, 5), "16/01/2025");
    EXPECT_EQ(form->grd770->columnWidth(5), 104);
    support::Grab(form, "frmFlussi_770");

    // The label "Condominio" double-clicked twice leaves the combo read-only again.
    auto doppioClick = [form] {
        QMouseEvent evento(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
        // The event goes straight to the label, without depending on the window's position.
        // sendEvent handles it before returning and does not take ownership, so an event on the
        // stack is right here.
        QApplication::sendEvent(form->lblCondominioDett, &evento);
    };
    EXPECT_TRUE(SolaLetturaCombo(form->lkcmbCondomini));
    doppioClick();
    EXPECT_FALSE(SolaLetturaCombo(form->lkcmbCondomini));
    doppioClick();
    EXPECT_TRUE(SolaLetturaCombo(form->lkcmbCondomini));

    form->pag->SetActivePage(form->tbsGenerali);
    support::Click(form->cmdCSV);
    const std::string nome = Cartella + "/DatiFlusso_17.csv";
    const std::vector<std::string> righe = Righe(nome);
    ASSERT_GE(righe.size(), 2u);
    // The columns of the grid stand between the condominium's code and its number, and both
    // headings and values are in quotes. The finished file is also opened on the desktop, as the
    // last check shows.
    EXPECT_EQ(righe[0], "\"CF Condominio\";\"periodo\";\"Ritenute\";\"Versato\";\"Tributo\";\"Data Vers.\";\"idCondominio\"");
    EXPECT_NE(righe[1].find("\"01-2025\""), std::string::npos) << righe[1];
    EXPECT_EQ(scrivania.Aperti.back(), nome);
}

// A summary that cannot take its name leaves what holds the name as it was and no file of its own.
TEST_P(FiscaliTest, ASummaryThatCannotBeWrittenLeavesNoTemporaryFile)
{
    ArchivioFiscale(5, {"update Flussi set idIntermediario=900,DataImpegno='2025-12-01' where idFlusso=17"});
    // A folder that is not empty takes the name of the summary. A file cannot be renamed over it,
    // whatever the user's permissions, so the last step of writing the summary fails.
    std::filesystem::create_directories(Cartella + "/Riepilogo.txt");
    std::ofstream(Cartella + "/Riepilogo.txt/resta") << "resta";
    Scrivania scrivania;
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    ConfermaMessaggio();
    RispondiBox(vcl::IDYES);
    support::Answer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDOK); }, "data pagamento");
    // Two messages are expected: the one about the summary and the usual one at the end of the
    // creation. The flow file is made all the same.
    contesto::test::RispondiMessaggio(Messaggi);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCreaFlusso);
    ASSERT_EQ(FileFlussi(".MCF_2025").size(), 1u);
    EXPECT_EQ(Contenuto(Cartella + "/Riepilogo.txt/resta"), "resta");
    // A text written beside its final name under a .tmp name would remain if the failure path did
    // not delete it, so the folder is searched for such names.
    for (const auto& voce : std::filesystem::directory_iterator(Cartella))
        EXPECT_EQ(voce.path().filename().string().find(".tmp"), std::string::npos) << voce.path();
    const std::string detto =
        "Non posso scrivere il file " + Cartella + "/Riepilogo.txt: il riepilogo non \xC3\xA8 aggiornato.";
    EXPECT_EQ(std::count(Messaggi.begin(), Messaggi.end(), detto), 1);
}

// The bank flows are made when their summary cannot be written: the user is told, and what holds the summary's
// name is neither changed nor shown as the new summary.
TEST_P(FiscaliTest, ABankFlowWhoseSummaryCannotBeWrittenSaysSoAndShowsNoOldSummary)
{
    ArchivioFiscale(4, AltriCondominiF24());
    std::filesystem::create_directories(Cartella + "/Riepilogo.txt");
    std::ofstream(Cartella + "/Riepilogo.txt/vecchio") << "vecchio riepilogo";
    Scrivania scrivania;
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    ConfermaMessaggio();
    RispondiBox(vcl::IDYES);
    // The proposed date, bank and sender kept; then the two signers.
    for (const QString& risposta :
         {QString(), QString(), QStringLiteral("RSSMRA85T10A562X"), QStringLiteral("BNCLRA70A41F205E")})
        support::Answer(
            [risposta](vcl::TModalCall& call) {
                if (!risposta.isNull())
                    call.Value = risposta;
                return static_cast<int>(vcl::IDOK);
            },
            "testo");
    contesto::test::RispondiMessaggio(Messaggi);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCreaFlusso);

    ASSERT_GE(Messaggi.size(), 2u);
    // The warning about the summary comes before the final message, so it is the last but one. The
    // final message still counts three, the same as when the summary can be written.
    EXPECT_EQ(Messaggi[Messaggi.size() - 2],
              "Non posso scrivere il file " + Cartella + "/Riepilogo.txt: il riepilogo non \xC3\xA8 aggiornato.");
    EXPECT_EQ(Messaggi.back(), "Ho elaborato 3 file di tipo \".CBI_2025\"\n\nPuoi vedere la cartella premendo su "
                               "\"Mostra\".\n\nPremi su DizadUZI per inviarli.");
    EXPECT_EQ(FileFlussi(".cbi").size(), 2u);
    EXPECT_EQ(Contenuto(Cartella + "/Riepilogo.txt/vecchio"), "vecchio riepilogo");
    // Normally the summary is opened at the end. When it could not be written the folder is opened
    // instead, once, so the user is not shown an old summary as if it were new.
    EXPECT_EQ(std::count(scrivania.Aperti.begin(), scrivania.Aperti.end(), Cartella + "/Riepilogo.txt"), 0);
    EXPECT_EQ(std::count(scrivania.Aperti.begin(), scrivania.Aperti.end(), Cartella), 1);
}

TEST_P(FiscaliTest, IntermediaryF24FlowKeepsItsRecordsAndHoldsItsWithholdingsUntilReleased)
{
    ArchivioFiscale(5, {"update Flussi set idIntermediario=900,DataImpegno='2025-12-01' where idFlusso=17"});
    Scrivania scrivania;
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    // The payment date is asked when there is something to pay. With pagamento false its answer is
    // left out, because an answer no window asks for would be left over.
    auto crea = [&](bool pagamento) {
        ConfermaMessaggio();
        RispondiBox(vcl::IDYES);
        if (pagamento)
            support::Answer([](vcl::TModalCall&) { return static_cast<int>(vcl::IDOK); }, "data pagamento");
        contesto::test::RispondiMessaggio(Messaggi);
        support::Click(form->cmdCreaFlusso);
    };
    crea(true);
    EXPECT_EQ(Messaggi.back(), "Ho elaborato un file di tipo \".MCF_2025\"\n\nPuoi vedere la cartella premendo su "
                               "\"Mostra\".\n\nPremi su DizadUZI per inviarlo.");
    const std::vector<std::string> file = FileFlussi(".MCF_2025");
    ASSERT_EQ(file.size(), 1u);
    // Unlike the bank flows, this type keeps its text in DatiFlusso, equal to the file. Its
    // withholding is marked with the flow's number in the same creation.
    EXPECT_EQ(Text("select Righe from DatiFlusso where idFlusso=17"), Contenuto(Cartella + "/" + file[0]));
    EXPECT_EQ(Contenuto(Cartella + "/" + file[0]).substr(15, 5), "F24A0");
    EXPECT_EQ(Int("select count(*) from MovCU where idFlusso=17"), 1);
    EXPECT_EQ(Contenuto(Cartella + "/Riepilogo.txt"), "");
    EXPECT_FALSE(Text("select NomeFile from Flussi where idFlusso=17").empty());

    // Held by the flow, the withholding is not offered again; released, it is.
    Messaggi.clear();
    Momento = vornbase::clsDateTime::InitFromParts(2025, 12, 15, 10, 40);
    ConfermaMessaggio();
    RispondiBox(vcl::IDYES);
    // The one withholding is already held by the flow, so nothing is left to pay: neither a
    // payment date nor a final message is prepared. No second file is made, but the stored row of
    // the first creation is gone.
    support::Click(form->cmdCreaFlusso);
    EXPECT_EQ(FileFlussi(".MCF_2025").size(), 1u);
    EXPECT_EQ(Int("select count(*) from DatiFlusso where idFlusso=17"), 0);

    form->pag->SetActivePage(form->tbsRitenute);
    form->pagFiscaliChange();
    RispondiBox(vcl::IDYES);
    RispondiBox(vcl::IDYES);
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdEliminaRitenute);
    form->pag->SetActivePage(form->tbsGenerali);
    Momento = vornbase::clsDateTime::InitFromParts(2025, 12, 15, 10, 45);
    // After the release the withholding is free again, so the creation asks for the date as the
    // first time did. The clock was moved on, so the new file stands beside the old one.
    crea(true);
    EXPECT_EQ(FileFlussi(".MCF_2025").size(), 2u);
    EXPECT_EQ(Int("select count(*) from MovCU where idFlusso=17"), 1);
}

// The bank F24 file of condominium 1 column by column, with a proposing bank other than the condominium's own and
// fields that differ from their neighbours: each of the condominium's data lands in its own columns.
TEST_P(FiscaliTest, ABankF24FileHoldsEachFieldInItsColumns)
{
    ArchivioFiscale(4, AltriCondominiF24());
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    ConfermaMessaggio();
    RispondiBox(vcl::IDYES);
    // The payment date and the fiscal code proposed are kept; the bank is another; the sender is named.
    for (const QString& risposta : {QString(), QStringLiteral("IT46S0760103200000012345678"),
                                   QStringLiteral("RSSMRA85T10A562X"), QStringLiteral("BNCLRA70A41F205E")})
        support::Answer(
            [risposta](vcl::TModalCall& call) {
                if (!risposta.isNull())
                    call.Value = risposta;
                return static_cast<int>(vcl::IDOK);
            },
            "testo");
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCreaFlusso);
    const std::vector<std::string> flussi = FileFlussi(".cbi");
    ASSERT_EQ(flussi.size(), 2u);
    // The file of the bank 05428 holds condominium 1 alone: its two entries of March, 200.00 and 123.456 withheld,
    // one tax row each.
    const std::vector<std::string> righe = Righe(Cartella + "/" + flussi[1]);
    // The nine records are the heading, one 10, one 20, three of type 40 (two tax rows and their
    // total), two of type 50 and the trailer. The trailer repeats this number as 0000009.
    ASSERT_EQ(righe.size(), 9u);
    const bool dueDecimali = Text("select CU09 from MovCU where idMovimento=701").find("123.46") == 0;
    // Riga counts from 0, while Da and A count from 1 and are both included. Campo appears in the
    // failure message and is not compared. Amounts are in cents: 200.00 is 20000, and with 12345
    // of the second entry the section total is 32345. The payer's columns come from splitting
    // IT60X0542811101000000123456 into IT60, X, 05428, 11101 and 000000123456.
    const struct {
        std::size_t Riga;
        int Da;
        int A;
        const char* Campo;
        std::string Contenuto;
    } colonne[] = {
        {0, 2, 3, "record code", "F4"},
        {0, 4, 8, "sender code of the account", "A1B2C"},
        {0, 9, 13, "ABI of the condominium's account", "05428"},
        {0, 105, 106, "flow type and qualifier", "2$"},
        {0, 107, 111, "ABI of the proposing bank", "07601"},
        {1, 2, 10, "record 10 and its number", "100000001"},
        {1, 11, 26, "condominium's fiscal code", kCondominioCF + "     "},
        {1, 27, 50, "condominium's name", "Primo" + std::string(19, ' ')},
        {2, 2, 10, "record 20 and its number", "200000001"},
        {2, 11, 35, "town", "Milano" + std::string(19, ' ')},
        {2, 36, 37, "province", "MI"},
        {2, 38, 72, "address", "Via Roma 1" + std::string(25, ' ')},
        {2, 73, 80, "payment date", "20251216"},
        {3, 2, 14, "record 40, its number, subtype and tax row", "4000000010101"},
        {3, 15, 18, "tax code", "1040"},
        {3, 19, 26, "month and year", "00032025"},
        {3, 27, 41, "debit", "000000000020000"},
        {4, 2, 14, "record 40 of the second tax row", "4000000010102"},
        {4, 19, 26, "month and year", "00032025"},
        {4, 27, 41, "debit", dueDecimali ? "000000000012346" : "000000000012345"},
        {5, 2, 12, "record 40 subtype 02", "4000000010" "2"},
        {5, 13, 27, "section debit total", dueDecimali ? "000000000032346" : "000000000032345"},
        {6, 2, 12, "record 50 subtype 01", "5000000010" "1"},
        {6, 13, 17, "ABI of the payer's account", "05428"},
        {6, 18, 22, "CAB of the payer's account", "11101"},
        {6, 23, 34, "payer's account number", "000000123456"},
        {6, 35, 35, "CIN of the payer's account", "X"},
        {6, 36, 50, "total payment", dueDecimali ? "000000000032346" : "000000000032345"},
        {6, 54, 69, "condominium's fiscal code", kCondominioCF + "     "},
        {6, 71, 78, "payment date", "20251216"},
        {6, 97, 100, "country and check digits of the payer's account", "IT60"},
        {7, 2, 12, "record 50 subtype 02", "5000000010" "2"},
        {7, 13, 28, "sender's fiscal code", "BNCLRA70A41F205E"},
        {7, 33, 37, "ABI of the proposing bank", "07601"},
        {7, 38, 42, "CAB of the proposing bank", "03200"},
        {8, 2, 3, "trailer", "EF"},
        {8, 46, 52, "number of dispositions", "0000001"},
        {8, 83, 89, "number of records", "0000009"},
    };
    for (const auto& c : colonne) {
        const std::string& riga = righe[c.Riga];
        // A wrong length shifts the columns that follow, so it stops the test here. It also keeps
        // substr within the record, since that call throws when it starts past the end.
        ASSERT_EQ(riga.size(), 120u) << "record " << c.Riga;
        EXPECT_EQ(riga.substr(static_cast<std::size_t>(c.Da - 1), static_cast<std::size_t>(c.A - c.Da + 1)),
                  c.Contenuto)
            << "record " << c.Riga << ", positions " << c.Da << "-" << c.A << ": " << c.Campo;
    }
}

// Runs each TEST_P above once for each of the two databases, so its SQL has to be valid in both.
// The name of the database becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Database, FiscaliTest, ::testing::Values("SQLite", "PostgreSQL"), contesto::test::BackendName);

}  // namespace
}  // namespace flussi::test

#include "FiscaliTest.moc"
