// The web and mail services of the application object, through the real helper library and the local fakes.
#include "CommonTest.h"

#include "tests/fakes/FakeServers.h"
#include "tests/support/GuiTest.h"

#include "engine/VornBase/clsPCollection.h"
#include "engine/VornBase/clsXML.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using condavero::fakes::HttpAnswer;
using condavero::fakes::HttpFake;
using condavero::fakes::SmtpSink;
using vornbase::clsString;
using vornbase::clsStrings;

namespace {

// The application as the programs override it: the progress texts are kept.
class RecordingApplication : public condavero::clsVCLApplication {
public:
    using clsVCLApplication::clsVCLApplication;
    // Collects the texts in the order they are shown, so that a test can compare the whole course
    // of an upload.
    void ShowProgress(const clsString& text) override { Progress.push_back(text.ToStdString()); }
    std::vector<std::string> Progress;
};

// Prepares the config folder as AppTest does, but holds App as a RecordingApplication so that
// Progress can be reached.
class HelperLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        oldConfig_ = old != nullptr ? old : "";
        hadConfig_ = old != nullptr;
        setenv("XDG_CONFIG_HOME", Folder.Path().c_str(), 1);
        App = std::make_unique<RecordingApplication>("Condavero", "CV", "");
    }
    void TearDown() override
    {
        // The application goes first, while the variable still names the temporary folder.
        App.reset();
        if (hadConfig_)
            setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    std::string WriteFile(const std::string& name, const std::string& content) const
    {
        // Binary mode keeps the bytes as given, line ends included, and the unnamed stream is
        // closed before the path is returned.
        std::ofstream(Folder.File(name), std::ios::binary) << content;
        return Folder.File(name);
    }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Sends one fixed mail, varying only the server login, the recipients and the attachments. The
    // result is that of SendMail, and answer receives the text that explains a failure.
    bool Send(const SmtpSink& sink, const std::string& user, const std::string& password, const std::string& to,
              const std::vector<std::string>& files, clsString& answer)
    {
        vornbase::clsPCollection<clsString> attachments(1);
        for (const auto& file : files)
            attachments.Add(new clsString(file.c_str()));
        vornbase::clsXML request;
        return App->SendMail(clsString(sink.Host().c_str()), clsString(user.c_str()), clsString(password.c_str()),
                             "Studio Rossi <studio@example.it>", clsString(to.c_str()), "", "", "Convocazione",
                             "Gentile condomino,\r\nin allegato.", attachments, request, answer);
    }

    vornbase::testing::TempFolder Folder;
    std::unique_ptr<RecordingApplication> App;

private:
    std::string oldConfig_;
    bool hadConfig_ = false;
};

TEST_F(HelperLibraryTest, DownloadPostsTheQueryAndStoresTheAnswer)
{
    HttpFake web;
    ASSERT_TRUE(web.Running()) << web.Error();
    // The answers are handed out in this order, one for each request, so the four downloads below
    // must keep their order.
    web.Script({{200, "contenuto scaricato"}, {200, "pagina"}, {200, ""}, {404, "non trovato"}});

    const std::string target = Folder.File("risposta.txt");
    // The query of the address is taken off and posted as form fields: "a=1&b=x%20y" arrives as a
    // with "1" and b with "x y", already decoded, and the query itself arrives empty.
    EXPECT_TRUE(App->Download(clsString((web.Url("/x") + "?a=1&b=x%20y").c_str()), clsString(target.c_str())));
    EXPECT_EQ(ReadFile(target), "contenuto scaricato");
    EXPECT_TRUE(App->Download(clsString(web.Url("/pagina").c_str()), clsString()))
        << "no file named: nothing written, the answer still counts";
    EXPECT_FALSE(App->Download(clsString(web.Url("/vuota").c_str()), clsString(target.c_str())))
        << "an empty answer is a failed download";
    EXPECT_EQ(ReadFile(target), "contenuto scaricato") << "and leaves the file stored before";
    EXPECT_FALSE(App->Download(clsString(web.Url("/manca").c_str()), clsString(Folder.File("manca.txt").c_str())));
    EXPECT_FALSE(std::filesystem::exists(Folder.File("manca.txt"))) << "an HTTP error stores nothing";

    const auto requests = web.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/x");
    EXPECT_TRUE(requests[0].queryFields.empty());
    ASSERT_EQ(requests[0].fields.size(), 2u);
    EXPECT_EQ(requests[0].fields[0].name, "a");
    EXPECT_EQ(requests[0].fields[0].value, "1");
    EXPECT_EQ(requests[0].fields[1].name, "b");
    EXPECT_EQ(requests[0].fields[1].value, "x y");
    // An address without a query has nothing to post and is fetched with GET.
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].query, "");
    EXPECT_TRUE(requests[1].fields.empty());
}

