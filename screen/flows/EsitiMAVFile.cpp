/*
 * Moves MAV flows and bank codes between files and the database. An outcome file is checked line
 * by line, packed into one text field and stored together with what LeggiFlussoEsitiMAV does with
 * it; the export unpacks that field back into a file. A flow already sent can be read again into
 * RigheMav under a new row of the MAV table, and a list of codes can be added to CodiciMAV. Each
 * import reads and checks its file first and writes inside one transaction, so the order of check,
 * question, write and commit must be kept. The current Gestione supplies the idCondominio that the
 * stored rows or the lookups use.
 */
#include "screen/flows/EsitiMAVFile.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/VornBase/cbi/clsMAV.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsCompress.h"
#include "engine/VornBase/FileSicuro.h"
#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/state/ScelteRegistro.h"
#include "engine/common/Messaggio.h"
#include "engine/common/Progress.h"
#include "engine/common/UtilDialogs.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/ADO.h"
#include "screen/platform/vcl/Application.h"
#include "engine/ports/Dialogs.h"
#include "engine/recalc/Ricalcolo.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using vornbase::clsString;

namespace {

// The flow's bytes, written whole or not at all.
bool ScriviByte(const clsString& testo, const clsString& percorso)
{
    // The length is passed explicitly, so the bytes are not cut at a zero byte as a C string would
    // be.
    return vornbase::ScriviFileSicuro(percorso.SystemPath(),
                                      std::string_view(testo.Buffer(), static_cast<std::size_t>(testo.Length())));
}

// Binary mode keeps the line ends and every other byte as they are on disk. A file that cannot be
// opened and one of zero bytes both give an empty text, so a caller that must tell them apart has
// to look at the file itself.
clsString LeggiByte(const clsString& percorso)
{
    std::ifstream in(percorso.SystemPath(), std::ios::binary);
    if (!in)
        return {};
    const std::string byte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return clsString::FromStdString(byte);
}

// The file as the outcomes table keeps it: compressed at level 9, then Base64 without line breaks.
clsString BloccoEsito(const clsString& testo)
{
    // ingresso only borrows the buffer of testo, which must stay alive and unchanged until
    // Compress returns. An empty result means the compression failed, and the caller then stores
    // nothing.
    vornbase::clsCompressLZ lz(9);
    vornbase::clsBufferPointer ingresso;
    ingresso.Data = reinterpret_cast<const std::uint8_t*>(testo.Buffer());
    ingresso.Size = static_cast<std::uint32_t>(testo.Length());
    if (!lz.Compress(ingresso, 2))
        return {};
    // The output is binary and may hold zero bytes, so it is copied by OutputSize. Base64 then
    // makes it fit for a text field.
    clsString blocco = clsString::FromStdString(
        std::string(reinterpret_cast<const char*>(lz.Output.Bytes()), static_cast<std::size_t>(lz.OutputSize)));
    blocco.EncodeBase64();
    return blocco;
}

// The index of the first line with a byte that no flow record carries (a control or non-ASCII byte); -1 when
// every line is plain text. dove gets its column and byte.
int RigaNonStampabile(const vornbase::clsCStrings& linee, std::string& dove)
{
    for (int i = 0; i < linee.Count(); ++i) {
        const clsString* riga = linee.GetItem(i);
        for (int j = 0; riga != nullptr && j < riga->Length(); ++j) {
            // Taken as unsigned, so a byte such as 0xE8 is compared as 232 and printed with two
            // digits rather than as a sign-extended int.
            const auto c = static_cast<unsigned char>(riga->Buffer()[j]);
            // The accepted range is 32 to 126, so a tab is refused too. A byte 0xE8 at j = 4 is
            // reported as "colonna 5: il byte 0xE8", since people count columns from 1; the line
            // index stays zero-based for the caller.
            if (c < 32 || c >= 127) {
                char codice[8];
                std::snprintf(codice, sizeof codice, "0x%02X", c);
                dove = "colonna " + std::to_string(j + 1) + ": il byte " + codice + " non \xE8 un carattere del tracciato";
                return i;
            }
        }
    }
    return -1;
}

// A bank's identification code as the codes table keeps it: 1 to 12 ASCII letters or digits.
bool CodiceBanca(const clsString& codice)
{
    // The empty code is not refused here: the caller skips blank lines before asking. The ranges
    // are written out so that the locale cannot let accented letters in.
    if (codice.Length() > 12)
        return false;
    for (int i = 0; i < codice.Length(); ++i) {
        const char c = codice.Buffer()[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// A database's text, UTF-8, as the messages take it.
clsString TestoUtf8(const std::string& testo)
{
    clsString byte;
    byte.AssignBytes(testo.data(), static_cast<int>(testo.size()));
    return byte.FromUtf8();
}

clsString NomeFile(const clsString& percorso)
{
    return clsString::FromStdString(std::filesystem::path(percorso.SystemPath()).filename().string());
}

}  // namespace

// Undoes BloccoEsito: Base64 first, then the decompression. The decoding works on a copy because
// it changes the string in place, and testo is assigned only on success, so a false result leaves
// the caller's text as it was.
bool TestoEsitoMAV(const clsString& cbi, clsString& testo)
{
    clsString blocco = cbi;
    blocco.DecodeBase64();
    // A block shorter than the compression header cannot be a stored outcome and is refused before
    // the decompressor reads it.
    if (blocco.Length() < static_cast<int>(vornbase::clsCompress::HeaderSize))
        return false;
    vornbase::clsCompressLZ lz(9);
    vornbase::clsBufferPointer ingresso;
    ingresso.Data = reinterpret_cast<const std::uint8_t*>(blocco.Buffer());
    ingresso.Size = static_cast<std::uint32_t>(blocco.Length());
    if (!lz.Uncompress(ingresso))
        return false;
    testo = clsString::FromStdString(std::string(reinterpret_cast<const char*>(lz.Output.Bytes()),
                                                 static_cast<std::size_t>(lz.OutputSize)));
    return true;
}

// Returns the id of the outcome stored, or 0 when nothing was kept.
int ImportaEsitoMAV(const clsString& percorso)
{
    const clsString testo = LeggiByte(percorso);
    if (testo.IsEmpty()) {
        // LeggiByte gives the same empty text for an empty file and for an unreadable one; the
        // size on disk chooses between the two messages. The error code keeps these calls from
        // throwing on a missing file.
        std::error_code errore;
        const bool vuoto = std::filesystem::is_regular_file(percorso.SystemPath(), errore) &&
                           std::filesystem::file_size(percorso.SystemPath(), errore) == 0;
        condavero::MostraMessaggio(clsString(vuoto ? "Il file di esiti \xE8 vuoto: non ho registrato nulla."
                                                   : "Non posso leggere il file di esiti: non ho registrato nulla."),
                                   true, false);
        return 0;
    }
    // The whole file is read and checked before anything is stored.
    const vornbase::clsCStrings linee = vornbase::clsCStrings::InitLines(testo);
    cbi::clsMAV lettore(clsString(""));
    std::string dove;
    int guasta = RigaNonStampabile(linee, dove);
    if (guasta < 0) {
        guasta = lettore.ReadFlow(linee);
        dove = lettore.Refusal;
    }
    if (guasta >= 0) {
        condavero::MostraMessaggio(clsString::FromStdString("Il file di esiti \xE8 danneggiato alla riga " +
                                                            std::to_string(guasta + 1) + (dove.empty() ? "" : ", ") +
                                                            dove + ": non ho registrato nulla."),
                                   true, false);
        return 0;
    }
    if (lettore.CountDispositions() == 0) {
        condavero::MostraMessaggio(clsString("Il file non contiene esiti MAV: non ho registrato nulla."), true,
                                   false);
        return 0;
    }
    // The block is prepared before the transaction opens, so a failed compression has nothing to
    // undo.
    const clsString blocco = BloccoEsito(testo);
    if (blocco.IsEmpty())
        return 0;
    // The outcome and every row it marks paid are kept together, or none of them.
    try {
        clsTransaction scope(*sqlEngine);
        int id = 0;
        {
            // The data set lives in its own block and is gone before LeggiFlussoEsitiMAV works on
            // the same outcome. The new id can be read only after Post, and an id still at 0 is
            // treated below as a failure.
            clsSmartDataSet esiti(std::string("EsitiMAV"), true);
            if (esiti.GetDataSet() == nullptr)
                return 0;
            esiti.Append();
            esiti.SetInt("idCondominio", Gestione.idCondominio);
            esiti.SetDateTime("Ricevuto", condavero::Adesso());
            esiti.SetBool("Elaborato", false);
            esiti.SetBool("Errato", false);
            esiti.SetString("cbi", blocco);
            esiti.Post();
            id = esiti.GetInt("idEsitoMAV");
        }
        // The original text is passed, not the packed block. The rollback comes before the
        // message, so the transaction does not stay open while the user reads it.
        if (id == 0 || LeggiFlussoEsitiMAV(Gestione, id, testo) < 0) {
            scope.Rollback();
            condavero::MostraMessaggio(clsString("Non ho registrato l'esito: ") + sqlEngine->LastError().c_str(),
                                       true, false);
            return 0;
        }
        // A failed commit is thrown so that it ends in the handler below, like an exception raised
        // during the inserts.
        if (!scope.Commit())
            throw std::runtime_error(scope.Error());
        return id;
    } catch (const std::exception& errore) {
        condavero::MostraMessaggio(clsString("Non ho registrato l'esito: ") + condavero::TestoEccezione(errore), true, false);
        return 0;
    }
}

// The file is written only after the block has been decoded in full; a failure there leaves
// percorso untouched.
bool EsportaEsitoMAV(int idEsitoMAV, const clsString& percorso)
{
    const clsString cbi(SelectString("select cbi from EsitiMAV where idEsitoMAV=" + std::to_string(idEsitoMAV)).c_str());
    clsString testo;
    return TestoEsitoMAV(cbi, testo) && ScriviByte(testo, percorso);
}

// Reads a flow already sent and adds its rows to RigheMav. It returns -1 when the flow is
// unreadable or the user does not confirm, otherwise the number of rows added. A database failure
// is undone and then thrown on, so the caller must be ready to catch it.
int RecuperaFlussoInviato(const clsString& percorso)
{
    condavero::MostraAvanzamento(clsString("carico il flusso..."));
    cbi::clsMAV lettore(clsString(""));
    condavero::MostraAvanzamento(clsString("elaboro il flusso..."));
    const int errore = lettore.ReadFlow(vornbase::clsCStrings::InitLines(LeggiByte(percorso)));
    if (errore >= 0) {
        condavero::MostraMessaggio(clsString("Errore nella riga ") + (errore + 1) + " del file di flusso!" +
                                       (lettore.Refusal.empty() ? "" : "\n") + lettore.Refusal.c_str(),
                                   true, false);
        return -1;
    }
    const int totale = lettore.CountDispositions();
    if (condavero::MostraMessageBox("Il file contiene " + std::to_string(totale) +
                                        " disposizioni MAV totali.\n\nProseguo con l'acquisizione delle righe di "
                                        "disposizione?",
                                    false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return -1;
    db::TADOTable* flussi = damEsercizio->FindComponent<db::TADOTable>("tblMAV");
    int idMav = 0;
    int idGestione = 0;
    int fatte = 0;
    std::set<int> persone;
    // The flow and its rows go in whole or not at all: a failure undoes them, and the list forgets the flow.
    std::optional<clsTransaction> scope;
    try {
        const int k = lettore.flows.Count();
        for (int f = 0; f < k; ++f) {
            const cbi::clsFlussoCBI* flusso = lettore.flows.GetAt(f);
            const int n = flusso == nullptr ? 0 : flusso->dispositions.Count();
            for (int i = 0; i < n; ++i) {
                // A disposition of any other type gives null and is passed over, so the rows added
                // can be fewer than the total shown in the question.
                const auto* riga = dynamic_cast<const cbi::clsRigaIncassi*>(flusso->dispositions.GetAt(i));
                if (riga == nullptr)
                    continue;
                condavero::MostraAvanzamento(clsString("flusso N.") + (f + 1) + "/" + k + ": riga " + (i + 1) + "/" +
                                             n);
                // idGestione doubles as the mark that the preparation is done. The first usable
                // row asks for the Gestione, opens the transaction, creates the flow's record and
                // loads the persons; later rows, from other flows of the file too, reuse all of
                // it.
                if (idGestione == 0) {
                    const clsString suffisso = clsString(" (") + riga->description + ")";
                    const int esercizio = ScegliEsercizio(nullptr, nullptr, suffisso, 0, nullptr);
                    const int gestione =
                        esercizio <= 0 ? 0 : ScegliGestione(nullptr, nullptr, suffisso, esercizio, nullptr);
                    if (gestione <= 0 || !Gestione.ImpostaGestioneCorrente(gestione)) {
                        condavero::MostraMessaggio(clsString("Non posso importare le righe, se non specifichi "
                                                             "l'Esercizio e la Gestione!"),
                                                   true, false);
                        break;
                    }
                    idGestione = gestione;
                    scope.emplace(*sqlEngine);
                    if (!flussi->Active())
                        flussi->Open();
                    // The record must be posted before its idMav is read, because each row
                    // inserted below refers to it.
                    flussi->Append();
                    SetFieldAsClsString(flussi, "Descrizione", clsString("Importato da: ") + NomeFile(percorso));
                    flussi->Post();
                    idMav = GetFieldAsInt(flussi, "idMav");
                    // Loading the ids once lets each row test its debtor in memory instead of
                    // running a query of its own.
                    clsSmartDataSet elenco("select idPersona from Persone where idCondominio=" +
                                               std::to_string(Gestione.idCondominio),
                                           false);
                    for (; elenco.GetDataSet() != nullptr && !elenco.Eof(); elenco.Next())
                        persone.insert(elenco.GetInt("idPersona"));
                }
                // The sign is reversed: an amount of 12345 becomes the scaled value -1234500.
                // Widening comes before the product because 30000000 times 100 no longer fits in
                // 32 bits.
                const db::Currency importo = db::Currency::FromScaled(-static_cast<long long>(riga->amount) * 100);
                // A debtor code of another program names no person here: the row stays without one.
                const std::string persona =
                    persone.count(riga->debtorCode) != 0 ? std::to_string(riga->debtorCode) : std::string("null");
                // Without a due date the value stays 0 and is handed to DbDateOrNull like that, so
                // EncodeDateTime never receives the parts of an empty date.
                db::TDateTime scadenza{0};
                if (!riga->dueDate.IsEmpty()) {
                    db::DateParts parti;
                    parti.Year = riga->dueDate.GetYear();
                    parti.Month = riga->dueDate.GetMonth();
                    parti.Day = riga->dueDate.GetDay();
                    scadenza = db::EncodeDateTime(parti);
                }
                // The id carried by the flow goes to idRigaMAVold, apart from the new row's own
                // key. Importo and Netto start with the same amount. A negative result is thrown
                // to reach the handler that undoes the whole flow.
                if (DbExecute("insert into RigheMav(idGestione,idMav,idPersona,idRigaMAVold,Importo,Netto,Scadenza,"
                              "TipoBollettino,TestoRiga) values(" +
                              std::to_string(idGestione) + "," + std::to_string(idMav) + "," + persona + "," +
                              std::to_string(riga->id) + "," + sqlEngine->SqlCurrency(importo) + "," +
                              sqlEngine->SqlCurrency(importo) + "," + DbDateOrNull(scadenza, false) + ",'M'," +
                              sqlEngine->SqlString(riga->description) + ")") < 0)
                    throw std::runtime_error(sqlEngine->LastError());
                ++fatte;
            }
        }
        // scope is still empty when no row got as far as the insert, and then there is nothing to
        // commit.
        if (scope && !scope->Commit())
            throw std::runtime_error(scope->Error());
    } catch (...) {
        // The transaction is dropped first, so that the refresh reads the table without the undone
        // flow. An append still pending is cancelled before that, since the table must be back in
        // browse state.
        scope.reset();
        if (flussi->Active()) {
            if (flussi->State() != db::TDataSetState::dsBrowse)
                flussi->Cancel();
            RefreshDataSet(flussi);
        }
        throw;
    }
    return fatte;
}

bool AumentaProgressivoMAV()
{
    return sqlEngine->RaiseIdentity("RigheMav", "idRigaMav", 40000);
}

// Returns how many new codes were added, which is 0 when all were already known, or -1 when
// nothing was loaded. An unreadable file gives an empty text and ends in the message that there
// are no codes.
int ImportaCodiciMAV(const clsString& percorso)
{
    const vornbase::clsCStrings linee = vornbase::clsCStrings::InitLines(LeggiByte(percorso));
    // Every line is checked before the question: one that is no code refuses the whole file.
    std::vector<clsString> letti;
    for (int i = 0; i < linee.Count(); ++i) {
        clsString codice = *linee.GetItem(i);
        codice.Trim();
        // Blank lines are skipped but still counted by i, so the line number in the message
        // matches the one seen in an editor.
        if (codice.IsEmpty())
            continue;
        if (!CodiceBanca(codice)) {
            condavero::MostraMessaggio(clsString("La riga ") + (i + 1) +
                                           " non \xE8 un codice MAV (da 1 a 12 lettere o cifre): non ho caricato "
                                           "nulla.",
                                       true, false);
            return -1;
        }
        letti.push_back(codice);
    }
    if (letti.empty()) {
        condavero::MostraMessaggio(clsString("Il file non contiene codici MAV."), true, false);
        return -1;
    }
    // This count includes codes already stored or repeated in the file; the closing message may
    // therefore give a smaller one.
    if (condavero::MostraMessageBox("Il file contiene " + std::to_string(letti.size()) +
                                        " codici MAV.\r\n\r\nProseguo?",
                                    false, vcl::MB_YESNOCANCEL | vcl::MB_ICONQUESTION, std::string()) != vcl::IDYES)
        return -1;
    // The known codes are held trimmed and in upper case, so the comparison below ignores case and
    // stray blanks in the table.
    std::set<std::string> presenti;
    {
        clsSmartDataSet elenco("select Codice from CodiciMAV where idCondominio=" +
                                   std::to_string(Gestione.idCondominio),
                               false);
        for (; elenco.GetDataSet() != nullptr && !elenco.Eof(); elenco.Next())
            presenti.insert(elenco.GetString("Codice").Trim().Upper().ToStdString());
    }
    // The codes go in together or not at all.
    int caricati = 0;
    {
        clsTransaction scope(*sqlEngine);
        for (const clsString& codice : letti) {
            // insert tells in one step whether the code is new, and it also catches repeats within
            // the file. With "AB12" stored, a file of "ab12", "CD3" and "cd3" adds only "CD3". The
            // code is saved with the case it has in the file.
            if (!presenti.insert(codice.Upper().ToStdString()).second)
                continue;
            if (DbExecute("insert into CodiciMAV(idCondominio,Codice) values(" +
                          std::to_string(Gestione.idCondominio) + "," + sqlEngine->SqlString(codice) + ")") < 0) {
                condavero::MostraMessaggio(clsString("Non ho caricato alcun codice MAV: ") +
                                               sqlEngine->LastError().c_str(),
                                           true, false);
                // Returning here leaves scope uncommitted, so the codes inserted before the
                // failing one are not kept.
                return -1;
            }
            ++caricati;
        }
        // caricati becomes a true count only once the commit has succeeded, so the message and the
        // refresh of the open table wait until after this block.
        if (!scope.Commit()) {
            condavero::MostraMessaggio(clsString("Non ho caricato alcun codice MAV: ") + TestoUtf8(scope.Error()),
                                       true, false);
            return -1;
        }
    }
    condavero::MostraMessaggio(clsString("Ho caricato ") + caricati + " nuovi codici MAV.", false, false);
    RefreshDataSet(damCondominio->FindComponent<db::TADOTable>("tblCodiciMAV"));
    return caricati;
}
