// The calculated tables: for every key of the balances of the management account, each calculated table's formula
// over the balances of the year's tables under that key, added to the balances.
#include "engine/recalc/Ricalcolo.h"

#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/formula/clsOperando.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/state/Gestione.h"
#include "engine/state/Avanzamento.h"
#include "engine/common/Progress.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsParQuery.h"
#include "engine/routines/Passo.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using vornbase::clsString;

namespace {

// A table of the year. Tables of every kind are kept, not only the calculated ones, because
// formulas refer to the others by Codice.
struct clsTabellaCalcolata {
    char Tipo = 0;
    bool bCalcolata = false;
    clsString Nome;
    clsString Codice;
    clsString FormulaCalcolo;
    int idTabella = 0;
};

// Tipo, idLavoro, idGruppo, idUnita, idPersona, ProAff.
using ChiaveSaldi = std::array<int, 6>;

// A computed balance waiting to be inserted, with the key it belongs to. The results are held back
// until the balances have been read.
struct updSaldo {
    double Saldo = 0;
    ChiaveSaldi chiave{};
    int idTabella = 0;
};

// Formula variables are set from text, so numbers pass through this on their way to the parser.
clsString TestoNumero(double valore)
{
    clsString testo;
    testo.AssignDouble(valore, -1);
    return testo;
}

// The number a formula's result text reads as; 0 when it is empty or not a number.
double ValoreFormula(const clsString& testo)
{
    const std::string s = testo.ToStdString();
    if (s.empty())
        return 0;
    // strtod stops at the first character that is not part of a number, so "12 x" gives 12. When
    // it has not moved at all, nothing was readable and the result is 0; infinity and NaN also
    // become 0, so that they never reach the insert.
    char* fine = nullptr;
    const double v = std::strtod(s.c_str(), &fine);
    return fine == s.c_str() || !std::isfinite(v) ? 0 : v;
}

}  // namespace

