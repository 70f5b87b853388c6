/*
 * Recomputes the readings of a table from its formula, and gives tables without a code a standard
 * one. The formula is text: placeholders and table codes are replaced by numbers for each unit and
 * type, and the parser solves what is left. All results are worked out and checked in memory
 * before the transaction opens, so a bad formula leaves the readings untouched. Only changed
 * values are then written, in blocks inside that one transaction. An empty text means success or
 * nothing to do; a failed read is thrown instead of returned.
 */
#include "engine/routines/FormulaTabella.h"

#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "engine/VornFerrolo/formula/clsParser.h"
#include "engine/common/UtilText.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/clsEngine.h"
#include "engine/data/clsTransaction.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/ItalianFormats.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

using vornbase::clsString;

namespace {

// A table code found in the formula, with the table whose readings take its place.
struct CodiceTabella {
    std::string codice;
    int idTabella = 0;
};

// A reading by table, type and unit; empty when the row has no value.
using Letture = std::map<std::tuple<int, int, int>, std::optional<db::Currency>>;

// Never returns null: a failed query raises an exception, so callers can go straight to Eof.
std::unique_ptr<db::TDataSet> ApriPerFormula(const std::string& sql)
{
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql, true));
    if (righe == nullptr)
        throw std::runtime_error("lettura non riuscita: " + sql);
    return righe;
}

bool CarattereDiParola(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Each occurrence of the word that stands alone (no letter, digit or underscore on either side).
std::string SostituisciParola(const std::string& testo, const std::string& parola, const std::string& valore)
{
    std::string esito;
    std::size_t da = 0;
    // In "TAB1+TAB12" the word "TAB1" is replaced once, since the second match is followed by a
    // digit. Replaced text goes to the result and is not searched again.
    for (std::size_t p = testo.find(parola); p != std::string::npos; p = testo.find(parola, p + 1)) {
        const std::size_t fine = p + parola.size();
        const bool solo = (p == 0 || !CarattereDiParola(testo[p - 1])) &&
                          (fine == testo.size() || !CarattereDiParola(testo[fine]));
        // A match may also begin inside the one just replaced: "A-A" in "A-A-A" is found at 0 and
        // at 2, and the second is skipped.
        if (!solo || p < da)
            continue;
        esito.append(testo, da, p - da).append(valore);
        da = fine;
    }
    return esito.append(testo, da, std::string::npos);
}

// Removing a word shortens the text, so a changed length means it was found. The word must not be
// empty.
bool ContieneParola(const std::string& testo, const std::string& parola)
{
    return SostituisciParola(testo, parola, std::string()).size() != testo.size();
}

// A number as the formula reads it: a point, a negative one between brackets.
std::string NumeroPerFormula(db::Currency valore)
{
    // The brackets keep a minus sign away from the operator before it: "5-X" with X at -3 becomes
    // "5-(-3)".
    const std::string testo = valore.ToString();
    return valore.Val < 0 ? "(" + testo + ")" : testo;
}

// The number a result text writes, to four decimals, halves away from zero, read from its digits so that a half
// written in decimal stays a half; false for a text that is not a number.
bool ValoreRisultato(const std::string& testo, db::Currency& valore)
{
    std::size_t i = 0;
    // The index moves past either sign, but only a minus sets the flag.
    const bool negativo = i < testo.size() && (testo[i] == '-' || testo[i] == '+') && testo[i++] == '-';
    std::int64_t scalato = 0;
    // Counts the digits after the point; -1 means no point has been seen yet.
    int decimali = -1;
    bool cifre = false;
    bool perArrotondare = false;
    for (; i < testo.size(); ++i) {
        const char c = testo[i];
        if (c == '.' && decimali < 0) {
            decimali = 0;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) == 0)
            break;
        cifre = true;
        // Only the fifth decimal decides the rounding and the later ones are passed over.
        // "1.23455" gives 12345 and a 5, so 12346, that is 1.2346; the sign is applied last, so
        // "-1.23455" gives -1.2346.
        if (decimali >= 4) {
            if (decimali++ == 4)
                perArrotondare = c >= '5';
            continue;
        }
        // Stops before the next digit could overflow: the largest value let through, times ten
        // plus nine, still fits.
        if (scalato > (INT64_MAX - 9) / 10)
            return false;
        scalato = scalato * 10 + (c - '0');
        if (decimali >= 0)
            ++decimali;
    }
    if (i == testo.size() && cifre) {
        // Brings shorter numbers to four decimals: "3" becomes 30000 and "1.5" becomes 15000.
        for (int d = decimali < 0 ? 0 : decimali; d < 4; ++d)
            scalato *= 10;
        scalato += perArrotondare ? 1 : 0;
        valore = db::Currency::FromScaled(negativo ? -scalato : scalato);
        return true;
    }
    // Another notation (an exponent): read as a double.
    char* fine = nullptr;
    // The whole text must be used up, so "12abc" and "1.2.3" are refused. Infinity and NaN, which
    // strtod also reads, are excluded as well.
    const double numero = std::strtod(testo.c_str(), &fine);
    return !testo.empty() && *fine == 0 && std::isfinite(numero) && db::Currency::FromDouble(numero, valore);
}

}  // namespace

