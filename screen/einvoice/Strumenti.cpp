// The tools of the e-invoice form: the attachment opened or printed, the document's text, the draft print, the
// traces folder, the compaction of duplicates, the search, the supplier filter and the page change.
#include "screen/einvoice/FattureElettroniche.h"

#include "engine/VornBase/FileSicuro.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/Traccia.h"
#include "screen/app/shell/FabbricaStampe.h"
#include "engine/state/ScelteRegistrazioni.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/ports/Modal.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using vornbase::clsString;

namespace {

// The kinds of attachment the shell is asked to open or print, by the file's own name.
bool TipoAccettato(const std::string& file)
{
    // Only the extension decides, lowered first so that "Scan.PDF" matches ".pdf". A name without
    // one gives an empty string, which matches nothing, and so does a file called just ".pdf",
    // since std::filesystem takes a leading dot as part of the stem.
    std::string estensione = std::filesystem::path(file).extension().string();
    // std::tolower needs a value in the unsigned char range; a plain char above 127 could reach it
    // as a negative number.
    std::transform(estensione.begin(), estensione.end(), estensione.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr const char* accettati[] = {".pdf", ".jpg", ".jpeg", ".bmp", ".png", ".tiff", ".txt", ".rtf"};
    return std::find(std::begin(accettati), std::end(accettati), estensione) != std::end(accettati);
}

// The first file of the folder in name order; empty when there is none.
std::string PrimoFile(const clsString& cartella)
{
    // A directory iterator promises no order, so the paths are collected and sorted to give the
    // same answer on each call. The order is that of the bytes: "10.pdf" comes before "2.pdf", and
    // "Z.txt" before "a.txt".
    std::vector<std::string> file;
    std::error_code errore;
    // A folder that cannot be opened sets errore and yields an iterator already at its end, so it
    // reads like an empty folder.
    if (!cartella.IsEmpty())
        for (const auto& voce : std::filesystem::directory_iterator(cartella.ToUtf8().ToStdString(), errore))
            if (voce.is_regular_file(errore))
                file.push_back(voce.path().string());
    std::sort(file.begin(), file.end());
    return file.empty() ? std::string() : file.front();
}

// Runs one statement of the compaction. DbExecute tells failure by a negative number, so a
// statement that touches no row still counts as done; errore is written only on failure, with the
// engine's last error.
bool EseguiPasso(const std::string& sql, std::string& errore)
{
    if (DbExecute(sql) >= 0)
        return true;
    errore = sqlEngine->LastError();
    return false;
}

}  // namespace

// Opens the attachment with the shell, or prints it when stampa is true. EstraiAllegati is called
// here only when PrimoPdfAllegato gave no path, and the kind is checked on whichever file was
// found before the shell receives it.
void TfrmFattureElettroniche::cmdEsportaPDFClick(bool stampa)
{
    // The PDF first; an invoice without one shows its first attachment of another kind.
    std::string file = PrimoPdfAllegato().ToUtf8().ToStdString();
    if (file.empty())
        file = PrimoFile(EstraiAllegati());
    if (!file.empty() && !TipoAccettato(file))
        return;
    // The overload with an error code keeps a path that cannot be examined from throwing; it
    // counts as no file and ends in the message.
    std::error_code errore;
    if (file.empty() || !std::filesystem::is_regular_file(file, errore)) {
        // \xE8 is the single byte of "è" in the Windows Western code page. A hexadecimal escape
        // takes in every hex digit that follows it, so the space after it matters when these texts
        // are changed.
        condavero::MostraMessaggio(
            clsString("Non c'\xE8 l'allegato nel file XML oppure \xE8 in un formato sconosciuto."), true, false);
        return;
    }
    // A null verb leaves the shell's default action, while "print" asks the program registered for
    // that kind of file to print it.
    condavero::ApriConShellStr(clsString(file.c_str()).FromUtf8(), clsString(), stampa ? "print" : nullptr);
}

// Writes the current invoice's XML, parsed and laid out again as text, to a .txt file in the
// private folder and opens it. Each condition that is not met ends the command before anything is
// written.
void TfrmFattureElettroniche::cmdSalvaXMLClick()
{
    try {
        db::TDataSet* master = Master();
        if (master == nullptr || !master->Active() || master->IsEmpty() || sqlEngine == nullptr)
            return;
        // Only the last extension is dropped: "a.xml.p7m" becomes "a.xml" and the file written is
        // "a.xml.txt". A name made of an extension alone, such as ".xml", is left empty and stops
        // at the check below.
        std::string nome = NomeFilePulito(GetFieldAsString(master, "NomeFile"));
        if (const std::size_t punto = nome.find_last_of('.'); punto != std::string::npos)
            nome.resize(punto);
        const clsString cartella = sqlEngine->PrivateFolder();
        if (nome.empty() || cartella.IsEmpty())
            return;
        clsString testo = GetFieldAsString(master, "xml");
        testo.Trim(' ');
        vornbase::clsXML documento;
        if (documento.Parse(testo) <= 0)
            return;
        const std::filesystem::path file =
            std::filesystem::path(cartella.ToUtf8().ToStdString()) / (nome + ".txt");
        // albero must outlive bytes, which is only a view of its buffer; joining the conversion
        // and the view in one expression would leave the view on a destroyed temporary.
        const clsString albero = documento.ToText().ToUtf8();
        // A file that cannot be written leaves the one there whole and opens nothing.
        const std::string_view bytes(albero.Text(), static_cast<std::size_t>(albero.Length()));
        if (!vornbase::ScriviFileSicuro(file.string(), bytes))
            return;
        condavero::ApriConShellStr(clsString(file.string().c_str()).FromUtf8(), clsString());
    } catch (const std::exception&) {
        // Any failure ends the command silently.
        vornbase::TracciaEccezione("TfrmFattureElettroniche::cmdSalvaXMLClick");
    }
}

void TfrmFattureElettroniche::cmdStampaXMLClick()
{
    ApriStampa(clsString("clsStampaGridFattura"), 0);
}

void TfrmFattureElettroniche::cmdLogClick()
{
    if (sqlEngine != nullptr)
        condavero::ApriConShellStr(sqlEngine->LogFolder(), clsString());
}

// Returns the number of duplicates removed, 0 when there were none, or -1 with the reason in
// errore. The outer transaction is committed only at the end, so each return of -1 leaves it
// uncommitted. sqlEngine is dereferenced at once and must exist.
int CompattaFattureElettroniche(std::string& errore)
{
    errore.clear();
    clsTransaction scope(*sqlEngine);
    condavero::MostraAvanzamento(clsString("1/4 - Pulizia collegamenti a Movimenti. Attendi..."));
    {
        // A failure here is passed over: its savepoint keeps the rest of the work usable.
        clsTransaction pulizia(*sqlEngine);
        if (DbExecute("update FattureElettroniche set idMovimento=NULL where idMovimento not in(select idMovimento "
                      "from Movimenti)") >= 0)
            static_cast<void>(pulizia.Commit());
    }
    // The runs of one service id and one entry: the lowest id stays, each other one goes to the id kept. Only the
    // rows of runs longer than one are read.
    std::vector<std::pair<int, int>> doppie;
    // coalesce puts the invoices without an entry in one group with entry 0, so two of them with
    // the same Progressivo are duplicates too. The loop below depends on this order: the rows of a
    // run must be adjacent, with the lowest id first.
    std::unique_ptr<db::TDataSet> righe(
        DbQuery("select f.idFatturaElettronica,f.Progressivo,f.idMovimento from FattureElettroniche f inner join "
                "(select Progressivo,coalesce(idMovimento,0) as Movimento from FattureElettroniche where "
                "Progressivo<>0 group by Progressivo,coalesce(idMovimento,0) having count(*)>1) g on "
                "f.Progressivo=g.Progressivo and coalesce(f.idMovimento,0)=g.Movimento order by "
                "f.Progressivo,coalesce(f.idMovimento,0),f.idFatturaElettronica",
                true));
    if (righe == nullptr) {
        errore = sqlEngine->LastError();
        return -1;
    }
    int progressivoPrima = 0;
    int movimentoPrima = 0;
    int tenuta = 0;
    const auto intero = [](db::TField* campo) { return campo == nullptr || campo->IsNull() ? 0 : campo->AsInteger(); };
    db::TField* campoId = righe->FieldByName("idFatturaElettronica");
    db::TField* campoProgressivo = righe->FieldByName("Progressivo");
    db::TField* campoMovimento = righe->FieldByName("idMovimento");
    for (; !righe->Eof(); righe->Next()) {
        const int id = intero(campoId);
        const int progressivo = intero(campoProgressivo);
        const int movimento = intero(campoMovimento);
        // With Progressivo 7 and no entry, ids 10, 14 and 20 give: 10 is kept, then the pairs
        // (14,10) and (20,10) are added. A row with Progressivo 7 but entry 3 differs in
        // movimento, so it starts a new run and is kept in its turn.
        if (progressivo != 0 && progressivo == progressivoPrima && movimento == movimentoPrima && tenuta != 0) {
            doppie.emplace_back(id, tenuta);
        } else {
            tenuta = id;
        }
        progressivoPrima = progressivo;
        movimentoPrima = movimento;
    }
    // The query is released before the statements below change the table it read.
    righe.reset();
    if (!doppie.empty()) {
        condavero::MostraAvanzamento(clsString("2/4 - Cancello ") + static_cast<int>(doppie.size()) +
                                     " Fatture duplicate. Attendi...");
        // An entry linked to a duplicate follows the invoice kept (500 at a time: each statement reads every
        // entry); then the duplicates go, 50 at a time.
        const auto elenco = [&doppie](std::size_t da, std::size_t quante, std::string* tenute) {
            std::string ids;
            for (std::size_t i = da; i < std::min(doppie.size(), da + quante); ++i) {
                const std::string doppia = std::to_string(doppie[i].first);
                ids += (ids.empty() ? "" : ",") + doppia;
                if (tenute != nullptr)
                    *tenute += " when " + doppia + " then " + std::to_string(doppie[i].second);
            }
            return ids;
        };
        // This has to come before step 4, which clears every link to an invoice that no longer
        // exists. The case needs no else, because the where clause admits only ids that have a
        // branch of their own.
        for (std::size_t da = 0; da < doppie.size(); da += 500) {
            std::string tenute;
            const std::string ids = elenco(da, 500, &tenute);
            if (!EseguiPasso("update Movimenti set idFatturaElettronica=case idFatturaElettronica" + tenute +
                                 " end where idFatturaElettronica in(" + ids + ")",
                             errore))
                return -1;
        }
        for (std::size_t da = 0; da < doppie.size(); da += 50)
            if (!EseguiPasso("delete from FattureElettroniche where idFatturaElettronica in(" +
                                 elenco(da, 50, nullptr) + ")",
                             errore))
                return -1;
    }
    condavero::MostraAvanzamento(clsString("3/4 - Pulizia delle Righe. Attendi..."));
    // The rows of the invoices just deleted go here, along with any that had lost their invoice
    // earlier.
    if (!EseguiPasso("delete from RigheFattureElettroniche where idFatturaElettronica not in(select idFatturaElettronica "
                "from FattureElettroniche)",
                errore))
        return -1;
    condavero::MostraAvanzamento(clsString("4/4 - Pulizia dei Movimenti. Attendi..."));
    // An entry moved from a duplicate to the invoice kept passes the first statement with its link
    // intact. If it also pointed to a row of the duplicate, that row went in step 3, so the second
    // statement clears the row link.
    if (!EseguiPasso("update Movimenti set idFatturaElettronica=NULL where idFatturaElettronica not in(select "
                "idFatturaElettronica from FattureElettroniche)",
                errore) ||
        !EseguiPasso("update Movimenti set idRigaFatturaElettronica=NULL where idRigaFatturaElettronica not in(select "
                "idRigaFatturaElettronica from RigheFattureElettroniche)",
                errore))
        return -1;
    if (!scope.Commit()) {
        errore = scope.Error();
        return -1;
    }
    return static_cast<int>(doppie.size());
}

// The list is closed while the rows are removed under it and opened again whatever the answer or
// the result. Button 2, the No, is the default, so a hasty Enter deletes nothing.
void TfrmFattureElettroniche::cmdCompattaClick()
{
    condavero::clsMouseWait attesa;
    db::TDataSet* master = Master();
    if (condavero::MostraMessageBox("Questa funzione elimina tutte le Fatture Elettroniche duplicate.\n\nFallo solo "
                                    "se te lo suggerisce un tecnico dell'assistenza!\n\nVuoi proseguire?",
                                    true, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION | vcl::MB_DEFBUTTON2,
                                    std::string()) == vcl::IDYES) {
        if (master != nullptr)
            master->Close();
        std::string errore;
        const int eliminate = CompattaFattureElettroniche(errore);
        if (eliminate < 0)
            condavero::MostraMessaggio(clsString("Compattazione non eseguita, nessuna fattura modificata: ") +
                                           clsString(errore.c_str()),
                                       true, false);
        else if (eliminate > 0)
            condavero::MostraMessaggio(clsString("Ho eliminato ") + eliminate + " Fatture Elettroniche duplicate.",
                                       false, false);
        else
            condavero::MostraMessaggio(clsString("Nessuna Fattura da eliminare."), false, false);
    }
    // Reached after a refusal too; a list that was already closed before the command is opened as
    // well.
    if (master != nullptr && !master->Active())
        master->Open();
    condavero::MostraAvanzamento(clsString("Ok"));
}

void TfrmFattureElettroniche::cmdCercaClick()
{
    const int id = ScegliFatturaElettronica(nullptr, nullptr, clsString());
    // One the list does not show (filtered out) is told by a beep.
    if (id > 0 && !LocateId(Master(), "idFatturaElettronica", id))
        condavero::EmettiBeep();
}

// Works as a switch: with no supplier set it asks for one, otherwise it clears the filter. A
// negative result of the choice is brought to 0, which means no filter, and ckDaRegistrareClick
// runs in both cases.
void TfrmFattureElettroniche::StaticText1Click()
{
    if (idFornitoreFiltro == 0)
        idFornitoreFiltro = std::max(0, ScegliFornitore(nullptr, 0, nullptr, clsString(), true, nullptr, clsString()));
    else
        idFornitoreFiltro = 0;
    ckDaRegistrareClick();
}

void TfrmFattureElettroniche::pagChange()
{
    // Moving the focus or the base class's pagChange may bring control back here; while the flag
    // is up such a call returns at once instead of recursing.
    if (cambioPagina_)
        return;
    cambioPagina_ = true;
    {
        condavero::clsMouseWait attesa;
        if (pag->ActivePage() == tbsRigheFatturaElettronica) {
            // A refresh of the rows that fails costs a beep only, and the rest of the page change
            // goes on.
            try {
                if (db::TDataSet* righe = datRighe_->DataSet(); righe != nullptr && righe->Active())
                    righe->Refresh();
            } catch (const std::exception&) {
                condavero::EmettiBeep();
            }
        }
        if (dbg->isVisible())
            dbg->setFocus();
        AggiornaComandi();
        TfrmMDIScheda::pagChange();
    }
    cambioPagina_ = false;
}

// Sets each command from three facts: a current invoice, a service address and a download in
// progress. During a download cmdStop is enabled, while acquisition, synchronisation and
// compaction are disabled; without an address the first two stay off in any case.
void TfrmFattureElettroniche::AggiornaComandi()
{
    db::TDataSet* master = Master();
    const bool fattura = master != nullptr && master->Active() && !master->IsEmpty();
    const bool servizio = !IndirizzoServizio().IsEmpty();
    for (vcl::TButton* comando : {cmdEsportaPdf, cmdSalvaXml, cmdStampaPdf, cmdStampaBozza})
        comando->SetEnabled(fattura);
    cmdAcquisisci->SetEnabled(servizio && !scaricando_);
    cmdSincronizza->SetEnabled(servizio && !scaricando_);
    cmdStop->SetEnabled(scaricando_);
    cmdCompatta->SetEnabled(master != nullptr && !scaricando_);
    cmdVediTracce->SetEnabled(sqlEngine != nullptr && !sqlEngine->LogFolder().IsEmpty());
    cmdSitoServizio->SetEnabled(true);
    cmdCercaFattura->SetEnabled(true);
}
