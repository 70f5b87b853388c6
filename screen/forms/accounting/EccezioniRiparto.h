#pragma once
// The allocation exceptions of the year: for an ownership period, how the owner's, tenant's and usufructuary's
// shares are divided again among the three roles.
#include "screen/common/forms/Mdi.h"
#include "engine/platform/db/DateTime.h"

#include <memory>
#include <string>
#include <vector>

namespace db {
class TADOQuery;
class TADOTable;
class TDataSource;
}  // namespace db

namespace vcl {
class TButton;
}

class TfrmEccezioniRiparto : public condavero::TfrmMDIScheda {
public:
    explicit TfrmEccezioniRiparto(QWidget* owner = nullptr);
    ~TfrmEccezioniRiparto() override;

    void cmdSubentroClick();

    // The ownership periods of the condominium, each with its description "Subentro".
    std::unique_ptr<db::TADOQuery> sqlSubentri;
    std::unique_ptr<db::TADOTable> tblGestioniLocal;
    vcl::TButton* cmdSubentro = nullptr;

protected:
    void FormCreate() override;

private:
    std::vector<std::unique_ptr<db::TDataSource>> fonti_;
};

// "3: 01/03/24 Rossi | Bianchi (aff) | Verdi (usu)": the unit, the start and the holders of an ownership period.
std::string DescrizioneSubentro(const std::string& interno, db::TDateTime dal, const std::string& proprietario,
                                const std::string& affittuario, const std::string& usufruttuario);

extern TfrmEccezioniRiparto* frmEccezioniRiparto;
vcl::TForm* NuovoEccezioniRiparto();
