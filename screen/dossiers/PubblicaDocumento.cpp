/*
 * Turns a print device's pages or a rich text into PDF files in the dossiers folder, then records
 * them in the tables. The id arguments choose the branch: dossier mode appends contents rows and
 * their recipients, web mode appends rows for one portal section. Rows are written only after the
 * PDF step has succeeded, because they carry the file's path. A request with nothing to publish
 * answers true, while a failure is thrown and becomes false at one catch.
 */
#include "screen/dossiers/PubblicaDocumento.h"

#include "engine/common/ServiziApplicazione.h"
#include "engine/state/DataModuli.h"
#include "engine/common/QtText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/DateTime.h"
#include "engine/platform/rtf/Rtf.h"
#include "screen/print/PrintOutput.h"
#include "screen/print/PrinterUtils.h"
#include "screen/print/VornPrinter.h"

#include "engine/VornBase/clsString.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextDocument>
#include <QTextFrame>

#include <climits>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using vornbase::clsString;

int ContatorePubblicazioni = 0;

namespace {

// A missing module gives null just like a missing table, so callers test only the table pointer.
db::TADOTable* Tabella(db::TDataModule* modulo, const char* nome)
{
    return modulo != nullptr ? modulo->FindComponent<db::TADOTable>(nome) : nullptr;
}

// The module name fit for a file name: the base library's cleaning, and no folder separators either, so that the
// file stays in the dossiers folder.
clsString TitoloFile(const clsString& nome)
{
    // The "M" is there only during the cleaning: the last line cuts it off again and the caller
    // puts its own in the file name. A name such as "A/B:C" comes out as "A-B-C".
    std::string titolo = "M" + nome.ToStdString();
    for (char& c : titolo)
        if (c == '/' || c == '\\' || c == ':' || c == '<' || c == '>')
            c = '-';
    clsString pulito = clsString::FromStdString(titolo);
    pulito.ReplaceInvalidFileChars('-');
    return clsString::FromStdString(pulito.ToStdString().substr(1));
}

// Tenths of a millimetre to pixels at 96 per inch, an inch being 254 tenths: a margin of 50 gives
// 50 * 96 / 254, about 18.9 pixels.
double Pixel(int decimi)
{
    return decimi * 96.0 / 254.0;
}

}  // namespace

bool EsportaDocumentoPdf(const QTextDocument& documento, const QString& file)
{
    const rtf::Pagina pagina = rtf::LeggiPagina(documento).value_or(rtf::Pagina{2100, 2970, 50, 50, 50, 50});
    // The margins belong to the root frame, so they are set on a clone and the caller's document
    // keeps its own layout.
    std::unique_ptr<QTextDocument> copia(documento.clone());
    QTextFrameFormat f = copia->rootFrame()->frameFormat();
    f.setLeftMargin(Pixel(pagina.sinistro));
    f.setRightMargin(Pixel(pagina.destro));
    f.setTopMargin(Pixel(pagina.alto));
    f.setBottomMargin(Pixel(pagina.basso));
    copia->rootFrame()->setFrameFormat(f);
    // The page size goes out in millimetres, unlike the margins: 2100 tenths become 210.0.
    return condavero::ExportRichViewToPdf(copia.get(), pagina.larghezza / 10.0, pagina.altezza / 10.0, file);
}

