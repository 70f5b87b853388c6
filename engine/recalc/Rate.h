#pragma once
// The in-memory records of an instalment plan: the amounts of one instalment, a deadline, the instalments of a
// person in a unit and the persons of a unit.
#include "engine/VornBase/clsString.h"

#include <map>
#include <memory>
#include <vector>

// Amounts in currency units with the sign of the balances, by kind (0 budget share, 1 previous balances in credit,
// 2 previous balances owed, 3 instalment advances, 4 advances on the previous balance, 5 rounding, 6 instalment
// rounding) and by title (owner, tenant, usufructuary).
struct clsRata {
    static constexpr int Voci = 7;

    // Every operation below ends by recomputing the totals.
    void Ricalcola();
    void Azzera();
    void Somma(const clsRata& other);
    void Sottrai(const clsRata& other);
    void Copia(const clsRata& other);
    void Aggiungi(int voce, double pro, double aff, double usu);

    double Totale = 0;
    double TotaleVoce[Voci] = {};
    double ImportoVoce[Voci][3] = {};
};

class clsScadenzaRata {
public:
    virtual ~clsScadenzaRata() = default;

    int NumeroRata = 0;
    int idRata = 0;
    int TipoRata = 0;
    double QuotaVoce[clsRata::Voci] = {};
    bool bNonArrotondare = false;
    vornbase::clsString TestoRata;
    double Data = 0;
};

// The instalments of one person in one unit: the totals still to be split and one record per deadline.
struct clsRatePersona {
    explicit clsRatePersona(int scadenze) : Scadenze(static_cast<std::size_t>(scadenze)) {}

    int idPersona = 0;
    clsRata TotaliPersona;
    std::vector<clsRata> Scadenze;
};

// The persons of one unit, in order of insertion.
struct clsRateUnita {
    // The person's record, made with that many deadlines when missing.
    clsRatePersona& Persona(int idPersona, int scadenze);

    int idUnita = 0;
    std::vector<std::unique_ptr<clsRatePersona>> RatePersone;
};

class clsGestione;

// Moves the budget shares of each deadline to whoever holds the unit's title on its date, divided among the
// holder's co-persons.
void SpostaRateSubentri(clsGestione& gestione, const std::vector<clsScadenzaRata>& scadenze,
                        std::vector<std::unique_ptr<clsRateUnita>>& piano);
