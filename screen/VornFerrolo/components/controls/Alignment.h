#pragma once

namespace ferrolo {

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

}  // namespace ferrolo
