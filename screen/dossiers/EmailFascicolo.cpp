/*
 * Builds the e-mails of a dossier and either sends them or writes a list of what would go out.
 * InviaEmailFascicolo queries the documents without a recipient and then the recipient rows, folds
 * the latter into one clsMailCF per recipient, packs the common documents and hands the result to
 * SpedisciEmailDestinatari, which adds each recipient's own documents. Attachments pass between
 * the functions as one string of paths joined by '|', empty when there are none. The same archiver
 * serves the common zip and then the personal ones, one after the other.
 */
#include "screen/dossiers/EmailFascicolo.h"

#include "engine/routines/UtilitaFascicoli.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDialogs.h"
#include "engine/common/UtilFiles.h"
#include "engine/common/clsVCLApplication.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "screen/dossiers/InvioFascicolo.h"
#include "screen/dossiers/ZipFascicolo.h"
#include "engine/platform/db/DbError.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "engine/platform/zip/ZipWriter.h"

#include "engine/VornBase/clsXML.h"

#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <map>

using vornbase::clsString;

namespace {

std::string Id(int id)
{
    return std::to_string(id);
}

// The separator is added only when both sides hold text, so "a" joined with nothing stays "a" and
// an empty list leaves no stray '|'.
void Appendi(clsString& allegati, const clsString& altro)
{
    if (allegati.Length() > 0 && altro.Length() > 0)
        allegati += clsString("|");
    allegati += altro;
}

bool Esiste(const clsString& percorso)
{
    std::error_code errore;
    // With the error_code overload a path that cannot be examined gives false instead of an
    // exception; a folder counts as missing too.
    return std::filesystem::is_regular_file(percorso.ToUtf8().Text(), errore);
}

void RimuoviFile(const clsString& percorso)
{
    std::error_code errore;
    // A file that is already gone or cannot be removed is passed over in silence, since the error
    // code is not looked at.
    std::filesystem::remove(percorso.ToUtf8().Text(), errore);
}

// The file names of the attachments, for the log: never their folders, never the password.
clsString NomiAllegati(const clsString& allegati)
{
    clsString nomi;
    const vornbase::clsCStrings parti = vornbase::clsCStrings::InitSplit(allegati, '|');
    for (int i = 0; i < parti.Count(); ++i) {
        const std::string percorso = parti.GetValue(i).ToStdString();
        // Both kinds of slash are accepted, and a path without one is taken whole:
        // "C:\doc\a.pdf|/tmp/b.pdf" becomes "a.pdf, b.pdf".
        const std::size_t barra = percorso.find_last_of("/\\");
        if (nomi.Length() > 0)
            nomi += clsString(", ");
        nomi += clsString(percorso.substr(barra == std::string::npos ? 0 : barra + 1).c_str());
    }
    return nomi;
}

void ScriviLog(int idFascicolo, const clsString& comandi, const clsString& esito)
{
    // Id 0 stands for no dossier, so there is no log to write to.
    if (idFascicolo == 0)
        return;
    RegistraLogFascicolo(idFascicolo, comandi, esito);
}

// The recipient's own documents: a "P" zip with an archiver (none when nothing could be added), else the paths.
clsString AllegatiPersonali(zipfile::ZipWriter* zip, int idFascicolo, const clsMailCF& mail)
{
    if (mail.DocumentiPersonali.Count() == 0)
        return clsString();
    if (zip == nullptr)
        return mail.DocumentiPersonali.GetText(clsString("|"));
    const clsString nome = CreaZipFascicolo(*zip, clsString("P"), idFascicolo, 0, clsString());
    if (nome.Length() == 0)
        return clsString();
    const int aggiunti = AggiungiFileZip(*zip, mail.DocumentiPersonali);
    // Close is tried only when something was added, and its failure also leads to the cleanup
    // below: the name is returned only for a finished archive.
    if (aggiunti > 0 && zip->Close())
        return nome;
    // The unfinished archive is given up before its file is deleted from the disk.
    zip->Discard();
    RimuoviFile(nome);
    return clsString();
}

// The first of the recipient's own documents that is missing; empty when all are there.
clsString DocumentoMancante(const clsMailCF& mail)
{
    for (int i = 0; i < mail.DocumentiPersonali.Count(); ++i)
        if (!Esiste(mail.DocumentiPersonali.GetValue(i)))
            return mail.DocumentiPersonali.GetValue(i);
    return clsString();
}

}  // namespace

