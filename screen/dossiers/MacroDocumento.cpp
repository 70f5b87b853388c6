#include "screen/dossiers/MacroDocumento.h"

#include "engine/common/QtText.h"
#include "engine/data/clsMacros.h"
#include "engine/platform/rtf/Rtf.h"
#include "engine/VornBase/Traccia.h"

#include <QComboBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextTable>
#include <QUrl>

#include <exception>

void ValorizzaMacro(clsMacros& macro, QTextCursor& cursore, bool daInizio, int tabella, db::TDataSet* dati)
{
    try {
        if (!macro.ValoriRecord(tabella, dati))
            return;
        QTextDocument* documento = cursore.document();
        if (daInizio)
            cursore.movePosition(QTextCursor::Start);
        const int inizio = cursore.block().position();
        cursore.beginEditBlock();
        for (const clsCampoMacro& campo : macro.Tabella(tabella)->Campi) {
            const QString segnaposto = condavero::ToQt(campo.Segnaposto);
            const QString valore = condavero::ToQt(campo.ValoreCampo);
            QTextCursor trovato = documento->find(segnaposto, inizio);
            while (!trovato.isNull()) {
                trovato.insertText(valore);
                trovato = documento->find(segnaposto, trovato.position());
            }
        }
        cursore.endEditBlock();
    } catch (const std::exception&) {
        vornbase::TracciaEccezione("ValorizzaMacro");
        cursore.endEditBlock();
    }
}

void RiempiCombo(const clsMacros& macro, int tabella, QComboBox* combo)
{
    combo->clear();
    const clsTabellaMacro* t = macro.Tabella(tabella);
    if (t == nullptr)
        return;
    combo->addItem(condavero::ToQt(t->NomeTabella));
    for (const clsCampoMacro& campo : t->Campi)
        combo->addItem(condavero::ToQt(campo.Segnaposto));
}

bool TabellaMovimenti(QTextCursor& cursore, const QString& testo)
{
    if (testo.startsWith(QLatin1Char('#'))) {
        cursore.insertText(testo);
        return true;
    }
    if (testo.compare(QStringLiteral("[MOVIMENTI]"), Qt::CaseInsensitive) != 0)
        return true;
    QTextTableFormat formato;
    formato.setBorder(2);
    formato.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    formato.setBorderCollapse(true);
    formato.setCellSpacing(0);
    QTextTable* tabella = cursore.insertTable(2, 8, formato);
    rtf::ImpostaNomeTabella(*tabella, testo);
    static const char* const titoli[] = {"N.", "DATA", "CAUSALE", "IMPORTO", "IMPONIBILE", "IVA", "RITENUTA", "NETTO"};
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 2; ++r) {
            QTextTableCell cella = tabella->cellAt(r, c);
            QTextTableCellFormat bordi = cella.format().toTableCellFormat();
            bordi.setBorder(1);
            bordi.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            bordi.setBorderBrush(QBrush(Qt::black));
            cella.setFormat(bordi);
            if (r == 0)
                cella.firstCursorPosition().insertText(QString::fromLatin1(titoli[c]), QTextCharFormat());
        }
    cursore.setPosition(tabella->lastPosition() + 1);
    return true;
}

void CopiaDocumento(const QTextDocument& sorgente, QTextDocument& destinazione, bool aggiungi)
{
    for (QTextBlock blocco = sorgente.begin(); blocco.isValid(); blocco = blocco.next())
        for (auto it = blocco.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            const QUrl nome(f.toImageFormat().name());
            if (!destinazione.resource(QTextDocument::ImageResource, nome).isValid())
                destinazione.addResource(QTextDocument::ImageResource, nome,
                                         sorgente.resource(QTextDocument::ImageResource, nome));
        }
    const QTextDocumentFragment contenuto(&sorgente);
    if (!aggiungi) {
        destinazione.clear();
        if (const auto pagina = rtf::LeggiPagina(sorgente))
            rtf::ImpostaPagina(destinazione, *pagina);
    }
    QTextCursor cursore(&destinazione);
    cursore.movePosition(QTextCursor::End);
    cursore.insertFragment(contenuto);
}

bool CursoreInizio(QTextEdit* editor)
{
    editor->moveCursor(QTextCursor::Start);
    return true;
}

bool CursoreFine(QTextEdit* editor)
{
    editor->moveCursor(QTextCursor::End);
    return true;
}
