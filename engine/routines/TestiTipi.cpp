/*
 * Turns type codes and amounts into display text, adding defaults around shared formatters.
 */
#include "engine/routines/TestiTipi.h"

#include "engine/state/Gestione.h"
#include "engine/routines/RegoleCapitoli.h"
#include "engine/state/TipiCapitolo.h"
#include "engine/common/UtilText.h"

#include <cstring>

using vornbase::clsString;

bool TipoTabellaUnita(char tipo)
{
    // The zero test is needed because strchr also finds the terminator, so a null character would
    // otherwise count as a match.
    return tipo != 0 && std::strchr("MLEC", tipo) != nullptr;
}

clsString DescrizioneTipoTabella(char tipo)
{
    if (tipo == 0)
        return clsString("???");
    return clsString::FromStdString(NomeTipoTabella(tipo));
}

clsString DescrizioneRipartizione(char tipo)
{
    if (tipo == 0)
        return clsString("???");
    return clsString::FromStdString(NomeCompetenza(tipo));
}

clsString DescrizioneTipoCapitolo(char tipo, bool titolo)
{
    return NomeTipoCapitolo(tipo, titolo);
}

clsString TestoValoreDecimali(db::Currency valore, int decimali)
{
    // Valid decimals are 0 to 3. Passing -1 uses CifreLetture, say 2; if that is out of range too,
    // 3 applies.
    if (decimali < 0 || decimali > 3)
        decimali = Gestione.CifreLetture >= 0 && Gestione.CifreLetture <= 3 ? Gestione.CifreLetture : 3;
    return clsString::FromStdString(condavero::FormattaImporto(valore, decimali, true));
}
