// The service's own calls beside the posting of the tree: each helper-level call's request to the service's HTTP
// interface and what the library reads back, against a local HTTPS fake.
#include "tests/fakes/FakeServers.h"
#include "engine/vorncall/Commands.h"
#include "engine/vorncall/Service.h"

#include "engine/VornBase/VornCallEnvelope.h"
#include "engine/VornBase/clsXML.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using condavero::fakes::HttpAnswer;
using condavero::fakes::HttpFake;
using vornbase::clsString;
using vornbase::clsXML;
namespace busta = vorncall::envelope;

namespace {

std::string Base64(const std::string& testo)
{
    clsString byte;
    byte.AssignBytes(testo.data(), static_cast<int>(testo.size()));
    byte.EncodeBase64();
    return byte.ToStdString();
}

class ServiceCalls : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Servizio.Running()) << Servizio.Error(); }

    // A request element of the call with the envelope, its own attributes and the library's settings.
    clsXML* Chiamata(clsXML& radice, const std::string& chiamata,
                     const std::vector<std::pair<std::string, std::string>>& attributi, const std::string& metodo = "")
    {
        clsXML* dati = radice.AddElement("data");
        dati->SetAttribute(busta::kKind, busta::kKindValue);
        dati->SetAttribute(busta::kService, clsString(chiamata.c_str()));
        dati->SetAttribute(busta::kHost, "stage");
        dati->SetAttribute(busta::kClientId, "cliente-7");
        dati->SetAttribute(busta::kClientKey, "chiave");
        dati->SetAttribute(busta::kAccount, "");
        dati->SetAttribute(busta::kUser, "studio");
        dati->SetAttribute(busta::kPassword, "segreta");
        dati->SetAttribute(busta::kOutputType, "json");
        for (const auto& [nome, valore] : attributi)
            dati->SetAttribute(clsString(nome.c_str()), clsString(valore.c_str()));
        clsXML* propri = dati->AddEmptyElement(busta::kLibrarySettings);
        propri->SetAttribute(busta::kTrustFile, clsString(Servizio.CertificateFile().c_str()));
        propri->SetAttribute(busta::kHosts, clsString(("stage=" + Servizio.Url("/api/")).c_str()));
        propri->SetAttribute(busta::kDefaultMethod, clsString(metodo.c_str()));
        return dati;
    }

    int Esegui(clsXML& dati, std::string& risposta)
    {
        return vorncall::RunService(vorncall::ReadService(dati), risposta);
    }

    HttpFake Servizio{true};
};

TEST_F(ServiceCalls, RestCallGoesToTheApiRootWithItsMethodAndDecodedBody)
{
    const std::string corpo = "{\"data\":{\"attributes\":{\"name\":\"Caff\xC3\xA8\"}}}";
    Servizio.Script({{201, "{\"data\":{\"type\":\"users\",\"id\":\"501\"}}"},
                     {200, "{\"data\":{\"type\":\"users\"}}"},
                     {200, "{\"data\":[]}"}});
    struct Caso {
        std::vector<std::pair<std::string, std::string>> attributi;
        std::string predefinito;
        std::string metodo;
        std::string percorso;
        std::string corpo;
    } casi[] = {
        {{{"EndPoint", "users/me/users"}, {"ValidStatus", "CREATED"}, {"ValidDataType", "users"},
          {"json", Base64(corpo)}},
         "", "POST", "/api/users/me/users", corpo},
        {{{"EndPoint", "/users/9/billing-profiles/default"}, {"Method", "get"}, {"ValidStatus", "OK"}}, "post", "GET",
         "/api/users/9/billing-profiles/default", ""},
        {{{"EndPoint", "mav-payment-order-receipts/mine?downloaded=NO"}, {"Method", "GET"}}, "", "GET",
         "/api/mav-payment-order-receipts/mine", ""},
    };
    for (const Caso& caso : casi) {
        clsXML radice;
        std::string risposta;
        EXPECT_EQ(Esegui(*Chiamata(radice, "call", caso.attributi, caso.predefinito), risposta), 0) << risposta;
    }
    const auto richieste = Servizio.Requests();
    ASSERT_EQ(richieste.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(richieste[i].method, casi[i].metodo);
        EXPECT_EQ(richieste[i].path, casi[i].percorso);
        EXPECT_EQ(richieste[i].body, casi[i].corpo);
        EXPECT_EQ(richieste[i].Header("authorization"), "Basic c3R1ZGlvOnNlZ3JldGE=");
    }
    EXPECT_EQ(richieste[2].query, "downloaded=NO");
}

