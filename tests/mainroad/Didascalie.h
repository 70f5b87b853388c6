#pragma once
// The captions a window shows and what is wrong in one: a doubled word, a code or a name of the program's own
// (a state code, a column name), an English word that leaked.
#include "screen/platform/vcl/DBGrids.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QWidget>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace strada::test {

// The text as shown: no mnemonic marks, rich text as plain text.
inline QString TestoMostrato(QString testo, bool ricco)
{
    if (ricco && Qt::mightBeRichText(testo))
        testo = QTextDocumentFragment::fromHtml(testo).toPlainText();
    testo.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    testo.remove(QLatin1Char('&'));
    testo.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    // A menu entry's shortcut is not part of its caption.
    return testo.section(QLatin1Char('\t'), 0, 0).simplified();
}

inline void DidascalieMenu(const QMenu* menu, QStringList& testi, int livello = 0)
{
    if (livello > 8)
        return;
    for (const QAction* azione : menu->actions()) {
        if (azione->isSeparator() || !azione->isVisible())
            continue;
        testi << TestoMostrato(azione->text(), false);
        if (azione->menu() != nullptr)
            DidascalieMenu(azione->menu(), testi, livello + 1);
    }
}

// The window's title, and of what it shows: labels, buttons, group boxes, tabs, menus, list headers, the choice
// of a list that is not typed into.
inline QStringList Didascalie(const QWidget* finestra)
{
    QStringList testi{TestoMostrato(finestra->windowTitle(), false)};
    QList<const QWidget*> widget{finestra};
    for (const QWidget* figlio : finestra->findChildren<QWidget*>())
        if (figlio->isVisibleTo(finestra))
            widget << figlio;
    for (const QWidget* w : widget) {
        if (const auto* etichetta = qobject_cast<const QLabel*>(w))
            testi << TestoMostrato(etichetta->text(), etichetta->textFormat() != Qt::PlainText);
        else if (const auto* bottone = qobject_cast<const QAbstractButton*>(w))
            testi << TestoMostrato(bottone->text(), false);
        else if (const auto* gruppo = qobject_cast<const QGroupBox*>(w))
            testi << TestoMostrato(gruppo->title(), false);
        else if (const auto* schede = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < schede->count(); ++i)
                if (schede->isTabVisible(i))
                    testi << TestoMostrato(schede->tabText(i), false);
        } else if (const auto* barra = qobject_cast<const QMenuBar*>(w)) {
            for (const QAction* azione : barra->actions())
                if (azione->isVisible()) {
                    testi << TestoMostrato(azione->text(), false);
                    if (azione->menu() != nullptr)
                        DidascalieMenu(azione->menu(), testi);
                }
        } else if (const auto* scelta = qobject_cast<const QComboBox*>(w)) {
            if (!scelta->isEditable())
                testi << TestoMostrato(scelta->currentText(), false);
        } else if (const auto* lista = qobject_cast<const QAbstractItemView*>(w)) {
            const auto* tabella = lista->findChild<QHeaderView*>();
            if (lista->model() == nullptr || (tabella != nullptr && !tabella->isVisibleTo(finestra)))
                continue;
            for (int c = 0; c < lista->model()->columnCount(); ++c)
                testi << TestoMostrato(lista->model()->headerData(c, Qt::Horizontal).toString(), false);
        }
    }
    testi.removeAll(QString());
    return testi;
}

