#pragma once
// The statement letters (and, in variant 1, the payment reminders): one letter per person, or per person and unit,
// with the addressee block, the instalments, previous balances and payments, the balances per allocation table,
// the amount due at the statement date and a closing text; every letter leaves a print-history key.
#include "screen/print/preview/StampaBase.h"

#include "engine/VornBase/clsCStrings.h"
#include "engine/platform/db/Currency.h"

#include <map>
#include <string>
#include <vector>

class clsStampaWordSituazioneCondomini : public clsStampaBaseCondavero {
public:
    clsStampaWordSituazioneCondomini(TfrmAnteprima* anteprima, int id)
        : clsStampaBaseCondavero(anteprima, kDocumento, id)
    {
    }
    vornbase::clsString NomeModulo() override { return vornbase::clsString("SituazioneCondomini"); }
    void ImpostaStili() override;
    void CreaRighe() override;

    double DataSituazione = 0;
    std::map<int, std::vector<vornbase::clsString>> InterniPersone;
    vornbase::clsCStrings Titoli;

private:
    condavero::clsCell* StampaIntestazione(condavero::clsCell* corpo, condavero::clsCell* precedente, int idPersona,
                                           bool prima, db::TDataSet* persona);
    condavero::clsCell* StampaDaPagare(condavero::clsCell* corpo, condavero::clsCell* sinistra,
                                       condavero::clsCell* destra, db::Currency rateScadute, db::Currency versato);
    condavero::clsCell* StampaRate(condavero::clsCell* corpo, condavero::clsCell* precedente, int idPersona,
                                   int idUnita, db::Currency& totaleRate, db::Currency& rateScadute,
                                   const std::string& gestioni);
    condavero::clsCell* StampaVersamenti(condavero::clsCell* corpo, condavero::clsCell* precedente, int idPersona,
                                         int idUnita, db::Currency& pagato, const std::string& gestioni, bool saldi);
    condavero::clsCell* StampaTabelle(condavero::clsCell* corpo, condavero::clsCell* destra,
                                      condavero::clsCell* sopra, int idPersona, int idUnita,
                                      const std::string& gestioni);
    condavero::clsCell* Cella(const vornbase::clsString& testo, const char* stile, int destra, int sotto,
                              int opzioni = 0x40, int pagina = 0);
};

class clsStampaWordSolleciti : public clsStampaWordSituazioneCondomini {
public:
    using clsStampaWordSituazioneCondomini::clsStampaWordSituazioneCondomini;
    vornbase::clsString NomeModulo() override { return vornbase::clsString("Solleciti"); }
    int Variante() override { return 1; }
};

// The salutation a fiscal code's day field gives: 0 neutral, 1 female, 2 male.
int TitoloDaCodiceFiscale(const std::string& cf);
