#pragma once
// The attachments of one master record: files linked by their full path, with a date, a short name and notes. The
// host points datAllegati at its own attachment table, filtered to the record, and fills the new-row defaults.
#include "screen/platform/vcl/StdCtrls.h"

#include <memory>

namespace db {
class TDataSource;
}

namespace vcl {
class TDBEdit;
class TDBRichEdit;
class TOpenDialog;
}  // namespace vcl

namespace condavero {

class TDBNavigator;
class TVornDBGrid;

class TfraAllegati : public vcl::TPanel {
public:
    explicit TfraAllegati(QWidget* parent);
    ~TfraAllegati() override;

    void FrameEnter();
    void cmdAllCollegamentoClick();
    void cmdApriAllegatoClick();

    std::unique_ptr<db::TDataSource> datAllegati;
    std::unique_ptr<vcl::TOpenDialog> dlgAllegato;
    TDBNavigator* dbnavAllegati = nullptr;
    vcl::TDBEdit* txtAllData = nullptr;
    vcl::TDBEdit* txtAllNome = nullptr;
    vcl::TDBEdit* txtAllLink = nullptr;
    vcl::TButton* cmdAllCollegamento = nullptr;
    vcl::TButton* cmdApriAllegato = nullptr;
    vcl::TDBRichEdit* memAllNote = nullptr;
    TVornDBGrid* grdAllegati = nullptr;
};

// The file's name without folder and without its last extension; a name without a dot is kept whole.
QString NomeSenzaEstensione(const QString& percorso);

}  // namespace condavero
