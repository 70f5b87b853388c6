/*
 * Records pictures of a control, the pointer and sound as rows of a Frames table in an archive,
 * and plays or exports them again. Open fills engine_ and query_, which the other methods share,
 * and the query's current row is the unspoken argument of the methods that show or load a row.
 * Recording advances with the timer, while playback is a loop inside Play that keeps handling
 * events. Both watch mode_, so pausing and stopping mean changing the mode and letting the timer
 * or loop react.
 */
#include "screen/controls/VornOmbrino.h"

#include "engine/VornBase/FilePrivato.h"
#include "engine/common/UtilFiles.h"
#include "screen/controls/DrawShapes.h"
#include "screen/controls/Pictures.h"
#include "screen/controls/TextDraw.h"
#include "screen/platform/audio/Audio.h"
#include "screen/platform/vcl/ActnList.h"
#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/clsCStrings.h"
#include "engine/VornBase/clsTimer.h"
#include "engine/VornBase/Traccia.h"
#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace condavero {

using vornbase::clsString;

namespace {

constexpr int kMaxFrameBytes = 64 * 1024 * 1024;
// The order decides playback: rows of equal time follow their id, and the sound row, stored with
// time 0, comes ahead of later pictures.
const char* const kQuery = "select * from Frames order by Timer,idFrame";

clsString S(const char* text)
{
    return clsString(text);
}

// The size an LZ block says it unpacks to; -1 when the bytes are no such block.
std::int64_t DeclaredSize(const clsString& bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.Text());
    // Lowest byte first: 0, 1, 0, 0 reads as 256. The bytes are widened to 64 bits before the
    // shift, so a high last byte gives a large size and not a negative one.
    const auto le32 = [b](int at) {
        return std::int64_t(b[at]) | std::int64_t(b[at + 1]) << 8 | std::int64_t(b[at + 2]) << 16 |
               std::int64_t(b[at + 3]) << 24;
    };
    // The long header has its size at offset 8, the short one at offset 4. Both may begin with 1,
    // so the long form, known by its seven zero bytes, has to be tested first.
    if (bytes.Length() >= 16 && (b[0] == 2 || b[0] == 1) && std::all_of(b + 1, b + 8, [](unsigned char c) {
            return c == 0;
        }))
        return le32(8);
    if (bytes.Length() >= 8 && b[0] == 1)
        return le32(4);
    return -1;
}

// The stored bytes unpacked; empty when there are none or they claim more than a frame may hold.
clsString Inflate(clsString bytes)
{
    if (bytes.IsEmpty())
        return bytes;
    // The claimed size is checked before unpacking, so a damaged row cannot demand a huge buffer.
    const std::int64_t size = DeclaredSize(bytes);
    if (size < 0 || size > kMaxFrameBytes || !bytes.UncompressLZ())
        return clsString();
    return bytes;
}

clsString Deflate(const QByteArray& data)
{
    clsString bytes;
    bytes.Assign(static_cast<int>(data.size()), data.constData());
    bytes.CompressLZ(false, 9, 2);
    return bytes;
}

vornbase::clsCStrings TabellaFrames()
{
    vornbase::clsCStrings testi;
    // The type letters match the column names by position: T for Type, Frame and Text, L for the
    // numbers. A new column needs its letter at the same place, and PushFrame has to fill it.
    for (const char* t : {"Frames",
                          "idFrame,Timer,Type,Frame,Text,LinkedFrame,MouseX,MouseY,MouseFlags,X,Y,W,H,TxtStart,TxtTicks",
                          "LLTTTLLLLLLLLLL", "idFrame", "Timer,idFrame", "", "+"})
        testi.Add(new clsString(t));
    return testi;
}

}  // namespace

TVornOmbrino::TVornOmbrino(QWidget* parent)
    : vcl::TCustomControl(parent), Code(ferrolo::keys::LessonCode()), Key(ferrolo::keys::LessonKey()),
      timer_(std::make_unique<vcl::TTimer>(this))
{
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](QObject*) { RecordOnTimerExecute(); };
    // Time, waiting, pointer and sound device are reached through these replaceable functions.
    // Clock and Sleep must agree on milliseconds, because Play sleeps for differences of Clock
    // values.
    Clock = [] { return vornbase::GetTicks(); };
    // A negative wait would turn into a huge one when cast to unsigned.
    Sleep = [](int milliseconds) { QThread::msleep(static_cast<unsigned long>(std::max(0, milliseconds))); };
    Pointer = [] { return TOmbrinoPointer{QCursor::pos(), QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)}; };
    AudioFactory = [] { return audio::CreateAudioDevice(); };
}

