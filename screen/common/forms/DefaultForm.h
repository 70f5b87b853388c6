#pragma once
// The root of the program's own forms: double buffering, the application's icon and the keyboard conventions
// (Enter moves to the next field, F2 presses the next button, Backspace empties a lookup combo box).
#include "screen/platform/vcl/Forms.h"

namespace vcl {
class TEdit;
class TImageList;
class TPanel;
}  // namespace vcl

namespace condavero {

class TfrmDefaultForm : public vcl::TForm {
public:
    explicit TfrmDefaultForm(QWidget* owner = nullptr);

    // The common key handler of the edits, combo boxes and grids of every form.
    void txtInvioKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);

    vcl::TPanel* panGriglia = nullptr;
    vcl::TEdit* txtInvio = nullptr;
    vcl::TImageList* imgSfere = nullptr;
    vcl::TImageList* imgToolBar = nullptr;

protected:
    virtual void FormCreate();
};

}  // namespace condavero
