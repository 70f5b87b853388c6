// The program update, the remote assistance and the web site, against a local web server and keys of the test's
// own: nothing leaves the machine, no program is really started or opened.
#include "CommonTest.h"

#include "engine/common/FirmaSoftware.h"
#include "engine/common/UtilFiles.h"
#include "tests/fakes/FakeServers.h"

#include "engine/ports/Desktop.h"

#include "engine/VornBase/package/PackageBlocks.h"
#include "engine/VornBase/package/PackageWalk.h"
#include "engine/VornBase/package/clsPackage.h"

#include <QDesktopServices>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using condavero::fakes::HttpAnswer;
using condavero::fakes::HttpFake;
using vornbase::clsString;

namespace {

namespace fs = std::filesystem;

// Exercises the program update, the start of the remote assistance and the opening of the web site
// against scripted server answers. The fixture moves the configuration, data and temporary folders
// into a folder of its own and records what would be opened or started. It creates two signing
// keys: the application is given the public half of the first, and the second signs what has to be
// refused. A test scripts its answers in the order of the expected requests, calls the
// application, then compares requests, files, messages and progress.
class SiteApplication : public condavero::clsVCLApplication {
public:
    using clsVCLApplication::clsVCLApplication;
    void ShowProgress(const clsString& text) override { Progress.push_back(text.ToStdString()); }
    // Plays the user: every message gets the answer held in Consent. A warning is recorded with "!
    // " in front, so one comparison covers both its kind and its text.
    bool ShowMessage(const clsString& text, bool warning, bool) override
    {
        Messages.push_back((warning ? "! " : "") + text.ToStdString());
        return Consent;
    }
    std::vector<std::string> Progress;
    std::vector<std::string> Messages;
    bool Consent = true;
};

// Binary mode keeps signatures byte for byte. A missing file reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& content)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a command reads it.
    std::ofstream(path, std::ios::binary) << content;
}

bool Esegui(const std::string& command)
{
    // The shell reports 0 for success. The output is dropped, and callers put their paths in
    // single quotes.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

class SiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied before anything is changed. A variable that was not set is marked as such,
        // because putting it back as an empty one would not be the same.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"}) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old != nullptr ? old : "", old != nullptr});
        }
        fs::create_directories(Folder.File("config"));
        fs::create_directories(Folder.File("data"));
        fs::create_directories(Folder.File("tmp"));
        // The folders are redirected before the application is built, so that it does not pick up
        // the user's own.
        setenv("XDG_CONFIG_HOME", Folder.File("config").c_str(), 1);
        setenv("XDG_DATA_HOME", Folder.File("data").c_str(), 1);
        setenv("TMPDIR", Folder.File("tmp").c_str(), 1);
        ASSERT_TRUE(Web.Running()) << Web.Error();
        App = std::make_unique<SiteApplication>("Condavero", "CV", Web.Url("/sito").c_str());
        // The maker's key pair and a stranger's.
        ASSERT_TRUE(Esegui("openssl genpkey -algorithm ed25519 -out '" + Folder.File("chiave.pem") + "'"));
        ASSERT_TRUE(Esegui("openssl pkey -in '" + Folder.File("chiave.pem") + "' -pubout -out '" +
                        Folder.File("pubblica.pem") + "'"));
        ASSERT_TRUE(Esegui("openssl genpkey -algorithm ed25519 -out '" + Folder.File("estranea.pem") + "'"));
        // The application knows the first public key and no other, so a signature made with the
        // second key is well formed but must not pass.
        EXPECT_TRUE(App->WriteSetting("ChiaveFirmaSoftware", Folder.Name("pubblica.pem")));
        vcl::SetUrlOpener([this](const QUrl& url) {
            Opened.push_back(url.toString(QUrl::FullyEncoded).toStdString());
            return true;
        });
        // Returning true reports a successful start. The path is recorded and nothing is run; the
        // arguments are ignored.
        condavero::ImpostaAvvioProgramma([this](const std::string& program, const std::vector<std::string>&) {
            Started.push_back(program);
            return true;
        });
    }
    void TearDown() override
    {
        // Both hooks hold a pointer to this fixture, so they are replaced before it goes away.
        condavero::ImpostaAvvioProgramma(nullptr);
        vcl::SetUrlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); });
        // Destroyed while the variables still point into the test's folder, so anything it might
        // write on its way out lands there.
        App.reset();
        for (const auto& [name, value, had] : saved_)
            if (had)
                setenv(name.c_str(), value.c_str(), 1);
            else
                unsetenv(name.c_str());
    }

    // The fake answers by the count of all its requests: the answers of the requests to come.
    void Answers(std::vector<HttpAnswer> answers) const
    {
        // Requests already served are covered with blank answers. After three requests, three
        // blanks go in front and the fourth request gets the first answer passed here.
        answers.insert(answers.begin(), Web.Requests().size(), HttpAnswer{});
        Web.Script(answers);
    }

    // The signature of the bytes with the key file.
    std::string Sign(const std::string& content, const std::string& key = "chiave.pem") const
    {
        WriteFile(Folder.File("da-firmare"), content);
        // Ed25519 signs the content itself and not a digest made beforehand, which is what the raw
        // input option asks for. The result is the bare signature, as the site serves it.
        EXPECT_TRUE(Esegui("openssl pkeyutl -sign -rawin -inkey '" + Folder.File(key) + "' -in '" +
                        Folder.File("da-firmare") + "' -out '" + Folder.File("firma") + "'"));
        return ReadFile(Folder.File("firma"));
    }

    std::string Md5(const std::string& content) const
    {
        WriteFile(Folder.File("digest"), content);
        // Uses the program's own digest function, so the list carries the digest in the spelling
        // the program produces.
        return condavero::DigestMD5File(Folder.File("digest"));
    }

    // Names of whatever is left in the temporary folder. An update must leave it empty whether it
    // succeeds or fails.
    std::vector<std::string> Temporaries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Folder.File("tmp")))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::string Help(const std::string& name = std::string()) const
    {
        return Folder.File("data") + "/Vorn/Help" + (name.empty() ? "" : "/" + name);
    }

    // The package the site serves: the files under their entry names.
    std::string Package(const std::vector<std::pair<std::string, std::string>>& files) const
    {
        std::vector<vornbase::PackageSource> sources;
        for (std::size_t i = 0; i < files.size(); ++i) {
            // The content goes into a file with a plain numbered name and the entry name is given
            // apart. An entry called "../fuori" can thus be packed without writing outside the
            // test's folder.
            const std::string path = Folder.File("entrata" + std::to_string(i));
            WriteFile(path, files[i].second);
            sources.push_back({files[i].first, path});
        }
        vornbase::PackageEntryHeader header;
        vornbase::clsPackage::SetKey(header, clsString(""));
        // SetKey leaves its result in fields of the header, and the packer takes the key words
        // from there.
        const vornbase::PackageKeyWords key{header.Reserved16, header.Checksum, header.Reserved28};
        EXPECT_GT(vornbase::PackEntries(Folder.File("pacchetto"), sources, 2, key, nullptr, nullptr, nullptr), 8);
        return ReadFile(Folder.File("pacchetto"));
    }

    // Declared first and therefore destroyed last, after the application whose files lie in it.
    vornbase::testing::TempFolder Folder;
    HttpFake Web;
    std::unique_ptr<SiteApplication> App;
    std::vector<std::string> Opened;
    std::vector<std::string> Started;

