#include "screen/controls/VornOmbrino.h"

#include "engine/VornBase/clsString.h"
#include "engine/VornFerrolo/archive/FerroloKeys.h"
#include "engine/VornFerrolo/archive/clsArchivio.h"
#include "screen/platform/audio/Audio.h"
#include "screen/platform/vcl/CustomControls.h"
#include "screen/platform/vcl/TCanvas.h"
#include "tests/support/GuiTest.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMediaDevices>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace condavero {
namespace {

using vornbase::clsString;

// Records silence of the length the test's clock says and plays nothing; keeps where each playback started and
// tells the position from the test's clock.
class TSilentAudio : public audio::TAudioDevice {
public:
    TSilentAudio(const std::int64_t& clock, std::vector<int>& played) : clock_(clock), played_(played) {}

    bool StartRecording(const QString& fileName) override
    {
        file_ = fileName;
        since_ = clock_;
        recording_ = true;
        return true;
    }
    bool StopRecording() override
    {
        if (!recording_)
            return false;
        recording_ = false;
        QFile file(file_);
        const qint64 bytes = (clock_ - since_ - paused_) * audio::kBytesPerSecond / 1000 / 2 * 2;
        if (!file.open(QIODevice::Append) || file.write(QByteArray(bytes, '\0')) != bytes)
            return false;
        file.close();
        return audio::CompleteWav(file_);
    }
    bool Play(const QString& fileName, int positionMs) override
    {
        if (!QFileInfo::exists(fileName))
            return false;
        played_.push_back(positionMs);
        from_ = positionMs;
        since_ = clock_;
        paused_ = 0;
        playing_ = true;
        return true;
    }
    void Pause() override
    {
        pausedAt_ = clock_;
        paused = true;
    }
    void Resume() override
    {
        if (paused)
            paused_ += clock_ - pausedAt_;
        paused = false;
    }
    void Stop() override
    {
        if (recording_)
            StopRecording();
        playing_ = false;
    }
    bool Recording() const override { return recording_; }
    bool Playing() const override { return playing_; }
    bool Paused() const override { return paused; }
    int PositionMs() const override
    {
        const std::int64_t held = paused ? clock_ - pausedAt_ : 0;
        return playing_ ? from_ + static_cast<int>(clock_ - since_ - paused_ - held) : from_;
    }

    bool paused = false;

private:
    const std::int64_t& clock_;
    std::vector<int>& played_;
    QString file_;
    std::int64_t since_ = 0;
    std::int64_t pausedAt_ = 0;
    std::int64_t paused_ = 0;
    int from_ = 0;
    bool recording_ = false;
    bool playing_ = false;
};

struct Riga {
    int Timer;
    std::string Type;
    bool HasFrame;
    int Linked;
    int MouseX;
};

// A square picture of one colour.
void Segno(vcl::TImage& image, vcl::TColor colour, int side)
{
    image.Picture().Bitmap().SetSize(side, side);
    image.Picture().Bitmap().Canvas().Brush().SetColor(colour);
    image.Picture().Bitmap().Canvas().FillRect(vcl::TRect{0, 0, side, side});
}

void Mouse(QWidget* widget, QEvent::Type type, Qt::MouseButtons held, QPoint at)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

bool Rosso(QRgb pixel)
{
    return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

class OmbrinoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cartella.isValid());
        finestra.setText(QStringLiteral("Lezione uno"));
        finestra.setStyleSheet(QStringLiteral("background: white; color: black"));
        finestra.resize(120, 80);
        finestra.show();
        ombrino.resize(200, 150);
        ombrino.Frame = &finestra;
        ombrino.Interval = 100;
        ombrino.SetArchive(File("lezione.qfa"));
        ombrino.Clock = [this] { return orologio; };
        ombrino.Sleep = [this](int ms) { orologio += ms; };
        ombrino.Pointer = [this] { return TOmbrinoPointer{finestra.mapToGlobal(puntatore), premuto}; };
        ombrino.AudioFactory = [this] { return std::make_unique<TSilentAudio>(orologio, suonati); };
    }

    clsString File(const char* name) const { return clsString(cartella.filePath(QString::fromLatin1(name)).toLocal8Bit().constData()); }

    // A recording with a capture at each of the times, then stopped.
    void Registra(const std::vector<int>& tempi)
    {
        orologio = 0;
        ombrino.SetMode(omRecording);
        ASSERT_EQ(ombrino.Mode(), omRecording);
        for (int tempo : tempi) {
            orologio = tempo;
            ombrino.RecordOnTimerExecute();
        }
        ombrino.SetMode(omStop);
        ombrino.RecordOnTimerExecute();
        ASSERT_EQ(ombrino.Mode(), omWaiting);
    }

    std::vector<Riga> Righe()
    {
        ferrolo::clsArchivio archivio;
        ferrolo::clsArchivio::clsLoadArchive opzioni;
        opzioni.key = ombrino.Key;
        std::vector<Riga> righe;
        if (archivio.LoadArchive(clsString(ombrino.Archive().SystemPath().c_str()), opzioni) != 1)
            return righe;
        const int q = archivio.SqlQuery(clsString("select * from Frames order by Timer,idFrame"), false, clsString());
        for (archivio.SqlFirst(q); !archivio.SqlEof(q); archivio.SqlNext(q))
            righe.push_back({archivio.SqlGetIntFieldByName(q, clsString("Timer"), 0),
                             archivio.SqlGetTextFieldByName(q, clsString("Type"), 0).ToStdString(),
                             !archivio.SqlGetTextFieldByName(q, clsString("Frame"), 0).IsEmpty(),
                             archivio.SqlGetIntFieldByName(q, clsString("LinkedFrame"), 0),
                             archivio.SqlGetIntFieldByName(q, clsString("MouseX"), 0)});
        return righe;
    }

    QTemporaryDir cartella;
    QLabel finestra;
    TVornOmbrino ombrino{nullptr};
    std::int64_t orologio = 0;
    QPoint puntatore{10, 20};
    bool premuto = false;
    std::vector<int> suonati;
};

