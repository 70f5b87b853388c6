// The main window's commands on the whole archive and on the program: backup, restore and comparison, indexes,
// archive check, export and import, deletions, update and assistance.
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "screen/app/shell/Fabbrica.h"
#include "screen/app/shell/Conferme.h"
#include "screen/app/shell/FinestraPrincipale.h"
#include "engine/state/Principale.h"
#include "engine/routines/EliminaCondominio.h"
#include "engine/routines/EliminaGestione.h"
#include "engine/routines/EliminaTabella.h"
#include "engine/routines/Manutenzione.h"
#include "engine/routines/Subentri.h"
#include "engine/routines/Trasferimento.h"
#include "engine/routines/UtilitaFascicoli.h"
#include "engine/rules/VerificaArchivio.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/ProgressoScaricamento.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/Driver.h"
#include "engine/platform/db/TextFold.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/VornBase/Traccia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <string>

using comandi::Domanda;
using comandi::Errore;
using comandi::Informazione;
using vornbase::clsString;

namespace {

void ProgressoBackup(void*, int fatti, int totale)
{
    condavero::MostraPercentuale(fatti, totale);
}

// The live database's name: the one the restore replaces.
std::string NomeDatabase()
{
    auto* motore = dynamic_cast<clsEngineADO*>(sqlEngine);
    const std::string nome = motore != nullptr ? motore->GetDatabaseName() : std::string();
    return nome.empty() ? "condavero" : nome;
}

bool Postgres()
{
    const db::TADOConnection* connessione = sqlEngine != nullptr ? sqlEngine->GetConnection() : nullptr;
    return connessione != nullptr && db::FoldText(connessione->ConnectionString).find("postgres") != std::string::npos;
}

std::string ConDatabase(const std::string& stringa, const std::string& database)
{
    std::string risultato;
    for (const auto& [nome, valore] : db::SplitConnectionString(stringa))
        if (nome != "Initial Catalog")
            risultato += nome + "=" + valore + ";";
    return risultato + "Initial Catalog=" + database;
}

// The copy of a package that the comparison reads: an archive file in the temporary folder, or a database of the
// server named after the live one; it is removed when the copy ends.
class CopiaConfronto {
public:
    explicit CopiaConfronto(const clsString& cartella)
    {
        const std::string vivo = sqlEngine->GetConnection()->ConnectionString;
        if (Postgres()) {
            database_ = NomeDatabase() + "_confronto";
            if (sqlEngine->Execute("drop database if exists " + database_) < 0 ||
                sqlEngine->Execute("create database " + database_) < 0) {
                database_.clear();
                return;
            }
            stringa_ = ConDatabase(vivo, database_);
            try {
                db::TADOConnection nuova(stringa_);
                nuova.Open();
                nuova.Execute("create extension if not exists citext");
            } catch (const std::exception&) {
                // The restore then fails on the missing type and says so.
                vornbase::TracciaEccezione("CopiaConfronto::CopiaConfronto");
            }
        } else {
            file_ = (cartella + "/confronto.db").SystemPath();
            QFile::remove(QString::fromStdString(file_));
            stringa_ = "Provider=SQLite;Data Source=" + file_;
        }
        connessione_ = std::make_unique<db::TADOConnection>(stringa_);
        motore_ = NewEngineADO(stringa_);
        motore_->SetConnection(connessione_.get());
    }

    ~CopiaConfronto()
    {
        if (motore_)
            motore_->SetConnection(nullptr);
        if (connessione_)
            connessione_->Close();
        motore_.reset();
        connessione_.reset();
        if (!file_.empty())
            QFile::remove(QString::fromStdString(file_));
        if (!database_.empty() && sqlEngine != nullptr)
            EsitoTollerato(sqlEngine->Execute("drop database if exists " + database_ + " with (force)"),
                           "CopiaConfronto");
    }

    CopiaConfronto(const CopiaConfronto&) = delete;
    CopiaConfronto& operator=(const CopiaConfronto&) = delete;

    bool Pronta() const { return motore_ != nullptr; }
    clsEngineADO& Motore() { return *motore_; }
    std::string Database() const { return database_.empty() ? "confronto" : database_; }

