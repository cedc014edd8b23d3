#pragma once

#include "service/ServiceOrderDialog.h"

class QComboBox;
class ScopedComboBox;

// "质量检验单": one order for reference and its quality inspection (result,
// inspector, time, note), saved through P_RepFixRepInfoZhiling; "打印"
// prints the quality sheet of a saved inspection.
class TFrmSerZhiliang : public TFrmServiceOrderDialog
{
    Q_OBJECT
public:
    explicit TFrmSerZhiliang(QWidget* parent = nullptr);

    QString enterRemark() const override { return {}; }
    QString exitRemark() const override { return {}; }

    QPushButton* BtnSave;
    QPushButton* BtnPrint;
    QComboBox* CmbResult;
    ScopedComboBox* CmbMan;
    QLineEdit* EdtDate;
    QLineEdit* EdtNote;

public slots:
    void BtnSaveClick();
    void BtnPrintClick();
    void BtnCloseClick();

protected:
    void orderLoaded() override;
    void orderCleared() override;

private:
    QString m_version;  // the order's inspection as loaded; the save refuses one changed since
};

// Shows the quality inspection modally: of an order, or (−1) empty with the
// code box; with the caller's list "上一条"/"下一条" walk it.
void ShowQualityInspection(int fixNum, DataGrid* list = nullptr);
