#pragma once
// The small list form the pickers show: one or several rows of a list, OK or cancel.
#include "platform/vcl/Forms.h"

namespace vcl {
class TListBox;
}

class TfrmScegli : public vcl::TForm {
public:
    // `larghezza` is the list's width in pixels.
    TfrmScegli(const QString& titolo, bool multipla, int larghezza = 300);
    vcl::TListBox* lstScelte = nullptr;
};