bool PubblicaDocumento(int idFascicolo, int idPersona, int idFornitore, int idSezione,
                       condavero::TVornPrinter* dispositivo, QTextDocument* documento)
{
    try {
        db::TADOTable* contenutiWeb = Tabella(damCondominio, "tblContenuti");
        if (contenutiWeb != nullptr && contenutiWeb->Active())
            RefreshDataSet(contenutiWeb);
        const bool modoFascicolo = idFascicolo != 0 || idFornitore != 0;
        db::TADOTable* fascicoli = Tabella(damCondavero, "tblFascicoli");
        db::TADOTable* contenuti = Tabella(damCondavero, "tblContenutiFascicolo");
        db::TADOTable* destinatari = Tabella(damCondavero, "tblDestinatariAllegatiFascicolo");
        // Both modes check their tables before any file is written. Dossier mode also needs the
        // dossier's row to be found; web mode needs a section above 0.
        if (modoFascicolo) {
            if (fascicoli == nullptr || contenuti == nullptr || destinatari == nullptr ||
                !LocateId(fascicoli, "idFascicolo", idFascicolo))
                return true;
        } else if (idSezione <= 0 || contenutiWeb == nullptr) {
            return true;
        }
        if (sqlEngine == nullptr || (dispositivo == nullptr && documento == nullptr))
            return true;
        const clsString cartella = sqlEngine->DossiersFolder();
        // An existing folder is no error here; one that cannot be created throws and ends in the
        // catch below.
        std::filesystem::create_directories(cartella.SystemPath());

        ++ContatorePubblicazioni;
        const clsString titolo = TitoloFile(dispositivo != nullptr ? dispositivo->IniSection : clsString("DOC"));
        // Title "DOC", dossier 12, no person or supplier and counter 26 give "MDOC_Z12P0F0_", the
        // timestamp, then "_001A.pdf". The counter is cut to its low 16 bits to fit the four hex
        // digits, so it starts over after FFFF.
        const QString nome =
            condavero::ToQt(cartella + "/M" + titolo + "_Z" + idFascicolo + "P" + idPersona + "F" + idFornitore + "_") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('_') +
            QStringLiteral("%1").arg(ContatorePubblicazioni & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper() +
            QStringLiteral(".pdf");

        // Each file with the id of its recipient, 0 for all.
        std::vector<std::pair<int, QString>> files;
        // The device wins when both sources are given; the rich text is then ignored.
        if (dispositivo != nullptr) {
            const bool dividi = idPersona == 0 && idFornitore == 0;
            condavero::TVornPdfOutput pdf;
            pdf.FileName = nome;
            const int esito = dispositivo->PrintAll(&pdf, 0, false, dividi, {}, nullptr);
            // Nothing to print is told apart from a failed print: it leaves with true and stores
            // no row, while a result of 0 or less, or a missing file, throws.
            if (esito == INT_MIN || dispositivo->TotalPages() == 0)
                return true;
            if (esito <= 0 || !QFileInfo::exists(nome))
                throw std::runtime_error("stampa non riuscita");
            if (dividi)
                for (const auto& [record, file] : dispositivo->RecordFiles)
                    files.emplace_back(record, condavero::ToQt(file));
            // Without a split, or when the split gave no record files, the whole print is a single
            // file for recipient 0.
            if (files.empty())
                files.emplace_back(0, nome);
        } else {
            if (!EsportaDocumentoPdf(*documento, nome))
                throw std::runtime_error("PDF non scritto");
            files.emplace_back(0, nome);
        }
        // The device may name the field that receives the recipient's id in dossier mode; a rich
        // text, or a device without "key", uses the person field. Web mode does not read it.
        std::string campo = dispositivo != nullptr ? dispositivo->GetVarStr(clsString("key")).ToStdString() : "";
        if (campo.empty())
            campo = "idPersona";

        // With a person or supplier given, the print is not split, so the list holds one file with
        // recipient 0. The loop then adds no recipient and the block after it adds the single one.
        const bool personale = idPersona != 0 || idFornitore != 0;
        for (const auto& [destinatario, file] : files) {
            if (modoFascicolo) {
                contenuti->Append();
                SetFieldAsInt(contenuti, "idFascicolo", idFascicolo);
                SetFieldAsClsString(contenuti, "Documento", condavero::FromQtString(file));
                SetFieldAsInt(contenuti, "Tipo", personale ? 1 : 0);
                SetFieldAsInt(contenuti, "Ordine", personale ? 1 : 0);
                // The contents row is posted before its recipient is appended, because the
                // recipient row copies its idContenutoFascicolo.
                contenuti->Post();
                if (destinatario != 0) {
                    destinatari->Append();
                    SetFieldAsInt(destinatari, "idFascicolo", idFascicolo);
                    SetFieldAsInt(destinatari, "idContenutoFascicolo",
                                  GetFieldAsInt(contenuti, "idContenutoFascicolo"));
                    SetFieldAsInt(destinatari, campo, destinatario);
                    destinatari->Post();
                }
            } else {
                contenutiWeb->Append();
                SetFieldAsClsString(contenutiWeb, "Titolo", titolo);
                SetFieldAsClsString(contenutiWeb, "NomeFile", condavero::FromQtString(file));
                SetFieldAsId(contenutiWeb, "idPersona", destinatario);
                SetFieldAsInt(contenutiWeb, "idSezione", idSezione);
                // Dossier rows keep just the path, whereas a web row also loads the file into its
                // own field; a file that cannot be loaded stops the loop before this row is
                // posted.
                if (!CaricaCampoDaFile(contenutiWeb, clsString("Documento"), condavero::FromQtString(file)))
                    throw std::runtime_error("file non leggibile");
                SetFieldAsDateTime(contenutiWeb, "Creato", condavero::Adesso().Val);
                SetFieldAsBool(contenutiWeb, "Modificato", true);
                contenutiWeb->Post();
            }
        }
        // The contents table still stands on the row posted in the loop, which is where the id for
        // this recipient comes from.
        if (modoFascicolo && personale) {
            destinatari->Append();
            SetFieldAsInt(destinatari, "idFascicolo", idFascicolo);
            SetFieldAsInt(destinatari, "idContenutoFascicolo", GetFieldAsInt(contenuti, "idContenutoFascicolo"));
            SetFieldAsId(destinatari, "idPersona", idPersona);
            SetFieldAsId(destinatari, "idFornitore", idFornitore);
            destinatari->Post();
        }
        return true;
    } catch (...) {
        return false;
    }
}
