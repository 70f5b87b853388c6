#include "screen/dossiers/InvioFascicolo.h"

#include "engine/state/DataModuli.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/Pictures.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/common/Domande.h"
#include "screen/dossiers/ChiamataServizio.h"
#include "screen/dossiers/ChiamataWeb.h"
#include "screen/dossiers/FlussoCAF.h"
#include "screen/dossiers/InvioSMS.h"
#include "screen/dossiers/RicevuteMAV.h"
#include "screen/dossiers/EmailFascicolo.h"
#include "screen/dossiers/PortaleFascicolo.h"
#include "screen/dossiers/Postalizzazione.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Scrambler.h"
#include "engine/VornBase/clsXML.h"

#include <QPointer>
#include <QTabWidget>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

using vornbase::clsString;

TfrmPasswordFascicolo* frmPasswordFascicolo = nullptr;

namespace {

struct ModoInvio {
    char modo;
    const char* titolo;
    int immagine;
};

constexpr ModoInvio kModi[] = {
    {'!', "Conferma mobile", 11},        {'#', "Registra mobile", 11},    {'$', "Verifica gli esiti dei MAV", 12},
    {'>', "Accedi a DoduvOzudadi", 9},   {'A', "Archiviazione remota", 4}, {'E', "Spedisci con MultiInvio", 6},
    {'M', "Spedisci con MultiInvio", 6}, {'L', "Spedisci email smtps", 7}, {'D', "Spedisci email smtps", 7},
    {'S', "Invia SMS", 2},               {'U', "Invia a DizadUZI", 8},     {'W', "Pubblica su WEB", 3},
    {'^', "Registra Condominio", 9},
};

condavero::clsVCLApplication* App()
{
    return condavero::clsVCLApplication::Application();
}

clsString LeggiImpostazione(const clsString& nome)
{
    return App() != nullptr ? App()->ReadSetting(nome, clsString()) : clsString();
}

// A text node's own value; any other node written back as compact JSON.
clsString TestoNodo(const vornbase::clsXML& nodo)
{
    std::string testo = nodo.ToJson(clsString(), true).ToStdString();
    if (testo.size() >= 2 && testo.front() == '"' && testo.back() == '"')
        testo = testo.substr(1, testo.size() - 2);
    return testo.empty() ? nodo.GetValue() : clsString(testo.c_str());
}

void CercaMessaggi(const vornbase::clsXML& nodo, std::vector<const vornbase::clsXML*>& trovati)
{
    for (int i = 0; i < nodo.ChildCount(); ++i) {
        const vornbase::clsXML* figlio = nodo.ChildAt(i);
        if (figlio->GetName().Lower() == clsString("messages"))
            trovati.push_back(figlio);
        CercaMessaggi(*figlio, trovati);
    }
}

}  // namespace

