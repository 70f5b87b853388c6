#pragma once
// The display order of the persons of the current condominium.

// After the user's yes renumbers `Ordine` of every person by name, by the groups of the main group's tree, or by
// the order of the units held (co-persons right after their master), the persons left over after everybody
// else; one unit of work. A list that cannot be read changes nothing and says so.
void RiordinaPersone(bool alfabetico, bool perGruppi);
