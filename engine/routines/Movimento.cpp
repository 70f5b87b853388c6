/*
 * Loads a ledger entry and its payment totals from the current row of a dataset, and adjusts the
 * amounts when an entry is copied, reduced or split into parts. The entry's loader fills its own
 * fields, hands the same row to the payment object, then derives absent payment dates from the
 * entry's date. Subtraction works on the scaled integers, while a part's share of withholding and
 * payments is rounded to cents. The co-person functions at the end look up a person's group and
 * merge it into a target.
 */
#include "engine/routines/Movimento.h"

#include "engine/common/UtilText.h"
#include "engine/data/ScalarSelects.h"
#include "engine/data/clsSmartDataSet.h"
#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TField.h"
#include "engine/routines/Valuta.h"
#include "engine/VornBase/Traccia.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// A null or closed dataset, an absent column and a NULL read as zero, so the loaders below accept
// rows of queries that select only some of the columns.
db::Currency CampoValuta(db::TDataSet* dataSet, const char* name)
{
    if (dataSet == nullptr || !dataSet->Active())
        return db::Currency();
    db::TField* field = dataSet->FindField(name);
    if (field == nullptr || field->IsNull())
        return db::Currency();
    db::Currency value;
    db::Currency::FromDouble(field->AsFloat(), value);
    return value;
}

int CampoIntero(db::TDataSet* dataSet, const char* name)
{
    if (dataSet == nullptr || !dataSet->Active())
        return 0;
    db::TField* field = dataSet->FindField(name);
    return field == nullptr || field->IsNull() ? 0 : field->AsInteger();
}

// The time of day is cut off (45000.75 becomes 45000), so that dates compare as whole days. 0
// stands for no date.
double CampoGiorno(db::TDataSet* dataSet, const char* name)
{
    if (dataSet == nullptr || !dataSet->Active())
        return 0;
    db::TField* field = dataSet->FindField(name);
    return field == nullptr || field->IsNull() ? 0 : std::trunc(field->AsDateTime().Val);
}

// To cents: a positive half cent up, a negative one toward zero.
db::Currency Centesimi(db::Currency amount)
{
    return condavero::ArrotondaCentesimi(amount);
}

// The typed getters, an absent column reading as zero or empty.
int Int(clsSmartDataSet* ds, const char* n) { return ds->HasField(n) ? ds->GetInt(n) : 0; }
bool Bool(clsSmartDataSet* ds, const char* n) { return ds->HasField(n) && ds->GetBool(n); }
vornbase::clsString Str(clsSmartDataSet* ds, const char* n) { return ds->HasField(n) ? ds->GetString(n) : vornbase::clsString(); }
// An absent column gives the character '0', not the zero byte that TipoCapitolo holds in a new
// clsMovimento.
char Char(clsSmartDataSet* ds, const char* n) { return ds->HasField(n) ? ds->GetChar(n) : '0'; }
double Date(clsSmartDataSet* ds, const char* n) { return ds->HasField(n) ? ds->GetDate(n, 0) : 0; }
db::Currency Curr(clsSmartDataSet* ds, const char* n) { return ds->HasField(n) ? ds->GetCurrency(n) : db::Currency(); }

}  // namespace

// Copy construction also applies RegolaAnno, while the defaulted assignment copies year and month
// as they are. The defaulted copy constructor of clsMovimento comes through here for its
// Pagamento.
clsPagamento::clsPagamento(const clsPagamento& other)
{
    *this = other;
    RegolaAnno();
}

void clsPagamento::RegolaAnno()
{
    // 1999 with month 12 becomes 0 and 0; 2000 and later stay as they are. The two go together, so
    // after this call no month is left without a year.
    if (AnnoF24 < 2000) {
        AnnoF24 = 0;
        MeseF24 = 0;
    }
}

