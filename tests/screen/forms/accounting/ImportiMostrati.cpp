/*
 * Collects the texts held by a form's widgets and tests a text for a badly written amount, so a
 * caller can gather them first and pass each one to the check.
 */
#include "ImportiMostrati.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace ripartizione::test {

bool ImportoMalScritto(const QString& testo)
{
    // "95,5" and "1.234,5" match; "95,50" does not, because a second digit follows the first
    // decimal.
    static const QRegularExpression unaCifra(QStringLiteral("(?<![\\d.,])-?\\d{1,3}(\\.\\d{3})*,\\d(?![\\d])"));
    // "186.88" matches, while "1.234" does not: three digits after the point are a thousands
    // group. Dates such as "01.02.2025" are passed over too.
    static const QRegularExpression punto(QStringLiteral("(?<![\\d.,/])-?\\d+\\.\\d{1,2}(?![\\d.])"));
    return unaCifra.match(testo).hasMatch() || punto.match(testo).hasMatch();
}

std::vector<QString> TestiMostrati(QWidget* form)
{
    std::vector<QString> testi;
    for (QAbstractItemView* vista : form->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* modello = vista->model();
        // List views are skipped, which also keeps out a combo box's popup list; combo entries are
        // read by the next loop.
        if (modello == nullptr || vista->inherits("QListView"))
            continue;
        for (int r = 0; r < modello->rowCount(); ++r)
            for (int c = 0; c < modello->columnCount(); ++c)
                testi.push_back(modello->data(modello->index(r, c), Qt::DisplayRole).toString());
    }
    for (QComboBox* elenco : form->findChildren<QComboBox*>())
        for (int i = 0; i < elenco->count(); ++i)
            testi.push_back(elenco->itemText(i));
    // The focused box is left out, since it may hold text still being typed.
    for (QLineEdit* casella : form->findChildren<QLineEdit*>())
        if (!casella->hasFocus())
            testi.push_back(casella->text());
    for (QLabel* etichetta : form->findChildren<QLabel*>())
        testi.push_back(etichetta->text());
    return testi;
}

}  // namespace ripartizione::test
