#pragma once
// Rebuilds the derived entries of one entry for its chapter. Least form until the recalculation's own: it deletes
// the entries derived from it before (when asked) and derives none.
class clsGestione;

// 1 when done; `conta` receives the number of entries derived.
int RipartisciDerivatiMovimento(clsGestione& app, int idMovimento, int idCapitolo, bool cancellaVecchi, int& conta);
