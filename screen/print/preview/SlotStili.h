// Style handles of a report family kept in the base's handle block, each style name in its own slot.
#pragma once
#include <initializer_list>
#include <span>
#include <utility>

class clsStampaBaseCondavero;

using SlotStile = std::pair<const char*, int>;

// Frame options of a report style that the module does not store yet (a new archive): the four frame lines and
// no alignment of its own, so a grid cell sets an amount flush right and any other text flush left.
inline constexpr int kCorniceStile = 0x154;

// The slot of a style name (case-blind); a name without a slot is a programming error.
int IndiceStile(std::span<const SlotStile> slot, const char* nome);
void ChiediStili(clsStampaBaseCondavero& stampa, std::span<const SlotStile> slot,
                 std::initializer_list<const char*> nomi, int cornice);
int Stile(const clsStampaBaseCondavero& stampa, std::span<const SlotStile> slot, const char* nome);
void DichiaraVariabili(clsStampaBaseCondavero& stampa,
                       std::initializer_list<std::pair<const char*, const char*>> variabili);
