#pragma once
// The rules of chapters, allocation tables, readings, due dates and balance-sheet items of the financial year, and
// the tables password.
#include <string>

namespace db {
class TDataSet;
}

void InizializzaCapitolo(db::TDataSet* dataSet);
// Raises when `ValPro`, `ValAff`, `ValUsu` or `Segno` is missing from the data set.
void ControllaCapitolo(db::TDataSet* dataSet);
// Refuses the deletion unless the user confirms twice the deletion of the chapter's entries of the account.
void CancellaMovimentiCapitolo(db::TDataSet* dataSet);
// The actual readings of the table become a copy of its budget readings.
void CopiaLetturePreventivo(int idTabella);
// The chapter (the first of two for type "R") created for a new table of a personal type, 0 when none.
int CreaCapitoliTabellaPersonale(char tipoTabella, int idTabella);
void RiordinaCapitoli(int idEsercizio);
// Numbers the due dates of the account (0: of every account) by date, from 1.
void RiordinaRate(int idGestione);
// Copies the chapters the user picks from one table of the current year into another, their names marked with a
// suffix, in one statement; true when copied, false when the user stopped or the database refused (its text shown).
bool DuplicaCapitoli();
// Readings rows brought in line with the units and ordered as they are; table below 1: all; type below 0: 0 and 1.
int RiordinaLetture(int idCondominio, int idEsercizio, int idTabella, int tipo);

void InizializzaVoce(db::TDataSet* dataSet);
void InizializzaVoceCE(db::TDataSet* dataSet);
void ControllaVoce(db::TDataSet* dataSet);
// Appends and posts a table row; false on any error.
[[nodiscard]] bool AggiungiTabella(db::TDataSet* dataSet, const std::string& nome, char tipo, const std::string& um, bool fissa);
// The first character of the field's text; 0 when there is none.
char PrimoCarattereCampo(db::TDataSet* dataSet, const std::string& campo);
bool TipoTabellaPersonale(char tipo);
bool TipoTabellaRipartizione(char tipo);
std::string NomeTipoTabella(char tipo);
std::string NomeCompetenza(char tipo);

// True when the allocation tables may be changed: no password set, the one remembered in this session, or the
// one typed. The stored password is kept as a salted hash; one stored in clear is rewritten so.
bool ChiediPasswordTabelle();
// Forgets the password remembered in this session.
void DimenticaPasswordTabelle();