TEST_F(OmbrinoTest, AnUnchangedWindowIsStoredOnceAndShownForBothRows)
{
    Registra({100, 200});
    const std::vector<Riga> righe = Righe();
    ASSERT_EQ(righe.size(), 4u);
    EXPECT_EQ(righe[0].Type, "wav") << "the narration at time 0";
    EXPECT_TRUE(righe[0].HasFrame);
    EXPECT_EQ(righe[1].Type, "mou");
    EXPECT_EQ(righe[1].Timer, 1);
    EXPECT_EQ(righe[2].Type, "jpg");
    EXPECT_TRUE(righe[2].HasFrame);
    EXPECT_EQ(righe[2].Linked, 2);
    EXPECT_EQ(righe[2].MouseX, 10);
    EXPECT_EQ(righe[3].Type, "jpg");
    EXPECT_FALSE(righe[3].HasFrame) << "the same picture is not stored again";
    EXPECT_EQ(righe[3].Linked, 2);

    std::vector<QImage> mostrate;
    ombrino.OnShowFrame = [&](QObject*, int, int) { mostrate.push_back(ombrino.Picture()); };
    ASSERT_TRUE(ombrino.Play(0));
    ASSERT_EQ(mostrate.size(), 4u);
    const QImage ultima = ombrino.Picture();
    EXPECT_FALSE(ultima.isNull());
    EXPECT_EQ(mostrate[3], ultima.convertToFormat(mostrate[3].format())) << "the linked row shows the first picture";
    EXPECT_EQ(ultima.size(), finestra.size());
}

TEST_F(OmbrinoTest, WithoutASoundInputThePicturesAreRecordedWithoutNarration)
{
    if (!QMediaDevices::defaultAudioInput().isNull())
        GTEST_SKIP() << "questa macchina ha un ingresso audio";
    ombrino.AudioFactory = [] { return audio::CreateAudioDevice(); };
    Registra({100});
    const std::vector<Riga> righe = Righe();
    ASSERT_EQ(righe.size(), 3u);
    EXPECT_EQ(righe[0].Type, "mou");
    EXPECT_FALSE(righe[0].HasFrame);
    EXPECT_EQ(righe[2].Type, "jpg");
    EXPECT_TRUE(ombrino.Play(0));
    EXPECT_FALSE(ombrino.Picture().isNull());
}

