#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A program run with the arguments as a person at the prompt runs it (in the
// test's folder and environment, or those given): its exit status (-1 when
// it crashed or did not finish) and both of its streams.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline Run runProgram(const QString& program, const QStringList& arguments, int waitMs,
                      const QString& workingDirectory = {},
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(waitMs)) {
        run.err = QStringLiteral("did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The administrator's program velmora-db.
inline Run velmoraDb(const QStringList& arguments, const QString& workingDirectory = {},
                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    return runProgram(QStringLiteral(VELMORA_DB_PROGRAM), arguments, 240000, workingDirectory, environment);
}