    bool Apri()
    {
        try {
            connessione_->Open();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

private:
    std::string stringa_;
    std::string file_;
    std::string database_;
    std::unique_ptr<db::TADOConnection> connessione_;
    std::unique_ptr<clsEngineADO> motore_;
};

// The proposed export file name: the condominium's name in capitals, every character but an ASCII letter or digit
// as "_".
QString NomeEsportazione(const clsString& nome)
{
    clsString copia = nome;
    std::string testo = copia.Trim().ToStdString();
    for (char& c : testo) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 'a' && u <= 'z')
            c = static_cast<char>(u - 'a' + 'A');
        else if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')))
            c = '_';
    }
    return QString::fromLatin1(testo.c_str());
}

// The right of the support's commands; "*" without operators.
bool DirittoManutenzione()
{
    const clsString diritto =
        Gestione.Rights.Count() == 0 ? clsString("*") : Gestione.Rights.GetValue(clsString("ManutenzioneArchivi"));
    const std::string testo = diritto.ToStdString();
    return testo == "*" || testo.find('W') != std::string::npos || testo.find('w') != std::string::npos;
}

// The backups' folder when it is there, else the private folder's copies: where the restore looks first.
QString CartellaBackup()
{
    const clsString backup = sqlEngine->BackupFolder();
    if (!backup.IsEmpty() && QFileInfo(condavero::ToQt(backup)).isDir())
        return condavero::ToQt(backup);
    return condavero::ToQt(sqlEngine->PrivateFolder() + "/Copie");
}

}  // namespace

bool TfrmMain::RipristinaArchivi(const clsString& destinazione, bool riconnetti)
{
    condavero::clsMouseWait attesa;
    ChiudiAltreFinestre(nullptr);
    if (sqlEngine == nullptr)
        return false;
    vcl::TOpenDialog dlgUnpack;
    dlgUnpack.Filter = QStringLiteral("Pacchetti (*.pack;*.dat)|*.pack;*.dat|Tutti i file (*.*)|*.*");
    dlgUnpack.InitialDir = CartellaBackup();
    dlgUnpack.FileName = dlgUnpack.InitialDir + QStringLiteral("/*.dat");
    if (!dlgUnpack.Execute(this))
        return false;
    const clsString pacchetto = condavero::FromQtString(dlgUnpack.FileName);
    if (!Domanda("Vuoi veramente ripristinare l'archivio, perdendo eventuali dati inseriti successivamente alla "
                 "creazione del file backup?\n\n" +
                     pacchetto.ToStdString(),
                 true))
        return false;
    const bool soloTesto = ShiftSinistro && ShiftSinistro();
    if (destinazione.IsEmpty()) {
        // The archive replaced is kept, as a backup of its own, before anything of it changes.
        clsString copia;
        if (!soloTesto) {
            copia = sqlEngine->BackupDatabase(clsString("prima_del_ripristino"), clsString(), nullptr, nullptr);
            if (copia.IsEmpty()) {
                Errore("Non posso salvare una copia dell'archivio attuale: il ripristino non \xE8 stato eseguito.");
                return true;
            }
        }
        if (riconnetti && damCondavero != nullptr && damCondavero->dbCondavero != nullptr)
            damCondavero->dbCondavero->Close();
        const bool ripristinato =
            sqlEngine->RestoreAskingPassword(pacchetto, clsString(NomeDatabase().c_str()), soloTesto);
        if (ripristinato)
            Informazione("Ripristino completato dal backup " + pacchetto.ToStdString() +
                         ".\n\nL'archivio sostituito \xE8 stato salvato in " + copia.ToStdString());
        else if (!soloTesto)
            Errore(sqlEngine->LastRestoreMessage().ToStdString());
        if (riconnetti)
            ChiudiProgramma();
        bChiusuraInCorso = true;
        return true;
    }
    CopiaConfronto copia(destinazione);
    if (!copia.Pronta()) {
        Errore("Non posso creare la copia per il confronto.");
        return true;
    }
    if (!copia.Motore().RestoreAskingPassword(pacchetto, clsString(copia.Database().c_str())) ||
        !copia.Apri()) {
        Errore(copia.Motore().LastRestoreMessage().ToStdString());
        return true;
    }
    const clsString differenze = ConfrontaArchivi(copia.Motore(), Gestione.idCondominio);
    condavero::MostraMessaggio(differenze.IsEmpty() ? clsString("Nessuna differenza tra l'archivio e la copia.")
                                                    : differenze,
                               false, false);
    return true;
}

