#pragma once
// The archive as the last upgrade step leaves it, as data.
#include <cstdint>
#include <string>
#include <vector>

namespace schema::test {

struct ColonnaAttesa {
    const char* Nome;
    // The type the column ends with, in the words the steps write.
    const char* Tipo;
    // The step that added it; 0 for a column of the set-up tool.
    std::int64_t Da;
    // The type before a later step changed it, and that step (0 when none did).
    const char* TipoPrima;
    std::int64_t CambiataDa;
};

struct ColonnaTolta {
    const char* Nome;
    const char* Tipo;
    std::int64_t Da;
    std::int64_t ToltaDa;
};

struct IndiceAtteso {
    const char* Nome;
    bool Unico;
    const char* Colonne;
    std::int64_t Da;
};

struct TabellaAttesa {
    const char* Nome;
    // A table of the set-up tool: only the columns listed are known, others may exist.
    bool Base;
    std::int64_t CreataDa;
    const char* Chiave;
    std::vector<ColonnaAttesa> Colonne;
    std::vector<ColonnaTolta> Tolte;
    std::vector<IndiceAtteso> Indici;
};

const std::vector<TabellaAttesa>& SchemaFinale();

}  // namespace schema::test
