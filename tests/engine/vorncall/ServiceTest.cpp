// The postal service's call: the request element's tree as the service's JSON, the POST with the user's
// credentials to the host the service data name, and the answer with the library's own "vorncall" member.
#include "engine/common/clsVornCall.h"
#include "tests/fakes/FakeServers.h"
#include "engine/vorncall/Commands.h"
#include "engine/vorncall/Service.h"

#include "engine/VornBase/VornCallEnvelope.h"
#include "engine/VornBase/clsXML.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using condavero::fakes::HttpFake;
using vornbase::clsString;
using vornbase::clsXML;
namespace busta = vorncall::envelope;

namespace {

// A request element with a full envelope for the host label, and the library's settings as the program adds them.
void Busta(clsXML& data, const std::string& etichetta, const std::string& hosts, const std::string& fidati)
{
    data.SetAttribute(busta::kKind, busta::kKindValue);
    data.SetAttribute(busta::kService, "multiinvio");
    data.SetAttribute(busta::kApplication, "Condavero");
    data.SetAttribute(busta::kVersion, "20230910.01");
    data.SetAttribute(busta::kHost, clsString(etichetta.c_str()));
    data.SetAttribute(busta::kClientId, "cliente-7");
    data.SetAttribute(busta::kClientKey, "chiave;segreta");
    data.SetAttribute(busta::kAccount, "me");
    data.SetAttribute(busta::kUser, "studio");
    data.SetAttribute(busta::kPassword, "pa:ss\xE8");
    data.SetAttribute(busta::kBilling, "");
    data.SetAttribute(busta::kOutputType, "json");
    clsXML* own = data.AddEmptyElement(busta::kLibrarySettings);
    own->SetAttribute(busta::kTrustFile, clsString(fidati.c_str()));
    own->SetAttribute(busta::kHosts, clsString(hosts.c_str()));
}

std::string LeggiTraccia(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(PostalService, TheTreeBecomesTheServiceJsonWithoutCredentials)
{
    clsXML root;
    clsXML* data = root.AddElement("data");
    Busta(*data, "stage", "stage=https://127.0.0.1:1", "");
    data->AddEmptyElement("queue")->SetAttribute("staple", "true");
    data->FindChild("queue")->SetAttribute("colorMode", "bw");
    clsXML* files = data->AddElement("files");
    files->AddEmptyElement("file")->SetAttribute("sourceId", "70");
    clsXML* recipient = data->AddElement("recipients")->AddElement("recipient");
    recipient->SetAttribute("label", "Caff\xE8 \"Roma\"");
    recipient->SetAttribute("storageEnabled", "false");
    clsXML* order = recipient->AddElement("payments")->AddChild(clsXML::kObject, clsString());
    order->SetAttribute("id", "12");
    order->SetAttribute("payer.code", "42");
    order->SetAttribute("payer.name", "Rossi");
    order->SetAttribute("payee.coors.authorizationUuid", "AUT-1");

    // Through the document's text, as the library receives it.
    clsXML read;
    ASSERT_GT(read.Parse(root.ToText(clsString(), true).ToUtf8()), 0);
    EXPECT_EQ(vorncall::ServiceJson(*read.FindChild("data")),
              "{\"data\":{\"CallKind\":\"RUZEDIVADI\",\"Service\":\"multiinvio\",\"AppName\":\"Condavero\","
              "\"AppVersion\":\"20230910.01\",\"Account\":\"me\",\"BillingProfile\":\"\",\"OutputType\":\"json\","
              "\"queue\":{\"staple\":true,\"colorMode\":\"bw\"},\"files\":[{\"sourceId\":\"70\"}],"
              "\"recipients\":[{\"label\":\"Caff\xC3\xA8 \\\"Roma\\\"\",\"storageEnabled\":false,"
              "\"payments\":[{\"id\":\"12\",\"payer\":{\"code\":\"42\",\"name\":\"Rossi\"},"
              "\"payee\":{\"coors\":{\"authorizationUuid\":\"AUT-1\"}}}]}]}}");
}

TEST(PostalService, PostsToTheNamedHostWithTheCredentialsAndAddsItsOwnMember)
{
    HttpFake service(true);
    ASSERT_TRUE(service.Running()) << service.Error();
    service.Script({{201, "{\"data\":{\"type\":\"queues\",\"attributes\":{\"uuid\":\"Q-77\",\"webLink\":"
                          "\"https://servizio.example/code/Q-77\"}}}"}});
    condavero::clsVornCall helper;
    ASSERT_TRUE(helper.Load(CONDAVERO_HELPER_LIBRARY));
    const std::string log = service.CertificateFile() + ".log";

    clsXML root;
    clsXML* data = root.AddElement("data");
    data->AddEmptyElement("application")->SetAttribute("logfile", clsString(log.c_str()));
    Busta(*data, "stage", "prod=https://altrove.example/api;stage=" + service.Url("/api/"), service.CertificateFile());
    clsString answer;
    ASSERT_EQ(helper.Execute(root, answer), 0) << answer.Text();

    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/api/multiinvio");
    // "studio:pass" with the password's accented letter in UTF-8.
    EXPECT_EQ(requests[0].Header("authorization"), "Basic c3R1ZGlvOnBhOnNzw6g=");
    EXPECT_EQ(requests[0].Header("x-client-id"), "cliente-7");
    EXPECT_EQ(requests[0].Header("x-client-key"), "chiave;segreta");
    EXPECT_EQ(requests[0].Header("content-type"), "application/json");
    EXPECT_EQ(requests[0].body.find("studio"), std::string::npos);
    EXPECT_EQ(requests[0].body.find("vorncall"), std::string::npos) << "the library's own settings stay home";
    EXPECT_NE(requests[0].body.find(",\"application\":{\"logfile\":\"" + log + "\"}}}"), std::string::npos)
        << requests[0].body;

    clsXML read;
    ASSERT_TRUE(read.ParseJson(answer)) << answer.Text();
    EXPECT_STREQ(read.GetPathValue("/vorncall/uuid").Text(), "Q-77");
    EXPECT_STREQ(read.GetPathValue("/vorncall/web_link").Text(), "https://servizio.example/code/Q-77");
    EXPECT_STREQ(read.GetPathValue("/vorncall/user_login").Text(), "");
    EXPECT_STREQ(read.GetPathValue("/data/attributes/uuid").Text(), "Q-77") << "the service's answer is whole";

    const std::string trace = LeggiTraccia(log);
    EXPECT_NE(trace.find("/api/multiinvio"), std::string::npos);
    EXPECT_EQ(trace.find("pa:ss"), std::string::npos);
    EXPECT_EQ(trace.find("chiave;segreta"), std::string::npos);
    EXPECT_NE(trace.find("***"), std::string::npos);
}

TEST(PostalService, RefusesWhatItCannotSendAndReportsTheServicesRefusal)
{
    HttpFake service(true);
    ASSERT_TRUE(service.Running()) << service.Error();
    service.Script({{422, "{\"errors\":[{\"messages\":[\"CAP errato\"]}]}"}, {200, "pagina html"},
                    {200, "{\"data\":{\"type\":\"queues\"}"}});
    condavero::clsVornCall helper;
    ASSERT_TRUE(helper.Load(CONDAVERO_HELPER_LIBRARY));
    const std::string hosts = "stage=" + service.Url("/api") + ";chiaro=http://127.0.0.1:1/api";
    struct Case {
        const char* label;
        int result;
        const char* answer;
    } cases[] = {
        {"", vorncall::kBadRequest, "Errore\r\nDati di accesso al servizio mancanti"},
        {"altro", vorncall::kBadRequest, "Errore\r\nServizio non configurato: altro"},
        {"chiaro", vorncall::kBadRequest, "Errore\r\nIl servizio si raggiunge solo in https: http://127.0.0.1:1/api"},
        {"stage", vorncall::kHttpError, "Errore\r\nHTTP 422\r\n{\"errors\":[{\"messages\":[\"CAP errato\"]}]}"},
        {"stage", vorncall::kHttpError, "Errore\r\nRisposta del servizio non leggibile\r\npagina html"},
        // Cut short after an inner closing brace.
        {"stage", vorncall::kHttpError, "Errore\r\nRisposta del servizio non leggibile\r\n{\"data\":{\"type\":\"queues\"}"},
    };
    for (const Case& c : cases) {
        clsXML root;
        Busta(*root.AddElement("data"), c.label, hosts, service.CertificateFile());
        clsString answer;
        EXPECT_EQ(helper.Execute(root, answer), c.result) << c.label;
        EXPECT_STREQ(answer.Text(), c.answer);
    }
    EXPECT_EQ(service.Requests().size(), 3u) << "only the three calls to a known https host left";
}

}  // namespace