TfrmPasswordFascicolo::TfrmPasswordFascicolo(QWidget* owner) : vcl::TForm(owner)
{
    SetName(QStringLiteral("frmPasswordFascicolo"));
    SetCaption(QStringLiteral("Invia Fascicolo"));
    HelpKeyword = QStringLiteral("InviaFascicolo");
    resize(560, 520);
    using enum condavero::TipoRiga;
    using condavero::Componente;
    using condavero::Pezzo;
    const auto barra = [](const char* nome, vcl::TProgressBar** membro, const char* suggerimento) {
        return Componente<vcl::TProgressBar>(nome, membro, [suggerimento](vcl::TProgressBar& avanzamento) {
            avanzamento.SetHint(QString::fromUtf8(suggerimento));
            avanzamento.SetMin(0);
            avanzamento.SetMax(100);
            avanzamento.SetPosition(0);
            avanzamento.setTextVisible(false);
            avanzamento.setMaximumHeight(10);
        });
    };
    // A read-only memo filling its page.
    const auto memo = [](const char* nome, vcl::TMemo** membro) {
        return Componente<vcl::TMemo>(nome, membro, [](vcl::TMemo& messaggi) {
            messaggi.SetReadOnly(true);
            messaggi.setLineWrapMode(QPlainTextEdit::NoWrap);
            condavero::SetTabStops(&messaggi, 4);
        });
    };
    condavero::ComponiForm(this, nullptr, condavero::Colonna({
        condavero::Linea({
            Pezzo({Comando, "cmdEsegui",            "invia",      {},
                   {.in = &cmdEsegui, .clic = [this] { cmdEseguiClick(); }, .scrive = true}}),
            Pezzo({Comando, "cmdRegistrati",        "registrati", {},
                   {.in = &cmdRegistrati, .clic = [this] { cmdRegistratiClick(); }}}),
            Pezzo({Comando, "cmdRegistraCondomini", "registra condom\xC3\xACni", {},
                   {.in = &cmdRegistraCondomini, .clic = [this] { cmdRegistraCondominiClick(); }, .scrive = true}}),
            condavero::Spazio(1),
            Pezzo({Comando, "cmdEsci",              "chiudi",     {},
                   {.in = &cmdEsci, .clic = [this] { cmdEsciClick(); }}}),
        }),
        Pezzo({Titolo, "panInfo", "informazioni per l'accesso al server", {}, {.in = &panInfo}}),
        condavero::Pannello("Panel1", condavero::Modulo({
            {Edit,    "txtUser",           "Nome utente",       {}, {.in = &txtUser}},
            {Edit,    "txtPassword",       "Password",          {}, {.in = &txtPassword}},
            {Casella, "ckSalvaPwd",        "salva",             {}, {.in = &ckSalvaPwd, .accanto = true}},
            {Edit,    "txtEMail",          "email mittente",    {}, {.in = &txtEMail}},
            {Lista,   "cmbHost",           "Nome Server",       {}, {.in = &cmbHost}},
            {Casella, "ckZIP",             "comprimi",          {}, {.in = &ckZIP, .intera = true, .compatta = true}},
            {Casella, "ckBeta",            "beta/stage",        {},
                      {.in = &ckBeta, .clic = [this] { CaricaImpostazioni(); }, .accanto = true}},
            {Casella, "ckRileggiEsitiMAV", "rileggi esiti MAV", {},
                      {.in = &ckRileggiEsitiMAV, .clic = [this] { CaricaImpostazioni(); }, .accanto = true,
                       .suggerimento = "scarica anche gli esiti gi\u00E0 scaricati in precedenza (scartando quelli "
                                       "gi\u00E0 in memoria)"}},
        }), {.in = &Panel1}),
        barra("bar",     &bar,     "stato avanzamento file corrente"),
        barra("barMain", &barMain, "stato avanzamento globale"),
        barra("barWeb",  &barWeb,  "invio al server"),
        Pezzo({Titolo, "lbDati", "messaggi ritornati dal server WEB", {}, {.in = &lbDati}}),
        condavero::Pagine("PageControl1", {
            {"tbsUtente",  "Utente",  memo("memUtente", &memUtente)},
            {"tbsSistema", "Sistema", memo("memSistema", &memSistema)},
        }, {.in = &PageControl1, .allunga = 1, .schede = QTabWidget::East}),
        Componente<vcl::TLabel>("lblPDF", &lblPDF),
    }));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmbHost->SetStyle(vcl::csDropDown);
    QStringList server{QStringLiteral("--- server di esempio per invio email")};
    for (const QString& host : condavero::ToQt(LeggiImpostazione(clsString("ServerEmailEsempio"))).split(
             QLatin1Char(';'), Qt::SkipEmptyParts))
        server << QStringLiteral("smtps://") + host.trimmed();
    server << QStringLiteral("--- server di Brevana");
    if (const QString portale = condavero::ToQt(LeggiImpostazione(clsString("HostPortale"))); !portale.isEmpty())
        server << portale + QStringLiteral("/main-publish.php") << portale + QStringLiteral("/main-upload.php");
    server << QStringLiteral("--- server di DoduvOzudadi");
    if (const QString servizio = condavero::ToQt(LeggiImpostazione(clsString("HostServizio"))); !servizio.isEmpty())
        server << servizio + QStringLiteral("/api/index.php");
    cmbHost->SetItems(server);
    cmbHost->SetText(QString());

    OnShow = [this](QObject* sender) { ImpostaModo(sender); };
    OnActivate = [this](QObject*) {
        if (bInviato)
            Close();
    };
    OnClose = [this](QObject*, vcl::TCloseAction& azione) {
        SalvaImpostazioni();
        azione = vcl::caFree;
        if (frmPasswordFascicolo == this)
            frmPasswordFascicolo = nullptr;
    };
}

