#include "screen/setuptool/FormQuarnevolo.h"

#include "screen/setuptool/Applicazioni.h"

#include "engine/common/MouseWait.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/common/forms/Scheda.h"
#include "engine/data/clsEngineADO.h"
#include "engine/data/settings/Impostazioni.h"
#include "engine/VornFerrolo/net/VornTcp.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/Traccia.h"

#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>

using condavero::ComandoScheda;
using condavero::EditScheda;
using condavero::FromQt;
using condavero::FromQtString;
using condavero::ToQt;
using vornbase::clsString;

namespace {

constexpr const char* kTitolo = "Quarnevolo";

// A button of a grid of the form: the member it fills, its name, caption and click.
struct ComandoGriglia {
    vcl::TButton*& pulsante;
    const char* nome;
    const char* testo;
    std::function<void(TfrmMainQuarnevolo&)> click;
    const char* suggerimento = nullptr;
};

// Makes the buttons on `pagina` and lays them on the grid in rows of `colonne`, from row `riga`.
void GrigliaComandi(TfrmMainQuarnevolo& modulo, QWidget* pagina, QGridLayout* griglia, int riga, int colonne,
                    std::initializer_list<ComandoGriglia> comandi)
{
    int posto = 0;
    for (const ComandoGriglia& comando : comandi) {
        comando.pulsante = ComandoScheda(pagina, nullptr, comando.nome, comando.testo, comando.suggerimento);
        comando.pulsante->OnClick = [&modulo, click = comando.click](QObject*) { click(modulo); };
        griglia->addWidget(comando.pulsante, riga + posto / colonne, posto % colonne);
        ++posto;
    }
}

clsString Testo(const vcl::TEdit* edit)
{
    return FromQtString(edit->Text());
}

}  // namespace

