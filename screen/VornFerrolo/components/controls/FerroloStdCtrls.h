#pragma once
// The class library's memo, list box, edit, date picker and combo box, each showing one field of the current row of
// an engine data set and writing it back when the user changed it.
#include "screen/VornFerrolo/components/controls/Alignment.h"
#include "screen/VornFerrolo/components/controls/FerroloBound.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <QDateEdit>

#include <vector>

namespace ferrolo {

class TFerroloMemo : public vcl::TMemo, public TFerroloBound {
public:
    explicit TFerroloMemo(QWidget* owner);
    void ShowData() override;
    // The text into the field of the current row; no row is appended.
    void SaveText();

protected:
    void ShowEmpty() override;
    void DoExit() override;
};

// The field holds the index of the chosen item.
class TFerroloListBox : public vcl::TListBox, public TFerroloBound {
public:
    explicit TFerroloListBox(QWidget* owner);
    void ShowData() override;

protected:
    void ShowEmpty() override;
    void DoExit() override;

private:
    int mostrato_ = -1;
};

class TFerroloEdit : public vcl::TEdit, public TFerroloBound {
public:
    explicit TFerroloEdit(QWidget* owner);
    void ShowData() override;
    TAlignment GetAlignment() const { return alignment_; }
    // Takes effect at the next ShowData; centred shows left-aligned.
    void SetAlignment(TAlignment alignment) { alignment_ = alignment; }

protected:
    void ShowEmpty() override;
    void DoExit() override;

private:
    TAlignment alignment_ = taLeftJustify;
};

// The field holds a date as "dd/mm/yyyy"; an empty field shows an empty picker.
class TFerroloDateTimePicker : public vcl::TWidget<QDateEdit>, public TFerroloBound {
public:
    explicit TFerroloDateTimePicker(QWidget* owner);
    void ShowData() override;
    // The shown date as the field stores it; empty when none is shown.
    QString Text() const;

protected:
    void ShowEmpty() override;
    void DoExit() override;

private:
    void Mostra(const QDate& date);
    bool mostrando_ = false;
    bool cambiato_ = false;
};

// The field holds a key; the choices and their texts are the rows of a second data set.
class TFerroloComboBox : public vcl::TComboBox, public TFerroloBound {
public:
    explicit TFerroloComboBox(QWidget* owner);
    TFerroloDataSource* GetViewDataSource() const;
    // Registers for nmConnected only.
    void SetViewDataSource(TFerroloDataSource* source);
    vornbase::clsString ViewFieldName;
    vornbase::clsString ViewKeyFieldName;
    // The key field of the bound data set's current row; empty (and not written) when not connected.
    vornbase::clsString GetCurrentKey() const { return LeggiTesto(); }
    void SetCurrentKey(const vornbase::clsString& key) { ScriviTesto(key); }

    void ShowData() override;
    // Fills the list from the view data set, the current key's item chosen.
    void DropDown();
    // The user picked the item: its key into the field.
    void Select(int index);
    void showPopup() override;

protected:
    void ShowEmpty() override;
    void AltraFonteAndata(const TNotifyComponent* source) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    clsRiferimento<TFerroloDataSource> view_;
    std::vector<vornbase::clsString> chiavi_;
    bool mostrando_ = false;
};

}  // namespace ferrolo