TEST_F(ServiceCalls, TheDefaultMethodIsTheSettingsOne)
{
    Servizio.Script({{200, "{\"data\":{}}"}});
    clsXML radice;
    std::string risposta;
    EXPECT_EQ(Esegui(*Chiamata(radice, "call", {{"EndPoint", "x/y"}}, "patch"), risposta), 0) << risposta;
    ASSERT_EQ(Servizio.Requests().size(), 1u);
    EXPECT_EQ(Servizio.Requests()[0].method, "PATCH");
}

TEST_F(ServiceCalls, RestCallSucceedsOnlyWithTheStatusAndTypeAsked)
{
    struct Caso {
        HttpAnswer risposta;
        std::string stato;
        std::string tipo;
        int esito;
    } casi[] = {
        {{201, "{\"data\":{\"type\":\"users\"}}"}, "CREATED", "users", 0},
        {{200, "{\"data\":{\"type\":\"users\"}}"}, "CREATED", "users", vorncall::kHttpError},
        {{201, "{\"data\":{\"type\":\"foo-bars\"}}"}, "CREATED", "users", vorncall::kHttpError},
        {{201, "non json"}, "CREATED", "users", vorncall::kHttpError},
        // Cut short after an inner closing brace: the type read is no answer.
        {{201, "{\"data\":{\"type\":\"users\"}"}, "CREATED", "users", vorncall::kHttpError},
        {{201, " \r\n{\"data\":{\"type\":\"users\"}}"}, "CREATED", "users", 0},
        {{204, ""}, "", "", 0},
        {{200, "{\"data\":{\"type\":\"a\"}}"}, "OK", "", 0},
        {{422, "{\"errors\":[]}"}, "", "", vorncall::kHttpError},
    };
    std::vector<HttpAnswer> risposte;
    for (const Caso& caso : casi)
        risposte.push_back(caso.risposta);
    Servizio.Script(risposte);
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.risposta.body);
        clsXML radice;
        std::string risposta;
        EXPECT_EQ(Esegui(*Chiamata(radice, "call",
                                   {{"EndPoint", "users"}, {"ValidStatus", caso.stato}, {"ValidDataType", caso.tipo}}),
                         risposta),
                  caso.esito);
        if (caso.esito == 0)
            EXPECT_EQ(risposta, caso.risposta.body);
        else
            EXPECT_EQ(risposta, "HTTP " + std::to_string(caso.risposta.status) + "\r\n" + caso.risposta.body);
    }
}

TEST_F(ServiceCalls, BinaryDownloadAnswersItsBytesInBase64)
{
    const std::string flusso = std::string("riga 1\r\n\x00\xFF riga 2", 17);
    Servizio.Script({{200, flusso}});
    clsXML radice;
    std::string risposta;
    clsXML* dati = Chiamata(radice, "call", {{"EndPoint", "downloads/E-1"}, {"Method", "get"}});
    dati->SetAttribute(busta::kOutputType, busta::kBinary);
    ASSERT_EQ(Esegui(*dati, risposta), 0) << risposta;
    EXPECT_EQ(risposta, "{\"data\":\"" + Base64(flusso) + "\"}");
}

TEST_F(ServiceCalls, RestCallStaysBelowTheApiRoot)
{
    for (const std::string percorso : {"../segreto", "a/../../b", "https://altrove.example/x", "a b", "", "a\\b"}) {
        clsXML radice;
        std::string risposta;
        EXPECT_EQ(Esegui(*Chiamata(radice, "call", {{"EndPoint", percorso}}), risposta), vorncall::kBadRequest)
            << percorso;
        EXPECT_EQ(risposta.rfind("Indirizzo della chiamata non valido", 0), 0u) << risposta;
    }
    clsXML radice;
    std::string risposta;
    EXPECT_EQ(Esegui(*Chiamata(radice, "call", {{"EndPoint", "x"}, {"Method", "delete"}}), risposta),
              vorncall::kBadRequest);
    EXPECT_EQ(risposta, "Metodo non previsto: delete");
    EXPECT_TRUE(Servizio.Requests().empty());
}

