/*
 * Walks the "D" records in the stored lines of the current DatiFlusso row, shows one at a time and
 * writes its telematic progressive back. RigaDettaglio is the shared cursor: a 0-based index into
 * the split lines, where 0 means that no record is selected. Moving to a record fills the boxes
 * and, for type 2, the grid; saving needs such a selection, rewrites the whole Righe text and
 * moves on to the next record.
 */
#include "screen/flows/FormFiscali.h"

#include "engine/common/Messaggio.h"
#include "engine/common/QtText.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "screen/flows/FiscaliEsegui.h"
#include "screen/flows/FiscaliRighe.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QTableWidget>

using vornbase::clsString;

namespace {

// A null, closed or empty dataset gives an empty list, so callers need to test only for that.
std::vector<std::string> RigheDatiFlusso(db::TDataSet* dati)
{
    if (dati == nullptr || !dati->Active() || dati->Eof())
        return {};
    return DividiRighe(GetFieldAsString(dati, "Righe").ToStdString());
}

QString TestoRecord(const std::string& testo)
{
    return condavero::ToQt(clsString::FromStdString(testo));
}

}  // namespace

// Resets the cursor together with the boxes, so a changed text can never be saved at an index
// found in the old one.
void TfrmFlussi::txtRigheChange()
{
    RigaDettaglio = 0;
    for (vcl::TEdit* casella : {txtRiga, txtProgrOri, txtProgrTele, txtPercipienteCF, txtPercipienteNome})
        casella->SetText(QString());
}

void TfrmFlussi::cmdProssimaRigaClick(int passo)
{
    EseguiFiscale([this, passo] {
        const std::vector<std::string> righe = RigheDatiFlusso(DatiFlusso());
        if (righe.empty())
            return;
        const int trovata = ProssimoRecordD(righe, RigaDettaglio, passo);
        // Cleared after the search, which still needs the old RigaDettaglio, and before the new
        // values, so nothing of the previous record remains when the search returns 0.
        txtRigheChange();
        if (trovata == 0)
            return;
        const std::string& riga = righe[static_cast<std::size_t>(trovata)];
        RigaDettaglio = trovata;
        // Shown 1-based: index 3 appears as 4. The character positions below are 1-based and
        // inclusive too, so 42 to 46 is a five-digit field.
        txtRiga->SetText(QString::number(trovata + 1));
        txtProgrOri->SetText(QString::number(LeggiNumero(riga, 42, 46)));
        // A progressive of 0 leaves the box blank, as not yet assigned.
        if (const long long telematico = LeggiNumero(riga, 64, 69); telematico != 0)
            txtProgrTele->SetText(QString::number(telematico));
        const int tipo = GetFieldAsInt(Master(), "Tipo");
        if (tipo == 1) {
            txtPercipienteCF->SetText(TestoRecord("CF: " + Pulito(Caratteri(riga, 26, 41))));
            txtPercipienteNome->SetText(TestoRecord(ValoreCampiNP(riga, "DA002002")));
        } else if (tipo == 2) {
            PreparaGriglia770();
            for (const Cella770& cella : CelleGriglia770(riga))
                grd770->setItem(cella.Riga, cella.Colonna, new QTableWidgetItem(TestoRecord(cella.Testo)));
        }
    });
}

void TfrmFlussi::cmdSalvaprogressivoTelematicoClick()
{
    EseguiFiscale([this] {
        db::TDataSet* dati = DatiFlusso();
        std::vector<std::string> righe = RigheDatiFlusso(dati);
        if (righe.empty() || RigaDettaglio <= 0 || RigaDettaglio >= static_cast<int>(righe.size()))
            return;
        std::string& riga = righe[static_cast<std::size_t>(RigaDettaglio)];
        if (riga.empty() || riga[0] != 'D')
            return;
        std::string messaggio;
        // Changes the line inside the local list only; on failure nothing has reached the dataset,
        // and the focus goes to the protocol box if the message mentions it.
        if (!ScriviProtocolloRecord(riga, GetFieldAsString(dati, "Protocollo").ToStdString(),
                                    condavero::FromQt(txtProgrTele->Text()), messaggio)) {
            if (messaggio.find("protocollo") != std::string::npos)
                txtProtocollo->setFocus();
            condavero::MostraMessaggio(clsString(messaggio.c_str()), true, false);
            return;
        }
        // Storing the new text can run txtRigheChange, which zeroes the cursor. It is restored so
        // that the final step starts from the record just saved and not from the top.
        const int salvata = RigaDettaglio;
        EditRecord(dati);
        SetFieldAsClsString(dati, "Righe", clsString::FromStdString(UnisciRighe(righe)));
        dati->Post();
        RigaDettaglio = salvata;
        cmdProssimaRigaClick(1);
    });
}

void TfrmFlussi::pagDettaglioRigheChange()
{
    if (pagDettaglioRighe->ActivePage() == tbsRiga770)
        PreparaGriglia770();
}

void TfrmFlussi::PreparaGriglia770()
{
    // Clearing removes the cells of the previous record. The size must be set before the items,
    // because the table ignores an item outside its range. Row 0 holds the titles and rows 1 to 14
    // their own number.
    grd770->clear();
    grd770->setRowCount(15);
    grd770->setColumnCount(6);
    const QStringList titoli = QStringLiteral("#\tperiodo\tRitenute\tVersato\tTributo\tData Vers.").split('\t');
    for (int colonna = 0; colonna < titoli.size(); ++colonna)
        grd770->setItem(0, colonna, new QTableWidgetItem(titoli[colonna]));
    const int larghezze[] = {22, 84, 94, 94, 84, 104};
    for (int colonna = 0; colonna < 6; ++colonna)
        grd770->setColumnWidth(colonna, larghezze[colonna]);
    for (int riga = 1; riga < 15; ++riga)
        grd770->setItem(riga, 0, new QTableWidgetItem(QString::number(riga)));
}
