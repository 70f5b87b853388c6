/*
 * Points the program at a local HTTPS fake, scripts its answers and reads back what it was asked.
 * SetUp must find the server running before it writes its addresses and certificate into the
 * settings. Chiamate puts a service-data page before each service answer, and AlServizio drops
 * those page requests again.
 */
#include "ServiziFixture.h"

#include "engine/state/Gestione.h"
#include "screen/dossiers/ChiamataWeb.h"
#include "tests/engine/rules/ArchivioFixture.h"

#include "engine/VornBase/clsXML.h"

namespace fascicoli::test {

using condavero::fakes::HttpAnswer;
using condavero::fakes::HttpFake;
using vornbase::clsString;

void ServiziTest::SetUp()
{
    FascicoliTest::SetUp();
    ASSERT_TRUE(Servizio.Running()) << Servizio.Error();
    EXPECT_TRUE(Gestione.WriteSetting(kImpostazionePaginaDati, clsString(Servizio.Url("/dati").c_str())));
    EXPECT_TRUE(Gestione.WriteSetting("HostDoduvOzudadi", clsString(("stage=" + Servizio.Url("/api")).c_str())));
    EXPECT_TRUE(Gestione.WriteSetting("CertificatiFidati", clsString(Servizio.CertificateFile().c_str())));
    Gestione.bLogServizi = false;
}

void ServiziTest::Chiamate(const std::vector<HttpAnswer>& servizio)
{
    // Blank answers fill the places of the requests already received, so the new ones start at the
    // next: after six requests, two answers give a script of ten.
    std::vector<HttpAnswer> risposte(Servizio.Requests().size());
    for (const HttpAnswer& risposta : servizio) {
        risposte.push_back({200, "<p>(***(" + HttpFake::ServiceData("stage;cliente-7;chiave") + ")***)</p>"});
        risposte.push_back(risposta);
    }
    Servizio.Script(risposte);
}

std::vector<condavero::fakes::HttpRecord> ServiziTest::AlServizio() const
{
    std::vector<condavero::fakes::HttpRecord> richieste;
    for (const auto& richiesta : Servizio.Requests())
        if (richiesta.path != "/dati")
            richieste.push_back(richiesta);
    return richieste;
}

std::string ServiziTest::Normale(const std::string& json)
{
    vornbase::clsXML albero;
    EXPECT_TRUE(albero.ParseJson(clsString(json.c_str()))) << json;
    return contesto::test::Utf8(albero.ToJson(clsString(" ")));
}

}  // namespace fascicoli::test
