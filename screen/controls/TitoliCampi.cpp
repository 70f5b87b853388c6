/*
 * Turns a field's name into a title, first by a table of fixed titles and otherwise by cutting the
 * name into words. The result depends on the name alone; the table is built once and only read
 * afterwards.
 */
#include "screen/controls/TitoliCampi.h"

#include <QHash>
#include <QStringList>

namespace {

// Built at the first call and shared by later ones. Keys are case-sensitive, which is why "CF" and
// "Cf" both have an entry.
const QHash<QString, QString>& TitoliNoti()
{
    static const QHash<QString, QString> titoli{
        {QStringLiteral("Indirizzo2"), QStringLiteral("Indirizzo (seguito)")},
        {QStringLiteral("CF"), QStringLiteral("Codice fiscale")},
        {QStringLiteral("Cf"), QStringLiteral("Codice fiscale")},
        {QStringLiteral("Cap"), QStringLiteral("CAP")},
        {QStringLiteral("EMail"), QStringLiteral("E-mail")},
        {QStringLiteral("Email"), QStringLiteral("E-mail")},
        {QStringLiteral("PIVA"), QStringLiteral("Partita IVA")},
        {QStringLiteral("Web"), QStringLiteral("Sito web")},
        {QStringLiteral("NascitaComune"), QStringLiteral("Comune di nascita")},
        {QStringLiteral("NascitaData"), QStringLiteral("Data di nascita")},
        {QStringLiteral("NascitaProvincia"), QStringLiteral("Provincia di nascita")},
        {QStringLiteral("SpedDestinatario"), QStringLiteral("Destinatario spedizione")},
        {QStringLiteral("SpedIndirizzo1"), QStringLiteral("Indirizzo spedizione")},
        {QStringLiteral("SpedIndirizzo2"), QStringLiteral("Indirizzo spedizione (seguito)")},
        {QStringLiteral("SpedCAP"), QStringLiteral("CAP spedizione")},
        {QStringLiteral("SpedComune"), QStringLiteral("Comune spedizione")},
        {QStringLiteral("SpedProvincia"), QStringLiteral("Provincia spedizione")},
        {QStringLiteral("SpedNazione"), QStringLiteral("Nazione spedizione")},
        {QStringLiteral("CFRappresentante"), QStringLiteral("Codice fiscale rappresentante")},
        {QStringLiteral("CFEstero"), QStringLiteral("Codice fiscale estero")},
    };
    return titoli;
}

}  // namespace

QString TitoloCampo(const QString& campo)
{
    if (const auto noto = TitoliNoti().constFind(campo); noto != TitoliNoti().constEnd())
        return noto.value();
    // A blank marks a text that is already a title.
    if (campo.contains(QLatin1Char(' ')))
        return campo;
    QString nome = campo;
    // The capital after the "b" is what marks a flag: "bNonArrotondare" loses it, "bollo" does
    // not.
    if (nome.size() > 1 && nome[0] == QLatin1Char('b') && nome[1].isUpper())
        nome.remove(0, 1);
    QStringList parole;
    QString parola;
    for (int i = 0; i < nome.size(); ++i) {
        const QChar c = nome[i];
        const QChar prima = i > 0 ? nome[i - 1] : QChar();
        const bool minuscolaDopo = i + 1 < nome.size() && nome[i + 1].isLower();
        // A word starts at a capital after a small letter or digit, at a capital followed by a
        // small letter, and wherever digits begin or end. "NumeroDDT2Righe" gives Numero, DDT, 2,
        // Righe: the capitals of DDT stay together, and "CAPSede" still parts before the S.
        const bool nuova = !parola.isEmpty() && ((c.isUpper() && (prima.isLower() || prima.isDigit() || minuscolaDopo)) ||
                                                 (c.isDigit() != prima.isDigit()));
        if (nuova) {
            parole << parola;
            parola.clear();
        }
        parola += c;
    }
    if (!parola.isEmpty())
        parole << parola;
    // Words wholly in capitals are taken as abbreviations and kept, so the example becomes "Numero
    // DDT 2 righe". The first word is left out, as only its first letter is changed, below.
    for (int i = 1; i < parole.size(); ++i)
        if (parole[i] != parole[i].toUpper())
            parole[i] = parole[i].toLower();
    QString titolo = parole.join(QLatin1Char(' '));
    // An empty name leaves no words, and an empty title has no first letter to raise.
    if (!titolo.isEmpty())
        titolo[0] = titolo[0].toUpper();
    return titolo;
}
