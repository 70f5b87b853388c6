/*
 * Each builder allocates one control under the given parent, names it and, for the data-bound
 * kinds, ties it to a source and a field before handing it back. Where a layout can be passed it
 * also decides the placement: with null the control comes back unplaced and the caller has to lay
 * it out. PaginaScheda and ConPulsante combine the simpler builders into a page and a row.
 * Component and field names are read as Latin-1 and visible text as UTF-8, so accented captions
 * must be UTF-8 literals.
 */
#include "forms/registry/CostruzioneSchede.h"

#include "controls/CapitoliRadio.h"
#include "controls/Navigatore.h"
#include "data/ConfermaEliminazioneScheda.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/StdCtrls.h"

#include <QBoxLayout>
#include <QFormLayout>

namespace condavero {

// With a null campi the label is ignored, which suits a caller that shares the row between the
// edit and a button.
vcl::TDBEdit* CampoScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* nome,
                          const char* etichetta, const char* campo)
{
    auto* edit = new vcl::TDBEdit(padre);
    edit->SetName(QString::fromLatin1(nome));
    edit->SetDataSource(sorgente);
    edit->SetDataField(QString::fromLatin1(campo));
    if (campi != nullptr)
        campi->addRow(QString::fromUtf8(etichetta), edit);
    return edit;
}

vcl::TDBMemo* MemoScheda(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* nome,
                         const char* etichetta, const char* campo)
{
    auto* memo = new vcl::TDBMemo(padre);
    memo->SetName(QString::fromLatin1(nome));
    memo->SetDataSource(sorgente);
    memo->SetDataField(QString::fromLatin1(campo));
    // The cap keeps a memo from taking the height of the rows around it.
    memo->setMaximumHeight(80);
    if (campi != nullptr)
        campi->addRow(QString::fromUtf8(etichetta), memo);
    return memo;
}

// Takes no layout because the text sits in the box itself; a caller that adds it to a form passes
// an empty label.
vcl::TDBCheckBox* SpuntaScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* testo,
                               const char* campo)
{
    auto* spunta = new vcl::TDBCheckBox(padre);
    spunta->SetName(QString::fromLatin1(nome));
    spunta->SetCaption(QString::fromUtf8(testo));
    spunta->SetDataSource(sorgente);
    spunta->SetDataField(QString::fromLatin1(campo));
    return spunta;
}

// Two sources meet here: sorgente and campo hold the stored key, while lista supplies the rows to
// choose from, matched on chiave and shown by mostra.
vcl::TDBLookupComboBox* ElencoScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* campo,
                                     db::TDataSource* lista, const char* chiave, const char* mostra)
{
    auto* combo = new vcl::TDBLookupComboBox(padre);
    combo->SetName(QString::fromLatin1(nome));
    combo->SetDataSource(sorgente);
    combo->SetDataField(QString::fromLatin1(campo));
    combo->SetListSource(lista);
    combo->SetKeyField(QString::fromLatin1(chiave));
    combo->SetListField(QString::fromLatin1(mostra));
    return combo;
}

vcl::TButton* ComandoScheda(QWidget* padre, QBoxLayout* riga, const char* nome, const char* testo,
                            const char* suggerimento)
{
    auto* pulsante = new vcl::TButton(padre);
    pulsante->SetName(QString::fromLatin1(nome));
    pulsante->SetCaption(QString::fromUtf8(testo));
    if (suggerimento != nullptr)
        pulsante->SetHint(QString::fromUtf8(suggerimento));
    if (riga != nullptr)
        riga->addWidget(pulsante);
    return pulsante;
}

vcl::TEdit* EditScheda(QWidget* padre, QFormLayout* campi, const char* nome, const char* etichetta)
{
    auto* edit = new vcl::TEdit(padre);
    edit->SetName(QString::fromLatin1(nome));
    if (campi != nullptr)
        campi->addRow(QString::fromUtf8(etichetta), edit);
    return edit;
}

vcl::TPanel* TitoloScheda(QWidget* padre, const char* testo)
{
    auto* titolo = new vcl::TPanel(padre);
    titolo->SetCaption(QString::fromUtf8(testo));
    titolo->setMinimumHeight(22);
    titolo->setMaximumHeight(22);
    return titolo;
}

TDBRadioGroup* SceltaScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* titolo,
                            const char* campo, std::initializer_list<std::pair<const char*, const char*>> voci,
                            int colonne)
{
    auto* gruppo = new TDBRadioGroup(padre, QString::fromLatin1(nome), QString::fromUtf8(titolo), colonne);
    // The pairs come value first, but AddItem takes the text first: {"1", "Proprietario"} becomes
    // AddItem("Proprietario", "1"). The items go in before the binding, so the buttons exist when
    // a record is shown.
    for (const auto& [valore, testo] : voci)
        gruppo->AddItem(QString::fromUtf8(testo), QString::fromLatin1(valore));
    gruppo->SetDataSource(sorgente);
    gruppo->SetDataField(QString::fromLatin1(campo));
    return gruppo;
}

QFormLayout* PaginaScheda(vcl::TTabSheet* pagina, const char* titolo, QVBoxLayout** colonna)
{
    auto* verticale = new QVBoxLayout(pagina);
    verticale->setContentsMargins(4, 4, 4, 4);
    if (titolo != nullptr)
        verticale->addWidget(TitoloScheda(pagina, titolo));
    auto* campi = new QFormLayout();
    verticale->addLayout(campi);
    // A caller that asks for the column adds its own widgets below the fields, and a stretch left
    // there would compete with them for the height.
    if (colonna != nullptr)
        *colonna = verticale;
    else
        verticale->addStretch();
    return campi;
}

vcl::TButton* ConPulsante(QWidget* padre, QFormLayout* campi, QWidget* campo, const char* etichetta, const char* nome,
                          const char* testo, const char* suggerimento)
{
    // The field has stretch 1 and takes the spare width. Here campi must not be null, since the
    // row is added without a test.
    auto* riga = new QHBoxLayout();
    riga->addWidget(campo, 1);
    vcl::TButton* pulsante = ComandoScheda(padre, riga, nome, testo, suggerimento);
    pulsante->setMinimumWidth(30);
    campi->addRow(QString::fromUtf8(etichetta), riga);
    return pulsante;
}

TDBNavigator* NavigatoreScheda(QWidget* padre, db::TDataSource* sorgente, const char* nome)
{
    auto* navigatore = new TDBNavigator(padre, sorgente);
    navigatore->SetName(QString::fromLatin1(nome));
    // The navigator's own question is turned off so that the user is asked once, by the handler
    // below. The handler passes true just for Delete and leaves the flag alone, so a refusal has
    // to act through ConfermaEliminazioneScheda.
    navigatore->ConfermaCancellazione = false;
    navigatore->BeforeAction = [](TNavigateBtn quale, bool&) {
        ConfermaEliminazioneScheda(quale == TNavigateBtn::nbDelete);
    };
    return navigatore;
}

}  // namespace condavero
