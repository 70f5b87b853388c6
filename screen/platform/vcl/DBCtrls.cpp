/*
 * Ties edit, label, memo, check box and lookup list controls to one field of a data source each.
 * Data events reach the control's TFieldDataLink, which decides whether the field must be shown
 * again and then calls OnDataChange, set by each control to its Load. Input goes the other way
 * through Edit, which puts the data set in edit state or refuses, and a refusal makes the control
 * load the old value again. Edits and memos then mark themselves Modified and write in
 * UpdateRecord; check boxes and lookup lists write at once. The loading_ flags keep a control from
 * taking its own refresh for the user's input.
 */
#include "screen/platform/vcl/DBCtrls.h"

#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DataRows.h"
#include "screen/platform/vcl/StileRighe.h"
#include "engine/platform/db/Currency.h"
#include "engine/platform/db/ItalianFormats.h"
#include "engine/platform/db/TField.h"

#include <QFont>
#include <QKeyEvent>

#include <algorithm>
#include <utility>

namespace vcl {

namespace {

std::string Std(const QString& text)
{
    return text.toStdString();
}

bool IsNumeric(db::TFieldType type)
{
    return db::IsIntegerType(type) || type == db::TFieldType::ftFloat || type == db::TFieldType::ftBCD ||
           type == db::TFieldType::ftCurrency;
}

// Arrows and function keys carry no text, and Ctrl with a letter carries a control character,
// which is not printable: neither counts, so moving and copying still work in a locked box.
bool IsTextKey(const QKeyEvent* event)
{
    return !event->text().isEmpty() && event->text().front().isPrint();
}

// The keys that change the text without bringing a printable character of their own.
bool IsDeletingKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete || event->matches(QKeySequence::Cut) ||
           event->matches(QKeySequence::Paste);
}

}  // namespace

QString FieldDisplayText(const db::TField* field)
{
    return field == nullptr ? QString() : QString::fromStdString(field->DisplayText());
}

QString FieldEditText(const db::TField* field)
{
    return field == nullptr ? QString() : QString::fromStdString(field->EditText());
}

QString FieldBoxText(const db::TField* field)
{
    if (field == nullptr)
        return {};
    const db::TFieldType type = field->DataType();
    // The display text is kept only when it parses back to the very value held. With two decimals
    // shown, 1200.5 as 1.200,50 reads back equal and is used; 0.125 would read back as a different
    // number, so the edit text is shown instead. A field with OnGetText is left out, since its
    // display text need not be a number.
    if ((type == db::TFieldType::ftBCD || type == db::TFieldType::ftFloat) && !field->OnGetText && !field->IsNull()) {
        const std::string shown = field->DisplayText();
        db::Currency amount;
        double number = 0;
        const bool same = type == db::TFieldType::ftBCD
                              ? db::formats::ParseCurrency(shown, amount) && amount == field->AsCurrency()
                              : db::formats::ParseFloat(shown, number) && number == field->AsFloat();
        if (same)
            return QString::fromStdString(shown);
    }
    return FieldEditText(field);
}