TfrmMainQuarnevolo::TfrmMainQuarnevolo(std::vector<std::string> argomenti, QWidget* owner)
    : vcl::TForm(owner), dbADO(std::make_unique<db::TADOConnection>()),
      VornTcpClient1(std::make_unique<vsockets::TVornTcpClient>("VornTcpClient1")), argomenti_(std::move(argomenti))
{
    SetName(QStringLiteral("frmMainQuarnevolo"));
    SetCaption(QString::fromLatin1(kTitolo));
    resize(760, 560);
    ShiftPremuto = [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0; };

    using Modulo = TfrmMainQuarnevolo;
    auto* principale = new QVBoxLayout(this);
    panNav = new vcl::TPanel(this);
    panNav->SetName(QStringLiteral("panNav"));
    panNav->SetCaption(QStringLiteral("Impostazione e manutenzione archivi"));
    panNav->setMinimumHeight(36);
    panNav->installEventFilter(this);
    principale->addWidget(panNav);

    pagSetup = new vcl::TPageControl(this);
    pagSetup->SetName(QStringLiteral("pagSetup"));
    pagSetup->setTabPosition(QTabWidget::South);
    principale->addWidget(pagSetup, 1);
    mem = new vcl::TMemo(this);
    mem->SetName(QStringLiteral("mem"));
    mem->SetReadOnly(true);
    mem->setMaximumHeight(60);
    principale->addWidget(mem);

    // Page "Archivi".
    QWidget* archivi = pagSetup->AddPage(QStringLiteral("tabArchivi"), QStringLiteral("Archivi"));
    auto* griglia = new QGridLayout(archivi);
    const auto cartella = [&](int riga, const char* etichetta, vcl::TEdit*& edit, const char* nomeEdit,
                              vcl::TButton*& pulsante, const char* nomePulsante, void (TfrmMainQuarnevolo::*click)()) {
        griglia->addWidget(new QLabel(QString::fromUtf8(etichetta), archivi), riga, 0);
        edit = EditScheda(archivi, nullptr, nomeEdit, "");
        griglia->addWidget(edit, riga, 1, 1, 3);
        pulsante = ComandoScheda(archivi, nullptr, nomePulsante, "...", "Cerca la cartella");
        pulsante->OnClick = [this, click](QObject*) { (this->*click)(); };
        griglia->addWidget(pulsante, riga, 4);
    };
    cartella(0, "Cartella degli archivi:", txtArchivi, "txtArchivi", cmdSetArc, "cmdSetArc",
             &TfrmMainQuarnevolo::cmdSetArcClick);
    cartella(1, "Cartella locale:", txtPriv, "txtPriv", cmdSetPriv, "cmdSetPriv",
             &TfrmMainQuarnevolo::cmdSetPrivClick);
    cartella(2, "Cartella di rete:", txtNet, "txtNet", cmdSetNet, "cmdSetNet", &TfrmMainQuarnevolo::cmdSetNetClick);
    cartella(3, "Cartella di copia:", txtBackup, "txtBackup", cmdCartellaBackup, "cmdCartellaBackup",
             &TfrmMainQuarnevolo::cmdCartellaBackupClick);
    ckCopyBackup = new vcl::TCheckBox(archivi);
    ckCopyBackup->SetName(QStringLiteral("ckCopyBackup"));
    ckCopyBackup->SetCaption(QStringLiteral("Copia i Backup"));
    griglia->addWidget(ckCopyBackup, 4, 1);
    const auto campo = [&](int colonna, const char* etichetta, vcl::TEdit*& edit, const char* nome) {
        griglia->addWidget(new QLabel(QString::fromUtf8(etichetta), archivi), 5, colonna);
        edit = EditScheda(archivi, nullptr, nome, "");
        griglia->addWidget(edit, 6, colonna);
    };
    campo(1, "Ora backup", txtOraBackup, "txtOraBackup");
    campo(2, "Codice backup remoto", txtCodiceBackup, "txtCodiceBackup");
    campo(3, "Codice operatore", txtCodiceOperatore, "txtCodiceOperatore");
    cmdOk = ComandoScheda(archivi, nullptr, "cmdOk", " Salva le modifiche e apri il programma");
    cmdOk->OnClick = [this](QObject*) { cmdOkClick(); };
    cmdOk->setMinimumHeight(40);
    griglia->addWidget(cmdOk, 7, 0, 1, 5);
    auto* comandi = new QGridLayout;
    GrigliaComandi(*this, archivi, comandi, 0, 2,
                   {
                       {cmdImpostaInLocale, "cmdImpostaInLocale", "Imposta in locale",
                        &Modulo::cmdImpostaInLocaleClick},
                       {cmdImpostaInRete, "cmdImpostaInRete", "Imposta in &Rete", &Modulo::cmdImpostaInReteClick},
                       {cmdBackup, "cmdBackup", "Backup archivi", &Modulo::cmdBackupClick},
                       {cmdRipristinoArchivi, "cmdRipristinoArchivi", "Ripristino archivi",
                        &Modulo::cmdRipristinoArchiviClick},
                       {cmdCercaArchivi, "cmdCercaArchivi", "Cerca archivi", &Modulo::cmdCercaArchiviClick},
                       {cmdAssistenzaRemota, "cmdAssistenzaRemota", "Assistenza remota",
                        &Modulo::cmdAssistenzaRemotaClick},
                   });
    griglia->addLayout(comandi, 8, 0, 1, 5);
    memLog = new vcl::TMemo(archivi);
    memLog->SetName(QStringLiteral("memLog"));
    memLog->SetVisible(false);
    auto* avanzamento = new QHBoxLayout;
    bar = new vcl::TProgressBar(archivi);
    bar->SetName(QStringLiteral("bar"));
    bar->SetMin(0);
    bar->SetMax(100);
    ckStop = new vcl::TCheckBox(archivi);
    ckStop->SetName(QStringLiteral("ckStop"));
    ckStop->SetCaption(QStringLiteral("stop"));
    lblDone = new vcl::TLabel(archivi);
    lblDone->SetName(QStringLiteral("lblDone"));
    lblDone->SetCaption(QStringLiteral("..."));
    avanzamento->addWidget(bar, 1);
    avanzamento->addWidget(ckStop);
    avanzamento->addWidget(lblDone);
    griglia->addLayout(avanzamento, 9, 0, 1, 5);
    griglia->setRowStretch(10, 1);

    // Page "Connessioni".
    QWidget* pagina = pagSetup->AddPage(QStringLiteral("tabConnessioni"), QStringLiteral("Connessioni"));
    auto* connessioni = new QGridLayout(pagina);
    connessioni->addWidget(new QLabel(QStringLiteral("Nome connessione:"), pagina), 0, 0);
    txtNomeConnessione = EditScheda(pagina, nullptr, "txtNomeConnessione", "");
    connessioni->addWidget(txtNomeConnessione, 0, 1, 1, 3);
    connessioni->addWidget(new QLabel(QStringLiteral("Stringa di connessione:"), pagina), 1, 0);
    memStringaConnessione = new vcl::TMemo(pagina);
    memStringaConnessione->SetName(QStringLiteral("memStringaConnessione"));
    memStringaConnessione->setMaximumHeight(70);
    connessioni->addWidget(memStringaConnessione, 1, 1, 1, 3);
    cmdConnection = ComandoScheda(pagina, nullptr, "cmdConnection", "...");
    cmdConnection->OnClick = [this](QObject*) { cmdConnectionClick(); };
    connessioni->addWidget(cmdConnection, 1, 4);
    GrigliaComandi(*this, pagina, connessioni, 2, 5,
                   {
                       {cmdAggiungiConnessione, "cmdAggiungiConnessione", "aggiungi",
                        &Modulo::cmdAggiungiConnessioneClick},
                       {cmdEliminaConnessione, "cmdEliminaConnessione", "elimina", &Modulo::cmdEliminaConnessioneClick},
                       {cmdAggiornaConnessione, "cmdAggiornaConnessione", "aggiorna",
                        &Modulo::cmdAggiornaConnessioneClick},
                       {cmdVerificaConnessione, "cmdVerificaConnessione", "verifica",
                        &Modulo::cmdVerificaConnessioneClick},
                       {cmdPassword, "cmdPassword", "password", &Modulo::cmdPasswordClick},
                       {cmdCreaArchivio, "cmdCreaArchivio", "crea archivio",
                        [](Modulo& modulo) { modulo.cmdCreaArchivioClick(modulo.cmdCreaArchivio); },
                        "crea l'archivio predefinito"},
                       {cmdConf, "cmdConf", "configura sql", &Modulo::cmdOkClick},
                       {cmdRiservato, "cmdRiservato", "riservato",
                        [](Modulo& modulo) { modulo.cmdCreaArchivioClick(modulo.cmdRiservato); }, "crea file twin"},
                       {cmdSalva, "cmdSalva", "salva", &Modulo::cmdOkClick},
                   });
    connessioni->addWidget(new QLabel(QStringLiteral("Lista delle connessioni:"), pagina), 4, 0);
    lstConnessioni = new vcl::TListBox(pagina);
    lstConnessioni->SetName(QStringLiteral("lstConnessioni"));
    lstConnessioni->OnClick = [this](QObject*) { lstConnessioniClick(); };
    connessioni->addWidget(lstConnessioni, 5, 0, 1, 5);
    txtStato = EditScheda(pagina, nullptr, "txtStato", "");
    txtStato->SetReadOnly(true);
    connessioni->addWidget(txtStato, 6, 0, 1, 5);

    dlgUnpack.Filter = QStringLiteral("Archivi (*.pack,*.dat)|*.pack;*.dat|Tutti i files (*.*)|*.*");
    dlgTwin.Filter = QStringLiteral("Archivio Twin (*.twin)|*.twin|Tutti i files (*.*)|*.*");

    OnCreate = [this](QObject*) { FormCreate(); };
    OnShow = [this](QObject*) { FormShow(); };
    OnDestroy = [this](QObject*) { FormDestroy(); };
}

