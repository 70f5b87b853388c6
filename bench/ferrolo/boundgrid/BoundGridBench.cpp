// Paging through 10^4 rows of 10 columns in the bound grid on the class library's abstract grid (Page Down to the
// end, each page painted) against the plain painting of the same cells paged as far.
// Runs in turns, best of each, and the ratio.
#include "bench/support/GrigliaBench.h"

#include "screen/VornFerrolo/components/controls/FerroloDataSet.h"
#include "screen/VornFerrolo/components/controls/FerroloDataSource.h"
#include "screen/VornFerrolo/components/controls/FerroloGrid.h"

#include <QKeyEvent>

int main(int argc, char** argv)
{
    return bench::ConfrontaGriglia(argc, argv, "bound grid:",
                                   [](ferrolo::TFerroloArchive& archive, bench::Viste& viste) {
        ferrolo::TFerroloDataSet ds(nullptr);
        ferrolo::TFerroloDataSource source(nullptr);
        ferrolo::TFerroloGrid grid(nullptr);
        ds.SetFerroloArchive(&archive);
        ds.SetSql(vornbase::clsString("select * from Pagine"));
        source.SetFerroloDataSet(&ds);
        grid.SetFerroloDataSource(&source);
        grid.resize(1000, 600);
        grid.show();
        ds.SetConnected(true);
        return bench::Sfoglia(grid, [&] {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(&grid, &key);
        }, viste);
    });
}