void TfrmMain::actRestoreExecute()
{
    RipristinaArchivi(clsString(), true);
}

void TfrmMain::actConfrontaArchiviExecute()
{
    condavero::clsMouseWait attesa;
    const clsString cartella = condavero::CartellaTemporanea(true);
    QDir().mkpath(condavero::ToQt(cartella));
    RipristinaArchivi(cartella, false);
}

void TfrmMain::actBackupExecute()
{
    condavero::clsMouseWait attesa;
    Informazione("Il backup potrebbe richiedere un po' di tempo e Condavero sembrer\xE0 bloccato: premi qui ed "
                 "attendi, grazie.");
    if (condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application())
        app->Speak(clsString("Backup archivi in corso..."), false);
    if (sqlEngine == nullptr)
        return;
    const clsString pacchetto =
        sqlEngine->BackupArchives(false, false, clsString(), &ProgressoBackup, nullptr);
    if (!pacchetto.IsEmpty())
        Informazione("Backup completato.\n\nIl file di backup \xE8 " + pacchetto.ToStdString());
}

void TfrmMain::actBackupFascicoliExecute()
{
    BackupFascicoli();
}

void TfrmMain::actRicreaIndiciExecute()
{
    RicreaIndici();
}

void TfrmMain::actPulisciArchiviExecute()
{
    Informazione("Attenzione: durante la pulizia archivi, tutte le altre eventuali postazioni di lavoro devono uscire "
                 "da Condavero!");
    if (!Domanda("Effettuo la pulizia degli archivi?", false))
        return;
    clsString errori;
    if (VerificaArchivio(&errori))
        Informazione("Pulizia archivi completata");
    else
        condavero::MostraMessaggio(errori.IsEmpty()
                                       ? clsString("Pulizia archivi completata con errori.")
                                       : clsString("Pulizia archivi completata con errori: li trovi in ") + errori,
                                   true, false);
}

void TfrmMain::actInterrogazioniSQLExecute()
{
    ChiudiAltreFinestre(nullptr);
    if (Domanda("Questa funzione va usata solo su esplicita richiesta dell'assistenza!\n\nIl suo utilizzo senza una "
                "guida esperta e certificata pu\xF2 causare gravi perdite e alterazioni dei dati e il blocco del "
                "programma.\n\nVuoi proseguire?",
                false))
        ApriForm(clsString("frmManutenzioneArchivi"));
}

void TfrmMain::actCartelleArchiviExecute()
{
    condavero::clsVCLApplication::StartSetupTool(clsString());
}

void TfrmMain::actEsportaExecute()
{
    Esporta(false);
}

void TfrmMain::actEsportaTuttiExecute()
{
    Esporta(true);
}

void TfrmMain::Esporta(bool tutti)
{
    condavero::clsMouseWait attesa;
    ChiudiAltreFinestre(nullptr);
    condavero::MostraAvanzamento(clsString("Attendi..."));
    vcl::TSaveDialog dlgSaveLgs;
    dlgSaveLgs.Title = QStringLiteral("Esporta condominio (per la codifica UTF-8 tieni premuto Maiusc sinistro)");
    dlgSaveLgs.Filter = QStringLiteral("Archivio condominio (*.qfa)|*.qfa|Tutti i file (*.*)|*.*");
    dlgSaveLgs.DefaultExt = QStringLiteral("qfa");
    dlgSaveLgs.OverwritePrompt = true;
    if (tutti) {
        dlgSaveLgs.FileName = QStringLiteral("Condomini.qfa");
    } else if (damCondavero != nullptr && damCondavero->tblCondomini->Active()) {
        dlgSaveLgs.FileName =
            NomeEsportazione(clsString(damCondavero->tblCondomini->FieldByName("Nome")->AsString().c_str()));
    }
    if (dlgSaveLgs.Execute(this)) {
        bool utf8 = false;
        bool vuoto = false;
        if (ShiftSinistro && ShiftSinistro()) {
            utf8 = Domanda("Codifico il file in UTF8?\n\n(rispondere 'No' se non si \xE8 sicuri)", true);
            vuoto = Domanda("Salvo un archivio vuoto?", true);
        }
        QString file = dlgSaveLgs.FileName;
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".qfa");
        if (EsportaCondominio(condavero::FromQtString(file), tutti ? 0 : Gestione.idCondominio, utf8, vuoto,
                              clsString()))
            Informazione("Esportazione terminata.");
        else
            Errore("Operazione non effettuata!");
    }
    EseguiComando("actCondomini");
}

