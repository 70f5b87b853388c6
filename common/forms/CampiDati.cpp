#include "common/forms/CampiDati.h"

#include "platform/vcl/DBCtrls.h"

#include <QFormLayout>

vcl::TDBEdit* CampoDati(QWidget* padre, QFormLayout* campi, db::TDataSource* sorgente, const char* nome,
                        const char* etichetta, const char* campo)
{
    auto* edit = new vcl::TDBEdit(padre);
    edit->SetName(QString::fromLatin1(nome));
    edit->SetDataSource(sorgente);
    edit->SetDataField(QString::fromLatin1(campo));
    campi->addRow(QString::fromUtf8(etichetta), edit);
    return edit;
}

vcl::TDBCheckBox* SpuntaDati(QWidget* padre, db::TDataSource* sorgente, const char* nome, const char* testo,
                             const char* campo)
{
    auto* spunta = new vcl::TDBCheckBox(padre);
    spunta->SetName(QString::fromLatin1(nome));
    spunta->SetCaption(QString::fromUtf8(testo));
    spunta->SetDataSource(sorgente);
    spunta->SetDataField(QString::fromLatin1(campo));
    return spunta;
}
