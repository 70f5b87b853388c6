/*
 * Keeps combo boxes and data sets in step. One combo clears its field on Backspace or Space; the
 * other loads its items from a data set, each with the record's integer key, and moves the set to
 * the record of the chosen item. RefreshList ends in Click, and Click calls RefreshList on the
 * linked combo, so one choice refills a whole chain of combos in turn. Typed text only selects an
 * item; the data set moves on a choice from the list or on a refill.
 */
#include "screen/controls/VornDbComboBox.h"

#include "engine/platform/db/TDataSet.h"
#include "engine/platform/db/TDataSource.h"
#include "engine/platform/db/TField.h"
#include "engine/VornBase/Traccia.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace condavero {

namespace {

// Shared by every combo: a selection made while a change is handled does not start another.
bool changing = false;

// Enables the data set's controls again on leaving, errors included.
class ControlsDisabled {
public:
    // The data set must not be null; both callers test it first.
    explicit ControlsDisabled(db::TDataSet* dataSet) : dataSet_(dataSet) { dataSet_->DisableControls(); }
    ~ControlsDisabled() { dataSet_->EnableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    db::TDataSet* dataSet_;
};

db::TField* FieldNamed(db::TDataSet* dataSet, const QString& name)
{
    return name.isEmpty() ? nullptr : dataSet->FindField(name.toStdString());
}

int KeyOf(const db::TField* field)
{
    // A null key and a missing key field both count as 0, the same value ItemKey gives for no
    // item.
    return field == nullptr || field->IsNull() ? 0 : field->AsInteger();
}

}  // namespace

TDBVornLookupComboBox::TDBVornLookupComboBox(QWidget* parent) : vcl::TDBLookupComboBox(parent) {}

void TDBVornLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    // The platform combo handles the key first; the field is cleared afterwards, so the clearing
    // has the last word.
    vcl::TDBLookupComboBox::keyPressEvent(event);
    if (event->key() != Qt::Key_Backspace && event->key() != Qt::Key_Space)
        return;
    db::TDataSource* source = DataSource();
    if (!isEnabled() || source == nullptr)
        return;
    try {
        db::TDataSet* dataSet = source->DataSet();
        if (dataSet == nullptr)
            return;
        // A field can be changed only while its record is edited or inserted, so a browsed record
        // is put into edit first.
        if (dataSet->State() != db::TDataSetState::dsEdit && dataSet->State() != db::TDataSetState::dsInsert)
            dataSet->Edit();
        if (db::TField* field = Field())
            field->Clear();
        // Closes the list in case the base handling of the key opened it.
        hidePopup();
    } catch (const std::exception&) {
        // The record stays as it was.
        vornbase::TracciaEccezione("TDBVornLookupComboBox::keyPressEvent");
    }
}

TVornDbComboBox::TVornDbComboBox(QWidget* parent) : vcl::TComboBox(parent)
{
    // Only a whole text selects an item: no completion of a prefix, no typed text added to the list.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::editTextChanged, this, [this] { Change(); });
    // Qt emits activated only when the user chooses an item, not for setCurrentIndex. Selections
    // made by code therefore leave the data set where it is, and RefreshList has to call Click
    // itself.
    connect(this, &QComboBox::activated, this, [this] { Click(); });
}

db::TDataSet* TVornDbComboBox::DataSet() const
{
    return dataSource_ != nullptr ? dataSource_->DataSet() : nullptr;
}

int TVornDbComboBox::ItemKey(int index) const
{
    return index >= 0 && index < count() ? itemData(index).toInt() : 0;
}

void TVornDbComboBox::RefreshList()
{
    // Read before clear, which drops the items together with their keys.
    const int remembered = ItemKey(currentIndex());
    clear();
    db::TDataSet* dataSet = DataSet();
    if (dataSet == nullptr)
        return;
    try {
        if (dataSet->Active())
            dataSet->Refresh();
        else
            dataSet->Open();
        ControlsDisabled disabled(dataSet);
        db::TField* shown = FieldNamed(dataSet, listField_);
        db::TField* key = FieldNamed(dataSet, keyField_);
        int selected = -1;
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
            const int itemKey = KeyOf(key);
            addItem(shown == nullptr || shown->IsNull() ? QString() : QString::fromStdString(shown->AsString()).trimmed(),
                    itemKey);
            // The last record with the remembered key wins. With keys 3, 7, 9 and 7 remembered,
            // index 1 is selected; if 7 is gone the first item is taken, and an empty list gets
            // -1.
            if (itemKey == remembered)
                selected = count() - 1;
        }
        setCurrentIndex(selected >= 0 || count() == 0 ? selected : 0);
    } catch (const std::exception&) {
        // What was read stays in the list.
        vornbase::TracciaEccezione("TVornDbComboBox::RefreshList");
    }
    // By now the guard has enabled the controls again. This also runs after a failed read, so the
    // set and the linked combo follow whatever was loaded.
    Click();
}

void TVornDbComboBox::Change()
{
    if (changing)
        return;
    // Selecting an item rewrites the edit text, which would call this method again through
    // editTextChanged.
    changing = true;
    const QString typed = currentText();
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(typed, Qt::CaseInsensitive) != 0)
            continue;
        if (i != currentIndex()) {
            // Selecting replaces the edit text and moves the caret, so the caret is put back where
            // the user was typing.
            const int caret = lineEdit() != nullptr ? lineEdit()->cursorPosition() : 0;
            setCurrentIndex(i);
            if (lineEdit() != nullptr)
                lineEdit()->setCursorPosition(caret);
        }
        break;
    }
    changing = false;
}

void TVornDbComboBox::Click()
{
    db::TDataSet* dataSet = DataSet();
    // A call that comes back while the set is being moved does nothing.
    if (dataSet == nullptr || busy_)
        return;
    busy_ = true;
    try {
        const int wanted = ItemKey(currentIndex());
        ControlsDisabled disabled(dataSet);
        db::TField* key = FieldNamed(dataSet, keyField_);
        dataSet->First();
        // Walks from the first record until the keys agree, in time proportional to the size of
        // the set. With no key field each key is 0, so the walk stops at the first record.
        while (!dataSet->Eof() && KeyOf(key) != wanted)
            dataSet->Next();
        // No record has the key, so the combo shows no selection either.
        if (dataSet->Eof())
            setCurrentIndex(-1);
    } catch (const std::exception&) {
        // The set stays where the walk stopped.
        vornbase::TracciaEccezione("TVornDbComboBox::Click");
    }
    busy_ = false;
    // Done after the walk, so the linked list is read when this set already stands on its new
    // record.
    if (linkedTo_ != nullptr)
        linkedTo_->RefreshList();
}

}  // namespace condavero
