#pragma once
// The edit box of the record forms: it reads and writes its field itself and, when Formatted, reformats the text
// while the user types (thousand separators in numbers, separators in dates); a number whose text begins with "="
// takes the value of the expression when the box is left. A date is read whole by the one reader: a text that is no
// date stays as typed, the field keeps what it held and posting the record refuses the text with its reason.
#include "screen/platform/vcl/StdCtrls.h"

#include <memory>

namespace db {
class TDataSource;
class TField;
}  // namespace db

namespace vcl {
class TFieldDataLink;
}

namespace condavero {

class VornDbEdit : public vcl::TMemo {
public:
    explicit VornDbEdit(QWidget* parent);
    ~VornDbEdit() override;

    bool Formatted() const { return formatted_; }
    void SetFormatted(bool value);
    db::TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(db::TDataSource* source);
    QString DataField() const { return dataField_; }
    void SetDataField(const QString& name);
    db::TField* Field() const;
    bool MultiLine = false;
    bool SelectAllOnEnter = true;
    bool AcceptTime = false;

    void LinkDataSource();
    void DataChange();
    // The typing path: formats the text and writes the field.
    void Change();
    void FormatDate(const QString& text, QString& display, QString& value, int& caret) const;
    void FormatNumeric(const QString& text, QString& display, QString& value, int& caret) const;
    // The text without thousand separators and blanks, a formula replaced by its value; intLen is the length of
    // the integer part.
    QString DeleteFormat(const QString& text, int& intLen, int& caret) const;
    void SaveField(const QString& text);

protected:
    void DoEnter() override;
    void DoExit() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool formatted_ = false;
    db::TDataSource* dataSource_ = nullptr;
    QString dataField_;
    std::unique_ptr<vcl::TFieldDataLink> link_;
    bool inChange_ = true;
    bool inDataChange_ = true;
};

}  // namespace condavero