void clsPagamento::CaricaDa(db::TDataSet* dataSet)
{
    Acconti = CampoValuta(dataSet, "Acconti");
    Pagato = CampoValuta(dataSet, "Pagato");
    PagatoRit = CampoValuta(dataSet, "PagatoRit");
    AccontiEse = CampoValuta(dataSet, "AccontiEse");
    PagatoEse = CampoValuta(dataSet, "PagatoEse");
    PagatoRitEse = CampoValuta(dataSet, "PagatoRitEse");
    AccontiGes = CampoValuta(dataSet, "AccontiGes");
    PagatoGes = CampoValuta(dataSet, "PagatoGes");
    PagatoRitGes = CampoValuta(dataSet, "PagatoRitGes");
    AnnoF24 = CampoIntero(dataSet, "AnnoF24");
    MeseF24 = CampoIntero(dataSet, "MeseF24");
    DataPagamento = CampoGiorno(dataSet, "DataPagamento");
    DataPagRit = CampoGiorno(dataSet, "DataPagRit");
    // The flag needs a Pagato1 column in the row. A NULL there reads as zero, so it matches a
    // Pagato of 0.00.
    bPagatoNullo = dataSet != nullptr && dataSet->Active() && dataSet->FindField("Pagato1") != nullptr &&
                   CampoValuta(dataSet, "Pagato1") == Pagato;
    RegolaAnno();
}

void clsPagamento::Svuota()
{
    // The id outlives the reset, so the emptied totals still belong to their entry.
    const int id = idMovimento;
    *this = clsPagamento();
    idMovimento = id;
}

// Only the nine amounts change, and they may go below zero; dates, F24 year and month and
// idMovimento stay those of this object.
void clsPagamento::Sottrai(const clsPagamento& o)
{
    Acconti.Val -= o.Acconti.Val;
    Pagato.Val -= o.Pagato.Val;
    PagatoRit.Val -= o.PagatoRit.Val;
    AccontiEse.Val -= o.AccontiEse.Val;
    PagatoEse.Val -= o.PagatoEse.Val;
    PagatoRitEse.Val -= o.PagatoRitEse.Val;
    AccontiGes.Val -= o.AccontiGes.Val;
    PagatoGes.Val -= o.PagatoGes.Val;
    PagatoRitGes.Val -= o.PagatoRitGes.Val;
}

bool clsPagamento::Uguale(const clsPagamento& o) const
{
    return idMovimento == o.idMovimento && DataPagamento == o.DataPagamento && DataPagRit == o.DataPagRit &&
           Acconti == o.Acconti && Pagato == o.Pagato && PagatoRit == o.PagatoRit && AccontiEse == o.AccontiEse &&
           PagatoEse == o.PagatoEse && PagatoRitEse == o.PagatoRitEse && AccontiGes == o.AccontiGes &&
           PagatoGes == o.PagatoGes && PagatoRitGes == o.PagatoRitGes && AnnoF24 == o.AnnoF24 &&
           MeseF24 == o.MeseF24;
}

clsMovimento::clsMovimento(db::TDataSet* dataSet)
{
    clsSmartDataSet wrapped(dataSet);
    // The payment loader does not read idMovimento, so both constructors set it here, before
    // CaricaDa. Calling CaricaDa again for another row leaves this id as it was.
    Pagamento.idMovimento = CampoIntero(dataSet, "idMovimento");
    CaricaDa(&wrapped);
}

clsMovimento::clsMovimento(clsSmartDataSet* dataSet)
{
    // With a null pointer the id stays 0 and CaricaDa empties the entry.
    if (dataSet != nullptr)
        Pagamento.idMovimento = CampoIntero(dataSet->GetDataSet(), "idMovimento");
    CaricaDa(dataSet);
}