// The loop ends at the first failure because risultato is part of its condition; e-mails sent
// before that stay sent and logged. richiesta is cleared once and then passed to each SendMail
// call, while log is only appended to, so it keeps the steps that led to a failure.
bool SpedisciEmailDestinatari(int idFascicolo, zipfile::ZipWriter* zip, const clsString& server,
                              const clsString& utente, const clsString& password, const clsString& mittente,
                              const clsString& oggetto, const clsString& testo, const ElencoMailCF& mails,
                              const clsString& allegatiComuni, vornbase::clsXML& richiesta, clsString& log,
                              bool soloElenco)
{
    richiesta.Clear();
    vornbase::clsCStrings righe;
    int righeSpedite = 0;
    int destinatari = 0;
    bool risultato = true;
    const int n = static_cast<int>(mails.size());
    for (int i = 0; i < n && risultato; ++i) {
        const clsMailCF& mail = *mails[static_cast<std::size_t>(i)];
        condavero::MostraAvanzamento(clsString("") + (i + 1) + "/" + n + " -> " + mail.IndirizzoEMail);
        log += clsString("email -> ") + mail.IndirizzoEMail + "\n";
        // The log line just written, with nothing after its arrow, is the only trace of a
        // recipient without an address; risultato is left as it is.
        if (mail.IndirizzoEMail.Length() == 0)
            continue;
        const clsString mancante = DocumentoMancante(mail);
        if (mancante.Length() > 0) {
            // Sent without its own document, the recipient would get the common ones only, and nobody would know.
            log += clsString("documento mancante: ") + mancante + "\n";
            // The list notes the gap and goes on, so one pass shows the gaps of all recipients
            // with an address, while a real dispatch stops at the first.
            if (soloElenco) {
                righe.Add(new clsString(clsString("\tmanca il documento\t") + mancante));
                continue;
            }
            risultato = false;
            break;
        }
        // A fresh copy for each recipient: personal documents appended to a shared string would
        // reach the recipients that follow.
        clsString allegati = allegatiComuni;
        // This runs before the listing branch, so with an archiver the personal zips are created
        // for the list as well, and their names appear in it.
        Appendi(allegati, AllegatiPersonali(zip, idFascicolo, mail));
        if (soloElenco) {
            clsString riga;
            // The password is not among the listed values and so does not reach the file. Empty
            // values are skipped together with their tab, which shifts the columns: without a user
            // name the sender comes second.
            for (const clsString* valore : std::initializer_list<const clsString*>{&server, &utente, &mittente, &mail.IndirizzoEMail, &oggetto, &testo,
                                            &allegati})
                if (valore->Length() > 0)
                    riga += clsString("\t") + *valore;
            righe.Add(new clsString(riga));
            righe.Add(new clsString(clsString::Repeat('-', 37)));
            continue;
        }
        clsString risposta;
        const vornbase::clsCStrings parti = vornbase::clsCStrings::InitSplit(allegati, '|');
        vornbase::clsCStrings elenco;
        // Empty parts are dropped, so an e-mail without attachments passes an empty list and not a
        // blank path.
        for (int k = 0; k < parti.Count(); ++k)
            if (parti.GetValue(k).Length() > 0)
                elenco.Add(new clsString(parti.GetValue(k)));
        condavero::clsVCLApplication* app = condavero::clsVCLApplication::Application();
        // Without an application object nothing is sent and the e-mail counts as failed, with
        // risposta left empty.
        const bool spedita = app != nullptr && app->SendMail(server, utente, password, mittente, mail.IndirizzoEMail,
                                                             clsString(), clsString(), oggetto, testo, elenco,
                                                             richiesta, risposta);
        if (!spedita) {
            log += risposta + "\n";
            risultato = false;
            break;
        }
        // Written right after the sending, so that a failure at a later recipient cannot cost this
        // one its entry.
        ScriviLog(idFascicolo, clsString("email -> ") + mail.IndirizzoEMail + " [" + NomiAllegati(allegati) + "]",
                  risposta);
        // Count() is the number of recipient rows merged into this e-mail, not of its attachments:
        // three rows add 3 to the final message even when their documents travel in one zip.
        righeSpedite += mail.Count();
        ++destinatari;
    }
    if (soloElenco) {
        // Without an engine there is no private folder and the list is dropped; the file is opened
        // only after it was saved.
        const clsString file = sqlEngine != nullptr ? sqlEngine->PrivateFolder() + "/ElencoMail.txt" : clsString();
        if (file.Length() > 0 && righe.SaveToFile(file, clsString("\r\n"), true))
            condavero::ApriConShellStr(file, clsString());
        return risultato;
    }
    if (destinatari > 0 && risultato)
        condavero::MostraMessaggio(clsString("Ho spedito ") + righeSpedite + " documenti a " + destinatari +
                                       " destinatari.",
                                   false, false);
    else
        condavero::MostraMessaggio(clsString("Errore nell'invio delle email!"), true, false);
    return risultato;
}

