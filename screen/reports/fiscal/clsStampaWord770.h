#pragma once
// The 770 return of the condominiums of a fiscal flow: the front page and section ST (withholdings made and paid),
// one return per condominium and tax code of the withholdings to certify, over the agency's pages.
#include "screen/print/preview/StampaBase.h"

#include <memory>

class clsCU;

class clsStampaWord770 : public clsStampaBaseCondavero {
public:
    // Asks the administrator whose condominiums the returns are of.
    clsStampaWord770(TfrmAnteprima* anteprima, int idFlusso);
    ~clsStampaWord770() override;
    bool ApriRecord() override;
    bool ProssimoRecord() override;
    bool ChiudiRecord() override;
    vornbase::clsString NomeModulo() override;
    void ImpostaStili() override;
    void CreaRighe() override;

    int idFlusso;
    // The administrators' list failed (said to the user): nothing is printed.
    bool SceltaFallita = false;
    std::unique_ptr<clsCU> CU;
    int idRecord = -1;
    vornbase::clsString Firma;
    vornbase::clsDateTime DataStampa;
};

namespace fiscali {

// The section ST placeholders of one payment row: "#ST" + row + field + "#".
void SegnapostiST(vornbase::clsStrings& segnaposti, int riga, int mese, int anno, double versato,
                  const vornbase::clsString& codice, double data);

}  // namespace fiscali
