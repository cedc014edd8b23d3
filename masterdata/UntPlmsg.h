#pragma once

#include "masterdata/BulkMessages.h"
#include "masterdata/SmsSendList.h"
#include "widgets/ModuleForm.h"

#include <QAbstractTableModel>

class GridModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// The recipients of the send list: the dialog's own copy of the caller's
// rows.  Ticks live here alone; the caller's rows never change.
class SmsRecipientModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ColTick, ColName, ColPhone, ColFlag };

    SmsRecipientModel(const SmsKind& kind, QList<SmsRecipient> rows, QObject* parent = nullptr);

    const QList<SmsRecipient>& recipients() const { return m_rows; }
    void flip(int row);
    void tickAll(bool ticked);
    int tickedCount() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    SmsKind m_kind;
    QList<SmsRecipient> m_rows;
};

// "短信发送": composes one message for a list of recipients and queues it.
class TFrmPlmsg : public ModuleForm
{
    Q_OBJECT
public:
    TFrmPlmsg(QList<SmsRecipient> recipients, int kind, const QString& number, QWidget* parent = nullptr);

    SmsRecipientModel* recipients() const { return m_model; }
    const SmsCompany& company() const { return m_company; }

    QLabel* LabNumber;
    QPlainTextEdit* MemoText;
    QTableView* GridList;
    QPushButton* BtnAll;
    QPushButton* BtnNone;
    QPushButton* BtnSubmit;
    QPushButton* BtnExit;

public slots:
    void BtnSubmitClick();

private:
    SmsKind m_kind;
    QString m_number;
    SmsCompany m_company;
    SmsRecipientModel* m_model;
};
