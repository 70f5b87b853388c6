// The helper library through its entry points (as the programs load it) and its web requests on their own.
#include "engine/common/clsVornCall.h"
#include "tests/fakes/FakeServers.h"
#include "engine/vorncall/Commands.h"
#include "engine/vorncall/Voice.h"
#include "engine/vorncall/Web.h"

#include "engine/VornBase/XmlCommands.h"
#include "engine/VornBase/clsStrings.h"
#include "engine/VornBase/clsXML.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using condavero::fakes::HttpFake;
using vornbase::clsString;
using vornbase::clsXML;

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(HelperLibrary, LoadsOnceAndRefusesAnUnknownCommand)
{
    condavero::clsVornCall missing;
    EXPECT_FALSE(missing.Load("/nessuna/cartella/libVornCall.so"));
    EXPECT_FALSE(missing.IsLoaded());
    clsString answer("vecchia");
    EXPECT_EQ(missing.Execute(clsXML(), answer), 1);
    EXPECT_TRUE(answer.IsEmpty());

    condavero::clsVornCall helper;
    ASSERT_TRUE(helper.Load(CONDAVERO_HELPER_LIBRARY));
    EXPECT_TRUE(helper.Load("/nessuna/cartella/libVornCall.so")) << "already loaded: the path is not read again";

    clsXML unknown;
    unknown.BuildFromPattern("vorn(commands(command))");
    unknown.FindPath("vorn/commands/command")->SetAttribute("type", "ftp");
    EXPECT_EQ(helper.Execute(unknown, answer), vorncall::kBadRequest);
    EXPECT_STREQ(answer.Text(), "Errore\r\nComando sconosciuto: ftp");
}

// The duration in seconds that soxi reads from the file; negative when it cannot.
double Seconds(const std::string& file)
{
    const std::string command = "soxi -D '" + file + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    const int status = pclose(pipe);
    return read && status == 0 ? std::atof(line) : -1;
}

clsXML VoiceRequest(const char* command, const std::string& text, const std::string& file)
{
    clsXML request;
    clsXML* voice = request.AddElement("voice");
    voice->SetAttribute("engine", "VOICE");
    if (command != nullptr)
        voice->SetAttribute("command", command);
    if (!text.empty())
        voice->AddValue("text", clsString(text.c_str()));
    if (!file.empty())
        voice->AddValue("file", clsString(file.c_str()));
    return request;
}

