#include "Supporto.h"

#include "tests/support/GuiTest.h"

#include <QLabel>

namespace shell::test {

void Rispondi(std::vector<std::string>& messaggi, int risultato)
{
    support::Answer(
        [&messaggi, risultato](vcl::TModalCall& call) {
            QString testo = call.Text;
            if (call.Window != nullptr)
                if (auto* label = call.Window->findChild<QLabel*>("lblMessaggio"))
                    testo = label->text();
            messaggi.push_back(testo.toStdString());
            return risultato;
        },
        "messaggio");
}

void RispondiNotizie()
{
    support::Answer(
        [](vcl::TModalCall& call) {
            EXPECT_EQ(call.Caption.toStdString(), "Notizie dal WEB");
            if (call.Window != nullptr)
                support::Activate(call.Window);
            return 1;
        },
        "notizie");
}

void AccettaPrivacy(std::vector<std::string>& messaggi)
{
    for (int pagina = 0; pagina < 3; ++pagina)
        Rispondi(messaggi, 1);
}

}  // namespace shell::test
