#pragma once
// The later upgrade steps: the tail of the second unit, the third unit and the procedure's own steps.
#include "engine/schema/LaterFrame.h"

namespace schema {

// The second unit from the step entered with 2016100926 to the one that stores 2022221158.
const std::vector<PassoAggiornamento>& CatalogoUnita02Da2016();
// The third unit: entered with 2022221158, its last step stores 2023091209.
const std::vector<PassoAggiornamento>& CatalogoUnita03();
// The procedure's own steps: entered with 2023091209, the last one stores 2025127401.
const std::vector<PassoAggiornamento>& CatalogoPassiPropri();
// Adds the columns of the step that stores 2023091206 where their marker column is missing.
void RiparaColonneMancanti();

// The helpers of the step files.
namespace passi {
// The rows' first column as integers, null rows left out.
std::vector<int> Interi(const std::string& sql);
// The first value of the first row; 0 without rows.
int PrimoIntero(const std::string& sql);
// Runs the template with "#ids#" replaced by slices of 50 ids.
void PerIds(const std::string& sqlTemplate, const std::vector<int>& ids);
std::string Testo(const std::string& text);
// Two text expressions joined as the database joins texts.
std::string Concat(const std::string& first, const std::string& second);
}  // namespace passi

}  // namespace schema