private:
    struct Saved {
        std::string name;
        std::string value;
        bool had;
    };
    std::vector<Saved> saved_;
};

// The leading "! " is what SiteApplication adds to a warning.
const char* const kFailed = "! Errore: non riesco ad aggiornare il programma.";

TEST_F(SiteTest, TheUpdateStartsASetUpFileWhoseDigestAndSignatureAreRight)
{
    const std::string setup = "#!/bin/sh\necho installa\n";
    // The list is awkward on purpose: another section first, the name in mixed case, carriage
    // returns at the line ends and the address in quotes. The update must still find its line.
    const std::string list = "[Altro]\r\nx\r\n[CONDAVEROado]\r\n'" + Web.Url("/file/Setup-Condavero.run") + "'\t" +
                             Md5(setup) + "\r\n";
    Web.Script({{200, list}, {200, setup}, {200, Sign(setup)}});
    fs::create_directories(Folder.File("scarico"));
    ASSERT_TRUE(App->UpdateProgram(Folder.Name("scarico")));

    // The list comes from the site, the set-up file from the address in the list, and the
    // signature from that same address with ".sig" added.
    const auto requests = Web.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/sito/release/release.txt");
    EXPECT_EQ(requests[1].path, "/file/Setup-Condavero.run");
    EXPECT_EQ(requests[2].path, "/file/Setup-Condavero.run.sig");
    const std::string target = Folder.File("scarico") + "/Setup-Condavero.run";
    EXPECT_EQ(ReadFile(target), setup);
    // The signature serves for the check alone and must not stay beside the set-up file.
    EXPECT_FALSE(fs::exists(target + ".sig"));
    ASSERT_EQ(App->Messages.size(), 1u);
    EXPECT_EQ(App->Messages[0], "Ho scaricato il file\r\r" + Folder.File("scarico") + "\r\rSetup-Condavero.run");
    EXPECT_EQ(Opened, std::vector<std::string>{"file://" + target}) << "opened once";
    EXPECT_EQ(App->Progress, (std::vector<std::string>{"download di release.txt...", "download di Setup-Condavero.run",
                                                      "verifica file...", "avvio setup..."}));
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(SiteTest, TheUpdateFailsWithOneWarningAndKeepsNoBadFile)
{
    const std::string setup = "contenuto del set-up";
    const std::string address = Web.Url("/file/setup.run");
    const std::string right = Md5(setup);
    std::string lower = right;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Rows with fewer answers stop earlier. The last progress text tells at which step: a file
    // name of ".." ends at the list, before any download of the set-up, while a wrong digest or
    // signature gets as far as the check.
    const struct {
        const char* what;
        std::vector<HttpAnswer> answers;
        bool result;
        const char* lastProgress;
    } rows[] = {
        {"lower-case digest", {{200, "[CondaveroADO]\n" + address + "\t" + lower}, {200, setup}, {200, Sign(setup)}},
         true, "avvio setup..."},
        {"section on the last line", {{200, "x\n[CondaveroADO]"}}, false, "download di release.txt..."},
        {"another application's only", {{200, "[QuarnevoloADO]\n" + address + "\t" + right}}, false,
         "download di release.txt..."},
        {"no list", {{404, "manca"}}, false, "download di release.txt..."},
        {"empty set-up", {{200, "[CondaveroADO]\n" + address + "\t" + right}, {200, ""}}, false,
         "download di setup.run"},
        {"wrong digest", {{200, "[CondaveroADO]\n" + address + "\t" + Md5("altro")}, {200, setup}, {200, Sign(setup)}},
         false, "verifica fallita!"},
        {"wrong signature", {{200, "[CondaveroADO]\n" + address + "\t" + right}, {200, setup},
                             {200, Sign(setup, "estranea.pem")}},
         false, "verifica fallita!"},
        {"no signature", {{200, "[CondaveroADO]\n" + address + "\t" + right}, {200, setup}, {404, "manca"}}, false,
         "verifica fallita!"},
        {"a name leaving the folder", {{200, "[CondaveroADO]\n" + Web.Url("/file/..") + "\t" + right}}, false,
         "download di release.txt..."},
    };
    fs::create_directories(Folder.File("scarico"));
    const std::string target = Folder.File("scarico") + "/setup.run";
    for (const auto& row : rows) {
        App->Messages.clear();
        App->Progress.clear();
        Opened.clear();
        // The successful row leaves its set-up file behind, which would make the later checks for
        // a missing file fail.
        fs::remove(target);
        // Rows make different numbers of requests, so the answers have to be counted from those
        // already served.
        Answers(row.answers);
        EXPECT_EQ(App->UpdateProgram(Folder.Name("scarico")), row.result) << row.what;
        ASSERT_FALSE(App->Progress.empty()) << row.what;
        EXPECT_EQ(App->Progress.back(), row.lastProgress) << row.what;
        EXPECT_TRUE(Temporaries().empty()) << row.what;
        // After a success the file stays and is opened, so the checks below apply to failures.
        if (row.result)
            continue;
        EXPECT_EQ(App->Messages, std::vector<std::string>{kFailed}) << row.what;
        EXPECT_TRUE(Opened.empty()) << row.what;
        EXPECT_FALSE(fs::exists(target)) << row.what;
        EXPECT_FALSE(fs::exists(target + ".sig")) << row.what;
    }

    EXPECT_TRUE(App->WriteSetting("ChiaveFirmaSoftware", ""));
    // List, file and signature are all right here, so the missing key is the one reason left for
    // the refusal.
    Answers({{200, "[CondaveroADO]\n" + address + "\t" + right}, {200, setup}, {200, Sign(setup)}});
    EXPECT_FALSE(App->UpdateProgram(Folder.Name("scarico"))) << "no key: nothing passes the check";
    EXPECT_FALSE(fs::exists(target));

    App->SiteAddress = clsString();
    App->Messages.clear();
    // The server keeps the requests of the rows above, so the count is compared with the earlier
    // one and not with zero.
    const std::size_t asked = Web.Requests().size();
    EXPECT_FALSE(App->UpdateProgram(clsString()));
    EXPECT_EQ(Web.Requests().size(), asked) << "no site: nothing is asked";
    EXPECT_EQ(App->Messages, std::vector<std::string>{kFailed});
}

TEST_F(SiteTest, RemoteAssistanceIsDownloadedOnceCheckedAndStarted)
{
    const std::string program = "#!/bin/sh\necho assistenza\n";
    // Two entries try to climb out of the Help folder. "../fuori" would end beside it, and
    // "sotto/../../fuori2" goes down one level and up two, to the same place. Neither may be
    // written there, and the program must start all the same.
    Web.Script({{200, Package({{"Tovalo009", program}, {"Tovalo009.sig", Sign(program)}, {"../fuori", "x"},
                               {"sotto/../../fuori2", "y"}})}});
    ASSERT_TRUE(App->StartRemoteAssistance());
    ASSERT_EQ(Web.Requests().size(), 1u);
    EXPECT_EQ(Web.Requests()[0].path, "/sito/download/Tovalo009.zip");
    EXPECT_EQ(App->Messages.size(), 1u) << "the remote-access consent page only";
    EXPECT_EQ(Started, std::vector<std::string>{Help("Tovalo009")});
    EXPECT_TRUE(fs::exists(Help("Tovalo009.dat"))) << "the package stays";
    EXPECT_FALSE(fs::exists(Folder.File("data") + "/Vorn/fuori"));
    EXPECT_FALSE(fs::exists(Folder.File("data") + "/Vorn/fuori2"));
    EXPECT_TRUE(Opened.empty());
    EXPECT_EQ(App->Progress.back(), "Ok");

    Started.clear();
    EXPECT_TRUE(App->StartRemoteAssistance());
    // The server still counts the single request of the first call, so the second one started the
    // program already on disk.
    EXPECT_EQ(Web.Requests().size(), 1u) << "present: no download";
    EXPECT_EQ(Started, std::vector<std::string>{Help("Tovalo009")});
}

TEST_F(SiteTest, RemoteAssistanceWithoutConsentOrSignatureStartsNothing)
{
    // Every message is now answered with no, the consent page included.
    App->Consent = false;
    EXPECT_FALSE(App->StartRemoteAssistance());
    EXPECT_TRUE(Web.Requests().empty());
    EXPECT_TRUE(App->Progress.empty()) << "refused: nothing else is shown";
    EXPECT_EQ(App->Messages.size(), 2u) << "the consent page and the notice of the refusal";
    EXPECT_TRUE(Started.empty());
    EXPECT_TRUE(Opened.empty());

    App->Consent = true;
    const std::string program = "#!/bin/sh\necho assistenza\n";
    // The package is complete and its signature is well formed, but made with the key the
    // application does not know. The refusal thus comes from the check and not from a missing
    // entry.
    Answers({{200, Package({{"Tovalo009", program}, {"Tovalo009.sig", Sign(program, "estranea.pem")}})}});
    EXPECT_FALSE(App->StartRemoteAssistance());
    // Deleting it matters because a program found in this folder is started without a new
    // download.
    EXPECT_FALSE(fs::exists(Help("Tovalo009"))) << "an unsigned program is deleted";
    EXPECT_EQ(App->Progress.back(), "Software di Assistenza non disponibile.");
    // When the check fails the user is taken to the web site instead.
    EXPECT_EQ(Opened, std::vector<std::string>{Web.Url("/sito")});
    EXPECT_TRUE(Started.empty());

    Opened.clear();
    // The refused program is gone, so this call has to download again and meets the 404.
    Answers({{404, "manca"}});
    EXPECT_FALSE(App->StartRemoteAssistance());
    EXPECT_TRUE(Opened.empty()) << "a failed download ends without a message";
    EXPECT_TRUE(Started.empty());
}

// Regression: the consent page came first, and only then the notice that there was nothing to start.
TEST_F(SiteTest, RemoteAssistanceWithNothingToStartSaysSoBeforeAnyConsent)
{
    App->SiteAddress = clsString();
    EXPECT_FALSE(App->StartRemoteAssistance());
    EXPECT_TRUE(App->Messages.empty()) << "no consent page";
    // The notice goes to the progress line and not to a message, so the user has nothing to
    // answer.
    EXPECT_EQ(App->Progress, std::vector<std::string>{"Software di Assistenza non disponibile."});
    EXPECT_TRUE(Web.Requests().empty());
    EXPECT_TRUE(Started.empty());
    EXPECT_TRUE(Opened.empty());
}

TEST_F(SiteTest, TheSiteOpensWithTheApplicationsName)
{
    App->Name = "Condavero Pro";
    App->OpenWebSite();
    // The name goes into the query, so its space has to be escaped as %20.
    EXPECT_EQ(Opened, std::vector<std::string>{Web.Url("/sito") + "?application=Condavero%20Pro"});
    // The address read through the free function is the plain one, without the query added for the
    // opening.
    EXPECT_STREQ(condavero::SitoApplicazione().Text(), Web.Url("/sito").c_str());
    Opened.clear();
    // With no address there is nothing to open, not even a bare query.
    App->SiteAddress = clsString();
    App->OpenWebSite();
    EXPECT_TRUE(Opened.empty());
}

}  // namespace
