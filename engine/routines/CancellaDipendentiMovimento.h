#pragma once
// Deletes what depends on an entry (derived and expense entries, type rows, registrations, links, attachments),
// leaving the entry itself. Least form until the deletion routines of the registry rules.
bool CancellaDipendentiMovimento(int idMovimento);
