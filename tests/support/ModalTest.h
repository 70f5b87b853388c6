#pragma once
// The modal answers of a test: what a test queues for the modal seam and the check, when a test ends, that every
// showing was answered and every answer used. Qt Core only: a test program without an application uses it too.
#include "engine/ports/Modal.h"

#include <QString>

#include <string>

namespace support {

// Queues the answer of the next modal showing.
void Answer(vcl::TModalAnswer answer, const QString& label = QString());
void AnswerWith(int result, const QString& label = QString());
// Answers the next showing with OK, keeping its text in `text`.
void AnswerKeepingText(std::string& text, const QString& label = QString());
// Fails the running test for each modal showing left unanswered (naming caption and text) and each answer never
// used.
void CheckModalAnswers();
// Makes every test check its modal answers when it ends, before its result is printed; the mains call it once
// gtest is initialised.
void CheckModalAnswersAfterEachTest();

}  // namespace support
