/*
 * Wraps the archive engine in a notifying component that keeps the file name, the connection state
 * and the logged-in users. Connecting goes through Reload, which first saves pending changes if
 * AutoSave asks for it and then loads the file. Messages from sources drive the same methods, and
 * the outcome is broadcast to the clients. SaveAs retries and puts copies aside, while TestForSave
 * makes one plain attempt. Saves and exports turn exceptions into false, whereas MergeArchive and
 * DiscardChanges let them through.
 */
#include "screen/VornFerrolo/components/FerroloArchive.h"

#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornBase/Traccia.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace ferrolo {

namespace fs = std::filesystem;
using vornbase::clsString;

namespace {

std::function<int(const clsAvvisoArchivio&)>& Avviso()
{
    // One sender for the whole process, created at first use and therefore independent of
    // initialisation order. It is empty until SetBadArchiveNotice is called, which is why SaveAs
    // tests it.
    static std::function<int(const clsAvvisoArchivio&)> invia;
    return invia;
}

clsString Testo(const std::string& testo)
{
    return clsString::FromStdString(testo);
}

// The file as it is, beside itself under the bad name; a failed copy leaves no part of it.
void MettiDaParte(const std::string& archivio, const std::string& guasto)
{
    std::error_code errore;
    // A copy already present under that name is kept, so repeated failures do not overwrite it.
    if (archivio.empty() || !fs::is_regular_file(archivio, errore) || fs::exists(guasto, errore))
        return;
    if (!fs::copy_file(archivio, guasto, errore))
        fs::remove(guasto, errore);
}

}  // namespace

TFerroloArchive::TFerroloArchive(std::string name)
    : TNotifyComponent(std::move(name)), Key(keys::DefaultArchiveKey()), engine_(std::make_unique<clsArchivio>())
{
    engine_->SetBlobFolder(Testo(BlobFolder));
}

TFerroloArchive::~TFerroloArchive()
{
    // Pending changes are saved when AutoSave asks for it, then the component goes quietly.
    try {
        TestForSave();
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloArchive::~TFerroloArchive");
    }
    // From here on Reload refuses to run and SetConnected sends nothing; the clients hear only the
    // hub's nmDestroying.
    MarkDestroying();
    SetConnected(false);
}

void TFerroloArchive::SetBadArchiveNotice(std::function<int(const clsAvvisoArchivio&)> send)
{
    Avviso() = std::move(send);
}

void TFerroloArchive::SetArchive(const std::string& fileName)
{
    try {
        // Must come before the name changes, because TestForSave writes to archive_.
        TestForSave();
    } catch (...) {
        vornbase::TracciaEccezione("TFerroloArchive::SetArchive");
    }
    // The name is empty while the clients hear nmDisconnected, and the new one is set only
    // afterwards.
    archive_.clear();
    SetConnected(false);
    archive_ = fileName;
}

void TFerroloArchive::SetConnected(bool value)
{
    if (value == connected_)
        return;
    try {
        // Reload(false) does not set the state itself; its error path calls SetConnected(false),
        // which returns at once as connected_ is still false. A connect that fails to load still
        // broadcasts: asked true, state stays false, clients get nmDisconnected.
        connected_ = value && Reload(false);
        if (!Loading && !Destroying())
            Notifier().NotifyKind(connected_ ? nmConnected : nmDisconnected);
    } catch (...) {
        // A connection that fails says so through the state and its notice only.
        vornbase::TracciaEccezione("TFerroloArchive::SetConnected");
    }
}

bool TFerroloArchive::LoadArchive()
{
    if (!engine_)
        return true;
    clsArchivio::clsLoadArchive opzioni;
    // The option set derives from clsString, and that base part carries the blob folder.
    static_cast<clsString&>(opzioni) = Testo(BlobFolder);
    opzioni.key = Key;
    opzioni.recover = Recover;
    opzioni.useSystemTrash = UseSysTrash;
    opzioni.createSystemTables = true;
    // 1 is a loaded archive; a file that is not an archive (7) or a damaged one (0) is not.
    return engine_->LoadArchive(Testo(archive_), opzioni) == 1;
}

bool TFerroloArchive::GetModified() const
{
    return Connesso() && engine_->GetModified();
}

void TFerroloArchive::SetModified(bool value)
{
    // This can only raise the flag: false is ignored.
    if (Connesso() && value && !engine_->GetModified())
        engine_->SetModified();
}

int TFerroloArchive::GetUserRelease() const
{
    // Without a connection the answer is -1, as in GetFerroloRelease; GetIncrementalRelease gives
    // 0 instead.
    if (!Connesso())
        return -1;
    clsString build;
    return engine_->GetUserRelease(build);
}

