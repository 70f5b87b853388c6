#include "tests/support/ModalTest.h"

#include "engine/ports/Desktop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

namespace support {

void Answer(vcl::TModalAnswer answer, const QString& label)
{
    vcl::QueueAnswer(std::move(answer), label);
}

void AnswerWith(int result, const QString& label)
{
    Answer([result](vcl::TModalCall&) { return result; }, label);
}

void AnswerKeepingText(std::string& text, const QString& label)
{
    Answer(
        [&text](vcl::TModalCall& call) {
            text = call.Text.toStdString();
            return static_cast<int>(vcl::IDOK);
        },
        label);
}

void CheckModalAnswers()
{
    for (const vcl::TModalCall& call : vcl::TakeUnanswered())
        ADD_FAILURE() << "finestra modale senza risposta: " << call.Kind.toStdString() << " \""
                      << call.Caption.toStdString() << "\": " << call.Text.toStdString();
    for (const QString& label : vcl::TakeUnusedAnswers())
        ADD_FAILURE() << "risposta mai usata: " << label.toStdString();
    // What a test opened on the desktop and did not look at is forgotten: the next test starts with none.
    vcl::TakeOpenedUrls();
}

namespace {

class ModalCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { CheckModalAnswers(); }
};

char ownHome[] = "/tmp/condavero-test-home-XXXXXX";

void RemoveOwnHome()
{
    std::error_code ignored;
    std::filesystem::remove_all(ownHome, ignored);
}

// Run by hand, a test program gets settings and data folders of its own, never the user's: set before any static
// object of the program reads its settings, removed when the program ends.
[[gnu::constructor(101)]] void UseOwnHomeWhenRunByHand()
{
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); (config != nullptr && *config != 0) ||
                                                             mkdtemp(ownHome) == nullptr)
        return;
    setenv("XDG_CONFIG_HOME", (std::string(ownHome) + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(ownHome) + "/data").c_str(), 1);
    std::atexit(RemoveOwnHome);
}

}  // namespace

void CheckModalAnswersAfterEachTest()
{
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new ModalCheck);
    if (printer != nullptr)
        listeners.Append(printer);
}

}  // namespace support
