#pragma once
// Ownership periods and person roles, and the groups of units: the unit's current holders and label from its
// latest period, each person's role, the co-person flags, the tree paths of chapters, groups and sections, the
// main group's tree with each unit's group and the expanded membership table.
#include <string>
#include <unordered_map>
#include <vector>

class clsGestione;

// 0 for an id means no restriction.
void AggiornaSubentri(int idCondominio, int idPersona, int idUnita);
// Marks the person exactly when it has co-person rows; 0 does nothing.
void AggiornaFlagCoPersone(int idPersona);
// Interno ":" owner, ":" usufructuary and "/" tenant when not empty, cut to 60 characters.
std::string ComponiSiglaUnita(const std::string& interno, const std::string& proprietario,
                              const std::string& affittuario, const std::string& usufruttuario);
// 0: every condominium. The result of the group check (1 sound; 0 when the condominium has no main group or the
// check logged a fault), or -1 when the groups could not be brought up to date.
[[nodiscard]] int AggiornaGruppi(int idCondominio);
// Each returns 1; 0 means every row of the table.
int AggiornaPercorsiCapitoli(int idEsercizio);
int AggiornaPercorsiGruppi(int idCondominio);
int AggiornaPercorsiSezioni(int idCondominio);
// The paths the condominium's groups and sections take, by id, as the two above would write them; nothing written.
std::unordered_map<int, std::string> PercorsiGruppi(int idCondominio);
std::unordered_map<int, std::string> PercorsiSezioni(int idCondominio);
// The unit's count of memberships (less the one being deleted with the flag); 0: every unit of the condominium.
// False when the statement failed.
[[nodiscard]] bool AggiornaNumGruppi(int idUnita, bool menoUno);
// The index of the value, added at the end when absent.
int AggiungiSeAssente(std::vector<int>& elenco, int valore);
// One principal group (asked for when none, reported in an unattended run) and each unit once per tree of groups
// of the condominium (0: the current one); 1 when sound.
[[nodiscard]] int VerificaGruppi(clsGestione& gestione, int idCondominio);