TVornOmbrino::~TVornOmbrino()
{
    mode_ = omStop;
    timer_->SetEnabled(false);
    // The device has to let go of the sound file before DropAudioFile deletes it.
    if (device_)
        device_->Stop();
    DropAudioFile();
}

// The name is kept with backslashes; SystemName and SystemPath turn it into a path of the platform
// where the file is touched.
void TVornOmbrino::SetArchive(const clsString& fileName)
{
    std::string testo(fileName.Text(), static_cast<std::size_t>(fileName.Length()));
    std::replace(testo.begin(), testo.end(), '/', '\\');
    archive_.Assign(static_cast<int>(testo.size()), testo.data());
}

void TVornOmbrino::SetPicTop(int top)
{
    if (top != picTop_) {
        picTop_ = top;
        Invalidate();
    }
}

void TVornOmbrino::SetPicLeft(int left)
{
    if (left != picLeft_) {
        picLeft_ = left;
        Invalidate();
    }
}

void TVornOmbrino::SetMode(TOmbrinoMode mode)
{
    if (mode == mode_)
        return;
    // Work starts only from rest. While something is running, the new mode is just stored, and
    // RecordOnTimerExecute, Play or CheckPausing reacts to it: omStop during a recording saves the
    // archive at the next timer tick.
    const bool avvia = mode_ == omStop || mode_ == omWaiting;
    mode_ = mode;
    if (!avvia)
        return;
    try {
        bool avviato = true;
        // Play and ExportFrames return when they are through and have set the mode themselves;
        // Record returns at once and leaves the rest to the timer.
        if (mode == omPlaying)
            avviato = Play(0);
        else if (mode == omRecording)
            avviato = Record();
        else if (mode == omExporting)
            avviato = ExportFrames(ExportTo);
        if (!avviato)
            mode_ = omStop;
    } catch (const std::exception&) {
        mode_ = omStop;
    }
}

// Stays true during a pause, since the timer keeps running, and after omStop until the tick that
// closes the archive.
bool TVornOmbrino::Recording() const
{
    return timer_->Enabled();
}

bool TVornOmbrino::FileExists() const
{
    return !archive_.IsEmpty() && QFileInfo::exists(SystemName(archive_));
}

// Creates the device at first need. Methods that merely stop or pause sound test device_ directly,
// so they do not create one for nothing.
audio::TAudioDevice* TVornOmbrino::Device()
{
    if (!device_ && AudioFactory)
        device_ = AudioFactory();
    return device_.get();
}

bool TVornOmbrino::Open(bool recording, bool openExisting, bool)
{
    CloseInput();
    lastError_.Clear();
    // The archive is built in a local and moved to engine_ after it has succeeded, so a failed
    // Open leaves no half-open archive, just lastError_.
    auto engine = std::make_unique<ferrolo::clsArchivio>();
    const clsString nome(archive_.SystemPath().c_str());
    // An existing file is loaded for playing or for adding to it. Otherwise a new archive with an
    // empty Frames table is made, even when not recording, which is why Play and ExportFrames test
    // FileExists beforehand.
    if ((openExisting || !recording) && FileExists()) {
        ferrolo::clsArchivio::clsLoadArchive opzioni;
        opzioni.key = Key;
        if (engine->LoadArchive(nome, opzioni) != 1 || engine->FindRowSet(S("Frames")) == nullptr) {
            lastError_ = engine->GetLastError().IsEmpty() ? S("Registrazione non leggibile") : engine->GetLastError();
            return false;
        }
        // The archive's own values replace the ones set on the control; SetCodeAndType counts on
        // this order.
        Code = engine->GetOption(S("OMBRINO_CODE"));
        Type = engine->GetOption(S("OMBRINO_TYPE"));
    } else {
        if (!engine->New(nome, clsString(), Key, false) || !engine->CreateTables(TabellaFrames())) {
            lastError_ = engine->GetLastError();
            return false;
        }
        engine->SetOption(S("OMBRINO_CODE"), Code);
    }
    engine_ = std::move(engine);
    query_ = engine_->SqlQuery(S(kQuery), false, clsString());
    if (recording) {
        // The sound row gets time 0 and the first pointer row time 1. The result of OpenAudio is
        // not needed: without a device the recording goes on in silence.
        OpenAudio();
        PushFrame(1, true);
    }
    return true;
}

