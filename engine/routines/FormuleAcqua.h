#pragma once
// The reference water tariffs and the default formulas of water charged by consumption bands, as the formula
// lines of a chapter split: name, TAB, formula, TAB, description, each line ending with CR LF.
#include <string>
#include <vector>

struct TariffaAcqua {
    const char* nome;
    // mc1, euro1, mc2, euro2, mc3, euro3, mc4, euro4, mc5, euro5, eurof, eurod, euros, fissaq, fissaf, fissad, IVA.
    const char* valori[17];
};

const std::vector<TariffaAcqua>& TariffeAcquaRiferimento();
// The tariff's constant lines followed by the default formula lines.
std::string ScriptTariffaAcqua(const TariffaAcqua& tariffa);
// The parameters of the default formulas: the consumption is the actual reading less reading 2.
std::string ParametriFormuleAcqua();
