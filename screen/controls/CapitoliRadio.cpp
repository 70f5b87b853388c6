/*
 * Shows a field's value as a group of radio buttons and writes the value of a clicked button back
 * to the field. Changes reported by the data link and clicks both end in Mostra, which works out
 * the checks from the field again, so the display follows the field and not the click. The buttons
 * and their stored values sit in two vectors that share one index.
 */
#include "screen/controls/CapitoliRadio.h"

#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QGridLayout>

#include <algorithm>

TDBRadioGroup::TDBRadioGroup(QWidget* parent, const QString& name, const QString& caption, int columns)
    : TWidget<QGroupBox>(parent), link_(std::make_unique<vcl::TFieldDataLink>()), columns_(std::max(1, columns))
{
    SetName(name);
    setTitle(caption);
    new QGridLayout(this);
    link_->OnDataChange = [this] { Mostra(); };
    link_->OnActiveChange = [this] { Mostra(); };
}

TDBRadioGroup::~TDBRadioGroup()
{
    // The link is detached while the members are still alive, because its callbacks run Mostra on
    // this object.
    link_->SetDataSource(nullptr);
}

void TDBRadioGroup::AddItem(const QString& caption, const QString& value)
{
    auto* item = new vcl::TRadioButton(this);
    item->SetName(objectName() + QString::number(items_.size()));
    item->SetCaption(caption);
    // The index is taken before the push and fills the grid row by row: with 3 columns, item 4
    // goes to row 1, column 1. The constructor keeps columns_ at 1 or more, so the division is
    // defined.
    const int index = static_cast<int>(items_.size());
    static_cast<QGridLayout*>(layout())->addWidget(item, index / columns_, index % columns_);
    item->OnClick = [this, index](QObject*) { Click(index); };
    items_.push_back(item);
    values_.push_back(value);
    Mostra();
}

void TDBRadioGroup::SetDataSource(db::TDataSource* source)
{
    link_->SetDataSource(source);
    Mostra();
}

void TDBRadioGroup::SetDataField(const QString& name)
{
    link_->SetFieldName(name);
    Mostra();
}

int TDBRadioGroup::ItemIndex() const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->Checked())
            return static_cast<int>(i);
    return -1;
}

vcl::TRadioButton* TDBRadioGroup::Item(int index) const
{
    return index >= 0 && index < ItemCount() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

void TDBRadioGroup::Click(int index)
{
    db::TField* field = link_->Field();
    if (field != nullptr && index >= 0 && index < ItemCount() && !link_->ReadOnly) {
        const QString value = values_[static_cast<std::size_t>(index)];
        // Clicking the value the field already holds does not put the record into edit.
        if (vcl::FieldDisplayText(field) != value && link_->Edit())
            field->SetAsString(value.toStdString());
    }
    // Qt has already checked the clicked button; if nothing was written, this puts the checks back
    // to what the field holds.
    Mostra();
    if (OnClick)
        OnClick();
}

void TDBRadioGroup::Mostra()
{
    const db::TField* field = link_->Field();
    const QString value = field != nullptr && !field->IsNull() ? vcl::FieldDisplayText(field).trimmed() : QString();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const QSignalBlocker blocco(items_[i]);
        // Qt refuses to uncheck the checked button of an exclusive set, so exclusivity is lifted
        // while the state is set.
        items_[i]->setAutoExclusive(false);
        // A null or blank field leaves every button unchecked, even one whose stored value is
        // empty.
        items_[i]->SetChecked(!value.isEmpty() && values_[i].compare(value, Qt::CaseInsensitive) == 0);
        items_[i]->setAutoExclusive(true);
    }
}
