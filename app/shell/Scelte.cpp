#include "app/shell/Scelte.h"
#include "app/shell/ListaScelte.h"

#include "common/QtText.h"
#include "common/clsVCLApplication.h"
#include "data/DbFunctions.h"
#include "data/FieldReaders.h"
#include "data/FieldUtilities.h"
#include "platform/db/TDataSet.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#include "VornBase/clsCStrings.h"
#include "VornBase/clsStrings.h"

#include <QListWidget>
#include <QTextEdit>

#include <memory>

using vornbase::clsString;

TfrmScegli::TfrmScegli(const QString& titolo, bool multipla, int larghezza)
{
    setObjectName("frmScegli");
    SetCaption(titolo);
    lstScelte = new vcl::TListBox(this);
    lstScelte->setObjectName("lstScelte");
    lstScelte->setSelectionMode(multipla ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    lstScelte->setGeometry(8, 8, larghezza, 220);
    auto* cmdOk = new vcl::TButton(this);
    cmdOk->setObjectName("cmdOk");
    cmdOk->setText("OK");
    cmdOk->setGeometry(larghezza - 192, 236, 95, 26);
    cmdOk->OnClick = [this](QObject*) { SetModalResult(vcl::mrOk); };
    auto* cmdAnnulla = new vcl::TButton(this);
    cmdAnnulla->setObjectName("cmdAnnulla");
    cmdAnnulla->setText("annulla");
    cmdAnnulla->setGeometry(larghezza - 87, 236, 95, 26);
    cmdAnnulla->OnClick = [this](QObject*) { SetModalResult(vcl::mrCancel); };
    SetClientWidth(larghezza + 16);
    SetClientHeight(270);
}

namespace {

// The rows chosen, in list order; empty when cancelled.
std::vector<int> Scegli(const QString& titolo, const QStringList& voci, bool multipla)
{
    TfrmScegli form(titolo, multipla);
    form.lstScelte->addItems(voci);
    if (form.ShowModal() != vcl::mrOk)
        return {};
    std::vector<int> scelte;
    for (int i = 0; i < form.lstScelte->count(); ++i)
        if (form.lstScelte->item(i)->isSelected())
            scelte.push_back(i);
    return scelte;
}

}  // namespace

int ScegliGestione(db::TDataSet* dataSet, vornbase::clsCInts* ids, const clsString& suffisso, int idEsercizio,
                   const clsString&)
{
    if (idEsercizio == 0)
        idEsercizio = GetFieldAsInt(dataSet, "idEsercizio");
    std::unique_ptr<db::TDataSet> righe(DbQuery(
        "select idGestione,Descrizione,Ordine,idGestione from Gestioni where idEsercizio=" + std::to_string(idEsercizio) +
            " order by Ordine,Descrizione",
        false));
    if (righe == nullptr)
        return 0;
    std::vector<int> idRighe;
    QStringList voci;
    for (righe->First(); !righe->Eof(); righe->Next()) {
        idRighe.push_back(GetFieldAsInt(righe.get(), "idGestione"));
        voci << condavero::ToQt(GetFieldAsString(righe.get(), "Descrizione"));
    }
    const std::vector<int> scelte = Scegli("Scegli la Gestione " + condavero::ToQt(suffisso), voci, ids != nullptr);
    if (scelte.empty())
        return 0;
    if (ids != nullptr)
        for (int riga : scelte)
            ids->AddCopies(idRighe[static_cast<std::size_t>(riga)], 1);
    const int scelta = idRighe[static_cast<std::size_t>(scelte.front())];
    if (dataSet != nullptr && dataSet->FindField("idGestione") != nullptr && IsEditing(dataSet))
        SetFieldAsInt(dataSet, "idGestione", scelta);
    return scelta;
}

int ScegliFornitore(db::TDataSet* dataSet, int idTipo, vornbase::clsCInts* ids, const clsString& filtro, bool tutti,
                    const clsString& campoChiave)
{
    std::string sql = "select Fornitori.idFornitore,Fornitori.Ditta,TipoFornitori.Tipo,Fornitori.CF,Fornitori.PIVA "
                      "from Fornitori left join TipoFornitori on Fornitori.idTipo=TipoFornitori.idTipoFornitore";
    if (idTipo != 0 && !tutti)
        sql += " where Fornitori.idTipo=" + std::to_string(idTipo);
    std::unique_ptr<db::TDataSet> righe(DbQuery(sql + " order by Fornitori.Ordine,Fornitori.Ditta", false));
    if (righe == nullptr)
        return 0;
    std::vector<int> idRighe;
    QStringList voci;
    for (righe->First(); !righe->Eof(); righe->Next()) {
        const QString ditta = condavero::ToQt(GetFieldAsString(righe.get(), "Ditta"));
        if (!filtro.IsEmpty() && !ditta.contains(condavero::ToQt(filtro), Qt::CaseInsensitive))
            continue;
        idRighe.push_back(GetFieldAsInt(righe.get(), "idFornitore"));
        voci << ditta + " - " + condavero::ToQt(GetFieldAsString(righe.get(), "Tipo")) + " - " +
                    condavero::ToQt(GetFieldAsString(righe.get(), "CF")) + " - " +
                    condavero::ToQt(GetFieldAsString(righe.get(), "PIVA"));
    }
    const std::vector<int> scelte = Scegli("Scegli il Fornitore", voci, ids != nullptr);
    if (scelte.empty())
        return 0;
    if (ids != nullptr)
        for (int riga : scelte)
            ids->AddCopies(idRighe[static_cast<std::size_t>(riga)], 1);
    const int scelta = idRighe[static_cast<std::size_t>(scelte.front())];
    const std::string campo = campoChiave.IsEmpty() ? std::string("idFornitore") : campoChiave.ToStdString();
    if (dataSet != nullptr && dataSet->FindField(campo) != nullptr && IsEditing(dataSet))
        SetFieldAsInt(dataSet, campo, scelta);
    return scelta;
}

int ScegliDaElenco(db::TDataSet*, const clsString&, const vornbase::clsStrings& elenco, bool, const clsString& titolo)
{
    QStringList voci;
    for (int i = 0; i < elenco.Count(); ++i)
        voci << condavero::ToQt(elenco.GetValueAt(i));
    const std::vector<int> scelte = Scegli(condavero::ToQt(titolo), voci, false);
    return scelte.empty() ? -1 : scelte.front();
}

bool ChiediRichiestaAssistenza(const clsString& titolo, clsString& descrizione, clsString& email, const clsString& nota,
                               bool mostraEmail)
{
    vcl::TForm form;
    form.setObjectName("frmRichiestaAssistenza");
    form.SetCaption(condavero::ToQt(titolo));
    auto* lblNota = new vcl::TLabel(&form);
    lblNota->setObjectName("lblNota");
    lblNota->setText(condavero::ToQt(nota));
    lblNota->setGeometry(8, 8, 400, 20);
    auto* txtDescrizione = new vcl::TMemo(&form);
    txtDescrizione->setObjectName("txtDescrizione");
    txtDescrizione->SetText(condavero::ToQt(descrizione));
    txtDescrizione->setGeometry(8, 32, 400, 120);
    auto* txtEmail = new vcl::TEdit(&form);
    txtEmail->setObjectName("txtEmail");
    txtEmail->SetText(condavero::ToQt(email));
    txtEmail->setGeometry(8, 160, 400, 22);
    txtEmail->setVisible(mostraEmail);
    auto* cmdInvia = new vcl::TButton(&form);
    cmdInvia->setObjectName("cmdInvia");
    cmdInvia->setText("Invia");
    cmdInvia->setGeometry(313, 190, 95, 26);
    cmdInvia->OnClick = [&form](QObject*) { form.SetModalResult(vcl::mrOk); };
    form.SetClientWidth(416);
    form.SetClientHeight(224);
    if (form.ShowModal() != vcl::mrOk)
        return false;
    descrizione = condavero::FromQtString(txtDescrizione->Text());
    email = condavero::FromQtString(txtEmail->Text());
    return true;
}
