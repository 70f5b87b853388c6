// Backup and restore of the application's archive, the search of old archives, remote assistance and the picture
// of the form.
#include "screen/setuptool/Connessioni.h"
#include "screen/setuptool/FormQuarnevolo.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCollection.h"
#include "engine/VornBase/clsFile.h"
#include "engine/VornBase/package/clsPackage.h"
#include "engine/common/MouseWait.h"
#include "engine/common/ProgressoScaricamento.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "screen/controls/Pictures.h"
#include "engine/data/clsEngineADO.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

using condavero::FromQt;
using condavero::FromQtString;
using condavero::ToQt;
using vornbase::clsString;

namespace {

// The package password: typed masked, kept in capitals; empty when cancelled.
clsString ChiediPassword()
{
    QString password;
    if (!vcl::InputQuery(QStringLiteral("Password?"), QString(), password, true))
        return clsString();
    return FromQtString(password).Upper();
}

}  // namespace

bool TfrmMainQuarnevolo::ApriArchivio()
{
    if (!Applicazione())
        return false;
    std::string stringa = Applicazione()->ReadSetting(clsString("SQL-Server"), clsString()).ToStdString();
    if (stringa.empty())
        stringa = "Provider=SQLite;Data Source=" +
                  (Applicazione()->ReadSetting(clsString("Archivi"), clsString()) + "/condavero.db").ToStdString();
    // The login the tool stored completes the string, as the program does.
    vornbase::clsStrings login;
    if (Applicazione()->UnscrambleToLines(Applicazione()->ReadSetting(clsString("SQL-User"), clsString()), login)) {
        const clsString utente = login.GetValue(clsString("user"));
        const clsString password = login.GetValue(clsString("password"));
        if (!utente.IsEmpty() && !password.IsEmpty())
            stringa = StringaConCredenziali(stringa, utente.ToStdString(), password.ToStdString());
        login.WipeAndClear();
    }
    if (archivio_)
        archivio_->Close();
    archivio_ = std::make_unique<db::TADOConnection>(stringa);
    motore_ = NewEngineADO(stringa);
    sqlEngine = motore_.get();
    motore_->LoadSettings();
    motore_->SetConnection(archivio_.get());
    try {
        archivio_->Open();
    } catch (const std::exception&) {
        archivio_->Close();
        return false;
    }
    return true;
}

void TfrmMainQuarnevolo::cmdBackupClick()
{
    condavero::clsMouseWait attesa;
    const clsString password = ChiediPassword();
    clsString pacchetto;
    if (ApriArchivio())
        pacchetto = motore_->BackupDatabase(clsString(), password, nullptr, nullptr);
    if (archivio_)
        archivio_->Close();
    if (!pacchetto.IsEmpty()) {
        condavero::ApriConShellStr(pacchetto.ExtractFolder(), clsString());
        Informa(clsString("Backup completato.\n\nIl file di backup \xE8 ") + pacchetto);
    } else {
        Informa(clsString("Non posso eseguire il backup!"));
    }
}