void TFerroloArchive::SetUserRelease(int release)
{
    if (Connesso())
        engine_->SetUserRelease(release);
}

int TFerroloArchive::GetFerroloRelease() const
{
    return Connesso() ? engine_->GetFerroloRelease() : -1;
}

int TFerroloArchive::GetIncrementalRelease() const
{
    return Connesso() ? engine_->GetIncrementalRelease() : 0;
}

void TFerroloArchive::SetIncrementalRelease(int release)
{
    if (Connesso())
        engine_->SetIncrementalRelease(release);
}

void TFerroloArchive::SetUserId(int index)
{
    userId_ = index;
    if (engine_)
        engine_->SetUserId(index);
}

int TFerroloArchive::GetPeerUserID(const std::string& user) const
{
    // The first entry of that name in login order wins; -1 means none, a value RemoveUser refuses.
    for (const auto& [nome, indice] : peerUsers_)
        if (nome == user)
            return indice;
    return -1;
}

bool TFerroloArchive::IsLogged(const std::string& user, int index) const
{
    // Without the range test, index -1 would match the -1 of an unknown user and report them as
    // logged in.
    return index >= 0 && GetPeerUserID(user) == index;
}

void TFerroloArchive::Log2Tcp(const std::string& text)
{
    if (TcpLog != nullptr && TcpLog->LogConnected())
        TcpLog->SendMessageA(text);
}

bool TFerroloArchive::Reload(bool bSetConnected)
{
    if (!engine_ || Loading || Destroying())
        return false;
    try {
        TestForSave();
        const bool caricato = LoadArchive();
        // If the state already matches, SetConnected returns without a broadcast, so a successful
        // reload of a connected archive sends no nmConnected from here.
        if (bSetConnected)
            SetConnected(caricato);
        return caricato;
    } catch (...) {
        SetConnected(false);
        return false;
    }
}

int TFerroloArchive::DiscardChanges()
{
    if (!Connesso())
        return -1;
    // Loads directly, not through Reload, whose TestForSave could first write the very changes to
    // be dropped.
    return LoadArchive() ? 1 : 0;
}

bool TFerroloArchive::New(const std::string& fileName, const std::string& blobFolder)
{
    if (!engine_)
        return false;
    try {
        SetConnected(false);
        BlobFolder = blobFolder;
        // This name remains if the engine cannot create the file. The real one is set only after
        // success and before SetConnected(true), which loads whatever archive_ names.
        archive_ = "BadArchive.qfa";
        if (!engine_->New(Testo(fileName), Testo(blobFolder), Key, BackupOnSaving))
            return false;
        archive_ = fileName;
        SetConnected(true);
        return connected_;
    } catch (...) {
        return false;
    }
}

bool TFerroloArchive::SaveAs(const std::string& fileName, bool bFlag1, bool bFlag2)
{
    if (!engine_)
        return true;
    try {
        Log2Tcp("save as " + fileName);
        clsString build;
        const int release = engine_->GetUserRelease(build);
        // Three attempts at most. If archive_ is "dati.qfa" and all fail, the copies are
        // dati.qfa.0.bad, dati.qfa.1.bad and dati.qfa.2.bad: they are taken from the current
        // archive, not from fileName. The first success makes fileName the current archive.
        for (int tentativo = 0; tentativo < 3; ++tentativo) {
            if (engine_->Save(Testo(fileName), release, Key, BackupOnSaving, bFlag1, bFlag2, clsString()) != 0) {
                archive_ = fileName;
                return true;
            }
            // The file stays whole under its name (the engine writes aside and renames): a copy is put aside.
            const std::string guasto = archive_ + "." + std::to_string(tentativo) + ".bad";
            MettiDaParte(archive_, guasto);
            // Sent per failed attempt, so up to three times a call, with #ARCHIVE# in the body
            // replaced by the path of the copy. The sender's result does not affect the retries.
            if (HasOption(foNotifyBadArchive) && !NotifyMail.empty() && Avviso())
                Avviso()({NotifyMail, NotifyCC, NotifyHiddenCC, NotifySubject,
                          Testo(NotifyBody).Replaced(clsString("#ARCHIVE#"), Testo(guasto)).ToStdString()});
        }
        return false;
    } catch (...) {
        return false;
    }
}

int TFerroloArchive::CopyToQfa(const std::string& fileName, bool bFlag)
{
    if (!engine_)
        return -1;
    try {
        Log2Tcp("copy to " + fileName);
        return engine_->CopyToQfa(Testo(fileName), bFlag);
    } catch (...) {
        return -1;
    }
}

