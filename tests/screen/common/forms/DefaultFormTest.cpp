/*
 * Checks the key handling shared by the forms and the field reading trial that writes its results
 * to a log file. The key test calls the handler directly with a key it can change, while the other
 * answers three messages and then reads the file back.
 */
#include "FormsFixture.h"

#include "engine/common/UtilFiles.h"
#include "screen/common/forms/DefaultForm.h"
#include "screen/common/forms/ErroriDati.h"
#include "screen/platform/vcl/StdCtrls.h"
#include "tests/support/GuiTest.h"

#include <QFile>

using namespace condavero;

namespace formstest {
namespace {

TEST(DefaultFormTest, EnterMovesOnAndF2PressesTheNextButton)
{
    TfrmDefaultForm form;
    auto* first = new vcl::TEdit(&form);
    auto* second = new vcl::TEdit(&form);
    auto* button = new vcl::TButton(&form);
    first->SetTabOrder(0);
    second->SetTabOrder(1);
    button->SetTabOrder(2);
    int clicks = 0;
    button->OnClick = [&](QObject*) { ++clicks; };
    // Keyboard focus needs an active window, so the form is activated before setFocus and the
    // pending events are then processed.
    support::Activate(&form);
    first->setFocus();
    support::ProcessEvents();

    // The key is passed by reference, and 0 afterwards means the handler has used it up.
    int key = vcl::VK_RETURN;
    form.txtInvioKeyDown(first, key, Qt::NoModifier);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(second->hasFocus());

    key = vcl::VK_F1 + 1;
    form.txtInvioKeyDown(second, key, Qt::NoModifier);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(clicks, 1);

    key = vcl::VK_BACK;
    form.txtInvioKeyDown(second, key, Qt::NoModifier);
    EXPECT_EQ(key, vcl::VK_BACK) << "Backspace is left alone outside lookup combo boxes";
}

class LetturaCampiTest : public FormsTest {};

TEST_P(LetturaCampiTest, ThreeReadingsWithTheSameSumWrittenToTheLogFolder)
{
    // The rows add up to 60 and 4.5, so 64.5; the expected 645 is ten times that.
    for (int i = 1; i <= 3; ++i)
        Connection.Execute("insert into Movimenti (Importo, Ritenuta) values (" + std::to_string(i * 10) + ", 1.5)");
    ImpostaCartellaProgramma(Env->Config.path().toStdString());
    std::vector<QString> shown;
    for (int i = 0; i < 3; ++i)
        support::Answer([&](vcl::TModalCall& call) {
            shown.push_back(call.Caption);
            return vcl::mrOk;
        });
    const std::string path = TestLetturaCampi();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(shown.size(), 3u);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // Exactly three pieces also means no line break after the last line, which would give an empty
    // fourth.
    ASSERT_EQ(lines.size(), 3);
    const char* const names[] = {"old CurField: ", "clsTestDataSetStd: ", "TField *: "};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(lines[i].startsWith(QString::fromLatin1(names[i]))) << lines[i].toStdString();
        EXPECT_TRUE(lines[i].endsWith(QStringLiteral(" [somma: 645]"))) << lines[i].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Db, LetturaCampiTest, ::testing::Values("SQLite", "PostgreSQL"), db::test::BackendName);

}  // namespace
}  // namespace formstest
