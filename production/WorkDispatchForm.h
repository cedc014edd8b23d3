#pragma once

#include "production/OrderBoundDialog.h"
#include "production/WorkDispatch.h"

class DataGrid;
class EditableDataGrid;
class DictComboBox;
class QComboBox;
class QDateTimeEdit;

// "生产派工及工时", always modal: the order's header, 部门过滤 over the
// worker list (production workers on duty), 派单日期 (the server's time when
// the order was loaded, not to be changed), 工作时段, and the dispatched
// list held in memory with 本次工时 and 工作内容 typed in the pale yellow
// cells.  A double click moves a worker into the dispatched list (one
// already there only leaves the worker list) and a dispatched worker back.
// "保存派工" writes one row per dispatched worker through WorkDispatch and
// moves them back; a failed save keeps the dispatched list.
class TFrmMadeDispatchGs : public TFrmOrderBoundDialog
{
    Q_OBJECT
public:
    explicit TFrmMadeDispatchGs(QWidget* parent = nullptr);

    QDateTime dispatchTime() const { return m_dispatchTime; }
    // Moves the worker of a row between the lists, as a double click does.
    void dispatchWorker(int row);
    void recallWorker(int row);

    QComboBox* CMBDepart;
    QPushButton* BtnDepart;
    QDateTimeEdit* DispatchDate;
    DictComboBox* CMBPeriod;
    DataGrid* DBGridWorkers;
    QPushButton* BtnLocate;
    EditableDataGrid* DBGridDispatched;
    QLabel* LblHint;

public slots:
    void ActionClick() override;
    // Reads the worker list again for the department filter.
    void readWorkers();

protected:
    void orderLoaded() override;

private:
    QDateTime m_dispatchTime;
};

// The entry routine of the menu (-1: no order) and of the workflow menu: the
// form, modal; an order is loaded only when it passes the look-up.
void ShowWorkDispatch(int orderKey, int modal);