void TfrmMain::actImportaExecute()
{
    condavero::clsMouseWait attesa;
    ChiudiAltreFinestre(nullptr);
    vcl::TOpenDialog dlgLgs;
    dlgLgs.Title = QStringLiteral("Importa condominio");
    dlgLgs.Filter = condavero::ToQt(clsString("Condom\xECni (*.qfa)|*.qfa|Tutti i file (*.*)|*.*"));
    dlgLgs.DefaultExt = QStringLiteral("qfa");
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (dlgLgs.Execute(this) && QFileInfo::exists(dlgLgs.FileName)) {
        if (app != nullptr)
            app->bAttesa = true;
        if (ImportaCondominio(condavero::FromQtString(dlgLgs.FileName))) {
            AggiornaSubentri(0, 0, 0);
            Informazione("Importazione terminata.");
        } else {
            Errore("Operazione non effettuata!");
        }
        if (app != nullptr)
            app->bAttesa = false;
    }
    if (damCondavero != nullptr)
        RefreshDataSet(damCondavero->tblCondomini);
    if (app != nullptr) {
        app->Speak(clsString(), true);
        app->Speak(clsString("Ho finito!"), false);
    }
}

void TfrmMain::EliminaCondominioExecute()
{
    if (!(ShiftSinistro && ShiftSinistro())) {
        EliminaCondominio(false);
        return;
    }
    if (!DirittoManutenzione()) {
        condavero::MostraInformazione("Non sei abilitato all'uso di \"ManutenzioneArchivi\"");
        return;
    }
    for (int n = 1; n <= 3; ++n)
        if (!Domanda("VUOI ELIMINARE TUTTI I CONDOMINI???\n\nL'ELIMINAZIONE E' IRREVERSIBILE!\n\nrichiesta di "
                     "conferma " +
                         std::to_string(n) + " di 3",
                     true))
            return;
    EliminaCondominio(true);
}

void TfrmMain::EliminaEsercizioExecute()
{
    EliminaEsercizio();
}

void TfrmMain::EliminaGestioneExecute()
{
    EliminaGestione();
}

void TfrmMain::actEliminaTabellaExecute()
{
    EliminaTabella();
}

void TfrmMain::actAggiornaExecute()
{
    condavero::clsMouseWait attesa;
    ChiudiAltreFinestre(nullptr);
    if (AggiornaProgramma())
        Close();
}

void TfrmMain::actInviaArchiviExecute()
{
    InviaArchivi();
}

void TfrmMain::actAssistenzaRemotaExecute()
{
    condavero::clsMouseWait attesa;
    condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
    if (app == nullptr)
        return;
    condavero::ImpostaProgressoScaricamento(
        [this](long long trasferiti, long long totale) { ProgressoDownload(trasferiti, totale); });
    app->StartRemoteAssistance();
    condavero::ImpostaProgressoScaricamento(nullptr);
}

void TfrmMain::ChiusuraGestioneExecute()
{
    Gestione.ChiudiGestione();
}

void TfrmMain::ProgressoDownload(long long trasferiti, long long totale)
{
    if (totale <= 0)
        return;
    barStato->SetMax(static_cast<int>(std::min<long long>(totale, 0x7fffffff)));
    barStato->SetPosition(static_cast<int>(std::min<long long>(trasferiti, 0x7fffffff)));
    const int percentuale = static_cast<int>(trasferiti * 100 / totale);
    if (percentuale == ultimaPercentuale_)
        return;
    condavero::MostraAvanzamento(clsString(("byte trasferiti: " + std::to_string(trasferiti / 1024) + "/" +
                                            std::to_string(totale / 1024) + " Kib - " + std::to_string(percentuale) +
                                            "%")
                                               .c_str()));
    ultimaPercentuale_ = percentuale;
}