// The left join with the tests for null keeps contents that have no recipient row, and also those
// whose row names neither a person nor a supplier. Several such rows return the same content
// several times; the caller drops the repeats. The test "Ordine is not null" is false for contents
// without an order, which therefore come first.
std::string SqlDocumentiComuni(int idFascicolo)
{
    return "select ContenutiFascicolo.Tipo,ContenutiFascicolo.Ordine,ContenutiFascicolo.idContenutoFascicolo,"
           "ContenutiFascicolo.Documento from ContenutiFascicolo left join DestinatariFascicolo on "
           "ContenutiFascicolo.idContenutoFascicolo=DestinatariFascicolo.idContenutoFascicolo where "
           "ContenutiFascicolo.idFascicolo=" +
           Id(idFascicolo) +
           " and DestinatariFascicolo.idPersona is null and DestinatariFascicolo.idFornitore is null and "
           "ContenutiFascicolo.Tipo=0 order by (ContenutiFascicolo.Ordine is not null),ContenutiFascicolo.Ordine,ContenutiFascicolo.idContenutoFascicolo";
}

// Supplier ids are negated, so that person 12 and supplier 12 arrive as 12 and -12 and do not
// merge into one e-mail. A union needs the same number of columns in both halves, which the ' '
// values provide for the supplier side. The left joins keep a recipient row even when its person,
// supplier or content is not found. sqlEngine has to exist before the call, as it supplies part of
// the ordering.
std::string SqlDestinatariEmail(int idFascicolo)
{
    const std::string contenuti =
        "ContenutiFascicolo.Ordine as Ordine,ContenutiFascicolo.idContenutoFascicolo as idContenutoFascicolo,"
        "ContenutiFascicolo.Documento as Documento,idDestinatarioFascicolo";
    const std::string join = " left join ContenutiFascicolo on "
                             "DestinatariFascicolo.idContenutoFascicolo=ContenutiFascicolo.idContenutoFascicolo";
    // Both databases refuse table names in the order of a union: it names the output columns.
    return "select distinct DestinatariFascicolo.idPersona as idRecord,Persone.Nominativo as Nome,Persone.EMail,"
           "Persone.Indirizzo,Persone.Indirizzo2,Persone.CAP,Persone.Comune,Persone.Provincia,Persone.idNazione,"
           "Persone.Telefono,Persone.Telefono2,Persone.EMail2,Persone.PEC,Persone.TipoInvio1,Persone.TipoInvio2,"
           "Persone.TipoInvio3," +
           contenuti +
           " from DestinatariFascicolo left join Persone on DestinatariFascicolo.idPersona=Persone.idPersona" + join +
           " where DestinatariFascicolo.idPersona is not null and DestinatariFascicolo.idFascicolo=" +
           Id(idFascicolo) +
           " union all select distinct -DestinatariFascicolo.idFornitore as idRecord,Fornitori.Ditta as Nome,"
           "Fornitori.EMail,Fornitori.Indirizzo,Fornitori.Indirizzo2,Fornitori.CAP,Fornitori.Comune,"
           "Fornitori.Provincia,Fornitori.idNazione,Fornitori.Telefono,Fornitori.Telefono2,Fornitori.EMail2,"
           "Fornitori.PEC,' ' as TipoInvio1,' ' as TipoInvio2,' ' as TipoInvio3," +
           contenuti +
           " from DestinatariFascicolo left join Fornitori on DestinatariFascicolo.idFornitore=Fornitori.idFornitore" +
           join + " where DestinatariFascicolo.idFornitore is not null and DestinatariFascicolo.idFascicolo=" +
           Id(idFascicolo) + " order by Nome," + sqlEngine->SqlNullsFirst("Ordine") + ",idContenutoFascicolo,idRecord";
}

