#pragma once

#include "shell/Feedback.h"
#include "widgets/ModuleForm.h"

class QPlainTextEdit;
class QSqlDatabase;
class QSqlError;
class QLineEdit;
class QPushButton;

// "关于..": the program's picture and name.  Writes no log rows.
class TFrmABOUT : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmABOUT(QWidget* parent = nullptr);
    QString enterRemark() const override { return {}; }
    QString exitRemark() const override { return {}; }

    QPushButton* BtnClose;
};

void ShowAbout();


// "意见反馈": a user's feedback to the company's own table.  Writes no log rows.
class TFrmUserFeedback : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmUserFeedback(QWidget* parent = nullptr);
    QString enterRemark() const override { return {}; }
    QString exitRemark() const override { return {}; }

    QLineEdit* EdtClientName;
    QLineEdit* EdtContact;
    QLineEdit* EdtTelephone;
    QLineEdit* EdtQQ;
    QPlainTextEdit* MemoNotes;
    QPushButton* BtnOK;
    QPushButton* BtnClose;

public slots:
    void BtnOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

void ShowFeedback();
