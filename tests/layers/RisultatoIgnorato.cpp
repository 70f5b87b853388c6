// A write whose failure is left unread: the project's compile options refuse it.
#include "engine/VornBase/FileSicuro.h"

void Salva()
{
    vornbase::ScriviFileSicuro("riepilogo.txt", "testo");
}
