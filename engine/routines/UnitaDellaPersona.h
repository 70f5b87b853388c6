#pragma once
// The units ever held by persons and by the masters of their co-person groups.
#include <vector>

// Clears `unita` and fills it with every unit in which one of the persons, or a master of a co-person group they
// belong to, is owner, tenant or usufructuary in any ownership period, ordered by the units' order; the count.
// With `condominioCorrente` the masters are looked for only in the current condominium.
int UnitaDellaPersona(const std::vector<int>& persone, std::vector<int>& unita, bool condominioCorrente);
