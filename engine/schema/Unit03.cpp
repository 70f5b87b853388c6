#include "engine/schema/Unit03.h"

#include "engine/schema/Archive.h"
#include "engine/schema/LaterSteps.h"

namespace schema {

Unit MakePassiPropri()
{
    return Unit{{kSogliaUnita03}, ComeSteps(CatalogoPassiPropri())};
}

const Unit& Unita03()
{
    static const Unit unit{{kSogliaUnita02}, ComeSteps(CatalogoUnita03())};
    return unit;
}

}  // namespace schema

int EseguiPassiAggiornamento03(std::int64_t numero)
{
    return schema::RunUnit(schema::Unita03(), numero) ? 1 : 0;
}
