#pragma once

#include "customers/FollowUpService.h"
#include "widgets/DataGrid.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The follow-up dialog "客户回访" / "销售回访": the customer for reference,
// the history, and this follow-up's options, result and note.  With the
// caller's list as navigation rows, "上一条"/"下一条" move that list.
class TFrmHuifangEdit : public QDialog
{
    Q_OBJECT
public:
    TFrmHuifangEdit(int recordId, TFollowUpKind mode, DataGrid* navigation = nullptr, QWidget* parent = nullptr);
    ~TFrmHuifangEdit() override;

    int recordId() const { return m_recordId; }
    const FollowUp::Subject& subject() const { return m_subject; }

    QLineEdit* EdtCode;
    QLineEdit* EdtName;
    QLineEdit* EdtPhone;
    QLineEdit* EdtAddress;
    QComboBox* CmbType;
    QComboBox* CmbSex;
    QComboBox* CmbDepart;
    QLineEdit* EdtPoints;
    QLineEdit* EdtBalance;
    QLineEdit* EdtBirthday;
    QLineEdit* EdtNotes;
    DataGrid* DBGridHistory;
    QListWidget* ListOptions;
    QLineEdit* EdtMan;
    QLineEdit* EdtDate;
    QComboBox* CmbResult;
    QPlainTextEdit* MemoNote;
    QLabel* LblDocument;
    QPushButton* BtnSave;
    QPushButton* BtnClose;
    QPushButton* BtnPrior;
    QPushButton* BtnNext;

public slots:
    void BtnSaveClick();
    void BtnPriorClick();
    void BtnNextClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void loadOptions();
    void showSubject();
    void updateNavigation();
    void moveTo(int row);

    int m_recordId;
    TFollowUpKind m_mode;
    QPointer<DataGrid> m_navigation;
    FollowUp::Subject m_subject;
    QList<int> m_groupEnds;   // list rows of each group's header
    bool m_shown = false;
};

// Shows the follow-up dialog modally for a sales document (mode 0) or a
// customer (mode 1); the navigation grid (its rows carry InOutRecnum or
// CustomID) may be null.
void ShowFollowUp(int recordId, TFollowUpKind mode, DataGrid* navigation = nullptr);
// Stands in for the dialog (tests); an empty handler restores it.
void SetFollowUpHandler(std::function<void(int recordId, TFollowUpKind mode, DataGrid* navigation)> handler);
