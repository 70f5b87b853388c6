#pragma once
#include "engine/platform/db/TDataSource.h"
#include "screen/platform/vcl/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vcl {

// The link of a control to one field of a data source, with the class library's editing rules: the control asks
// Edit before it changes, marks itself Modified, and writes the field in UpdateRecord (on leaving, and when the
// data set posts).
class TFieldDataLink : public db::TDataLink {
public:
    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    // The field while the data set is open; null otherwise.
    db::TField* Field() const;
    bool ReadOnly = false;
    // The data set is in edit or insert state.
    bool Editing() const;
    bool CanModify() const;
    // Puts the data set in edit state; false when it cannot be.
    bool Edit();
    void Modified() { modified_ = true; }
    bool IsModified() const { return modified_; }
    // Shows the field again, forgetting what the control changed.
    void Reset();
    // Writes what the control holds when it changed something.
    void UpdateRecord();

    std::function<void()> OnDataChange;
    std::function<void()> OnEditingChange;
    std::function<void()> OnUpdateData;
    std::function<void()> OnActiveChange;

protected:
    void DataEvent(db::TDataEvent event, db::TField* field) override;

private:
    QString fieldName_;
    mutable db::TDataSet* fieldSet_ = nullptr;
    mutable std::uint64_t fieldsVersion_ = 0;
    mutable db::TField* field_ = nullptr;
    bool modified_ = false;
    bool editing_ = false;
    bool active_ = false;
    bool updating_ = false;
};

// A field's texts as the screen shows them: the display text, and the edit text while the user changes it.
QString FieldDisplayText(const db::TField* field);
QString FieldEditText(const db::TField* field);
// What a box the user is in shows: a number as the grids show it (1.200,00) when that text reads back to the value
// held, else the edit text, which loses no decimal.
QString FieldBoxText(const db::TField* field);
// Numbers stand right in their boxes and cells.
Qt::Alignment FieldAlignment(const db::TField* field);

class TDBEdit : public TWidget<QLineEdit> {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent);
    db::TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(db::TDataSource* source);
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name);
    db::TField* Field() const { return link_.Field(); }
    bool ReadOnly() const { return link_.ReadOnly; }
    void SetReadOnly(bool readOnly);
    // The text shown, read from the field first when the control waits to be shown.
    QString Text() const;
    TNotifyEvent OnChange;

protected:
    void DoEnter() override;
    void DoExit() override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // On a page not shown of a shown window the field is read when the control shows, unless `now` or OnChange is
    // set.
    void Load(bool now = false);
    void Edited(const QString& text);
    TFieldDataLink link_;
    bool loading_ = false;
    bool pending_ = false;
};

class TDBText : public TWidget<QLabel> {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent);
    void SetDataSource(db::TDataSource* source);
    void SetDataField(const QString& name);
    QString DataField() const { return link_.FieldName(); }
    db::TField* Field() const { return link_.Field(); }
    // The text aligned so whatever the field's type: a number read on after a caption stands next to it.
    void SetAlignmentFixed(Qt::Alignment alignment);

private:
    void Load();
    TFieldDataLink link_;
    std::optional<Qt::Alignment> alignment_;
};

class TDBMemo : public TWidget<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent);
    void SetDataSource(db::TDataSource* source);
    void SetDataField(const QString& name);
    db::TField* Field() const { return link_.Field(); }
    // The memo's own lock; a data set that cannot be changed locks it too.
    bool ReadOnly() const { return link_.ReadOnly; }
    void SetReadOnly(bool readOnly);
    // The text with CR LF line ends, as the field holds it.
    QString Text() const;

protected:
    void DoExit() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Load();
    void Edited();
    TFieldDataLink link_;
    bool loading_ = false;
};

// A check box on a boolean field, or on a text field holding ValueChecked or ValueUnchecked.
class TDBCheckBox : public TWidget<QCheckBox> {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* parent);
    void SetDataSource(db::TDataSource* source);
    void SetDataField(const QString& name);
    QString DataField() const { return link_.FieldName(); }
    db::TField* Field() const { return link_.Field(); }
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    QString ValueChecked = QStringLiteral("True");
    QString ValueUnchecked = QStringLiteral("False");
    TNotifyEvent OnClick;

private:
    void Load();
    void Toggled();
    TFieldDataLink link_;
    bool loading_ = false;
};

// A drop-down list of the rows of ListSource: it shows ListField and writes KeyField into DataField.
class TDBLookupComboBox : public TWidget<QComboBox> {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent);
    ~TDBLookupComboBox() override;
    void SetDataSource(db::TDataSource* source);
    db::TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataField(const QString& name);
    void SetListSource(db::TDataSource* source);
    void SetKeyField(const QString& name);
    void SetListField(const QString& name);
    db::TField* Field() const { return link_.Field(); }
    // The shown text and the key behind it.
    QString Text() const { return currentText(); }
    db::Value KeyValue() const;
    TNotifyEvent OnCloseUp;

private:
    class ListLink;
    void Load();
    void Fill();
    void Chosen(int index);
    TFieldDataLink link_;
    std::unique_ptr<ListLink> listLink_;
    QString keyField_;
    QString listField_;
    std::vector<db::Value> keys_;
    // Each whole-number key with its row, in key order; empty when some key is not a whole number.
    std::vector<std::pair<std::int64_t, int>> wholeKeys_;
    bool loading_ = false;
};

}  // namespace vcl