Qt::Alignment FieldAlignment(const db::TField* field)
{
    const bool right = field != nullptr && IsNumeric(field->DataType());
    return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// ---- the field link

void TFieldDataLink::SetFieldName(const QString& name)
{
    fieldName_ = name;
    // Forgetting the set makes Field() search again; with the same set and fields version it would
    // go on giving the field of the old name. Reset then loads the control through OnDataChange,
    // which is why the controls' SetDataField need no Load of their own.
    fieldSet_ = nullptr;
    Reset();
}

db::TField* TFieldDataLink::Field() const
{
    db::TDataSet* set = DataSet();
    if (!Active() || set == nullptr || fieldName_.isEmpty())
        return nullptr;
    // Found again only when the set or its fields changed: controls ask on every refresh.
    if (set != fieldSet_ || set->FieldsVersion() != fieldsVersion_) {
        // A name not found is kept as null too, and is not searched again until the set or its
        // fields version changes.
        field_ = set->FindField(Std(fieldName_));
        fieldSet_ = set;
        fieldsVersion_ = set->FieldsVersion();
    }
    return field_;
}

bool TFieldDataLink::Editing() const
{
    db::TDataSet* set = DataSet();
    return Active() && set != nullptr &&
           (set->State() == db::TDataSetState::dsEdit || set->State() == db::TDataSetState::dsInsert);
}

bool TFieldDataLink::CanModify() const
{
    db::TField* field = Field();
    return !ReadOnly && field != nullptr && !field->ReadOnly && field->DataSet()->CanModify();
}

// Must be asked before the control changes the field. The answer is read from the state after the
// call, so a data set that did not enter edit gives false.
bool TFieldDataLink::Edit()
{
    if (!CanModify())
        return false;
    if (!Editing()) {
        // Events raised while the set enters edit find this flag and do not reset the control,
        // which would wipe the first character typed. It has to be cleared on an exception as
        // well, or later events would be ignored.
        updating_ = true;
        try {
            DataSet()->Edit();
        } catch (...) {
            updating_ = false;
            throw;
        }
        updating_ = false;
    }
    editing_ = Editing();
    return editing_;
}

void TFieldDataLink::Reset()
{
    // Only the control's unwritten change is dropped; the data set stays in whatever state it is.
    modified_ = false;
    if (OnDataChange)
        OnDataChange();
}

void TFieldDataLink::UpdateRecord()
{
    // A control left untouched writes nothing, and a write already under way is not entered twice.
    if (!modified_ || updating_)
        return;
    updating_ = true;
    try {
        if (OnUpdateData)
            OnUpdateData();
    } catch (...) {
        // modified_ stays set when the write fails, so the typed text still counts as unwritten
        // and the next UpdateRecord tries again.
        updating_ = false;
        throw;
    }
    updating_ = false;
    modified_ = false;
}

void TFieldDataLink::DataEvent(db::TDataEvent event, db::TField* field)
{
    // Checked ahead of the event itself, so that opening or closing is told once, whichever event
    // brings it.
    if (Active() != active_) {
        active_ = Active();
        if (OnActiveChange)
            OnActiveChange();
    }
    switch (event) {
    case db::TDataEvent::deUpdateRecord:
        // Asks for the pending text, so the control must write and not reload: a Reset here would
        // lose what was typed.
        UpdateRecord();
        return;
    case db::TDataEvent::deUpdateState:
        if (Editing() != editing_) {
            editing_ = Editing();
            if (OnEditingChange)
                OnEditingChange();
        }
        break;
    // Another field's change is ignored by a control on a plain data field or on none. An event
    // without a field may concern this one, so it refreshes.
    case db::TDataEvent::deFieldChange:
        // A calculated or lookup field is worked out again from the field that changed.
        if (field != nullptr && field != Field() &&
            (Field() == nullptr || Field()->FieldKind() == db::TFieldKind::fkData))
            return;
        break;
    default:
        break;
    }
    // While the control itself puts the set in edit or writes, what it holds stays as typed.
    if (updating_)
        return;
    // Entering edit leaves the control as it is; going back to browsing, after a post or a cancel,
    // shows the field again and drops the modified mark.
    if (event != db::TDataEvent::deUpdateState || !Editing())
        Reset();
}

// ---- TDBEdit

TDBEdit::TDBEdit(QWidget* parent) : TWidget<QLineEdit>(parent)
{
    // As the system's edit boxes, no kerning and no shaping of scripts that need none: a record's move lays the
    // new texts out in a third of the time. Face and size still come from the parent.
    QFont plain;
    plain.setKerning(false);
    plain.setStyleStrategy(QFont::PreferNoShaping);
    setFont(plain);
    setStyle(StileRighe());
    link_.OnDataChange = [this] { Load(); };
    link_.OnActiveChange = [this] { Load(); };
    link_.OnUpdateData = [this] {
        if (db::TField* field = link_.Field())
            field->SetText(Std(text()));
    };
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { Guarded(this, [&] { Edited(text); }); });
    // textChanged also comes from setText, so OnChange hears the texts loaded on a record's move
    // as well as typing; textEdited above comes only from the user's edits.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            Guarded(this, [&] { OnChange(this); });
    });
}

void TDBEdit::SetDataSource(db::TDataSource* source)
{
    link_.SetDataSource(source);
    Load();
}

void TDBEdit::SetDataField(const QString& name)
{
    link_.SetFieldName(name);
}

void TDBEdit::SetReadOnly(bool readOnly)
{
    link_.ReadOnly = readOnly;
    Load();
}

QString TDBEdit::Text() const
{
    // While the load is put off the box may still hold an earlier record's text, so it is read
    // now, even from a const method.
    if (pending_)
        const_cast<TDBEdit*>(this)->Load(true);
    return text();
}

void TDBEdit::showEvent(QShowEvent* event)
{
    TWidget<QLineEdit>::showEvent(event);
    if (pending_)
        Load(true);
}