TEST_F(HelperLibraryTest, WebRequestKindsAndFields)
{
    HttpFake web;
    ASSERT_TRUE(web.Running()) << web.Error();
    clsStrings parameters;
    // The bytes E0 and 80 are an accented a and the euro sign in Windows-1252. The server has to
    // receive them as UTF-8.
    parameters.AddEntry("nome", "Citt\xE0 \x80");
    // The leading ampersand is not part of the name: the server sees the field as "page".
    parameters.AddEntry("&page", "dati");
    clsString answer;
    // The last argument selects the method: 1 sends GET with the parameters in the query, 2 sends
    // PATCH and 7 sends POST with form fields.
    EXPECT_TRUE(App->WebRequest(clsString(web.Url("/g").c_str()), answer, parameters, 1));
    EXPECT_STREQ(answer.Text(), "[OK]");
    EXPECT_TRUE(App->WebRequest(clsString(web.Url("/p").c_str()), answer, parameters, 2));
    EXPECT_TRUE(App->WebRequest(clsString(web.Url("/o").c_str()), answer, parameters, 7));
    EXPECT_FALSE(App->WebRequest(clsString(), answer, parameters, 0)) << "no address, no request";

    const auto requests = web.Requests();
    // Three requests for four calls: the one with the empty address never reached the server.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "GET");
    ASSERT_EQ(requests[0].queryFields.size(), 2u);
    EXPECT_EQ(requests[0].queryFields[0].value, "Citt\u00e0 \u20ac") << "texts travel as UTF-8";
    EXPECT_EQ(requests[0].queryFields[1].name, "page");
    EXPECT_EQ(requests[1].method, "PATCH");
    EXPECT_EQ(requests[2].method, "POST");
    ASSERT_NE(requests[2].Field("nome"), nullptr);
    EXPECT_EQ(requests[2].Field("nome")->value, "Citt\u00e0 \u20ac");
    ASSERT_NE(requests[2].Field("page"), nullptr);
}

TEST_F(HelperLibraryTest, UploadGoesInPiecesWithAppend)
{
    HttpFake web;
    ASSERT_TRUE(web.Running()) << web.Error();
    const int piece = 1000;
    std::string content;
    // The content is 1001 bytes, one more than a piece. The alphabet running through it would show
    // pieces that were swapped or cut in the wrong place.
    for (int i = 0; i < piece + 1; ++i)
        content += static_cast<char>('a' + i % 26);
    // An empty file still takes one request, exactly 1000 bytes fit in one, and 1001 need two.
    const struct {
        std::size_t size;
        std::size_t requests;
    } cases[] = {{0, 1}, {static_cast<std::size_t>(piece), 1}, {static_cast<std::size_t>(piece) + 1, 2}};
    // HttpFake keeps its requests for the whole test, so this marks where those of the current
    // case begin.
    std::size_t seen = 0;
    for (const auto& c : cases) {
        const std::string file = WriteFile("archivio.zip", content.substr(0, c.size));
        clsStrings extra;
        extra.AddEntry("codice", "C123");
        bool ok = false;
        const clsString answer = App->UploadFileInParts(clsString(web.Url("/carica").c_str()),
                                                        clsString(file.c_str()), "archivi", ok, piece, extra);
        EXPECT_TRUE(ok) << c.size;
        EXPECT_STREQ(answer.Text(), "[OK]");
        const auto requests = web.Requests();
        ASSERT_EQ(requests.size(), seen + c.requests) << c.size;
        std::string received;
        for (std::size_t i = seen; i < requests.size(); ++i) {
            const auto& request = requests[i];
            // The first request carries the extra parameter and the file; the later ones also
            // carry "append", which tells the server to add to what it already has.
            ASSERT_EQ(request.fields.size(), i == seen ? 2u : 3u) << c.size;
            EXPECT_EQ(request.fields[0].name, "codice");
            EXPECT_EQ(request.fields[1].name, "archivi");
            EXPECT_EQ(request.fields[1].fileName, "archivio.zip");
            received += request.fields[1].value;
            if (i > seen) {
                EXPECT_EQ(request.fields[2].name, "append");
                EXPECT_EQ(request.fields[2].value, "true");
            }
        }
        EXPECT_EQ(received, content.substr(0, c.size));
        seen = requests.size();
    }
    // The three texts all come from the 1001-byte file: 0% at the start, then 100% after 1000 of
    // 1001 bytes, which already rounds up, and 100% again at the end.
    EXPECT_EQ(App->Progress, (std::vector<std::string>{"Invio 0%", "Invio 100%", "Invio 100%"}))
        << "progress only for a file sent in pieces";
}

