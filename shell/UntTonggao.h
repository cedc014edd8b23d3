#pragma once

#include <QDialog>

class QPlainTextEdit;

// "通告设置": edits the announcement of the settings row.  The text is read
// when the dialog is created and stored when it is closed, when it was
// changed; one another workstation saved since is refused with the
// changed-record text and the dialog stays open with what was typed (closed
// again, it writes).  The main window's announcement timer shows it at its
// next tick.
class TFrmTonggao : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTonggao(QWidget* parent = nullptr);

    QPlainTextEdit* MemoTg;

private:
    QString m_read;     // the text as read
    QString m_version;  // its version as read

public slots:
    void done(int result) override;
};

// Opens the announcement editor over the main window (not waiting for it).
void ShowTonggao();
