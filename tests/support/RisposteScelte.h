#pragma once
// Answers to the program's own picker and period dialog, given as a user gives them.
#include "screen/app/shell/FormScelta.h"
#include "screen/common/forms/Chiedi.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <string>

namespace support {

// The next picker: the entry at the position, confirmed; a negative position cancels.
inline void RispondiScelta(int posizione, const QString& etichetta = QStringLiteral("elenco"))
{
    Answer(
        [posizione](vcl::TModalCall& call) {
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (form == nullptr || posizione < 0) {
                if (form != nullptr)
                    Click(form->cmdTlbAnnulla);
                return static_cast<int>(vcl::mrCancel);
            }
            form->Seleziona(posizione);
            Click(form->cmdTlbConferma);
            return form->ModalResult();
        },
        etichetta);
}

// The next period dialog: the two dates typed and confirmed; an empty start cancels.
inline void RispondiPeriodo(const std::string& dal, const std::string& al)
{
    Answer(
        [dal, al](vcl::TModalCall& call) {
            auto* form = dynamic_cast<condavero::TfrmChiediDalAl*>(call.Window);
            if (form == nullptr || dal.empty()) {
                if (form != nullptr)
                    form->Close();
                return static_cast<int>(vcl::mrCancel);
            }
            form->txtDal->SetText(QString::fromStdString(dal));
            form->txtAl->SetText(QString::fromStdString(al));
            form->cmdChiediOk->Click();
            return static_cast<int>(vcl::mrOk);
        },
        QStringLiteral("periodo"));
}

}  // namespace support
