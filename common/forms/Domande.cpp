#include "common/forms/Domande.h"

#include "common/QtText.h"
#include "common/clsVCLApplication.h"
#include "common/forms/Chiedi.h"
#include "common/forms/ChiediOperatore.h"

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

}  // namespace

bool ChiediOperatore(clsString& nome, clsString& codifica, clsString& password, bool soloPassword,
                     const clsString& etichetta)
{
    codifica = clsString();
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
