#pragma once
// A PulseAudio server of the test's own, for the tests that play through a
// desktop's sound server. It lives in a private runtime folder: the test
// process's XDG_RUNTIME_DIR and PULSE_RUNTIME_PATH point there, so every
// client in the process (GStreamer's output and ALSA's pulse plugin alike)
// finds this server and no other, and nothing starts a server on its own
// (autospawn is off). The server has one null sink, "yy_null", and no sound
// card, no D-Bus and no session: the machine's own sound and volume are
// never touched. It is stopped when the object goes, and killed by the
// kernel if the test process dies first.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <string>

namespace yy::test {

class PrivateSoundServer {
public:
    static constexpr const char* kSink = "yy_null";

    // Points this process's environment at the private folder; starts
    // nothing yet.
    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Starts the server and waits until it answers; false (error() says
    // why) when it does not within 10 s.
    bool start();
    // Stops it (SIGTERM) and waits for it to end.
    void stop();
    bool running() const { return server_.state() != QProcess::NotRunning; }

    // What `pactl ARGUMENTS` prints (its errors included) in the private
    // environment.
    std::string pactl(const std::string& arguments) const;
    // The sink's two channel volumes in the server's own units (65536 is
    // 100 %), -1 where pactl said nothing readable.
    std::pair<long, long> sinkVolume() const;
    // Records `seconds` of the sink's monitor (what plays on the sink) and
    // returns sox's statistics of it, with `frequency` (Hz) and `rms`
    // (0..1) read out; both -1 when nothing was recorded.
    struct Heard {
        double frequency = -1;
        double rms = -1;
        std::string report;
    };
    Heard listen(double seconds) const;

    QString error() const { return error_; }
    QString dir() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QProcess server_;
    QString error_;
};

}  // namespace yy::test
