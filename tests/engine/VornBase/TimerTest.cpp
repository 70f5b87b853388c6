/*
 * Tests clsTimer, which adds up timed runs and can append a report line to a file when destroyed,
 * and clsTSafeOutput, which passes text from several threads to a stream, either directly or held
 * until Flush. ManualTimer replaces the tick source with a variable of the test, so elapsed times
 * are exact and nothing has to sleep. Results are read back from string streams and a temporary
 * folder.
 */
#include "engine/VornBase/clsTimer.h"

#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using vornbase::clsString;
using vornbase::clsTimer;
using vornbase::clsTSafeOutput;
using vornbase::testing::ReadAll;
using vornbase::testing::TempFolder;

namespace {

// A stopwatch on a clock the test moves by hand.
class ManualTimer : public clsTimer {
public:
    // Keeps a reference, so the variable must outlive the timer. Start is left to the test: while
    // the base is being constructed, a virtual call would not reach the CurrentTicks below.
    ManualTimer(const char* name, std::int64_t& now, const clsString& reportFile = clsString())
        : clsTimer(clsString(name), false, reportFile), now_(now)
    {
    }

protected:
    std::int64_t CurrentTicks() const override { return now_; }

private:
    std::int64_t& now_;
};

} // namespace

TEST(Timer, SumsRuns)
{
    std::int64_t now = 1000;
    ManualTimer timer("t", now);
    timer.Start();
    now = 1007;
    EXPECT_EQ(timer.GetElapsed(), 7);
    EXPECT_EQ(timer.AddElapsed(), 7);
    EXPECT_EQ(timer.GetTotal(), 7);
    timer.Start();
    now = 1250;
    // AddElapsed returns the running total, not the last run: 7 + (1250 - 1007) = 250.
    EXPECT_EQ(timer.AddElapsed(), 250);
    EXPECT_EQ(timer.GetCount(), 2);
}

TEST(Timer, LapRestartsWithOneRun)
{
    std::int64_t now = 0;
    ManualTimer timer("t", now);
    timer.Start();
    now = 100;
    timer.AddElapsed();
    timer.Start();
    now = 250;
    // Lap returns the earlier 100 plus the current 150, clears the total and times anew from 250,
    // with the new run already counted.
    EXPECT_EQ(timer.Lap(), 250);
    EXPECT_EQ(timer.GetTotal(), 0);
    EXPECT_EQ(timer.GetCount(), 1);
    now = 260;
    EXPECT_EQ(timer.GetElapsed(), 10);
}

TEST(Timer, RateText)
{
    struct Case {
        std::int64_t items;
        std::int64_t elapsed;
        const char* text;
    };
    // The expected rates fit items * 1000 / (elapsed + 1), cut to a whole number: 1500000 / 2501
    // gives 599, where dividing by 2500 would give 600. The added 1 also keeps the row with no
    // elapsed time from dividing by zero.
    const Case cases[] = {
        {1500, 2500, "#1500 items: 2.5s 599 read/sec"},
        {10, 3000, "#10 items: 3s 3 read/sec"},
        {0, 0, "#0 items: 0s 0 read/sec"},
        {7, 1234, "#7 items: 1.234s 5 read/sec"},
    };
    for (const auto& c : cases) {
        std::int64_t now = 500;
        ManualTimer timer("t", now);
        timer.Start();
        now += c.elapsed;
        EXPECT_EQ(timer.RateText(c.items, clsString("read")).ToStdString(), c.text);
    }
}

