/*
 * Shows the staff list by department and the tools that work on it: search, editing and deleting a
 * person, batch changes, import and text messages. The rows come from the department chosen in the
 * tree or from a statement built by the search panel or the show-all action, and m_customShown
 * records which. Work that changes persons ends in reopen, which repeats the current source and
 * returns to the old row. The batch dialog applies ticked changes to the codes listed when it was
 * opened, and the import dialog supplies a sink bound to one department.
 */
#include "masterdata/UntPerson.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "masterdata/DepartmentService.h"
#include "masterdata/PersonService.h"
#include "masterdata/UntPensonInfo.h"
#include "masterdata/UntPlmsg.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/MasterEditDialog.h"
#include "widgets/NumberInput.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The role boxes of the search panel and their `UserClass` bits.
const QList<QPair<const char*, int>>& personRoleBoxes()
{
    // The order fixes the panel: the constructor appends one box per entry to ChkRoles, and
    // BtnQueryClick finds the bit of box i in entry i. It differs from the order in the person
    // dialog, which has its own list.
    static const QList<QPair<const char*, int>> boxes = {
        {"驾驶员", ucDriver},    {"业务员", ucSalesman},     {"财务人员", ucFinance},    {"库管员", ucStorekeeper},
        {"其他人员", ucOtherStaff}, {"搬运员", ucPorter}, {"生产员", ucProduction}, {"安装售后员", ucServiceTech}};
    return boxes;
}
} // namespace

