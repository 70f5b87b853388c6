#include "screen/app/shell/RichiestaAssistenza.h"
#include "screen/app/shell/PorteShell.h"

#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/clsVCLApplication.h"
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

vcl::TLabel* Etichetta(QWidget* genitore, const char* nome, const QString& testo, int x, int y)
{
    auto* etichetta = new vcl::TLabel(genitore);
    etichetta->SetName(QString::fromLatin1(nome));
    etichetta->SetCaption(testo);
    etichetta->SetBounds(x, y, 80, 22);
    return etichetta;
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

    cmdChiediOk = new vcl::TButton(this);
    cmdChiediOk->SetName(QStringLiteral("cmdChiediOk"));
    cmdChiediOk->SetCaption(QStringLiteral("invia"));
    cmdChiediOk->SetBounds(8, 6, 90, 28);
    cmdChiediOk->OnClick = [this](QObject*) { cmdChiediOkClick(); };
    cmdChiediAnnulla = new vcl::TButton(this);
    cmdChiediAnnulla->SetName(QStringLiteral("cmdChiediAnnulla"));
    cmdChiediAnnulla->SetCaption(QStringLiteral("chiudi"));
    cmdChiediAnnulla->SetBounds(104, 6, 90, 28);
    cmdChiediAnnulla->Cancel = true;
    cmdChiediAnnulla->OnClick = [this](QObject*) { cmdChiediAnnullaClick(); };

    panEMail = new vcl::TPanel(this);
    panEMail->SetName(QStringLiteral("panEMail"));
    panEMail->SetBevelOuter(vcl::bvNone);
    panEMail->SetBounds(0, 40, 560, 64);
    Etichetta(panEMail, "lblWEB", QStringLiteral("Invia a"), 8, 4);
    txtWEB = new vcl::TEdit(panEMail);
    txtWEB->SetName(QStringLiteral("txtWEB"));
    txtWEB->SetReadOnly(true);
    txtWEB->SetBounds(96, 4, 456, 24);
    Etichetta(panEMail, "lblEMail", QStringLiteral("Tua email"), 8, 34);
    txtEMail = new vcl::TEdit(panEMail);
    txtEMail->SetName(QStringLiteral("txtEMail"));
    txtEMail->SetHint(QStringLiteral("email a cui inviare la risposta"));
    txtEMail->SetBounds(96, 34, 456, 24);

    Etichetta(this, "lblRichiesta", QStringLiteral("Richiesta"), 8, 110);
    mem = new vcl::TMemo(this);
    mem->SetName(QStringLiteral("mem"));
    mem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mem->SetBounds(96, 110, 456, 230);
    memNote = new vcl::TMemo(this);
    memNote->SetName(QStringLiteral("memNote"));
    memNote->SetReadOnly(true);
    memNote->setFrameShape(QFrame::NoFrame);
    QPalette sfondo = memNote->palette();
    sfondo.setColor(QPalette::Base, sfondo.color(QPalette::Window));
    memNote->setPalette(sfondo);
    memNote->SetBounds(8, 348, 544, 74);

    OnShow = [this](QObject*) { FormShow(); };
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        app->Speak(clsString("Descrivi brevemente il problema, in modo che il tecnico che esaminer\xE0 gli archivi "
                             "possa indicarti velocemente una soluzione, senza doverti contattare per chiarimenti."),
                   false);
}

void TfrmRichiestaAssistenza::cmdChiediOkClick()
{
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        app->WriteSetting(clsString(kEmailCliente), condavero::FromQtString(txtEMail->Text()));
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
