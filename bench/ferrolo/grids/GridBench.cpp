// Paging through 10^4 rows of 10 columns in the row-set grid (Page Down to the end, each page painted) against the
// plain painting of the same cells paged as far. Runs in turns, best of each, and the ratio.
#include "bench/support/GrigliaBench.h"

#include "screen/VornFerrolo/components/controls/FerrGridTcp.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "screen/platform/vcl/Controls.h"

int main(int argc, char** argv)
{
    return bench::ConfrontaGriglia(argc, argv, "row-set grid:",
                                   [](ferrolo::TFerroloArchive& archive, bench::Viste& viste) {
        ferrolo::TFerroloDataSet ds(nullptr);
        ferrolo::TFerroloDataSource source(nullptr);
        ferrolo::TFerrGridTcp grid(nullptr);
        ds.SetFerroloArchive(&archive);
        ds.SetSql(vornbase::clsString("select * from Pagine"));
        source.SetFerroloDataSet(&ds);
        grid.SetFerroloDataSource(&source);
        grid.SetOptions(ferrolo::fgEditing);
        grid.resize(1000, 600);
        grid.show();
        ds.Reload(true);
        return bench::Sfoglia(grid, [&] {
            int key = vcl::VK_NEXT;
            grid.EditorKeyDown(key, Qt::NoModifier);
        }, viste);
    });
}