// Returns an empty text when the table is missing or has no formula; in both cases no reading is
// touched, not even to round it.
std::string RicalcolaFormulaTabella(int idCondominio, int idEsercizio, int idTabella)
{
    const std::string E = std::to_string(idEsercizio);
    const std::string T = std::to_string(idTabella);
    std::string formula;
    db::Currency somma;
    int decimali = 0;
    {
        const auto tabella = ApriPerFormula("select Formula,Somma,Decimali from Tabelle where idTabella=" + T);
        if (tabella->Eof())
            return {};
        formula = GetFieldAsString(tabella.get(), "Formula").ToStdString();
        const std::size_t inizio = formula.find_first_not_of(" \t\r\n");
        formula = inizio == std::string::npos
                      ? std::string()
                      : formula.substr(inizio, formula.find_last_not_of(" \t\r\n") - inizio + 1);
        somma = GetFieldAsCurrency(tabella.get(), "Somma");
        decimali = GetFieldAsInt(tabella.get(), "Decimali");
    }
    if (formula.empty())
        return {};
    const std::string C = std::to_string(idCondominio);
    std::vector<int> unita;
    for (auto righe = ApriPerFormula("select idUnita from Unita where idCondominio=" + C + " order by idUnita"); !righe->Eof();
         righe->Next())
        unita.push_back(GetFieldAsInt(righe.get(), "idUnita"));
    // The placeholders go before the codes are searched. Since # is not a word character, a table
    // coded "unita" would otherwise be found inside "#unita#".
    formula = condavero::SostituisciTesto(formula, "#unita#", std::to_string(unita.size()));
    formula = condavero::SostituisciTesto(formula, "#totale#", NumeroPerFormula(somma));

    std::vector<CodiceTabella> codici;
    for (auto righe = ApriPerFormula("select idTabella,Codice from Tabelle where idEsercizio=" + E); !righe->Eof();
         righe->Next()) {
        std::string codice = condavero::SostituisciTesto(GetFieldAsString(righe.get(), "Codice").Trim().ToStdString(), "'", "");
        // Only codes that stand as whole words in the formula are kept, which limits the readings
        // loaded below. An empty code is excluded because it cannot be searched for.
        if (!codice.empty() && ContieneParola(formula, codice))
            codici.push_back({std::move(codice), GetFieldAsInt(righe.get(), "idTabella")});
    }
    // The readings of the tables the formula names.
    Letture letture;
    std::string elenco;
    for (const CodiceTabella& c : codici)
        elenco += (elenco.empty() ? "" : ",") + std::to_string(c.idTabella);
    // A formula may name no table at all; the query would then have an empty list after "in", so
    // it is skipped.
    if (!codici.empty()) {
        for (auto righe = ApriPerFormula("select idTabella,Tipo,idUnita,Lettura from Letture where idEsercizio=" + E +
                                         " and Tipo in(0,1) and idTabella in(" + elenco + ")");
             !righe->Eof(); righe->Next()) {
            // By position: the rows are many.
            std::optional<db::Currency> valore;
            if (const db::TField* lettura = righe->Fields(3); !lettura->IsNull())
                valore = lettura->AsCurrency();
            letture[{righe->Fields(0)->AsInteger(), righe->Fields(1)->AsInteger(), righe->Fields(2)->AsInteger()}] =
                valore;
        }
    }

    // Every reading of the table, by type and unit, with its value.
    struct Lettura {
        int id = 0;
        int tipo = 0;
        int unita = 0;
        std::optional<db::Currency> valore;
    };
    std::vector<Lettura> proprie;
    for (auto righe = ApriPerFormula("select idLettura,Tipo,idUnita,Lettura from Letture where idEsercizio=" + E +
                                     " and idTabella=" + T + " order by idLettura");
         !righe->Eof(); righe->Next()) {
        Lettura l{righe->Fields(0)->AsInteger(), righe->Fields(1)->AsInteger(), righe->Fields(2)->AsInteger(),
                  std::nullopt};
        if (const db::TField* lettura = righe->Fields(3); !lettura->IsNull())
            l.valore = lettura->AsCurrency();
        proprie.push_back(l);
    }
    // The units and types 0 and 1 that have a reading row in the table.
    std::set<std::pair<int, int>> conRiga;
    for (const Lettura& l : proprie)
        if (l.tipo == 0 || l.tipo == 1)
            conRiga.emplace(l.tipo, l.unita);

    // The value of every unit and type 0 and 1 that has a reading row; empty where a reading named is missing.
    std::map<std::pair<int, int>, std::optional<db::Currency>> calcolate;
    ferrolo::clsArchivio archivio;
    ferrolo::clsParser& parser = *archivio.GetParser();
    for (const int u : unita)
        for (const int tipo : {0, 1}) {
            // The formula fills existing rows and creates none: a unit without a row of this type
            // is passed over.
            if (!conRiga.contains({tipo, u}))
                continue;
            std::string testo = formula;
            bool completa = true;
            for (const CodiceTabella& c : codici) {
                const auto trovata = letture.find({c.idTabella, tipo, u});
                // No row and a row without a value count the same: the result is left empty, not
                // computed with a zero.
                if (trovata == letture.end() || !trovata->second) {
                    completa = false;
                    break;
                }
                testo = SostituisciParola(testo, c.codice, NumeroPerFormula(*trovata->second));
            }
            if (!completa) {
                calcolate[{tipo, u}] = std::nullopt;
                continue;
            }
            clsString risultato;
            // The first text the parser refuses ends the whole calculation, before anything has
            // been written.
            if (parser.Solve(clsString(testo.c_str()), risultato, false, false) != 0) {
                clsString errore;
                parser.GetError(errore);
                return "Formula non valida: " + errore.ToStdString();
            }
            const std::string numero = risultato.Trim().ToStdString();
            db::Currency importo;
            if (!ValoreRisultato(numero, importo))
                return "Formula non valida: il risultato non \xE8 un numero (" + numero + ")";
            calcolate[{tipo, u}] = importo;
        }

    // What changes: the computed readings, and every reading of the table rounded to its decimals.
    std::vector<std::pair<int, std::optional<db::Currency>>> nuove;
    for (const Lettura& l : proprie) {
        std::optional<db::Currency> valore = l.valore;
        const auto c = calcolate.find({l.tipo, l.unita});
        // A computed result replaces the stored value even when it is empty, so a reading whose
        // sources are incomplete is cleared. Readings without a result, such as those of other
        // types, keep their value and are only rounded.
        if (c != calcolate.end())
            valore = c->second;
        if (valore)
            condavero::ArrotondaDecimali(*valore, decimali, false);
        // A reading is kept as a double on SQLite: no more digits than one keeps exactly, on every database.
        if (c != calcolate.end() && valore && !vornbase::EsattoInReale(valore->Val))
            return "Formula non valida: il risultato " +
                   vornbase::OltreCifreEsatte(db::formats::FormatCurrency("#,##0.####", *valore));
        // Compares the optionals as a whole, so a change from a value to empty, or the reverse,
        // counts too. Unchanged rows are not written.
        if (valore != l.valore)
            nuove.emplace_back(l.id, valore);
    }
    // The values are numbers computed here, written in blocks of rows joined by their keys (VALUES names its
    // columns column1, column2 on both databases).
    constexpr std::size_t kBlocco = 5000;
    clsTransaction unitaDiLavoro(*sqlEngine);
    // With 12000 changes the blocks start at 0, 5000 and 10000, and the last one holds 2000.
    // Without changes the loop does not run.
    for (std::size_t da = 0; da < nuove.size(); da += kBlocco) {
        std::string righe;
        // The cast gives an empty value a numeric type, so column2 has one even in a block where
        // no row has a value.
        for (std::size_t i = da; i < std::min(nuove.size(), da + kBlocco); ++i)
            righe += (righe.empty() ? "(" : ",(") + std::to_string(nuove[i].first) + "," +
                     (nuove[i].second ? nuove[i].second->ToString() : std::string("cast(null as numeric)")) + ")";
        // Leaving here skips Commit for the blocks already sent as well, since they share the
        // transaction.
        if (DbExecute("update Letture set Lettura=v.column2 from (values " + righe +
                      ") as v where Letture.idLettura=v.column1") < 0)
            return "Ricalcolo non riuscito";
    }
    if (!unitaDiLavoro.Commit())
        return "Ricalcolo non riuscito: " + unitaDiLavoro.Error();
    return {};
}

// Gives tables without a code "TAB" followed by their id, so table 12 gets TAB12. Codes already
// set are kept, and a repeated call changes only rows whose code is still null.
bool AssegnaCodiciTabelle()
{
    vornbase::clsCStrings parti;
    // The parts are SQL expressions, not values, which is why the literal carries its own quotes.
    // SqlConcat joins them into one expression.
    parti.AddCopies(clsString("'TAB'"), 1);
    parti.AddCopies(clsString("cast(idTabella as varchar(10))"), 1);
    clsTransaction unitaDiLavoro(*sqlEngine);
    if (DbExecute("update Tabelle set Codice=" + sqlEngine->SqlConcat(parti) + " where Codice is null") < 0)
        return false;
    return unitaDiLavoro.Commit();
}
