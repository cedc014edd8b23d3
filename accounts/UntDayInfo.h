#pragma once

#include "widgets/ModuleForm.h"

#include <QDate>
#include <QHash>
#include <QVariantMap>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The figures of the daily overview: the column of each edit, its caption
// and its tag (1 a count shown as it is, 100 an amount "%0.2f", empty at 0).
struct DailyOverviewField
{
    const char* column;
    const char* caption;
    int tag;
};
const QList<DailyOverviewField>& DailyOverviewFields();
// The eight reserved slots' edits (OntherNote1 … 8; tag 1) and their labels' columns (OntherCaption1 … 8).
inline constexpr int DailyOverviewReservedSlots = 8;

// The text an edit of the given tag shows for a value of the day's row;
// nothing for a column without a value.
QString DailyOverviewText(const QVariant& value, int tag);

namespace DailyOverview {
// The caption of the form and the template of its print.
inline const QString Caption = QStringLiteral("每日总揽");
// The day's one row (P_RepSearch_DaySum); empty with `error` when the read failed.
QVariantMap read(const QDate& day, QString* error = nullptr);
} // namespace DailyOverview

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
