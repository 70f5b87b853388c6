#pragma once
// Workbooks in the Office Open XML form: read from the zip's parts, written through libxlsxwriter. Cells hold UTF-8
// texts or numbers; formats, formulas and pictures of a read workbook are not kept.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace xlsx {

struct Cella {
    std::string Testo;
    bool Numero = false;
};

// Cells from A1 as one block, row after row; an empty text leaves its cell empty.
struct Blocco {
    int Righe = 0;
    int Colonne = 0;
    std::vector<Cella> Celle;
};

struct Foglio {
    std::string Nome;
    // By (row, column), both from 0.
    std::map<std::pair<int, int>, Cella> Celle;
    // The block last put from A1; within its rectangle it stands for the sheet's cells.
    Blocco DaA1;
    // What lay in the block's rectangle is replaced, what an earlier block left outside it stays.
    void PonBlocco(Blocco blocco);
};

struct Cartella {
    std::vector<Foglio> Fogli;
    int Attivo = 0;
    // One sheet named "Foglio1".
    static Cartella Vuota();
};

// The A1-style letters of a column counted from 1: 1 "A", 26 "Z", 27 "AA"; empty below 1.
std::string LettereColonna(int column);

// False with a message for a file that is no readable workbook.
bool Leggi(const std::string& path, Cartella& workbook, std::string& error);
// Written under a temporary name beside the file and renamed over it; the file is left as it was on failure.
[[nodiscard]] bool Scrivi(const std::string& path, const Cartella& workbook, std::string& error);

}  // namespace xlsx
