/*
 * Exercises the dossier routines and the creation of units from owners against a real archive, on
 * SQLite and on PostgreSQL, plus one plain table test of how passwords are cut from a request. The
 * database tests hand their rows to Archivio, which fills the archive and then starts the engine.
 * CreaUnitaTest builds on that by putting a condominium with its year and account in front of the
 * rows. Routines that ask a question need their answer set before the call, and CheckModalAnswers
 * follows it. Results are then read back with plain SQL.
 */
#include "ArchivioFixture.h"

#include "engine/state/Gestione.h"
#include "engine/routines/CreaUnitaDaProprietari.h"
#include "engine/routines/UtilitaFascicoli.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Desktop.h"
#include "engine/ports/Modal.h"
#include "tests/support/ModalTest.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsString.h"
#include "engine/VornBase/package/clsPackage.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace contesto::test {
namespace {

using vornbase::clsString;

TEST(RichiestaSenzaPasswordTest, EveryPasswordParameterGoesWithItsSeparator)
{
    // Each pair holds a request and what must remain of it. When a parameter follows, the
    // separator in front stays and the "&" behind goes, so "a?auth[pass]=s&b=1" gives "a?b=1".
    // When the password is last, the "?" or "&" in front goes with it. In "a?b=auth[pass]=c" the
    // text sits inside another value, so nothing is cut.
    const std::vector<std::pair<std::string, std::string>> casi = {
        {"a?auth[pass]=s&b=1", "a?b=1"},
        {"x&auth[pass]=s", "x"},
        {"x&auth[pass]=s&y=2", "x&y=2"},
        {"a?auth[pass]=s", "a"},
        {"a?u=1&auth[pass]=s&auth[pass]=t&b=2", "a?u=1&b=2"},
        {"a?auth[pass]=s&auth[pass]=t", "a"},
        {"a?b=auth[pass]=c", "a?b=auth[pass]=c"},
        {"nessuna", "nessuna"},
    };
    for (const auto& [richiesta, registrata] : casi)
        EXPECT_EQ(Utf8(RichiestaSenzaPassword(clsString(richiesta.c_str()))), registrata) << richiesta;
}

class UtilitaFascicoliTest : public ArchivioTest {
protected:
    // The statements run in the order given, so a parent row has to come before the rows that
    // refer to it. They go in before Start(), so the engine starts on an archive that already
    // holds them.
    void Archivio(const std::vector<std::string>& righe)
    {
        PreparaArchivio([&](db::TADOConnection& c) {
            for (const std::string& sql : righe)
                c.Execute(sql);
        });
        Start();
    }
};

TEST_P(UtilitaFascicoliTest, TheLogKeepsNoPasswordAndAtMost1024CharactersOfTheOutcome)
{
    Archivio({});
    EXPECT_TRUE(RegistraLogFascicolo(7, clsString("a?auth[pass]=s&b=1"), clsString(std::string(2000, 'e').c_str())));
    // The outcome 'ok' tells this row from the one with 2000 characters, which the queries below
    // find with Esito<>'ok'.
    EXPECT_TRUE(RegistraLogFascicolo(7, clsString("x&auth[pass]=s"), clsString("ok")));
    EXPECT_EQ(Text("select Comandi from Log where Esito='ok'"), "x");
    EXPECT_EQ(Text("select Comandi from Log where Esito<>'ok'"), "a?b=1");
    EXPECT_EQ(Int("select length(Esito) from Log where Esito<>'ok'"), 1024);
    EXPECT_EQ(Int("select count(*) from Log where idFascicolo=7"), 2);
}

TEST_P(UtilitaFascicoliTest, TheDossierBackupPacksTheDossiersFolder)
{
    Archivio({});
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const std::string radice = cartella.path().toStdString();
    // Both settings point inside the temporary folder. LoadSettings has to come after them and
    // before DossiersFolder(), whose path is derived from the loaded settings.
    EXPECT_TRUE(Gestione.WriteSetting(clsString("Priv"), clsString::FromStdString(radice + "/Priv")));
    EXPECT_TRUE(Gestione.WriteSetting(clsString("Archivi"), clsString::FromStdString(radice + "/Archivi")));
    Engine->LoadSettings();
    const std::string fascicoli = Utf8(Engine->DossiersFolder());
    std::filesystem::create_directories(fascicoli);
    std::ofstream(fascicoli + "/contratto.pdf") << "uno";
    std::ofstream(fascicoli + "/verbale.pdf") << "due";
    EXPECT_TRUE(Gestione.WriteSetting(clsString("CodiceInstallazione"), clsString("AB12CD34")));
    QList<QUrl> aperti;
    // The opener records the address and reports success, so the test opens nothing on the
    // desktop. It holds a reference to a local list, so it is taken out again before the first
    // ASSERT, which could leave the test early.
    vcl::SetUrlOpener([&aperti](const QUrl& url) {
        aperti << url;
        return true;
    });
    support::AnswerWith(vcl::IDYES, "fascicoli");
    const clsString pacchetto = BackupFascicoli();
    support::CheckModalAnswers();
    vcl::SetUrlOpener({});
    ASSERT_EQ(aperti.size(), 1);
    // What gets opened is the folder that holds the package, not the package itself.
    EXPECT_EQ(aperti[0].toLocalFile().toStdString(), std::filesystem::path(Utf8(pacchetto)).parent_path().string());
    const std::string nome = std::filesystem::path(Utf8(pacchetto)).filename().string();
    EXPECT_EQ(nome.rfind("fascicoli_AB12CD34.", 0), 0u) << nome;
    // Past the prefix just the length is compared: 14 characters of date and time plus ".dat", 37
    // in all. The test therefore doesn't depend on the clock.
    EXPECT_EQ(nome.size(), std::string("fascicoli_AB12CD34.yyyymmddhhnnss.dat").size()) << nome;
    const std::string fuori = radice + "/fuori";
    std::filesystem::create_directories(fuori);
    // Unpacking goes to a folder of its own, so a file found there can't be one of the originals.
    vornbase::clsCStrings nomi;
    vornbase::clsPackage::Unpack(pacchetto, clsString::FromStdString(fuori), clsString(), &nomi);
    EXPECT_EQ(nomi.Count(), 2);
    EXPECT_TRUE(std::filesystem::exists(fuori + "/verbale.pdf"));

    // No: nothing is made.
    support::AnswerWith(vcl::IDNO, "fascicoli");
    EXPECT_TRUE(BackupFascicoli().IsEmpty());
    support::CheckModalAnswers();
}

// Condominium 1, year 2 and account 3 refer to one another by these keys. The type 'Box' is there
// so that a test without a dwelling type still has a type that must not be picked.
const std::vector<std::string> kCondominio = {
    "insert into Condomini(idCondominio,Nome) values(1,'Primo')",
    "insert into Esercizi(idEsercizio,idCondominio,Descrizione,Inizio,Fine) "
    "values(2,1,'Esercizio','2000-01-01','2099-12-31')",
    "insert into Gestioni(idGestione,idCondominio,idEsercizio,Descrizione,Stato) values(3,1,2,'Ordinaria',1)",
    "insert into TipoUnita(idTipologia,Descrizione) values(8,'Box')",
};

class CreaUnitaTest : public UtilitaFascicoliTest {
protected:
    // The rows are taken by value because the shared ones are inserted in front of them. Account 3
    // can become the current one after Archivio has stored it and started the engine.
    void Condominio(std::vector<std::string> righe)
    {
        righe.insert(righe.begin(), kCondominio.begin(), kCondominio.end());
        Archivio(righe);
        ASSERT_TRUE(Gestione.ImpostaGestioneCorrente(3));
    }
    // Answers the question and returns the messages shown afterwards. A reply to the closing
    // message is prepared just for Yes, since any other answer is expected to end without one and
    // gives back an empty list.
    std::vector<std::string> Crea(int risposta = vcl::IDYES)
    {
        std::vector<std::string> messaggi;
        support::AnswerWith(risposta, "Proprietario");
        if (risposta == vcl::IDYES)
            RispondiMessaggio(messaggi);
        CreaUnitaDaProprietari();
        support::CheckModalAnswers();
        return messaggi;
    }
};

// Types 1 and 3 count as owners and type 2 does not, so of the four people 21, 22 and 23 get a
// unit and 24 gets none.
TEST_P(CreaUnitaTest, EveryOwnerWithoutAPeriodGetsAUnitOfTheDwellingType)
{
    Condominio({
        "insert into TipoUnita(idTipologia,Descrizione) values(9,'Abitazione civile')",
        "insert into Persone(idPersona,idCondominio,Nominativo,Tipo) values(21,1,'Rossi',1)",
        "insert into Persone(idPersona,idCondominio,Nominativo,Tipo) values(22,1,'Bianchi',3)",
        "insert into Persone(idPersona,idCondominio,Nominativo,Tipo) values(23,1,'Verdi',1)",
        "insert into Persone(idPersona,idCondominio,Nominativo,Tipo) values(24,1,'Neri',2)",
    });
    EXPECT_EQ(Crea(), std::vector<std::string>{"Ho creato 3 unit\u00e0 immobiliari."});
    EXPECT_EQ(Int("select count(*) from Unita where idCondominio=1 and idTipoUnita=9"), 3);
    // The join counts a period only if its unit exists, so each owner must have exactly one period
    // on a real unit.
    for (int persona : {21, 22, 23})
        EXPECT_EQ(Int("select count(*) from Subentri inner join Unita on Subentri.idUnita=Unita.idUnita where "
                      "idProprietario=" + std::to_string(persona)),
                  1)
            << persona;
    EXPECT_EQ(Int("select count(*) from Subentri where idProprietario=24"), 0);
    // Every owner has a period now.
    EXPECT_EQ(Crea(), std::vector<std::string>{"Non ho creato unit\u00e0 immobiliari."});
    EXPECT_EQ(Int("select count(*) from Unita"), 3);
}

TEST_P(CreaUnitaTest, WithoutADwellingTypeUnitsHaveNoneAndATenantAloneGetsNothing)
{
    Condominio({
        "insert into Persone(idPersona,idCondominio,Nominativo,Tipo) values(21,1,'Rossi',1)",
        "insert into Persone(idPersona,idCondominio,Nominativo,Tipo) values(24,1,'Neri',2)",
    });
    EXPECT_EQ(Crea(), std::vector<std::string>{"Ho creato 1 unit\u00e0 immobiliari."});
    // A missing type may be stored as null or as 0, and both are accepted. Taking 'Box' for want
    // of a dwelling type would fail here.
    EXPECT_EQ(Int("select count(*) from Unita where idTipoUnita is null or idTipoUnita=0"), 1);
    EXPECT_EQ(Int("select count(*) from Unita"), 1);
}

TEST_P(CreaUnitaTest, AnyAnswerButYesCreatesNothing)
{
    Condominio({"insert into Persone(idPersona,idCondominio,Nominativo,Tipo) values(21,1,'Rossi',1)"});
    Crea(vcl::IDNO);
    EXPECT_EQ(Int("select count(*) from Unita"), 0);
}

INSTANTIATE_TEST_SUITE_P(Databases, UtilitaFascicoliTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);
// A derived fixture doesn't inherit the instantiation of its base: without this line the
// CreaUnitaTest cases would not run on either database.
INSTANTIATE_TEST_SUITE_P(Databases, CreaUnitaTest, ::testing::Values("SQLite", "PostgreSQL"), BackendName);

}  // namespace
}  // namespace contesto::test