TfrmMainQuarnevolo::~TfrmMainQuarnevolo()
{
    BeforeDestruction();
    if (sqlEngine == motore_.get())
        sqlEngine = nullptr;
    if (dbADO)
        dbADO->Close();
    if (archivio_)
        archivio_->Close();
}

void TfrmMainQuarnevolo::FormCreate()
{
    motore_ = NewEngineADO(std::string());
    sqlEngine = motore_.get();
}

void TfrmMainQuarnevolo::FormShow()
{
    if (mostrato_)
        return;
    mostrato_ = true;
    const RigaDiComando riga = LeggiRigaDiComando(argomenti_);
    AppRichiesta = clsString::FromStdString(riga.AppRichiesta);
    if (!applicazione_) {
        if (const RigaApplicazione* scelta = ScegliApplicazione(riga.AppRichiesta, condavero::CartellaProgramma())) {
            applicazione_ =
                std::make_unique<condavero::clsVCLApplication>(clsString(scelta->Nome), clsString(scelta->Codice),
                                                               clsString());
            // Each application's site is a setting of its own, empty until somebody sets it.
            applicazione_->SiteAddress = applicazione_->ReadSetting(clsString("IndirizzoSito"), clsString());
            txtNomeConnessione->SetText(QString::fromLatin1(scelta->Nome).toLower());
        }
    }
    if (!applicazione_) {
        Informa(clsString("Applicazione non riconosciuta!"));
        QTimer::singleShot(0, this, [this] { Close(); });
        return;
    }
    // The engine speaks the dialect of the archive the settings name.
    motore_ = NewEngineADO(applicazione_->ReadSetting(clsString("SQL-Server"), clsString()).ToStdString());
    sqlEngine = motore_.get();
    motore_->LoadSettings();
    // Settings that cannot be kept have been told; the user is asked to restart, as the program does.
    if (!CompletaImpostazioni(*motore_, NomeApplicazione())) {
        QTimer::singleShot(0, this, [this] { Close(); });
        return;
    }
    motore_->LoadSettings();
    motore_->RemoveInterruptedWork();
    panNav->SetCaption(QStringLiteral("Configurazione di ") + ToQt(NomeApplicazione()) +
                       QStringLiteral(" - computer: ") + ToQt(condavero::NomeComputer()));
    txtArchivi->SetText(ToQt(motore_->ArchiveFolder()));
    txtNet->SetText(ToQt(motore_->NetFolder()));
    txtPriv->SetText(ToQt(motore_->PrivateFolder()));
    txtBackup->SetText(ToQt(motore_->BackupFolder()));
    txtOraBackup->SetText(ToQt(motore_->BackupTime()));
    txtCodiceBackup->SetText(ToQt(motore_->BackupCode()));
    txtCodiceOperatore->SetText(ToQt(motore_->OperatorCode()));
    ckCopyBackup->SetChecked(motore_->CopyBackup());
    memStringaConnessione->SetText(ToQt(motore_->ConnectionString()));
    Connessioni = motore_->Connections();
    MostraConnessioni();
    if (riga.OkClick)
        QTimer::singleShot(200, this, [this] {
            OkAutomatico = true;
            vcl::Guarded(this, [this] { cmdOkClick(); });
        });
}