TFrmperson::TFrmperson(QWidget* parent)
    : MasterListForm(Departments::spec(),
                     {QStringLiteral("DepartPeson"), QStringLiteral("C_code"), QStringLiteral("C_code"),
                      QStringLiteral("C_name"), QStringLiteral("DepartID")},
                     {QStringLiteral("请先选择需要更换部门的人员！"), QStringLiteral("你选中人员为: "),
                      QStringLiteral(" 请选择对应部门"), QStringLiteral("您确认将: "), QStringLiteral(" 等人员移到"),
                      QStringLiteral("吗?"), QStringLiteral("部门更换成功"), QStringLiteral("部门更换失败!"), QString()},
                     parent),
      m_editor(EditPerson)
{
    setObjectName(QStringLiteral("Frmperson"));
    setCaption(QStringLiteral("人员管理"));
    setMarkNeedsNoList(true);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setLayoutKey(QStringLiteral("DBGrid1_penson"));
    DBGrid1->setExportTitle(QStringLiteral("人员信息表"));
    // DepartID has no column here, but the person dialog reads it from this grid's model when it
    // steps through the list, so the statement has to keep delivering it.
    DBGrid1->setColumns({{QStringLiteral("DepartName"), QStringLiteral("部门"), 80},
                         {QStringLiteral("C_code"), QStringLiteral("人员编码"), 70},
                         {QStringLiteral("C_name"), QStringLiteral("姓名"), 70},
                         {QStringLiteral("C_sex"), QStringLiteral("性别"), 40},
                         {QStringLiteral("DT_birthday"), QStringLiteral("出生日期"), 80},
                         {QStringLiteral("BirthDay"), QStringLiteral("距生日天数"), 70},
                         {QStringLiteral("OnWorkDate"), QStringLiteral("入职日期"), 80},
                         {QStringLiteral("C_dutyS"), QStringLiteral("职位"), 70},
                         {QStringLiteral("C_duty"), QStringLiteral("职称"), 70},
                         {QStringLiteral("C_addtel"), QStringLiteral("电话手机"), 90},
                         {QStringLiteral("C_adder"), QStringLiteral("联系地址"), 140},
                         {QStringLiteral("C_sfnumber"), QStringLiteral("证件号码"), 120},
                         {QStringLiteral("JszCode"), QStringLiteral("驾驶证号"), 100},
                         {QStringLiteral("BasicSalary"), QStringLiteral("基本工资"), 70},
                         {QStringLiteral("OntherM"), QStringLiteral("其他补贴"), 70},
                         {QStringLiteral("ywtc"), QStringLiteral("业务提成(%)"), 70},
                         {QStringLiteral("PensonSx"), QStringLiteral("人员属性"), 120},
                         {QStringLiteral("I_signedName"), QStringLiteral("是否在岗"), 60},
                         {QStringLiteral("C_sremark"), QStringLiteral("备注"), 140}});

    BtnImport->setEnabled(true);
    BtnBatch = Toolbar->addButton(QStringLiteral("BtnBatch"), QStringLiteral("批量修改"));
    BtnQueryPanel = Toolbar->addButton(QStringLiteral("BtnQueryPanel"), QStringLiteral("查询"));
    BtnSms = Toolbar->addButton(QStringLiteral("BtnSms"), QStringLiteral("短信"));
    setNodeLabel(QStringLiteral("当前部门："));
    setAddNeedsNodeText(QStringLiteral("请先选择部门！"));
    // departments are made in their own form, not through this tree's pop-up
    setEmptyTreeHint(QStringLiteral("请先在“部门设置”中新增部门"));
    setTreeList(DepartmentsList());
    Toolbar->setButtons({BtnImport, BtnBatch, BtnAdd, BtnModify, BtnDelete, Toolbar->BtnColumns, Toolbar->BtnSearch,
                         BtnQueryPanel, Toolbar->BtnExport, BtnSms, Toolbar->BtnExit});

    // the tree's pop-up: departments are kept in their own form
    for (QAction* a : {NImport, NNewNode, NNewChild, NRenameNode, NDeleteNode})
        a->setVisible(false);
    NShowAll = new QAction(QStringLiteral("查看全部"), this);
    NShowAll->setObjectName(QStringLiteral("NShowAll"));
    TreePopup->insertAction(NMove, NShowAll);
    NMove->setText(QStringLiteral("部门更换"));
    NTreeImport = TreePopup->addAction(QStringLiteral("导入人员"));
    NTreeBatch = TreePopup->addAction(QStringLiteral("批量修改"));
    TreePopup->addSeparator();
    NTreeExit = TreePopup->addAction(QStringLiteral("退出"));
    NMark->setText(QStringLiteral("更换部门"));

    PanelSearch = new QWidget(this);
    PanelSearch->setObjectName(QStringLiteral("PanelSearch"));
    EdtCode = new QLineEdit(PanelSearch);
    EdtCode->setObjectName(QStringLiteral("EdtCode"));
    EdtName = new QLineEdit(PanelSearch);
    EdtName->setObjectName(QStringLiteral("EdtName"));
    auto* grid = new QGridLayout(PanelSearch);
    grid->addWidget(new QLabel(QStringLiteral("编号"), PanelSearch), 0, 0);
    grid->addWidget(EdtCode, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("姓名"), PanelSearch), 0, 2);
    grid->addWidget(EdtName, 0, 3);
    int column = 0;
    for (const auto& [text, bit] : personRoleBoxes()) {
        auto* box = new QCheckBox(QString::fromUtf8(text), PanelSearch);
        box->setObjectName(QStringLiteral("ChkRole%1").arg(bit));
        ChkRoles << box;
        grid->addWidget(box, 1, column++);
    }
    ChkInactive = new QCheckBox(QStringLiteral("含停用"), PanelSearch);
    ChkInactive->setObjectName(QStringLiteral("ChkInactive"));
    CmbBirthday = new QComboBox(PanelSearch);
    CmbBirthday->setObjectName(QStringLiteral("CmbBirthday"));
    // The position matters to BtnQueryClick, which subtracts 1: the blank entry becomes -1, today
    // 0, and the entry for 3 days, at index 4, becomes 3. An entry inserted before or between
    // these would shift the range.
    CmbBirthday->addItems({QString(), QStringLiteral("今日")});
    for (int d = 1; d <= 10; ++d)
        CmbBirthday->addItem(QStringLiteral("最近%1天").arg(d));
    BtnQuery = new QPushButton(QStringLiteral("查询"), PanelSearch);
    BtnQuery->setObjectName(QStringLiteral("BtnQuery"));
    grid->addWidget(ChkInactive, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("近期生日"), PanelSearch), 0, 5);
    grid->addWidget(CmbBirthday, 0, 6);
    grid->addWidget(BtnQuery, 0, 7);
    PanelSearch->hide();
    // Position 1 puts the panel after the first item of the base form's layout. The cast depends
    // on that layout being a QVBoxLayout and isn't checked at run time.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, PanelSearch);

    connect(NShowAll, &QAction::triggered, this, &TFrmperson::NShowAllClick);
    connect(NTreeImport, &QAction::triggered, this, &TFrmperson::BtnImportClick);
    connect(NTreeBatch, &QAction::triggered, this, &TFrmperson::BtnBatchClick);
    connect(NTreeExit, &QAction::triggered, this, &TFrmperson::requestClose);
    connect(BtnImport, &QToolButton::clicked, this, &TFrmperson::BtnImportClick);
    connect(BtnBatch, &QToolButton::clicked, this, &TFrmperson::BtnBatchClick);
    connect(BtnSms, &QToolButton::clicked, this, &TFrmperson::BtnSmsClick);
    connect(BtnQueryPanel, &QToolButton::clicked, this, [this] { PanelSearch->setVisible(!PanelSearch->isVisible()); });
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmperson::BtnQueryClick);
}

