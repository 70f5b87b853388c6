#pragma once
// The video-lesson recorder and player: pictures of a window at a fixed interval, the pointer and its clicks, a
// narration and timed captions, stored as the rows of the table Frames of an engine archive file, and played back,
// exported or stamped from there.
#include "screen/platform/vcl/CustomControls.h"
#include "engine/VornBase/clsString.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <functional>
#include <memory>

namespace audio {
class TAudioDevice;
}
namespace ferrolo {
class clsArchivio;
}
namespace vcl {
class TTimer;
}

namespace condavero {

enum TOmbrinoMode { omStop, omPlaying, omRecording, omWaiting, omPausing, omRestarting, omExporting };

// Where the pointer is on the screen and whether its left button is down.
struct TOmbrinoPointer {
    QPoint Global;
    bool LeftDown = false;
};

using TShowFrameEvent = std::function<void(QObject* sender, int row, int rowCount)>;

class TVornOmbrino : public vcl::TCustomControl {
public:
    explicit TVornOmbrino(QWidget* parent);
    ~TVornOmbrino() override;

    const vornbase::clsString& Archive() const { return archive_; }
    // Every "/" becomes "\".
    void SetArchive(const vornbase::clsString& fileName);
    QWidget* Frame = nullptr;
    // Milliseconds between two captures; Record refuses anything below 1.
    int Interval = 0;
    int Quality = 75;
    bool Stretch = false;
    int PicTop() const { return picTop_; }
    int PicLeft() const { return picLeft_; }
    void SetPicTop(int top);
    void SetPicLeft(int left);
    vcl::TImage* MouseImage = nullptr;
    vcl::TImage* MouseClickImage = nullptr;
    vornbase::clsString ExportTo;
    TOmbrinoMode Mode() const { return mode_; }
    // Writing starts what the mode asks from stop or waiting: playing, recording or exporting.
    void SetMode(TOmbrinoMode mode);
    int TickLast() { return GetTickLast(); }
    int TickPosition();
    void SetTickPosition(int time);
    vornbase::clsString Code;
    vornbase::clsString Type;
    int Key;

    TShowFrameEvent OnShowFrame;
    vcl::TNotifyEvent OnStartPlaying;
    vcl::TNotifyEvent OnStopPlaying;
    vcl::TNotifyEvent OnStartRecording;
    vcl::TNotifyEvent OnStopRecording;

    // What the recorder reads from outside; tests put their own in place.
    std::function<std::int64_t()> Clock;
    std::function<void(int milliseconds)> Sleep;
    std::function<TOmbrinoPointer()> Pointer;
    std::function<std::unique_ptr<audio::TAudioDevice>()> AudioFactory;

    // Why the last Open failed; empty when it did not.
    const vornbase::clsString& LastError() const { return lastError_; }

    bool Open(bool recording, bool openExisting, bool unused = false);
    bool Record();
    bool Play(int startTime);
    bool ExportFrames(const vornbase::clsString& prefix);
    // The row index written, -1 without an archive.
    int PushFrame(int timer, bool pointerOnly, const vornbase::clsString& text = vornbase::clsString(), int x = 0,
                  int y = 0, int w = 0, int h = 0, int txtStart = 0, int txtTicks = 0);
    void ShowFrame(int time, const vornbase::clsString& exportName = vornbase::clsString());
    void CloseAudio(bool save);
    void CloseOutput();
    void CloseInput();
    bool ReplaceAudio(const vornbase::clsString& fileName);
    bool ExportAudio(const vornbase::clsString& fileName);
    void PauseAudio();
    void StopMediaPlayer();
    bool SetCodeAndType(const vornbase::clsString& fileName, const vornbase::clsString& code,
                        const vornbase::clsString& type);
    int GetTickLast();
    bool LoadImageA(const vornbase::clsString& type);
    bool LoadAudio();
    // One tick of the capture timer.
    void RecordOnTimerExecute();

    // The picture on show; null when there is none.
    const QImage& Picture() const { return picture_; }
    bool Recording() const;

protected:
    void Paint() override;
    void DrawMouse(vcl::TCanvas& canvas, int x, int y);
    void Click() override;
    void MouseDown(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;
    void MouseMove(vcl::TShiftState shift, int x, int y) override;
    void MouseUp(vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) override;

private:
    bool OpenAudio();
    int CheckPausing(TOmbrinoMode back);
    bool Capture(vornbase::clsString& bytes);
    vornbase::clsString ReadFrameBytes(int row);
    bool MoveToAudioRow();
    void WriteAudioRow(const vornbase::clsString& bytes);
    bool FileExists() const;
    void NewAudioFile();
    void DropAudioFile();
    audio::TAudioDevice* Device();

    vornbase::clsString archive_;
    std::unique_ptr<ferrolo::clsArchivio> engine_;
    int query_ = -1;
    TOmbrinoMode mode_ = omWaiting;
    int picTop_ = 0;
    int picLeft_ = 0;
    QImage picture_;
    vornbase::clsString lastPicture_;
    int lastPictureRow_ = -1;
    int audioRow_ = -1;
    QString audioFile_;
    bool audioRecording_ = false;
    QRect caption_;
    int captionFrom_ = 0;
    int captionTo_ = 0;
    QPoint mouse_{-1, -1};
    QPoint previousMouse_{-1, -1};
    bool clicked_ = false;
    int mouseImagePaints_ = 0;
    std::int64_t startTime_ = 0;
    std::int64_t pausedTime_ = 0;
    std::int64_t pauseStart_ = -1;
    vornbase::clsString captionText_;
    QPoint dragFrom_;
    bool dragging_ = false;
    std::unique_ptr<vcl::TTimer> timer_;
    std::unique_ptr<audio::TAudioDevice> device_;
    vornbase::clsString lastError_;
};

}  // namespace condavero