void TfrmMainQuarnevolo::FormDestroy()
{
    applicazione_.reset();
}

clsString TfrmMainQuarnevolo::NomeApplicazione() const
{
    return applicazione_ ? applicazione_->Name : clsString();
}

void TfrmMainQuarnevolo::Informa(const clsString& testo) const
{
    condavero::MostraInformazione(testo.ToStdString(), kTitolo);
}

int TfrmMainQuarnevolo::Domanda(const clsString& testo) const
{
    return condavero::MostraMessageBox(testo.ToStdString(), false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION,
                                       kTitolo);
}

void TfrmMainQuarnevolo::cmdOkClick()
{
    if (!applicazione_ || !motore_)
        return;
    condavero::clsMouseWait attesa;
    try {
        ValoriImpostazioni valori;
        valori.Archivi = Testo(txtArchivi);
        valori.Net = Testo(txtNet);
        valori.Priv = Testo(txtPriv);
        valori.Logs = valori.Priv + "/Logs";
        valori.Backup = Testo(txtBackup);
        valori.OraBackup = Testo(txtOraBackup);
        valori.CodiceBackup = Testo(txtCodiceBackup);
        valori.CodiceOperatore = Testo(txtCodiceOperatore);
        valori.Moduli = valori.Archivi + "/Moduli";
        valori.Flussi = valori.Archivi + "/Flussi";
        valori.Fascicoli = valori.Archivi + "/Fascicoli";
        valori.CopiaBackup = ckCopyBackup->Checked();
        valori.SqlServer = FromQtString(memStringaConnessione->Text());
        valori.Connessioni = Connessioni;
        const clsString cartellaImpostazioni = CartellaImpostazioni(NomeApplicazione());
        clsString nonScritta;
        if (!ScriviValoriImpostazioni(valori, &nonScritta)) {
            Informa(clsString("Non posso salvare l'impostazione ") + nonScritta + " nella cartella " +
                    cartellaImpostazioni + ": il programma non viene aperto.");
            return;
        }
        motore_->LoadSettings();
        for (const clsString* cartella : {&valori.Archivi, &valori.Net, &valori.Priv, &valori.Logs, &valori.Backup,
                                          &valori.Moduli, &valori.Flussi, &valori.Fascicoli}) {
            if (cartella->IsEmpty() || !QDir().mkpath(ToQt(*cartella))) {
                Informa(clsString("Non posso creare la cartella \"") + *cartella +
                        "\": il programma non viene aperto.");
                return;
            }
        }
        motore_->ResetEngineFiles();
        if (!ScriviTimbroSetup()) {
            Informa(clsString("Non posso salvare l'impostazione Setup nella cartella ") + cartellaImpostazioni +
                    ": il programma non viene aperto.");
            return;
        }
        if (!OkAutomatico && Domanda(clsString("Apro ") + NomeApplicazione() + "?") != vcl::IDYES) {
            Close();
            return;
        }
        AvviaApplicazione();
        Close();
    } catch (...) {
        // The form stays open; what was written stays written.
        vornbase::TracciaEccezione("TfrmMainQuarnevolo::cmdOkClick");
    }
}

