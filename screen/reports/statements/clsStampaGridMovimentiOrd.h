#pragma once
// The ledger entries of the chosen management accounts (or works), budget or actual, in one of nine orders: the
// variant number gives kind and order. Groups of the order's break levels close with subtotals; a totals block
// ends the list.
#include "engine/platform/db/Currency.h"
#include "screen/print/preview/StampaBase.h"

#include <array>
#include <string>

class clsStampaGridMovimentiOrd : public clsStampaBaseCondavero {
public:
    // One break level: the open group's label, the key and label fields, the keys and the four class subtotals.
    struct RotturaCodice {
        vornbase::clsString Etichetta;
        vornbase::clsString CampoChiave;
        vornbase::clsString CampoEtichetta;
        int Chiave = -1;
        int ChiavePrecedente = -1;
        db::Currency Entrate;
        db::Currency Uscite;
        db::Currency Saldi;
        db::Currency Interessi;
    };

    clsStampaGridMovimentiOrd(TfrmAnteprima* anteprima, int id) : clsStampaBaseCondavero(anteprima, kGriglia, id) {}
    vornbase::clsString NomeModulo() override { return vornbase::clsString("MovimentiOrd"); }
    int Variante() override { return 100; }
    void ImpostaStili() override;
    void CreaRighe() override;
    // The entry's chapter with its person, unit and supplier (no person nor unit in the order by unit), and its
    // notes on a line of their own when they have no column.
    vornbase::clsString DescrizioneMovimento(db::TDataSet* riga, int ordine, bool colonnaNote) const;
    // The query of the variant's kind and order over the chapter types, management accounts and works given as SQL
    // lists (an empty list adds no condition), with the filter conditions.
    static std::string TestoQuery(int variante, const std::string& tipi, const std::string& gestioni,
                                  const std::string& filtri, const std::string& lavori);

    std::array<RotturaCodice, 10> RottureCodice;
    int Livelli = 0;
};

class clsStampaGridMovimentiOrdPrev : public clsStampaGridMovimentiOrd {
public:
    using clsStampaGridMovimentiOrd::clsStampaGridMovimentiOrd;
    int Variante() override { return 0; }
};

class clsStampaGridMovimentiUnita : public clsStampaGridMovimentiOrd {
public:
    using clsStampaGridMovimentiOrd::clsStampaGridMovimentiOrd;
    int Variante() override { return 2; }
};

class clsStampaGridMovimentiOrdForSaldi : public clsStampaGridMovimentiOrd {
public:
    using clsStampaGridMovimentiOrd::clsStampaGridMovimentiOrd;
    int Variante() override { return 4; }
};

class clsStampaGridMovimentiOrdPagFor : public clsStampaGridMovimentiOrd {
public:
    using clsStampaGridMovimentiOrd::clsStampaGridMovimentiOrd;
    int Variante() override { return 6; }
};

class clsStampaGridMovimentiOrdData : public clsStampaGridMovimentiOrd {
public:
    using clsStampaGridMovimentiOrd::clsStampaGridMovimentiOrd;
    int Variante() override { return 101; }
};

class clsStampaGridMovimentiOrdDataPrev : public clsStampaGridMovimentiOrdData {
public:
    using clsStampaGridMovimentiOrdData::clsStampaGridMovimentiOrdData;
    int Variante() override { return 1; }
};

class clsStampaGridMovimentiOrdUnita : public clsStampaGridMovimentiOrd {
public:
    using clsStampaGridMovimentiOrd::clsStampaGridMovimentiOrd;
    int Variante() override { return 102; }
};

class clsStampaGridMovimentiOrdFornitore : public clsStampaGridMovimentiOrd {
public:
    using clsStampaGridMovimentiOrd::clsStampaGridMovimentiOrd;
    int Variante() override { return 103; }
};

class clsStampaGridMovimentiOrdTabella : public clsStampaGridMovimentiOrd {
public:
    using clsStampaGridMovimentiOrd::clsStampaGridMovimentiOrd;
    int Variante() override { return 105; }
};

class clsStampaGridMovimentiOrdTabellaPrev : public clsStampaGridMovimentiOrdTabella {
public:
    using clsStampaGridMovimentiOrdTabella::clsStampaGridMovimentiOrdTabella;
    int Variante() override { return 5; }
};

class clsStampaGridMovimentiOrdVoce : public clsStampaGridMovimentiOrd {
public:
    using clsStampaGridMovimentiOrd::clsStampaGridMovimentiOrd;
    int Variante() override { return 107; }
};

class clsStampaGridMovimentiOrdLavoro : public clsStampaGridMovimentiOrd {
public:
    using clsStampaGridMovimentiOrd::clsStampaGridMovimentiOrd;
    int Variante() override { return 108; }
};
