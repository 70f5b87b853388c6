#include "screen/print/preview/StoricoStampe.h"

#include "engine/data/clsEngine.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QFormLayout>

TfrmStoricoStampe* frmStoricoStampe = nullptr;

namespace {

// Data and Note are named with their table: Moduli has a Note column too.
constexpr const char* kSql =
    "select StoricoStampe.Data,Condomini.Nome as Condominio,Esercizi.Descrizione as Esercizio,\n"
    "Gestioni.Descrizione as Gestione,Unita.Sigla as Unita,\n"
    "Persone.Nominativo as Persona,Moduli.Nome as Modulo,StoricoStampe.Note\n"
    "from StoricoStampe \n"
    "left join Condomini on StoricoStampe.idCondominio=Condomini.idCondominio\n"
    "left join Esercizi on StoricoStampe.idEsercizio=Esercizi.idEsercizio\n"
    "left join Gestioni on StoricoStampe.idGestione=Gestioni.idGestione\n"
    "left join Unita on StoricoStampe.idUnita=Unita.idUnita\n"
    "left join Persone on StoricoStampe.idPersona=Persone.idPersona\n"
    "left join Moduli on StoricoStampe.idModulo=Moduli.idModulo\n"
    "order by StoricoStampe.Data";

}  // namespace

TfrmStoricoStampe::TfrmStoricoStampe(QWidget* owner)
    : TfrmMDIScheda(owner), sqlStoricoStampe(std::make_unique<db::TADOQuery>())
{
    SetName(QStringLiteral("frmStoricoStampe"));
    SetCaption(QStringLiteral("Storico Stampe"));
    lbDati->SetCaption(QStringLiteral("dati storici delle stampe"));
    sqlStoricoStampe->Name = "sqlStoricoStampe";
    sqlStoricoStampe->SetSQL(kSql);
    sqlStoricoStampe->ReadOnly = true;
    if (sqlEngine != nullptr && sqlEngine->GetConnection() != nullptr)
        sqlStoricoStampe->SetConnection(sqlEngine->GetConnection());
    auto* campi = new QFormLayout(panGenerali);
    const auto campo = [this, campi](vcl::TDBEdit*& edit, const char* nome, const char* etichetta, const char* dato) {
        edit = new vcl::TDBEdit(panGenerali);
        edit->SetName(QString::fromLatin1(nome));
        edit->SetDataSource(datMaster.get());
        edit->SetDataField(QString::fromLatin1(dato));
        edit->SetReadOnly(true);
        campi->addRow(QString::fromUtf8(etichetta), edit);
    };
    campo(txtData, "txtData", "Data", "Data");
    campo(txtCondominio, "txtCondominio", "Condominio", "Condominio");
    campo(txtEsercizio, "txtEsercizio", "Esercizio", "Esercizio");
    campo(txtGestione, "txtGestione", "Gestione", "Gestione");
    campo(txtModulo, "txtModulo", "Modulo", "Modulo");
    campo(txtUnita, "txtUnita", "Unità", "Unita");
    campo(txtPersona, "txtPersona", "Persona", "Persona");
    txtNote = new vcl::TDBMemo(panGenerali);
    txtNote->SetName(QStringLiteral("txtNote"));
    txtNote->SetDataSource(datMaster.get());
    txtNote->SetDataField(QStringLiteral("Note"));
    campi->addRow(QStringLiteral("Note"), txtNote);
    PrimoCampo = txtData;
    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& action) {
        if (chiusura)
            chiusura(sender, action);
        action = vcl::caFree;
        if (frmStoricoStampe == this)
            frmStoricoStampe = nullptr;
    };
}

TfrmStoricoStampe::~TfrmStoricoStampe()
{
    if (frmStoricoStampe == this)
        frmStoricoStampe = nullptr;
}

void TfrmStoricoStampe::FormCreate()
{
    RegistraDataSet(sqlStoricoStampe.get());
    TfrmMDIScheda::FormCreate();
}

vcl::TForm* NuovoStoricoStampe()
{
    frmStoricoStampe = new TfrmStoricoStampe();
    return frmStoricoStampe;
}
