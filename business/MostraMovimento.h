#pragma once
// Shows an actual entry: least form until the entry forms exist. It makes the entry's management account current
// and puts the actual-entries cursor on it; false, after "Movimento non trovato!", when there is no such entry.
bool MostraMovimento(int idMovimento, int pagina);
