#pragma once
// The answer of a test to the next selection form: the rows of the given ids ticked and confirmed.
#include "screen/app/shell/FormScelta.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QString>

#include <algorithm>
#include <string>
#include <vector>

namespace shell::test {

// Another window than a selection form is cancelled. With titoli, the caption of the window asked goes there.
inline void SpuntaIds(std::vector<int> ids, const QString& etichetta, std::vector<std::string>* titoli = nullptr)
{
    support::Answer(
        [ids = std::move(ids), titoli](vcl::TModalCall& call) {
            if (titoli != nullptr)
                titoli->push_back(call.Caption.toStdString());
            auto* form = dynamic_cast<TfrmFormScelta*>(call.Window);
            if (form == nullptr)
                return static_cast<int>(vcl::mrCancel);
            for (int riga = 0; riga < form->Elencate(); ++riga)
                if (std::find(ids.begin(), ids.end(), form->IdElencata(riga)) != ids.end())
                    form->Spunta(riga, true);
            support::Click(form->cmdTlbConferma);
            return form->ModalResult();
        },
        etichetta);
}

}  // namespace shell::test
