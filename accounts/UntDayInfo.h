#pragma once

#include "accounts/DailyOverview.h"
#include "widgets/ModuleForm.h"

#include <QDate>
#include <QHash>
#include <QVariantMap>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "每日总揽": eighty figures of one day of the whole business, read in one
// row from the database.  Changing the date reads nothing until "查询".
class TFrmDayInfo : public ModuleForm
{
    Q_OBJECT
public:
    explicit TFrmDayInfo(QWidget* parent = nullptr);

    QString exitRemark() const override;

    QDateEdit* InOutDate;
    QPushButton* BtnCX;
    QPushButton* BtnPrint;
    QPushButton* btnClose;
    QHash<QString, QLineEdit*> edits;  // by column
    QList<QLabel*> reservedLabels;     // OntherCaption1 … 8

public slots:
    void BtnCXClick();
    void BtnPrintClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVariantMap m_row;
    bool m_queried = false;
    bool m_closedByButton = false;
};

// The menu's 每日总揽: the dialog, modal; it frees itself when closed.
void ShowDailyOverview();