QString TFrmperson::logModule() const
{
    return QStringLiteral("员工管理");
}

QString TFrmperson::enterRemark() const
{
    return QStringLiteral("进入员工管理");
}

QString TFrmperson::exitRemark() const
{
    return QStringLiteral("退出员工管理");
}

// Builds the list of one department. subtree is not set, unlike in NShowAllClick, while the box
// for inactive persons counts even when the search panel is hidden.
SqlCondition TFrmperson::listStatement(int node) const
{
    m_customShown = false;  // the base reads a department's list
    PersonList::Filter filter;
    filter.departId = node;
    filter.includeInactive = ChkInactive->isChecked();
    return PersonList::listStatement(filter);
}

// Goes back to the department list and gives up a search shown before. With no node selected,
// which shows as a negative number, nothing is opened.
void TFrmperson::refreshList()
{
    m_customShown = false;
    const int node = selectedNode();
    if (node >= 0)
        openNodeList(node);
}

// Runs a statement that isn't the plain department list and remembers it with its node, so reopen
// can run it again. The flag takes the result of openList: after a failed open, reopen falls back
// to the department list.
void TFrmperson::openPersons(const SqlCondition& statement, int node)
{
    m_custom = statement;
    m_customNode = node;
    m_customShown = openList(statement);
}

// Reloads whatever the list shows now, so a search stays a search after an edit.
void TFrmperson::reopen()
{
    const int row = DBGrid1->currentIndex().row();
    if (m_customShown)
        openPersons(m_custom, m_customNode);
    else
        refreshList();
    // The old row is clamped to the new count: with the last of 10 rows deleted, row 9 becomes 8,
    // and -1 for no row becomes 0. An empty list is left out because the upper bound would be -1,
    // below the lower one.
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(qBound(0, row, DBGrid1->recordCount() - 1));
}

// Lists the chosen department together with those below it. The result counts as a custom
// statement, so a later edit reloads the whole subtree.
void TFrmperson::NShowAllClick()
{
    const int node = selectedNode();
    if (node < 0)
        return;
    PersonList::Filter filter;
    filter.departId = node;
    filter.subtree = true;
    filter.includeInactive = ChkInactive->isChecked();
    openPersons(PersonList::listStatement(filter), node);
}

// Takes its conditions from the panel and leaves departId unset; the selected node is handed to
// openPersons but isn't part of the filter.
void TFrmperson::BtnQueryClick()
{
    PersonList::Filter filter;
    filter.code = EdtCode->text();
    filter.name = EdtName->text();
    // Ticked roles are joined into one mask: driver and salesman add ucDriver | ucSalesman, and
    // with no tick no bit is added.
    for (int i = 0; i < ChkRoles.size(); ++i)
        if (ChkRoles[i]->isChecked())
            filter.roles |= personRoleBoxes()[i].second;
    filter.includeInactive = ChkInactive->isChecked();
    filter.birthdayDays = CmbBirthday->currentIndex() - 1;
    openPersons(PersonList::listStatement(filter), selectedNode());
}

