/*
 * Checks the picture helpers by drawing on small QImages and reading back pixels whose colour
 * depends on where the picture landed. Metafile tests write their input into a QTemporaryDir, pass
 * the path and check the returned value, the pixels or the thrown std::runtime_error. Inner scopes
 * set the order: a file is closed before a helper opens it by name, and a canvas is gone before
 * its image is read. Other tests cover tiling, one-bit bitmaps, images loaded from a string of
 * bytes, and widget captures.
 */
#include "screen/controls/Pictures.h"

#include "screen/platform/vcl/TCanvas.h"
#include "engine/VornBase/clsString.h"
#include "tests/screen/controls/DrawingSurface.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

using drawingtest::SmallEmf;
using drawingtest::SmallWmf;
using vornbase::clsString;

namespace {

// Passes the length with the pointer, since encoded images contain zero bytes at which a plain C
// string would end.
clsString Bytes(const QByteArray& data)
{
    clsString text;
    text.AssignBytes(data.constData(), static_cast<int>(data.size()));
    return text;
}

QByteArray Encoded(const char* format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

} // namespace

TEST(Pictures, DrawMetaFileStretchesAnEmf)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("logo.emf"));
    {
        // Leaving the block closes the file and flushes QFile's buffer; without that the reader
        // could find it empty or cut short.
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SmallEmf());
    }
    QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    {
        vcl::TCanvas canvas(&target);
        EXPECT_EQ(condavero::DrawMetaFile(&canvas, clsString(name.toUtf8().constData()), vcl::Rect(0, 0, 200, 200)), 1);
    }
    EXPECT_EQ(target.pixelColor(100, 100), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(3, 3), QColor(Qt::white));
}

TEST(Pictures, DrawMetaFileStretchesAWmfAndRefusesWhatIsNoMetafile)
{
    QTemporaryDir dir;
    const auto scrivi = [&dir](const char* nome, const QByteArray& bytes) {
        const QString name = dir.filePath(QString::fromLatin1(nome));
        QFile file(name);
        // EXPECT_TRUE, because ASSERT_TRUE returns without a value and does not compile in a
        // lambda that returns a string. The local file closes on return, before the caller uses
        // the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return clsString(name.toUtf8().constData());
    };
    QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    {
        vcl::TCanvas canvas(&target);
        EXPECT_EQ(condavero::DrawMetaFile(&canvas, scrivi("logo.wmf", SmallWmf()), vcl::Rect(0, 0, 200, 200)), 1);
    }
    // The drawing's own extent is stretched over the rectangle.
    EXPECT_EQ(target.pixelColor(100, 100), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(100, 12), QColor(Qt::red));

    QByteArray troncato = SmallWmf();
    // The first 40 bytes are those of a good file, so this case is refused for what is cut off,
    // not for how it begins.
    troncato.truncate(40);
    for (const auto& [nome, bytes] : {std::pair{"testo.wmf", QByteArray("non un metafile, solo testo qualsiasi")},
                                      std::pair{"troncato.wmf", troncato}}) {
        vcl::TCanvas canvas(&target);
        EXPECT_THROW(condavero::DrawMetaFile(&canvas, scrivi(nome, bytes), vcl::Rect(0, 0, 10, 10)),
                     std::runtime_error)
            << nome;
    }
    vcl::TBitmap bitmap;
    condavero::LoadMetaFile(scrivi("logo.wmf", SmallWmf()), bitmap);
    EXPECT_NEAR(bitmap.Width(), 66, 1);
    EXPECT_EQ(bitmap.Image().pixelColor(bitmap.Width() / 2, bitmap.Height() / 2), QColor(Qt::red));
}

