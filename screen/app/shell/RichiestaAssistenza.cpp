#include "screen/app/shell/RichiestaAssistenza.h"
#include "screen/app/shell/PorteShell.h"

#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Scheda.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"

using vornbase::clsString;

TfrmRichiestaAssistenza* frmRichiestaAssistenza = nullptr;

namespace {

// The setting that remembers the user's address between requests.
constexpr const char* kEmailCliente = "HelpClientEMail";
// The setting of the support channel's address; without it, the site's support address.
constexpr const char* kIndirizzoAssistenza = "IndirizzoAssistenza";

clsString IndirizzoAssistenza()
{
    const condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr)
        return clsString();
    const clsString indirizzo = app->ReadSetting(clsString(kIndirizzoAssistenza), clsString());
    if (!indirizzo.IsEmpty())
        return indirizzo;
    const std::string codice = app->GetSupportCode().ToStdString();
    const std::size_t barra = codice.rfind('/');
    return clsString::FromStdString(barra == std::string::npos ? codice : codice.substr(0, barra));
}

// A caption beside its field.
condavero::AlPosto Didascalia(const char* nome, const char* testo, int x, int y)
{
    return {condavero::Pezzo({condavero::TipoRiga::Etichetta, nome, testo}), x, y, 80, 22};
}

}  // namespace

TfrmRichiestaAssistenza::TfrmRichiestaAssistenza(QWidget* owner) : vcl::TForm(owner)
{
    setObjectName(QStringLiteral("frmRichiestaAssistenza"));
    SetCaption(QStringLiteral("Richiesta assistenza"));
    HelpKeyword = QStringLiteral("RichiestaAssistenza");
    setWindowFlag(Qt::Dialog);
    SetClientWidth(560);
    SetClientHeight(430);

    using enum condavero::TipoRiga;
    condavero::ComponiForm(this, nullptr, condavero::AiPosti({
        {condavero::Pezzo({Comando, "cmdChiediOk", "invia", {},
                           {.in = &cmdChiediOk, .clic = [this] { cmdChiediOkClick(); }}}), 8, 6, 90, 28},
        {condavero::Pezzo({Comando, "cmdChiediAnnulla", "chiudi", {},
                           {.in = &cmdChiediAnnulla, .clic = [this] { cmdChiediAnnullaClick(); }}}), 104, 6, 90, 28},
        {condavero::Pannello("panEMail", condavero::AiPosti({
             Didascalia("lblWEB", "Invia a", 8, 4),
             {condavero::Pezzo({Edit, "txtWEB", nullptr, {}, {.in = &txtWEB, .solaLettura = true}}), 96, 4, 456, 24},
             Didascalia("lblEMail", "Tua email", 8, 34),
             {condavero::Pezzo({Edit, "txtEMail", nullptr, {},
                                {.in = &txtEMail, .suggerimento = "email a cui inviare la risposta"}}), 96, 34, 456, 24},
         }), {.in = &panEMail}), 0, 40, 560, 64},
        Didascalia("lblRichiesta", "Richiesta", 8, 110),
        {condavero::Pezzo({Righe, "mem", nullptr, nullptr, {.in = &mem}}), 96, 110, 456, 230},
        {condavero::Componente<vcl::TMemo>("memNote", &memNote, [](vcl::TMemo& nota) {
             nota.SetReadOnly(true);
             nota.setFrameShape(QFrame::NoFrame);
             QPalette sfondo = nota.palette();
             sfondo.setColor(QPalette::Base, sfondo.color(QPalette::Window));
             nota.setPalette(sfondo);
         }), 8, 348, 544, 74},
    }));
    cmdChiediAnnulla->Cancel = true;
    panEMail->SetBevelOuter(vcl::bvNone);
    mem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    OnShow = [this](QObject*) { FormShow(); };
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        app->Speak(clsString("Descrivi brevemente il problema, in modo che il tecnico che esaminer\xE0 gli archivi "
                             "possa indicarti velocemente una soluzione, senza doverti contattare per chiarimenti."),
                   false);
}

void TfrmRichiestaAssistenza::cmdChiediOkClick()
{
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        app->WriteChosenSetting(clsString(kEmailCliente), condavero::FromQtString(txtEMail->Text()));
    bInviata = true;
    Close();
}

void TfrmRichiestaAssistenza::cmdChiediAnnullaClick()
{
    bInviata = false;
    Close();
}

void TfrmRichiestaAssistenza::FormShow()
{
    const condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    txtEMail->SetText(app != nullptr ? condavero::ToQt(app->ReadSetting(clsString(kEmailCliente), clsString()))
                                     : QString());
    if (!panEMail->isHidden())
        txtEMail->SetFocus();
    else
        mem->SetFocus();
}

bool ScelteShell::ChiediAssistenza(const clsString& titolo, clsString& testo, clsString& email,
                                   const clsString& nota, bool mostraEmail)
{
    try {
        condavero::clsMouseWait attesa;
        if (frmRichiestaAssistenza == nullptr)
            frmRichiestaAssistenza = new TfrmRichiestaAssistenza();
        TfrmRichiestaAssistenza& form = *frmRichiestaAssistenza;
        form.bInviata = false;
        form.txtWEB->SetText(condavero::ToQt(IndirizzoAssistenza()));
        form.SetCaption(condavero::ToQt(titolo));
        form.mem->SetText(condavero::ToQt(testo));
        form.txtEMail->SetText(condavero::ToQt(email));
        form.memNote->SetText(condavero::ToQt(nota));
        form.panEMail->setVisible(mostraEmail);
        form.ShowModal();
        if (!form.bInviata)
            return false;
        testo = condavero::FromQtString(form.mem->Text());
        email = condavero::FromQtString(form.txtEMail->Text());
        delete frmRichiestaAssistenza;
        frmRichiestaAssistenza = nullptr;
        return true;
    } catch (...) {
        return false;
    }
}
