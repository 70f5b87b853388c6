#pragma once
// The letter macros on a rich-text document: placeholders replaced by the values of a record, the pick lists of the
// macros, the movements table, copying a document into another and the caret at either end.
class QComboBox;
class QString;
class QTextCursor;
class QTextDocument;
class QTextEdit;
class clsMacros;

namespace db {
class TDataSet;
}

// Computes the macros of the table from the data set's current record and replaces every placeholder, without
// regard to case, from the block of the cursor downwards (from the start with `daInizio`). Nothing happens for a
// table that does not exist; an error leaves the document as far as it was filled.
void ValorizzaMacro(clsMacros& macro, QTextCursor& cursore, bool daInizio, int tabella, db::TDataSet* dati);
// The combo box gets the table's name and then its placeholders; it stays empty for a table that does not exist.
void RiempiCombo(const clsMacros& macro, int tabella, QComboBox* combo);
// A text starting with "#" is inserted at the cursor; "[MOVIMENTI]" (any case) inserts the movements table of two
// rows and eight columns, named by the text; anything else inserts nothing. False on an error.
bool TabellaMovimenti(QTextCursor& cursore, const QString& testo);
// The source's content (pictures included) replaces the target's, or is appended to it.
void CopiaDocumento(const QTextDocument& sorgente, QTextDocument& destinazione, bool aggiungi);
// The caret before the first character, or after the last.
bool CursoreInizio(QTextEdit* editor);
bool CursoreFine(QTextEdit* editor);
