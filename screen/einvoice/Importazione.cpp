// Import of the invoice files of a folder (XML, signed envelopes, JSON) and of the lots of the outside service.
#include "screen/einvoice/FattureElettroniche.h"
#include "screen/einvoice/ServizioFatture.h"
#include "engine/VornBase/FilePrivato.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsXML.h"
#include "engine/VornBase/fatturapa/FattLettura.h"
#include "engine/state/DataModuli.h"
#include "engine/routines/Testi.h"
#include "engine/common/MouseWait.h"
#include "engine/common/Progress.h"
#include "engine/common/QtText.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/ports/Dialogs.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <openssl/bio.h>
#include <openssl/cms.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

using vornbase::clsString;

namespace {

// Takes the text by value and rewrites that copy in place, so the caller's string keeps its case.
std::string Minuscolo(std::string testo)
{
    // std::tolower is undefined for negative values, and a plain char may be negative for bytes
    // above 127, hence the cast through unsigned char.
    for (char& c : testo)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return testo;
}

// Only the part after the last dot counts: "fattura.xml.P7M" gives "p7m", so a signed envelope is
// not taken for plain XML. A name without a dot gives an empty text.
std::string Estensione(const std::string& nome)
{
    const std::size_t punto = nome.find_last_of('.');
    return punto == std::string::npos ? std::string() : Minuscolo(nome.substr(punto + 1));
}

// A document from outside never brings a document type declaration, however far into the text: its entities could
// grow without bound. Comments and character data sections are passed over; any other "<!" markup counts as one.
bool ConDichiarazioneDiTipo(std::string_view testo)
{
    std::size_t inizio = 0;
    // Each round starts at the next "<!". A comment or data section moves the search past its own
    // end, so a "<!" written inside one is not mistaken for a declaration.
    while ((inizio = testo.find("<!", inizio)) != std::string_view::npos) {
        std::string_view termine;
        if (testo.compare(inizio, 4, "<!--") == 0)
            termine = "-->";
        else if (testo.compare(inizio, 9, "<![CDATA[") == 0)
            termine = "]]>";
        else
            return true;
        const std::size_t fine = testo.find(termine, inizio + 2);
        if (fine == std::string_view::npos)
            return false;
        inizio = fine + termine.size();
    }
    return false;
}

// The reader folds every line feed and tab into one blank: inside the text of an element they become character
// references, which it keeps.
std::string ConAcapoProtetti(const std::string& testo)
{
    std::string out;
    out.reserve(testo.size());
    std::size_t i = 0;
    while (i < testo.size()) {
        const std::size_t chiusa = testo.find('>', i);
        if (chiusa == std::string::npos) {
            out.append(testo, i, std::string::npos);
            break;
        }
        // Markup up to and including its ">" is copied as it stands, line breaks between
        // attributes included; a character reference there would break the tag.
        out.append(testo, i, chiusa + 1 - i);
        const std::size_t aperta = testo.find('<', chiusa + 1);
        const std::size_t fine = aperta == std::string::npos ? testo.size() : aperta;
        const std::string_view pezzo(testo.data() + chiusa + 1, fine - chiusa - 1);
        // A stretch of nothing but blanks is the indentation between elements. It stays as it is,
        // because turned into references it would become text of the parent element.
        if (pezzo.find_first_not_of(" \t\r\n") == std::string_view::npos) {
            out.append(pezzo);
        } else {
            for (std::size_t k = 0; k < pezzo.size(); ++k) {
                // The carriage return of a CR LF pair is dropped and the line feed that follows
                // writes the reference, so one line end gives one "&#10;". A lone carriage return
                // still gives its own.
                if (pezzo[k] == '\r' && k + 1 < pezzo.size() && pezzo[k + 1] == '\n')
                    continue;
                if (pezzo[k] == '\n' || pezzo[k] == '\r')
                    out += "&#10;";
                else if (pezzo[k] == '\t')
                    out += "&#9;";
                else
                    out += pezzo[k];
            }
        }
        // The next round begins at the "<" just found, or at the end of the text, which stops the
        // loop.
        i = fine;
    }
    return out;
}

// Every element the text opens is closed again. The reader keeps what it read of a file cut short, which would
// store an invoice without its last lines or totals.
bool ElementiChiusi(std::string_view testo)
{
    int aperti = 0;
    bool radice = false;
    std::size_t inizio = 0;
    while ((inizio = testo.find('<', inizio)) != std::string_view::npos) {
        std::string_view termine = ">";
        if (testo.compare(inizio, 4, "<!--") == 0)
            termine = "-->";
        else if (testo.compare(inizio, 9, "<![CDATA[") == 0)
            termine = "]]>";
        else if (testo.compare(inizio, 2, "<?") == 0)
            termine = "?>";
        const std::size_t fine = testo.find(termine, inizio + 1);
        // Markup whose end is never found means that the text stops in the middle of it.
        if (fine == std::string_view::npos)
            return false;
        const std::string_view marca = testo.substr(inizio + 1, fine - inizio - 1);
        inizio = fine + termine.size();
        // Comments, data sections, processing instructions and other "<!" markup do not change the
        // depth.
        if (termine != ">" || marca.empty() || marca.front() == '!')
            continue;
        if (marca.front() == '/') {
            // A closing tag before its opening one is refused at once; otherwise "</a><a>" would
            // end at zero and pass.
            if (--aperti < 0)
                return false;
            continue;
        }
        radice = true;
        if (marca.back() != '/')
            ++aperti;
    }
    // Text without a single element, an empty file included, also ends at depth zero, so at least
    // one element is required.
    return radice && aperti == 0;
}

// Both checks run on the text as received, before the line ends are rewritten and the reader sees
// it. On false the document may hold part of a read, so callers clear it.
bool LeggiTestoXml(const std::string& testo, vornbase::clsXML& documento)
{
    if (ConDichiarazioneDiTipo(testo) || !ElementiChiusi(testo))
        return false;
    const std::string protetto = ConAcapoProtetti(testo);
    clsString bytes;
    bytes.AssignBytes(protetto.data(), static_cast<int>(protetto.size()));
    return documento.Parse(bytes) > 0;
}

// The content of a signed envelope read by the CMS reader: DER, or DER in Base64 text.
bool ContenutoBusta(const std::string& bytes, std::string& contenuto)
{
    const auto leggi = [&contenuto](const std::string& der) {
        // The memory BIO reads straight from the bytes of der without copying them, so der must
        // outlive it. The decoded structure owns its data, which lets the BIO be freed before the
        // result is looked at.
        BIO* bio = BIO_new_mem_buf(der.data(), static_cast<int>(der.size()));
        if (bio == nullptr)
            return false;
        CMS_ContentInfo* cms = d2i_CMS_bio(bio, nullptr);
        BIO_free(bio);
        if (cms == nullptr)
            return false;
        // The content pointer belongs to the CMS structure: it is not freed here, and its bytes
        // are copied out before CMS_ContentInfo_free. An envelope with detached content has none,
        // and counts as not read.
        ASN1_OCTET_STRING** dati = CMS_get0_content(cms);
        const bool letto = dati != nullptr && *dati != nullptr && ASN1_STRING_length(*dati) > 0;
        if (letto)
            contenuto.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(*dati)),
                             static_cast<std::size_t>(ASN1_STRING_length(*dati)));
        CMS_ContentInfo_free(cms);
        return letto;
    };
    // The raw bytes are tried first; only when they are not a readable envelope are they decoded
    // from Base64 and tried again. When both fail, contenuto is left untouched.
    if (leggi(bytes))
        return true;
    clsString testo;
    testo.AssignBytes(bytes.data(), static_cast<int>(bytes.size()));
    testo.DecodeBase64();
    return !testo.IsEmpty() && leggi(std::string(testo.Text(), static_cast<std::size_t>(testo.Length())));
}