void TVornOmbrino::NewAudioFile()
{
    // audioFile_ is the sole record of the temporary file, so the old one must be deleted before
    // the name is replaced.
    DropAudioFile();
    audioFile_ = SystemName(NomeFileTemporaneo("zkv", "wav", false));
}

void TVornOmbrino::DropAudioFile()
{
    if (!audioFile_.isEmpty())
        QFile::remove(audioFile_);
    audioFile_.clear();
}

bool TVornOmbrino::OpenAudio()
{
    audio::TAudioDevice* device = Device();
    if (device == nullptr || !engine_)
        return false;
    NewAudioFile();
    QFile file(audioFile_);
    // A header for zero bytes of sound is written first, and the file is closed again before the
    // device gets its name.
    if (!vornbase::CreaFilePrivato(audioFile_.toStdString()) || !file.open(QIODevice::WriteOnly) ||
        file.write(audio::WavHeader(0)) != audio::kWavHeaderSize)
        return false;
    file.close();
    audioRecording_ = device->StartRecording(audioFile_);
    // Reserves the sound's place among the rows while the sound is still unknown. The row is of
    // type mou until WriteAudioRow fills it at the end and makes it wav.
    audioRow_ = PushFrame(0, true);
    return audioRecording_;
}

bool TVornOmbrino::Record()
{
    if (Interval < 1)
        return false;
    if (!Open(true, true))
        return false;
    lastPicture_.Clear();
    // No row holds a picture of this recording yet, so the first capture is stored whole.
    lastPictureRow_ = -1;
    startTime_ = Clock();
    if (OnStartRecording)
        OnStartRecording(this);
    pausedTime_ = 0;
    // -1 stands for no pause under way; RecordOnTimerExecute tests for it.
    pauseStart_ = -1;
    timer_->SetInterval(Interval);
    timer_->SetEnabled(true);
    return true;
}

void TVornOmbrino::RecordOnTimerExecute()
{
    switch (mode_) {
    // Time spent in pauses is taken out: started at 1000, paused for 300 and now at 5000, the
    // frame gets 3700.
    case omRecording: PushFrame(static_cast<int>(Clock() - startTime_ - pausedTime_), false); break;
    case omPausing:
        // The timer goes on ticking during a pause, so only the first tick may note the start and
        // pause the device.
        if (pauseStart_ < 0) {
            if (device_)
                device_->Pause();
            pauseStart_ = Clock();
        }
        break;
    case omRestarting:
        if (pauseStart_ >= 0)
            pausedTime_ += Clock() - pauseStart_;
        pauseStart_ = -1;
        if (device_)
            device_->Resume();
        mode_ = omRecording;
        break;
    case omStop:
        // The timer is stopped before the archive is saved and closed, so no further tick finds
        // this state and saves again.
        timer_->SetEnabled(false);
        CloseOutput();
        mode_ = omWaiting;
        break;
    default: break;
    }
}

bool TVornOmbrino::Capture(clsString& bytes)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    try {
        // A picture that cannot be taken makes Capture return false, and PushFrame then stores the
        // row with an empty type and no picture.
        ControlToBmp(Frame, &buffer, "JPG", nullptr, Quality);
    } catch (const std::exception&) {
        return false;
    }
    bytes = Deflate(buffer.data());
    return true;
}