TEST(Pictures, LoadMetaFileGivesABitmapOfTheFrameSize)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("logo.emf"));
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SmallEmf());
    }
    vcl::TBitmap bitmap;
    // 26.45 / 25.4 * 96 is 99.97, so the expected 99 means the fraction is dropped, not rounded.
    condavero::LoadMetaFile(clsString(name.toUtf8().constData()), bitmap);
    // 26.45 mm at 96 dpi
    EXPECT_EQ(bitmap.Width(), 99);
    EXPECT_EQ(bitmap.Image().pixelColor(50, 50), QColor(Qt::red));
}

TEST(Pictures, PaintPictureAlignsToThePictureSize)
{
    QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    vcl::TPicture picture;
    picture.Bitmap().SetSize(50, 40);
    picture.Bitmap().Canvas().Brush().SetColor(vcl::clRed);
    picture.Bitmap().Canvas().FillRect(vcl::Rect(0, 0, 50, 40));
    {
        QPainter painter(&target);
        // Copies start at multiples of the picture size, 50 by 40. The last start at or before the
        // clip's corner (130, 70) is 2 * 50 = 100 and 1 * 40 = 40. That single copy covers x 100
        // to 149, so x 140 turns red and x 155 does not.
        painter.setClipRect(QRect(130, 70, 100, 100));
        vcl::TCanvas canvas(&painter);
        condavero::PaintPicture(&picture, &canvas, false);
    }
    // Drawn once at (100, 40): only its part inside the clip shows.
    EXPECT_EQ(target.pixelColor(140, 75), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(155, 75), QColor(Qt::white));
    {
        QPainter painter(&target);
        painter.setClipRect(QRect(130, 70, 100, 100));
        vcl::TCanvas canvas(&painter);
        condavero::PaintPicture(&picture, &canvas, true);
    }
    // When tiled, copies reach the clip's last pixel, 130 + 99 = 229 and 70 + 99 = 169; x 240 lies
    // outside it and stays white.
    EXPECT_EQ(target.pixelColor(229, 169), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(240, 75), QColor(Qt::white));
    vcl::TPicture empty;
    vcl::TCanvas canvas(&target);
    // A picture without a bitmap and a null picture must both be accepted; the check is that
    // neither call fails.
    condavero::PaintPicture(&empty, &canvas, true);
    condavero::StretchPaintPicture(nullptr, &canvas);
}

TEST(Pictures, PixelStretchBitmapFillsZeroBits)
{
    QImage bitmap(8, 1, QImage::Format_Mono);
    bitmap.setColor(0, qRgb(0, 0, 0));
    bitmap.setColor(1, qRgb(255, 255, 255));
    // Format_Mono keeps the leftmost pixel in the highest bit, so 0x0F is four zero bits, then
    // four ones. Stretched from 8 to 80 pixels each bit is 10 wide: the zeros cover x 0 to 39, the
    // ones x 40 to 79, and the last row is y 9.
    bitmap.scanLine(0)[0] = 0x0F;
    QImage target(100, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    {
        vcl::TCanvas canvas(&target);
        condavero::PixelStretchBitmap(&canvas, bitmap, 0, 0, 80, 10);
    }
    EXPECT_EQ(target.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(target.pixelColor(39, 9), QColor(Qt::black));
    EXPECT_EQ(target.pixelColor(45, 5), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(5, 15), QColor(Qt::white));
}

TEST(Pictures, LoadImageKnowsBmpAndJpegOnly)
{
    const auto bmp = condavero::LoadImageA(Bytes(Encoded("BMP")));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Width(), 4);
    const auto jpeg = condavero::LoadImageA(Bytes(Encoded("JPG")));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->Height(), 3);
    EXPECT_EQ(condavero::LoadImageA(Bytes(Encoded("PNG"))), nullptr);
    EXPECT_EQ(condavero::LoadImageA(clsString("GIF89a")), nullptr);
    EXPECT_EQ(condavero::LoadImageA(clsString()), nullptr);
    // Null means that the format was not recognised. Bytes that begin like a BMP but cannot be
    // decoded give an object that is Empty, so a caller has to test for both.
    const auto broken = condavero::LoadImageA(clsString("BMxx"));
    ASSERT_NE(broken, nullptr);
    EXPECT_TRUE(broken->Empty());
}

