#pragma once
// Rich text as RTF: paragraphs with their alignment, and runs with bold, italic, underline, font, size and colour;
// tables with column widths, merged cells, borders per cell side and a name; page size and margins; page breaks;
// PNG and JPEG pictures. Text outside ASCII is written in Windows-1252 (\'xx), anything else as \uN with '?' for
// old readers.
#include <optional>
#include <string>

class QString;
class QTextDocument;
class QTextCursor;
class QTextTable;

namespace rtf {

// Reads the RTF into the document, replacing what it held. On failure the document is left untouched and the
// reason is put into `errore`.
bool LeggiRtf(const std::string& testo, QTextDocument& documento, std::string* errore = nullptr);
// The document as RTF.
std::string ScriviRtf(const QTextDocument& documento);
// The text starts as an RTF document does.
bool IsRtf(const std::string& testo);
// The plain text of an RTF text (lines joined by LF); a text that is not RTF, or not valid, comes back as it is.
std::string TestoSemplice(const std::string& testo);

// Page size and margins in tenths of a millimetre.
struct Pagina {
    int larghezza = 2100;
    int altezza = 2970;
    int sinistro = 200;
    int destro = 200;
    int alto = 200;
    int basso = 200;
    bool operator==(const Pagina&) const = default;
};
// The page set on the document; none when it was never set.
std::optional<Pagina> LeggiPagina(const QTextDocument& documento);
// Keeps the page with the document, so that its RTF carries it.
void ImpostaPagina(QTextDocument& documento, const Pagina& pagina);

// The name a table carries through a save ("[VERSAMENTI]"); empty when it has none.
QString NomeTabella(const QTextTable& tabella);
void ImpostaNomeTabella(QTextTable& tabella, const QString& nome);

// Inserts a PNG or JPEG picture at the cursor, keeping its bytes for the RTF; false, and nothing inserted, when the
// bytes are neither or cannot be read.
bool InserisciImmagine(QTextCursor& cursore, const std::string& dati);

}  // namespace rtf