// Appends one row and returns its index, or -1 without an open query. The pointer is stored
// relative to Frame, or as -1, -1 when there is no Frame.
int TVornOmbrino::PushFrame(int timer, bool pointerOnly, const clsString& text, int x, int y, int w, int h,
                            int txtStart, int txtTicks)
{
    if (!engine_ || query_ < 0)
        return -1;
    int mouseX = -1;
    int mouseY = -1;
    clsString picture;
    clsString type;
    if (Frame != nullptr) {
        const TOmbrinoPointer pointer = Pointer();
        const QPoint local = Frame->mapFromGlobal(pointer.Global);
        mouseX = local.x();
        mouseY = local.y();
        clicked_ = pointer.LeftDown;
        if (!pointerOnly && Capture(picture))
            type = S("jpg");
    }
    if (pointerOnly)
        type = S("mou");
    const int row = engine_->SqlNewDataRow(query_, false);
    if (row < 0)
        return -1;
    clsString frame;
    if (type == S("jpg")) {
        // A picture equal to the last stored one is not stored again; its row keeps an empty Frame
        // and points to the row that has the bytes. If rows 4 and 5 look alike and 6 differs,
        // their LinkedFrame values are 4, 4 and 6.
        if (lastPictureRow_ < 0 || !(picture == lastPicture_)) {
            frame = picture;
            lastPicture_ = picture;
            lastPictureRow_ = row;
        }
    }
    const auto intero = [&](const char* name, int value) { engine_->SqlSetIntFieldByName(query_, S(name), value, 0); };
    const auto testo = [&](const char* name, const clsString& value) {
        engine_->SqlSetTextFieldByName(query_, S(name), value, 0);
    };
    intero("Timer", timer);
    intero("LinkedFrame", lastPictureRow_);
    intero("MouseX", mouseX);
    intero("MouseY", mouseY);
    intero("MouseFlags", clicked_ ? 1 : 0);
    testo("Type", type);
    testo("Frame", frame);
    testo("Text", text);
    intero("X", x);
    intero("Y", y);
    intero("W", w);
    intero("H", h);
    intero("TxtStart", txtStart);
    intero("TxtTicks", txtTicks);
    // A click belongs to one row, so the flag is cleared once it has been written.
    clicked_ = false;
    return row;
}

bool TVornOmbrino::Play(int startTime)
{
    if (!FileExists() || !Open(false, true))
        return false;
    picture_ = QImage();
    mode_ = omPlaying;
    engine_->SqlFirst(query_);
    // Shows the first row before the clock is read, so that unpacking the sound or a picture does
    // not count as playing time. The query is then rewound for the real start.
    ShowFrame(0);
    // Set so that Clock() - origine is the position in the recording. Starting at 3000 when the
    // clock says 10000 gives 7000; a row of time 3500 then waits 500 milliseconds.
    std::int64_t origine = Clock() - startTime;
    engine_->SqlFirst(query_);
    if (startTime > 0)
        while (!engine_->SqlEof(query_) &&
               engine_->SqlGetIntFieldByName(query_, S("Timer"), 0) < startTime)
            engine_->SqlNext(query_);
    // Without sound the pictures still play on time.
    if (device_ && !audioFile_.isEmpty())
        device_->Play(audioFile_, startTime);
    if (OnStartPlaying)
        OnStartPlaying(this);
    const int ultimo = GetTickLast();
    // Event handlers run inside this loop and may change the mode or close the archive, so both
    // are tested again here and after the wait.
    while (engine_ && !engine_->SqlEof(query_) && (mode_ == omPlaying || mode_ == omPausing)) {
        // Moving the origin by the length of the pause keeps the remaining rows at their distance
        // from one another.
        origine += CheckPausing(omPlaying);
        const int tempo = engine_->SqlGetIntFieldByName(query_, S("Timer"), 0);
        while (mode_ == omPlaying && Clock() - origine < tempo) {
            // Waits are cut to a second at most so that events are still handled during long gaps.
            // A row that is already late is shown without waiting.
            Sleep(static_cast<int>(std::min<std::int64_t>(1000, tempo - (Clock() - origine))));
            QCoreApplication::processEvents();
        }
        if (!engine_ || (mode_ != omPlaying && mode_ != omPausing))
            break;
        if (OnShowFrame)
            OnShowFrame(this, tempo, ultimo);
        ShowFrame(tempo);
        engine_->SqlNext(query_);
    }
    // The sound ends here, but engine_ and query_ stay open, so SetTickPosition, GetTickLast and
    // ReplaceAudio still have an archive to work on.
    CloseAudio(false);
    mode_ = omWaiting;
    if (OnStopPlaying)
        OnStopPlaying(this);
    return true;
}