void TfrmMainQuarnevolo::AvviaApplicazione()
{
    const std::string cartella = condavero::CartellaProgramma();
    std::string programma = ProgrammaApplicazione(cartella, NomeApplicazione().ToStdString());
    if (programma.empty())
        programma = cartella + NomeApplicazione().ToStdString();
    if (!QProcess::startDetached(ToQt(programma), QStringList()))
        Informa(clsString("Non trovo il programma ") + clsString::FromStdString(programma));
}

void TfrmMainQuarnevolo::ScegliCartella(vcl::TEdit* edit, const clsString& caption)
{
    QString cartella = edit->Text();
    if (vcl::SelectDirectory(ToQt(caption), QString(), cartella))
        edit->SetText(cartella);
}

void TfrmMainQuarnevolo::cmdSetArcClick()
{
    ScegliCartella(txtArchivi, clsString("Cartella contenente gli Archivi di ") + NomeApplicazione());
}

void TfrmMainQuarnevolo::cmdSetPrivClick()
{
    ScegliCartella(txtPriv, clsString("Cartella temporanea locale"));
}

void TfrmMainQuarnevolo::cmdSetNetClick()
{
    ScegliCartella(txtNet, clsString("Cartella per la condivisione dell'accesso agli archivi"));
}

void TfrmMainQuarnevolo::cmdCartellaBackupClick()
{
    ScegliCartella(txtBackup, clsString("Cartella per il backup automatico degli archivi"));
}

void TfrmMainQuarnevolo::cmdImpostaInLocaleClick()
{
    condavero::clsMouseWait attesa;
    if (Domanda(clsString("Questa funzione imposta il programma per il normale uso in locale.")) != vcl::IDYES)
        return;
    const QString base = ToQt(CartellaBaseApplicazione(NomeApplicazione()));
    txtArchivi->SetText(base + QStringLiteral("Archivi"));
    txtPriv->SetText(base + QStringLiteral("Priv"));
    txtNet->SetText(base + QStringLiteral("Net"));
    cmdOk->SetFocus();
}

void TfrmMainQuarnevolo::cmdImpostaInReteClick()
{
    condavero::clsMouseWait attesa;
    if (Domanda(clsString("Questa funzione imposta il programma per l'uso in rete. Si dovranno preventivamente "
                          "condividere le cartelle archivi e per il lavoro in rete. Conferma solo se sei sicuro.")) !=
        vcl::IDYES)
        return;
    QString server = QStringLiteral("Server");
    if (!vcl::InputQuery(QStringLiteral("Nome del Server"), QString::fromUtf8("Non usare nè barre nè spazi"), server))
        return;
    // The shared folders of the server are mounted under a root of their own (a setting).
    const QString radice = ToQt(applicazione_->ReadSetting(clsString("RadiceRete"), clsString("/mnt")));
    const QString cartella = radice + u'/' + server + u'/' + ToQt(NomeApplicazione()) + u'/';
    txtArchivi->SetText(cartella + QStringLiteral("Archivi"));
    txtNet->SetText(cartella + QStringLiteral("Net"));
    cmdOk->SetFocus();
}

void TfrmMainQuarnevolo::AvanzaBarra(bool azzera)
{
    if (azzera || bar->Position() >= bar->maximum())
        bar->SetPosition(bar->minimum());
    else
        bar->SetPosition(bar->Position() + 1);
}

bool TfrmMainQuarnevolo::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panNav && event->type() == QEvent::MouseButtonDblClick) {
        vcl::Guarded(this, [this] { panNavDblClick(); });
        return true;
    }
    return vcl::TForm::eventFilter(watched, event);
}
