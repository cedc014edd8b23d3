#pragma once

#include "delivery/DeliveryWorkflow.h"
#include "widgets/MasterEditDialog.h"
#include "widgets/QueryListForm.h"

#include <functional>

class DeliveryPorterPart;
class DictComboBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ScopedComboBox;

// Opens the other delivery `delId` (0: a new one) with the plate box set to
// `plate`.
void EditOtherDelivery(int delId, const QString& plate = {});

// "其他配送" + "添加"/"修改": a trip without a stock document, with its car,
// person, kind, contact, content, quantities, costs, completion date and
// porters.  "保存" and "保存打印" close after a save; a failed save keeps
// the dialog open with its input and prints nothing.
class TFrmDeliveryOntherEdit : public MasterEditDialog
{
    Q_OBJECT
public:
    explicit TFrmDeliveryOntherEdit(QWidget* parent = nullptr);

    // Shows the job (0: a new one, dated the server's time).
    void setJob(int delId);
    int job() const { return m_job; }

    QLineEdit* DelCode;
    QLineEdit* CarCPH;
    QPushButton* BtnPickCar;
    QLineEdit* DelDate;
    DictComboBox* OntherType;
    ScopedComboBox* SongLaMan;
    QLineEdit* UserName;
    QLineEdit* UserAddress;
    QLineEdit* UserTele;
    QLineEdit* GoodsInfo;
    QLineEdit* GoodsNumber;
    QLineEdit* TangNum;
    QLineEdit* AreFee;
    QLineEdit* TruckageFee;
    QLineEdit* GongliNum;
    QLineEdit* GuolvFee;
    QLineEdit* OntherFee;
    QLineEdit* ResultDate;
    QPlainTextEdit* Notes;
    DeliveryPorterPart* Porters;
    QPushButton* BtnSavePrint;  // "保存打印"

public slots:
    void BtnPickCarClick();
    void BtnSavePrintClick();

protected:
    bool saveRecord() override;
    void showListRow(int) override {}
    // the list guards adding and changing by its own rights
    bool mayModify() const override { return true; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OtherDeliveryInput fields() const;
    QWidget* fieldWidget(const QString& field) const;

    int m_job = 0;
    QString m_version;  // the job's as read (core/RecordVersion.h); empty: not compared
};

// "其他配送": the other deliveries after "查询", with their sums; "新增",
// "修改" and "删除" (open jobs only), "打印" (layout 4), each by its right.
class TFrmDeliveryOnther : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmDeliveryOnther(QWidget* parent = nullptr);

    SqlCondition statement() const override;
    QList<int> rightsAsked() const override;
    // Tests stand in for the dialog.
    void setEditor(std::function<void(int delId)> editor) { m_editor = std::move(editor); }

    QToolButton* BtnAdd;
    QToolButton* BtnEdit;
    QToolButton* BtnDelete;
    QToolButton* BtnPrint;

public slots:
    void BtnAddClick();
    void BtnEditClick();
    void BtnDeleteClick();
    void BtnPrintClick();
    void updateRowButtons() override;

protected:
    QString sumsText() const override;
    void showEvent(QShowEvent* event) override;

private:
    void requery();
    std::function<void(int)> m_editor;
};