// The files of the folder itself in the order of the import: XML, then JSON, then signed envelopes.
std::vector<std::string> FileDellaCartella(const std::string& cartella)
{
    std::vector<std::string> elenco;
    std::error_code errore;
    std::vector<std::string> nomi;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& voce : std::filesystem::directory_iterator(cartella, errore)) {
        const std::string nome = voce.path().filename().string();
        if (!nome.empty() && nome[0] != '.' && voce.is_regular_file(errore))
            nomi.push_back(nome);
    }
    // Directory order is unspecified, so the names are sorted to make the order repeatable within
    // each type. With b.xml, a.p7m, c.json and A.XML the result is A.XML, b.xml, c.json, a.p7m.
    std::sort(nomi.begin(), nomi.end());
    for (const char* tipo : {"xml", "json", "p7m"})
        for (const std::string& nome : nomi)
            if (Estensione(nome) == tipo)
                elenco.push_back((std::filesystem::path(cartella) / nome).string());
    return elenco;
}

}  // namespace

void TfrmFattureElettroniche::cmdImportaClick()
{
    // The grid stays disabled through the folder choice and the whole import, and is enabled again
    // also when the choice is cancelled.
    dbg->SetEnabled(false);
    QString cartella;
    const clsString flussi = sqlEngine != nullptr ? sqlEngine->FlowsFolder() : clsString();
    if (vcl::SelectDirectory(QStringLiteral("Cartella nella quale cercare i file XML"),
                             QString::fromUtf8(flussi.ToUtf8().Text()), cartella))
        ImportaCartella(clsString(cartella.toUtf8().constData()).FromUtf8());
    dbg->SetEnabled(true);
}

