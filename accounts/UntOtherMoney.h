#pragma once

#include "accounts/OtherMoneyDocuments.h"
#include "widgets/RegisterList.h"

#include <functional>

class QToolButton;

// What the check and the reversal gather from the journal dialog before
// their step (the twin's parameter = 1): the document's key, the amount (0 leaves
// it open), the note and the 业务单号 shown; false: closed unsaved.
using OtherMoneyGatherer = std::function<bool(const OtherMoneyTwin& twin, int key, Decimal4 amount,
                                              const QString& note, const QString& shownCode,
                                              MoneyVoucherInput& entry)>;

// "其他收入", "其他费用", "费用申请" and "费用报销": the list of one kind's
// documents.  Beside the
// family's steps, "红冲" reverses a checked document by a red copy; reversed
// documents and their copies draw red.  The check and the reversal read the
// state first, then gather the journal entry, then step in one transaction.
class TFrmOtherMoneyList : public TFrmRegisterList
{
    Q_OBJECT
public:
    explicit TFrmOtherMoneyList(const OtherMoneyTwin& twin, QWidget* parent = nullptr);

    static RegisterSpec listSpec(const OtherMoneyTwin& twin);
    const OtherMoneyTwin& twin() const { return m_twin; }
    QList<int> rightsAsked() const override { return TFrmRegisterList::rightsAsked() << m_twin.reverseRight(); }

    QToolButton* BtnHong = nullptr;  // 红冲
    // Tests stand in for the journal dialog.
    void setGatherer(OtherMoneyGatherer gatherer) { m_gather = std::move(gatherer); }

public slots:
    void BtnHongClick();
    void updateRowButtons() override;

protected:
    void prepareFilters() override;
    QString sumsText() const override;
    StepOutcome approveRow() override;
    void showEvent(QShowEvent* event) override;

private:
    // The journal entry of the step when the twin's parameter asks for it; false
    // when the dialog was closed unsaved (told here).
    bool gatherMoney(int key, Decimal4 amount, const QString& note, const QString& shownCode,
                     std::optional<MoneyVoucherInput>& journal);

    const OtherMoneyTwin& m_twin;
    OtherMoneyGatherer m_gather;
    bool m_reverse = false;  // the reversal right
};

class TFrmShouRu : public TFrmOtherMoneyList
{
    Q_OBJECT
public:
    explicit TFrmShouRu(QWidget* parent = nullptr) : TFrmOtherMoneyList(OtherIncomeTwin(), parent) {}
};

class TFrmFeiyong : public TFrmOtherMoneyList
{
    Q_OBJECT
public:
    explicit TFrmFeiyong(QWidget* parent = nullptr) : TFrmOtherMoneyList(OtherExpenseTwin(), parent) {}
};

class TFrmFyShenqing : public TFrmOtherMoneyList
{
    Q_OBJECT
public:
    explicit TFrmFyShenqing(QWidget* parent = nullptr) : TFrmOtherMoneyList(ExpenseApplicationTwin(), parent) {}
};

// Its status line sums 报销金额, 抵扣申请 and 实报金额.
class TFrmFyBaoxiao : public TFrmOtherMoneyList
{
    Q_OBJECT
public:
    explicit TFrmFyBaoxiao(QWidget* parent = nullptr) : TFrmOtherMoneyList(ReimbursementTwin(), parent) {}
};

// The journal dialog of the twin in document mode (its journal kind),
// gather only.
bool GatherOtherMoney(const OtherMoneyTwin& twin, int key, Decimal4 amount, const QString& note,
                      const QString& shownCode, MoneyVoucherInput& entry);
