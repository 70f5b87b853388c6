/*
 * Scripted answers for the modal dialogs met while the program starts. Each helper gives
 * support::Answer a callback that receives the modal call, works on its window if there is one,
 * and returns the dialog's result.
 */
#include "Supporto.h"

#include "screen/common/forms/ChiediAssistente.h"
#include "screen/platform/vcl/Forms.h"
#include "tests/support/GuiTest.h"

#include <QLabel>
#include <QPushButton>

namespace shell::test {

void Rispondi(std::vector<std::string>& messaggi, int risultato)
{
    // The callback keeps a reference to messaggi, so the vector must still exist when the dialog
    // appears; risultato is copied.
    support::Answer(
        [&messaggi, risultato](vcl::TModalCall& call) {
            // The text of the call is the fallback: a window with an lblMessaggio label has that
            // label's text recorded instead.
            QString testo = call.Text;
            if (call.Window != nullptr)
                if (auto* label = call.Window->findChild<QLabel*>("lblMessaggio"))
                    testo = label->text();
            messaggi.push_back(testo.toStdString());
            // A confirmation is the OK button's click; a plain box takes the result as its answer.
            if (risultato == 1 && call.Window != nullptr)
                if (auto* ok = call.Window->findChild<QPushButton*>("cmdOk")) {
                    ok->click();
                    return risultato;
                }
            return risultato;
        },
        "messaggio");
}

void ChiudiAssistente()
{
    support::Answer(
        [](vcl::TModalCall& call) {
            auto* form = dynamic_cast<condavero::TfrmChiediAssistente*>(call.Window);
            EXPECT_NE(form, nullptr) << call.Caption.toStdString();
            // EXPECT_NE records a failure without leaving the callback, so this check is still
            // needed, and mrCancel is returned for an unexpected window too.
            if (form != nullptr)
                form->cmdChiediAnnulla->Click();
            return static_cast<int>(vcl::mrCancel);
        },
        "assistente");
}

void RispondiNotizie()
{
    support::Answer(
        [](vcl::TModalCall& call) {
            EXPECT_EQ(call.Caption.toStdString(), "Notizie dal WEB") << call.Kind.toStdString() << ": " << call.Text.toStdString();
            if (call.Window != nullptr)
                support::Activate(call.Window);
            return 1;
        },
        "notizie");
}

void AccettaPrivacy(std::vector<std::string>& messaggi)
{
    // One answer per page, so messaggi gains three entries once all three have been shown.
    for (int pagina = 0; pagina < 3; ++pagina)
        Rispondi(messaggi, 1);
}

}  // namespace shell::test
