/*
 * Works out the withholding record of a supplier's entry and keeps its fields in order.
 * ChiediPercentualiRitenuta reads the rates from the supplier and its type, may let the user
 * change them, splits the entry's amount and posts the result to the ritenute data set.
 * InizializzaRitenuta and ControllaRitenuta work on one such record, setting zero amounts and
 * tidying the codes, and leave the posting to their caller. Amounts are added and subtracted on
 * the scaled integers inside Currency, so those steps lose nothing to rounding.
 */
#include "engine/routines/Ritenute.h"

#include "engine/state/DataModuli.h"
#include "engine/state/Gestione.h"
#include "engine/routines/Movimenti.h"
#include "engine/routines/Regole.h"
#include "engine/common/QtText.h"
#include "engine/common/UtilText.h"
#include "engine/common/PercentualiRitenuta.h"
#include "engine/data/DbFunctions.h"
#include "engine/data/FieldReaders.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/ports/Dialogs.h"

#include <memory>
#include <stdexcept>

using vornbase::clsString;

namespace {

// Set while ChiediPercentualiRitenuta runs; a call that arrives in the meantime returns true and
// does nothing.
bool bRitenutaInCorso = false;

// A code of 0 means no code and is stored as an empty field, not as 0.
void ScriviCodice(db::TDataSet* dataSet, const char* campo, int codice)
{
    if (codice == 0)
        ClearField(dataSet, campo);
    else
        SetFieldAsInt(dataSet, campo, codice);
}

}  // namespace

// The supplier's own code wins over the one of its type. The inner join means that a supplier
// without a type gives no row, and so an empty code.
clsString CodiceTributoFornitore(int idFornitore)
{
    std::unique_ptr<db::TDataSet> riga(
        DbQuery("select TipoFornitori.CodiceTributo,Fornitori.CodiceTributoFornitore from Fornitori inner join "
                "TipoFornitori on Fornitori.idTipo=TipoFornitori.idTipoFornitore where Fornitori.idFornitore=" +
                    std::to_string(idFornitore),
                false));
    if (riga == nullptr || riga->IsEmpty())
        return clsString();
    const clsString proprio = SenzaSpazi(GetFieldAsString(riga.get(), "CodiceTributoFornitore"));
    return proprio.IsEmpty() ? GetFieldAsString(riga.get(), "CodiceTributo") : proprio;
}

