/*
 * Runs a private pulseaudio server for tests inside a temporary folder and points this process's
 * sound clients at it. The constructor lays out the folders and a client config and sets the
 * environment. start() launches the server with a null sink named kSink and waits until pactl can
 * read that sink's volume. stop(), which the destructor also calls, ends the server. sinkVolume()
 * and listen() query the running server through pactl, parec and sox, and parse numbers from their
 * text output. A setup failure is kept in error_, and start() then refuses to run.
 */
#include "tests/qt/private_sound_server.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QProcessEnvironment>
#include <QThread>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace yy::test {

namespace {

// Runs a shell command and returns all of its standard output, read in 4096-byte chunks until
// fread gives 0. If the pipe cannot be opened, the result is empty, and the exit status is never
// looked at.
std::string run(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), n);
        ::pclose(pipe);
    }
    return output;
}

std::string quoted(const QString& path) { return "'" + path.toStdString() + "'"; }

// The label becomes part of the regex, so callers spell whitespace as a pattern. The number is the
// first run of digits and dots after the label and its colon, optionally negative. The result is
// -1 when the label is absent.
double numberAfter(const std::string& text, const std::string& label) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(label + R"(:\s*(-?[0-9.]+))"))) return -1;
    return std::atof(m[1].str().c_str());
}

}  // namespace

PrivateSoundServer::PrivateSoundServer() {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    const QString runtime = dir_.filePath(QStringLiteral("runtime"));
    std::filesystem::create_directories((runtime + QStringLiteral("/pulse")).toStdString());
    // Makes the runtime folder accessible to its owner only.
    std::filesystem::permissions(runtime.toStdString(), std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir_.filePath(QStringLiteral("home")).toStdString());
    // Clients never start a server of their own, however the machine is set.
    const QString clientConfig = dir_.filePath(QStringLiteral("client.conf"));
    // The temporary stream writes the line and closes at once.
    std::ofstream(clientConfig.toStdString()) << "autospawn = no\n";
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("PULSE_RUNTIME_PATH", (runtime + QStringLiteral("/pulse")).toUtf8());
    qputenv("PULSE_CLIENTCONFIG", clientConfig.toUtf8());
    // Removes overrides that would send clients to another server, sink or source.
    for (const char* name : {"PULSE_SERVER", "PULSE_SINK", "PULSE_SOURCE"}) qunsetenv(name);
}

PrivateSoundServer::~PrivateSoundServer() { stop(); }

bool PrivateSoundServer::start() {
    // Returns true if the server is already running, and false without trying again if an earlier
    // error was recorded.
    if (!error_.isEmpty() || running()) return error_.isEmpty();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display and no session bus: nothing to announce itself to, and
    // no bus daemon started on the server's behalf.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + dir_.filePath("no-bus"));
    env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
    server_.setProcessEnvironment(env);
    server_.setProgram(QStringLiteral("pulseaudio"));
    server_.setArguments({QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--system=no"),
                          QStringLiteral("--use-pid-file=no"), QStringLiteral("--exit-idle-time=-1"),
                          QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
                          QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
                          QStringLiteral("module-null-sink sink_name=") + kSink, QStringLiteral("-L"),
                          QStringLiteral("module-native-protocol-unix auth-anonymous=1")});
    server_.setStandardOutputFile(dir_.filePath(QStringLiteral("server.log")), QIODevice::Append);
    server_.setStandardErrorFile(dir_.filePath(QStringLiteral("server.log")), QIODevice::Append);
    // Runs in the child before pulseaudio starts, so the server is killed if the test process
    // dies.
    server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    server_.start();
    if (!server_.waitForStarted(10000)) {
        error_ = QStringLiteral("pulseaudio did not start: ") + server_.errorString();
        return false;
    }
    // Polls up to 200 times at 50 ms, about 10 s, and stops early if the server exits. The server
    // counts as ready once pactl shows the sink's front-left volume.
    for (int i = 0; i < 200 && running(); ++i) {
        if (pactl("get-sink-volume " + std::string(kSink)).find("front-left:") != std::string::npos) return true;
        QThread::msleep(50);
    }
    // The whole server log goes into the error message.
    std::ifstream log(dir_.filePath(QStringLiteral("server.log")).toStdString());
    error_ = QStringLiteral("the server did not answer: ") +
             QString::fromStdString(std::string(std::istreambuf_iterator<char>(log), {}));
    return false;
}

void PrivateSoundServer::stop() {
    if (!running()) return;
    server_.terminate();
    // Sends terminate first, then kills the server if it has not exited within 10 s.
    if (!server_.waitForFinished(10000)) {
        server_.kill();
        server_.waitForFinished(10000);
    }
}

std::string PrivateSoundServer::pactl(const std::string& arguments) const {
    // Standard error is merged into the output, so pactl's errors show in the returned text.
    return run("pactl " + arguments + " 2>&1");
}

std::pair<long, long> PrivateSoundServer::sinkVolume() const {
    const std::string said = pactl("get-sink-volume " + std::string(kSink));
    // Takes the first number after each channel label, or -1 when pactl prints none.
    return {long(numberAfter(said, "front-left")), long(numberAfter(said, "front-right"))};
}

PrivateSoundServer::Heard PrivateSoundServer::listen(double seconds) const {
    const QString raw = dir_.filePath(QStringLiteral("monitor.raw"));
    // timeout ends parec after the given seconds; std::to_string writes 1.5, for example, as
    // 1.500000. The sink's monitor is recorded as raw signed 16-bit stereo at 44100 Hz.
    run("timeout " + std::to_string(seconds) + " parec --latency-msec=20 -d " + kSink +
        ".monitor --format=s16le --rate=44100 --channels=2 --raw > " + quoted(raw) + " 2>/dev/null");
    Heard heard;
    // The first tenth of a second may still be the stream starting.
    heard.report = run("sox -t raw -r 44100 -e signed -b 16 -c 2 " + quoted(raw) + " -n trim 0.1 remix 1 stat 2>&1");
    // Each of these fields is -1 when sox printed no such line.
    heard.frequency = numberAfter(heard.report, "Rough\\s+frequency");
    heard.rms = numberAfter(heard.report, "RMS\\s+amplitude");
    return heard;
}

}  // namespace yy::test
