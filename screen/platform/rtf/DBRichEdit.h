#pragma once
// A rich-text memo on a field that stores RTF. A field holding plain text is shown as such and written back as RTF
// once changed; a field holding RTF that cannot be read is shown as its raw text, read-only, and never rewritten.
#include "screen/platform/vcl/DBCtrls.h"

#include <QTextEdit>

#include <optional>
#include <string>

namespace vcl {

class TDBRichEdit : public TWidget<QTextEdit> {
    Q_OBJECT
public:
    explicit TDBRichEdit(QWidget* parent);
    void SetDataSource(db::TDataSource* source);
    void SetDataField(const QString& name);
    db::TField* Field() const { return link_.Field(); }
    void SetReadOnly(bool readOnly);
    // The reason the stored text could not be read; empty when it was read.
    const std::string& Errore() const { return errore_; }
    // What the field will receive: RTF, or empty for an empty memo.
    std::string Rtf() const;

protected:
    void DoExit() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Load();
    void Edited();
    TFieldDataLink link_;
    bool loading_ = false;
    std::string errore_;
    // The stored text the document shows, while nothing else changed it: reading it again is skipped.
    std::optional<std::string> caricato_;
};

}  // namespace vcl
