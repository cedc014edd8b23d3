#pragma once

#include <QDialog>

class QPlainTextEdit;

// "通告设置": edits the announcement of the settings row.  The text is read
// when the dialog is created and stored when it is closed, when it was
// changed.  When another workstation saved one since, its text is shown
// beside the typed one (`ReplacementQuestion`) and the typed text replaces it
// only on a yes; anything else closes the dialog with the other's text kept.
// The main window's announcement timer shows it at its next tick.
class TFrmTonggao : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmTonggao(QWidget* parent = nullptr);

    QPlainTextEdit* MemoTg;

    // The question when another workstation's text came in meanwhile.
    static QString ReplacementQuestion(const QString& theirs, const QString& typed);

private:
    QString m_read;     // the text as read
    QString m_version;  // its version as read

public slots:
    void done(int result) override;
};

// Opens the announcement editor over the main window (not waiting for it).
void ShowTonggao();
