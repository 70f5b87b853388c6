#pragma once
// Rebuilds the derived entries of one entry for its chapter, through the recalculation's split.
class clsGestione;

// 1 when done, 0 when the split was refused; `conta` receives the number of entries derived.
int RipartisciDerivatiMovimento(clsGestione& app, int idMovimento, int idCapitolo, bool cancellaVecchi, int& conta);
