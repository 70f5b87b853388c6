#pragma once
// The balance-sheet and income-statement items of the chapters: bound by hand from the item forms, or every
// chapter of a year by its type.
namespace db {
class TDataSet;
}

// Binds the chapters chosen to the current item of the data set through the column ("idVoce" or "idVoceCE");
// the number bound, 0 when nothing was done.
int AssegnaCapitoliVoce(db::TDataSet* voci, const char* colonna);
// Unbinds the current chapter of the data set from its item; true when the update ran.
[[nodiscard]] bool RimuoviCapitoloVoce(db::TDataSet* capitoli, const char* colonna);
// The chapter gets the year's item of the type its chapter type maps to (one it has is kept unless forced).
void AssegnaVoceCapitolo(int idCapitolo, bool forza);
// Every chapter of the year, the items cleared first with the reset flag.
void RiassegnaVociCapitoli(int idEsercizio, bool azzera);
