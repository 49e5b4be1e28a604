// The yardstick: a bare frameless Qt window of the main window's size and
// place, and nothing else.
#include <QApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::Window);
    window.setWindowTitle(QStringLiteral("bare window"));
    window.setFixedSize(240, 400);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move((screen.width() - 240) / 2, (screen.height() - 504) / 2);
    window.show();
    return app.exec();
}
