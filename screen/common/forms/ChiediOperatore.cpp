#include "screen/common/forms/ChiediOperatore.h"

#include "engine/common/QtText.h"
#include "engine/common/ServiziApplicazione.h"
#include "screen/controls/VornGridContainer.h"

namespace condavero {

TfrmChiediOperatore::TfrmChiediOperatore(QWidget* owner) : TfrmChiedi(owner)
{
    SetName(QStringLiteral("frmChiediOperatore"));
    SetCaption(QStringLiteral("Operatore"));
    vgcMain->AutoSizeColumn = 1;
    lblOperatore = new TStaticText(vgcMain, QStringLiteral("Operatore"));
    lblOperatore->SetName(QStringLiteral("lblOperatore"));
    txtOperatore = new vcl::TEdit(vgcMain);
    txtOperatore->SetName(QStringLiteral("txtOperatore"));
    txtOperatore->resize(200, 24);
    new TStaticText(vgcMain, QStringLiteral("Password"));
    txtPassword = new vcl::TEdit(vgcMain);
    txtPassword->SetName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->resize(200, 24);
    new TVornNullSizer(vgcMain);
    ckMostraPassword = new vcl::TCheckBox(vgcMain);
    ckMostraPassword->SetName(QStringLiteral("ckMostraPassword"));
    ckMostraPassword->SetCaption(QStringLiteral("mostra password"));
    ckMostraPassword->adjustSize();
    ckMostraPassword->OnClick = [this](QObject*) {
        txtPassword->setEchoMode(ckMostraPassword->Checked() ? QLineEdit::Normal : QLineEdit::Password);
    };
    txtOperatore->OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        txtInvioKeyDown(sender, key, shift);
    };
    txtPassword->OnKeyPress = [this](QObject*, QChar& key) {
        if (key == QChar(13)) {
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
    txtPassword->SetText(QString());
    ConfermaBase();
}

void TfrmChiediOperatore::AnnullaOperatore()
{
    Password = vornbase::clsString();
    PasswordCodificata = vornbase::clsString();
    Annulla();
}

}  // namespace condavero
