// The fiscal flows form on a copied archive: creation, F24 flows, replacement, editor, checks and sending.
#include "FlussiFixture.h"

#include "VornBase/clsCStrings.h"
#include "VornBase/clsDateTime.h"
#include "VornBase/package/clsPackage.h"
#include "app/context/DataModuli.h"
#include "app/context/Gestione.h"
#include "app/shell/Fabbrica.h"
#include "app/shell/FabbricaStampe.h"
#include "common/Messaggio.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "data/clsEngine.h"
#include "data/clsEngineADO.h"
#include "fiscal/clsCU.h"
#include "flows/FiscaliCreazione.h"
#include "flows/FormFiscali.h"
#include "flows/MAV.h"
#include "flows/RegistraFlussi.h"
#include "platform/db/ADO.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/zip/ZipReader.h"
#include "tests/support/GuiTest.h"

#include <QDesktopServices>
#include <QTableWidget>
#include <QUrl>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <string>
#include <vector>

namespace flussi::test {
namespace {

using vornbase::clsString;

// Records the files and folders the desktop is asked to open.
class Scrivania : public QObject {
    Q_OBJECT
public:
    Scrivania() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Apri"); }
    ~Scrivania() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    std::vector<std::string> Aperti;

public slots:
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
        ImpostaOrologioFlussi([this] { return Momento; });
        fiscale::ImpostaVersioneSoftware("2025.1.0.7");
        fiscale::ImpostaOrologio([] { return vornbase::clsDateTime::InitFromParts(2025, 2, 5); });
    }
    void TearDown() override
    {
        for (const auto& [nome, valore] : Precedenti)
            Gestione.WriteSetting(clsString(nome.c_str()), clsString(valore.c_str()));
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
        righe.insert(righe.end(), altro.begin(), altro.end());
        Archivio(righe);
        Gestione.WriteSetting(clsString("CodiceInstallazione"), clsString("0A1B2C3D"));
        Gestione.WriteSetting(clsString("CFProduttore"), clsString("01234567897"));
        Archivi = ::testing::TempDir() + "fiscali_" + std::to_string(getpid());
        std::filesystem::remove_all(Archivi);
        for (const char* nome : {"Archivi", "Priv"})
            Precedenti.emplace_back(nome, Gestione.ReadSetting(clsString(nome), clsString()).ToStdString());
        Gestione.WriteSetting(clsString("Archivi"), clsString(Archivi.c_str()));
        Gestione.WriteSetting(clsString("Priv"), clsString((Archivi + "/Priv").c_str()));
        Engine->LoadSettings();
        Engine->CreateFolders();
        Cartella = CartellaFlussi().ToStdString();
        ASSERT_FALSE(Cartella.empty());
        std::filesystem::create_directories(Cartella);
    }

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
        std::vector<std::string> nomi;
        for (const auto& voce : std::filesystem::directory_iterator(Cartella))
            if (voce.is_regular_file() && voce.path().extension() == estensione)
                nomi.push_back(voce.path().filename().string());
        std::sort(nomi.begin(), nomi.end());
        return nomi;
    }

    vornbase::clsDateTime Momento = vornbase::clsDateTime::InitFromParts(2025, 12, 15, 10, 30, 5000);
    std::vector<std::pair<std::string, std::string>> Precedenti;
    std::string Archivi;
    std::string Cartella;
};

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
    EXPECT_EQ(Int("select count(*) from DatiFlusso where idFlusso=17"), 1);
    EXPECT_EQ(FileFlussi(".CUR_2025").size(), 2u);
    const std::string pacchetto = Cartella + "/backup/20251215103100.CUR_2025.back";
    ASSERT_TRUE(std::filesystem::exists(pacchetto));
    const std::string estratti = Cartella + "/estratti";
    std::filesystem::create_directories(estratti);
    ASSERT_GT(vornbase::clsPackage::Unpack(clsString(pacchetto.c_str()), clsString(estratti.c_str()), clsString(),
                                           nullptr),
              0);
    EXPECT_EQ(Contenuto(estratti + "/M17I2512151030_" + kCondominioCF + ".CUR_2025"), righe);
    support::Grab(form, "frmFlussi_scheda");
}

TEST_P(FiscaliTest, EqualDatesOrAZipThatCannotBeWrittenLoseNothing)
{
    ArchivioFiscale(1, {"update Flussi set Al='2025-01-01 18:00:00',NomeFile='vecchio.zip',Contenuti='vecchio' "
                        "where idFlusso=17"});
    TfrmFlussi* form = Apri();
    ASSERT_NE(form, nullptr);
    ConfermaMessaggio();
    contesto::test::RispondiMessaggio(Messaggi);
    support::Click(form->cmdCreaFlusso);
    EXPECT_EQ(Messaggi.back(), "Verifica il tipo e le date!");
    EXPECT_EQ(Int("select count(*) from DatiFlusso"), 0);
    EXPECT_TRUE(FileFlussi(".CUR_2025").empty());

    // The zip folder cannot be written: the files are made, the flow keeps its zip and list.
    Exec("update Flussi set Al='2025-12-31' where idFlusso=17");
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
    EXPECT_EQ(Text("select NomeFile from Flussi where idFlusso=17"), "vecchio.zip");
    EXPECT_EQ(Text("select Contenuti from Flussi where idFlusso=17"), "vecchio");
    EXPECT_EQ(Int("select count(*) from DatiFlusso where idFlusso=17"), 1);
    EXPECT_EQ(FileFlussi(".CUR_2025").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Database, FiscaliTest, ::testing::Values("SQLite", "PostgreSQL"), contesto::test::BackendName);

}  // namespace
}  // namespace flussi::test

#include "FiscaliTest.moc"