void TfrmMainQuarnevolo::cmdRipristinoArchiviClick()
{
    condavero::clsMouseWait attesa;
    const clsString backup = motore_ ? motore_->BackupFolder() : clsString();
    if (!backup.IsEmpty() && QFileInfo(ToQt(backup)).isDir())
        dlgUnpack.InitialDir = ToQt(backup);
    if (!dlgUnpack.Execute(this))
        return;
    const clsString scelto = FromQtString(dlgUnpack.FileName);
    if (Domanda(clsString("Vuoi veramente ripristinare l'archivio, perdendo eventuali dati inseriti successivamente "
                          "alla creazione del file backup?\n\n") +
                scelto) != vcl::IDYES)
        return;
    // The archive replaced is kept, as a backup of its own, before anything of it changes.
    clsString copia;
    if (ApriArchivio())
        copia = motore_->BackupDatabase(clsString("prima_del_ripristino"), clsString(), nullptr, nullptr);
    if (archivio_)
        archivio_->Close();
    if (copia.IsEmpty()) {
        Informa(clsString("Non posso salvare una copia dell'archivio attuale: il ripristino non \xE8 stato eseguito."));
        return;
    }
    // The archive is the database the connection names; "condavero" only when it names none.
    std::string database = motore_->GetDatabaseName();
    if (database.empty())
        database = "condavero";
    if (!motore_->RestoreAskingPassword(scelto, clsString::FromStdString(database))) {
        Informa(motore_->LastRestoreMessage());
        return;
    }
    Informa(clsString("Ripristino completato dal backup ") + scelto +
            ".\n\nL'archivio sostituito \xE8 stato salvato in " + copia);
    txtArchivi->SetText(ToQt(motore_->ArchiveFolder()));
    const clsString radice = Applicazione()->ReadSetting(clsString("RadiceRete"), clsString("/mnt")) + "/";
    const clsString cartella = motore_->ArchiveFolder();
    if (cartella.Left(2) == clsString("\\\\") || cartella.Left(radice.Length()) == radice)
        Informa(clsString("Ripristino completato.  Ricordati di aggiornare la cartella archivi di tutti i computer "
                          "eventualmente in rete (i \"client\")."));
}

void TfrmMainQuarnevolo::cmdCercaArchiviClick()
{
    condavero::clsMouseWait attesa;
    // The packages go under the private folder: the program folder is not the user's to write.
    const clsString uscita = FromQtString(txtPriv->Text()) + "/" + clsString::FromStdString(condavero::CodiceUnivoco());
    QDir().mkpath(ToQt(uscita));
    QString dove;
    if (vcl::SelectDirectory(QStringLiteral("Dove devo cercare gli archivi?"), QString(), dove)) {
        condavero::FileList trovati(true);
        condavero::ElencaFile(trovati, FromQtString(dove), clsString("Condomini.db"), true);
        for (int i = 0; i < trovati.Count(); ++i)
            AvanzaBarra(false);
        vornbase::clsStrings modelli;
        for (const char* modello : {"*.db", "*.mb", "*.px", "*.x??", "*.y??", "*.ini", "*.val"})
            modelli.AddString(clsString(modello));
        for (int i = 0; i < trovati.Count(); ++i) {
            AvanzaBarra(false);
            const clsString cartella = trovati.GetKeyAt(i, clsString()).ExtractFolder();
            memLog->appendPlainText(ToQt(cartella));
            const clsString pacchetto =
                uscita + "/Archivi_" + clsString::FromStdString(condavero::CodiceUnivoco()) + ".dat";
            if (vornbase::clsPackage::Pack(pacchetto, cartella, modelli, 2, clsString(), vornbase::clsCStrings(),
                                           nullptr, nullptr) < 0)
                memLog->appendPlainText(ToQt(clsString("Non posso scrivere ") + pacchetto + "!"));
        }
        Informa(clsString("Ho finito. Ora aprir\xF2 la cartella nella quale si trovano gli archivi compressi."));
        condavero::ApriConShellStr(uscita, clsString());
        Close();
    }
    AvanzaBarra(true);
}

void TfrmMainQuarnevolo::cmdAssistenzaRemotaClick()
{
    if (!applicazione_)
        return;
    // Unavailable is told before any consent; a refused consent says nothing more; any other failure is told
    // here, where no progress is shown.
    if (!condavero::AssistenzaDisponibile(applicazione_->SiteAddress.ToStdString()))
        Informa(clsString("Software di Assistenza non disponibile."));
    else if (!applicazione_->StartRemoteAssistance() && applicazione_->PrivacyAccepted)
        Informa(clsString("Software di Assistenza non disponibile."));
}

void TfrmMainQuarnevolo::panNavDblClick()
{
    const clsString file = condavero::NomeFileTemporaneo("Fendra", "bmp", false);
    condavero::ControlToBmp(this, file);
    condavero::ApriConShellStr(file, clsString());
}
