#include "screen/forms/accounting/Scadenzario.h"

#include "engine/app/context/DataModuli.h"
#include "engine/app/context/MostraMovimento.h"
#include "engine/app/context/ScelteRegistro.h"
#include "engine/business/Conti.h"
#include "engine/business/Principale.h"
#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilDate.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/common/forms/Scheda.h"
#include "screen/controls/VornDBGrid.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/data/ScalarSelects.h"
#include "screen/forms/accounting/EventiMovimenti.h"
#include "engine/platform/db/ADO.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornBase/Traccia.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using vornbase::clsString;

condavero::TfrmScadenzario* frmScadenzario = nullptr;

namespace condavero {

namespace {

QButtonGroup* GruppoOpzioni(QWidget* padre, QFormLayout* campi, const char* nome, const char* titolo,
                      std::initializer_list<const char*> voci)
{
    auto* riquadro = new QGroupBox(QString::fromUtf8(titolo), padre);
    riquadro->setObjectName(QString::fromLatin1(nome));
    auto* riga = new QHBoxLayout(riquadro);
    auto* gruppo = new QButtonGroup(riquadro);
    int indice = 0;
    for (const char* voce : voci) {
        auto* bottone = new QRadioButton(QString::fromUtf8(voce), riquadro);
        gruppo->addButton(bottone, indice++);
        riga->addWidget(bottone);
    }
    riga->addStretch(1);
    gruppo->button(0)->setChecked(true);
    campi->addRow(riquadro);
    return gruppo;
}

// The date of the filter as its literal; raises for a text that holds no date.
std::string DataFiltro(const vcl::TEdit* edit)
{
    db::TDateTime data;
    if (!LeggiDataTesto(edit->Text(), data))
        throw std::runtime_error("data non valida");
    return "#" + DataSql(data, false, "T", false) + "#";
}

std::string ImportoFiltro(const vcl::TEdit* edit)
{
    db::Currency importo;
    if (!LeggiImportoTesto(edit->Text(), importo))
        throw std::runtime_error("importo non valido");
    return DbCurrency(importo);
}

bool Vuoto(const vcl::TEdit* edit)
{
    return edit->Text().remove(QLatin1Char('/')).remove(QLatin1Char('_')).trimmed().isEmpty();
}

}  // namespace

TfrmScadenzario::TfrmScadenzario(QWidget* owner) : TfrmMDIScheda(owner)
{
    SetName(QStringLiteral("frmScadenzario"));
    SetCaption(QStringLiteral("Scadenzario"));
    HelpKeyword = QStringLiteral("Scadenzario");
    sqlCondomini_ = std::make_unique<db::TADOQuery>();
    sqlCondomini_->Name = "sqlCondomini";
    sqlCondomini_->SetConnection(ConnessioneMovimenti());
    sqlCondomini_->SetSQL("select idCondominio,Nome from Condomini order by Nome");
    sqlCondomini_->ReadOnly = true;
    datCondomini_ = FonteDi(sqlCondomini_.get());
    datTipoScadenze_ = FonteDi(DelModulo<db::TADOTable>(damCondavero, "tblTipoScadenze"));
    datFornitori_ = FonteDi(DelModulo<db::TADOTable>(damCondavero, "tblFornitori"));
    pag->setTabText(0, QStringLiteral("&Scadenza"));
    lbDati->SetCaption(QStringLiteral("dati della scadenza selezionata"));
    db::TDataSource* master = datMaster.get();

    using enum TipoRiga;
    const ComponentiScheda scheda = ComponiScheda(panGenerali, new QFormLayout(panGenerali), master, {
        {Campo,   "txtData",            "Data",           "Data"},
        {Elenco,  "lkcmbTipo",          "Tipo",           "idTipoScadenza",
                  {.lista = {datTipoScadenze_.get(), "idTipoScadenza", "Descrizione"},
                   .suggerimento = "tipologia della scadenza"}},
        {Comando, "cmdTipo",            "...",            {}, {.accanto = true}},
        {Elenco,  "lkcmbCondominio",    "Condominio",     "idCondominio",
                  {.lista = {datCondomini_.get(), "idCondominio", "Nome"},
                   .suggerimento = "condominio al quale \xc3\xa8 riferita"}},
        {Comando, "cmdCondominio",      "...",            {}, {.accanto = true}},
        {Campo,   "txtAvvisoGiorni",    "Preavviso gg",   "AvvisoGiorni"},
        {Memo,    "memNote",            "Note",           "Note", {.suggerimento = "descrizione e note"}},
        {Campo,   "txtImporto",         "Importo",        "Importo", {.solaLettura = true}},
        {Campo,   "txtMovimento",       "Movimento",      "calMovimento", {.solaLettura = true}},
        {Comando, "cmdMovimento",       "\xe2\x86\x92",   {}, {.accanto = true, .suggerimento = "vai al movimento..."}},
        {Elenco,  "lkcmbFornitore",     "Fornitore",      "idFornitore",
                  {.lista = {datFornitori_.get(), "idFornitore", "Ditta"}}},
        {Campo,   "txtRegistro",        "Registro",       "calMovCC", {.solaLettura = true}},
        {Comando, "cmdRegistraPagamento", "Registra Pagamento"},
        {Spunta,  "ckSegnala",          "Segnala",        "Segnala"},
        {Comando, "cmdVerificaScadenze", "Verifica altre scadenze..."},
    });
    PrimoCampo = scheda.Di<vcl::TDBEdit>("txtData");
    cmdMovimento = scheda.Di<vcl::TButton>("cmdMovimento");
    cmdRegistraPagamento = scheda.Di<vcl::TButton>("cmdRegistraPagamento");
    cmdVerificaScadenze = scheda.Di<vcl::TButton>("cmdVerificaScadenze");
    scheda.Di<vcl::TButton>("cmdTipo")->OnClick = [this](QObject*) { ScegliTipoScadenza(Master()); };
    scheda.Di<vcl::TButton>("cmdCondominio")->OnClick = [this](QObject*) {
        ScegliCondominio(Master(), nullptr, clsString(), nullptr, 0);
    };
    cmdMovimento->OnClick = [this](QObject*) { cmdMovimentoClick(); };
    cmdRegistraPagamento->OnClick = [this](QObject*) { cmdRegistraPagamentoClick(); };
    cmdVerificaScadenze->OnClick = [](QObject*) { VerificaScadenze(); };

    tbsFiltra = pag->AddPage(QStringLiteral("tbsFiltra"), QStringLiteral("&Filtra"));
    QFormLayout* filtri = PaginaScheda(tbsFiltra, "filtra le scadenze");
    txtFiltroTipo = Criterio(tbsFiltra, filtri, "txtFiltroTipo", "Tipo", idTipo_,
                             [] { return ScegliTipoScadenza(nullptr); },
                             "select Descrizione from TipoScadenze where idTipoScadenza=");
    txtFiltroCondominio = Criterio(tbsFiltra, filtri, "txtFiltroCondominio", "Condominio", idCondominio_,
                                   [] { return ScegliCondominio(nullptr, nullptr, clsString(), nullptr, 0); },
                                   "select Nome from Condomini where idCondominio=");
    txtFiltroFornitore = Criterio(tbsFiltra, filtri, "txtFiltroFornitore", "Fornitore", idFornitore_,
                                  [] { return ScegliFornitore(nullptr, 0, nullptr, clsString(), true, nullptr, clsString()); },
                                  "select Ditta from Fornitori where idFornitore=");
    const auto coppia = [&](const char* etichetta, const char* da, const char* a, bool date) {
        auto* riga = new QHBoxLayout();
        std::pair<vcl::TEdit*, vcl::TEdit*> edit;
        for (auto [nome, destinazione] : {std::pair{da, &edit.first}, std::pair{a, &edit.second}}) {
            auto* campo = new vcl::TEdit(tbsFiltra);
            campo->SetName(QString::fromLatin1(nome));
            if (date)
                campo->setInputMask(QStringLiteral("99/99/0000;_"));
            if (destinazione == &edit.second)
                riga->addWidget(new QLabel(QStringLiteral("a"), tbsFiltra));
            riga->addWidget(campo, 1);
            *destinazione = campo;
        }
        filtri->addRow(QString::fromUtf8(etichetta), riga);
        return edit;
    };
    std::tie(txtImportoDa, txtImportoA) = coppia("Importo da", "txtImportoDa", "txtImportoA", false);
    std::tie(txtDataDa, txtDataA) = coppia("Data da", "txtDataDa", "txtDataA", true);
    rdgPagamento = GruppoOpzioni(tbsFiltra, filtri, "rdgPagamento", "Pagamento", {"tutte", "da pagare", "pagate"});
    rdgOrdina = GruppoOpzioni(tbsFiltra, filtri, "rdgOrdina", "Ordina", {"per data", "per fornitore"});
    cmdApplicaFiltro = ComandoScheda(tbsFiltra, nullptr, "cmdApplicaFiltro", "Applica filtro");
    filtri->addRow(cmdApplicaFiltro);
    cmdApplicaFiltro->OnClick = [this](QObject*) { cmdApplicaFiltroClick(); };

    auto* opzioni = new vcl::TPanel(panGrigliaAiuto);
    opzioni->SetName(QStringLiteral("panSegnalate"));
    auto* rigaOpzioni = new QHBoxLayout(opzioni);
    rigaOpzioni->setContentsMargins(4, 2, 4, 2);
    ckDaVerificare = new vcl::TCheckBox(opzioni);
    ckDaVerificare->SetName(QStringLiteral("ckDaVerificare"));
    ckDaVerificare->SetCaption(QStringLiteral("segnalate"));
    rigaOpzioni->addWidget(ckDaVerificare);
    rigaOpzioni->addStretch(1);
    opzioni->SetHeight(30);
    opzioni->SetAlign(vcl::alTop);
    ckDaVerificare->OnClick = [this](QObject*) { ckDaVerificareClick(); };

    dbg->AddColumn(QStringLiteral("Data"), QStringLiteral("Data"), 80);
    dbg->AddColumn(QStringLiteral("Note"), QStringLiteral("Note"), 200);
    dbg->AddColumn(QStringLiteral("Importo"), QStringLiteral("Importo"), 90);
    dbg->AddColumn(QStringLiteral("calMovimento"), QStringLiteral("Movimento"), 90);
    dbg->AddColumn(QStringLiteral("calFornitore"), QStringLiteral("Fornitore"), 160);
    dbg->AddColumn(QStringLiteral("calMovCC"), QStringLiteral("C/C"), 140);

    vcl::TCloseEvent chiusura = OnClose;
    OnClose = [this, chiusura](QObject* sender, vcl::TCloseAction& azione) {
        if (chiusura)
            chiusura(sender, azione);
        if (db::TDataSet* scadenze = Master())
            scadenze->SetFiltered(false);
        azione = vcl::caFree;
        if (frmScadenzario == this)
            frmScadenzario = nullptr;
    };
}

TfrmScadenzario::~TfrmScadenzario()
{
    FormDestroy();
    if (frmScadenzario == this)
        frmScadenzario = nullptr;
}

void TfrmScadenzario::FormCreate()
{
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblScadenze"));
    RegistraDataSet(DelModulo<db::TADOTable>(damCondavero, "tblTipoScadenze"));
    RegistraDataSet(sqlCondomini_.get());
    TfrmMDIScheda::FormCreate();
    if (db::TDataSet* scadenze = Master()) {
        if (db::TField* importo = scadenze->FindField("Importo"))
            importo->DisplayFormat = "#,##0.00";
        if (db::TField* data = scadenze->FindField("Data"))
            data->DisplayFormat = "dd/mm/yyyy";
    }
}

vcl::TEdit* TfrmScadenzario::Criterio(QWidget* padre, QFormLayout* campi, const char* nome, const char* etichetta,
                                      int& id, std::function<int()> scegli, const char* sqlNome)
{
    auto* edit = new vcl::TEdit(padre);
    edit->SetName(QString::fromLatin1(nome));
    edit->SetReadOnly(true);
    ConPulsante(padre, campi, edit, etichetta, (std::string("cmd") + nome).c_str(), "...", nullptr)->OnClick =
        [edit, &id, scegli, sqlNome](QObject*) {
            const int scelto = scegli();
            if (scelto == 0)
                return;
            id = scelto;
            edit->SetText(ToQt(SelectString(sqlNome + std::to_string(scelto))));
        };
    edit->OnKeyDown = [edit, &id](QObject*, int& tasto, Qt::KeyboardModifiers) {
        if (tasto == Qt::Key_Tab || tasto == Qt::Key_Backtab)
            return;
        id = 0;
        edit->SetText(QString());
    };
    return edit;
}

void TfrmScadenzario::cmdApplicaFiltroClick()
{
    db::TDataSet* scadenze = Master();
    if (scadenze == nullptr)
        return;
    const std::string primaFiltro = scadenze->Filter();
    const bool primaAttivo = scadenze->Filtered();
    try {
        std::vector<std::string> criteri;
        if (idTipo_ != 0)
            criteri.push_back("idTipoScadenza=" + std::to_string(idTipo_));
        if (idCondominio_ != 0)
            criteri.push_back("idCondominio=" + std::to_string(idCondominio_));
        if (idFornitore_ != 0)
            criteri.push_back("idFornitore=" + std::to_string(idFornitore_));
        if (!Vuoto(txtImportoDa))
            criteri.push_back("Importo>=" + ImportoFiltro(txtImportoDa));
        if (!Vuoto(txtImportoA))
            criteri.push_back("Importo<=" + ImportoFiltro(txtImportoA));
        if (!Vuoto(txtDataDa))
            criteri.push_back("Data>=" + DataFiltro(txtDataDa));
        if (!Vuoto(txtDataA))
            criteri.push_back("Data<=" + DataFiltro(txtDataA));
        if (rdgPagamento->checkedId() == 1)
            criteri.push_back("idMovCC=NULL");
        else if (rdgPagamento->checkedId() == 2)
            criteri.push_back("idMovCC>0");
        std::string filtro;
        for (const std::string& criterio : criteri)
            filtro += (filtro.empty() ? "" : " and ") + criterio;
        scadenze->SetIndexFieldNames(rdgOrdina->checkedId() == 1 ? "idFornitore;Data;idCondominio;idScadenza"
                                                                  : "Data;idCondominio");
        scadenze->SetFilter(filtro);
        scadenze->SetFiltered(true);
    } catch (const std::exception&) {
        try {
            scadenze->SetFilter(primaFiltro);
            scadenze->SetFiltered(primaAttivo);
        } catch (const std::exception&) {
            vornbase::TracciaEccezione("TfrmScadenzario::cmdApplicaFiltroClick");
            scadenze->SetFiltered(false);
        }
        MostraMessaggio(clsString("Filtri non validi!"), true, false);
    }
}

void TfrmScadenzario::ckDaVerificareClick()
{
    db::TDataSet* scadenze = Master();
    if (scadenze == nullptr)
        return;
    if (ckDaVerificare->isChecked()) {
        scadenze->SetFilter("Segnala=true");
        scadenze->SetFiltered(true);
    } else {
        scadenze->SetFilter(std::string());
        scadenze->SetFiltered(false);
    }
}

void TfrmScadenzario::cmdRegistraPagamentoClick()
{
    const int id = GetFieldAsInt(Master(), "idScadenza");
    if (id == 0)
        return;
    try {
        RegistraPagamentoScadenza(id);
        RefreshDataSet(Master());
    } catch (const std::exception& errore) {
        MostraEccezione(errore);
    }
}

void TfrmScadenzario::cmdMovimentoClick()
{
    const int id = GetFieldAsInt(Master(), "idMovimento");
    if (id != 0)
        MostraMovimento(id, 0);
}

}  // namespace condavero

vcl::TForm* NuovoScadenzario()
{
    frmScadenzario = new condavero::TfrmScadenzario();
    return frmScadenzario;
}
