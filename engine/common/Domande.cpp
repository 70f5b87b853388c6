/*
 * Asks the user for dates, amounts, an operator or a free value, by one of two roads. When the
 * installed port can show windows the question goes to it; otherwise a PerValori helper fills a
 * TModalCall with the current values as text, sends it through ChiestoPerValori and reads the
 * answers back from the same call. The helpers for dates and amounts parse into local variables
 * first and write to the caller's only once the whole answer is good, so a cancel or a bad text
 * leaves those as they were. LeggiDataTesto and LeggiImportoTesto do the parsing and can also be
 * called on their own.
 */
#include "engine/common/Domande.h"

#include "engine/common/QtText.h"
#include "engine/common/ServiziApplicazione.h"
#include "engine/common/UtilDate.h"
#include "engine/common/UtilDialogs.h"
#include "engine/VornBase/LetturaTesto.h"
#include "engine/ports/Domande.h"
#include "engine/ports/Modal.h"
#include "engine/platform/db/ItalianFormats.h"
#include "engine/VornBase/LetturaTesto.h"

using vornbase::clsString;

namespace condavero {

namespace {

// The installed dialogs when they can show windows; null otherwise.
PortaDomande* ConFinestre()
{
    // The port is looked up again at each question, so one installed later, or one that stops
    // showing windows, is noticed at the next call.
    PortaDomande* porta = PortaDomandeInstallata();
    return porta != nullptr && porta->Finestre() ? porta : nullptr;
}

// A zero value counts as no date and gives an empty box rather than the text of day zero.
QString TestoDataVuota(db::TDateTime date)
{
    return date.Val == 0 ? QString() : QString::fromStdString(TestoData(date));
}

// The date of an answer given by value; a text that is no date is refused, telling the user what and why.
bool DataRisposta(const vcl::TModalCall& call, const QString& campo, db::TDateTime& data)
{
    // The reason is filled in by LeggiDataTesto and shown under the dialog's own caption.
    std::string motivo;
    if (LeggiDataTesto(call.Fields.value(campo), data, &motivo))
        return true;
    MostraAvviso(motivo, FromQt(call.Caption));
    return false;
}

// The period given by value: both dates or nothing.
bool PeriodoPerValori(db::TDateTime& dal, db::TDateTime& al)
{
    vcl::TModalCall call;
    call.Kind = QStringLiteral("frmChiediDalAl");
    call.Caption = QStringLiteral("Inserisci le date");
    call.Fields = {{QStringLiteral("Dal"), TestoDataVuota(dal)}, {QStringLiteral("Al"), TestoDataVuota(al)}};
    // Both dates are read here before either is handed over: with a good "Dal" and an unreadable
    // "Al", the caller's dal keeps its old value too.
    db::TDateTime nuovoDal;
    db::TDateTime nuovoAl;
    // The order matters: a cancel ends the test before any date is read, so it brings up no
    // warning. If "Dal" is refused, "Al" is not read and the user sees one message, not two.
    if (!ChiestoPerValori(call) || !DataRisposta(call, QStringLiteral("Dal"), nuovoDal) ||
        !DataRisposta(call, QStringLiteral("Al"), nuovoAl))
        return false;
    dal = nuovoDal;
    al = nuovoAl;
    return true;
}

// The period's scheme for a single date: data changes only when the answer is confirmed and
// readable.
bool DataPerValori(const QString& caption, db::TDateTime& data)
{
    vcl::TModalCall call;
    call.Kind = QStringLiteral("frmChiediData");
    call.Caption = caption;
    call.Fields = {{QStringLiteral("Data"), TestoDataVuota(data)}};
    db::TDateTime letta;
    if (!ChiestoPerValori(call) || !DataRisposta(call, QStringLiteral("Data"), letta))
        return false;
    data = letta;
    return true;
}

bool DataImportoPerValori(const QString& caption, const QString& note, db::TDateTime& data, db::Currency& importo,
                          int& conto)
{
    vcl::TModalCall call;
    call.Kind = QStringLiteral("frmChiediDataImporto");
    call.Caption = caption;
    call.Text = note;
    // The box shows a decimal comma: an amount that ToString writes as "12.5" is offered as
    // "12,5".
    QString testoImporto = QString::fromStdString(importo.ToString());
    testoImporto.replace(QLatin1Char('.'), QLatin1Char(','));
    call.Fields = {{QStringLiteral("Data"), TestoDataVuota(data)},
                   {QStringLiteral("Importo"), testoImporto},
                   {QStringLiteral("Conto"), QString::number(conto)}};
    db::TDateTime letta;
    db::Currency letto;
    if (!ChiestoPerValori(call) || !LeggiImportoTesto(call.Fields.value(QStringLiteral("Importo")), letto) ||
        !DataRisposta(call, QStringLiteral("Data"), letta))
        return false;
    data = letta;
    importo = letto;
    // toInt gives 0 for a text that is no whole number, so an unreadable account does not refuse
    // the answer as a bad date or amount does.
    conto = call.Fields.value(QStringLiteral("Conto")).toInt();
    return true;
}

bool MinMaxPerValori(db::Currency& minimo, db::Currency& massimo)
{
    vcl::TModalCall call;
    call.Kind = QStringLiteral("frmChiediMinMax");
    call.Caption = QStringLiteral("Inserisci importo minimo e massimo");
    call.Fields = {{QStringLiteral("Minimo"), QString::fromStdString(minimo.ToString())},
                   {QStringLiteral("Massimo"), QString::fromStdString(massimo.ToString())}};
    // Both limits must be readable before either is written back. Their order is not compared, so
    // a minimum above the maximum passes through as typed.
    db::Currency min;
    db::Currency max;
    if (!ChiestoPerValori(call) ||
        !LeggiImportoTesto(call.Fields.value(QStringLiteral("Minimo")), min) ||
        !LeggiImportoTesto(call.Fields.value(QStringLiteral("Massimo")), max))
        return false;
    minimo = min;
    massimo = max;
    return true;
}

// Here soloPassword changes just the caption: the name is still sent with the call and read back
// from the answer.
bool OperatorePerValori(clsString& nome, clsString& codifica, clsString& password, bool soloPassword,
                        const clsString& etichetta)
{
    vcl::TModalCall call;
    call.Kind = QStringLiteral("frmChiediOperatore");
    call.Caption = soloPassword ? QStringLiteral("Inserisci la password")
                                : QStringLiteral("Inserisci l'operatore e la password");
    call.Text = ToQt(etichetta);
    call.Fields = {{QStringLiteral("Operatore"), ToQt(nome)}, {QStringLiteral("Password"), ToQt(password)}};
    if (!ChiestoPerValori(call)) {
        // A cancel drops the password the caller passed in, while nome stays untouched.
        password = clsString();
        return false;
    }
    nome = FromQtString(call.Fields.value(QStringLiteral("Operatore")));
    password = FromQtString(call.Fields.value(QStringLiteral("Password")));
    // Computed last, from the name and password just read, so that the stored form matches what
    // the caller receives.
    codifica = CodificaPasswordOperatore(nome, password);
    return true;
}

clsString ValorePerValori(const clsString& titolo, const clsString& prompt, const clsString& proposte)
{
    vcl::TModalCall call;
    call.Kind = QStringLiteral("frmChiediValore");
    call.Caption = ToQt(titolo);
    call.Text = ToQt(prompt);
    if (proposte.Length() > 0) {
        // The proposals are split at the carriage return, character 13, and the first is
        // preselected: "A", return, "B" gives two values and starts on "A".
        call.Values = ToQt(proposte).split(QChar(13));
        call.Value = call.Values.front();
    }
    // An empty text that is confirmed cannot be told from a cancel, since both return an empty
    // string.
    return ChiestoPerValori(call) ? FromQtString(call.Value) : clsString();
}

}  // namespace

// The date is written only on success. Only EConvertError is turned into false; another kind of
// exception would reach the caller.
bool LeggiDataTesto(const QString& text, db::TDateTime& date, std::string* motivo)
{
    const std::string testo = FromQt(text.trimmed());
    try {
        const db::TDateTime read = TestoInDataItaliana(testo);
        // A zero date is refused by throwing inside the try, so it shares the catch below with the
        // errors of the conversion, and motivo is filled in one place.
        if (read.Val == 0)
            throw EConvertError(vornbase::DataNonValidaPerche(testo));
        date = read;
        return true;
    } catch (const EConvertError& errore) {
        if (motivo != nullptr)
            *motivo = errore.what();
        return false;
    }
}

bool LeggiImportoTesto(const QString& text, db::Currency& importo)
{
    return db::formats::ParseCurrency(FromQt(text), importo, db::formats::CurrencyDecimals);
}

clsString ImportoTestoNonValido(const QString& text)
{
    return clsString(vornbase::ImportoNonValido(FromQt(text)).c_str());
}

// The answers come back in the call itself. The call's cancel value and the fallback function both
// give IDCANCEL, so a dialog that nobody answers counts as refused.
bool ChiestoPerValori(vcl::TModalCall& call)
{
    // The answers are the forms' modal results, whose "Ok" and "Cancel" are the message box's.
    call.Cancel = vcl::IDCANCEL;
    return vcl::Modal(call, [] { return static_cast<int>(vcl::IDCANCEL); }) == vcl::IDOK;
}

bool ChiediPeriodo(db::TDateTime& dal, db::TDateTime& al)
{
    if (PortaDomande* porta = ConFinestre())
        return porta->ChiediPeriodo(dal, al);
    return PeriodoPerValori(dal, al);
}

bool ChiediData(const QString& caption, db::TDateTime& data)
{
    if (PortaDomande* porta = ConFinestre())
        return porta->ChiediData(caption, data);
    return DataPerValori(caption, data);
}

bool ChiediDataImporto(const QString& caption, const QString& note, db::TDateTime& data, db::Currency& importo,
                       int& conto)
{
    if (PortaDomande* porta = ConFinestre())
        return porta->ChiediDataImporto(caption, note, data, importo, conto);
    return DataImportoPerValori(caption, note, data, importo, conto);
}

bool ChiediMinMax(db::Currency& minimo, db::Currency& massimo)
{
    if (PortaDomande* porta = ConFinestre())
        return porta->ChiediMinMax(minimo, massimo);
    return MinMaxPerValori(minimo, massimo);
}

}  // namespace condavero

bool ChiediOperatore(clsString& nome, clsString& codifica, clsString& password, bool soloPassword,
                     const clsString& etichetta)
{
    // Emptied before either road is taken, so that after a cancel by value no stored form from an
    // earlier question is left.
    codifica = clsString();
    if (condavero::PortaDomande* porta = condavero::ConFinestre())
        return porta->ChiediOperatore(nome, codifica, password, soloPassword, etichetta);
    return condavero::OperatorePerValori(nome, codifica, password, soloPassword, etichetta);
}

clsString ChiediValore(const clsString& titolo, const clsString& prompt, const clsString& proposte)
{
    if (condavero::PortaDomande* porta = condavero::ConFinestre())
        return porta->ChiediValore(titolo, prompt, proposte);
    return condavero::ValorePerValori(titolo, prompt, proposte);
}