TEST_F(HelperLibraryTest, APieceWithoutOkStopsTheUpload)
{
    HttpFake web;
    ASSERT_TRUE(web.Running()) << web.Error();
    // A piece is accepted when its answer has the OK mark, in any case and with text after it, so
    // "[ok] primo" lets the upload go on. The second answer lacks the mark and ends it.
    web.Script({{200, "[ok] primo"}, {200, "spazio esaurito"}, {200, "[OK]"}});
    const std::string file = WriteFile("grande.zip", std::string(2500, 'x'));
    // Starts as true, so the check below proves that the call itself set it to false.
    bool ok = true;
    const clsString answer =
        App->UploadFileInParts(clsString(web.Url("/carica").c_str()), clsString(file.c_str()), "archivi", ok, 1000);
    EXPECT_FALSE(ok);
    EXPECT_STREQ(answer.Text(), "spazio esaurito");
    EXPECT_EQ(web.Requests().size(), 2u) << "the third piece is not sent";
    // 2500 bytes in pieces of 1000: after the first one 1000 of 2500 are sent, which is 40%.
    EXPECT_EQ(App->Progress, (std::vector<std::string>{"Invio 0%", "Invio 40%", "Invio fallito!"}));

    App->Progress.clear();
    bool missing = true;
    // A file that does not exist fails before any request, so the count at the server stays at 2.
    App->UploadFileInParts(clsString(web.Url("/carica").c_str()), Folder.Name("assente.zip"), "archivi", missing,
                           1000);
    EXPECT_FALSE(missing);
    EXPECT_EQ(web.Requests().size(), 2u);
}

TEST_F(HelperLibraryTest, AMissingLibraryIsReportedAtEveryRequest)
{
    App->HelperLibraryName = "libVornCallAssente.so";
    HttpFake web;
    ASSERT_TRUE(web.Running()) << web.Error();
    std::vector<QString> shown;
    // One reply for each of the two requests below: the message must come again the second time
    // and not be shown once per run.
    for (int i = 0; i < 2; ++i)
        support::Answer([&](vcl::TModalCall& call) { shown.push_back(call.Text); return vcl::IDOK; }, "missing");
    clsString answer;
    EXPECT_FALSE(App->WebRequest(clsString(web.Url("/x").c_str()), answer, clsStrings(), 0));
    bool ok = true;
    App->UploadFileInParts(clsString(web.Url("/x").c_str()), clsString(WriteFile("a.zip", "abc").c_str()), "f", ok,
                           0);
    EXPECT_FALSE(ok);
    ASSERT_EQ(shown.size(), 2u);
    // The text names VornCall.DLL even though HelperLibraryName was changed above.
    EXPECT_EQ(shown[0], "Non trovo VornCall.DLL!\n\nProva ad aggiornare il programma ed eventualmente contatta "
                        "l'assistenza.");
    EXPECT_TRUE(web.Requests().empty());
}

TEST_F(HelperLibraryTest, MailWithAttachmentsReadsBack)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.Running()) << sink.Error();
    // The length is given because the content holds a zero byte, at which a plain C string would
    // end. It counts 9 bytes up to the line feed, 3 raw bytes and 5 for " fine", 17 in all.
    const std::string pdf = WriteFile("verbale.pdf", std::string("%PDF-1.4\n\0\x01\xFF fine", 17));
    const std::string text = WriteFile("nota.txt", "riga uno\r\nriga due\r\n");
    clsString answer;
    vornbase::clsPCollection<clsString> attachments(1);
    attachments.Add(new clsString(pdf.c_str()));
    attachments.Add(new clsString(text.c_str()));
    vornbase::clsXML request;
    ASSERT_TRUE(App->SendMail(clsString(sink.Host().c_str()), "", "", "Studio Rossi <studio@example.it>",
                              "Bianchi Luca <bianchi@example.it>; verdi@example.it", "copia@example.it",
                              "nascosta@example.it", "Rata di novembre \x96 quota \xE8 dovuta",
                              "Gentile condomino,\r\nla rata \xE8 di 120,00 \x80.", attachments, request, answer))
        << answer.ToStdString();

    const auto messages = sink.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const auto& message = messages[0];
    // Byte 96 of the subject is the en dash of Windows-1252 and must arrive as the Unicode one.
    EXPECT_EQ(message.subject, "Rata di novembre \u2013 quota \u00e8 dovuta");
    EXPECT_EQ(message.from, "Studio Rossi <studio@example.it>");
    EXPECT_EQ(message.to, "Bianchi Luca <bianchi@example.it>, verdi@example.it");
    EXPECT_EQ(message.cc, "copia@example.it");
    EXPECT_EQ(message.bcc, "") << "the blind copy is not in the headers";
    EXPECT_FALSE(message.date.empty());
    EXPECT_FALSE(message.messageId.empty());
    EXPECT_EQ(message.body, "Gentile condomino,\nla rata \u00e8 di 120,00 \u20ac.");
    EXPECT_EQ(message.envelopeFrom, "studio@example.it");
    // The envelope holds bare addresses without names. It must include the blind copy, which
    // appears in no header, or that recipient would get nothing.
    EXPECT_EQ(message.envelopeTo, (std::vector<std::string>{"bianchi@example.it", "verdi@example.it",
                                                            "copia@example.it", "nascosta@example.it"}));
    ASSERT_EQ(message.attachments.size(), 2u);
    EXPECT_EQ(message.attachments[0].fileName, "verbale.pdf");
    EXPECT_EQ(message.attachments[0].contentType, "application/pdf");
    EXPECT_EQ(message.attachments[0].content, ReadFile(pdf));
    EXPECT_EQ(message.attachments[1].fileName, "nota.txt");
    EXPECT_EQ(message.attachments[1].content, ReadFile(text));
    EXPECT_EQ(request.GetPathValue("vorn/commands/command/server/password").Length(), 0)
        << "the document handed back keeps no password";
}

