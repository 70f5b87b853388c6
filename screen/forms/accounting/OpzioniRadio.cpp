/*
 * Builds a titled group of radio buttons and reads or sets the choice by position. SceltaOpzioni
 * stores the button pointers in voci, in item order, and both index methods rely on that order.
 */
#include "screen/forms/accounting/OpzioniRadio.h"

#include "screen/common/forms/Scheda.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QGroupBox>

#include <utility>

namespace condavero {

int OpzioniRadio::ItemIndex() const
{
    for (std::size_t i = 0; i < voci.size(); ++i)
        if (voci[i]->Checked())
            return static_cast<int>(i);
    return -1;
}

void OpzioniRadio::SetItemIndex(int indice)
{
    for (std::size_t i = 0; i < voci.size(); ++i) {
        // Qt keeps the checked button of an exclusive group checked, so exclusivity is lifted
        // around each change. With three items and index -1, all three end unchecked.
        voci[i]->setAutoExclusive(false);
        voci[i]->SetChecked(static_cast<int>(i) == indice);
        voci[i]->setAutoExclusive(true);
    }
}

// The structure is captured by reference, so it must outlive the making of the group.
Elemento SceltaOpzioni(const char* nome, const char* titolo, std::vector<const char*> voci, int colonne,
                       OpzioniRadio& in)
{
    return Componente<QGroupBox>(nome, &in.gruppo, [titolo, voci = std::move(voci), colonne, &in](QGroupBox& gruppo) {
        gruppo.setTitle(QString::fromUtf8(titolo));
        // Sized before the loop, since the addresses of its elements are handed out; growing it
        // later could move them.
        in.voci.assign(voci.size(), nullptr);
        std::vector<Cella> celle;
        // Items fill row by row: with two columns, item 3 gets row 1, column 1. The column count
        // must not be zero.
        for (int i = 0; i < static_cast<int>(voci.size()); ++i)
            celle.push_back({i / colonne, i % colonne,
                             Componente<vcl::TRadioButton>("", &in.voci[static_cast<std::size_t>(i)],
                                                           [testo = voci[static_cast<std::size_t>(i)]](
                                                               vcl::TRadioButton& voce) {
                                                               voce.SetCaption(QString::fromUtf8(testo));
                                                           })});
        ComponiForm(&gruppo, nullptr, Reticolo(std::move(celle)));
    });
}

}  // namespace condavero
