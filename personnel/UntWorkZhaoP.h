#pragma once

#include "personnel/UntWorkOffice.h"

#include <functional>

class DataGrid;
class ListToolbar;
class QLabel;
class QToolButton;

// "人事招聘及面试": the recruitment list of the office records, with the
// interview candidates of the current recruitment in a second grid below.
// The candidates are read again whenever another recruitment becomes
// current and after every query; "合计：n条" in RzStatusMS ("面试合计："
// until first read).  Their 新增, 修改 and 删除 (rights 103097 … 103099) are
// open only while the current recruitment's result is not handled, and the
// candidates of such a recruitment are drawn blue.  The candidates export
// under the recruitment's post + "面试表".
class TFrmWorkZhaoP : public TFrmWorkOffice
{
    Q_OBJECT
public:
    explicit TFrmWorkZhaoP(QWidget* parent = nullptr);
    QList<int> rightsAsked() const override;

    ListToolbar* Toolbar2;
    QToolButton* MXAdd;
    QToolButton* MXEdit;
    QToolButton* MXDel;
    DataGrid* DBGrid2;
    QLabel* RzStatusMS;

    // Tests stand in for the candidate dialog (recruitment, candidate or 0).
    void setInterviewEditor(std::function<void(int, int)> editor) { m_interviewEditor = std::move(editor); }

public slots:
    void MXAddClick();
    void MXEditClick();
    void MXDelClick();
    void updateRowButtons() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Reads the current recruitment's candidates and sets their buttons.
    void loadInterviews();
    void updateInterviewButtons();
    int currentInterview() const;

    std::function<void(int, int)> m_interviewEditor;
    int m_loadedFor = -1;     // the recruitment whose candidates are shown; -1: none read yet
    bool m_handled = false;   // its result, as the list read it
    bool m_add = false, m_modify = false, m_delete = false;
};
