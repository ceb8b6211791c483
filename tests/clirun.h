#pragma once
// mirelka-cli run as a user runs it, and the files it writes; the test program is built with
// its path in MIRELKA_CLI.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

/// What one run of mirelka-cli gave.
struct CliRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

/// Runs mirelka-cli with `arguments` to its end.
inline CliRun runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(MIRELKA_CLI), arguments);
    CliRun run;
    run.finished = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

/// What a file holds; empty when it cannot be read.
inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// The figure lines mirelka-cli prints ("Voc   0.65529502  V") as the windows copy them:
/// name, tab, figure, tab, unit, one line each.
inline QString cliFiguresAsTable(const QByteArray &out)
{
    QString table;
    for (const QString &line : QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        table += words.value(0) + '\t' + words.value(1) + '\t' + words.value(2) + '\n';
    }
    return table;
}
