#pragma once

#include <QDialog>
#include <QHash>

class QLineEdit;
class QPushButton;

// "企业基本信息": the company record.  A failed save keeps the form open.
class TFrmsys : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmsys(QWidget* parent = nullptr);

    // The edit of a column of the company record ("COMname", …).
    QLineEdit* edit(const QString& column) const { return m_edits.value(column); }

    QPushButton* BtnOK;
    QPushButton* BtnClose;

public slots:
    void BtnOKClick();

private:
    QHash<QString, QLineEdit*> m_edits;
};

// Opens the company record, modal; it frees itself when closed.
void ShowCompanyRecord();
