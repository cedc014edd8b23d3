#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "信息输入": asks for one line of text.  "确认" refuses a text of blanks
// and otherwise accepts the text as typed; "取消" gives nothing.
class TFrmInsert : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmInsert(QWidget* parent = nullptr);

    // The caption names the form and the field; the hint stands under the edit.
    void setup(const QString& caption, const QString& hint, const QString& text);
    QString result() const { return m_result; }

    QLabel* LabCaption;
    QLineEdit* EdtText;
    QLabel* LabHint;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

public slots:
    void BtnOKClick();

private:
    QString m_result;
};

// Shows the dialog modally; the accepted text as typed, or empty.
QString InputText(const QString& caption, const QString& hint, const QString& text = {});

// Tests answer in place of the dialog; an empty function restores it.
using InputTextProvider = std::function<QString(const QString& caption, const QString& hint, const QString& text)>;
void SetInputTextProvider(InputTextProvider provider);
