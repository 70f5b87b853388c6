#include "schema/Unit03.h"

#include "schema/Archive.h"

namespace schema {

Unit MakePassiPropri()
{
    return Unit{{kSogliaUnita03}, {}};
}

}  // namespace schema

bool EseguiAggiornamento03(std::int64_t)
{
    // Its steps follow the second unit's last ones; until they are in the catalogue it knows no number.
    return true;
}
