// Draws notex.png, the placeholder shown for a texture slot without a file: 128 x 128 pixels,
// transparent, NO and TEXTURE in black capitals on two lines. Run once when the picture changes:
//   g++ -std=c++17 -fPIC makenotex.cpp $(pkg-config --cflags --libs Qt5Gui) -o makenotex
//   QT_QPA_PLATFORM=offscreen ./makenotex notex.png

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: makenotex <output.png>\n";
        return 2;
    }

    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.drawText(QRect(0, 24, 128, 40), Qt::AlignCenter, QStringLiteral("NO"));
    painter.drawText(QRect(0, 64, 128, 40), Qt::AlignCenter, QStringLiteral("TEXTURE"));
    painter.end();

    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
