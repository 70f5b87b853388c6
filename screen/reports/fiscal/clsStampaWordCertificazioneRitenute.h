#pragma once
// The Certificazione Unica, self-employment section, of the suppliers a fiscal flow's condominiums paid with
// withholding tax: the placeholders of the module's cells, one certificate per row of the fees to certify, over
// the agency's pages.
#include "screen/print/preview/StampaBase.h"

namespace db {
class TDataSet;
}

class clsStampaWordCertificazioneRitenute : public clsStampaBaseCondavero {
public:
    clsStampaWordCertificazioneRitenute(TfrmAnteprima* anteprima, int idFlusso);
    bool ApriRecord() override;
    bool ProssimoRecord() override;
    bool PreparaPagina(int pagina, int conteggio) override;
    bool ChiudiRecord() override;
    vornbase::clsString NomeModulo() override;
    void ImpostaStili() override;
    void CreaRighe() override;

    int idFlusso;
    int Contatore = 0;
    int PrimaCertificazione = 0;
    int UltimaCertificazione = 0;
    int idRecord = -1;
    vornbase::clsString Firma;
    vornbase::clsDateTime DataStampa;
};

namespace fiscali {

// The placeholders of one row of the fees to certify, added to the table after emptying it.
void SegnapostiCertificazione(vornbase::clsStrings& segnaposti, db::TDataSet* riga, const vornbase::clsString& firma,
                              const vornbase::clsDateTime& dataStampa);
// The day, month and year of the print date; nothing for no date.
void SegnapostiDataStampa(vornbase::clsStrings& segnaposti, const vornbase::clsDateTime& dataStampa);
// Asks the print date with the input box under that caption, proposing the variable "data"; the date read back,
// written again into "data"; today when the answer is no date.
vornbase::clsDateTime ChiediDataStampa(clsStampaBaseCondavero& stampa, const char* caption);
// Whether the backgrounds package must be fetched again: missing, or older than the campaign's day.
bool SfondiDaAggiornare(const vornbase::clsString& modulo);

}  // namespace fiscali