// Collects the trimmed codes of every row in the grid, not of a selection; the batch change works
// on exactly this set.
QStringList TFrmperson::listedCodes() const
{
    QStringList codes;
    const GridModel* m = DBGrid1->gridModel();
    const int field = m->fieldIndex(QStringLiteral("C_code"));
    for (int row = 0; row < m->recordCount(); ++row)
        codes << m->value(row, field).toString().trimmed();
    return codes;
}

// The empty code and null list open the editor blank and without a list to step through. The list
// is reread even if the dialog was closed unsaved, since no result comes back to go by.
void TFrmperson::addRecord(int node)
{
    if (node < 0)
        return;
    m_editor(MasterEditDialog::Add, node, QString(), nullptr);
    reopen();
}

// Passing the grid lets the dialog step through the rows. Several persons may be saved on the way,
// so the whole list is read again afterwards.
void TFrmperson::modifyRecord(int node)
{
    m_editor(MasterEditDialog::Modify, node, currentKey().toString().trimmed(), DBGrid1);
    reopen();
}

// Code and name are taken from the current row up front, for the question and the call. Only
// Deleted rereads the list; each refusal or failure shows its own message and leaves the list as
// it is.
void TFrmperson::deleteRecord()
{
    const GridModel* m = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    const QString code = currentKey().toString().trimmed();
    const QString name = m->value(row, m->fieldIndex(QStringLiteral("C_name"))).toString().trimmed();
    if (AskYesNo(QStringLiteral("您是否确定要删除人员 %1 %2？").arg(code, name)) != IDYES)
        return;
    QString uses;
    switch (PersonList::remove(DM_data->db(), code, DM_data->LoginUserID, &uses)) {
    case PersonList::RemoveOutcome::Deleted:
        reopen();
        return;
    case PersonList::RemoveOutcome::OwnPerson:
        ShowMessage(QStringLiteral("不能删除当前登录的操作员！"), QStringLiteral("系统提示"), MsgIcon::Warning);
        return;
    case PersonList::RemoveOutcome::MasterOperator:
        ShowMessage(QStringLiteral("不能删除系统管理员！"), QStringLiteral("系统提示"), MsgIcon::Warning);
        return;
    case PersonList::RemoveOutcome::InUse:
        ShowMessage(QStringLiteral("该人员已有%1，不能删除！可取消其\"在岗\"。")
                        .arg(uses.isEmpty() ? QStringLiteral("业务记录") : uses),
                    QStringLiteral("系统提示"), MsgIcon::Warning);
        return;
    case PersonList::RemoveOutcome::Failed:
        ShowMessage(QStringLiteral("删除失败！"), QStringLiteral("系统提示"), MsgIcon::Error);
        return;
    }
}

int TFrmperson::createNode(const QString&, int, QSqlError*)
{
    return -1;  // departments are made in their own form
}

QString TFrmperson::moveQuestion(const Mark& mark, const QString& nodeText) const
{
    return QStringLiteral("您确认将: ") + mark.codes + QStringLiteral(" 等人员移到") + nodeText + QStringLiteral("吗?");
}

// Works on the rows listed now, so a search first narrows the set. An empty list ends with a hint,
// and only an applied change leads to a reload.
void TFrmperson::BtnBatchClick()
{
    const QStringList codes = listedCodes();
    if (codes.isEmpty()) {
        ShowWarning(QStringLiteral("请先查询需要修改的人员！"));
        return;
    }
    TFrmPensonPlEdit dialog(codes, window());
    dialog.exec();
    if (dialog.applied())
        reopen();
}

// A department must be selected because the import puts the new persons into it. The list is
// reread whatever the dialog's outcome, as its result isn't looked at here.
void TFrmperson::BtnImportClick()
{
    const int node = selectedNode();
    if (node < 0) {
        ShowWarning(QStringLiteral("请先选择导入人员所在的部门！"));
        return;
    }
    ModalHost::exec(new TFrmPensonInfoDataInPut(node), window());
    reopen();
}