// Holds the caller until the mode leaves omPausing and returns the milliseconds spent, 0 when
// there was no pause. Only omRestarting is turned back into the caller's mode; another one, such
// as omStop, stays for the caller to see.
int TVornOmbrino::CheckPausing(TOmbrinoMode back)
{
    if (mode_ != omPausing)
        return 0;
    const std::int64_t inizio = Clock();
    if (device_)
        device_->Pause();
    while (mode_ == omPausing) {
        Sleep(100);
        QCoreApplication::processEvents();
    }
    if (mode_ == omRestarting) {
        mode_ = back;
        if (device_)
            device_->Resume();
    }
    return static_cast<int>(Clock() - inizio);
}

bool TVornOmbrino::ExportFrames(const clsString& prefix)
{
    if (!FileExists() || !Open(false, true))
        return false;
    picture_ = QImage();
    mode_ = omExporting;
    int i = 0;
    for (engine_->SqlFirst(query_); !engine_->SqlEof(query_); engine_->SqlNext(query_), ++i) {
        char numero[16];
        // The number counts rows, not files. Rows without a picture or sound leave gaps: if row 1
        // is a pointer row, prefix_000000.wav may be followed by prefix_000002.jpg.
        std::snprintf(numero, sizeof numero, "_%06d", i);
        ShowFrame(engine_->SqlGetIntFieldByName(query_, S("Timer"), 0), prefix + clsString(numero));
    }
    mode_ = omWaiting;
    return true;
}

// Works on the query's current row and leaves it there; moving on is the caller's task. With an
// export name, pictures and sound are also written to files under that name plus an extension.
void TVornOmbrino::ShowFrame(int time, const clsString& exportName)
{
    if (!engine_ || query_ < 0)
        return;
    try {
        if (engine_->SqlEof(query_)) {
            if (device_ && !device_->Recording())
                CloseAudio(false);
            return;
        }
        mouse_ = QPoint(engine_->SqlGetIntFieldByName(query_, S("MouseX"), 0),
                        engine_->SqlGetIntFieldByName(query_, S("MouseY"), 0));
        clicked_ = engine_->SqlGetIntFieldByName(query_, S("MouseFlags"), 0) != 0;
        const clsString type = engine_->SqlGetTextFieldByName(query_, S("Type"), 0);
        const clsString text = engine_->SqlGetTextFieldByName(query_, S("Text"), 0);
        const QString esporta = exportName.IsEmpty() ? QString() : SystemName(exportName);
        if (type == S("jpg") || type == S("bmp")) {
            if (LoadImageA(type) && !esporta.isEmpty()) {
                // The copy shows the pointer as a painting of this row would: its picture after a move.
                if (mouse_ != previousMouse_) {
                    previousMouse_ = mouse_;
                    mouseImagePaints_ = 4;
                }
                // The pointer is drawn on a copy, so picture_ stays without it for later rows that
                // link to the same image.
                vcl::TBitmap copia(picture_);
                DrawMouse(copia.Canvas(), mouse_.x(), mouse_.y());
                copia.Image().save(esporta + QStringLiteral(".jpg"), "JPG", Quality);
            }
        } else if (type == S("wav")) {
            LoadAudio();
            // The narration is exported from its bytes, whether or not this machine can play it.
            if (!esporta.isEmpty() && audioRow_ >= 0 && QFileInfo::exists(audioFile_)) {
                // LoadAudio may just have started playing this file, so the device is stopped
                // before the copy.
                if (device_)
                    device_->Stop();
                // QFile::copy does not overwrite, so an earlier export has to be removed first.
                QFile::remove(esporta + QStringLiteral(".wav"));
                QFile::copy(audioFile_, esporta + QStringLiteral(".wav"));
            }
        } else if (type == S("txt")) {
            const int x = engine_->SqlGetIntFieldByName(query_, S("X"), 0);
            const int y = engine_->SqlGetIntFieldByName(query_, S("Y"), 0);
            caption_ = QRect(QPoint(x, y), QSize(engine_->SqlGetIntFieldByName(query_, S("W"), 0),
                                                 engine_->SqlGetIntFieldByName(query_, S("H"), 0)));
            // These limits outlast their row and hold until the next txt row. TxtStart 2000 with
            // TxtTicks 1500 shows text from 2000 to 3500, both ends included, and a row with an
            // empty Text clears the caption.
            captionFrom_ = engine_->SqlGetIntFieldByName(query_, S("TxtStart"), 0);
            captionTo_ = captionFrom_ + engine_->SqlGetIntFieldByName(query_, S("TxtTicks"), 0);
        }
        captionText_ = !text.IsEmpty() && time >= captionFrom_ && time <= captionTo_ ? text : clsString();
        Invalidate();
    } catch (const std::exception&) {
        // The row is skipped.
        vornbase::TracciaEccezione("TVornOmbrino::ShowFrame");
    }
}

