/*
 * Builds the text script that prices water by consumption bands, joining one tariff's numbers to a
 * fixed set of formulas. ScriptTariffaAcqua pairs each constant name with the tariff value at the
 * same index, then appends the formulas that refer to those names. TariffeAcquaRiferimento
 * supplies ready tariffs, and ParametriFormuleAcqua names the readings from which the consumption
 * is taken.
 */
#include "engine/routines/FormuleAcqua.h"

namespace {

struct CostanteAcqua {
    const char* nome;
    const char* descrizione;
};

// The order must match TariffaAcqua::valori, since only the index ties a value to its name: a swap
// here would write a price as a band limit without any error.
constexpr CostanteAcqua kCostantiAcqua[] = {
    {"mc1", "mc agevolata"},    {"euro1", "costo agevolata al mc"}, {"mc2", "mc base"},
    {"euro2", "costo base al mc"}, {"mc3", "mc fascia 1"},          {"euro3", "costo fascia 1 al mc"},
    {"mc4", "mc fascia 2"},     {"euro4", "costo fascia 2 al mc"},  {"mc5", "mc fascia 3"},
    {"euro5", "costo fascia 3 al mc"}, {"eurof", "Fognatura"},      {"eurod", "Depurazione"},
    {"euros", "Solidariet\xE0"}, {"fissaq", "Quota fissa acqua"},   {"fissaf", "Quota fissa fogna"},
    {"fissad", "Quota fissa depurazione"}, {"IVA", "IVA 10%"}};

struct FormulaAcqua {
    const char* nome;
    const char* formula;
    const char* descrizione;
};

// The mc limits are cumulative, so a band's width is the difference of two limits. With limits 92,
// 184, 276 and 368, a consumption of 200 gives q1=92, q2=MIN(108,92)=92, q3=MIN(16,92)=16, q4=0
// and q5=0. The last band takes whatever is left. IMPORTO is 0 unless q is positive, so without
// consumption the fixed charges are dropped too.
constexpr FormulaAcqua kFormuleAcquaPredefinite[] = {
    {"q", "FVAR(ATTUALE)-FVAR(PRECEDENTE)", "Lettura attuale-precedente"},
    {"q1", "MIN(q,mc1)", "mc in fascia agevolata"},
    {"q2", "MIN(MAX(q-q1,0),mc2-mc1)", "mc in fascia base"},
    {"q3", "MIN(MAX(q-q1-q2,0),mc3-mc2)", "mc in fascia 1"},
    {"q4", "MIN(MAX(q-q1-q2-q3,0),mc4-mc3)", "mc in fascia 2"},
    {"q5", "q-q1-q2-q3-q4", "mc in fascia 3"},
    {"e1", "q1*euro1", "euro fascia agevolata"},
    {"e2", "q2*euro2", "euro fascia base"},
    {"e3", "q3*euro3", "euro fascia 1"},
    {"e4", "q4*euro4", "euro fascia 2"},
    {"e5", "q5*euro5", "euro fascia 3"},
    {"f", "eurof*q", "euro fognatura"},
    {"d", "eurod*q", "euro depurazione"},
    {"s", "euros*q", "euro solidariet\xE0"},
    {"imponibile", "e1+e2+e3+e4+e5+f+d+s+fissaq+fissaf+fissad", "Imponibile"},
    {"totiva", "FROUND(imponibile*iva)/100", "IVA"},
    {"IMPORTO", "if(q>0,imponibile+totiva,0)", "Totale competenza euro"}};

std::string RigaFormulaAcqua(const char* nome, const char* formula, const char* descrizione)
{
    return std::string(nome) + "\t" + formula + "\t" + descrizione + "\r\n";
}

}  // namespace

const std::vector<TariffaAcqua>& TariffeAcquaRiferimento()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<TariffaAcqua> tariffe = {
        {"ACEA ATO2 2015 uso domestico residente",
         {"92", "0.209000", "184", "0.673600", "276", "1.192900", "368", "2.425400", "0", "4.752300", "0.194000",
          "0.559600", "0.015300", "17.511800", "4.925500", "14.547800", "10"}},
        {"AQP 2015 uso domestico residente",
         {"73", "0.669897", "110", "0.879068", "146", "1.446255", "256", "2.164643", "0", "2.655057", "0.169906",
          "0.487761", "0", "18.23", "18.23", "0", "10"}},
        {"AQP 2017 uso domestico",
         {"73", "0.763683", "110", "1.002137", "146", "1.648731", "256", "2.467692", "0", "3.026765", "0.193692",
          "0.556048", "0", "20.79", "18.49", "0", "10"}},
        {"AMAP 2016 uso domestico residente",
         {"88", "0.410948", "140", "1.021372", "200", "1.530056", "260", "2.038742", "0", "2.547427", "0.20057",
          "0.528188", "0", "33.2668", "0", "0", "10"}},
    };
    return tariffe;
}

std::string ScriptTariffaAcqua(const TariffaAcqua& tariffa)
{
    std::string script;
    for (std::size_t i = 0; i < std::size(kCostantiAcqua); ++i)
        script += RigaFormulaAcqua(kCostantiAcqua[i].nome, tariffa.valori[i], kCostantiAcqua[i].descrizione);
    for (const FormulaAcqua& f : kFormuleAcquaPredefinite)
        script += RigaFormulaAcqua(f.nome, f.formula, f.descrizione);
    return script;
}

// The names on the left are those the formula of q passes to FVAR, so renaming one means changing
// both.
std::string ParametriFormuleAcqua()
{
    return "ATTUALE='LETTURA1'\r\nPRECEDENTE='LETTURA2'\r\n";
}