// A code the program keeps for a record or a state ("3 QD"), also when two texts side by side make it.
inline std::string CodiceGrezzo(const QString& testo)
{
    static const QRegularExpression stato(QStringLiteral(R"((?<![\p{L}\d,.])\d{1,3} [A-Z]{2,3}(?![\p{L}\d]))"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const auto trovato = stato.match(testo);
    return trovato.hasMatch() ? "codice grezzo \"" + trovato.captured(0).toStdString() + "\"" : std::string();
}

// What is wrong in the caption, empty when nothing is. A word joined of capitalised words is a name of the
// program's own when it is a column of the archive (`colonne`); else it may be a service's name.
inline std::string DifettoDidascalia(const QString& testo, const QSet<QString>& colonne = {})
{
    using Opzioni = QRegularExpression::PatternOption;
    static const QRegularExpression doppia(QStringLiteral(R"((?<!\S)(\S*[\p{L}*]\S*)\s+\1(?!\S))"),
                                           Opzioni::CaseInsensitiveOption | Opzioni::UseUnicodePropertiesOption);
    // idFornitore, calDataRata, LShift: names of the program's own, not words.
    static const QRegularExpression nome(QStringLiteral(R"(\b([a-z]+[A-Z]\w*|[A-Z]{2,}[a-z]{2,})\b)"));
    static const QRegularExpression composta(QStringLiteral(R"(\b[A-Z][a-z]+[A-Z][a-z]\w*\b)"));
    // The words that leaked from the platform or from the original's texts.
    static const QRegularExpression inglese(QStringLiteral(
        R"(\b(Packaging|Shift|Cancel|Open|Save|Close|Browse|Apply|Yes|Files|Folder|Page|Print|Preview|Error|)"
        R"(Warning|Loading|Untitled|Delete|Search|Settings)\b)"));
    if (const auto trovato = doppia.match(testo); trovato.hasMatch())
        return "parola ripetuta \"" + trovato.captured(0).toStdString() + "\"";
    if (std::string codice = CodiceGrezzo(testo); !codice.empty())
        return codice;
    if (const auto trovato = nome.match(testo); trovato.hasMatch())
        return "nome interno \"" + trovato.captured(0).toStdString() + "\"";
    for (auto parti = composta.globalMatch(testo); parti.hasNext();)
        if (const QString parola = parti.next().captured(0); colonne.contains(parola))
            return "nome di colonna \"" + parola.toStdString() + "\"";
    if (const auto trovato = inglese.match(testo); trovato.hasMatch())
        return "parola inglese \"" + trovato.captured(0).toStdString() + "\"";
    return {};
}

// The texts the window shows side by side, each with its right neighbour on the same line (a label and its box, an
// id and its code), as the user reads them together.
inline std::vector<std::pair<QString, QString>> Accostate(const QWidget* finestra)
{
    struct Pezzo {
        QRect Posto;
        QString Testo;
    };
    std::vector<Pezzo> pezzi;
    for (const QWidget* w : finestra->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(finestra))
            continue;
        QString testo;
        if (const auto* etichetta = qobject_cast<const QLabel*>(w))
            testo = TestoMostrato(etichetta->text(), etichetta->textFormat() != Qt::PlainText);
        else if (const auto* casella = qobject_cast<const QLineEdit*>(w))
            testo = casella->text().simplified();
        else if (const auto* scelta = qobject_cast<const QComboBox*>(w); scelta != nullptr && !scelta->isEditable())
            testo = scelta->currentText().simplified();
        else if (const auto* bottone = qobject_cast<const QAbstractButton*>(w))
            testo = TestoMostrato(bottone->text(), false);
        if (!testo.isEmpty())
            pezzi.push_back({QRect(w->mapTo(finestra, QPoint(0, 0)), w->size()), testo});
    }
    constexpr int kDistanza = 16;
    std::vector<std::pair<QString, QString>> coppie;
    for (const Pezzo& sinistra : pezzi)
        for (const Pezzo& destra : pezzi) {
            const QRect& a = sinistra.Posto;
            const QRect& b = destra.Posto;
            const int comune = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
            const int distanza = b.left() - a.right();
            if (comune >= std::min(a.height(), b.height()) / 2 && distanza > 0 && distanza <= kDistanza)
                coppie.emplace_back(sinistra.Testo, destra.Testo);
        }
    return coppie;
}

// The fields of the window's grids, also without their lower-case prefix (calDataRata, DataRata).
inline QSet<QString> CampiGriglie(const QWidget* finestra)
{
    static const QRegularExpression prefisso(QStringLiteral("^[a-z]+(?=[A-Z])"));
    QSet<QString> nomi;
    for (vcl::TDBGrid* griglia : finestra->findChildren<vcl::TDBGrid*>())
        for (int i = 0; i < griglia->ColumnCount(); ++i) {
            QString nome = griglia->Columns(i).FieldName;
            nomi << nome << nome.remove(prefisso);
        }
    return nomi;
}

// Each caption of the window with its fault, one a line; empty when none has one. `colonne`: the archive's.
inline std::string DidascalieSbagliate(const QWidget* finestra, QSet<QString> colonne = {})
{
    colonne.unite(CampiGriglie(finestra));
    std::string elenco;
    QStringList viste;
    for (const QString& testo : Didascalie(finestra)) {
        if (viste.contains(testo))
            continue;
        viste << testo;
        if (const std::string difetto = DifettoDidascalia(testo, colonne); !difetto.empty())
            elenco += "  \"" + testo.toStdString() + "\": " + difetto + "\n";
    }
    // Side by side, what the two texts make where they meet: a label and a box may share a word ("Esercizio",
    // "Esercizio 2026"), an id and a code make one.
    for (const auto& [sinistra, destra] : Accostate(finestra)) {
        const QString incontro = sinistra.section(QLatin1Char(' '), -1) + QLatin1Char(' ') +
                                 destra.section(QLatin1Char(' '), 0, 0);
        if (const std::string difetto = CodiceGrezzo(incontro); !difetto.empty())
            elenco += "  \"" + sinistra.toStdString() + "\" accanto a \"" + destra.toStdString() + "\": " + difetto +
                      "\n";
    }
    return elenco;
}

}  // namespace strada::test
