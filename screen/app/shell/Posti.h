#pragma once
// Components laid at set places on their container, by no layout: the small windows drawn at a fixed size, and
// the bars whose components are aligned to their edges.
#include "screen/common/forms/Scheda.h"
#include "screen/platform/vcl/Controls.h"

#include <vector>

// A component with its place on the container (x, y, width, height), or aligned to one of its edges.
struct AlPosto {
    condavero::Elemento elemento;
    int x = 0;
    int y = 0;
    int larghezza = 0;
    int altezza = 0;
    vcl::TAlign allinea = vcl::alNone;
};

// The components made on the container, in order, each at its place: the kit's Liberi, each component given its
// bounds or its alignment.
condavero::Elemento AiPosti(std::vector<AlPosto> componenti);
