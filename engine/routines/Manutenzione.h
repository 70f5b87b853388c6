#pragma once
// The maintenance commands: sending the archives to the support, converting the print modules' configuration,
// rebuilding the indexes and their script, updating the program; the status of the data modules' tables and the
// program's logo.
#include <string>
#include <vector>

class QPixmap;

// Set while the program closes to be replaced by its update.
extern bool bChiusuraInCorso;

// After the data-transmission consent, backs the archives up and sends them to the support; without the support's
// address the copy stays in its folder and the user is told where.
void InviaArchivi();
// Keeps the first stored configuration of every module in ConfigurazioneOld and rewrites the configurations still
// in the compact brace form as one-line XML, all in one unit. False (the cause traced, the configurations as they
// were) when the modules could not be read or written.
[[nodiscard]] bool ConvertiModuli();
// Asks, then rebuilds every index of the database; true when rebuilt.
bool RicreaIndici();
// Asks, backs the archives up and starts the update of the program: true when started (the caller closes the
// main window). A refused question, a failed backup or a failed update: false, and the program stays open.
bool AggiornaProgramma();
// The lines that drop and re-create the secondary indexes of the tables (every table when the list is empty),
// with the names the database holds; an index over the columns of one already written is dropped only, a unique
// one is re-created unique. Lines joined by CR LF.
std::string TestoIndici(bool elimina, bool crea, const std::vector<std::string>& tabelle);
// The program's logo, 64 by 64.
QPixmap* LogoProgramma();
