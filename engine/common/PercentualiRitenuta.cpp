#include "engine/common/PercentualiRitenuta.h"

#include "engine/common/Domande.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilText.h"
#include "engine/platform/db/DbError.h"
#include "engine/ports/Domande.h"
#include "engine/ports/Modal.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/VornBase/clsString.h"

#include <cstdint>
#include <optional>
#include <string>

namespace condavero {

namespace {

// The dialog's texts by value, read back confirmed or not, as the form's.
bool PercentualiPerValori(PercentualiRitenuta& valori)
{
    vcl::TModalCall call;
    call.Kind = QStringLiteral("frmChiediPercentuali");
    call.Caption = QStringLiteral("Percentuali");
    call.Fields = {{QStringLiteral("Ritenuta"), TestoValoreRitenuta(valori.Ritenuta)},
                   {QStringLiteral("IVA"), TestoValoreRitenuta(valori.IVA)},
                   {QStringLiteral("Cassa"), TestoValoreRitenuta(valori.Cassa)},
                   {QStringLiteral("SuCassa"), valori.SuCassa ? QStringLiteral("1") : QStringLiteral("0")},
                   {QStringLiteral("Bollo"), TestoValoreRitenuta(valori.Bollo)},
                   {QStringLiteral("CodiceCU06"), QString::number(valori.CodiceCU06)},
                   {QStringLiteral("CodiceBollo"), QString::number(valori.CodiceBollo)}};
    const bool confermato = ChiestoPerValori(call);
    valori.Ritenuta = LeggiValoreRitenuta(call.Fields.value(QStringLiteral("Ritenuta")));
    valori.IVA = LeggiValoreRitenuta(call.Fields.value(QStringLiteral("IVA")));
    valori.Cassa = LeggiValoreRitenuta(call.Fields.value(QStringLiteral("Cassa")));
    valori.SuCassa = call.Fields.value(QStringLiteral("SuCassa")) == QStringLiteral("1");
    valori.Bollo = LeggiValoreRitenuta(call.Fields.value(QStringLiteral("Bollo")));
    valori.CodiceCU06 = LeggiCodiceRitenuta(call.Fields.value(QStringLiteral("CodiceCU06")));
    valori.CodiceBollo = LeggiCodiceRitenuta(call.Fields.value(QStringLiteral("CodiceBollo")));
    return confermato;
}

}  // namespace

QString TestoValoreRitenuta(db::Currency importo)
{
    return ToQt(FormattaImporto(importo, 2, false));
}

db::Currency LeggiValoreRitenuta(const QString& testo)
{
    if (testo.trimmed().isEmpty())
        return db::Currency();
    const std::string letto = FromQt(testo);
    const std::optional<std::int64_t> valore = vornbase::LeggiImporto(letto, 4);
    if (!valore)
        throw db::EDatabaseError(vornbase::clsString(vornbase::ImportoNonValido(letto).c_str()).ToUtf8().ToStdString());
    return db::Currency::FromScaled(*valore);
}

int LeggiCodiceRitenuta(const QString& testo)
{
    return static_cast<int>(LeggiValoreRitenuta(testo).Val / 10000);
}

bool ChiediPercentualiRitenuta(PercentualiRitenuta& valori)
{
    PortaDomande* porta = PortaDomandeInstallata();
    if (porta != nullptr && porta->Finestre())
        return porta->ChiediPercentualiRitenuta(valori);
    return PercentualiPerValori(valori);
}

}  // namespace condavero