bool InviaEmailFascicolo(TfrmPasswordFascicolo& form, db::TDataSet* fascicolo, bool pec)
{
    const bool comprimi = form.ckZIP->Checked();
    const int id = GetFieldAsInt(fascicolo, "idFascicolo");
    if (id == 0)
        return false;
    // Names from an earlier run are dropped; the list is filled again below, one name per
    // recipient, in the order of the e-mails.
    form.ElencoDestinatari.Clear();
    try {
        const clsString server = condavero::FromQtString(form.cmbHost->currentText());
        int posizione = 0;
        // Only the token up to the colon is tested; the complete text, with whatever follows the
        // colon, is what goes to the sender later.
        clsString nomeServer = server.NextToken(':', posizione, true);
        if (nomeServer.Trim().IsEmpty()) {
            condavero::MostraMessaggio(clsString("Manca il nome del server di posta in uscita!"), true, false);
            return false;
        }
        vornbase::clsCStrings comuni;
        {
            // Each query lives in a block of its own, so its data set is freed before the next
            // step begins.
            std::unique_ptr<db::TDataSet> righe(DbQuery(SqlDocumentiComuni(id), false));
            if (righe == nullptr)
                throw db::EDatabaseError(sqlEngine->LastError());
            for (righe->First(); !righe->Eof(); righe->Next()) {
                const clsString documento = GetFieldAsString(righe.get(), "Documento");
                bool presente = false;
                // The search keeps the order of the query: the first occurrence fixes a document's
                // place and later equal paths are ignored.
                for (int i = 0; i < comuni.Count() && !presente; ++i)
                    presente = comuni.GetValue(i) == documento;
                if (!presente)
                    comuni.Add(new clsString(documento));
            }
        }
        ElencoMailCF mails;
        // mails owns the objects and the map only points to them. The pointers stay valid while
        // the vector grows, because it moves the unique_ptr and not the clsMailCF behind it.
        std::map<int, clsMailCF*> perChiave;
        {
            std::unique_ptr<db::TDataSet> righe(DbQuery(SqlDestinatariEmail(id), false));
            if (righe == nullptr)
                throw db::EDatabaseError(sqlEngine->LastError());
            clsMailCF* corrente = nullptr;
            int precedente = 0;
            for (righe->First(); !righe->Eof(); righe->Next()) {
                const int chiave = GetFieldAsInt(righe.get(), "idRecord");
                // Rows are sorted by name first, so two recipients with the same name can
                // alternate, as in 12, 15, 12. Comparing with the previous key merely saves a
                // lookup; the map is what finds 12 again and prevents a second e-mail to it.
                if (chiave != 0 && chiave != precedente) {
                    precedente = chiave;
                    auto trovata = perChiave.find(chiave);
                    if (trovata == perChiave.end()) {
                        mails.push_back(std::make_unique<clsMailCF>());
                        trovata = perChiave.emplace(chiave, mails.back().get()).first;
                        form.ElencoDestinatari.Add(new clsString(GetFieldAsString(righe.get(), "Nome")));
                    }
                    corrente = trovata->second;
                    condavero::MostraAvanzamento(clsString("Invia a: ") + GetFieldAsString(righe.get(), "Nome"));
                    // Without pec the text starts empty, so EMail is taken. With pec the PEC
                    // address wins, and EMail steps in only when PEC is blank after trimming.
                    clsString indirizzo = pec ? GetFieldAsString(righe.get(), "PEC") : clsString();
                    indirizzo.Trim();
                    if (indirizzo.IsEmpty()) {
                        indirizzo = GetFieldAsString(righe.get(), "EMail");
                        indirizzo.Trim();
                    }
                    corrente->IndirizzoEMail = indirizzo;
                }
                const int riga = GetFieldAsInt(righe.get(), "idDestinatarioFascicolo");
                if (corrente != nullptr && riga != 0) {
                    // The row id is stored even when Documento is empty, so such a row still
                    // counts in the number reported at the end.
                    corrente->Add(new int(riga));
                    const clsString documento = GetFieldAsString(righe.get(), "Documento");
                    if (documento.Length() > 0)
                        corrente->DocumentiPersonali.Add(new clsString(documento));
                }
            }
        }
        form.barMain->SetPosition(form.barMain->maximum());
        clsString allegati;
        if (comuni.Count() > 0) {
            if (comprimi) {
                const clsString nome = CreaZipFascicolo(form.zip, clsString("C"), id, 0, clsString());
                // The common archive is all or nothing: the number of files added has to equal the
                // number wanted. With 2 out of 3, Close is not tried, allegati stays empty, the
                // partial file is deleted and no e-mail goes out.
                const bool completo = nome.Length() > 0 && AggiungiFileZip(form.zip, comuni) == comuni.Count();
                if (completo && form.zip.Close())
                    allegati = nome;
                // Reached after a successful Close as well, before the same archiver is handed on
                // for the personal zips.
                form.zip.Discard();
                if (allegati.Length() == 0) {
                    if (nome.Length() > 0)
                        RimuoviFile(nome);
                    condavero::MostraMessaggio(clsString("Mancano alcuni documenti comuni, non posso proseguire!"),
                                               true, false);
                    return false;
                }
            } else {
                allegati = comuni.GetText(clsString("|"));
            }
        }
        const clsString mittente = condavero::FromQtString(form.txtEMail->Text());
        const clsString oggetto = GetFieldAsString(fascicolo, "SendSubject");
        const clsString testo = GetFieldAsString(fascicolo, "SendText");
        form.memUtente->SetText(QStringLiteral("invio %1 email...").arg(mails.size()));
        const int risposta = condavero::MostraMessageBox(
            "Vuoi spedire le email?\n\nS\xEC: spedisce effettivamente le email.\n\nNo: riporta solo l'elenco di "
            "ci\xF2 che verrebbe spedito.",
            false, 0x23, std::string());
        vornbase::clsXML richiesta;
        clsString log;
        // Only the answer 6 leads to real sending; with any other value the e-mails are just
        // listed. The null archiver is how the choice not to compress reaches AllegatiPersonali,
        // which then returns plain paths.
        const bool risultato = SpedisciEmailDestinatari(
            id, comprimi ? &form.zip : nullptr, server, condavero::FromQtString(form.txtUser->Text()),
            condavero::FromQtString(form.txtPassword->Text()), mittente, oggetto, testo, mails, allegati, richiesta, log,
            risposta != 6);
        // The log is shown after a listing and after a failure too, so the user sees how far the
        // run came.
        MostraMessaggiRisposta(form, log);
        return risultato;
    } catch (const db::EDatabaseError& errore) {
        // Only database errors end here; other exceptions pass on to the caller.
        condavero::MostraMessaggio(clsString("Errore di connessione:\n\n\"") +
                                       condavero::TestoEccezione(errore) + "\"",
                                   false, false);
        return false;
    }
}
