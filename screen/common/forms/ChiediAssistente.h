#pragma once
// The voice assistant's set-up: which messages are spoken, the voice, its pauses, volume and pitch, the simple
// beeps; it edits and saves the application object's voice settings.
#include "screen/common/forms/Chiedi.h"

#include <QString>

#include <QSlider>

namespace vcl {
class TPageControl;
class TTabSheet;
}  // namespace vcl

namespace condavero {

// A track bar: a slider that takes its place in a grid container.
using TTrackBar = vcl::TWidget<QSlider>;

// The page about the system's voices that "installa voce" opens.
inline constexpr const char* kPaginaVoci = "https://packages.debian.org/stable/espeak-ng-data";

// The leading whole number of the text (blanks and a sign allowed before it); 0 without one or when negative.
int MillisecondiTesto(const QString& testo);

class TfrmChiediAssistente : public TfrmChiedi {
public:
    explicit TfrmChiediAssistente(QWidget* owner = nullptr);
    void Conferma() override;
    // The controls into the application's voice settings, then the voice switch, which saves them all.
    void ApplicaImpostazioni();
    void cmdVoceClick();

    vcl::TPageControl* pag = nullptr;
    vcl::TTabSheet* tbsVoce = nullptr;
    vcl::TPanel* panTitolo = nullptr;
    TVornGridContainer* vgcVoce = nullptr;
    vcl::TCheckBox* ckVoceAttiva = nullptr;
    vcl::TCheckBox* ckVoceErrori = nullptr;
    vcl::TCheckBox* ckVoceAvvisi = nullptr;
    vcl::TCheckBox* ckVoceHint = nullptr;
    vcl::TCheckBox* ckBeep = nullptr;
    vcl::TButton* cmdInfo = nullptr;
    vcl::TGroupBox* rdgVoceGenere = nullptr;
    std::vector<vcl::TRadioButton*> VociGenere;
    vcl::TEdit* txtVoceAttesa = nullptr;
    vcl::TEdit* txtVoceIntervallo = nullptr;
    TTrackBar* trkVoceVolume = nullptr;
    TTrackBar* trkVocePitch = nullptr;
    vcl::TButton* cmdVoce = nullptr;
    vcl::TMemo* txtVoce = nullptr;

protected:
    void Prepara() override;

private:
    int GenereScelto() const;
};

}  // namespace condavero
