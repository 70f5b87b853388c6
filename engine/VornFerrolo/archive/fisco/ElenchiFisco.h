#pragma once
// The tax-data lists built into the program, generated from comuni.tsv and stati-esteri.tsv: one Windows-1252 text a
// row, fields separated by TAB, a null pointer after the last row.
namespace ferrolo {

// Comune, Provincia, Regione, CAP, Prefisso, Codice, ISTAT; by region, then by ISTAT code.
extern const char* const ComuniFisco[];
// StatoEstero, Codice (three digits).
extern const char* const StatiEsteriFisco[];

}  // namespace ferrolo