// Reads the balances grouped by key, loads them into the parser as variables named after the table
// codes, and evaluates the formulas each time a key is complete. The insert comes last, once all
// results are known.
int RicalcolaTabelleCalcolate(clsGestione& g)
{
    ScriviLogRicalcolo(clsString("Ricalcolo Tabelle"));
    if (!g.Opzioni.bPreventivo && !g.Opzioni.bConsuntivo)
        return 1;
    return recalc::EseguiPasso(g, "Errore nel ricalcolo delle Tabelle calcolate", [&g] {
        const std::string E = std::to_string(g.idEsercizio);
        std::map<int, clsTabellaCalcolata> tabelle;
        // Points into the map above. The nodes of a std::map do not move when others are added, so
        // the pointers stay valid as the loop goes on.
        std::vector<const clsTabellaCalcolata*> calcolate;
        {
            // The order is also the order of evaluation: a formula can use the result of a
            // calculated table that comes earlier, not of one that comes later.
            recalc::Righe r("select idTabella,Nome,FormulaCalcolo,OrdineCalcolo,Ordine,Codice,Tipo from Tabelle "
                            "where idEsercizio=" + E + " order by OrdineCalcolo,(Ordine is not null),Ordine,Nome");
            for (; !r.Eof(); r.Next()) {
                clsTabellaCalcolata t;
                t.Tipo = r.GetChar("Tipo");
                t.bCalcolata = t.Tipo == 'C';
                t.Nome = r.GetString("Nome");
                t.Codice = r.GetString("Codice");
                t.FormulaCalcolo = r.GetString("FormulaCalcolo");
                t.idTabella = r.GetInt("idTabella");
                const auto [it, nuova] = tabelle.try_emplace(t.idTabella, t);
                if (nuova && t.bCalcolata)
                    calcolate.push_back(&it->second);
            }
        }
        if (calcolate.empty())
            return 1;

        ferrolo::clsArchivio archivio;
        ferrolo::clsParser& parser = *archivio.GetParser();
        // A table without a code cannot be named in a formula, so it gets no variable.
        const auto imposta = [&parser](const clsString& codice, const clsString& valore) {
            if (!codice.IsEmpty())
                parser.SetVariable(codice, ferrolo::clsOperando::clsOperandoFromString(valore));
        };
        std::vector<updSaldo> risultati;
        std::optional<ChiaveSaldi> corrente;
        // Evaluates all the formulas for the current key. Each result is set back as a variable
        // before the next formula runs: with A at 100, a table B defined as A*2 gets 200, and a
        // later one defined as B+1 gets 201. It needs corrente to be set, which the loop checks
        // before calling.
        const auto valuta = [&] {
            for (const clsTabellaCalcolata* t : calcolate) {
                const double saldo = ValoreFormula(parser.SolveToString(t->FormulaCalcolo, false, true));
                risultati.push_back({saldo, *corrente, t->idTabella});
                imposta(t->Codice, TestoNumero(saldo));
            }
        };

        // Used for select, group by and order by alike. The six key columns come first, so all
        // rows of one key arrive together, which the change-of-key test below relies on.
        const std::string L = "SaldiTabelle.Tipo,SaldiTabelle.idLavoro,SaldiTabelle.idGruppo,SaldiTabelle.idUnita,"
                              "SaldiTabelle.idPersona,SaldiTabelle.ProAff,Tabelle.OrdineCalcolo,Tabelle.idTabella";
        recalc::Righe r("select sum(SaldiTabelle.Saldo) as TotSaldi," + L +
                        " from Tabelle left join SaldiTabelle on Tabelle.idTabella=SaldiTabelle.idTabella where "
                        "Tabelle.idEsercizio=" + E + " and SaldiTabelle.idGestione=" + std::to_string(g.idGestione) +
                        " group by " + L + " order by " + L);
        // The loop makes one extra pass at the end of the data to evaluate the last key, which has
        // no following row to trigger it. Without any rows corrente stays empty and nothing is
        // evaluated.
        for (;; r.Next()) {
            const bool fine = r.Eof();
            ChiaveSaldi chiave{};
            if (!fine)
                chiave = {r.GetInt("Tipo"),     r.GetInt("idLavoro"),  r.GetInt("idGruppo"),
                          r.GetInt("idUnita"),  r.GetInt("idPersona"), r.GetInt("ProAff")};
            // With rows of keys K1, K1, K2 the formulas for K1 run on reaching the third row, and
            // those for K2 on the final pass.
            if (fine || !corrente || chiave != *corrente) {
                if (corrente)
                    valuta();
                // Every variable goes back to 0, because a table with no row under the new key
                // would otherwise keep the balance of the previous one.
                for (const auto& [id, t] : tabelle)
                    imposta(t.Codice, clsString("0"));
                corrente = chiave;
            }
            if (fine)
                break;
            const auto it = tabelle.find(r.GetInt("idTabella"));
            if (it != tabelle.end())
                imposta(it->second.Codice, TestoNumero(r.GetFloat("TotSaldi")));
        }
        // No key was evaluated, so there is nothing to insert.
        if (risultati.empty())
            return 1;

        condavero::MostraAvanzamento(clsString("Aggiornamento importi da Formule..."));
        // The rows are inserted, never updated, so they stand beside whatever balances the keys
        // already have.
        clsParQuery* q = sqlEngine->GetInsertQuery(
            clsString("SaldiTabelle"), clsString("Tipo,idGestione,idLavoro,idUnita,idTabella,idPersona,ProAff,Saldo,idGruppo"));
        if (q == nullptr)
            throw std::runtime_error("istruzione non preparata [SaldiTabelle]");
        // The indexes follow ChiaveSaldi, not the column list: 1 is idLavoro, 2 idGruppo, 3
        // idUnita, 4 idPersona and 5 ProAff. The balance is rounded to ten-thousandths, so
        // 12.34567 is stored as 12.3457.
        for (const updSaldo& u : risultati) {
            q->SetParamIntText(clsString("Tipo"), u.chiave[0]);
            q->SetParamIntText(clsString("idGestione"), g.idGestione);
            q->SetParamId(clsString("idLavoro"), u.chiave[1]);
            q->SetParamIntText(clsString("idUnita"), u.chiave[3]);
            q->SetParamIntText(clsString("idTabella"), u.idTabella);
            q->SetParamIntText(clsString("idPersona"), u.chiave[4]);
            q->SetParamIntText(clsString("ProAff"), u.chiave[5]);
            // Stored as the balances' own four decimals.
            q->SetParamCurrency(clsString("Saldo"), db::Currency::FromScaled(std::llround(u.Saldo * 10000.0)));
            q->SetParamId(clsString("idGruppo"), u.chiave[2]);
            // Each insert must affect exactly one row; any other count raises, and the remaining
            // rows are not attempted.
            if (q->Execute() != 1)
                throw std::runtime_error(sqlEngine->LastError() + " [SaldiTabelle]");
        }
        return 1;
    });
}