TfrmPasswordFascicolo::~TfrmPasswordFascicolo()
{
    if (frmPasswordFascicolo == this)
        frmPasswordFascicolo = nullptr;
}

clsString TfrmPasswordFascicolo::Beta() const
{
    return ckBeta->Checked() ? clsString("_BETA") : clsString();
}

clsString TfrmPasswordFascicolo::Impostazione(const char* suffisso) const
{
    return LeggiImpostazione(ChiaveUtente + suffisso);
}

void TfrmPasswordFascicolo::Scrivi(const char* suffisso, const clsString& valore)
{
    if (App() != nullptr && !ChiaveUtente.IsEmpty())
        App()->WriteChosenSetting(ChiaveUtente + suffisso, valore);
}

void TfrmPasswordFascicolo::ImpostaModo(QObject* sender)
{
    const ModoInvio* trovato = nullptr;
    for (const ModoInvio& modo : kModi)
        if (modo.modo == Modo)
            trovato = &modo;
    const QString titolo = QString::fromUtf8(trovato != nullptr ? trovato->titolo : "Spedisci con MultiInvio");
    ImmagineEsegui = trovato != nullptr ? trovato->immagine : 2;
    SetCaption(titolo);
    cmdEsegui->SetCaption(titolo);
    ckRileggiEsitiMAV->SetVisible(Modo == '$');
    const std::string servizio = "!#$>CEMPSUX^";
    if (Modo != 0 && servizio.find(Modo) != std::string::npos) {
        ChiaveUtente = clsString("User_MD");
        cmbHost->SetText(QStringLiteral("DoduvOzudadi"));
        cmbHost->SetEnabled(false);
        panInfo->SetCaption(QStringLiteral("Dati di accesso a DoduvOzudadi"));
    } else if (Modo == 'A' || Modo == 'W') {
        ChiaveUtente = clsString("User_VORN");
        cmbHost->SetText(QStringLiteral("Brevana"));
        cmbHost->SetEnabled(false);
        panInfo->SetCaption(QStringLiteral("Dati di accesso a ") +
                            condavero::ToQt(LeggiImpostazione(clsString("HostPortale"))));
    } else if (Modo == 'L' || Modo == 'D') {
        ChiaveUtente = clsString("User_MAIL");
        cmbHost->SetText(condavero::ToQt(Impostazione("_HOST")));
        cmbHost->SetEnabled(true);
        panInfo->SetCaption(QStringLiteral("Dati di accesso al server email (smtp)"));
    }
    ckBeta->blockSignals(true);
    ckBeta->SetChecked(Impostazione("_CKBETA").ToInt64() == 1);
    ckBeta->blockSignals(false);
    CaricaImpostazioni();
    if (sender == nullptr) {
        cmdEseguiClick();
        Close();
    }
}

void TfrmPasswordFascicolo::CaricaImpostazioni()
{
    const clsString beta = Beta();
    txtUser->SetText(condavero::ToQt(LeggiImpostazione(ChiaveUtente + beta)));
    txtEMail->SetText(condavero::ToQt(LeggiImpostazione(ChiaveUtente + "_EMAIL" + beta)));
    clsString password = LeggiImpostazione(ChiaveUtente + "_PWD" + beta);
    if (!password.IsEmpty())
        password.UnscrambleFromHex(clsString(vornbase::DispatchPasswordKey()));
    txtPassword->SetText(condavero::ToQt(password));
    ckSalvaPwd->SetChecked(LeggiImpostazione(ChiaveUtente + "_SAVE" + beta).ToInt64() != 0);
    const clsString zip = Impostazione("_ZIP");
    ckZIP->SetChecked(zip.IsEmpty() || zip.ToInt64() != 0);
}

