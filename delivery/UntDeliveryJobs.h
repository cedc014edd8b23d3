#pragma once

#include "delivery/DeliveryResultPanel.h"
#include "delivery/DeliveryWorkflow.h"
#include "warehouse/DocumentWorkList.h"

// A list of delivery jobs with the result panel below it: the job of the
// current row is loaded into the panel (`loadJob`), and the action saves
// the panel's entry for it through the workflow (`saveJob`), then tells the
// result, resets the panel and reads the list again.  A refusal or failure
// keeps the entry.
class TFrmDeliveryResultList : public TFrmDocumentWorkList
{
    Q_OBJECT
public:
    TFrmDeliveryResultList(DocumentWorkListSpec spec, DeliveryResultUse use, QWidget* parent = nullptr);

    DeliveryResultPanel* ResultPanel;

public slots:
    void SaveClick();
    void updateRowButtons() override;

protected:
    void memberConditions(FilterBuilder& filters) const override;
    virtual void loadJob(int delId) = 0;
    virtual StepOutcome saveJob(int delId, const DeliveryResultInput& input) = 0;
    DeliveryResultUse use() const { return m_use; }

private:
    DeliveryResultUse m_use;
};

// "送达核算" (delivery jobs) and "拉回核算" (pick-up jobs): the open jobs of
// the road; a row loads the job's car, driver and porters only; "保存核算"
// settles it.
class TFrmDeliveryHesuan : public TFrmDeliveryResultList
{
    Q_OBJECT
public:
    TFrmDeliveryHesuan(TDeliveryClass jobClass, QWidget* parent = nullptr);

protected:
    void loadJob(int delId) override;
    StepOutcome saveJob(int delId, const DeliveryResultInput& input) override;
};

class TFrmSongHesuan : public TFrmDeliveryHesuan
{
    Q_OBJECT
public:
    explicit TFrmSongHesuan(QWidget* parent = nullptr) : TFrmDeliveryHesuan(dcDelivery, parent) {}
};

class TFrmLahuoHesuan : public TFrmDeliveryHesuan
{
    Q_OBJECT
public:
    explicit TFrmLahuoHesuan(QWidget* parent = nullptr) : TFrmDeliveryHesuan(dcPickUp, parent) {}
};

// "配送修改": jobs with a result of every document kind (the failed ones with
// "含未拉/送回数据" ticked); a row loads the whole job; "保存修改" changes it.
class TFrmDeliveryUpdate : public TFrmDeliveryResultList
{
    Q_OBJECT
public:
    explicit TFrmDeliveryUpdate(QWidget* parent = nullptr);

protected:
    void memberConditions(FilterBuilder& filters) const override;
    void loadJob(int delId) override;
    StepOutcome saveJob(int delId, const DeliveryResultInput& input) override;
};

// "收货确认": delivered sales issues not yet confirmed; "收货确认" stamps the
// marked ones.
class TFrmDeliveryQueRen : public TFrmDocumentWorkList
{
    Q_OBJECT
public:
    explicit TFrmDeliveryQueRen(QWidget* parent = nullptr);

public slots:
    void ConfirmClick();

protected:
    void memberConditions(FilterBuilder& filters) const override;
};

// "配送取消": the open jobs of every document kind; "执行取消" cancels the
// marked ones, by document or by job as parameter 40 says.
class TFrmDeliveryQuXiao : public TFrmDocumentWorkList
{
    Q_OBJECT
public:
    explicit TFrmDeliveryQuXiao(QWidget* parent = nullptr);

public slots:
    void CancelClick();

protected:
    void memberConditions(FilterBuilder& filters) const override;
};
