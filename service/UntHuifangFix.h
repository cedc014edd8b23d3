#pragma once

#include "service/ServiceOrderDialog.h"

class DataGrid;
class QComboBox;
class QListWidget;
class QPlainTextEdit;

// "回访处理": one follow-up of one order: the order for reference, its
// earlier follow-ups newest first, the options of code lists 5, 6 and 7
// under their headers, the result and the note.
class TFrmHuifangFix : public TFrmServiceOrderDialog
{
    Q_OBJECT
public:
    explicit TFrmHuifangFix(QWidget* parent = nullptr);

    // The ticked options of each group, each joined by ",".
    QStringList tickedGroups() const;

    QPushButton* BtnSave;
    DataGrid* DBGridHistory;
    QListWidget* ListOptions;
    QComboBox* CmbResult;
    QPlainTextEdit* MemoNote;
    QLineEdit* EdtMan;
    QLineEdit* EdtDate;

public slots:
    void BtnSaveClick();

protected:
    void orderLoaded() override;

private:
    void loadOptions();

    QList<int> m_headers;  // the rows of the three headers
};

// Shows the follow-up dialog of an order modally; with the caller's list
// (rows carrying FixNum) "上一条"/"下一条" walk it.  The kind is always 2.
void ShowServiceFollowUp(int fixNum, int kind, DataGrid* list = nullptr);
