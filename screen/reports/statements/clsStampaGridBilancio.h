#pragma once
// The budget and final balance of the chosen management accounts by chapter: grouped by chapter type, building
// group (per-group forms), allocation table and ledger account, with subtotals at every level and a grand total;
// the detailed forms list each entry. The variant number picks the form.
#include "screen/print/preview/StampaBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class clsStampaGridBilancio : public clsStampaBaseCondavero {
public:
    // One open ledger account with the sums of the entries of the chapters directly under it.
    struct clsDatiMastro {
        clsDatiMastro(int id, int idPadre, vornbase::clsString nome, vornbase::clsString path, bool stampa);
        void Aggiungi(std::int64_t preventivo, std::int64_t consuntivo, std::int64_t differenza,
                      std::int64_t daPagare);

        vornbase::clsString Nome;
        vornbase::clsString Path;
        bool Stampa;
        int id;
        int idPadre;
        std::int64_t Preventivo = 0;
        std::int64_t Consuntivo = 0;
        std::int64_t Differenza = 0;
        std::int64_t DaPagare = 0;
    };
    using PilaMastri = std::vector<std::unique_ptr<clsDatiMastro>>;

    clsStampaGridBilancio(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Bilancio"); }
    void ImpostaStili() override;
    void CreaRighe() override;

    // Opens the account of the id and, before it, those of its ancestors that are not open; with `intestazioni`
    // writes the heading of each account that is printed. A chain of parents that comes back on itself raises.
    void ApriMastro(PilaMastri& pila, int id, bool intestazioni);

    // The condition on the entry type of a variant; the budget forms 0 and 4 may also take the actual entries of
    // the previous-balance and instalment-advance chapters.
    static std::string CondizioneTipo(int variante, bool saldiNelPreventivo, bool accontiNelPreventivo);

    // The query of a variant over the chosen management accounts' ids ("3,4"): the entries to print in the order of
    // the breaks, the entries of a chapter by date or by number.
    static std::string TestoQuery(int variante, const std::string& gestioni, bool perData, bool saldiNelPreventivo,
                                  bool accontiNelPreventivo);

private:
    void ApriMastro(PilaMastri& pila, int id, bool intestazioni, std::vector<int>& visitati);
};

class clsStampaGridBilancioPreventivo : public clsStampaGridBilancio {
public:
    using clsStampaGridBilancio::clsStampaGridBilancio;
};

class clsStampaGridBilancioConsuntivo : public clsStampaGridBilancio {
public:
    using clsStampaGridBilancio::clsStampaGridBilancio;
    int Variante() override { return 1; }
};

class clsStampaGridBilancioRaffronto : public clsStampaGridBilancio {
public:
    using clsStampaGridBilancio::clsStampaGridBilancio;
    int Variante() override { return 2; }
};

class clsStampaGridBilancioPreventivoGru : public clsStampaGridBilancioPreventivo {
public:
    using clsStampaGridBilancioPreventivo::clsStampaGridBilancioPreventivo;
    int Variante() override { return 4; }
};

class clsStampaGridBilancioConsuntivoGru : public clsStampaGridBilancioConsuntivo {
public:
    using clsStampaGridBilancioConsuntivo::clsStampaGridBilancioConsuntivo;
    int Variante() override { return 5; }
};

class clsStampaGridBilancioPreventivoEsteso : public clsStampaGridBilancio {
public:
    using clsStampaGridBilancio::clsStampaGridBilancio;
    int Variante() override { return 6; }
};

class clsStampaGridBilancioConsuntivoEsteso : public clsStampaGridBilancio {
public:
    using clsStampaGridBilancio::clsStampaGridBilancio;
    int Variante() override { return 7; }
};
