#include "engine/schema/Unit02.h"

#include "engine/schema/LaterSteps.h"

namespace schema {

Unit MakeUnit02()
{
    Unit unit;
    // The number the first unit leaves behind.
    unit.FirstEntries = {41004};
    for (std::vector<Step> (*part)() : {Unit02To2012, Unit02To2014, Unit02To2016})
        for (Step& step : part())
            unit.Steps.push_back(std::move(step));
    for (Step& step : ComeSteps(CatalogoUnita02Da2016()))
        unit.Steps.push_back(std::move(step));
    return unit;
}

}  // namespace schema
