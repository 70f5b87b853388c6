#pragma once
// Brings the user to an actual entry: its management account made current, the actual-entries form opened through
// the form factory and positioned on it, the page of that index shown (an invalid index is ignored). False, after
// "Movimento non trovato!", when there is no such entry or the form cannot show it.
bool MostraMovimento(int idMovimento, int pagina);
