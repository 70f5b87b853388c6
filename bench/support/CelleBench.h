// What a painted page shows, cell by cell: a widget rendered onto a device that draws nothing and keeps each text
// painted with its place, the texts then set in the cells of the page's layout; and the pages of a grid and of its
// floor compared cell by cell, the first cell that differs named.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

#include "bench/support/TempoBench.h"
#include "tests/support/TestiDipinti.h"

namespace bench {

// A page's title row and its whole rows from its top row, each its cells' texts by column (several texts in one cell
// joined in the order of their place across).
struct Pagina {
    // The table's row at the top.
    int Cima = -1;
    std::vector<QString> Titoli;
    std::vector<std::vector<QString>> Righe;
};

using support::TestiDipinti;

// The texts set in the cells of a layout: columns `larghezze` wide from the left, a title row `titolo` high (none when
// 0), then `intere` rows `riga` high (those wholly in view) from `scostamento` below it (a row in part above them is
// not read). A text belongs to the cell its start and its baseline
// fall in; a cell's texts are read as a user does, without the spaces around them, one painted over the same shown
// once.
inline Pagina CelleDi(const std::vector<std::pair<QPointF, QString>>& testi, const std::vector<int>& larghezze,
                      int riga, int titolo, int intere, int cima, int scostamento = 0)
{
    std::vector<std::vector<std::vector<std::pair<qreal, QString>>>> posti(
        static_cast<std::size_t>(intere + 1), std::vector<std::vector<std::pair<qreal, QString>>>(larghezze.size()));
    for (const auto& [dove, testo] : testi) {
        const int y = static_cast<int>(dove.y()) - 1;
        if (y < 0 || (y >= titolo && y < titolo + scostamento) || y >= titolo + scostamento + intere * riga)
            continue;
        const std::size_t banda = y < titolo ? 0 : static_cast<std::size_t>((y - titolo - scostamento) / riga + 1);
        int x = 0;
        for (std::size_t c = 0; c < larghezze.size(); x += larghezze[c], ++c)
            if (dove.x() >= x && dove.x() < x + larghezze[c]) {
                posti[banda][c].emplace_back(dove.x(), testo);
                break;
            }
    }
    Pagina pagina;
    pagina.Cima = cima;
    for (std::size_t b = 0; b < posti.size(); ++b) {
        std::vector<QString>& celle = b == 0 ? pagina.Titoli : pagina.Righe.emplace_back();
        for (auto& cella : posti[b]) {
            std::stable_sort(cella.begin(), cella.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            QString testo;
            for (std::size_t i = 0; i < cella.size(); ++i)
                // The same text painted again where it stands (an editor over its cell) shows once.
                if (i == 0 || cella[i].second != cella[i - 1].second || cella[i].first - cella[i - 1].first > 3)
                    testo += cella[i].second;
            celle.push_back(testo.trimmed());
        }
    }
    return pagina;
}

// The texts painted on each page, and the wall seconds reading them took, to take off the clock.
class Letture {
public:
    explicit Letture(QSize size) : testi_(size) {}
    // The page `widget` shows, `intere` rows wholly in view from the table's row `cima`, that `scostamento` below
    // the title row.
    void Leggi(QWidget& widget, int cima, int intere, int scostamento = 0)
    {
        const auto inizio = std::chrono::steady_clock::now();
        pagine_.push_back({cima, intere, scostamento, testi_.Leggi(widget)});
        spesi_ += Secondi(inizio);
    }
    double Spesi() const { return spesi_; }
    // Every page's cells in the layout (as `CelleDi`).
    std::vector<Pagina> Celle(const std::vector<int>& larghezze, int riga, int titolo) const
    {
        std::vector<Pagina> celle;
        for (const Letta& letta : pagine_)
            celle.push_back(
                CelleDi(letta.Testi, larghezze, riga, titolo, letta.Intere, letta.Cima, letta.Scostamento));
        return celle;
    }

private:
    TestiDipinti testi_;
    struct Letta {
        int Cima = 0;
        int Intere = 0;
        int Scostamento = 0;
        std::vector<std::pair<QPointF, QString>> Testi;
    };
    std::vector<Letta> pagine_;
    double spesi_ = 0;
};

// The rows the grid painted against those the floor painted, by the table's row each page's top shows: every cell of
// every row of every page (the floor's painting of the same row), the title row of each page against the floor's, a
// page's rows past the table's end empty, and every one of the table's `righe` rows painted by each side. The first
// cell that differs is printed. `prima` columns from the left are left out (a fixed column of row marks).
inline bool StesseRighe(const std::vector<Pagina>& griglia, const std::vector<Pagina>& floor, int righe,
                        std::size_t prima = 0)
{
    const auto stesse = [prima](const char* dove, std::size_t pagina, int riga, const std::vector<QString>& a,
                                const std::vector<QString>& b) {
        for (std::size_t c = prima; c < std::max(a.size(), b.size()); ++c) {
            const QString ta = c < a.size() ? a[c] : QString();
            const QString tb = c < b.size() ? b[c] : QString();
            if (ta != tb) {
                std::printf("ERRORE: %s, page %zu, row %d, column %zu: the grid shows '%s', the floor '%s'\n", dove,
                            pagina, riga, c, ta.toUtf8().constData(), tb.toUtf8().constData());
                return false;
            }
        }
        return true;
    };
    // The floor's painting of each row.
    std::vector<const std::vector<QString>*> dipinte(static_cast<std::size_t>(righe), nullptr);
    for (const Pagina& pagina : floor)
        for (std::size_t k = 0; k < pagina.Righe.size(); ++k)
            if (pagina.Cima + static_cast<int>(k) < righe)
                dipinte[static_cast<std::size_t>(pagina.Cima) + k] = &pagina.Righe[k];
    const auto mancante = std::find(dipinte.begin(), dipinte.end(), nullptr);
    if (floor.empty() || mancante != dipinte.end()) {
        std::printf("ERRORE: the floor did not paint row %td\n", mancante - dipinte.begin());
        return false;
    }
    const std::vector<QString> vuota;
    std::vector<bool> viste(static_cast<std::size_t>(righe), false);
    for (std::size_t p = 0; p < griglia.size(); ++p) {
        const Pagina& pagina = griglia[p];
        if (pagina.Cima < 0 || !stesse("title row", p, -1, pagina.Titoli, floor.front().Titoli))
            return false;
        for (std::size_t k = 0; k < pagina.Righe.size(); ++k) {
            const int r = pagina.Cima + static_cast<int>(k);
            if (!stesse("cells", p, r, pagina.Righe[k], r < righe ? *dipinte[static_cast<std::size_t>(r)] : vuota))
                return false;
            if (r < righe)
                viste[static_cast<std::size_t>(r)] = true;
        }
    }
    const auto saltata = std::find(viste.begin(), viste.end(), false);
    if (griglia.empty() || saltata != viste.end()) {
        std::printf("ERRORE: the grid did not paint row %td\n", saltata - viste.begin());
        return false;
    }
    return true;
}

}  // namespace bench
