#pragma once

#include "widgets/QueryListForm.h"

#include <functional>

class QToolButton;

// What a member of the movement query differs in.
struct MovementQuerySpec
{
    QueryListConfig config;
    QString logModule;
    // Program text restricting the kinds listed (" and a.InOutType in (…) ").
    QString kindCondition;
    int printRight = 800502;
    int detailRight = 800503;
    bool modify = true;         // "修改" of the kinds with an entry form
    bool renderFirst = false;   // 特权打印 renders before counting
};

// "出入查询": the goods lines of the stock documents of every kind with
// their headers.  From a row: the document viewer, modify (a document not
// yet approved, in its own entry form, through the opener registry) and the
// privileged print of a printed document.  The twin "材料出入查询"
// (TFrmGoodsCodeClChaXun) lists receipts and issues only; a member of
// another subsystem gives its own MovementQuerySpec.
class TFrmGoodsCodeInoutChaXun : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmGoodsCodeInoutChaXun(QWidget* parent = nullptr);

    SqlCondition statement() const override;
    QString logModule() const override;
    QString enterRemark() const override;

    // Tests stand in for the document viewer.
    void setDetailHandler(std::function<void(int key)> handler) { m_detail = std::move(handler); }

    QToolButton* BtnDetail;
    QToolButton* BtnModify;
    QToolButton* BtnPrint;
    QToolButton* BtnFull;

public slots:
    void DetailClick();
    void ModifyClick();
    void PrivilegePrintClick();
    // The row buttons by the current row's document and the rights.
    void updateRowButtons() override;

protected:
    TFrmGoodsCodeInoutChaXun(MovementQuerySpec spec, QWidget* parent);
    QString sumsText() const override;
    void showEvent(QShowEvent* event) override;

private:
    MovementQuerySpec m_spec;
    bool m_shownOnce = false;
    bool m_rightReceipt = false, m_rightIssue = false, m_rightAssembly = false, m_rightTransfer = false;
    bool m_rightPrint = false, m_rightDetail = false;
    std::function<void(int)> m_detail;
};

// "材料出入查询".
class TFrmGoodsCodeClChaXun : public TFrmGoodsCodeInoutChaXun
{
    Q_OBJECT
public:
    explicit TFrmGoodsCodeClChaXun(QWidget* parent = nullptr);
};
