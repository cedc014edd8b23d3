#pragma once

#include "delivery/DeliveryWorkflow.h"

#include <QGroupBox>
#include <QWidget>

class EditableDataGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class ScopedComboBox;

// "搬运员费用明细": the porters of a job with their fees, typed in the grid.
// "新增" adds the porter chosen in the combo ("请选择搬运员!", "请重新选择,
// 已有相同人员!"), "删除" removes the current one.  Leaving the grid or
// removing a porter sets the porterage box to the fees' sum (two places, or
// four when it has them); adding one does not.  A porterage the operator
// typed is his: the sum no longer replaces it until he empties the box.
// What the box holds is what is stored.
class DeliveryPorterPart : public QGroupBox
{
    Q_OBJECT
public:
    DeliveryPorterPart(QLineEdit* porterage, QWidget* parent = nullptr);

    // Whether "新增" adds (the settlement adds only to a job loaded).
    void setAdding(bool adding) { m_adding = adding; }
    // The porters of a job as stored (0: none).
    void load(int delId);
    QList<DeliveryPorterFee> porters() const;

    ScopedComboBox* TruckMan;
    QToolButton* BtnTruckMan;
    QPushButton* BtnAddPorter;
    QPushButton* BtnDeletePorter;
    EditableDataGrid* PorterGrid;

public slots:
    void AddPorterClick();
    void DeletePorterClick();
    // The grid was left: a pending fee edit is taken and the porterage set;
    // false when the fee typed was refused.
    bool PorterGridExit();

private:
    void setRows(const QList<QStringList>& rows);  // code, name, fee text
    QList<QStringList> rows() const;
    void sumPorterage();

    QLineEdit* m_porterage;
    bool m_adding = true;
    bool m_typed = false;  // the porterage box holds the operator's own figure
};

// The entry of a delivery job's result, below the settlement and change
// lists: delivered with its completion date or not with the next date and
// the reason; the car and driver used, quantities and costs, the remark;
// the porters with their fees (their part sums into 搬运费).  Labels follow
// the wording.
class DeliveryResultPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DeliveryResultPanel(const DeliveryResultWording& words, QWidget* parent = nullptr);

    // The job loaded; 0: none ("新增" then does nothing).
    int job() const { return m_job; }
    // Settlement: the job's car, driver and porters only; what was typed
    // stays.  `version`: the job's as the list read it (empty: not compared).
    void loadCarAndPorters(int delId, const QString& plate, const QString& driver, const QString& version = {});
    // Change: the whole job as stored.
    void loadJob(int delId);
    // After a save: both results reset, boxes and combos cleared, no job.
    void reset();
    DeliveryResultInput input() const;
    // The control a check's field names takes the focus.
    void focusField(const QString& field);

    QGroupBox* GroupResult;
    QRadioButton* RBDone;
    QLineEdit* ResultDate;
    QRadioButton* RBFailed;
    QLineEdit* NextDate;
    QLineEdit* NoSuceeNote;
    ScopedComboBox* CarCPH;
    ScopedComboBox* SongLaMan;
    QToolButton* BtnDriver;
    QLineEdit* GoodsNumber;
    QLineEdit* TangNum;
    QLineEdit* AreFee;
    QLineEdit* TruckageFee;
    QLineEdit* GongliNum;
    QLineEdit* GuolvFee;
    QLineEdit* OntherFee;
    QPlainTextEdit* Notes;
    DeliveryPorterPart* Porters;
    ScopedComboBox* TruckMan;
    QToolButton* BtnTruckMan;
    QPushButton* BtnAddPorter;
    QPushButton* BtnDeletePorter;
    EditableDataGrid* PorterGrid;

public slots:
    void DoneClick();
    void FailedClick();
    bool PorterGridExit() { return Porters->PorterGridExit(); }

private:
    void setResult(bool done);
    void clearBoxes();

    int m_job = 0;
    QString m_version;  // the job's, as read; empty: not compared
};