void TfrmPasswordFascicolo::SalvaImpostazioni()
{
    if (ChiaveUtente.IsEmpty())
        return;
    const clsString beta = Beta();
    const std::string b = beta.ToStdString();
    Scrivi(b.c_str(), condavero::FromQtString(txtUser->Text()));
    Scrivi("_CKBETA", clsString(ckBeta->Checked() ? "1" : "0"));
    Scrivi(("_EMAIL" + b).c_str(), condavero::FromQtString(txtEMail->Text()));
    Scrivi(("_HOST" + b).c_str(), condavero::FromQtString(cmbHost->currentText()));
    clsString password;
    if (ckSalvaPwd->Checked()) {
        password = condavero::FromQtString(txtPassword->Text());
        if (!password.IsEmpty())
            password.ScrambleToHex(clsString(vornbase::DispatchPasswordKey()));
    }
    Scrivi(("_PWD" + b).c_str(), password);
    Scrivi(("_SAVE" + b).c_str(), clsString(ckSalvaPwd->Checked() ? "1" : "0"));
    Scrivi("_ZIP", clsString(ckZIP->Checked() ? "1" : "0"));
}

void TfrmPasswordFascicolo::cmdEseguiClick()
{
    const condavero::clsMouseWait attesa;
    vornbase::clsCStrings messaggi;
    barMain->setProperty("Tag", 1);
    barWeb->setProperty("Tag", 1);
    barMain->SetPosition(0);
    barWeb->SetPosition(0);
    cmdRegistrati->SetEnabled(false);
    const std::string domanda = "Procedo con: " + condavero::FromQt(cmdEsegui->Caption()) + "?";
    bool fatto = false;
    if (Modo == '>' || Modo == '#' || Modo == '!') {
        fatto = AccediAlServizio(messaggi);
    } else if (Modo == '^') {
        cmdRegistraCondominiClick();
        fatto = true;
    } else if (Modo == '$') {
        ScaricaEsitiMAV(*this);
        fatto = true;
    } else if (idFascicolo == 0 || condavero::MostraMessageBox(domanda, true, 0x24, std::string()) != 6) {
        fatto = true;
    } else {
        std::unique_ptr<db::TDataSet> fascicolo(
            DbQuery("select * from Fascicoli left join z_TipiPosta on Fascicoli.idTipoPosta=z_TipiPosta.idTipoPosta "
                    "where Fascicoli.idFascicolo=" +
                        std::to_string(idFascicolo),
                    false));
        if (fascicolo != nullptr) {
            fatto = true;
            ElencoDestinatari.Clear();
            AvvisoEsito = clsString();
            bool esito = false;
            if ((Modo == 'L' || Modo == 'D') && !fascicolo->IsEmpty()) {
                esito = InviaEmailFascicolo(*this, fascicolo.get(), Modo == 'D');
                cmdRegistrati->SetEnabled(true);
            } else if (std::string("CEMPX").find(Modo) != std::string::npos && Modo != 0) {
                esito = InviaPostalizzazione(*this, fascicolo.get(), messaggi);
                cmdRegistrati->SetEnabled(true);
            } else if (Modo == 'S') {
                esito = InviaSMSFascicolo(*this, fascicolo.get(), messaggi);
                cmdRegistrati->SetEnabled(true);
            } else if (Modo == 'U') {
                esito = InviaFlussoCAF(*this, fascicolo.get(), messaggi);
            } else if (Modo == 'A') {
                esito = InviaArchivioRemoto(*this, fascicolo.get());
            } else if (Modo == 'W') {
                esito = PubblicaFascicoloWeb(*this, fascicolo.get());
            }
            fascicolo.reset();
            if (messaggi.Count() > 0)
                MostraMessaggiRisposta(*this, messaggi.GetText(clsString("\r\n")));
            if (esito)
                condavero::MostraMessaggio(clsString("Fatto."), false, false);
            else if (!AvvisoEsito.IsEmpty())
                condavero::MostraMessaggio(AvvisoEsito, true, false);
            else
                condavero::MostraMessaggio(clsString("Invio non completato!"), true, false);
        }
    }
    if (fatto)
        bInviato = true;
}

