#pragma once
// Publishing a print or a letter: its pages written to PDF files in the dossiers folder and stored either as
// contents of a dossier (with their recipients) or as web contents of a portal section.
class QString;
class QTextDocument;

namespace condavero {
class TVornPrinter;
}

// Numbers the PDF files of this process: two files of one second differ by it.
extern int ContatorePubblicazioni;

// Dossier mode with a dossier or a supplier, else web mode with a section above 0; without either nothing happens.
// A page engine's pages are split per recipient when its pages carry records and no single person or supplier is
// given. False only when an error stopped it; what was stored before stays.
bool PubblicaDocumento(int idFascicolo, int idPersona, int idFornitore, int idSezione,
                       condavero::TVornPrinter* dispositivo, QTextDocument* documento);

// The rich text on its own page (A4 with 5 mm margins when it carries none) into a PDF; false when it cannot be
// written.
bool EsportaDocumentoPdf(const QTextDocument& documento, const QString& file);
