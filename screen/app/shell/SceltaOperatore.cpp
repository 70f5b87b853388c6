#include "screen/app/shell/SceltaOperatore.h"

#include "engine/common/Domande.h"

using vornbase::clsString;

clsString ScegliOperatore()
{
    clsString nome;
    clsString codifica;
    clsString password;
    if (!ChiediOperatore(nome, codifica, password, true, clsString()))
        return clsString();
    return password;
}
