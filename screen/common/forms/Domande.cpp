#include "screen/common/forms/Domande.h"

#include "engine/common/QtText.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/common/forms/ChiediOperatore.h"
#include "screen/common/forms/ServiziApplicazione.h"
#include "engine/ports/Modal.h"

#include <QCoreApplication>

#include <exception>

using vornbase::clsString;

namespace {

condavero::TfrmChiediOperatore* frmChiediOperatore = nullptr;
condavero::TfrmChiediValore* frmChiediValore = nullptr;

// The dialog of the variable, made on first use and kept until the application ends.
template <class Form> Form& Dialogo(Form*& variabile)
{
    if (variabile == nullptr) {
        variabile = new Form();
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QObject::destroyed, [&variabile] {
                delete variabile;
                variabile = nullptr;
            });
    }
    return *variabile;
}

// A dialog the operator may not use is freed.
template <class Form> bool Rifiutato(Form*& variabile)
{
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr)
        return false;
    const clsString diritto = app->GetFormRight(variabile);
    if (diritto.Compare(clsString("*")) == 0 || diritto.FindChar('W') >= 0 || diritto.FindChar('R') >= 0)
        return false;
    delete variabile;
    variabile = nullptr;
    return true;
}

bool OperatorePerValori(clsString& nome, clsString& codifica, clsString& password, bool soloPassword,
                        const clsString& etichetta)
{
    vcl::TModalCall call;
    call.Kind = QStringLiteral("frmChiediOperatore");
    call.Caption = soloPassword ? QStringLiteral("Inserisci la password")
                                : QStringLiteral("Inserisci l'operatore e la password");
    call.Text = condavero::ToQt(etichetta);
    call.Fields = {{QStringLiteral("Operatore"), condavero::ToQt(nome)},
                   {QStringLiteral("Password"), condavero::ToQt(password)}};
    if (!condavero::ChiestoPerValori(call)) {
        password = clsString();
        return false;
    }
    nome = condavero::FromQtString(call.Fields.value(QStringLiteral("Operatore")));
    password = condavero::FromQtString(call.Fields.value(QStringLiteral("Password")));
    codifica = condavero::CodificaPasswordOperatore(nome, password);
    return true;
}

clsString ValorePerValori(const clsString& titolo, const clsString& prompt, const clsString& proposte)
{
    vcl::TModalCall call;
    call.Kind = QStringLiteral("frmChiediValore");
    call.Caption = condavero::ToQt(titolo);
    call.Text = condavero::ToQt(prompt);
    if (proposte.Length() > 0) {
        call.Values = condavero::ToQt(proposte).split(QChar(13));
        call.Value = call.Values.front();
    }
    return condavero::ChiestoPerValori(call) ? condavero::FromQtString(call.Value) : clsString();
}

}  // namespace

bool ChiediOperatore(clsString& nome, clsString& codifica, clsString& password, bool soloPassword,
                     const clsString& etichetta)
{
    codifica = clsString();
    if (condavero::SenzaFinestra())
        return OperatorePerValori(nome, codifica, password, soloPassword, etichetta);
    try {
        condavero::TfrmChiediOperatore& form = Dialogo(frmChiediOperatore);
        form.bSoloPassword = soloPassword;
        form.lblOperatore->setText(condavero::ToQt(etichetta));
        form.Operatore = nome;
        form.Password = password;
        form.PasswordCodificata = clsString();
        const bool confermato = form.Mostra(true);
        if (!confermato && Rifiutato(frmChiediOperatore))
            return false;
        nome = form.Operatore;
        codifica = form.PasswordCodificata;
        password = form.Password;
        return confermato;
    } catch (const std::exception&) {
        return false;
    }
}

clsString ChiediValore(const clsString& titolo, const clsString& prompt, const clsString& proposte)
{
    if (condavero::SenzaFinestra())
        return ValorePerValori(titolo, prompt, proposte);
    try {
        condavero::TfrmChiediValore& form = Dialogo(frmChiediValore);
        form.ImpostaRichiesta(condavero::ToQt(titolo), condavero::ToQt(prompt), condavero::ToQt(proposte));
        const bool confermato = form.Mostra(true);
        if (!confermato && Rifiutato(frmChiediValore))
            return clsString();
        return confermato ? condavero::FromQtString(form.cmb->Text()) : clsString();
    } catch (const std::exception&) {
        return clsString();
    }
}
