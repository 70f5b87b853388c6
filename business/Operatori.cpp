/*
 * Asks for operator names, passwords and single values through two modal dialogs, and turns
 * passwords into the text stored in Operatori. The dialogs are built on first use and kept, so the
 * Chiedi functions load their fields before each showing and read them back only if bConfermato
 * was set. CodificaPasswordOperatore writes the stored text and VerificaPasswordOperatore takes it
 * apart again, so the two must agree on prefix, separators and lengths. CambiaPasswordOperatore
 * joins both halves: it prompts twice, then encodes and stores.
 */
#include "business/Operatori.h"

#include "app/context/Gestione.h"
#include "common/Messaggio.h"
#include "common/QtText.h"
#include "common/UtilDialogs.h"
#include "common/Utilitiescomuni.h"
#include "data/DbFunctions.h"
#include "data/clsEngine.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include "VornBase/Scrambler.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QCoreApplication>
#include <QLineEdit>

#include <cstdio>
#include <memory>
#include <stdexcept>

using vornbase::clsString;

namespace {

// Tells the salted form from the old digest. Text stored under one prefix stops being recognised
// if this changes.
constexpr const char* kPrefisso = "$pbkdf2-sha256$";
// Written into each stored text, so a new value affects only passwords encoded from then on;
// existing ones are checked with their own count.
constexpr int kIterazioni = 120000;
// Salt and hash sizes are in bytes and take twice as many hexadecimal digits, 32 and 64.
// Verification accepts exactly these lengths, so changing either size shuts out the passwords
// already stored.
constexpr int kSale = 16;
constexpr int kHash = 32;

std::string Esadecimale(const unsigned char* bytes, int n)
{
    std::string testo;
    // Two digits and the terminating zero; a byte of 10 becomes "0a", keeping the width fixed.
    char cifre[3];
    for (int i = 0; i < n; ++i) {
        std::snprintf(cifre, sizeof cifre, "%02x", bytes[i]);
        testo += cifre;
    }
    return testo;
}

bool DaEsadecimale(const std::string& testo, unsigned char* bytes, int n)
{
    // The exact length is checked first, which keeps each two-digit read below inside the text.
    if (static_cast<int>(testo.size()) != 2 * n)
        return false;
    for (int i = 0; i < n; ++i) {
        unsigned valore = 0;
        if (std::sscanf(testo.c_str() + 2 * i, "%2x", &valore) != 1)
            return false;
        bytes[i] = static_cast<unsigned char>(valore);
    }
    return true;
}

// The tab keeps the two parts apart: "ab" with "c" and "a" with "bc" would otherwise give the same
// input. As the name is part of it, a stored password no longer matches once the operator is
// renamed.
std::string Ingresso(const clsString& nome, const clsString& password)
{
    return nome.ToStdString() + '\t' + password.ToStdString();
}

// Reads kSale bytes from `sale` and fills kHash bytes of `hash`, so the caller's buffers must have
// those sizes. Throws rather than leave a hash that was not computed.
void Deriva(const std::string& ingresso, const unsigned char* sale, int iterazioni, unsigned char* hash)
{
    if (PKCS5_PBKDF2_HMAC(ingresso.data(), static_cast<int>(ingresso.size()), sale, kSale, iterazioni, EVP_sha256(),
                          kHash, hash) != 1)
        throw std::runtime_error("PBKDF2 non disponibile");
}

// The modal operator dialog; one instance kept for the run.
class TfrmChiediOperatore : public vcl::TForm {
public:
    TfrmChiediOperatore()
    {
        setObjectName("frmChiediOperatore");
        SetCaption("Operatore");
        lblOperatore = new vcl::TLabel(this);
        lblOperatore->setObjectName("lblOperatore");
        lblOperatore->setGeometry(12, 14, 90, 20);
        txtOperatore = new vcl::TEdit(this);
        txtOperatore->setObjectName("txtOperatore");
        txtOperatore->setGeometry(110, 12, 200, 22);
        auto* lblPassword = new vcl::TLabel(this);
        lblPassword->setObjectName("lblPassword");
        lblPassword->setText("Password");
        lblPassword->setGeometry(12, 44, 90, 20);
        txtPassword = new vcl::TEdit(this);
        txtPassword->setObjectName("txtPassword");
        txtPassword->setEchoMode(QLineEdit::Password);
        txtPassword->setGeometry(110, 42, 200, 22);
        chkMostra = new vcl::TCheckBox(this);
        chkMostra->setObjectName("chkMostraPassword");
        chkMostra->setText("mostra password");
        chkMostra->setGeometry(110, 70, 200, 20);
        chkMostra->OnClick = [this](QObject*) {
            txtPassword->setEchoMode(chkMostra->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
        };
        cmdOk = new vcl::TButton(this);
        cmdOk->setObjectName("cmdOk");
        cmdOk->setText("OK");
        cmdOk->setGeometry(110, 100, 95, 26);
        cmdOk->OnClick = [this](QObject*) { Conferma(); };
        auto* cmdAnnulla = new vcl::TButton(this);
        cmdAnnulla->setObjectName("cmdAnnulla");
        cmdAnnulla->setText("annulla");
        cmdAnnulla->setGeometry(215, 100, 95, 26);
        // bConfermato is left alone here; the caller set it to false before showing the form, and
        // that is how a cancel is recognised.
        cmdAnnulla->OnClick = [this](QObject*) {
            Password = clsString();
            Codifica = clsString();
            SetModalResult(vcl::mrCancel);
        };
        connect(txtPassword, &QLineEdit::returnPressed, this, [this] { Conferma(); });
        SetClientWidth(324);
        SetClientHeight(138);
        // The constructor runs once for many showings, so whatever depends on the current request
        // is set here from the fields.
        OnShow = [this](QObject*) {
            txtOperatore->SetText(condavero::ToQt(Nome));
            txtPassword->SetText(condavero::ToQt(Password));
            SetCaption(SoloPassword ? "Inserisci la password" : "Inserisci l'operatore e la password");
            lblOperatore->setVisible(!SoloPassword);
            txtOperatore->setVisible(!SoloPassword);
            SetActiveControl(SoloPassword ? static_cast<QWidget*>(txtPassword) : txtOperatore);
        };
    }

    // Shared by the OK button and the Enter key in the password box. The fields are filled and
    // encoded before the form closes, because ChiediOperatore reads them after ShowForm returns.
    void Conferma()
    {
        Nome = condavero::FromQtString(txtOperatore->Text());
        Password = condavero::FromQtString(txtPassword->Text());
        Codifica = CodificaPasswordOperatore(Nome, Password);
        txtPassword->SetText(QString());
        bConfermato = true;
        SetModalResult(vcl::mrOk);
    }

    vcl::TLabel* lblOperatore = nullptr;
    vcl::TEdit* txtOperatore = nullptr;
    vcl::TEdit* txtPassword = nullptr;
    vcl::TCheckBox* chkMostra = nullptr;
    vcl::TButton* cmdOk = nullptr;
    clsString Nome;
    clsString Codifica;
    clsString Password;
    bool SoloPassword = false;
    bool bConfermato = false;
};

// Prompt with an editable list, so the user may pick a proposal or type something else. The answer
// stays in `cmb`, where ChiediValore reads it after the form closes.
class TfrmChiediValore : public vcl::TForm {
public:
    TfrmChiediValore()
    {
        setObjectName("frmChiediValore");
        SetCaption("Inserisci il dato richiesto");
        lbl = new vcl::TLabel(this);
        lbl->setObjectName("lbl");
        lbl->setGeometry(12, 10, 300, 20);
        lblAiuto = new vcl::TLabel(this);
        lblAiuto->setObjectName("lblAiuto");
        lblAiuto->setGeometry(12, 32, 300, 20);
        cmb = new vcl::TComboBox(this);
        cmb->setObjectName("cmb");
        cmb->setEditable(true);
        cmb->setGeometry(12, 56, 300, 22);
        auto* cmdOk = new vcl::TButton(this);
        cmdOk->setObjectName("cmdOk");
        cmdOk->setText("OK");
        cmdOk->setGeometry(112, 90, 95, 26);
        cmdOk->OnClick = [this](QObject*) {
            bConfermato = true;
            SetModalResult(vcl::mrOk);
        };
        auto* cmdAnnulla = new vcl::TButton(this);
        cmdAnnulla->setObjectName("cmdAnnulla");
        cmdAnnulla->setText("annulla");
        cmdAnnulla->setGeometry(217, 90, 95, 26);
        cmdAnnulla->OnClick = [this](QObject*) { SetModalResult(vcl::mrCancel); };
        SetClientWidth(324);
        SetClientHeight(128);
    }