TEST(HelperLibrary, TheVoiceSpeaksItalianIntoAWaveFile)
{
    condavero::clsVornCall helper;
    ASSERT_TRUE(helper.Load(CONDAVERO_HELPER_LIBRARY));
    clsString answer;
    EXPECT_EQ(helper.Execute(VoiceRequest("TEST", "", ""), answer), 0) << answer.Text();
    EXPECT_EQ(helper.Execute(VoiceRequest("STOP", "", ""), answer), 0) << "nothing speaking: nothing to stop";

    const auto folder = std::filesystem::temp_directory_path() / ("voce-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::vector<std::string> spoken;
    for (const char* gender : {"Gender=Male", "Gender=Female"}) {
        const std::string file = (folder / (std::string(gender) + ".wav")).string();
        const std::string markup = std::string("<voice required='Language=410;") + gender +
                                   "'><pitch absmiddle='-8'><volume level='70'>Buon lavoro con Condavero!";
        ASSERT_EQ(helper.Execute(VoiceRequest(nullptr, markup, file), answer), 0) << answer.Text();
        EXPECT_GT(Seconds(file), 0.5) << file;
        spoken.push_back(ReadFile(file));
        EXPECT_FALSE(std::filesystem::exists(file + ".parziale"));
    }
    EXPECT_NE(spoken[0], spoken[1]) << "the two genders sound different";

    const std::string unwritable = (folder / "manca" / "voce.wav").string();
    EXPECT_EQ(helper.Execute(VoiceRequest(nullptr, "<voice required='Language=410;'>Ciao", unwritable), answer),
              vorncall::kVoiceUnavailable);
    EXPECT_NE(std::string(answer.Text()).find("Non riesco a scrivere il file"), std::string::npos) << answer.Text();
    EXPECT_FALSE(std::filesystem::exists(unwritable));
    std::filesystem::remove_all(folder);
}

TEST(HelperLibrary, TheVoiceMarkupIsRead)
{
    const struct {
        const char* markup;
        int gender, pitch, volume;
        const char* text;
    } rows[] = {
        {"<voice required='Language=410;'><pitch absmiddle='-8'><volume level='70'>Apri il fail", 0, -8, 70,
         "Apri il fail"},
        {"<voice required='Language=410;Gender=Female'>Ciao <b>", 2, 0, 100, "Ciao <b>"},
        {"<voice required='Language=410;Gender=Male'><volume level='0'>", 1, 0, 0, ""},
        {"senza marcatura", 0, 0, 100, "senza marcatura"},
        // Each attribute at its limits; one past them, or not a whole number, keeps its default.
        {"<pitch absmiddle='10'><volume level='200'>a", 0, 10, 200, "a"},
        {"<pitch absmiddle='-10'><volume level='0'>a", 0, -10, 0, "a"},
        {"<pitch absmiddle='11'><volume level='201'>a", 0, 0, 100, "a"},
        {"<pitch absmiddle='-11'><volume level='-1'>a", 0, 0, 100, "a"},
        {"<pitch absmiddle='5x'><volume level='70%'>a", 0, 0, 100, "a"},
    };
    for (const auto& row : rows) {
        const vorncall::VoiceMarkup markup = vorncall::ReadVoiceMarkup(row.markup);
        EXPECT_EQ(markup.gender, row.gender) << row.markup;
        EXPECT_EQ(markup.pitch, row.pitch) << row.markup;
        EXPECT_EQ(markup.volume, row.volume) << row.markup;
        EXPECT_EQ(markup.text, row.text) << row.markup;
    }
}

TEST(HelperLibrary, ALongAnswerComesBackWhole)
{
    HttpFake web;
    ASSERT_TRUE(web.Running()) << web.Error();
    std::string body;
    for (int i = 0; body.size() < 2'600'000; ++i)
        body += std::to_string(i) + ",";
    web.Script({{200, body}});
    condavero::clsVornCall helper;
    ASSERT_TRUE(helper.Load(CONDAVERO_HELPER_LIBRARY));
    clsXML request;
    ASSERT_TRUE(vornbase::BuildFieldsCommand(request, web.Url("/lungo").c_str(), vornbase::clsStrings(), 1));
    clsString answer;
    EXPECT_EQ(helper.Execute(request, answer), 0);
    EXPECT_EQ(answer.Length(), static_cast<int>(body.size()));
    EXPECT_EQ(std::string(answer.Text(), answer.Length()), body);
}

TEST(HelperLibrary, HeadersBodyAndAnOptInTraceWithoutSecrets)
{
    HttpFake web;
    ASSERT_TRUE(web.Running()) << web.Error();
    web.Script({{200, "{\"esito\":\"ok\"}"}});
    const std::string trace =
        (std::filesystem::temp_directory_path() / ("vorncall-trace-" + std::to_string(getpid()) + ".txt")).string();
    std::filesystem::remove(trace);
    vorncall::WebCommand command;
    command.method = "post";
    command.url = web.Url("/fatture");
    command.fields = {{":Authorization", "Bearer segreto123"},
                      {":X-Lotto", "7"},
                      {"!", "{\"utente\":\"rossi\",\"chiave\":\"k-999\"}"},
                      {"pagina", "2"},
                      {"#logfile", trace},
                      {"#hideinlogfile", "k-999"}};
    std::string answer;
    ASSERT_EQ(vorncall::RunWeb(command, answer), 0) << answer;
    EXPECT_EQ(answer, "{\"esito\":\"ok\"}");

    const auto requests = web.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Header("authorization"), "Bearer segreto123");
    EXPECT_EQ(requests[0].Header("x-lotto"), "7");
    EXPECT_EQ(requests[0].body, "{\"utente\":\"rossi\",\"chiave\":\"k-999\"}");
    EXPECT_EQ(requests[0].query, "pagina=2") << "beside a body, plain names are query parameters";

    const std::string written = ReadFile(trace);
    EXPECT_NE(written.find("/fatture?pagina=2"), std::string::npos) << written;
    EXPECT_NE(written.find("{\"esito\":\"ok\"}"), std::string::npos);
    EXPECT_EQ(written.find("segreto123"), std::string::npos) << written;
    EXPECT_EQ(written.find("k-999"), std::string::npos) << written;
    struct stat info{};
    ASSERT_EQ(stat(trace.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::filesystem::remove(trace);
}

TEST(HelperLibrary, FailuresSendNothingOrSayWhy)
{
    HttpFake web;
    ASSERT_TRUE(web.Running()) << web.Error();
    web.Script({{500, "guasto"}});
    std::string answer;
    vorncall::WebCommand upload{"post", web.Url("/carica"), {{"?archivi", "/nessuna/cartella/a.zip"}}, ""};
    EXPECT_EQ(vorncall::RunWeb(upload, answer), vorncall::kBadRequest);
    EXPECT_EQ(answer, "File non trovato: /nessuna/cartella/a.zip");
    EXPECT_TRUE(web.Requests().empty());

    vorncall::WebCommand failing{"get", web.Url("/x"), {}, ""};
    EXPECT_EQ(vorncall::RunWeb(failing, answer), vorncall::kHttpError);
    EXPECT_EQ(answer, "HTTP 500\r\nguasto");

    vorncall::WebCommand closed{"get", "http://127.0.0.1:1/", {}, ""};
    EXPECT_EQ(vorncall::RunWeb(closed, answer), vorncall::kTransportError);
    EXPECT_FALSE(answer.empty());

    vorncall::WebCommand other{"get", "file:///etc/passwd", {}, ""};
    EXPECT_EQ(vorncall::RunWeb(other, answer), vorncall::kTransportError) << "only http and https";
}

TEST(HelperLibrary, HttpsChecksTheCertificate)
{
    HttpFake web(true);
    ASSERT_TRUE(web.Running()) << web.Error();
    std::string answer;
    vorncall::WebCommand command{"get", web.Url("/s"), {}, ""};
    EXPECT_EQ(vorncall::RunWeb(command, answer), vorncall::kTransportError);
    EXPECT_TRUE(web.Requests().empty());
    command.trustedCertificates = web.CertificateFile();
    EXPECT_EQ(vorncall::RunWeb(command, answer), 0) << answer;
    EXPECT_EQ(answer, "[OK]");
}

}  // namespace