void clsMovimento::CaricaDa(clsSmartDataSet* ds)
{
    if (ds == nullptr) {
        Svuota();
        return;
    }
    try {
        Tipo = Int(ds, "Tipo");
        idCapitolo = Int(ds, "idCapitolo");
        // A query that already joins the chapter brings idCapDerivato, and with it the chapter's
        // name and type. Otherwise they are read from Capitoli, which costs one more query for
        // each entry loaded.
        if (ds->HasField("idCapDerivato")) {
            idCapDerivato = Int(ds, "idCapDerivato");
            Capitolo = Str(ds, "Capitolo");
            TipoCapitolo = Char(ds, "TipoCapitolo");
        } else {
            clsSmartDataSet capitolo("select idCapDerivato,Nome as Capitolo,Tipo as TipoCapitolo from Capitoli "
                                     "where idCapitolo=" + std::to_string(idCapitolo),
                                     false);
            idCapDerivato = capitolo.GetInt("idCapDerivato");
            Capitolo = capitolo.GetString("Capitolo");
            TipoCapitolo = capitolo.GetChar("TipoCapitolo");
        }
        idMovimento = Int(ds, "idMovimento");
        idFornitore = Int(ds, "idFornitore");
        idLavoro = Int(ds, "idLavoro");
        Numero = Int(ds, "Numero");
        idPersona = Int(ds, "idPersona");
        idUnita = Int(ds, "idUnita");
        idRata = Int(ds, "idRata");
        NoteBrevi = Str(ds, "NoteBrevi");
        bNonRipartire = Bool(ds, "bNonRipartire");
        bIgnora = Bool(ds, "bIgnora");
        bNoCC = Bool(ds, "bNoCC");
        bNoStato = Bool(ds, "bNoStato");
        bNoAC = Bool(ds, "bNoAC");
        bForzaCertificazione = Bool(ds, "bForzaCertificazione");
        idTipoDoc = Int(ds, "idTipoDoc");
        DataDocumento = Date(ds, "DataDocumento");
        NumeroDocumento = Str(ds, "NumeroDocumento");
        Importo = Curr(ds, "Importo");
        // Starts equal to Importo; a later change to Importo alone does not touch it.
        ImportoIniziale = Importo;
        Ritenuta = Curr(ds, "Ritenuta");
        Pagamento.CaricaDa(ds->GetDataSet());
        Data = Date(ds, "Data");
        MovDataDal = Date(ds, "MovDataDal");
        MovDataAl = Date(ds, "MovDataAl");
        // Data has to be read before this. A paid amount without a day takes the entry's date, and
        // the withholding then takes the payment's: with Data on 10 March, PagatoRit 50.00 and
        // both days empty, both become 10 March. When nothing was paid the days stay 0.
        if (Pagamento.DataPagamento == 0 && (Pagamento.Pagato.Val != 0 || Pagamento.PagatoRit.Val != 0))
            Pagamento.DataPagamento = Data;
        if (Pagamento.DataPagRit == 0 && Pagamento.PagatoRit.Val != 0)
            Pagamento.DataPagRit = Pagamento.DataPagamento;
        ParametriScript.Clear();
        ParametriScript.Split(Str(ds, "ParametriScript"), '\r');
    } catch (const std::exception&) {
        // The entry keeps what was read so far.
        vornbase::TracciaEccezione("clsMovimento::CaricaDa");
    }
}

// Resetting the whole object would lose Pagamento.idMovimento, so the payment part is put back and
// emptied by its own Svuota, which keeps that id. The entry's own idMovimento goes to 0.
void clsMovimento::Svuota()
{
    const clsPagamento pagamento = Pagamento;
    *this = clsMovimento();
    Pagamento = pagamento;
    Pagamento.Svuota();
}

// The payment part comes over whole, with its days and idMovimento, while the entry's own
// idMovimento, chapter and texts stay.
void clsMovimento::CopiaImporti(const clsMovimento& other)
{
    Importo = other.Importo;
    ImportoIniziale = other.ImportoIniziale;
    Ritenuta = other.Ritenuta;
    Pagamento = other.Pagamento;
    Pagamento.bPagatoNullo = other.Pagamento.bPagatoNullo;
    Pagamento.AnnoF24 = other.Pagamento.AnnoF24;
    Pagamento.MeseF24 = other.Pagamento.MeseF24;
}

void clsMovimento::SottraiImporti(const clsMovimento& other)
{
    Importo.Val -= other.Importo.Val;
    ImportoIniziale.Val -= other.ImportoIniziale.Val;
    Ritenuta.Val -= other.Ritenuta.Val;
    Pagamento.Sottrai(other.Pagamento);
}

