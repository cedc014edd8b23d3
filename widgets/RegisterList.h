#pragma once

#include "core/RegisterBook.h"
#include "widgets/QueryListForm.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;

// What a register's list differs in: its rules (`traits`), its statement,
// filters, columns and layout.  A member states only these; hooks are the
// virtual functions of TFrmRegisterList and TFrmRegisterEdit.
struct RegisterSpec
{
    RegisterTraits traits;
    QString objectName;        // "FrmMadeSafe"
    QString name;              // layout key "DBGrid1_" + name
    // The list's SELECT, ending inside its WHERE ("… where a.DanjuType = 0"),
    // the table under alias a.  With the record's version
    // (`RowVersionColumn("a")`) the row steps refuse a record changed since
    // the list read it.
    QString listSelect;
    QString orderBy = QStringLiteral(" order by a.DanDate desc");
    QList<FilterOption> dateKinds;   // the 制单日期 combo, in order
    int defaultDateKind = 0;
    // The member's filters, between the dates and the state.
    QList<FilterControl> filters;
    // false: `filters` are the whole panel (no 制单日期, 部门 or person by
    // kind of the family's).
    bool commonFilters = true;
    // false: the list shows every department's records (no data scope).
    bool dataScope = true;
    // Queried at the first show instead of empty until "查询".
    bool queryOnShow = false;
    // The 商品编号 box among `filters` (a FilterControl::box), empty: none.
    // Its code is looked up when the box is left: goods found filter
    // `goodsColumn` from then on; an unknown code says so and leaves the
    // goods found before in force.  A double click runs `goodsPicker`.
    QString goodsFilter;
    QString goodsColumn = QStringLiteral("a.GoodsCode");
    std::function<QString()> goodsPicker;
    // The 单据状态 combo; false: the member gives its own state filter.
    bool stateFilter = true;
    // The member's items after the family's in that combo, with their fragments.
    QStringList moreStates;
    QStringList moreStateFragments;
    QList<FilterOption> personKinds = RegisterPersonKinds();
    QList<GridColumn> columns;
    // A second page "汇总表" beside "明细表" (empty: none): its statement
    // over the same conditions, which come between `summarySelect` and
    // `summaryTail` (its grouping and order), and its columns.  "搜索",
    // "列设置" and "导出" act on the page shown.
    QString summarySelect;
    QString summaryTail;
    QList<GridColumn> summaryColumns;
    // After a dialog or a row step the list reads its records again with
    // the statement of the last "查询" and keeps that 查询's counts, sums and
    // summary page (false: "查询" runs again with the panel as it stands).
    bool requeryKeepsTotals = false;
    // The remarks of the entry and exit log rows; empty: "进入" and "退出"
    // followed by the caption.
    QString enterRemark;
    QString exitRemark;
    int panelHeight = 130;
    QString exportTitle;       // empty: the caption + "表"
    // The longest the list's query may run on the server, in seconds; 0: the
    // connection's own limit.
    int statementTimeout = 0;
    // A double click opens the record read-only.
    bool viewOnDoubleClick = true;
    // The dialog: key 0 adds; view shows read-only.
    std::function<void(int key, bool view)> openEditor;
    // The pickers beside the department and person combos (subsystem ones).
    std::function<void(QComboBox*)> departmentPicker;
    std::function<void(QComboBox*)> personPicker;

    QString layoutKey() const { return QStringLiteral("DBGrid1_") + name; }
    QString summaryLayoutKey() const { return QStringLiteral("DBGrid2_") + name; }
    // "经办人", "制单员", "打印员", "审核员" on JsMan, InputMan, PrintMan, CheckMan.
    static QList<FilterOption> RegisterPersonKinds();
};

// The list of a register: "新增", "修改", "删除" | "打印", "审核" | "列设置",
// "搜索", "查询", "导出", "关闭", "退出" over the filter panel (制单日期 with
// its kinds, the member's filters, 单据状态, 部门, a person by kind) and the
// grid, empty until "查询" (or queried at first show).  After every move: 打印 with rows and B + 4;
// 修改 and 删除 on an unapproved, unclosed row with B + 2 and B + 3; 审核 on a printed,
// unapproved row with B + 5.  Each step runs through RegisterBook and
// queries again.
class TFrmRegisterList : public TFrmQueryList
{
    Q_OBJECT
public:
    explicit TFrmRegisterList(RegisterSpec spec, QWidget* parent = nullptr);

    const RegisterSpec& spec() const { return m_spec; }
    SqlCondition statement() const override;
    SqlCondition summaryStatement() const override;

    QToolButton* BtnAdd;
    QToolButton* BtnModify;
    QToolButton* BtnDelete;
    QToolButton* BtnPrint;
    QToolButton* BtnCheck;

    // The current row's key; 0 when none.
    int currentKey() const;
    QList<int> rightsAsked() const override { return m_spec.traits.rightCodes(); }
    // The current row's record as the list read it (key and version).
    ShownRecord shownRecord() const;
    // Tests stand in for the dialog.
    void setEditor(std::function<void(int key, bool view)> editor) { m_spec.openEditor = std::move(editor); }

public slots:
    void BtnAddClick();
    void BtnModifyClick();
    void BtnDeleteClick();
    void BtnPrintClick();
    void BtnCheckClick();
    void GridDoubleClick();
    void updateRowButtons() override;

protected:
    // Member hooks: its combos filled at first show, and conditions of its
    // own controls (those no FilterControl expresses), after its filters.
    virtual void prepareFilters() {}
    virtual void appendMemberConditions(FilterBuilder& filters) const { Q_UNUSED(filters); }
    QString sumsText() const override { return {}; }
    QString enterRemark() const override;
    QString exitRemark() const override;
    // The print of the current row after its output was chosen; the
    // member's own step, or RegisterBook's with its refusal shown.
    virtual void printRow(const PrintOutput& output);
    // The approval of the current row; the member's own step (input it
    // gathers first), or RegisterBook's.  Refused: shown as a refusal;
    // failed: as a failure; a refusal or failure without a message is
    // shown by the member already.
    virtual StepOutcome approveRow();
    // Whether the current row is approved or closed (`closedColumn`).
    bool rowApproved() const;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RegisterBook book() const;
    FilterBuilder conditions() const;
    bool rowPrinted() const;
    void openEditor(int key, bool view, bool requery);
    // The list read again after a dialog or a step (`requeryKeepsTotals`).
    void requery();
    QLineEdit* goodsBox() const;
    // The goods the 商品编号 filter stands for: those of the code in the box,
    // or those found before when the code names none; 0 while the box is
    // empty or nothing was found.  `left`: the box was left, an unknown code
    // says so.
    int filterGoods(bool left) const;

    RegisterSpec m_spec;
    mutable int m_goods = 0;        // the goods found last
    mutable QString m_goodsCode;    // the code looked up last
    bool m_shownOnce = false;
    bool m_add = false, m_modify = false, m_delete = false, m_print = false, m_approve = false;
};
