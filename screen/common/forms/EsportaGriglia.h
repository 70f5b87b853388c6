#pragma once
// The tab-separated copy of a data grid's visible columns and the automatic column widths of a data grid.
#include "engine/VornBase/clsString.h"

#include <string>

namespace vcl {
class TDBGrid;
}

// The field names of the grid's columns joined with ","; hidden columns left out with soloVisibili.
vornbase::clsString CampiColonneGriglia(vcl::TDBGrid* griglia, bool soloVisibili);
// The grid's visible columns to the clipboard (EsportaDataSetTesto); 0 without a data source or data set.
int EsportaGrigliaTesto(vcl::TDBGrid* griglia, const std::string& messaggio, bool bHeader);
// Sizes every column from its field's type in units of the width of "H"; the widths as tab-separated texts.
vornbase::clsString LarghezzeAutomaticheGriglia(vcl::TDBGrid* griglia);
