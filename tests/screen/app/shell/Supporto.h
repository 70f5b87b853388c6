#pragma once
// What the tests of the program's start share: the messages shown, answered one by one.
#include "screen/platform/vcl/Application.h"

#include <string>
#include <vector>

namespace shell::test {

// Answers the next message dialog (or box) with the result and records its text.
void Rispondi(std::vector<std::string>& messaggi, int risultato);
// The start window: activated (so that its start check runs), then closed with OK.
void RispondiNotizie();
// The voice set-up dialog that follows the assistant question: closed without changes.
void ChiudiAssistente();
// The three consent pages, each accepted.
void AccettaPrivacy(std::vector<std::string>& messaggi);

}  // namespace shell::test
