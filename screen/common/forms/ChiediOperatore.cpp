/*
 * Asks for an operator name and a password, or for the password alone, and keeps the answers in
 * the form's public strings. The caller fills Operatore, Password and bSoloPassword before showing
 * the form; Prepara copies them into the boxes, and Conferma reads the boxes back and derives
 * PasswordCodificata. A cancel empties both password strings.
 */
#include "screen/common/forms/ChiediOperatore.h"

#include "engine/common/QtText.h"
#include "engine/common/ServiziApplicazione.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornGridContainer.h"

namespace condavero {

TfrmChiediOperatore::TfrmChiediOperatore(QWidget* owner) : TfrmChiedi(owner)
{
    SetName(QStringLiteral("frmChiediOperatore"));
    SetCaption(QStringLiteral("Operatore"));
    vgcMain->AutoSizeColumn = 1;
    ComponiForm(vgcMain, nullptr, Liberi({
        Scritta(QStringLiteral("Operatore"), &lblOperatore, "lblOperatore"),
        Componente<vcl::TEdit>("txtOperatore", &txtOperatore, [](vcl::TEdit& edit) { edit.resize(200, 24); }),
        Scritta(QStringLiteral("Password")),
        Componente<vcl::TEdit>("txtPassword", &txtPassword, [](vcl::TEdit& edit) {
            edit.setEchoMode(QLineEdit::Password);
            edit.resize(200, 24);
        }),
        Componente<TVornNullSizer>(nullptr),
        Componente<vcl::TCheckBox>("ckMostraPassword", &ckMostraPassword, [this](vcl::TCheckBox& spunta) {
            spunta.SetCaption(QStringLiteral("mostra password"));
            spunta.adjustSize();
            spunta.OnClick = [this](QObject*) {
                txtPassword->setEchoMode(ckMostraPassword->Checked() ? QLineEdit::Normal : QLineEdit::Password);
            };
        }),
    }));
    // Enter in the name box goes on to the next field; in the password box, below, it confirms.
    txtOperatore->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        txtInvioKeyDown(sender, key, shift);
    };
    txtPassword->OnKeyPress = [this](QObject*, QChar& key) {
        if (key == QChar(13)) {
            // The key is blanked before Conferma, so the Enter that closes the dialog has no
            // further effect in the edit.
            key = QChar();
            Conferma();
        }
    };
    cmdChiediAnnulla->OnClick = [this](QObject*) { AnnullaOperatore(); };
}

void TfrmChiediOperatore::Prepara()
{
    txtOperatore->SetText(ToQt(Operatore));
    txtPassword->SetText(ToQt(Password));
    SetCaption(bSoloPassword ? QStringLiteral("Inserisci la password")
                             : QStringLiteral("Inserisci l'operatore e la password"));
    // The hidden box still holds Operatore, so Conferma codes the password with the caller's name.
    lblOperatore->SetVisible(!bSoloPassword);
    txtOperatore->SetVisible(!bSoloPassword);
    if (bSoloPassword)
        SetActiveControl(txtPassword);
}

void TfrmChiediOperatore::Conferma()
{
    Operatore = FromQtString(txtOperatore->Text());
    Password = FromQtString(txtPassword->Text());
    PasswordCodificata = CodificaPasswordOperatore(Operatore, Password);
    // Emptied only after its text has been taken: the form object can outlive the answer.
    txtPassword->SetText(QString());
    ConfermaBase();
}

void TfrmChiediOperatore::AnnullaOperatore()
{
    // Operatore is left as it was; only the password and its coded form go.
    Password = vornbase::clsString();
    PasswordCodificata = vornbase::clsString();
    Annulla();
}

}  // namespace condavero
