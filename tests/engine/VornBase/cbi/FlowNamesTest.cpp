#include "CbiTestSupport.h"

#include "engine/VornBase/cbi/clsMAV.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

using cbitest::At;
using cbitest::Str;
using cbitest::TempFolder;

namespace {

constexpr int flowsPerProcess = 20;

// Writes the flows, all made at the same fixed time; the number of flows written.
int WriteFlows(const vornbase::clsString& folder, int firstId)
{
    int written = 0;
    for (int i = 0; i < flowsPerProcess; ++i) {
        cbi::clsMAV mav(folder);
        mav.senderCode = "A1B2C";
        mav.accountIban.Assign("IT60X0542811101000000123456");
        cbitest::FixedFlow(mav);
        auto* line = new cbi::clsRigaIncassi();
        line->amount = 1000;
        line->id = firstId + i;
        line->noticeNumber = firstId + i;
        line->debtorName = "ROSSI MARIO";
        mav.currentFlow->dispositions.AddValue(line);
        if (mav.WriteFlow() == 1)
            ++written;
    }
    return written;
}

} // namespace

// Two programs writing flows into one folder within the same second each keep every file of theirs.
TEST(FlowNames, TwoProcessesWritingTogetherKeepEveryFlow)
{
    TempFolder folder;
    const vornbase::clsString folderText = cbitest::FolderText(folder);
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int process = 0; process < 2; ++process) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(start[1]);
            char go = 0;
            // Both start when the parent closes the pipe.
            const bool started = read(start[0], &go, 1) == 0;
            _exit(started && WriteFlows(folderText, 1000 * (process + 1)) == flowsPerProcess ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(start[0]);
    close(start[1]);
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const std::vector<std::string> files = cbitest::Files(folder);
    ASSERT_EQ(files.size(), 2u * flowsPerProcess);
    std::set<std::string> ids;
    for (const std::string& file : files) {
        const std::vector<std::string> records =
            cbitest::Records(vornbase::clsString(cbitest::ReadAll(folder.Path() / file).c_str()));
        ASSERT_FALSE(records.empty()) << file;
        // Each file is whole and carries its own name in header and trailer.
        const std::string support = file.substr(0, 16);
        EXPECT_EQ(At(records.front(), 20, 35), support);
        EXPECT_EQ(At(records.back(), 2, 3), "EF") << file;
        EXPECT_EQ(At(records.back(), 20, 35), support);
        for (const std::string& record : records) {
            if (At(record, 2, 3) == "51")
                ids.insert(At(record, 11, 20));
        }
    }
    EXPECT_EQ(ids.size(), 2u * flowsPerProcess);
}