clsString TVornOmbrino::ReadFrameBytes(int row)
{
    // Playback and the loops depend on the current row, so it is put back after the bytes of
    // another row have been read.
    const int corrente = engine_->SqlGetCurrentRow(query_);
    if (row != corrente)
        engine_->SqlSetCurrentRow(query_, row);
    clsString bytes = engine_->SqlGetTextFieldByName(query_, S("Frame"), 0);
    if (row != corrente)
        engine_->SqlSetCurrentRow(query_, corrente);
    return Inflate(bytes);
}

bool TVornOmbrino::LoadImageA(const clsString&)
{
    if (!engine_ || query_ < 0)
        return false;
    // The bytes may lie in an earlier row, as PushFrame stores repeated pictures once. A link
    // outside the table shows nothing new.
    const int linked = engine_->SqlGetIntFieldByName(query_, S("LinkedFrame"), 0);
    if (linked < 0 || linked >= engine_->SqlGetRowCount(query_))
        return false;
    const clsString bytes = ReadFrameBytes(linked);
    if (bytes.IsEmpty())
        return false;
    // The namespace is needed: inside the class the plain name finds this method and not the free
    // function that decodes the bytes.
    if (const auto graphic = condavero::LoadImageA(bytes)) {
        if (const auto* bitmap = dynamic_cast<const vcl::TBitmap*>(graphic.get()))
            picture_ = bitmap->Image();
    }
    Invalidate();
    return true;
}

bool TVornOmbrino::LoadAudio()
{
    try {
        audioRow_ = -1;
        // The old sound must be stopped before NewAudioFile deletes the file it plays from.
        if (device_)
            device_->Stop();
        NewAudioFile();
        const clsString bytes = Inflate(engine_->SqlGetTextFieldByName(query_, S("Frame"), 0));
        if (bytes.IsEmpty())
            return false;
        // Set once the bytes have been unpacked, before playing is tried, so ShowFrame can export
        // the sound even when this method returns false for lack of a device.
        audioRow_ = engine_->SqlGetCurrentRow(query_);
        if (!ScriviFileDaMemoria(audioFile_.toStdString(), bytes.Text(), bytes.Length()))
            return false;
        audio::TAudioDevice* device = Device();
        return device != nullptr && device->Play(audioFile_, 0);
    } catch (const std::exception&) {
        return false;
    }
}

bool TVornOmbrino::MoveToAudioRow()
{
    return engine_ && audioRow_ >= 0 && audioRow_ < engine_->SqlGetRowCount(query_) &&
           engine_->SqlSetCurrentRow(query_, audioRow_) >= 0;
}

// Fills the row reserved by OpenAudio, or replaces the sound in it, and then returns to the row
// that was current.
void TVornOmbrino::WriteAudioRow(const clsString& bytes)
{
    const int corrente = engine_->SqlGetCurrentRow(query_);
    if (!MoveToAudioRow())
        return;
    engine_->SqlSetTextFieldByName(query_, S("Type"), S("wav"), 0);
    engine_->SqlSetTextFieldByName(query_, S("Frame"), bytes, 0);
    engine_->SqlSetCurrentRow(query_, corrente);
}

void TVornOmbrino::CloseAudio(bool save)
{
    if (save) {
        // StopRecording has to come before the file is read, so that it is complete. The order of
        // the tests matters: the device is stopped even if there is no row to take the sound.
        if (device_ && audioRecording_ && device_->StopRecording() && engine_ && audioRow_ >= 0) {
            QFile file(audioFile_);
            if (file.open(QIODevice::ReadOnly))
                WriteAudioRow(Deflate(file.readAll()));
        }
        audioRecording_ = false;
        if (OnStopRecording)
            OnStopRecording(this);
    } else if (device_) {
        device_->Stop();
    }
    // Either way the temporary file goes; after saving, its contents live in the archive.
    DropAudioFile();
}