// Hands over the model with all listed persons, not just the current row; on an empty list nothing
// happens.
void TFrmperson::BtnSmsClick()
{
    if (DBGrid1->recordCount() > 0)
        ShowSmsSendList(*DBGrid1->gridModel(), SmsStaffKind, QString());
}

// Each property gets a pair: a box that says whether to change it and the value to set. Without
// the first box an unticked value couldn't be told from one the user doesn't want to touch.
TFrmPensonPlEdit::TFrmPensonPlEdit(QStringList codes, QWidget* parent) : QDialog(parent), m_codes(std::move(codes))
{
    setObjectName(QStringLiteral("FrmPensonPlEdit"));
    setWindowTitle(QStringLiteral("人员属性批量修改"));
    auto* grid = new QGridLayout;
    int row = 0;
    // Creates one pair and uses name for both objects: Driver gives ChkDriver and ChkModifyDriver.
    // The value is locked until its modify box is ticked, and row moves on only with the second
    // widget so that both share a line.
    auto flag = [&](const char* name, const char* text) {
        Flag f;
        f.modify = new QCheckBox(QStringLiteral("修改此项"), this);
        f.modify->setObjectName(QStringLiteral("ChkModify") + QLatin1String(name));
        f.value = new QCheckBox(QString::fromUtf8(text), this);
        f.value->setObjectName(QStringLiteral("Chk") + QLatin1String(name));
        f.value->setEnabled(false);
        connect(f.modify, &QCheckBox::toggled, f.value, &QWidget::setEnabled);
        grid->addWidget(f.value, row, 0);
        grid->addWidget(f.modify, row++, 1);
        return f;
    };
    ChkOperator = flag("Operator", "系统操作员");
    ChkDriver = flag("Driver", "驾驶员");
    ChkInactive = flag("Inactive", "人员停用");
    ChkSalesman = flag("Salesman", "业务员");
    ChkFinance = flag("Finance", "财务人员");
    ChkStore = flag("Store", "库房人员");
    ChkOther = flag("Other", "其他人员");
    ChkPorter = flag("Porter", "搬运员");
    ChkProduction = flag("Production", "生产员");
    ChkService = flag("Service", "安装售后员");
    // Shares the row counter with flag, so after ten flags in rows 0 to 9 the amounts fill rows 10
    // to 14. Here the modify box carries the label and stands on the left.
    auto amount = [&](const char* name, const char* text, const QString& initial) {
        Amount a;
        a.modify = new QCheckBox(QString::fromUtf8(text), this);
        a.modify->setObjectName(QStringLiteral("ChkModify") + QLatin1String(name));
        a.edit = new QLineEdit(initial, this);
        a.edit->setObjectName(QStringLiteral("Edt") + QLatin1String(name));
        SetNumberInput(a.edit, NumberInput::signedDecimals());
        a.edit->setEnabled(false);
        connect(a.modify, &QCheckBox::toggled, a.edit, &QWidget::setEnabled);
        grid->addWidget(a.modify, row, 0);
        grid->addWidget(a.edit, row++, 1);
        return a;
    };
    EdtSalary = amount("Salary", "基本工资", QString());
    EdtOther = amount("Other", "其他补贴", QString());
    // The rates start at 0, so ticking one without typing asks for 0; salary and allowance start
    // empty.
    EdtSalesRate = amount("SalesRate", "业务提成%", QStringLiteral("0"));
    EdtServiceRate = amount("ServiceRate", "服务提成%", QStringLiteral("0"));
    EdtMaterialRate = amount("MaterialRate", "材料提成%", QStringLiteral("0"));
    BtnOk = new QPushButton(QStringLiteral("确认"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    connect(BtnOk, &QPushButton::clicked, this, &TFrmPensonPlEdit::BtnOkClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    ApplyFormSkin(this);
}

// Puts only the ticked items into the change; the rest stay as BatchChange was created, which is
// what the isEmpty check in BtnOkClick relies on.
PersonList::BatchChange TFrmPensonPlEdit::change() const
{
    PersonList::BatchChange c;
    const QList<QPair<const Flag*, int>> roles = {{&ChkDriver, ucDriver},       {&ChkSalesman, ucSalesman},
                                                  {&ChkFinance, ucFinance},     {&ChkStore, ucStorekeeper},
                                                  {&ChkOther, ucOtherStaff},    {&ChkPorter, ucPorter},
                                                  {&ChkProduction, ucProduction}, {&ChkService, ucServiceTech}};
    // A ticked modify box with an unticked value stores false, a request to take the role away; an
    // unticked modify box makes no entry. With only the driver's modify box ticked, roles holds
    // just ucDriver.
    for (const auto& [f, bit] : roles)
        if (f->modify->isChecked())
            c.roles.insert(bit, f->value->isChecked());
    if (ChkInactive.modify->isChecked())
        c.inactive = ChkInactive.value->isChecked();
    if (ChkOperator.modify->isChecked())
        c.isOperator = ChkOperator.value->isChecked();
    // An empty optional means the amount isn't to be touched. A ticked box with empty text gives
    // an optional holding an empty string, which is a different request.
    auto value = [](const Amount& a) {
        return a.modify->isChecked() ? std::optional<QString>(a.edit->text()) : std::nullopt;
    };
    c.basicSalary = value(EdtSalary);
    c.otherAllowance = value(EdtOther);
    c.salesRate = value(EdtSalesRate);
    c.serviceRate = value(EdtServiceRate);
    c.materialRate = value(EdtMaterialRate);
    return c;
}

// The steps run in a fixed order: nothing chosen, refusal by rule, the user's consent, then the
// write. A stop before Applied leaves the dialog open with its entries.
void TFrmPensonPlEdit::BtnOkClick()
{
    const PersonList::BatchChange c = change();
    if (c.isEmpty()) {
        ShowWarning(QStringLiteral("请选择需要修改的项目！"));
        return;
    }
    const QString refusal = PersonList::batchRefusal(m_codes, c, DM_data->LoginUserID);
    if (!refusal.isEmpty()) {
        ShowWarning(refusal);
        return;
    }
    if (AskYesNo(QStringLiteral("确认修改当前列表中 %1 个人员的属性吗？").arg(m_codes.size())) != IDYES)
        return;
    const PersonList::BatchResult result = PersonList::applyBatch(DM_data->db(), m_codes, c, DM_data->LoginUserID);
    // applyBatch can refuse as well, with its own text, so a refusal is shown apart from a plain
    // failure.
    if (result.outcome == PersonList::BatchResult::Outcome::Refused) {
        ShowWarning(result.refusal);
        return;
    }
    if (result.outcome != PersonList::BatchResult::Outcome::Applied) {
        ShowMessage(QStringLiteral("批量修改失败，没有人员被修改！"), QStringLiteral("系统提示"), MsgIcon::Error);
        return;
    }
    // Set before accept because BtnBatchClick asks applied() once exec returns, to decide on the
    // reload.
    m_applied = true;
    ShowInfo(QStringLiteral("批量修改成功！"));
    accept();
}

// The base dialog runs the import; this class fills in the field list, the store for the field
// mapping and the texts, and keeps the department for createSink.
TFrmPensonInfoDataInPut::TFrmPensonInfoDataInPut(int departId, QWidget* parent)
    : TFrmImportDialog(parent), m_departId(departId)
{
    setObjectName(QStringLiteral("FrmPensonInfoDataInPut"));
    setCaption(QStringLiteral("人员导入"));
    setFields(PersonList::importFields());
    setFieldMapStore(std::make_unique<IniFieldMapStore>(QStringLiteral("PersonImport")));
    setHint(QStringLiteral("设置导入数据的对应,蓝色为必选项"));
    setNotes({QStringLiteral("说明："), QStringLiteral("1、请使用EXCEL2000，EXCEL2003的表作为数据来源"), QStringLiteral("2、EXCEL不要设访问密码"),
              QStringLiteral("3、人员导入到所选部门，已有的人员编号不导入")});
}

// Makes a new sink bound to the chosen department; the field list passed in isn't used.
std::unique_ptr<ImportSink> TFrmPensonInfoDataInPut::createSink(const QList<ImportField>&)
{
    return std::make_unique<PersonList::PersonImportSink>(m_departId);
}