bool TfrmPasswordFascicolo::AccediAlServizio(vornbase::clsCStrings& messaggi)
{
    const char* chiamata = Modo == '#' ? "reg_mobile" : Modo == '!' ? "cnf_mobile" : "weblogin";
    vornbase::clsXML radice;
    vornbase::clsXML* dati = radice.AddElement(clsString("data"));
    const bool busta = EseguiChiamataWeb(*this, dati, clsString("me"), clsString(), clsString(chiamata), false);
    std::unique_ptr<db::TDataSet> alias(
        DbQuery("select * from AliasMobile where idAliasMobile=" + std::to_string(idRiferimento), false));
    if (alias == nullptr)
        return false;
    const bool trovato = !alias->IsEmpty();
    const clsString cellulare = trovato ? GetFieldAsString(alias.get(), "Cellulare").Trim() : clsString();
    const clsString registrazione = trovato ? GetFieldAsString(alias.get(), "uuidMD").Trim() : clsString();
    alias.reset();
    clsString codice;
    if (Modo == '!') {
        codice = ChiediValore(clsString("Codice di conferma?"),
                              clsString("Inserisci il codice di conferma ricevuto sul cellulare:"), clsString());
        codice.Trim();
        // Without a code there is nothing to confirm: the form stays for another try.
        if (codice.IsEmpty())
            return false;
    }
    dati->SetAttribute("PhoneNumber", cellulare);
    dati->SetAttribute("PhoneNumberUuid", registrazione);
    dati->SetAttribute("ConfirmationCode", codice);
    clsString risposta("Errore\r\nNon riesco a collegarmi al sito di DoduvOzudadi!");
    vornbase::clsXML albero;
    if (!busta || !ChiamaServizio(radice, risposta) || !LeggiRispostaServizio(risposta, albero)) {
        // The refusal shows and the form stays open, so that the operator sees why and can try again.
        messaggi.Add(new clsString(risposta));
        MostraMessaggiRisposta(*this, risposta);
        condavero::MostraMessaggio(clsString("Invio non completato!"), true, false);
        return false;
    }
    if (Modo == '>') {
        clsString indirizzo = albero.GetPathValue(clsString("/vorncall/user_login")).Trim();
        // Only a web address of the answer reaches the shell: a path there would start a program.
        if (!indirizzo.Lower().StartsWith(clsString("https://")))
            indirizzo = LeggiImpostazione(clsString(kImpostazioneWebApp));
        condavero::ApriConShellStr(indirizzo, clsString());
        return true;
    }
    const bool conferma = Modo == '!';
    const clsString valore =
        albero.GetPathValue(clsString(conferma ? "/vorncall/phonenumberuuis" : "/vorncall/phonenumberuuid")).Trim();
    if (!valore.IsEmpty()) {
        if (!EsitoAvvisato(DbExecute(std::string("update AliasMobile set ") + (conferma ? "uuisMD=" : "uuidMD=") +
                                     DbString(valore) + " where idAliasMobile=" + std::to_string(idRiferimento))))
            return false;
        if (damCondavero != nullptr && damCondavero->tblAliasMobile != nullptr &&
            damCondavero->tblAliasMobile->Active())
            RefreshDataSet(damCondavero->tblAliasMobile);
    }
    return true;
}

void TfrmPasswordFascicolo::cmdEsciClick()
{
    barWeb->setProperty("Tag", 0);
    barMain->setProperty("Tag", 0);
    Close();
}

int ApriInvioFascicolo(char modo, int idFascicolo, int secondoId)
{
    const bool esisteva = frmPasswordFascicolo != nullptr;
    if (!esisteva) {
        try {
            frmPasswordFascicolo = new TfrmPasswordFascicolo();
        } catch (const std::exception&) {
            frmPasswordFascicolo = nullptr;
            return 0;
        }
    }
    QPointer<TfrmPasswordFascicolo> form = frmPasswordFascicolo;
    form->Modo = modo;
    form->idFascicolo = idFascicolo;
    form->idRiferimento = secondoId;
    if (esisteva) {
        form->ImpostaModo(nullptr);
    } else {
        condavero::clsVCLApplication* app = App();
        if (app == nullptr || !app->ShowForm(form, true, false)) {
            delete form.data();
            frmPasswordFascicolo = nullptr;
        } else if (form) {
            // A modal showing that ended without closing the window (an answered test) closes it now, so that
            // its credentials are stored as on any close.
            form->Close();
        }
    }
    if (damCondavero != nullptr && damCondavero->tblAliasMobile != nullptr && damCondavero->tblAliasMobile->Active())
        RefreshDataSet(damCondavero->tblAliasMobile);
    return 1;
}

