#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The votes of a meeting: one vote per participant and resolution, each weighed by the thousandths its voter owns
// in the resolution's table, and each resolution's outcome against the quorums of its type; the participants
// rebuilt from the current owners. Each routine is one unit of work (inside the caller's, when one is open): a
// statement that fails undoes it whole and the routine answers false.

// Every participant without a vote on a resolution of the meeting gets one, "?" when present and "-" when absent;
// then the weights of the meeting's votes (of that participant only, when one is given) are recomputed.
[[nodiscard]] bool CreaVotiMancanti(int idAssemblea, int idPersonaAssemblea);
// The resolution's "-" votes and every vote of the meeting's absent participants go; then the outcomes are counted.
[[nodiscard]] bool RimuoviVotiAssenti(int idAssemblea, int idDeliberaAssemblea);
// Each vote (of the participant, 0 for all) on a resolution with a table (of the meeting, 0 for every meeting)
// weighs the actual readings in that table of the units its voter owns now, 0 when none; the resolutions touched
// get their voters and thousandths counted again over all their votes.
[[nodiscard]] bool AggiornaMillesimiVoti(int idAssemblea, int idPersonaAssemblea);
// Stores each resolution's favourable and voting persons and thousandths and whether the quorums of its type for
// the meeting's convocation are reached; resolutions without a table, own or the meeting's, keep what they had.
[[nodiscard]] bool VerificaApprovazioneDelibere(int idAssemblea);
// After the user's yes rebuilds the participants from the current owners (of the meeting's group, when it has
// one) with their thousandths in the meeting's table; the participants who own nothing there go with their votes.
// Then the weights of the votes are recomputed and "Fatto!" is said; a failure changes nothing and says so.
void AggiornaPartecipantiAssemblea(int idAssemblea);
// Empty when thousandths (in ten-thousandths) fit the meeting's columns, 99.999.999,9999 either side of zero; else
// the end of the refusal: "100.000.000,0000 millesimi, oltre il massimo di 99.999.999,9999".
std::string MillesimiOltreIlMassimo(std::int64_t diecimillesimi);
// Fills the list with the persons recorded for the meeting who now hold a unit of its condominium by a title that
// the deliberation types of the meeting or of its resolutions ask to notify (owners alone when none asks for
// tenants or usufructuaries), each once, ordered by the persons' order and name; the number of persons. A refused
// query throws.
int PersoneDaConvocare(int idAssemblea, std::vector<int>& ids);