void TVornOmbrino::CloseOutput()
{
    // The sound must be in its row before the archive is saved, and CloseInput, which destroys the
    // archive, must come last.
    CloseAudio(true);
    if (engine_)
        engine_->SaveToCurrentFile(false, false);
    CloseInput();
}

void TVornOmbrino::CloseInput()
{
    // The query belongs to the engine and is closed while that still exists.
    if (engine_ && query_ >= 0)
        engine_->SqlClose(query_);
    query_ = -1;
    engine_.reset();
    audioRow_ = -1;
}

bool TVornOmbrino::ReplaceAudio(const clsString& fileName)
{
    if (device_)
        device_->Stop();
    if (!engine_ && (!FileExists() || !Open(false, true)))
        return false;
    if (audioRow_ < 0) {
        for (engine_->SqlFirst(query_); !engine_->SqlEof(query_); engine_->SqlNext(query_))
            if (engine_->SqlGetIntFieldByName(query_, S("Timer"), 0) == 0) {
                audioRow_ = engine_->SqlGetCurrentRow(query_);
                break;
            }
    }
    QFile file(SystemName(fileName));
    if (audioRow_ < 0 || !file.open(QIODevice::ReadOnly))
        return false;
    WriteAudioRow(Deflate(file.readAll()));
    return engine_->SaveToCurrentFile(false, false) == 1;
}

bool TVornOmbrino::ExportAudio(const clsString& fileName)
{
    if (device_)
        device_->Stop();
    if (!engine_ && (!FileExists() || !Open(false, true)))
        return false;
    const int corrente = engine_->SqlGetCurrentRow(query_);
    int riga = audioRow_;
    // Skipped when the sound row is already known. Here the type is what counts, since a reserved
    // row that was never filled has nothing to export.
    for (engine_->SqlFirst(query_); riga < 0 && !engine_->SqlEof(query_); engine_->SqlNext(query_))
        if (engine_->SqlGetTextFieldByName(query_, S("Type"), 0) == S("wav"))
            riga = engine_->SqlGetCurrentRow(query_);
    engine_->SqlSetCurrentRow(query_, corrente);
    if (riga < 0)
        return false;
    const clsString bytes = ReadFrameBytes(riga);
    return !bytes.IsEmpty() && ScriviFileDaMemoria(SystemName(fileName).toStdString(), bytes.Text(), bytes.Length());
}

void TVornOmbrino::PauseAudio()
{
    if (!device_)
        return;
    if (device_->Paused())
        device_->Resume();
    else
        device_->Pause();
}

void TVornOmbrino::StopMediaPlayer()
{
    if (device_)
        device_->Stop();
}

bool TVornOmbrino::SetCodeAndType(const clsString& fileName, const clsString& code, const clsString& type)
{
    SetArchive(fileName);
    if (!Open(false, true))
        return false;
    // Open has just loaded both values from an existing archive, so an empty argument leaves what
    // the file had.
    if (!code.IsEmpty())
        Code = code;
    if (!type.IsEmpty())
        Type = type;
    engine_->SetOption(S("OMBRINO_CODE"), Code);
    engine_->SetOption(S("OMBRINO_TYPE"), Type);
    clsString costruita;
    const bool salvato = engine_->Save(engine_->GetFileName(), engine_->GetUserRelease(costruita),
                                       ferrolo::keys::LessonKey(), true, false, false, clsString()) == 1;
    CloseInput();
    return salvato;
}

int TVornOmbrino::GetTickLast()
{
    if (!engine_)
        return 0;
    // A second query of its own finds the largest time as the first row in descending order,
    // without moving the current row of the one being played.
    const int query = engine_->SqlQuery(S("select Timer from Frames order by Timer desc"), false, clsString());
    if (query < 0)
        return 0;
    engine_->SqlFirst(query);
    const int ultimo = engine_->SqlEof(query) ? 0 : engine_->SqlGetIntFieldByName(query, S("Timer"), 0);
    engine_->SqlClose(query);
    return ultimo;
}

int TVornOmbrino::TickPosition()
{
    if (!engine_ || query_ < 0 || engine_->SqlEof(query_))
        return 0;
    return engine_->SqlGetIntFieldByName(query_, S("Timer"), 0);
}

