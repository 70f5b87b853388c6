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
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <vector>

using condavero::FromQt;
using condavero::FromQtString;
using condavero::ToQt;
using vornbase::clsString;

namespace {

constexpr const char* kTitolo = "Quarnevolo";

// A component of a grid spanning `colonne` columns from its own.
struct CellaQuarnevolo {
    condavero::Elemento elemento;
    int riga;
    int colonna;
    int colonne = 1;
};

// A grid whose cells may span columns, `allungata` the row that takes the spare height (-1: none).
condavero::Elemento GrigliaQuarnevolo(std::vector<CellaQuarnevolo> celle, int allungata = -1)
{
    std::vector<condavero::Cella> reticolo;
    for (CellaQuarnevolo& cella : celle)
        reticolo.push_back({cella.riga, cella.colonna, std::move(cella.elemento), cella.colonne});
    return condavero::Reticolo(std::move(reticolo), {.rigaAllungata = allungata});
}

// A caption beside or above a field.
condavero::Elemento Scritta(const char* testo)
{
    return condavero::Componente<QLabel>(nullptr, nullptr,
                                         [testo](QLabel& scritta) { scritta.setText(QString::fromUtf8(testo)); });
}

condavero::Elemento Pulsante(const char* nome, const char* testo, vcl::TButton** membro, std::function<void()> clic,
                             const char* suggerimento = nullptr)
{
    return condavero::Pezzo({condavero::TipoRiga::Comando, nome, testo, {},
                             {.in = membro, .clic = std::move(clic), .suggerimento = suggerimento}});
}

condavero::Elemento CampoTesto(const char* nome, vcl::TEdit** membro)
{
    return condavero::Pezzo({condavero::TipoRiga::Edit, nome, nullptr, {}, {.in = membro}});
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

    condavero::ComponiForm(this, nullptr, condavero::Colonna({
        condavero::Componente<vcl::TPanel>("panNav", &panNav, [](vcl::TPanel& titolo) {
            titolo.SetCaption(QStringLiteral("Impostazione e manutenzione archivi"));
            titolo.setMinimumHeight(36);
        }),
        condavero::Pagine("pagSetup", {
            {"tabArchivi",     "Archivi",     PaginaArchivi()},
            {"tabConnessioni", "Connessioni", PaginaConnessioni()},
        }, {.in = &pagSetup, .allunga = 1, .schede = QTabWidget::South}),
        condavero::Componente<vcl::TMemo>("mem", &mem, [](vcl::TMemo& messaggi) {
            messaggi.SetReadOnly(true);
            messaggi.setMaximumHeight(60);
        }),
    }));
    panNav->installEventFilter(this);

    dlgUnpack.Filter = QStringLiteral("Archivi (*.pack,*.dat)|*.pack;*.dat|Tutti i files (*.*)|*.*");
    dlgTwin.Filter = QStringLiteral("Archivio Twin (*.twin)|*.twin|Tutti i files (*.*)|*.*");

    OnCreate = [this](QObject*) { FormCreate(); };
    OnShow = [this](QObject*) { FormShow(); };
    OnDestroy = [this](QObject*) { FormDestroy(); };
}

condavero::Elemento TfrmMainQuarnevolo::PaginaArchivi()
{
    using enum condavero::TipoRiga;
    std::vector<CellaQuarnevolo> celle;
    const auto cartella = [this, &celle](const char* etichetta, const char* nomeEdit, vcl::TEdit** edit,
                                         const char* nomePulsante, vcl::TButton** pulsante,
                                         void (TfrmMainQuarnevolo::*click)()) {
        const int riga = static_cast<int>(celle.size()) / 3;
        celle.push_back({Scritta(etichetta), riga, 0});
        celle.push_back({CampoTesto(nomeEdit, edit), riga, 1, 3});
        celle.push_back(
            {Pulsante(nomePulsante, "...", pulsante, [this, click] { (this->*click)(); }, "Cerca la cartella"), riga, 4});
    };
    cartella("Cartella degli archivi:", "txtArchivi", &txtArchivi, "cmdSetArc", &cmdSetArc,
             &TfrmMainQuarnevolo::cmdSetArcClick);
    cartella("Cartella locale:", "txtPriv", &txtPriv, "cmdSetPriv", &cmdSetPriv, &TfrmMainQuarnevolo::cmdSetPrivClick);
    cartella("Cartella di rete:", "txtNet", &txtNet, "cmdSetNet", &cmdSetNet, &TfrmMainQuarnevolo::cmdSetNetClick);
    cartella("Cartella di copia:", "txtBackup", &txtBackup, "cmdCartellaBackup", &cmdCartellaBackup,
             &TfrmMainQuarnevolo::cmdCartellaBackupClick);
    celle.insert(celle.end(), {
        {condavero::Pezzo({Casella, "ckCopyBackup", "Copia i Backup", {}, {.in = &ckCopyBackup}}), 4, 1},
        {Scritta("Ora backup"), 5, 1},
        {CampoTesto("txtOraBackup", &txtOraBackup), 6, 1},
        {Scritta("Codice backup remoto"), 5, 2},
        {CampoTesto("txtCodiceBackup", &txtCodiceBackup), 6, 2},
        {Scritta("Codice operatore"), 5, 3},
        {CampoTesto("txtCodiceOperatore", &txtCodiceOperatore), 6, 3},
        {condavero::Pezzo({Comando, "cmdOk", " Salva le modifiche e apri il programma", {},
                           {.in = &cmdOk, .clic = [this] { cmdOkClick(); }, .altezzaMinima = 40}}), 7, 0, 5},
        {condavero::Reticolo({
             {Pulsante("cmdImpostaInLocale", "Imposta in locale", &cmdImpostaInLocale,
                       [this] { cmdImpostaInLocaleClick(); }),
              Pulsante("cmdImpostaInRete", "Imposta in &Rete", &cmdImpostaInRete, [this] { cmdImpostaInReteClick(); })},
             {Pulsante("cmdBackup", "Backup archivi", &cmdBackup, [this] { cmdBackupClick(); }),
              Pulsante("cmdRipristinoArchivi", "Ripristino archivi", &cmdRipristinoArchivi,
                       [this] { cmdRipristinoArchiviClick(); })},
             {Pulsante("cmdCercaArchivi", "Cerca archivi", &cmdCercaArchivi, [this] { cmdCercaArchiviClick(); }),
              Pulsante("cmdAssistenzaRemota", "Assistenza remota", &cmdAssistenzaRemota,
                       [this] { cmdAssistenzaRemotaClick(); })},
         }), 8, 0, 5},
        {condavero::Linea({
             // The log of the archives search, never shown.
             condavero::Componente<vcl::TMemo>("memLog", &memLog, [](vcl::TMemo& log) { log.SetVisible(false); }),
             condavero::Componente<vcl::TProgressBar>("bar", &bar, [](vcl::TProgressBar& avanzamento) {
                 avanzamento.SetMin(0);
                 avanzamento.SetMax(100);
             }, 1),
             condavero::Pezzo({Casella, "ckStop", "stop", {}, {.in = &ckStop}}),
             condavero::Pezzo({Etichetta, "lblDone", "...", {}, {.in = &lblDone}}),
         }), 9, 0, 5},
    });
    return GrigliaQuarnevolo(std::move(celle), 10);
}

condavero::Elemento TfrmMainQuarnevolo::PaginaConnessioni()
{
    using enum condavero::TipoRiga;
    return GrigliaQuarnevolo({
        {Scritta("Nome connessione:"), 0, 0},
        {CampoTesto("txtNomeConnessione", &txtNomeConnessione), 0, 1, 3},
        {Scritta("Stringa di connessione:"), 1, 0},
        {condavero::Pezzo({Righe, "memStringaConnessione", nullptr, nullptr,
                           {.in = &memStringaConnessione, .altezza = 70}}), 1, 1, 3},
        {Pulsante("cmdConnection", "...", &cmdConnection, [this] { cmdConnectionClick(); }), 1, 4},
        {Pulsante("cmdAggiungiConnessione", "aggiungi", &cmdAggiungiConnessione,
                  [this] { cmdAggiungiConnessioneClick(); }), 2, 0},
        {Pulsante("cmdEliminaConnessione", "elimina", &cmdEliminaConnessione,
                  [this] { cmdEliminaConnessioneClick(); }), 2, 1},
        {Pulsante("cmdAggiornaConnessione", "aggiorna", &cmdAggiornaConnessione,
                  [this] { cmdAggiornaConnessioneClick(); }), 2, 2},
        {Pulsante("cmdVerificaConnessione", "verifica", &cmdVerificaConnessione,
                  [this] { cmdVerificaConnessioneClick(); }), 2, 3},
        {Pulsante("cmdPassword", "password", &cmdPassword, [this] { cmdPasswordClick(); }), 2, 4},
        {Pulsante("cmdCreaArchivio", "crea archivio", &cmdCreaArchivio,
                  [this] { cmdCreaArchivioClick(cmdCreaArchivio); }, "crea l'archivio predefinito"), 3, 0},
        {Pulsante("cmdConf", "configura sql", &cmdConf, [this] { cmdOkClick(); }), 3, 1},
        {Pulsante("cmdRiservato", "riservato", &cmdRiservato, [this] { cmdCreaArchivioClick(cmdRiservato); },
                  "crea file twin"), 3, 2},
        {Pulsante("cmdSalva", "salva", &cmdSalva, [this] { cmdOkClick(); }), 3, 3},
        {Scritta("Lista delle connessioni:"), 4, 0},
        {condavero::Componente<vcl::TListBox>("lstConnessioni", &lstConnessioni, [this](vcl::TListBox& elenco) {
             elenco.OnClick = [this](QObject*) { lstConnessioniClick(); };
         }), 5, 0, 5},
        {condavero::Pezzo({Edit, "txtStato", nullptr, {}, {.in = &txtStato, .solaLettura = true}}), 6, 0, 5},
    });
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
    // The tool's traces go beside the program's, in its own log.
    if (!motore_->LogFolder().IsEmpty())
        vornbase::TracciaSuFile((motore_->LogFolder() + "/Quarnevolo.log").SystemPath());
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