void TDBEdit::Load(bool now)
{
    // A control whose changes are followed reads at once.
    if (!now && !OnChange && !isVisible() && window()->isVisible()) {
        // Text, lock, alignment and length limit all keep their old values until showEvent or
        // Text() loads them.
        pending_ = true;
        return;
    }
    pending_ = false;
    db::TField* field = link_.Field();
    // Qt lays the text out again and repaints at each of these calls, also when nothing changes.
    const QString shown = hasFocus() ? FieldBoxText(field) : FieldDisplayText(field);
    // After typing, setText is called even for an equal text, because it also clears the line
    // edit's own modified flag and its undo history.
    if (shown != text() || isModified()) {
        loading_ = true;
        setText(shown);
        loading_ = false;
    }
    setReadOnly(!link_.CanModify());
    if (const Qt::Alignment alignment = FieldAlignment(field); alignment != this->alignment())
        setAlignment(alignment);
    // A string field without a declared size leaves the limit as it is.
    if (field != nullptr && field->DataType() == db::TFieldType::ftString && field->Size > 0 &&
        field->Size != maxLength())
        setMaxLength(field->Size);
}

void TDBEdit::Edited(const QString& text)
{
    if (loading_)
        return;
    if (!link_.Editing()) {
        // Taken before Edit because setText sends the cursor to the end. Typing 9 after the 1 of
        // 12 gives 192 with the cursor at 2, and both are put back once the set is in edit.
        const int cursor = cursorPosition();
        if (!link_.Edit()) {
            // The set cannot be edited: the typed character is replaced by the field's text.
            Load();
            return;
        }
        loading_ = true;
        setText(text);
        setCursorPosition(cursor);
        loading_ = false;
    }
    link_.Modified();
}

void TDBEdit::DoEnter()
{
    // Load now finds the focus here and swaps the display text for the one to edit. A text still
    // unwritten, as after a failed exit, is kept for correcting.
    if (!link_.IsModified())
        Load();
}

void TDBEdit::DoExit()
{
    try {
        link_.UpdateRecord();
    } catch (...) {
        // The field refused the text: it stays in the box, selected and with the focus, and the
        // exception goes on to the caller.
        selectAll();
        setFocus();
        throw;
    }
    // Back to the display text now that the focus is gone: 1200 typed in an amount may read
    // 1.200,00. The mark is still set here only when UpdateRecord was called within another write.
    if (!link_.IsModified())
        Load();
}

void TDBEdit::keyPressEvent(QKeyEvent* event)
{
    // The first Esc only brings back the field's text; with nothing left to undo, the next one
    // goes on to the base class.
    if (event->key() == Qt::Key_Escape && link_.IsModified()) {
        link_.Reset();
        selectAll();
        return;
    }
    // The lock is asked at the moment of the key, not taken from the last Load. Returning without
    // ignoring the event also keeps the key from reaching the parent.
    if ((IsTextKey(event) || IsDeletingKey(event)) && !link_.CanModify())
        return;
    TWidget<QLineEdit>::keyPressEvent(event);
}

// ---- TDBText

TDBText::TDBText(QWidget* parent) : TWidget<QLabel>(parent)
{
    SetTabStop(false);
    link_.OnDataChange = [this] { Load(); };
    link_.OnActiveChange = [this] { Load(); };
}

void TDBText::SetDataSource(db::TDataSource* source)
{
    link_.SetDataSource(source);
    Load();
}

void TDBText::SetDataField(const QString& name)
{
    link_.SetFieldName(name);
}

void TDBText::SetAlignmentFixed(Qt::Alignment alignment)
{
    // Kept besides being applied, since each Load sets the alignment again and would otherwise go
    // back to the one of the field's type.
    alignment_ = alignment;
    setAlignment(alignment);
}

void TDBText::Load()
{
    db::TField* field = link_.Field();
    setText(FieldDisplayText(field));
    setAlignment(alignment_.value_or(FieldAlignment(field)));
}

// ---- TDBMemo

TDBMemo::TDBMemo(QWidget* parent) : TWidget<QPlainTextEdit>(parent)
{
    link_.OnDataChange = [this] { Load(); };
    link_.OnActiveChange = [this] { Load(); };
    link_.OnUpdateData = [this] {
        if (db::TField* field = link_.Field())
            field->SetAsString(Std(Text()));
    };
    // textChanged comes for setPlainText as well as for typing, so here loading_ is what tells the
    // two apart.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { Guarded(this, [&] { Edited(); }); });
}