TEST_F(OmbrinoTest, PausesAreLeftOutOfTheTimes)
{
    orologio = 1000;
    ombrino.SetMode(omRecording);
    const auto tick = [&](std::int64_t tempo) {
        orologio = tempo;
        ombrino.RecordOnTimerExecute();
    };
    tick(1500);
    ombrino.SetMode(omPausing);
    tick(2000);
    tick(4000);
    ombrino.SetMode(omRestarting);
    tick(7000);
    EXPECT_EQ(ombrino.Mode(), omRecording);
    tick(7500);
    ombrino.SetMode(omPausing);
    tick(8000);
    ombrino.SetMode(omRestarting);
    tick(10000);
    tick(10500);
    ombrino.SetMode(omStop);
    tick(10600);
    std::vector<int> tempi;
    for (const Riga& riga : Righe())
        tempi.push_back(riga.Timer);
    EXPECT_EQ(tempi, (std::vector<int>{0, 1, 500, 1500, 2500}));
    ASSERT_TRUE(ombrino.Open(false, true));
    EXPECT_EQ(ombrino.TickLast(), 2500);
}

TEST_F(OmbrinoTest, TheModeStartsOnlyFromRestAndEndsWaiting)
{
    ombrino.SetMode(omPlaying);
    EXPECT_EQ(ombrino.Mode(), omStop) << "no recording to play";
    EXPECT_FALSE(QFileInfo::exists(QString::fromLocal8Bit(ombrino.Archive().SystemPath().c_str())));

    Registra({100, 200, 300});
    int avvii = 0;
    ombrino.OnStartPlaying = [&](QObject*) { ++avvii; };
    ombrino.OnShowFrame = [&](QObject*, int, int) {
        ombrino.SetMode(omPlaying);
        EXPECT_EQ(ombrino.Mode(), omPlaying);
    };
    ombrino.SetMode(omPlaying);
    EXPECT_EQ(avvii, 1);
    EXPECT_EQ(ombrino.Mode(), omWaiting);
}

TEST_F(OmbrinoTest, APositionSkipsTheEarlierRowsAndStartsTheSoundThere)
{
    Registra({10000, 20000, 30000, 40000});
    ASSERT_TRUE(ombrino.Open(false, true));
    std::vector<int> mostrati;
    ombrino.OnShowFrame = [&](QObject*, int tempo, int ultimo) {
        mostrati.push_back(tempo);
        EXPECT_EQ(ultimo, 40000);
    };
    suonati.clear();
    ombrino.SetTickPosition(30000);
    EXPECT_EQ(mostrati, (std::vector<int>{30000, 40000}));
    EXPECT_EQ(suonati, (std::vector<int>{0, 30000})) << "the narration loads at 0, then plays from 30 s";
    EXPECT_EQ(ombrino.Mode(), omWaiting);
}