vornbase::clsCStrings TfrmFattureElettroniche::ImportaCartella(const clsString& cartella)
{
    condavero::clsMouseWait attesa;
    vornbase::clsCStrings messaggi;
    CaricaRiferimenti();
    const std::string percorsoCartella(cartella.ToUtf8().Text());
    vornbase::clsCStrings scartati;
    for (const std::string& percorso : FileDellaCartella(percorsoCartella)) {
        // The count before the file is the index its heading will take. With 4 messages already
        // there, the heading is number 4 and the file's own messages start at 5, where the loop
        // below begins.
        const int prima = messaggi.Count();
        AcquisisciFile(percorso, messaggi);
        // What a file says after its heading (why it was refused, what it added or warns of), with its file.
        const clsString nome = clsString(std::filesystem::path(percorso).filename().string().c_str()).FromUtf8();
        for (int i = prima + 1; i < messaggi.Count(); ++i)
            scartati.AddCopies(nome + ": " + messaggi.GetValue(i), 1);
    }
    // The stored text holds every message, headings included; the log and the trace get only the
    // lines prefixed with the file name.
    SalvaMessaggi(messaggi);
    MostraScartati(scartati);
    if (db::TDataSet* master = Master())
        ReopenDataSet(master);
    return messaggi;
}

// The form's log is filled first, so the reasons are shown even when there is no engine or log
// folder to write a trace in.
void TfrmFattureElettroniche::MostraScartati(const vornbase::clsCStrings& scartati)
{
    if (scartati.Count() == 0)
        return;
    for (int i = 0; i < scartati.Count(); ++i)
        memLog->appendPlainText(condavero::ToQt(scartati.GetValue(i)));
    if (sqlEngine == nullptr || sqlEngine->LogFolder().IsEmpty())
        return;
    // Beside the other traces, where "vedi tracce" looks.
    const std::filesystem::path traccia =
        std::filesystem::path(sqlEngine->LogFolder().ToUtf8().Text()) / "FattureElettroniche.txt";
    // The file is prepared as a private one before the stream opens it for appending. If that
    // fails no line is written, and the path goes to the error trace.
    const bool privato = vornbase::CreaFilePrivato(traccia.string());
    std::ofstream file(traccia, std::ios::app | std::ios::binary);
    for (int i = 0; privato && i < scartati.Count() && file; ++i)
        file << scartati.GetValue(i).ToUtf8().Text() << "\n";
    if (!privato || !file)
        vornbase::TracciaErrore("TfrmFattureElettroniche::MostraScartati", traccia.string());
}

// Chooses the reader by extension, then hands the document to AcquisisciLotto with 0 for both the
// service number and the intermediary, as a file from a folder has neither.
void TfrmFattureElettroniche::AcquisisciFile(const std::string& percorso, vornbase::clsCStrings& messaggi)
{
    const std::string nome = std::filesystem::path(percorso).filename().string();
    const clsString nomeInterno = clsString(nome.c_str()).FromUtf8();
    const clsString percorsoInterno = clsString(percorso.c_str()).FromUtf8();
    condavero::MostraAvanzamento(nomeInterno);
    clsString contenuto;
    // The file is opened with the path in UTF-8 as received, while the messages use the converted
    // one.
    contenuto.LoadFromFile(clsString(percorso.c_str()));
    const std::string bytes(contenuto.Text(), static_cast<std::size_t>(contenuto.Length()));
    vornbase::clsXML documento;
    const std::string tipo = Estensione(nome);
    if (tipo == "json") {
        if (!documento.ParseJson(contenuto))
            documento.Clear();
        // The heading is written here because AcquisisciLotto is not reached. Without it,
        // ImportaCartella would take the reason itself for the heading and leave it out of the
        // log.
        if (documento.ChildCount() == 0) {
            messaggi.AddCopies(clsString("--- Acquisizione di ") + percorsoInterno, 1);
            messaggi.AddCopies(clsString("Non trovo il contenuto XML in questo file."), 1);
            return;
        }
        // Read and stored in the shape of its XML form, so that an array gives one element per item.
        vornbase::clsXML forma;
        vornbase::fatt::FormaXml(documento, forma);
        AcquisisciLotto(forma.ChildAt(0), messaggi, 0, 0, percorsoInterno);
        return;
    }
    if (tipo == "p7m") {
        std::string busta;
        // The second reader is tried only when no content could be taken out of the envelope.
        // Content that was extracted but refused as XML leaves the document empty and does not get
        // there.
        if (ContenutoBusta(bytes, busta)) {
            if (!LeggiTestoXml(busta, documento))
                documento.Clear();
        } else if (!ConDichiarazioneDiTipo(bytes)) {
            documento.LoadFromFile(clsString(percorso.c_str()), true);
        }
    } else if (!LeggiTestoXml(bytes, documento)) {
        // Whatever a refused read left behind is dropped, so AcquisisciLotto receives an empty
        // document rather than part of an invoice.
        documento.Clear();
    }
    AcquisisciLotto(&documento, messaggi, 0, 0, percorsoInterno);
}