// The answer table of the helper-level calls: request and "vorncall" member.
TEST_F(ServiceCalls, HelperCallsReadTheirOwnMembers)
{
    using Valori = std::vector<std::pair<std::string, std::string>>;
    struct Caso {
        std::string chiamata;
        Valori attributi;
        std::string risposta;
        std::string metodo;
        std::string percorso;
        Valori letti;  // paths of the answer and their values
    } casi[] = {
        {"accounts", {{"FindCF", "80012345678"}},
         "{\"data\":[{\"type\":\"users\",\"id\":\"7\",\"uuid\":\"U-7\"},"
         "{\"type\":\"users\",\"id\":\"8\",\"uuid\":\"U-8\"}]}",
         "GET", "/api/users/me/users", {}},
        {"sms", {}, "{\"data\":{\"attributes\":{\"legacySendCode\":\"SMS-1\"}}}", "POST", "/api/sms",
         {{"/vorncall/legacySendCode", "SMS-1"}}},
        {"reg_mobile", {{"PhoneNumber", "+393331234567"}}, "{\"data\":{\"attributes\":{\"uuid\":\"PN-1\"}}}", "POST",
         "/api/reg_mobile", {{"/vorncall/phonenumberuuid", "PN-1"}, {"/vorncall/uuid", ""}}},
        {"cnf_mobile", {{"ConfirmationCode", "4711"}}, "{\"data\":{\"attributes\":{\"uuid\":\"PC-1\"}}}", "POST",
         "/api/cnf_mobile", {{"/vorncall/phonenumberuuis", "PC-1"}}},
        {"weblogin", {}, "{\"data\":{\"attributes\":{\"loginUrl\":\"https://entra\"}}}", "POST", "/api/weblogin",
         {{"/vorncall/user_login", "https://entra"}, {"/data/attributes/loginUrl", "https://entra"}}},
    };
    std::vector<HttpAnswer> risposte;
    for (const Caso& caso : casi)
        risposte.push_back({200, caso.risposta});
    Servizio.Script(risposte);
    for (std::size_t i = 0; i < std::size(casi); ++i) {
        const Caso& caso = casi[i];
        SCOPED_TRACE(caso.chiamata);
        clsXML radice;
        std::string risposta;
        ASSERT_EQ(Esegui(*Chiamata(radice, caso.chiamata, caso.attributi), risposta), 0) << risposta;
        clsXML letta;
        ASSERT_TRUE(letta.ParseJson(clsString(risposta.c_str()))) << risposta;
        if (caso.chiamata == "accounts") {
            const clsXML* account = letta.FindPath("/vorncall/accounts");
            ASSERT_NE(account, nullptr) << risposta;
            ASSERT_EQ(account->ChildCount(), 2);
            EXPECT_EQ(account->ChildAt(0)->GetChildValue("id").ToStdString(), "7");
            EXPECT_EQ(account->ChildAt(1)->GetChildValue("uuid").ToStdString(), "U-8");
        }
        for (const auto& [percorso, valore] : caso.letti)
            EXPECT_EQ(letta.GetPathValue(clsString(percorso.c_str())).ToStdString(), valore) << percorso << risposta;
        const auto richiesta = Servizio.Requests().at(i);
        EXPECT_EQ(richiesta.method, caso.metodo);
        EXPECT_EQ(richiesta.path, caso.percorso);
    }
    const auto richieste = Servizio.Requests();
    EXPECT_EQ(richieste[0].query, "fiscalCode=80012345678");
    EXPECT_EQ(richieste[0].body, "");
    EXPECT_NE(richieste[3].body.find("\"ConfirmationCode\":\"4711\""), std::string::npos) << richieste[3].body;
}

}  // namespace
