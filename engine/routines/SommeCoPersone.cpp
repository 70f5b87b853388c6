/*
 * Recomputes two kinds of sums and hands them to callers: each co-person group's total, and each
 * person's table balances. RicalcolaSommeCoPersone reads the condominium's rows in master order,
 * builds one running sum per master, then updates those groups whose stored sums differ.
 * CaricaSaldiTabelle lets the database group the balances and spreads the grouped rows over the
 * four totals of an accumulator, writing nothing to the database.
 */
#include "engine/routines/SommeCoPersone.h"

#include "engine/data/DbFunctions.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/TField.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

int RicalcolaSommeCoPersone(int idCondominio, std::vector<int>& masters)
{
    masters.clear();
    struct Somma {
        int master;
        double valore;
        // Whether every member's row holds a sum, and those sums: a group whose rows all hold its sum writes nothing.
        bool scritta;
        std::vector<db::Currency> memorizzate;
    };
    std::vector<Somma> somme;
    {
        // The order by is essential: the loop compares each row with the last group alone, so a
        // master whose rows were not adjacent would be split into several partial sums.
        clsSmartDataSet righe("select * from CoPersone where idCondominio=" + std::to_string(idCondominio) +
                                  " order by idPersonaMaster",
                              false);
        if (righe.GetDataSet() == nullptr)
            throw std::runtime_error("Coobbligati non leggibili");
        db::TField* memorizzata = righe.FieldByName("Somma");
        for (; !righe.Eof(); righe.Next()) {
            const int master = righe.GetInt("idPersonaMaster");
            if (somme.empty() || somme.back().master != master)
                somme.push_back({master, 0, true, {}});
            somme.back().valore += righe.GetFloat("Valore");
            if (memorizzata == nullptr || memorizzata->IsNull())
                somme.back().scritta = false;
            else
                somme.back().memorizzate.push_back(memorizzata->AsCurrency());
            masters.push_back(master);
        }
    }
    for (const Somma& s : somme) {
        if (s.master <= 0)
            continue;
        // The total is converted before the comparison, so stored and computed sums are matched
        // exactly as Currency values. Members of 10.00 and 15.50 give 25.50: rows holding 25.50
        // twice are left alone, while 25.50 and a null cause a write.
        db::Currency somma;
        db::Currency::FromDouble(s.valore, somma);
        const bool uguali = s.scritta && std::all_of(s.memorizzate.begin(), s.memorizzate.end(),
                                                     [&](db::Currency c) { return c.Val == somma.Val; });
        if (uguali)
            continue;
        if (DbExecute("update CoPersone set Somma=" + DbCurrency(somma) + " where idPersonaMaster=" +
                      std::to_string(s.master)) != 1)
            throw std::runtime_error("Somma dei coobbligati non scritta");
    }
    return static_cast<int>(masters.size());
}

// The counters restart at zero, but saldi is not cleared: totals add to what the caller passes in,
// and the result counts its earlier keys too. The list in gestioni goes into the SQL as it is, so
// it must be a non-empty comma-separated list of ids.
int CaricaSaldiTabelle(const std::string& gestioni, int tipo, std::map<std::string, clsSaldoAcc>& saldi,
                      bool perUnita, int contatori[4])
{
    for (int i = 0; i < 4; ++i)
        contatori[i] = 0;
    const std::string k = perUnita ? "SaldiTabelle.idPersona,SaldiTabelle.idUnita" : "SaldiTabelle.idPersona";
    clsSmartDataSet righe("select sum(SaldiTabelle.Saldo) as Totale,Tabelle.Tipo," + k +
                              " from SaldiTabelle inner join Tabelle on SaldiTabelle.idTabella=Tabelle.idTabella "
                              "where (Tabelle.Tipo<>'C' or Tabelle.TipoCalcolo<>'I') and SaldiTabelle.idGestione in(" +
                              gestioni + ") and (SaldiTabelle.Tipo=" + std::to_string(tipo) +
                              " or Tabelle.Tipo in('S','A','O')) group by " + k + ",Tabelle.Tipo order by " + k +
                              ",Tabelle.Tipo",
                          false);
    for (; !righe.Eof(); righe.Next()) {
        const int persona = righe.GetInt("idPersona");
        const db::Currency totale = righe.GetCurrency("Totale");
        if (persona == 0 || totale.Val == 0)
            continue;
        std::string chiave = std::to_string(persona);
        if (perUnita)
            chiave += "," + std::to_string(righe.GetInt("idUnita"));
        const char t = righe.GetChar("Tipo");
        const int n = t == 'S' ? 1 : t == 'A' ? 2 : t == 'O' ? 3 : 0;
        // Rows are grouped by table type as well, so one key can receive several. Types M 30, L 20
        // and S 5 of one person give Totale[0] 50 and Totale[1] 5, with counters 2 and 1.
        saldi[chiave].Totale[n].Val += totale.Val;
        ++contatori[n];
    }
    return static_cast<int>(saldi.size());
}