TEST(Pictures, AMissingMetafileAndADamagedWmfAreRefused)
{
    QTemporaryDir dir;
    QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
    vcl::TCanvas canvas(&target);
    const QString missing = dir.filePath(QStringLiteral("manca.emf"));
    EXPECT_THROW(condavero::DrawMetaFile(&canvas, clsString(missing.toUtf8().constData()), vcl::Rect(0, 0, 10, 10)),
                 std::runtime_error);
    const QString wmf = dir.filePath(QStringLiteral("vecchio.wmf"));
    {
        QFile file(wmf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(200, '\0'));
    }
    EXPECT_THROW(condavero::DrawMetaFile(&canvas, clsString(wmf.toUtf8().constData()), vcl::Rect(0, 0, 10, 10)),
                 std::runtime_error);
}

// A metafile is read up to its bound of bytes, 32 MiB, and refused by its size one byte past it (files of zeros,
// sparse: no metafile either way).
TEST(Pictures, AMetafileIsReadUpToItsBoundOfBytesNotOneMore)
{
    QTemporaryDir dir;
    QImage target(10, 10, QImage::Format_ARGB32_Premultiplied);
    vcl::TCanvas canvas(&target);
    const struct {
        // 32 << 20 is 33,554,432 bytes. A file of that size is read and refused by its content;
        // one byte more brings the other message.
        qint64 bytes;
        const char* error;
    } casi[] = {{qint64{32} << 20, "Il file non e' un metafile WMF o EMF: "},
                {(qint64{32} << 20) + 1, "Metafile troppo grande: "}};
    for (const auto& caso : casi) {
        const QString path = dir.filePath(QStringLiteral("grande.emf"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_TRUE(file.resize(caso.bytes));
        }
        const std::string name = path.toStdString();
        std::string error;
        try {
            condavero::DrawMetaFile(&canvas, clsString(name.c_str()), vcl::Rect(0, 0, 10, 10));
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        // Both refusals throw the same type, so the message has to tell them apart. If nothing is
        // thrown, error stays empty and the comparison fails.
        EXPECT_EQ(error, caso.error + name) << caso.bytes;
    }
}

TEST(Pictures, CapturesAndTabStops)
{
    QLabel label(QStringLiteral("Condavero"));
    label.resize(120, 40);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    condavero::ControlToBmp(&label, &buffer, nullptr, nullptr);
    EXPECT_TRUE(buffer.data().startsWith("BM"));
    QImage read;
    ASSERT_TRUE(read.loadFromData(buffer.data(), "BMP"));
    EXPECT_EQ(read.size(), QSize(120, 40));
    // The cast names the overload that takes a device; a null device must be tolerated.
    condavero::ControlToBmp(&label, static_cast<QIODevice*>(nullptr), nullptr, nullptr);

    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("etichetta.jpg"));
    condavero::ControlToBmp(&label, clsString(jpeg.toUtf8().constData()), "JPG", nullptr);
    QFile file(jpeg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("\xFF\xD8"));

    const QString snap = condavero::SnapShot(&label);
    EXPECT_TRUE(snap.endsWith(QStringLiteral(".bmp")));
    QImage shot(snap);
    EXPECT_EQ(shot.size(), QSize(120, 40));
    // SnapShot is given no directory, so dir cannot be relied on to clear the file away. It is
    // removed once shot has loaded it.
    QFile::remove(snap);

    QPlainTextEdit edit;
    condavero::SetTabStops(&edit, 16);
    // 16 units make four average character widths, so one unit is a quarter of that width.
    EXPECT_DOUBLE_EQ(edit.tabStopDistance(), 4.0 * edit.fontMetrics().averageCharWidth());
}