void TVornOmbrino::SetTickPosition(int time)
{
    if (!engine_ || query_ < 0)
        return;
    // Play opens the archive anew, sets the mode itself and returns when the playback has ended,
    // so this call lasts as long.
    mode_ = omStop;
    Play(time);
}

void TVornOmbrino::Paint()
{
    if (picture_.isNull())
        return;
    try {
        vcl::TCanvas& canvas = *Canvas();
        QPoint corrente = mouse_;
        QPoint precedente = previousMouse_;
        if (Stretch) {
            canvas.StretchDraw(vcl::TRect{0, 0, width(), height()}, vcl::TBitmap(picture_));
            // Pointer positions are pixels of the recorded picture and have to shrink or grow with
            // it: x = 200 in a picture 800 wide lands at 100 on a control 400 wide.
            const auto scala = [&](QPoint p) {
                if (picture_.width() == 0 || picture_.height() == 0)
                    return p;
                return QPoint(p.x() * width() / picture_.width(), p.y() * height() / picture_.height());
            };
            corrente = scala(corrente);
            precedente = scala(precedente);
        } else {
            canvas.Draw(picLeft_, picTop_, vcl::TBitmap(picture_));
            corrente += QPoint(picLeft_, picTop_);
            precedente += QPoint(picLeft_, picTop_);
        }
        // Compares the unscaled positions, so resizing the control or dragging the picture does
        // not pass for a pointer move. Storing the new position makes the dotted track appear in
        // one paint per move.
        if (mouse_ != previousMouse_) {
            canvas.Pen().SetStyle(vcl::psDot);
            DrawLine(&canvas, precedente.x(), precedente.y(), corrente.x(), corrente.y());
            canvas.Pen().SetStyle(vcl::psSolid);
            previousMouse_ = mouse_;
            mouseImagePaints_ = 4;
        }
        DrawMouse(canvas, corrente.x(), corrente.y());
        if (!captionText_.IsEmpty())
            TextDraw(&canvas, captionText_,
                     vcl::TRect{caption_.left(), caption_.top(), caption_.right() + 1, caption_.bottom() + 1}, 0x554,
                     0, 0, 2, 2, false, 30, 0x808080, 0x20000000, 0);
    } catch (const std::exception&) {
        // Nothing more is painted.
        vornbase::TracciaEccezione("TVornOmbrino::Paint");
    }
}

// The click image is centred on the point, while the pointer image has its corner there. The click
// shows in a single drawing and the pointer in four after a move, as the flag and the counter are
// used up here.
void TVornOmbrino::DrawMouse(vcl::TCanvas& canvas, int x, int y)
{
    if (clicked_ && MouseClickImage != nullptr && MouseClickImage->Picture().Graphic() != nullptr) {
        const vcl::TGraphic& figura = *MouseClickImage->Picture().Graphic();
        canvas.Draw(x - figura.Width() / 2, y - figura.Height() / 2, figura);
        clicked_ = false;
    }
    if (mouseImagePaints_ > 0 && MouseImage != nullptr && MouseImage->Picture().Graphic() != nullptr) {
        canvas.Draw(x, y, *MouseImage->Picture().Graphic());
        --mouseImagePaints_;
    }
}

void TVornOmbrino::Click()
{
    // PushFrame stores this flag when there is no Frame; with one, the state of the left button
    // replaces it.
    clicked_ = true;
    vcl::TCustomControl::Click();
}

void TVornOmbrino::MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    dragging_ = button == vcl::mbLeft;
    dragFrom_ = QPoint(x, y);
    vcl::TCustomControl::MouseDown(button, shift, x, y);
}

void TVornOmbrino::MouseMove(vcl::TShiftState shift, int x, int y)
{
    if (dragging_) {
        SetPicLeft(picLeft_ + x - dragFrom_.x());
        SetPicTop(picTop_ + y - dragFrom_.y());
        // The next move is measured from here, since the picture has already followed this one.
        // The offsets matter when Stretch is off.
        dragFrom_ = QPoint(x, y);
    }
    vcl::TCustomControl::MouseMove(shift, x, y);
}

void TVornOmbrino::MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y)
{
    dragging_ = false;
    vcl::TCustomControl::MouseUp(button, shift, x, y);
}

}  // namespace condavero
