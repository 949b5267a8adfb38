// The floor of the benchmark: about the least a Qt 6 Widgets program can do
// to put one of the game's screens up. One frameless 1024 x 768 white window,
// centred on the primary screen, showing one 400 x 300 JPEG picture given on
// the command line.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;

    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(1024, 768);
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);

    QLabel picture(&window);
    picture.setGeometry(312, 88, 400, 300);
    picture.setPixmap(QPixmap(QString::fromLocal8Bit(argv[1])));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move(screen.x() + std::max(0, (screen.width() - 1024) / 2),
                screen.y() + std::max(0, (screen.height() - 768) / 2));
    window.show();
    return app.exec();
}
