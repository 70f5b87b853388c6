#pragma once
// The actual expense entries of every condominium not fully paid, to the supplier or as withholding, or matching
// other payment criteria: a read-only list rebuilt by the selection commands, with a jump to the entry.
#include "screen/common/forms/Mdi.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace db {
class TADOQuery;
}

namespace vcl {
class TButton;
class TCheckBox;
class TDBEdit;
}  // namespace vcl

namespace condavero {

struct Elemento;

class TfrmFornitoriDaPagare : public TfrmMDIScheda {
public:
    // The command that runs the selection.
    enum class Comando { Nessuno, Condominio, Capitolo, Fornitore, Date, Ripristina };

    explicit TfrmFornitoriDaPagare(QWidget* owner = nullptr);
    ~TfrmFornitoriDaPagare() override;

    // Builds the criteria from the command and the checks and reads the list again.
    void cmdCondominioClick(Comando comando);
    void cmdMostraMovimentoClick();
    // The criteria of the last run, in their order: key and SQL fragment.
    const std::vector<std::pair<std::string, std::string>>& Criteri() const { return criteri_; }

    std::unique_ptr<db::TADOQuery> sqlFornitoriDaPagare;
    vcl::TDBEdit* txtCondominio = nullptr;
    vcl::TDBEdit* txtEsercizio = nullptr;
    vcl::TDBEdit* txtGestione = nullptr;
    vcl::TDBEdit* txtFornitore = nullptr;
    vcl::TDBEdit* txtCapitolo = nullptr;
    vcl::TEdit* txtDallaData = nullptr;
    vcl::TEdit* txtAllaData = nullptr;
    vcl::TButton* cmdCondominio = nullptr;
    vcl::TButton* cmdFornitore = nullptr;
    vcl::TButton* cmdCapitolo = nullptr;
    vcl::TButton* cmdDate = nullptr;
    vcl::TButton* cmdClear = nullptr;
    vcl::TButton* cmdMostraMovimento = nullptr;
    vcl::TCheckBox* ckDaPagare = nullptr;
    vcl::TCheckBox* ckRitenute = nullptr;
    vcl::TCheckBox* ckEccesso = nullptr;
    vcl::TCheckBox* ckTutti = nullptr;
    vcl::TCheckBox* ckCU = nullptr;
    vcl::TCheckBox* ckConRitenuta = nullptr;

protected:
    void FormCreate() override;

private:
    // The amounts, paid and to pay, of the entry, its supplier and its withholding, with the checks of the list.
    Elemento QuadroImporti();
    void Criterio(const std::string& chiave, const std::string& frammento);
    bool HaCriterio(const std::string& chiave) const;
    void Colora();

    std::vector<std::pair<std::string, std::string>> criteri_;
    // The depth of the selection runs: a nested run goes through.
    int selezioni_ = 0;
    // While the form is made: the list's statement is set, and the form's opening of its data sets reads it once.
    bool soloStatement_ = false;
};

// The fixed part of the list's SQL, before the criteria.
std::string SqlFornitoriDaPagare();

}  // namespace condavero

extern condavero::TfrmFornitoriDaPagare* frmFornitoriDaPagare;
vcl::TForm* NuovoFornitoriDaPagare();
