#pragma once
// What the mail merge of a letter template merges, by the template's type: the macro tables of the type, the main
// select with one row per recipient, the per-recipient sub-queries that preset macros and the select of the rows of
// a table block. The run-time choices (meeting, persons, flow, period, administrator) come through `SceltaUnione`.
#include "engine/platform/db/DateTime.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class clsMacros;

// The choices some types ask while the data set is built; each may be left empty in tests.
struct SceltaUnione {
    // The meeting of type 7, 0 for none.
    std::function<int()> Assemblea;
    // The persons of type 14, empty for none.
    std::function<std::vector<int>()> Persone;
    // The payment-notice flow of type 8 (MAV) or 9 (Freccia), 0 for none.
    std::function<int(int tipo)> FlussoBollettini;
    // The period of type 10; false when not confirmed.
    std::function<bool(db::TDateTime& dal, db::TDateTime& al)> Periodo;
    // The select of the deductions flow of type 12, empty when no flow is chosen.
    std::function<std::string()> SqlDetrazioni;
};
// The program's pickers.
SceltaUnione ScelteInterattive();

struct DatiUnione {
    // The main select; empty when there is nothing to merge.
    std::string Sql;
    // "name:#parameter#" and its select, in order of registration.
    std::vector<std::pair<std::string, std::string>> SottoQuery;
    std::string SqlTabella;
    std::string ParametriTabella;
    // 0: pages belong to condominiums; 1: to the row's person.
    int TipoDestinatario = 0;
    // The person picker was cancelled: the run ends without a word.
    bool Interrotta = false;
};

struct ContestoUnione {
    int Tipo = 0;
    bool TuttiCondomini = false;
    bool EscludiCessati = false;
    int IdCondominio = 0;
    int IdGestione = 0;
    // The engine's false literal.
    std::string Falso = "0";
};

// The macro definition lines of the type; none for type 1 and unknown types.
std::vector<std::string> ListeMacroTipo(int tipo);
// Defines the type's macro tables and presets "#oggi#" to today.
void PreparaMacro(clsMacros& macro, int tipo);
// Adds the "interni" sub-query of the condominium.
void AggiungiInterni(DatiUnione& dati, int idCondominio, const std::string& falso);
// The data-set step of the merge; the macro tables must be those of the type. Type 7 without a meeting throws
// std::runtime_error("Nessuna assemblea da stampare!").
DatiUnione PreparaDatiUnione(const ContestoUnione& contesto, const clsMacros& macro, const SceltaUnione& scelte);