int TFerroloArchive::MergeArchive(const std::string& fileName, const std::string& tables, bool bVirtual)
{
    if (!engine_)
        return 0;
    // No handler here catches this, so it reaches the caller; without an engine 0 is returned
    // before the flag is looked at.
    if (bVirtual)
        throw std::runtime_error("TFerroloArchive::MergeArchive called with bVirtual=true!");
    return engine_->MergeArchive(Testo(fileName), Testo(tables)) != 0 ? 1 : 0;
}

void TFerroloArchive::EnableDebugLog(int flags)
{
    if (engine_)
        engine_->SetDebugLogMode(flags);
}

int TFerroloArchive::Login(const std::string& user, const std::string&, const std::string&)
{
    if (!engine_)
        return -1;
    const int indice = engine_->Login();
    // The index is stored even when negative, but only a successful login enters peerUsers_, the
    // list GetPeerUserID searches.
    SetUserId(indice);
    if (indice < 0) {
        Log2Tcp("can't login " + user);
    } else {
        peerUsers_.emplace_back(user, indice);
        Log2Tcp("login " + user);
    }
    return indice;
}

bool TFerroloArchive::Save(bool bFlag)
{
    if (!engine_)
        return true;
    try {
        Log2Tcp("save");
        // Here fileName is archive_ itself, so a successful save leaves the name as it was.
        return SaveAs(archive_, false, bFlag);
    } catch (...) {
        return false;
    }
}

bool TFerroloArchive::ExportArchive(const std::string& fileName, const std::string& tables)
{
    if (!engine_)
        return true;
    try {
        Log2Tcp("export");
        // The engine's file name and modified flag are read before the save and handed back after
        // it, so that an export does not take the place of the open archive. archive_ is not
        // touched.
        const clsString proprio = engine_->GetFileName();
        const bool modificato = engine_->GetModified();
        clsString build;
        const int esito = engine_->Save(Testo(fileName), engine_->GetUserRelease(build), Key, BackupOnSaving, false,
                                        false, Testo(tables));
        engine_->RestoreFileName(proprio, modificato);
        return esito != 0;
    } catch (...) {
        return false;
    }
}

bool TFerroloArchive::TestForSave()
{
    // False means either that nothing had to be saved or that the save failed; callers cannot tell
    // which. Unlike SaveAs, this neither retries nor sends a notice.
    if (!Connesso() || !AutoSave || !engine_->GetModified())
        return false;
    try {
        clsString build;
        return engine_->Save(Testo(archive_), engine_->GetUserRelease(build), Key, BackupOnSaving, false, false,
                             clsString()) != 0;
    } catch (...) {
        return false;
    }
}

bool TFerroloArchive::RemoveUser(int index)
{
    // -1 is the "not found" of GetPeerUserID, so removing an unknown name ends here with false. -2
    // stands for all users and empties peerUsers_ below.
    if (!Connesso() || index == -1)
        return false;
    engine_->RemoveUser(index);
    std::erase_if(peerUsers_, [index](const auto& entry) { return index == -2 || entry.second == index; });
    return true;
}

bool TFerroloArchive::RemovePeerUser(const std::string& user)
{
    if (user == "*")
        return RemoveUser(-2);
    return RemoveUser(GetPeerUserID(user));
}

bool TFerroloArchive::IsCorrupted()
{
    // An archive that is not connected counts as corrupted, so true alone does not prove damage.
    return !Connesso() || engine_->IsCorrupted();
}

void TFerroloArchive::NotifyMe(const clsNotifyMessage& message)
{
    try {
        switch (message.Kind) {
        case nmDisconnected:
            SetConnected(false);
            break;
        case nmConnected:
            SetConnected(true);
            // Not passed on: SetConnected has already told the clients the outcome, which may be
            // nmDisconnected.
            return;
        case nmReloaded:
        case nmStructureChanged:
        case nmRefresh:
            Reload(true);
            break;
        case nmDestroying:
            SetConnected(false);
            // This override does not call the base NotifyMe, so it must do the base's unlinking
            // itself, here and for nmRemoveClient.
            Notifier().ForgetSource(message.Sender);
            break;
        case nmRemoveClient:
            Notifier().RemoveClient(message.Sender);
            break;
        default:
            break;
        }
        // Reached by every kind but nmConnected, including those the switch ignores, such as
        // nmDataChanged, so clients further down the chain still hear them.
        Notifier().Notify(message);
    } catch (...) {
        // A notification never raises back into its sender.
        vornbase::TracciaEccezione("TFerroloArchive::NotifyMe");
    }
}

}  // namespace ferrolo