    vcl::TLabel* lbl = nullptr;
    vcl::TLabel* lblAiuto = nullptr;
    vcl::TComboBox* cmb = nullptr;
    bool bConfermato = false;
};

TfrmChiediOperatore* frmChiediOperatore = nullptr;
TfrmChiediValore* frmChiediValore = nullptr;

// The dialog of the variable, made on first use and kept until the application ends.
template <class Form> Form& Dialogo(Form*& variabile)
{
    if (variabile == nullptr) {
        variabile = new Form();
        // The handler holds a reference to the pointer itself, so `variabile` must outlive the
        // application object, as the two globals above do. If the form was released and made again
        // there is one handler for each making; the first to run sets the pointer to null and the
        // others then delete nothing.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QObject::destroyed, [&variabile] {
                delete variabile;
                variabile = nullptr;
            });
    }
    return *variabile;
}

// Resetting the pointer makes the next Dialogo call build a fresh form.
template <class Form> void Libera(Form*& variabile)
{
    delete variabile;
    variabile = nullptr;
}

}  // namespace

bool ChiediOperatore(clsString& nome, clsString& codifica, clsString& password, bool soloPassword,
                     const clsString& etichetta)
{
    codifica = clsString();
    try {
        TfrmChiediOperatore& form = Dialogo(frmChiediOperatore);
        form.SoloPassword = soloPassword;
        form.lblOperatore->setText(condavero::ToQt(etichetta));
        form.Nome = nome;
        form.Password = password;
        form.Codifica = clsString();
        form.bConfermato = false;
        condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
        // False here means that the form could not be shown, not that the user cancelled. The form
        // is discarded, and `nome` and `password` keep the values they came in with.
        if (app == nullptr || !app->ShowForm(&form, true, false)) {
            Libera(frmChiediOperatore);
            return false;
        }
        if (!form.bConfermato) {
            password = clsString();
            return false;
        }
        nome = form.Nome;
        codifica = form.Codifica;
        password = form.Password;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

clsString ChiediValore(const clsString& titolo, const clsString& prompt, const clsString& proposte)
{
    try {
        TfrmChiediValore& form = Dialogo(frmChiediValore);
        form.SetCaption(condavero::ToQt(titolo));
        // The prompt is split at its first carriage return: "Importo\rin euro" puts "Importo" in
        // the main label and "in euro" in the help line. Without one, the help line is emptied,
        // since the kept form may still show an earlier text.
        const int a = prompt.FindChar('\r');
        form.lbl->setText(condavero::ToQt(a < 0 ? prompt : prompt.Left(a)));
        form.lblAiuto->setText(a < 0 ? QString() : condavero::ToQt(prompt.Mid(a + 1)));
        // Empty pieces are dropped, so "A\r\rB" offers A and B, with A already filled in.
        const QStringList voci = condavero::ToQt(proposte).split('\r', Qt::SkipEmptyParts);
        form.cmb->addItems(voci);
        if (!voci.isEmpty())
            form.cmb->SetText(voci.first());
        form.bConfermato = false;
        condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
        if (app == nullptr || !app->ShowForm(&form, true, false)) {
            Libera(frmChiediValore);
            return clsString();
        }
        // Confirming an empty box gives the same result as a cancel, so callers can't tell the two
        // apart.
        return form.bConfermato ? condavero::FromQtString(form.cmb->Text()) : clsString();
    } catch (const std::exception&) {
        return clsString();
    }
}

clsString CodificaPasswordOperatore(const clsString& nome, const clsString& password)
{
    unsigned char sale[kSale];
    if (RAND_bytes(sale, kSale) != 1)
        throw std::runtime_error("Generatore casuale non disponibile");
    unsigned char hash[kHash];
    Deriva(Ingresso(nome, password), sale, kIterazioni, hash);
    // With the present constants the text is 119 characters long: 15 of prefix, 6 of count, 32 of
    // salt, 64 of hash and two separators. The column that stores it must hold them all.
    const std::string testo = std::string(kPrefisso) + std::to_string(kIterazioni) + "$" + Esadecimale(sale, kSale) +
                              "$" + Esadecimale(hash, kHash);
    return clsString(testo.c_str());
}

clsString CodificaPasswordLegacy(const clsString& nome, const clsString& password)
{
    // Digests made with one key match only under that key, so changing the setting invalidates the
    // old digests still stored.
    const clsString chiave = condavero::clsVCLApplication::Application() != nullptr
                                 ? condavero::clsVCLApplication::Application()->ReadSetting(
                                       clsString("ChiavePasswordOperatori"), clsString("27041961"))
                                 : clsString("27041961");
    const std::int32_t valore = std::atoi(chiave.ToStdString().c_str());
    std::string bytes = Ingresso(nome, password);
    // Scrambles `bytes` in place, with its length unchanged. That length is passed on explicitly
    // below, because scrambled bytes may include zeros.
    vornbase::ScrambleBuffer(vornbase::DerivedKey(valore), reinterpret_cast<unsigned char*>(bytes.data()),
                             static_cast<int>(bytes.size()));
    clsString mescolato;
    mescolato.AssignBytes(bytes.data(), static_cast<int>(bytes.size()));
    return mescolato.MD5(false);
}

// The form of the stored text chooses the check: empty, prefixed, or old digest. Nothing is
// written here; `riscrivere` becomes true only after a match with the old digest.
bool VerificaPasswordOperatore(const clsString& registrata, const clsString& nome, const clsString& password,
                               bool& riscrivere)
{
    riscrivere = false;
    const std::string testo = registrata.ToStdString();
    if (testo.empty())
        return password.IsEmpty();
    // A prefixed text is decided entirely in this branch: a malformed one is refused and never
    // tried as an old digest.
    if (testo.rfind(kPrefisso, 0) == 0) {
        const std::string resto = testo.substr(std::string(kPrefisso).size());
        const auto a = resto.find('$');
        // For "120000$", 32 digits, "$" and 64 digits, a is 6 and b is 39: the salt takes
        // positions 7 to 38 and the hash starts at 40.
        const auto b = a == std::string::npos ? a : resto.find('$', a + 1);
        if (b == std::string::npos)
            return false;
        // The count comes from the stored text, not from kIterazioni, so older counts still
        // verify. Text that isn't a number gives 0 and is refused below.
        const int iterazioni = std::atoi(resto.substr(0, a).c_str());
        unsigned char sale[kSale];
        unsigned char atteso[kHash];
        if (iterazioni <= 0 || !DaEsadecimale(resto.substr(a + 1, b - a - 1), sale, kSale) ||
            !DaEsadecimale(resto.substr(b + 1), atteso, kHash))
            return false;
        unsigned char hash[kHash];
        Deriva(Ingresso(nome, password), sale, iterazioni, hash);
        // CRYPTO_memcmp takes the same time wherever the bytes differ, unlike an ordinary
        // comparison.
        return CRYPTO_memcmp(hash, atteso, kHash) == 0;
    }
    const clsString legacy = CodificaPasswordLegacy(nome, password);
    if (legacy.Length() == registrata.Length() && legacy.Compare(registrata, false) == 0) {
        riscrivere = true;
        return true;
    }
    return false;
}

bool CambiaPasswordOperatore()
{
    condavero::MostraInformazione("Per sicurezza, ti chieder\xF2 la password due volte, prima di registrarla.\n\n"
                                  "Dovrai scriverla esattamente uguale, entrambe le volte.");
    clsString nome = Gestione.NomeOperatore;
    clsString codifica1, codifica2, password1, password2;
    const bool prima = ChiediOperatore(nome, codifica1, password1, false, clsString("Operatore"));
    // The second prompt appears only if the first was confirmed.
    const bool seconda = prima && ChiediOperatore(nome, codifica2, password2, false, clsString("Operatore"));
    // Salted forms differ each time: the two passwords are compared instead.
    if (seconda && password1.Length() == password2.Length() && password1.Compare(password2) == 0 &&
        condavero::MostraMessageBox("Registro la nuova password?", false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                    std::string()) == vcl::IDYES) {
        const clsString stored = CodificaPasswordOperatore(nome, password1);
        // A negative result is a database error and throws, so it isn't passed off as the user's
        // choice to leave the password unchanged.
        if (DbExecute("update Operatori set MD5=" + condavero::StringaSql(stored.ToStdString()) +
                      " where Nome=" + condavero::StringaSql(Gestione.NomeOperatore.ToStdString())) < 0)
            throw std::runtime_error(sqlEngine->LastError());
        condavero::MostraInformazione("Password modificata!\n\nUna copia della password deve essere scritta e "
                                      "conservata in un luogo sicuro, nel caso la si dimentichi.");
        return true;
    }
    // Reached after a cancelled prompt, two different passwords or any answer other than Yes.
    condavero::MostraInformazione("Non ho modificato la password.");
    return false;
}
