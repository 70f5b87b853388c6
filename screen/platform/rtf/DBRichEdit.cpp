#include "screen/platform/rtf/DBRichEdit.h"

#include "engine/platform/db/TField.h"
#include "engine/platform/rtf/Rtf.h"

#include <QKeyEvent>
#include <QTextCursor>

#include <algorithm>

namespace vcl {

TDBRichEdit::TDBRichEdit(QWidget* parent) : TWidget<QTextEdit>(parent)
{
    setAcceptRichText(true);
    link_.OnDataChange = [this] { Load(); };
    link_.OnActiveChange = [this] { Load(); };
    link_.OnUpdateData = [this] {
        if (db::TField* field = link_.Field(); field != nullptr && errore_.empty())
            field->SetAsString(Rtf());
    };
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!loading_)
            caricato_.reset();
        Edited();
    });
}

void TDBRichEdit::SetDataSource(db::TDataSource* source)
{
    link_.SetDataSource(source);
    Load();
}

void TDBRichEdit::SetDataField(const QString& name)
{
    link_.SetFieldName(name);
    Load();
}

void TDBRichEdit::SetReadOnly(bool readOnly)
{
    link_.ReadOnly = readOnly;
    Load();
}

std::string TDBRichEdit::Rtf() const
{
    if (document()->isEmpty())
        return std::string();
    return rtf::ScriviRtf(*document());
}

void TDBRichEdit::Load()
{
    db::TField* field = link_.Field();
    const std::string stored = field != nullptr && !field->IsNull() ? field->AsString() : std::string();
    if (caricato_ == stored) {
        setReadOnly(!link_.CanModify() || !errore_.empty());
        return;
    }
    loading_ = true;
    errore_.clear();
    if (rtf::IsRtf(stored)) {
        if (!rtf::LeggiRtf(stored, *document(), &errore_))
            setPlainText(QString::fromStdString(stored));
    } else {
        setPlainText(QString::fromStdString(stored));
    }
    loading_ = false;
    caricato_ = stored;
    setReadOnly(!link_.CanModify() || !errore_.empty());
}

void TDBRichEdit::Edited()
{
    if (loading_ || !errore_.empty())
        return;
    if (!link_.Editing()) {
        // Entering edit re-reads the field: what was typed is kept through its RTF.
        const std::string typed = rtf::ScriviRtf(*document());
        const int cursor = textCursor().position();
        if (!link_.Edit()) {
            Load();
            return;
        }
        loading_ = true;
        rtf::LeggiRtf(typed, *document());
        QTextCursor at(document());
        at.setPosition(std::min(cursor, document()->characterCount() - 1));
        setTextCursor(at);
        loading_ = false;
    }
    // The document now holds what was typed, not what the field stores.
    caricato_.reset();
    link_.Modified();
}

void TDBRichEdit::DoExit()
{
    link_.UpdateRecord();
}

void TDBRichEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && link_.IsModified()) {
        link_.Reset();
        return;
    }
    TWidget<QTextEdit>::keyPressEvent(event);
}

}  // namespace vcl
