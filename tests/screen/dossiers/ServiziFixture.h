#pragma once
// The account commands of the outside postal service against a local HTTPS fake playing the maker's service-data
// page and the service: each call of the program asks the page first, then the service.
#include "FascicoliFixture.h"

#include "tests/fakes/FakeServers.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <string>
#include <vector>

namespace fascicoli::test {

// Every https page the shell opens, caught instead of reaching a browser.
class PagineAperte : public QObject {
    Q_OBJECT
public:
    PagineAperte() { QDesktopServices::setUrlHandler("https", this, "Apri"); }
    ~PagineAperte() override { QDesktopServices::unsetUrlHandler("https"); }
    std::vector<std::string> Indirizzi;
public slots:
    void Apri(const QUrl& indirizzo) { Indirizzi.push_back(indirizzo.toString(QUrl::FullyEncoded).toStdString()); }
};

class ServiziTest : public FascicoliTest {
protected:
    void SetUp() override;
    // From the next request on, each answer of the service after its service-data page.
    void Chiamate(const std::vector<condavero::fakes::HttpAnswer>& servizio);
    // The requests that reached the service (the service-data pages left out).
    std::vector<condavero::fakes::HttpRecord> AlServizio() const;
    // The body of a service request as the base library writes it back, so that only content is compared.
    static std::string Normale(const std::string& json);

    condavero::fakes::HttpFake Servizio{true, 1 << 20, true};
};

}  // namespace fascicoli::test
