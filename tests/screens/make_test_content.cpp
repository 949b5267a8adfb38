// Writes the small test content folder (img, obj, snd, help) into the folder
// given on the command line, for running the program on it.
#include "TestContent.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: make-test-content FOLDER\n", stderr);
        return 2;
    }
    return testcontent::write(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