// Importo must already hold the part's amount. The scaled case at the end writes amounts only:
// days, F24 values and idMovimento of this part remain as they were.
void clsMovimento::Proporziona(const clsMovimento& w)
{
    clsPagamento& p = Pagamento;
    const clsPagamento& wp = w.Pagamento;
    // Without an amount on either side there is no ratio, and a zero w.Importo would be a division
    // by zero.
    if (Importo.Val == 0 || w.Importo.Val == 0) {
        Ritenuta = db::Currency();
        p.Svuota();
        return;
    }
    // A part as large as the whole takes the figures as they are, with no rounding, and here also
    // the days, the F24 values and the id.
    if (Importo == w.Importo) {
        Ritenuta = w.Ritenuta;
        p.DataPagamento = wp.DataPagamento;
        p.DataPagRit = wp.DataPagRit;
        p.Acconti = wp.Acconti;
        p.Pagato = wp.Pagato;
        p.PagatoRit = wp.PagatoRit;
        p.AccontiEse = wp.AccontiEse;
        p.PagatoEse = wp.PagatoEse;
        p.PagatoRitEse = wp.PagatoRitEse;
        p.AccontiGes = wp.AccontiGes;
        p.PagatoGes = wp.PagatoGes;
        p.PagatoRitGes = wp.PagatoRitGes;
        p.idMovimento = wp.idMovimento;
        p.AnnoF24 = wp.AnnoF24;
        p.MeseF24 = wp.MeseF24;
        p.bPagatoNullo = wp.bPagatoNullo;
        return;
    }
    // Part times figure over whole, to cents: for 333.33 of 1000.00, a withholding of 200.00 gives
    // 66.666 and so 66.67.
    const auto scala = [this, &w](db::Currency whole) {
        return Centesimi(recalc::ProdottoQuoziente(Importo, whole, w.Importo));
    };
    Ritenuta = scala(w.Ritenuta);
    p.Acconti = scala(wp.Acconti);
    p.Pagato = scala(wp.Pagato);
    p.PagatoRit = scala(wp.PagatoRit);
    p.AccontiEse = scala(wp.AccontiEse);
    p.PagatoEse = scala(wp.PagatoEse);
    p.PagatoRitEse = scala(wp.PagatoRitEse);
    p.AccontiGes = scala(wp.AccontiGes);
    p.PagatoGes = scala(wp.PagatoGes);
    p.PagatoRitGes = scala(wp.PagatoRitGes);
    // The net of the part rests on the withholding already scaled and rounded above, so this must
    // come after it.
    const db::Currency nettoW = db::Currency::FromScaled(w.Importo.Val - w.Ritenuta.Val);
    const db::Currency netto = db::Currency::FromScaled(Importo.Val - Ritenuta.Val);
    // What was fully paid in the whole must be fully paid in the part, which rounding alone can
    // miss by a cent. Take 80.00 with 10.00 withheld and 70.00 paid, and a part of 10.04: the
    // withholding 1.255 becomes 1.26 and the payment 8.785 becomes 8.79, together 10.05. Taking
    // the net instead gives 8.78, and the part adds up.
    if (wp.Pagato == nettoW)
        p.Pagato = netto;
    if (wp.PagatoRit == w.Ritenuta)
        p.PagatoRit = Ritenuta;
    if (wp.AccontiEse == wp.Acconti)
        p.AccontiEse = p.Acconti;
    if (wp.PagatoEse == nettoW)
        p.PagatoEse = netto;
    if (wp.PagatoRitEse == w.Ritenuta)
        p.PagatoRitEse = Ritenuta;
    if (wp.AccontiGes == wp.Acconti)
        p.AccontiGes = p.Acconti;
    if (wp.PagatoGes == nettoW)
        p.PagatoGes = netto;
    if (wp.PagatoRitGes == w.Ritenuta)
        p.PagatoRitGes = Ritenuta;
}

// Tipo 1 reads as Consuntivo, any other value as Preventivo.
vornbase::clsString clsMovimento::TestoMovimento() const
{
    return vornbase::clsString("Movimento ") + (Tipo == 1 ? "Consuntivo" : "Preventivo") + " N." + Numero;
}

// Asks the database by the present idCapitolo, so it follows a chapter changed after loading,
// which the Capitolo field does not.
vornbase::clsString clsMovimento::LeggiNomeCapitolo() const
{
    return vornbase::clsString::FromStdString(
        SelectString("select Nome from Capitoli where idCapitolo=" + std::to_string(idCapitolo)));
}

// Members are added to those the target already holds, while master and Somma are replaced. The
// stable sort keeps members with the same id in the order they came in. `other` must be a
// different object, since a vector cannot insert a range of its own elements.
void clsCoPersone::CopiaDa(const clsCoPersone& other)
{
    idPersonaMaster = other.idPersonaMaster;
    Somma = other.Somma;
    Coobbligati.insert(Coobbligati.end(), other.Coobbligati.begin(), other.Coobbligati.end());
    std::stable_sort(Coobbligati.begin(), Coobbligati.end(),
                     [](const clsCoPersona& a, const clsCoPersona& b) { return a.idPersonaSlave < b.idPersonaSlave; });
}

void TrovaCoPersone(const CollezioneCoPersone& gruppi, clsCoPersone& target, int idPersona)
{
    const auto trovato = gruppi.find(idPersona);
    if (trovato != gruppi.end()) {
        target.CopiaDa(trovato->second);
        return;
    }
    // Here the target is replaced as a whole, members it held before included.
    target = clsCoPersone();
    target.idPersonaMaster = idPersona;
    target.Somma = 1.0;
    target.Coobbligati.push_back(clsCoPersona{1.0, idPersona});
}