TEST_F(HelperLibraryTest, MailOverTlsNeedsTheTrustedCertificate)
{
    for (const auto security : {SmtpSink::Security::StartTls, SmtpSink::Security::Tls}) {
        // The semicolon and the apostrophe in the password check that it reaches the server
        // unaltered.
        SmtpSink sink(security, "studio", "pa;ss'word");
        ASSERT_TRUE(sink.Running()) << sink.Error();
        clsString answer;
        // App lives through both rounds and the setting would still name the certificate of the
        // first, so it is emptied before the refusal is tested.
        EXPECT_TRUE(App->WriteSetting("CertificatiFidati", ""));
        EXPECT_FALSE(Send(sink, "studio", "pa;ss'word", "a@example.it", {}, answer))
            << "a certificate nobody trusts is refused";
        // A failure text starts with a line of its own, "Errore" and a line end, which makes 8
        // characters.
        EXPECT_EQ(std::string(answer.Text(), 8), "Errore\r\n");
        EXPECT_TRUE(sink.Messages().empty());

        // The setting holds the path of the certificate file, and it takes effect on the next mail
        // without a restart.
        EXPECT_TRUE(App->WriteSetting("CertificatiFidati", clsString(sink.CertificateFile().c_str())));
        EXPECT_TRUE(Send(sink, "studio", "pa;ss'word", "a@example.it", {}, answer)) << answer.ToStdString();
        EXPECT_FALSE(Send(sink, "studio", "sbagliata", "a@example.it", {}, answer)) << "wrong password";
        const auto messages = sink.Messages();
        // Of the three attempts in a round, only the one with the trusted certificate and the
        // right password left a message.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].login, "studio");
        EXPECT_EQ(messages[0].subject, "Convocazione");
    }
}

TEST_F(HelperLibraryTest, MailFailuresSendNothing)
{
    SmtpSink sink(SmtpSink::Security::Plain, std::string(), std::string(), {"rifiutato@example.it"});
    ASSERT_TRUE(sink.Running()) << sink.Error();
    clsString answer;
    // One refused recipient stops the whole mail: the accepted address gets nothing either, as the
    // empty sink at the end confirms. 550 is the SMTP reply code for a refused mailbox.
    EXPECT_FALSE(Send(sink, "", "", "buono@example.it, rifiutato@example.it", {}, answer));
    EXPECT_EQ(std::string(answer.Text(), 8), "Errore\r\n");
    EXPECT_NE(answer.ToStdString().find("550"), std::string::npos) << answer.ToStdString();

    EXPECT_FALSE(Send(sink, "", "", "buono@example.it", {Folder.File("assente.pdf")}, answer));
    EXPECT_NE(answer.ToStdString().find("assente.pdf"), std::string::npos) << "the missing file is named";

    // This sink speaks without TLS, so giving a login makes the call fail instead of sending the
    // mail without one.
    EXPECT_FALSE(Send(sink, "studio", "segreta", "buono@example.it", {}, answer))
        << "a password never goes over a connection without TLS";

    vornbase::clsXML request;
    // The server name is checked before the document is built, so request comes back without
    // children.
    EXPECT_FALSE(App->SendMail("", "u", "p", "a@example.it", "b@example.it", "", "", "s", "t",
                               vornbase::clsPCollection<clsString>(1), request, answer))
        << "no server, nothing built";
    EXPECT_EQ(request.ChildCount(), 0);
    EXPECT_TRUE(sink.Messages().empty());
}

}  // namespace
