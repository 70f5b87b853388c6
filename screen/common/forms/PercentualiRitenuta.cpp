/*
 * Passes a set of withholding values through a dialog and reads them back, by one of two routes.
 * With windows available it fills one kept form, shows it and parses its controls; without them it
 * sends the same values as named texts through a modal call and parses the texts that come back.
 * Both routes share the formatting and parsing helpers, so a text means the same on either. The
 * caller's structure is overwritten whatever the answer, and the boolean result alone tells
 * whether it was confirmed.
 */
#include "screen/common/forms/PercentualiRitenuta.h"

#include "engine/common/QtText.h"
#include "engine/common/UtilText.h"
#include "screen/common/forms/Chiedi.h"
#include "engine/platform/db/DbError.h"
#include "engine/ports/Modal.h"

#include <memory>
#include <string>

namespace condavero {

namespace {

// Made at the first request and reused afterwards, so the controls still hold the texts of the
// previous call until the caller sets them again.
TfrmChiediPercentuali* frmChiediPercentuali()
{
    static std::unique_ptr<TfrmChiediPercentuali> form;
    if (form == nullptr)
        form = std::make_unique<TfrmChiediPercentuali>();
    return form.get();
}

QString TestoImporto(db::Currency importo)
{
    return ToQt(FormattaImporto(importo, 2, false));
}

// Blank text gives a default Currency instead of an error; text that does not parse throws, with
// the trimmed text quoted in the message.
db::Currency LeggiImporto(const QString& testo)
{
    db::Currency valore;
    const std::string pulito = testo.trimmed().toStdString();
    if (pulito.empty())
        return valore;
    if (!db::Currency::FromText(pulito, valore))
        throw db::EDatabaseError("'" + pulito + "' non è un numero valido");
    return valore;
}

int LeggiIntero(const QString& testo)
{
    // Val counts ten-thousandths, so the division drops the decimals: 12.9 is held as 129000 and
    // gives 12.
    return static_cast<int>(LeggiImporto(testo).Val / 10000);
}

// Without an application: the dialog's texts by value, read back confirmed or not, as the form's.
bool PercentualiPerValori(PercentualiRitenuta& valori)
{
    vcl::TModalCall call;
    call.Kind = QStringLiteral("frmChiediPercentuali");
    call.Caption = QStringLiteral("Percentuali");
    call.Fields = {{QStringLiteral("Ritenuta"), TestoImporto(valori.Ritenuta)},
                   {QStringLiteral("IVA"), TestoImporto(valori.IVA)},
                   {QStringLiteral("Cassa"), TestoImporto(valori.Cassa)},
                   {QStringLiteral("SuCassa"), valori.SuCassa ? QStringLiteral("1") : QStringLiteral("0")},
                   {QStringLiteral("Bollo"), TestoImporto(valori.Bollo)},
                   {QStringLiteral("CodiceCU06"), QString::number(valori.CodiceCU06)},
                   {QStringLiteral("CodiceBollo"), QString::number(valori.CodiceBollo)}};
    const bool confermato = ChiestoPerValori(call);
    // The keys must match those filled in above, since a key that is not found reads as blank
    // text. The values are assigned one by one, so a text that throws leaves the earlier ones
    // already replaced.
    valori.Ritenuta = LeggiImporto(call.Fields.value(QStringLiteral("Ritenuta")));
    valori.IVA = LeggiImporto(call.Fields.value(QStringLiteral("IVA")));
    valori.Cassa = LeggiImporto(call.Fields.value(QStringLiteral("Cassa")));
    valori.SuCassa = call.Fields.value(QStringLiteral("SuCassa")) == QStringLiteral("1");
    valori.Bollo = LeggiImporto(call.Fields.value(QStringLiteral("Bollo")));
    valori.CodiceCU06 = LeggiIntero(call.Fields.value(QStringLiteral("CodiceCU06")));
    valori.CodiceBollo = LeggiIntero(call.Fields.value(QStringLiteral("CodiceBollo")));
    return confermato;
}

}  // namespace

bool ChiediPercentualiRitenuta(PercentualiRitenuta& valori)
{
    if (SenzaFinestra())
        return PercentualiPerValori(valori);
    TfrmChiediPercentuali* form = frmChiediPercentuali();
    // All seven controls are set before showing, because the kept form would otherwise offer what
    // the last caller left.
    form->txtPercRitenuta->SetText(TestoImporto(valori.Ritenuta));
    form->txtPercIVA->SetText(TestoImporto(valori.IVA));
    form->txtPercCassa->SetText(TestoImporto(valori.Cassa));
    form->ckRitenutaSuCassa->setChecked(valori.SuCassa);
    form->txtBollo->SetText(TestoImporto(valori.Bollo));
    form->txtCodiceCU06->SetText(QString::number(valori.CodiceCU06));
    form->txtCodiceBollo->SetText(QString::number(valori.CodiceBollo));
    const bool confermato = form->Mostra(true);
    valori.Ritenuta = LeggiImporto(form->txtPercRitenuta->Text());
    valori.IVA = LeggiImporto(form->txtPercIVA->Text());
    valori.Cassa = LeggiImporto(form->txtPercCassa->Text());
    valori.SuCassa = form->ckRitenutaSuCassa->isChecked();
    valori.Bollo = LeggiImporto(form->txtBollo->Text());
    valori.CodiceCU06 = LeggiIntero(form->txtCodiceCU06->Text());
    valori.CodiceBollo = LeggiIntero(form->txtCodiceBollo->Text());
    return confermato;
}

}  // namespace condavero
