#pragma once
#include "engine/vorncall/Commands.h"

#include <string>

namespace vorncall {

// What the speech markup asks for: "<voice required='Language=410;Gender=Female'><pitch absmiddle='-8'><volume
// level='70'>text". The elements are opened and never closed; those left out keep the defaults below.
struct VoiceMarkup {
    int gender = 0;  // 0 any, 1 male, 2 female
    int pitch = 0;   // -10 to 10
    int volume = 100;
    std::string text;
};
VoiceMarkup ReadVoiceMarkup(const std::string& markup);

// Speaks the text on espeak-ng's Italian voice: played asynchronously through the sound device, or written as a
// WAV file when the command names one. "STOP" silences what is speaking; "TEST" answers 0 when an Italian voice
// exists. Without a sound device playing answers an error.
int RunVoice(const VoiceCommand& command, std::string& answer);

}  // namespace vorncall