TEST_F(OmbrinoTest, ExportWritesTheNarrationAndThePicturesByRow)
{
    Registra({100, 200});
    ASSERT_TRUE(QDir(cartella.path()).mkpath(QStringLiteral("out")));
    vcl::TImage segno(nullptr);
    Segno(segno, vcl::clRed, 8);
    ombrino.MouseImage = &segno;
    ASSERT_TRUE(ombrino.ExportFrames(File("out/lesson")));
    QStringList scritti = QDir(cartella.filePath(QStringLiteral("out"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(scritti, (QStringList{QStringLiteral("lesson_000000.wav"), QStringLiteral("lesson_000002.jpg"),
                                    QStringLiteral("lesson_000003.jpg")}));
    EXPECT_EQ(ombrino.Mode(), omWaiting);
    QImage figura(cartella.filePath(QStringLiteral("out/lesson_000002.jpg")));
    EXPECT_EQ(figura.size(), finestra.size());
    EXPECT_TRUE(Rosso(figura.pixel(puntatore + QPoint(4, 4)))) << "the pointer drawn where it was";
    EXPECT_FALSE(Rosso(figura.pixel(puntatore + QPoint(20, 4))));

    // A machine that cannot play the narration still exports it.
    TVornOmbrino muto(nullptr);
    muto.SetArchive(ombrino.Archive());
    muto.AudioFactory = [] { return std::unique_ptr<audio::TAudioDevice>(); };
    ASSERT_TRUE(QDir(cartella.path()).mkpath(QStringLiteral("muto")));
    ASSERT_TRUE(muto.ExportFrames(File("muto/lesson")));
    QFile prima(cartella.filePath(QStringLiteral("out/lesson_000000.wav")));
    QFile seconda(cartella.filePath(QStringLiteral("muto/lesson_000000.wav")));
    ASSERT_TRUE(prima.open(QIODevice::ReadOnly));
    ASSERT_TRUE(seconda.open(QIODevice::ReadOnly));
    EXPECT_EQ(seconda.readAll(), prima.readAll());
}

TEST_F(OmbrinoTest, ACaptionShowsOnlyWithinItsSpan)
{
    Registra({500, 1000, 2000, 4000});
    {
        ferrolo::clsArchivio archivio;
        ferrolo::clsArchivio::clsLoadArchive opzioni;
        opzioni.key = ombrino.Key;
        ASSERT_EQ(archivio.LoadArchive(clsString(ombrino.Archive().SystemPath().c_str()), opzioni), 1);
        ASSERT_TRUE(archivio.SqlExecute(clsString("update Frames set Type='txt',X=5,Y=5,W=60,H=20,TxtStart=1000,"
                                                  "TxtTicks=2000,Text='Benvenuti' where Timer=1000"),
                                        false));
        ASSERT_TRUE(archivio.SqlExecute(clsString("update Frames set Text='Benvenuti' where Timer>1000"), false));
        ASSERT_EQ(archivio.SaveToCurrentFile(false, false), 1);
    }
    // Dark pixels along the caption's top edge, on the white picture.
    const auto didascalia = [&] {
        const QImage schermo = ombrino.grab().toImage();
        int scuri = 0;
        for (int x = 10; x < 60; ++x)
            scuri += qGray(schermo.pixel(x, 5)) < 100 ? 1 : 0;
        return scuri > 30;
    };
    std::vector<std::pair<int, bool>> visti;
    int precedente = -1;
    ombrino.OnShowFrame = [&](QObject*, int tempo, int) {
        if (precedente >= 0)
            visti.emplace_back(precedente, didascalia());
        precedente = tempo;
    };
    ASSERT_TRUE(ombrino.Play(0));
    visti.emplace_back(precedente, didascalia());
    EXPECT_EQ(visti, (std::vector<std::pair<int, bool>>{
                         {0, false}, {1, false}, {500, false}, {1000, true}, {2000, true}, {4000, false}}));
}

TEST_F(OmbrinoTest, CodeAndTypeAreStampedWithABackupOfTheOldFile)
{
    Registra({100});
    const QString nome = QString::fromLocal8Bit(ombrino.Archive().SystemPath().c_str());
    const int prima = static_cast<int>(QDir(cartella.path()).entryList(QDir::Files).size());
    ombrino.Code = clsString("ALTRO");
    ASSERT_TRUE(ombrino.SetCodeAndType(File("lezione.qfa"), clsString(), clsString("base")));
    ombrino.Code = clsString("ALTRO");
    ASSERT_TRUE(ombrino.Open(false, true));
    EXPECT_EQ(ombrino.Code.ToStdString(), ferrolo::keys::LessonCode().ToStdString()) << "an empty code keeps the stored one";
    EXPECT_EQ(ombrino.Type.ToStdString(), "base");
    ombrino.CloseInput();
    ASSERT_TRUE(ombrino.SetCodeAndType(File("lezione.qfa"), clsString("LEZ"), clsString()));
    ASSERT_TRUE(ombrino.Open(false, true));
    EXPECT_EQ(ombrino.Code.ToStdString(), "LEZ");
    EXPECT_EQ(ombrino.Type.ToStdString(), "base");
    ombrino.CloseInput();
    EXPECT_EQ(static_cast<int>(QDir(cartella.path()).entryList(QDir::Files).size()), prima + 2)
        << "each stamp keeps the old file";
    EXPECT_TRUE(QFileInfo::exists(nome));
}

TEST_F(OmbrinoTest, AReplacedNarrationIsExportedByteForByteAndRowsSurviveAReopening)
{
    Registra({100, 200});
    const std::vector<Riga> prima = Righe();
    QByteArray suono = audio::WavHeader(4000);
    for (int i = 0; i < 4000; ++i)
        suono.append(static_cast<char>(i * 7));
    QFile file(cartella.filePath(QStringLiteral("voce.wav")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(suono);
    file.close();
    ASSERT_TRUE(ombrino.ReplaceAudio(File("voce.wav")));
    ombrino.CloseInput();
    ASSERT_TRUE(ombrino.ExportAudio(File("copia.wav")));
    QFile copia(cartella.filePath(QStringLiteral("copia.wav")));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), suono);
    const std::vector<Riga> dopo = Righe();
    ASSERT_EQ(dopo.size(), prima.size());
    for (std::size_t i = 0; i < dopo.size(); ++i) {
        EXPECT_EQ(dopo[i].Timer, prima[i].Timer);
        EXPECT_EQ(dopo[i].Type, prima[i].Type);
        EXPECT_EQ(dopo[i].Linked, prima[i].Linked);
    }

    // Played from the reopened file: every row, each at its time.
    std::vector<int> tempi;
    for (const Riga& riga : prima)
        tempi.push_back(riga.Timer);
    std::vector<int> mostrati;
    std::vector<std::int64_t> orari;
    ombrino.OnShowFrame = [&](QObject*, int tempo, int) {
        mostrati.push_back(tempo);
        orari.push_back(orologio);
    };
    orologio = 50000;
    ASSERT_TRUE(ombrino.Play(0));
    EXPECT_EQ(mostrati, tempi);
    ASSERT_EQ(orari.size(), tempi.size());
    for (std::size_t i = 0; i < tempi.size(); ++i)
        EXPECT_EQ(orari[i] - 50000, tempi[i]) << "row " << i << " shown on time";
}

TEST_F(OmbrinoTest, MissingOrDamagedFilesAreRefusedAndLeftAlone)
{
    EXPECT_EQ(ombrino.PushFrame(5, false), -1) << "no archive";
    EXPECT_EQ(ombrino.GetTickLast(), 0);
    EXPECT_EQ(ombrino.TickPosition(), 0);
    const QString nome = QString::fromLocal8Bit(ombrino.Archive().SystemPath().c_str());
    ombrino.Interval = 0;
    EXPECT_FALSE(ombrino.Record());
    EXPECT_FALSE(QFileInfo::exists(nome));
    for (const auto& prova : std::vector<std::function<bool()>>{
             [&] { return ombrino.Play(0); }, [&] { return ombrino.ExportFrames(File("x")); },
             [&] { return ombrino.ReplaceAudio(File("x.wav")); }, [&] { return ombrino.ExportAudio(File("x.wav")); }})
        EXPECT_FALSE(prova());
    EXPECT_FALSE(QFileInfo::exists(nome)) << "nothing created";

    ombrino.Interval = 100;
    Registra({100});
    QFile file(nome);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray intero = file.readAll();
    file.resize(intero.size() / 2);
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray troncato = file.readAll();
    file.close();
    EXPECT_FALSE(ombrino.Open(false, true));
    EXPECT_FALSE(ombrino.LastError().IsEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), troncato) << "the damaged file stays as it was";
}

TEST_F(OmbrinoTest, AFrameThatUnpacksBeyond64MiBIsNotUnpacked)
{
    Registra({100});
    const auto narrazione = [&](int bytes) {
        QByteArray dati(bytes, '\0');
        for (int i = 0; i < (1 << 20); ++i)
            dati[i] = static_cast<char>((i * 2654435761U) >> 13);
        clsString testo;
        testo.Assign(static_cast<int>(dati.size()), dati.constData());
        testo.CompressLZ(false, 9, 2);
        ferrolo::clsArchivio archivio;
        ferrolo::clsArchivio::clsLoadArchive opzioni;
        opzioni.key = ombrino.Key;
        ASSERT_EQ(archivio.LoadArchive(clsString(ombrino.Archive().SystemPath().c_str()), opzioni), 1);
        const int q = archivio.SqlQuery(clsString("select * from Frames where Timer=0"), false, clsString());
        archivio.SqlSetTextFieldByName(q, clsString("Frame"), testo, 0);
        ASSERT_EQ(archivio.SaveToCurrentFile(false, false), 1);
    };
    narrazione(64 * 1024 * 1024);
    EXPECT_TRUE(ombrino.ExportAudio(File("ammessa.wav")));
    ombrino.CloseInput();
    narrazione(64 * 1024 * 1024 + 1);
    EXPECT_FALSE(ombrino.ExportAudio(File("rifiutata.wav")));
    EXPECT_FALSE(QFileInfo::exists(cartella.filePath(QStringLiteral("rifiutata.wav"))));
}

TEST_F(OmbrinoTest, StretchedPlaybackScalesThePointer)
{
    finestra.resize(640, 400);
    puntatore = QPoint(200, 100);
    Registra({100});
    ombrino.resize(320, 200);
    ombrino.Stretch = true;
    vcl::TImage segno(nullptr);
    segno.Picture().Bitmap().SetSize(4, 4);
    segno.Picture().Bitmap().Canvas().Brush().SetColor(vcl::clRed);
    segno.Picture().Bitmap().Canvas().FillRect(vcl::TRect{0, 0, 4, 4});
    ombrino.MouseImage = &segno;
    ASSERT_TRUE(ombrino.Play(0));
    const QImage schermo = ombrino.grab().toImage();
    EXPECT_EQ(QColor(schermo.pixel(101, 51)), QColor(Qt::red)) << "the pointer at half its place";
    EXPECT_NE(QColor(schermo.pixel(201, 101)), QColor(Qt::red));
}

TEST_F(OmbrinoTest, ThePointerLeavesADottedPathAndShowsItsPictureForFourPaintings)
{
    orologio = 0;
    ombrino.SetMode(omRecording);
    orologio = 100;
    ombrino.RecordOnTimerExecute();
    puntatore = QPoint(90, 20);
    orologio = 200;
    ombrino.RecordOnTimerExecute();
    ombrino.SetMode(omStop);
    ombrino.RecordOnTimerExecute();
    vcl::TImage segno(nullptr);
    Segno(segno, vcl::clRed, 4);
    ombrino.MouseImage = &segno;
    // Each row painted before the next one shows.
    ombrino.OnShowFrame = [&](QObject*, int, int) { ombrino.grab(); };
    ASSERT_TRUE(ombrino.Play(0));

    std::vector<QImage> schermi{QImage(support::Grab(&ombrino, QStringLiteral("ombrino-pointer")))};
    for (int i = 1; i < 5; ++i)
        schermi.push_back(ombrino.grab().toImage());
    const auto punti = [](const QImage& schermo) {
        int scuri = 0;
        for (int x = 15; x <= 85; ++x)
            scuri += qGray(schermo.pixel(x, 20)) < 100 ? 1 : 0;
        return scuri;
    };
    EXPECT_GT(punti(schermi[0]), 10) << "the path from (10, 20) to (90, 20)";
    EXPECT_LT(punti(schermi[0]), 60) << "dotted, not solid";
    EXPECT_EQ(punti(schermi[1]), 0) << "drawn once, when the pointer moved";
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Rosso(schermi[static_cast<std::size_t>(i)].pixel(91, 21))) << "painting " << i;
    EXPECT_FALSE(Rosso(schermi[4].pixel(91, 21)));
}

TEST_F(OmbrinoTest, AClickShowsItsPictureOnceAndADragPansThePicture)
{
    premuto = true;
    Registra({100});
    vcl::TImage clic(nullptr);
    Segno(clic, vcl::clBlue, 8);
    ombrino.MouseClickImage = &clic;
    ombrino.SetPicLeft(30);
    ombrino.SetPicTop(20);
    ASSERT_TRUE(ombrino.Play(0));
    const auto blu = [&](QPoint punto) {
        return QColor(ombrino.grab().toImage().pixel(punto + QPoint(-3, -3))) == QColor(Qt::blue);
    };
    EXPECT_TRUE(blu(puntatore + QPoint(30, 20))) << "centred on the pointer, moved with the picture";
    EXPECT_FALSE(blu(puntatore + QPoint(30, 20))) << "once";
    const QImage schermo = ombrino.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage figura = ombrino.Picture().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(schermo.copy(QRect(QPoint(30, 20), figura.size())), figura) << "the picture at its offset";

    ombrino.show();
    Mouse(&ombrino, QEvent::MouseButtonPress, Qt::LeftButton, {100, 100});
    Mouse(&ombrino, QEvent::MouseMove, Qt::LeftButton, {110, 105});
    Mouse(&ombrino, QEvent::MouseMove, Qt::LeftButton, {105, 115});
    Mouse(&ombrino, QEvent::MouseButtonRelease, Qt::NoButton, {105, 115});
    Mouse(&ombrino, QEvent::MouseMove, Qt::NoButton, {150, 140});
    EXPECT_EQ(ombrino.PicLeft(), 35);
    EXPECT_EQ(ombrino.PicTop(), 35);
    EXPECT_TRUE(blu(puntatore + QPoint(35, 35))) << "the click on the control shows the picture again";
}

}  // namespace
}  // namespace condavero
