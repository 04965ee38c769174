// The window-less commands as a script runs them: each a whole process, from its start to its exit,
// output thrown away. Beside them, in the same run: the same dictionary lookup as one query in the
// sqlite3 shell (when the machine has it), and `quilloras --version`, the command's own start with
// nothing to do.
//
// Usage: bench_commands [path/to/quilloras] [rounds]

#include "bench_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Runs the program to its end with standard output and error sent to /dev/null; the time from the
// spawn to the exit in ms, or -1 when it could not run or exited with a status not in `statuses`.
double timeProcess(const QStringList& command, std::initializer_list<int> statuses)
{
    std::vector<QByteArray> bytes;
    for (const QString& part : command)
        bytes.push_back(part.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& part : bytes)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (!WIFEXITED(status))
        return -1;
    for (const int expected : statuses) {
        if (WEXITSTATUS(status) == expected)
            return ms;
    }
    return -1;
}

struct Row {
    const char* key;
    QStringList command;
    std::initializer_list<int> statuses;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QDir buildDir = QFileInfo(QCoreApplication::applicationFilePath()).dir().filePath(QStringLiteral(".."));
    const QString reader = argc > 1 ? QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath()
                                    : buildDir.absoluteFilePath(QStringLiteral("quilloras"));
    const int rounds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 40;
    if (!QFileInfo(reader).isExecutable()) {
        std::fprintf(stderr, "No reader at %s\n", qPrintable(reader));
        return 2;
    }
    const QString dictionary = QFileInfo(reader).dir().filePath(QStringLiteral("dictionary/quilloras-bundled.sqlite"));
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));

    std::vector<Row> rows = {
        { "version_ms", { reader, QStringLiteral("--version") }, { 0 } },
        { "lookup_ms", { reader, QStringLiteral("--lookup"), QStringLiteral("dharma") }, { 0 } },
        { "search_ms", { reader, QStringLiteral("--search"), QStringLiteral("dharma") }, { 0 } },
        { "transliterate_ms", { reader, QStringLiteral("--transliterate"), QStringLiteral("iast"),
                                  QStringLiteral("धर्मक्षेत्रे कुरुक्षेत्रे") }, { 0 } },
    };
    // The floor: the lookup's own query in the sqlite3 shell, on the same dictionary file.
    if (!sqlite3.isEmpty() && QFileInfo::exists(dictionary))
        rows.push_back({ "sqlite3_shell_ms", { sqlite3, QStringLiteral("-readonly"), dictionary,
                                                 QStringLiteral("SELECT word, dict, meaning FROM entries WHERE key = 'धर्म'") },
            { 0 } });

    std::vector<std::vector<double>> times(rows.size());
    for (const Row& row : rows) // once each unmeasured: every file in the page cache
        timeProcess(row.command, row.statuses);
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const double ms = timeProcess(rows[i].command, rows[i].statuses);
            if (ms < 0) {
                std::fprintf(stderr, "%s failed: %s\n", rows[i].key, qPrintable(rows[i].command.join(u' ')));
                return 1;
            }
            times[i].push_back(ms);
        }
    }
    std::printf("rounds=%d (medians of whole processes)\n", rounds);
    double lookup = 0, floor = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const double ms = bench::median(times[i]);
        std::printf("%s=%.2f\n", rows[i].key, ms);
        if (QByteArray(rows[i].key) == "lookup_ms")
            lookup = ms;
        if (QByteArray(rows[i].key) == "sqlite3_shell_ms")
            floor = ms;
    }
    if (floor > 0)
        std::printf("lookup_vs_sqlite3_shell=%.2f\n", lookup / floor);
    else
        std::printf("no sqlite3 shell on this machine: the floor is not measured\n");
    return 0;
}