void TDBMemo::SetDataSource(db::TDataSource* source)
{
    link_.SetDataSource(source);
    Load();
}

void TDBMemo::SetDataField(const QString& name)
{
    link_.SetFieldName(name);
}

void TDBMemo::SetReadOnly(bool readOnly)
{
    link_.ReadOnly = readOnly;
    Load();
}

QString TDBMemo::Text() const
{
    return toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TDBMemo::Load()
{
    db::TField* field = link_.Field();
    QString text = field != nullptr ? QString::fromStdString(field->AsString()) : QString();
    // The editor gives its text back with LF alone. Left as CR LF, a text of several lines would
    // differ at every load and be set again, losing the cursor and the undo history.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    loading_ = true;
    if (text != toPlainText())
        setPlainText(text);
    loading_ = false;
    setReadOnly(!link_.CanModify());
}

void TDBMemo::Edited()
{
    if (loading_)
        return;
    if (!link_.Editing()) {
        const QString text = toPlainText();
        const int cursor = textCursor().position();
        if (!link_.Edit()) {
            Load();
            return;
        }
        // setPlainText sends the cursor to the start and raises textChanged: the position is put
        // back after it, and the flag keeps this method from running again inside itself.
        loading_ = true;
        setPlainText(text);
        QTextCursor at = textCursor();
        at.setPosition(cursor);
        setTextCursor(at);
        loading_ = false;
    }
    link_.Modified();
}

void TDBMemo::DoExit()
{
    // No reload follows, as the memo shows the same text with and without the focus.
    link_.UpdateRecord();
}

void TDBMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && link_.IsModified()) {
        link_.Reset();
        return;
    }
    TWidget<QPlainTextEdit>::keyPressEvent(event);
}

// ---- TDBCheckBox

TDBCheckBox::TDBCheckBox(QWidget* parent) : TWidget<QCheckBox>(parent)
{
    link_.OnDataChange = [this] { Load(); };
    link_.OnActiveChange = [this] { Load(); };
    connect(this, &QCheckBox::clicked, this, [this] { Guarded(this, [&] { Toggled(); }); });
}

void TDBCheckBox::SetDataSource(db::TDataSource* source)
{
    link_.SetDataSource(source);
    Load();
}

void TDBCheckBox::SetDataField(const QString& name)
{
    link_.SetFieldName(name);
}

void TDBCheckBox::Load()
{
    db::TField* field = link_.Field();
    loading_ = true;
    // Null counts as unchecked. In a text field only ValueChecked, in any case of letters, checks
    // the box; every other text leaves it unchecked, not just ValueUnchecked.
    if (field == nullptr || field->IsNull())
        setChecked(false);
    else if (db::IsTextType(field->DataType()))
        setChecked(QString::fromStdString(field->AsString()).compare(ValueChecked, Qt::CaseInsensitive) == 0);
    else
        setChecked(field->AsBoolean());
    loading_ = false;
    setEnabled(field == nullptr || link_.CanModify());
}

void TDBCheckBox::Toggled()
{
    if (loading_)
        return;
    // Qt has already flipped the box when the click arrives. The new state is read before Edit,
    // and a refusal flips it back through Load.
    const bool checked = isChecked();
    if (!link_.Edit()) {
        Load();
        return;
    }
    // Not null here: Edit succeeds only when CanModify found the field.
    db::TField* field = link_.Field();
    if (db::IsTextType(field->DataType()))
        field->SetAsString(Std(checked ? ValueChecked : ValueUnchecked));
    else
        field->SetAsBoolean(checked);
    if (OnClick)
        OnClick(this);
}

// ---- TDBLookupComboBox

// Refills the list when its data set opens, closes or changes.
class TDBLookupComboBox::ListLink : public db::TDataLink {
public:
    explicit ListLink(TDBLookupComboBox* owner) : owner_(owner) {}

protected:
    void DataEvent(db::TDataEvent event, db::TField*) override
    {
        // Scrolling is left out, so moving through the list's data set does not rebuild the items.
        if (event == db::TDataEvent::deDataSetChange || event == db::TDataEvent::deUpdateState)
            owner_->Fill();
    }

private:
    TDBLookupComboBox* owner_;
};

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent)
    : TWidget<QComboBox>(parent), listLink_(std::make_unique<ListLink>(this))
{
    setEditable(false);
    link_.OnDataChange = [this] { Load(); };
    link_.OnActiveChange = [this] { Load(); };
    connect(this, &QComboBox::activated, this, [this](int index) { Guarded(this, [&] { Chosen(index); }); });
}