// False means that the entry has no supplier or that the supplier with its type was not found.
// True does not prove that a record was written: it is also the answer when the user declines the
// rates or a call is already running.
bool ChiediPercentualiRitenuta(db::TDataSet* ritenute, db::TDataSet* movimenti)
{
    if (bRitenutaInCorso)
        return true;
    bRitenutaInCorso = true;
    // Clears the flag on each way out, early returns and exceptions included. If it stayed set,
    // later calls would do nothing and still return true.
    struct Rilascio {
        ~Rilascio() { bRitenutaInCorso = false; }
    } rilascio;
    const int fornitore = GetFieldAsInt(movimenti, "idFornitore");
    if (fornitore == 0)
        return false;
    if (!ritenute->Active())
        ritenute->Open();
    std::unique_ptr<db::TDataSet> tipo(DbQuery(
        "select TipoFornitori.CodiceTributo,TipoFornitori.bRitenutaSuCassa,Fornitori.CodiceTributoFornitore,"
        "Fornitori.bForzaCert,CausaleCU01,PercRitenuta,PercIVA,PercCassa,TipoFornitori.Bollo,TipoFornitori.CodiceCU06,"
        "TipoFornitori.CodiceBollo from Fornitori inner join TipoFornitori on "
        "Fornitori.idTipo=TipoFornitori.idTipoFornitore where Fornitori.idFornitore=" +
            std::to_string(fornitore),
        false));
    if (tipo == nullptr || tipo->IsEmpty())
        return false;
    db::TDataSet* t = tipo.get();
    clsString codice = SenzaSpazi(GetFieldAsString(t, "CodiceTributoFornitore"));
    if (codice.IsEmpty())
        codice = GetFieldAsString(t, "CodiceTributo");
    // A code already in the record is kept; the supplier type's is only the fallback.
    clsString causale = SenzaSpazi(GetFieldAsString(ritenute, "CU01"));
    if (causale.IsEmpty())
        causale = GetFieldAsString(t, "CausaleCU01");
    const db::Currency importo = GetFieldAsCurrency(movimenti, "Importo");
    const db::Currency lordo = db::Currency::FromScaled(importo.Val - GetFieldAsCurrency(ritenute, "Esente").Val);
    condavero::PercentualiRitenuta valori;
    valori.Ritenuta = GetFieldAsCurrency(t, "PercRitenuta");
    valori.IVA = GetFieldAsCurrency(t, "PercIVA");
    valori.Cassa = GetFieldAsCurrency(t, "PercCassa");
    valori.SuCassa = GetFieldAsBool(t, "bRitenutaSuCassa");
    valori.Bollo = GetFieldAsCurrency(t, "Bollo");
    valori.CodiceCU06 = GetFieldAsInt(t, "CodiceCU06");
    valori.CodiceBollo = GetFieldAsInt(t, "CodiceBollo");
    // With the flag set, the stored rates are used as they are. Otherwise the dialog works on
    // valori, which the lines below read after it closes.
    const bool chiedi = damEsercizio == nullptr || !damEsercizio->bNoChiediRitenuta;
    if (chiedi && !condavero::ChiediPercentualiRitenuta(valori))
        return true;
    const db::Currency& percRitenuta = valori.Ritenuta;
    const db::Currency& percIVA = valori.IVA;
    const db::Currency& percCassa = valori.Cassa;
    const bool suCassa = valori.SuCassa;
    const db::Currency& bollo = valori.Bollo;
    const int codiceCU06 = valori.CodiceCU06;
    const int codiceBollo = valori.CodiceBollo;
    const db::Currency cento = ImportoIntero(100);
    db::Currency imponibile;
    db::Currency iva;
    db::Currency cassa;
    db::Currency cu04;
    db::Currency cu07;
    db::Currency cu08;
    db::Currency cu09;
    // With a bollo amount there is no split and the exempt part is not deducted: 102 with a bollo
    // of 2 gives CU04 102 and CU07 100.
    if (bollo.Val != 0) {
        cu04 = importo;
        cu07 = db::Currency::FromScaled(importo.Val - bollo.Val);
    } else {
        // Works back from the gross. With 1268.80, IVA 22, cassa 4 and ritenuta 20: imponibile is
        // 1268.80*100/122 = 1040, iva 228.80, cassa 1040*4/104 = 40 and CU04 1000. CU08 is 1040
        // with suCassa, else 1000, so CU09 is 208 or 200. Iva and CU04 come from subtraction, so
        // the rounded parts still add up to the gross.
        imponibile = percIVA.Val == 0 ? lordo
                                      : CentesimiSimmetrici(QuozienteImporti(ProdottoImporti(lordo, cento),
                                                                             db::Currency::FromScaled(cento.Val +
                                                                                                      percIVA.Val)));
        iva = db::Currency::FromScaled(lordo.Val - imponibile.Val);
        cassa = CentesimiSimmetrici(QuozienteImporti(ProdottoImporti(imponibile, percCassa),
                                                     db::Currency::FromScaled(cento.Val + percCassa.Val)));
        cu04 = db::Currency::FromScaled(lordo.Val - cassa.Val - iva.Val);
        cu08 = suCassa ? db::Currency::FromScaled(cu04.Val + cassa.Val) : cu04;
        cu09 = CentesimiSimmetrici(QuozienteImporti(ProdottoImporti(cu08, percRitenuta), cento));
    }
    if (ritenute->IsEmpty())
        ritenute->Append();
    else
        ritenute->Edit();
    SetFieldAsCurrency(ritenute, "Imponibile", imponibile);
    SetFieldAsCurrency(ritenute, "IVA", iva);
    SetFieldAsCurrency(ritenute, "ContributoCassa", cassa);
    SetFieldAsClsString(ritenute, "CU00", codice);
    SetFieldAsClsString(ritenute, "CU01", causale);
    SetFieldAsCurrency(ritenute, "CU04", cu04);
    ScriviCodice(ritenute, "CU06", codiceCU06);
    SetFieldAsCurrency(ritenute, "CU07", cu07);
    SetFieldAsCurrency(ritenute, "CU08", cu08);
    SetFieldAsCurrency(ritenute, "CU09", cu09);
    ritenute->Post();
    // The bollo amount gets a record of its own, with its own code, next to the one just posted.
    if (bollo.Val != 0) {
        ritenute->Append();
        ScriviCodice(ritenute, "CU06", codiceBollo);
        SetFieldAsCurrency(ritenute, "CU07", bollo);
        ritenute->Post();
    }
    const bool forza = GetFieldAsBool(t, "bForzaCert");
    // The entry is edited and posted only when the supplier's setting differs from what it holds.
    if (GetFieldAsBool(movimenti, "bForzaCertificazione") != forza) {
        EditRecord(movimenti);
        SetFieldAsBool(movimenti, "bForzaCertificazione", forza);
        movimenti->Post();
    }
    return true;
}

void InizializzaRitenuta(db::TDataSet* dataSet)
{
    SetFieldAsBool(dataSet, "CU03", false);
    for (const char* campo : {"Esente", "CU04", "CU05", "CU07", "CU08", "CU09"})
        SetFieldAsCurrency(dataSet, campo, db::Currency());
}

void ControllaRitenuta(db::TDataSet* dataSet)
{
    // An empty year reads as a number below the limit too, so it ends up cleared in the same way.
    if (GetFieldAsInt(dataSet, "CU02") < 2015)
        ClearField(dataSet, "CU02");
    if (GetFieldAsInt(dataSet, "CU06") == 0)
        ClearField(dataSet, "CU06");
    clsString causale = SenzaSpazi(GetFieldAsString(dataSet, "CU01"));
    // The user is asked only when there is an amount to justify. Just the first character of the
    // answer is kept, and an empty answer leaves CU01 as it was.
    if (causale.IsEmpty() && GetFieldAsCurrency(dataSet, "CU04").Val != 0) {
        const QString risposta = vcl::InputBox(condavero::ToQt(clsString(kNomeProdotto)),
                                               QStringLiteral("Causale della ritenuta? (A/W)"), QString());
        causale = condavero::FromQtString(risposta.left(1).toUpper());
    }
    std::string maiuscola = causale.ToStdString();
    // Only the plain letters a to z are raised; other bytes pass unchanged. A code read from the
    // record keeps its full length, so "zo" becomes "ZO".
    for (char& c : maiuscola)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    if (!maiuscola.empty())
        SetFieldAsString(dataSet, "CU01", maiuscola);
}
