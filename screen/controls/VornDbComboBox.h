#pragma once
// Two combo boxes on data sets: a lookup combo that Backspace or a blank empties, and a combo filled from a data
// set whose items carry the records' integer keys; choosing an item moves the data set to its record and refills
// the combo linked to it.
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

namespace condavero {

class TDBVornLookupComboBox : public vcl::TDBLookupComboBox {
public:
    explicit TDBVornLookupComboBox(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TVornDbComboBox : public vcl::TComboBox {
public:
    explicit TVornDbComboBox(QWidget* parent);

    db::TDataSource* DataSource() const { return dataSource_; }
    void SetDataSource(db::TDataSource* source) { dataSource_ = source; }
    QString ListField() const { return listField_; }
    void SetListField(const QString& name) { listField_ = name; }
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString& name) { keyField_ = name; }
    TVornDbComboBox* LinkedTo() const { return linkedTo_; }
    void SetLinkedTo(TVornDbComboBox* combo) { linkedTo_ = combo; }

    // Fills the items from the data set, keeping the selected key (else the first item), then Click.
    void RefreshList();
    // The typed text selects the item it spells whole, letter case ignored.
    void Change();
    // Moves the data set to the selected item's record and refills the linked combo.
    void Click();
    // The key the item carries; 0 for no item.
    int ItemKey(int index) const;

private:
    db::TDataSet* DataSet() const;

    db::TDataSource* dataSource_ = nullptr;
    QString listField_;
    QString keyField_;
    TVornDbComboBox* linkedTo_ = nullptr;
    bool busy_ = false;
};

}  // namespace condavero