// Defined here, where ListLink is a complete type, as the unique_ptr needs in order to delete it.
TDBLookupComboBox::~TDBLookupComboBox() = default;

void TDBLookupComboBox::SetDataSource(db::TDataSource* source)
{
    link_.SetDataSource(source);
    Load();
}

void TDBLookupComboBox::SetDataField(const QString& name)
{
    link_.SetFieldName(name);
}

void TDBLookupComboBox::SetListSource(db::TDataSource* source)
{
    // Source, key field and list field may be set in any order: Fill leaves the list empty until
    // all three are there.
    listLink_->SetDataSource(source);
    Fill();
}

void TDBLookupComboBox::SetKeyField(const QString& name)
{
    keyField_ = name;
    Fill();
}

void TDBLookupComboBox::SetListField(const QString& name)
{
    listField_ = name;
    Fill();
}

db::Value TDBLookupComboBox::KeyValue() const
{
    const int index = currentIndex();
    // With nothing chosen the key is an empty Value.
    return index >= 0 && index < static_cast<int>(keys_.size()) ? keys_[static_cast<std::size_t>(index)] : db::Value();
}

void TDBLookupComboBox::Fill()
{
    loading_ = true;
    clear();
    keys_.clear();
    wholeKeys_.clear();
    db::TDataSet* list = listLink_->DataSet();
    if (listLink_->Active() && list != nullptr && !keyField_.isEmpty() && !listField_.isEmpty()) {
        db::TField* key = list->FieldByName(Std(keyField_));
        db::TField* shown = list->FieldByName(Std(listField_));
        const int count = list->RecordCount();
        for (int recNo = 1; recNo <= count; ++recNo) {
            // Key and text are taken in the same read, so items and keys_ keep the same positions:
            // record 1 gives item 0 and keys_[0].
            ReadRow(*list, recNo, [&] {
                keys_.push_back(key->Value());
                addItem(FieldDisplayText(shown));
            });
        }
    }
    // A list of whole-number keys (ids, nearly always) is found again by a search, not a scan of every row.
    if (std::all_of(keys_.begin(), keys_.end(), [](const db::Value& k) { return k.Is<std::int64_t>(); })) {
        wholeKeys_.reserve(keys_.size());
        for (std::size_t i = 0; i < keys_.size(); ++i)
            wholeKeys_.emplace_back(keys_[i].Get<std::int64_t>(), static_cast<int>(i));
        // Pairs sort by key and then by row, so equal keys keep their first row in front: keys 7,
        // 3, 7 become (3,1), (7,0), (7,2).
        std::sort(wholeKeys_.begin(), wholeKeys_.end());
    }
    loading_ = false;
    // Clearing the items dropped the selection, so the field's row is looked up again in the new
    // list.
    Load();
}

void TDBLookupComboBox::Load()
{
    db::TField* field = link_.Field();
    // Stays -1, showing no item, for a null field or a key the list does not hold.
    int index = -1;
    if (field != nullptr && !field->IsNull()) {
        const db::Value value = field->Value();
        // The search needs whole numbers on both sides; a value of another type is compared with
        // each row in turn.
        if (!wholeKeys_.empty() && value.Is<std::int64_t>()) {
            // The first row with the key, as the scan below finds it.
            const std::int64_t key = value.Get<std::int64_t>();
            // Row 0 is the lowest there is, so the bound lands on the first pair with the key: in
            // the rows above, 7 finds (7,0) and not (7,2).
            const auto found = std::lower_bound(wholeKeys_.begin(), wholeKeys_.end(), std::pair{key, 0});
            if (found != wholeKeys_.end() && found->first == key)
                index = found->second;
        } else {
            for (std::size_t i = 0; i < keys_.size() && index < 0; ++i)
                if (db::CompareValues(keys_[i], value, true) == 0)
                    index = static_cast<int>(i);
        }
    }
    loading_ = true;
    setCurrentIndex(index);
    loading_ = false;
    setEnabled(field == nullptr || link_.CanModify());
}

void TDBLookupComboBox::Chosen(int index)
{
    if (loading_ || index < 0 || index >= static_cast<int>(keys_.size()))
        return;
    if (!link_.Edit()) {
        // The combo box already shows the refused choice; this puts the field's own row back.
        Load();
        return;
    }
    link_.Field()->SetValue(keys_[static_cast<std::size_t>(index)]);
    // Told only after the field holds the new key, so a handler reads the chosen value from it.
    if (OnCloseUp)
        OnCloseUp(this);
}

}  // namespace vcl
