#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The administrator's program velmora-db, run with the arguments as a person
// at the prompt runs it (in the test's folder and environment, or those
// given): its exit status and both of its streams.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

inline Run velmoraDb(const QStringList& arguments, const QString& workingDirectory = {},
                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VELMORA_DB_PROGRAM), arguments);
    Run run;
    if (!process.waitForFinished(240000)) {
        run.err = QStringLiteral("did not finish: ") + process.errorString();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
