#include "engine/VornBase/clsTimer.h"

#include "engine/VornBase/Traccia.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsMutex.h"

#include <chrono>
#include <iostream>
#include <string>

namespace vornbase {

namespace {

const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

} // namespace

std::int64_t GetTicks()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - processStart)
        .count();
}

clsTimer::clsTimer(const clsString& name, bool startNow, const clsString& reportFile)
    : name_(name), reportFile_(reportFile)
{
    if (startNow)
        Start();
}

clsTimer::~clsTimer()
{
    if (!reportFile_.IsEmpty())
        WriteReport(reportFile_);
}

std::int64_t clsTimer::CurrentTicks() const
{
    return GetTicks();
}

void clsTimer::Start()
{
    startTicks_ = CurrentTicks();
    ++count_;
}

std::int64_t clsTimer::GetElapsed() const
{
    return CurrentTicks() - startTicks_;
}

std::int64_t clsTimer::AddElapsed()
{
    total_ += GetElapsed();
    return total_;
}

std::int64_t clsTimer::GetTotal() const
{
    return total_;
}

std::int64_t clsTimer::Lap()
{
    const std::int64_t total = AddElapsed();
    total_ = 0;
    count_ = 0;
    Start();
    return total;
}

clsString clsTimer::Report() const
{
    std::string figures = "\t";
    figures += std::to_string(count_);
    figures += '\t';
    figures += std::to_string(total_);
    figures += '\t';
    figures += std::to_string(GetTotal());
    return name_ + clsString::FromStdString(figures);
}

void clsTimer::WriteReport(const clsString& fileName)
{
    const clsString& target = fileName.IsEmpty() ? reportFile_ : fileName;
    if (target.IsEmpty())
        return;
    clsString line = Report();
    line.AppendText("\r\n", 2);
    if (!line.SaveToFile(target, false))
        TracciaErrore("clsTimer::WriteReport", "non posso scrivere " + target.ToStdString());
}

clsString clsTimer::RateText(std::int64_t items, const clsString& unit) const
{
    const std::int64_t elapsed = GetElapsed();
    const std::int64_t rate = elapsed + 1 != 0 ? items * 1000 / (elapsed + 1) : 0;
    clsString seconds;
    seconds.AssignDoubleDefault(static_cast<double>(elapsed) / 1000.0);
    std::string head = "#";
    head += std::to_string(items);
    head += " items: ";
    std::string tail = "s ";
    tail += std::to_string(rate);
    tail += ' ';
    clsString text = clsString::FromStdString(head);
    text.Append(seconds);
    text.Append(clsString::FromStdString(tail));
    text.Append(unit);
    text.AppendText("/sec", 4);
    return text;
}

clsTSafeOutput::clsTSafeOutput(bool direct, std::ostream& stream)
    : lines_(std::make_unique<clsCStrings>()), direct_(direct), stream_(&stream),
      mutex_(std::make_unique<clsMutex>())
{
}

clsTSafeOutput::~clsTSafeOutput()
{
    Flush();
}

clsTSafeOutput& clsTSafeOutput::Print(const clsString& text, bool endLine)
{
    clsMutexLock lock(*mutex_);
    if (!lock.Locked())
        return *this;
    if (direct_) {
        try {
            if (!text.IsEmpty())
                stream_->write(text.Text(), text.Length());
            if (endLine)
                *stream_ << '\n' << std::flush;
        } catch (...) {
            // Diagnostics must never break the caller.
        }
        stream_->clear();
        return *this;
    }
    const bool starts = !lineOpen_;
    lineOpen_ = !endLine;
    clsString* last = lines_->Last();
    // A line's first text brings its line end with it.
    const std::size_t bytes = static_cast<std::size_t>(text.Length()) +
                              ((last == nullptr || last->IsEmpty()) && !text.IsEmpty() ? 1 : 0);
    if (full_ || heldBytes_ + bytes > kMassimoInAttesa) {
        if (starts || !full_)
            ++droppedLines_;
        full_ = true;
        return *this;
    }
    heldBytes_ += bytes;
    if (last)
        last->Append(text);
    else
        lines_->AddCopies(text, 1);
    if (endLine)
        lines_->AddCopies(clsString(), 1);
    return *this;
}

void clsTSafeOutput::Flush()
{
    if (!mutex_->TryLock())
        return;
    WriteLines();
    mutex_->Unlock();
}

void clsTSafeOutput::WriteLines()
{
    if (lines_->Count() == 0 && droppedLines_ == 0)
        return;
    try {
        for (int i = 0; i < lines_->Count(); ++i) {
            const clsString* line = lines_->GetItem(i);
            if (line && !line->IsEmpty())
                stream_->write(line->Text(), line->Length()) << '\n';
        }
        if (droppedLines_ > 0)
            *stream_ << "# tracce in attesa del log: righe scartate " << droppedLines_ << " (se ne tengono al più "
                     << kMassimoInAttesa << " byte)\n";
        *stream_ << std::flush;
    } catch (...) {
        // Diagnostics must never break the caller.
    }
    stream_->clear();
    lines_->Clear(true, false);
    heldBytes_ = 0;
    droppedLines_ = 0;
    full_ = false;
    lineOpen_ = false;
}

void clsTSafeOutput::Hold()
{
    clsMutexLock lock(*mutex_);
    if (lock.Locked())
        direct_ = false;
}

void clsTSafeOutput::Redirect(std::unique_ptr<std::ostream> stream)
{
    clsMutexLock lock(*mutex_);
    if (!lock.Locked() || stream == nullptr)
        return;
    owned_ = std::move(stream);
    stream_ = owned_.get();
    direct_ = true;
    WriteLines();
}

clsTSafeOutput& clsTSafeOutput::Shared()
{
    static clsTSafeOutput shared(true, std::cout);
    return shared;
}

} // namespace vornbase