// Returns false as soon as one document has an invalid id or is not acquired, but still goes
// through the rest. A lot that is missing or empty only adds a message and returns true.
bool TfrmFattureElettroniche::AcquisisciLottoJson(vornbase::clsXML* documento, vornbase::clsCStrings& messaggi,
                                                  vornbase::clsCInts& acquisiti)
{
    condavero::MostraAvanzamento(clsString("Acquisizione..."));
    vornbase::clsXML* lotto = documento != nullptr && documento->ChildCount() > 0 ? documento->ChildAt(0) : nullptr;
    if (lotto == nullptr) {
        messaggi.AddCopies(clsString("il file non ha il formato previsto"), 1);
        return true;
    }
    if (lotto->ChildCount() == 0) {
        messaggi.AddCopies(clsString("il file non contiene fatture"), 1);
        return true;
    }
    const int totale = lotto->ChildCount();
    condavero::MostraAvanzamento(clsString("Ho scaricato ") + totale + " documenti...");
    CaricaRiferimenti();
    bool risultato = true;
    for (int i = 1; i <= totale; ++i) {
        condavero::MostraAvanzamento(clsString("Documento ") + i + " di " + totale);
        vornbase::clsXML* voce = lotto->ChildAt(i - 1);
        vornbase::clsXML* id = voce->FindChild("id");
        // The service's number of the document, read whole; a document without one is passed over.
        const std::string idTesto = id != nullptr ? id->GetValue().ToStdString() : std::string();
        // The range from 1 to the largest int makes the later cast lossless. A missing or blank id
        // is skipped silently, while a text such as "12a" adds a message and turns the result
        // false.
        const auto progressivoLetto = vornbase::LeggiIntero(idTesto, 1, std::numeric_limits<int>::max());
        if (!progressivoLetto) {
            if (const std::string_view scritto = vornbase::SenzaSpaziAttorno(idTesto); !scritto.empty()) {
                messaggi.AddCopies(
                    clsString("Documento ") + i + ": l'id " + clsString(vornbase::InteroNonValido(scritto).c_str()), 1);
                risultato = false;
            }
            continue;
        }
        const int progressivo = static_cast<int>(*progressivoLetto);
        vornbase::clsXML* xml = voce->FindChild("xml");
        if (xml == nullptr) {
            messaggi.AddCopies(clsString("nel file manca il campo 'xml'"), 1);
            continue;
        }
        // The JSON reader has already decoded the text: the XML is parsed as it stands.
        const clsString testo = xml->GetValue();
        vornbase::clsXML nodo;
        if (!LeggiTestoXml(std::string(testo.Text(), static_cast<std::size_t>(testo.Length())), nodo))
            nodo.Clear();
        vornbase::clsXML* nome = voce->FindChild("filename");
        // One unreadable document skips only itself.
        if (AcquisisciLotto(&nodo, messaggi, progressivo, 3, nome != nullptr ? nome->GetValue() : clsString()))
            acquisiti.AddCopies(progressivo, 1);
        else
            risultato = false;
    }
    return risultato;
}

void TfrmFattureElettroniche::SalvaMessaggi(const vornbase::clsCStrings& messaggi)
{
    // The whole run becomes one text with its messages separated by CR LF.
    SalvaTesto(clsString("2"), messaggi.GetText(clsString("\r\n")));
}
