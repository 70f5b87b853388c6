#include "screen/forms/accounting/OpzioniRadio.h"

#include "screen/platform/vcl/StdCtrls.h"

#include <QGridLayout>
#include <QGroupBox>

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
        voci[i]->setAutoExclusive(false);
        voci[i]->SetChecked(static_cast<int>(i) == indice);
        voci[i]->setAutoExclusive(true);
    }
}

OpzioniRadio CreaOpzioni(QWidget* padre, const char* nome, const char* titolo, std::initializer_list<const char*> voci,
                         int colonne)
{
    OpzioniRadio opzioni;
    opzioni.gruppo = new QGroupBox(QString::fromUtf8(titolo), padre);
    opzioni.gruppo->setObjectName(QString::fromLatin1(nome));
    auto* griglia = new QGridLayout(opzioni.gruppo);
    for (const char* voce : voci) {
        auto* bottone = new vcl::TRadioButton(opzioni.gruppo);
        bottone->SetCaption(QString::fromUtf8(voce));
        const int i = static_cast<int>(opzioni.voci.size());
        griglia->addWidget(bottone, i / colonne, i % colonne);
        opzioni.voci.push_back(bottone);
    }
    return opzioni;
}

}  // namespace condavero