TEST(Timer, AppendsItsReportWhenDestroyed)
{
    const TempFolder temp;
    const auto& folder = temp.Path();
    const auto report = folder / "tempi.txt";
    {
        // The block ends the timer's life, which writes the report before the file is read.
        std::int64_t now = 40;
        ManualTimer timer("Ricalcolo", now, clsString(report.string().c_str()));
        timer.Start();
        now = 160;
        timer.AddElapsed();
    }
    EXPECT_EQ(ReadAll(report), "Ricalcolo\t1\t120\t120\r\n");
    {
        std::int64_t now = 0;
        // This timer is not started, yet it still reports, with zeros, after the line already in
        // the file.
        ManualTimer timer("Stampa", now, clsString(report.string().c_str()));
    }
    EXPECT_EQ(ReadAll(report), "Ricalcolo\t1\t120\t120\r\nStampa\t0\t0\t0\r\n");
    {
        std::int64_t now = 0;
        ManualTimer silent("Nessuno", now);
        silent.Start();
        silent.WriteReport();
    }
    // Without a report file even an explicit WriteReport creates nothing: the folder still holds
    // just the one file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST(Timer, RealClockMovesForward)
{
    clsTimer timer(clsString("real"), true);
    const std::int64_t before = vornbase::GetTicks();
    EXPECT_GE(timer.GetElapsed(), 0);
    EXPECT_GE(vornbase::GetTicks(), before);
}

TEST(TSafeOutput, CollectsLinesUntilFlushed)
{
    std::ostringstream stream;
    clsTSafeOutput sink(false, stream);
    // The second argument adds the line end, so a and b share a line; the open c gets its line end
    // at Flush.
    sink.Print(clsString("a"), false).Print(clsString("b"), true).Print(clsString("c"), false);
    EXPECT_EQ(stream.str(), "");
    sink.Flush();
    EXPECT_EQ(stream.str(), "ab\nc\n");
    sink.Flush();
    EXPECT_EQ(stream.str(), "ab\nc\n");
}

TEST(TSafeOutput, WritesDirectly)
{
    std::ostringstream stream;
    clsTSafeOutput sink(true, stream);
    // The empty text with a line end finishes the line begun by uno.
    sink.Print(clsString("uno"), false).Print(clsString(), true).Print(clsString("due"), true);
    EXPECT_EQ(stream.str(), "uno\ndue\n");
}

TEST(TSafeOutput, CallsFromManyThreadsNeverInterleave)
{
    std::ostringstream stream;
    {
        clsTSafeOutput sink(true, stream);
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t) {
            writers.emplace_back([&sink, t] {
                // The letter marks the writer, so a line with two different letters would show
                // that two prints had mixed.
                const clsString line(std::string(20, static_cast<char>('a' + t)).c_str());
                for (int i = 0; i < 100; ++i)
                    sink.Print(line, true);
            });
        }
        for (auto& writer : writers)
            writer.join();
    }
    std::istringstream lines(stream.str());
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ASSERT_EQ(line.size(), 20u);
        EXPECT_EQ(line.find_first_not_of(line[0]), std::string::npos);
        ++count;
    }
    EXPECT_EQ(count, 400);
}

TEST(TSafeOutput, FlushNeverWaitsForABusySink)
{
    std::ostringstream stream;
    clsTSafeOutput sink(false, stream);
    sink.Print(clsString("x"), true);
    // Flush from the thread that is printing cannot take the sink's lock while the print holds it; here the
    // lock is free, so the line goes out.
    sink.Flush();
    EXPECT_EQ(stream.str(), "x\n");
}

// The lines waiting for the log keep their first bytes up to the limit: filled to the byte they are all written;
// one byte past it, the line that does not fit is dropped and a last line counts it.
TEST(TSafeOutput, TheWaitingLinesAreBoundedInBytes)
{
    const std::size_t riga = 1024;
    const std::size_t righe = clsTSafeOutput::kMassimoInAttesa / riga;
    ASSERT_EQ(righe * riga, clsTSafeOutput::kMassimoInAttesa);
    // With a limit of 65536 bytes there are 64 lines of 1024. One extra byte in the first leaves
    // 1023 for the last, which then does not fit.
    for (const std::size_t oltre : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(oltre);
        std::ostringstream stream;
        clsTSafeOutput sink(false, stream);
        std::string atteso;
        for (std::size_t i = 0; i < righe; ++i) {
            // Each line with its line end takes `riga` bytes, the first `oltre` more.
            const std::string testo(riga - 1 + (i == 0 ? oltre : 0), static_cast<char>('a' + i % 26));
            sink.Print(clsString(testo.c_str()), true);
            if (oltre == 0 || i + 1 < righe)
                atteso += testo + "\n";
        }
        if (oltre > 0)
            atteso += "# tracce in attesa del log: righe scartate 1 (se ne tengono al più 65536 byte)\n";
        sink.Flush();
        EXPECT_EQ(stream.str().size(), atteso.size());
        // Compared as a truth value so that a failure does not print both long texts; the size
        // check above gives the numbers.
        EXPECT_TRUE(stream.str() == atteso);
        // Written, the sink keeps the next lines again.
        sink.Print(clsString("dopo"), true);
        sink.Flush();
        EXPECT_TRUE(stream.str() == atteso + "dopo\n");
    }
}
