#pragma once
// The groups of a condominium's units and the co-person groups. A group's branch is the group and every group
// whose path begins with its path and a point, in its condominium.
#include <string>
#include <vector>

namespace db {
class TDataSet;
}

// One group during a merge: its branch's units in ascending order, and the groups merged into it.
struct clsReplaceGruppi {
    int idGruppo = 0;
    std::string Path;
    std::string Nome;
    std::vector<int> UnitaRamo;
    std::vector<int> Sostituiti;
};

// Keeps each unit's count of groups with the memberships the data set posts and deletes: after a post the unit's
// count, before a delete the count less the row going, both inside the post's or delete's unit of work (a count
// that cannot be written fails the post or delete). The data set's own handlers run first.
void LegaNumeroGruppi(db::TDataSet* membri);
// Before the unit joins the group: when another group of the same tree holds it, asks whether to take it out of
// that one (yes takes it out, no leaves it in both). False when either id is 0, on cancel or when the removal fails.
[[nodiscard]] bool VerificaUnitaInGruppo(int idUnita, int idGruppo);
// Clears `unita` and fills it with the units of the group's branch, a unit once per membership, ascending; the count.
int UnitaDelRamoGruppo(int idGruppo, std::vector<int>& unita);
// Merges the groups of the condominium that hold the same units (and are not one below the other) into the first
// by path, order and id: every reference moves to it; then the paths are rebuilt. One unit of work: 1 when done,
// 0 when a statement failed and nothing changed.
[[nodiscard]] int AccorpaGruppiDuplicati(int idCondominio);
// Appends the co-persons attached to a master in the current condominium, in id order; the list's count.
int ElencoCoPersoneSlave(std::vector<int>& persone);
