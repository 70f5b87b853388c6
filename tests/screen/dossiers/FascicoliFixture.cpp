/*
 * Builds the small world that the dossier tests share: a private folder, an archive filled by SQL
 * and prepared answers for modal dialogs. SetUp prepares the folder and settings, and Archivio
 * must follow before the database is read. The answer helpers only queue a reaction; it runs when
 * the dialog appears, so they are called before the step that opens it.
 */
#include "FascicoliFixture.h"

#include "engine/state/Gestione.h"
#include "engine/state/clsCacheCondavero.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/FormScelta.h"
#include "engine/common/clsVornCall.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fascicoli::test {

void FascicoliTest::SetUp()
{
    ArchivioTest::SetUp();
    // Form registrations are global, so a case starts without those of the one before and
    // registers what it needs.
    AzzeraRegistroForm();
    std::string nome = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterised tests contain a slash, as in "Case/SQLite", which would turn the
    // folder's name into a nested path.
    for (char& c : nome)
        if (c == '/')
            c = '_';
    // The process id keeps test programs that run at the same time apart. Process ids come round
    // again, so a leftover folder is removed first.
    Cartella = ::testing::TempDir() + "fascicoli_" + std::to_string(getpid()) + "_" + nome;
    std::filesystem::remove_all(Cartella);
    std::filesystem::create_directories(Cartella);
    Gestione.HelperLibraryName = vornbase::clsString(CONDAVERO_HELPER_LIBRARY);
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("Archivi"),
                                      vornbase::clsString((Cartella + "/Archivi").c_str())));
    EXPECT_TRUE(Gestione.WriteSetting(vornbase::clsString("Priv"), vornbase::clsString((Cartella + "/Priv").c_str())));
}

void FascicoliTest::TearDown()
{
    // Open forms use the archive's data sets, so they are closed and pending events handled while
    // the archive still stands. The folder goes last.
    ChiudiTutteLeForm();
    support::ProcessEvents();
    ArchivioTest::TearDown();
    std::filesystem::remove_all(Cartella);
}

void FascicoliTest::Archivio(const std::vector<std::string>& altro)
{
    PreparaArchivio([altro](db::TADOConnection& c) {
        // Rows that refer to others come after them, such as persons after their condominium. For
        // Defaults, the insert adds a row only when there is none; the update then sets
        // administrator 51 in either case.
        std::vector<std::string> righe = {
            "insert into Condomini(idCondominio,Nome,Indirizzo,CAP,Comune,Provincia,CF) "
            "values(1,'Primo','Via Verdi 3','20100','Milano','MI','80012345678')",
            "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine,MinimoRate) "
            "values(2,1,'2025','2025-01-01','2025-12-31',0)",
            "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato,InizioGes,FineGes,Ordine) "
            "values(3,1,2,'Ordinaria',1,'2025-01-01','2025-12-31',1)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine,email,PEC,Residente) "
            "values(42,1,'Rossi Mario',1,'rossi@esempio.it','rossi@pec.esempio.it',0)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine,email,Residente) "
            "values(43,1,'Bianchi Anna',2,'bianchi@esempio.it',0)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine,Residente) values(44,1,'Verdi',3,0)",
            "insert into Persone(idPersona,idCondominio,Nominativo,Ordine,email,Residente) "
            "values(45,1,'Neri',4,'neri@esempio.it',2)",
            "insert into Fornitori(idFornitore,Ditta,Ordine,EMail) values(50,'Idraulico Blu',1,'idraulico@esempio.it')",
            "insert into Fornitori(idFornitore,Ditta,Ordine,EMail,PEC,Indirizzo,CAP,Comune,Provincia,CF,PIVA) "
            "values(51,'Studio Amm',2,'studio@esempio.it','studio@pec.esempio.it','Corso Italia 1','00100','Roma',"
            "'RM','STDMMM80A01H501X','01234567890')",
            "insert into Defaults(idAmministratore) select 51 where not exists(select idAmministratore from Defaults)",
            "update Defaults set idAmministratore=51",
        };
        // The caller's statements run last, so they can refer to the ids seeded above.
        righe.insert(righe.end(), altro.begin(), altro.end());
        for (const std::string& sql : righe)
            c.Execute(sql);
    });
    // The rows were written by plain SQL, so the cache is reloaded before the modules start on it.
    // Account 3 then makes condominium 1 the current one.
    CacheCondavero.Aggiorna(true);
    Start();
    ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    sqlEngine->LoadSettings();
    // The folder names are asked of the engine after its settings are loaded, and both folders
    // must exist before a test stores files there.
    std::filesystem::create_directories(contesto::test::Utf8(sqlEngine->DossiersFolder()));
    std::filesystem::create_directories(contesto::test::Utf8(sqlEngine->PrivateFolder()));
}

std::string FascicoliTest::Documento(const std::string& nome, const std::string& testo)
{
    const std::string percorso = Cartella + "/" + nome;
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    // An existing file of that name is overwritten.
    std::ofstream(percorso, std::ios::binary) << testo;
    return percorso;
}

void FascicoliTest::RispondiBox(int risultato)
{
    support::Answer(
        [this, risultato](vcl::TModalCall& call) {
            // Texts are appended in the order shown, so Box[0] is the first question of the case.
            Box.push_back(call.Text.toStdString());
            return risultato;
        },
        "box");
}

void FascicoliTest::RispondiMessaggio()
{
    contesto::test::RispondiMessaggio(Messaggi);
}

void FascicoliTest::Scegli(int riga)
{
    support::Answer(
        [riga](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (form == nullptr) {
                ADD_FAILURE() << "non e' una scelta: " << call.Kind.toStdString() << " " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            // Any negative row cancels. Otherwise rows count from 0, so Scegli(1) takes the
            // second.
            if (riga < 0) {
                support::Click(form->cmdTlbAnnulla);
            } else {
                form->Seleziona(riga);
                support::Click(form->cmdTlbConferma);
            }
            // A result of 0 would mean that the click did not close the picker; cancelling then
            // keeps the test from hanging.
            return form->ModalResult() != 0 ? form->ModalResult() : static_cast<int>(vcl::mrCancel);
        },
        "scelta");
}

void FascicoliTest::SuInvio(const std::function<void(TfrmPasswordFascicolo&)>& azione)
{
    support::Answer(
        [azione](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmPasswordFascicolo*>(call.Window);
            if (form == nullptr) {
                ADD_FAILURE() << "non e' il form di invio: " << call.Caption.toStdString();
                return static_cast<int>(vcl::mrCancel);
            }
            // The action may press the form's buttons itself; if it does not, the form is simply
            // cancelled.
            azione(*form);
            return static_cast<int>(vcl::mrCancel);
        },
        "invio");
}

std::string Contenuto(const std::string& percorso)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(percorso, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace fascicoli::test