int InviaFascicolo(int idFascicolo)
{
    db::TDataSet* fascicoli =
        damCondavero != nullptr ? damCondavero->FindComponent<db::TADOTable>("tblFascicoli") : nullptr;
    if (fascicoli == nullptr || !LocateId(fascicoli, "idFascicolo", idFascicolo) ||
        GetFieldAsInt(fascicoli, "idFascicolo") == 0)
        return 0;
    const clsString tipo = GetFieldAsString(fascicoli, "Tipo");
    return ApriInvioFascicolo(tipo.IsEmpty() ? char(0) : tipo.Text()[0], idFascicolo, 0);
}

clsString CodiceTipoPosta(char modo)
{
    switch (modo) {
    case '>':
        return clsString("weblogin");
    case 'C':
        return clsString("multicerta");
    case 'E':
        return clsString("pec");
    case 'M':
        return clsString("sendemail");
    case 'P':
        return clsString("sendposta");
    case 'X':
        return clsString("multibox");
    case '_':
        return clsString("_dontsend");
    default:
        return clsString();
    }
}

void MostraMessaggiRisposta(TfrmPasswordFascicolo& form, const clsString& testo)
{
    const std::string tutto = testo.ToStdString();
    const std::size_t graffa = tutto.find('{');
    std::string guida = tutto;
    vornbase::clsXML risposta;
    if (graffa != std::string::npos) {
        guida = graffa == 0 ? tutto : tutto.substr(0, graffa - 1);
        // An answer not read whole is shown as it came.
        const clsString json(tutto.substr(graffa).c_str());
        if (risposta.ParseJson(json)) {
            form.memSistema->SetText(condavero::ToQt(risposta.ToJson(clsString("  "))));
        } else {
            risposta.Clear();
            form.memSistema->SetText(condavero::ToQt(json));
        }
    } else {
        form.memSistema->SetText(QString());
    }
    std::vector<std::string> righe;
    if (!guida.empty())
        righe.push_back(guida);
    std::vector<const vornbase::clsXML*> messaggi;
    CercaMessaggi(risposta, messaggi);
    int precedente = -1;
    for (const vornbase::clsXML* nodo : messaggi) {
        std::string campo;
        const vornbase::clsXML* padre = nodo->Parent();
        const std::string parametro =
            padre != nullptr ? padre->GetChildValue(clsString("parameter")).ToStdString() : std::string();
        const std::string prefisso = "data.attributes.recipients[";
        std::string minuscolo = parametro;
        for (char& c : minuscolo)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (form.ElencoDestinatari.Count() > 0 && minuscolo.rfind(prefisso, 0) == 0) {
            const std::size_t chiusa = parametro.find(']', prefisso.size());
            const std::string_view posizione =
                std::string_view(parametro).substr(prefisso.size(), chiusa - prefisso.size());
            const std::optional<std::int64_t> letto =
                chiusa == std::string::npos ? std::nullopt
                                            : vornbase::LeggiIntero(posizione, 0, std::numeric_limits<int>::max());
            // A position not read whole names no recipient: the parameter is shown as it came.
            campo = letto ? parametro.substr(chiusa + 1) : parametro;
            const int numero = letto ? static_cast<int>(*letto) : -1;
            if (letto && numero != precedente) {
                precedente = numero;
                const clsString nome =
                    numero < form.ElencoDestinatari.Count() ? form.ElencoDestinatari.GetValue(numero) : clsString();
                righe.push_back("Destinatario N." + std::to_string(numero + 1) + " - " + nome.ToStdString() + ":");
            }
        }
        for (int i = 0; i < nodo->ChildCount(); ++i)
            righe.push_back("\t" + TestoNodo(*nodo->ChildAt(i)).ToStdString() + " (" + campo + ")");
    }
    std::string utente;
    for (const std::string& riga : righe) {
        if (riga.empty())
            continue;
        if (!utente.empty())
            utente += "\r\n";
        utente += riga;
    }
    form.memUtente->SetText(condavero::ToQt(utente));
}
