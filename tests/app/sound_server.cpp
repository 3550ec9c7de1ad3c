#include "sound_server.h"

#include <QProcessEnvironment>
#include <QTest>

namespace qtf {
namespace {

// pactl against the server PULSE_SERVER names; nullopt when it failed.
std::optional<QString> pactl(const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));  // its words untranslated
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral("pactl"), arguments);
  if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return std::nullopt;
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

SoundServer::~SoundServer() {
  daemon_.terminate();
  if (!daemon_.waitForFinished(5000)) daemon_.kill();
  daemon_.waitForFinished(5000);
}

bool SoundServer::start() {
  const std::string socket = dir_.file("native");
  dir_.write("server.pa", "load-module module-null-sink sink_name=alarm_test\n"
                          "load-module module-native-protocol-unix auth-anonymous=1 socket=" + socket + "\n"
                          "set-default-sink alarm_test\n");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString dir = QString::fromStdString(dir_.path());
  environment.insert(QStringLiteral("HOME"), dir);
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("/config"));
  environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), dir + QStringLiteral("/runtime"));
  environment.insert(QStringLiteral("PULSE_STATE_PATH"), dir + QStringLiteral("/state"));
  // Nothing of the runner's desktop: no bus to announce itself on.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
  environment.remove(QStringLiteral("DISPLAY"));
  daemon_.setProcessEnvironment(environment);
  daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  daemon_.start(QStringLiteral("pulseaudio"),
                {QStringLiteral("--daemonize=no"), QStringLiteral("-n"),
                 QStringLiteral("--file=") + QString::fromStdString(dir_.file("server.pa")),
                 QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
                 QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error")});
  if (!daemon_.waitForStarted(5000)) return false;
  server_.emplace("PULSE_SERVER", "unix:" + socket);
  cookie_.emplace("PULSE_COOKIE", dir_.file("cookie"));
  return QTest::qWaitFor([] { return pactl({QStringLiteral("info")}).has_value(); }, 10000);
}

QStringList SoundServer::streams() const {
  QStringList streams = pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}).value_or(QString())
                            .split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts);
  streams.removeIf([](const QString& text) { return text.trimmed().isEmpty(); });
  return streams;
}

}  // namespace qtf
