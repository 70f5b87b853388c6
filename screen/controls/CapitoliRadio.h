#pragma once
// A group of radio buttons bound to a field: the item whose value the field holds is checked, and a click writes
// the item's value into the field at once (the record goes into edit).
#include "screen/platform/vcl/DBCtrls.h"

#include <QGroupBox>

#include <functional>
#include <memory>
#include <vector>

namespace vcl {
class TRadioButton;
}

class TDBRadioGroup : public vcl::TWidget<QGroupBox> {
public:
    TDBRadioGroup(QWidget* parent, const QString& name, const QString& caption, int columns);
    ~TDBRadioGroup() override;

    // Adds an item showing the caption and storing the value.
    void AddItem(const QString& caption, const QString& value);
    void SetDataSource(db::TDataSource* source);
    void SetDataField(const QString& name);
    // The index of the checked item; -1 when none.
    int ItemIndex() const;
    vcl::TRadioButton* Item(int index) const;
    int ItemCount() const { return static_cast<int>(items_.size()); }
    // Clicks the item as the user does.
    void Click(int index);
    std::function<void()> OnClick;

private:
    void Mostra();
    std::unique_ptr<vcl::TFieldDataLink> link_;
    std::vector<vcl::TRadioButton*> items_;
    std::vector<QString> values_;
    int columns_;
};
