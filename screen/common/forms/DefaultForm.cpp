/*
 * Gives the program's forms their shared start: a hidden panel with an edit, two image lists of 16
 * and 24 pixels, the application's icon and one key handler. The edit's key event goes to
 * txtInvioKeyDown, and derived forms can bind their own controls to it. The handler works on the
 * form's active control, not on the sender, and sets the key to 0 when it has used it.
 */
#include "screen/common/forms/DefaultForm.h"
#include "screen/common/forms/Mdi.h"

#include "engine/common/MouseWait.h"
#include "engine/data/FieldUtilities.h"
#include "engine/platform/db/TDataSet.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/common/forms/Scheda.h"
#include "screen/platform/vcl/Application.h"
#include "screen/platform/vcl/DBCtrls.h"
#include "screen/platform/vcl/StdCtrls.h"

#include <algorithm>

namespace condavero {

TfrmDefaultForm::TfrmDefaultForm(QWidget* owner) : TForm(owner)
{
    const clsMouseWait wait;
    SetCaption(QStringLiteral("?"));
    ComponiForm(this, nullptr, Liberi({
        Contenitore<vcl::TPanel>("panGriglia", &panGriglia, [](vcl::TPanel& pannello) { pannello.SetVisible(false); },
                                 Liberi({Componente<vcl::TEdit>("txtInvio", &txtInvio, [this](vcl::TEdit& invio) {
                                     invio.SetText(QStringLiteral("il Form ID è in HelpKeyWord "));
                                     invio.OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
                                         txtInvioKeyDown(sender, key, shift);
                                     };
                                 })})),
    }));
    imgSfere = new vcl::TImageList(this, 16, 16);
    imgToolBar = new vcl::TImageList(this, 24, 24);
    // Called through OnCreate instead of directly, since a virtual call made inside this
    // constructor would not reach a derived form's version.
    OnCreate = [this](QObject*) { FormCreate(); };
}

void TfrmDefaultForm::FormCreate()
{
    if (qApp != nullptr)
        setWindowIcon(QApplication::windowIcon());
}

void TfrmDefaultForm::txtInvioKeyDown(QObject*, int& key, Qt::KeyboardModifiers)
{
    QWidget* active = ActiveControl();
    vcl::TControl* current = vcl::AsControl(active);
    if (key == vcl::VK_BACK) {
        auto* combo = dynamic_cast<vcl::TDBLookupComboBox*>(active);
        // Outside a lookup combo box Backspace keeps its ordinary work, so the key is left
        // untouched.
        if (combo == nullptr)
            return;
        if (db::TField* field = combo->Field();
            field != nullptr && field->DataSet() != nullptr && ScritturaConsentita(combo)) {
            EditRecord(field->DataSet());
            ClearField(field->DataSet(), field->FieldName());
        }
        key = 0;
    } else if (key == vcl::VK_RETURN) {
        // Enter is used up only when the focus could move on.
        if (SelectNext(current, true, true))
            key = 0;
    } else if (key == vcl::VK_F1 + 1) {
        const std::vector<vcl::TControl*> list = TabOrderList();
        if (list.empty())
            return;
        const auto at = std::find(list.begin(), list.end(), current);
        // The step wraps round: with 5 controls and the last one active, (4 + 1) % 5 = 0 gives the
        // first. An active control outside the list also leads to 0.
        const std::size_t next = at == list.end() ? 0 : static_cast<std::size_t>(at - list.begin() + 1) % list.size();
        if (auto* button = dynamic_cast<vcl::TButton*>(list[next]))
            button->Click();
        key = 0;
    }
}

}  // namespace condavero
