/*
 * Edits one person in a form together with roles, operator flag and data scope. setPerson and a
 * step through the browse list fill the widgets by load, resetRecord empties them, and record and
 * scope collect them again for saveRecord, which hands both to Persons::save. The mode steers much
 * of this: in Add the code can be typed and scope nodes wait in their lists for the save, while in
 * other modes addNode and deleteNode write to the database at once. The version read by load goes
 * back with the save and is replaced after it.
 */
#include "masterdata/UntPensonInfo.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/RecordVersion.h"
#include "masterdata/UntSelectType.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/NullableDateEdit.h"
#include "widgets/ScopedCombo.h"
#include "widgets/NumberInput.h"
#include "widgets/OptionalDateBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
// The ten characters of this pattern match the maximum length set on the two plain date boxes in
// the constructor.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Null becomes an empty box, so a missing amount stays distinct from 0. Format 'g' with 15 digits
// drops trailing zeros: 3500.00 shows as 3500 and 3500.50 as 3500.5.
QString moneyText(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
}

QString dateText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toDate().toString(kDateFormat);
}

int itemId(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toInt();
}

// Used for departments and stores, where the tick puts an item into the scope. listedNodes serves
// the other two lists, where being listed is enough and no check state is looked at.
QList<int> checkedIds(const QListWidget* list)
{
    QList<int> ids;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ids << itemId(list->item(i));
    return ids;
}

QList<ScopeNode> listedNodes(const QListWidget* list)
{
    QList<ScopeNode> nodes;
    for (int i = 0; i < list->count(); ++i)
        nodes << ScopeNode{itemId(list->item(i)), list->item(i)->text()};
    return nodes;
}

void fillCheckList(QListWidget* list, const QList<ScopeNode>& nodes)
{
    list->clear();
    for (const ScopeNode& n : nodes) {
        auto* item = new QListWidgetItem(n.text, list);
        item->setData(Qt::UserRole, n.id);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Sorting by text can come last because each id sits in its item and moves with it.
    list->sortItems();
}

void addNodeItem(QListWidget* list, const ScopeNode& node)
{
    auto* item = new QListWidgetItem(node.text, list);
    item->setData(Qt::UserRole, node.id);
}
} // namespace

// The order is tied to roleNames in the constructor: RoleBoxes[i] stands for bit roleBits()[i].
// Moving an entry in only one of the two lists would store the wrong role for a box.
const QList<int>& TFrmPensonInfo::roleBits()
{
    static const QList<int> bits{ucSalesman, ucFinance, ucStorekeeper, ucDriver,
                                 ucPorter, ucProduction, ucServiceTech, ucOtherStaff};
    return bits;
}

TFrmPensonInfo::TFrmPensonInfo(QWidget* parent)
    : MasterEditDialog(QStringLiteral("人员信息"), QStringLiteral("人员基础信息"), SaveAndClose | SaveAndNew | SaveAndStay,
                       parent),
      m_chooser(SelectCategory)
{
    setObjectName(QStringLiteral("FrmPensonInfo"));
    setRecordTable(QStringLiteral("DepartPeson"));
    const auto edit = [this](const char* name, const char* column) {
        return columnEdit(QLatin1String(name), QLatin1String(column));
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    EdtCode = edit("EdtCode", "C_code");
    EdtName = edit("EdtName", "C_name");
    CmbSex = combo("CmbSex");
    CmbSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    EdtAge = edit("EdtAge", "nl");
    EdtBirthday = edit("EdtBirthday", "DT_birthday");
    EdtJiguan = edit("EdtJiguan", "jiguan");
    EdtSfNumber = edit("EdtSfNumber", "C_sfnumber");
    EdtMobile = edit("EdtMobile", "C_addtel");
    EdtPhone2 = edit("EdtPhone2", "qtdianhua");
    EdtEmail = edit("EdtEmail", "C_commail");
    EdtQQ = edit("EdtQQ", "QQ");
    EdtWeixin = edit("EdtWeixin", "weixin");
    EdtXueli = edit("EdtXueli", "Xueli");
    EdtSchool = edit("EdtSchool", "beyexuexiao");
    EdtAddress = edit("EdtAddress", "C_adder");
    CmbPost = new DictComboBox(this);
    CmbPost->setObjectName(QStringLiteral("CmbPost"));
    CmbTitle = new DictComboBox(this);
    CmbTitle->setObjectName(QStringLiteral("CmbTitle"));
    DtpOnWork = new NullableDateEdit(this);
    DtpOnWork->setObjectName(QStringLiteral("DtpOnWork"));
    DtpOnWork->setDisplayFormat(kDateFormat);
    DtpOnWork->setCalendarPopup(true);
    EdtOffWork = edit("EdtOffWork", "OffWorkDate");
    EdtBasicSalary = edit("EdtBasicSalary", "BasicSalary");
    EdtOther = edit("EdtOther", "OntherM");
    EdtSalesRate = edit("EdtSalesRate", "ywtc");
    EdtServiceRate = edit("EdtServiceRate", "PensonGsbl");
    EdtMaterialRate = edit("EdtMaterialRate", "PensonClbl");
    MemoRemark = columnMemo(QStringLiteral("MemoRemark"), QStringLiteral("C_sremark"));
    MemoRemark->setMaximumHeight(60);
    EdtLicence = edit("EdtLicence", "JszCode");
    ChkOnDuty = new QCheckBox(QStringLiteral("在岗(停用录入人员不再显示)"), this);
    ChkOnDuty->setObjectName(QStringLiteral("ChkOnDuty"));
    ChkOperator = new QCheckBox(QStringLiteral("系统操作员(可根据情况设置管辖数据范围)"), this);
    ChkOperator->setObjectName(QStringLiteral("ChkOperator"));
    const QStringList roleNames{QStringLiteral("业务员"), QStringLiteral("财务人员"), QStringLiteral("库房员"),
                                QStringLiteral("驾驶员"), QStringLiteral("搬运员"), QStringLiteral("生产员"),
                                QStringLiteral("安装售后员"), QStringLiteral("其他人员")};
    for (int i = 0; i < roleNames.size(); ++i) {
        auto* box = new QCheckBox(roleNames[i], this);
        box->setObjectName(QStringLiteral("ChkRole%1").arg(roleBits()[i]));
        RoleBoxes << box;
    }

    // pay and rates are whole numbers when typed here
    for (QLineEdit* e : {EdtBasicSalary, EdtOther, EdtSalesRate, EdtServiceRate, EdtMaterialRate})
        SetNumberInput(e, NumberInput::digits());
    for (QLineEdit* e : {EdtBirthday, EdtOffWork}) {
        e->setMaxLength(10);
        MakeOptionalDateBox(e);
    }

    auto list = [this](const char* name) {
        auto* l = new QListWidget(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    LstDepartments = list("LstDepartments");
    LstStores = list("LstStores");
    LstPartnerTypes = list("LstPartnerTypes");
    LstGoods = list("LstGoods");
    // Gives a list its add and delete actions, which also form its context menu through
    // ActionsContextMenu. Both lists use the same two keys, so the shortcuts are limited to the
    // focused widget; with a window-wide context Ctrl+N and Delete would be ambiguous between
    // them.
    auto nodeMenu = [this](QListWidget* l, void (TFrmPensonInfo::*add)(), void (TFrmPensonInfo::*del)()) {
        l->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* a = new QAction(QStringLiteral("增加"), l);
        a->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, add);
        auto* d = new QAction(QStringLiteral("删除"), l);
        d->setShortcut(QKeySequence(Qt::Key_Delete));
        d->setShortcutContext(Qt::WidgetShortcut);
        connect(d, &QAction::triggered, this, del);
        l->addAction(a);
        l->addAction(d);
    };
    nodeMenu(LstPartnerTypes, &TFrmPensonInfo::AddPartnerTypeClick, &TFrmPensonInfo::DeletePartnerTypeClick);
    nodeMenu(LstGoods, &TFrmPensonInfo::AddGoodsClick, &TFrmPensonInfo::DeleteGoodsClick);

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("人员编号"), EdtCode);
    left->addRow(QStringLiteral("姓    名"), EdtName);
    left->addRow(QStringLiteral("性    别"), CmbSex);
    left->addRow(QStringLiteral("年    龄"), EdtAge);
    left->addRow(QStringLiteral("出生日期"), EdtBirthday);
    left->addRow(QStringLiteral("籍    贯"), EdtJiguan);
    left->addRow(QStringLiteral("身份证号"), EdtSfNumber);
    left->addRow(QStringLiteral("手机号码"), EdtMobile);
    left->addRow(QStringLiteral("备用电话"), EdtPhone2);
    left->addRow(QStringLiteral("邮箱地址"), EdtEmail);
    left->addRow(QStringLiteral("Q Q 号码"), EdtQQ);
    left->addRow(QStringLiteral("微信帐号"), EdtWeixin);
    auto* middle = new QFormLayout;
    middle->addRow(QStringLiteral("学    历"), EdtXueli);
    middle->addRow(QStringLiteral("毕业院校"), EdtSchool);
    middle->addRow(QStringLiteral("家庭住址"), EdtAddress);
    middle->addRow(QStringLiteral("工作岗位"), CmbPost);
    middle->addRow(QStringLiteral("职    称"), CmbTitle);
    middle->addRow(QStringLiteral("入职日期"), DtpOnWork);
    middle->addRow(QStringLiteral("离职日期"), EdtOffWork);
    middle->addRow(QStringLiteral("基本工资"), EdtBasicSalary);
    middle->addRow(QStringLiteral("其他补贴"), EdtOther);
    middle->addRow(QStringLiteral("业务提成(%)"), EdtSalesRate);
    middle->addRow(QStringLiteral("服务提成(%)"), EdtServiceRate);
    middle->addRow(QStringLiteral("材料提成(%)"), EdtMaterialRate);
    middle->addRow(QStringLiteral("驾驶证号"), EdtLicence);
    middle->addRow(QStringLiteral("备    注"), MemoRemark);
    auto* roles = new QGridLayout;
    // Four boxes to a row: index 5 lands in row 1, column 1.
    for (int i = 0; i < RoleBoxes.size(); ++i)
        roles->addWidget(RoleBoxes[i], i / 4, i % 4);
    auto* scope = new QGridLayout;
    const QStringList scopeTitles{QStringLiteral("管辖部门"), QStringLiteral("管辖库房"), QStringLiteral("管辖客户范围"),
                                  QStringLiteral("管辖品牌")};
    // Must keep the order of scopeTitles, since title and list meet by index in the loop below.
    const QList<QListWidget*> scopeLists{LstDepartments, LstStores, LstPartnerTypes, LstGoods};
    for (int i = 0; i < scopeLists.size(); ++i) {
        scope->addWidget(new QLabel(scopeTitles[i], this), 0, i);
        scope->addWidget(scopeLists[i], 1, i);
    }
    auto* fields = new QHBoxLayout;
    fields->addLayout(left);
    fields->addLayout(middle);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(roles);
    layout->addWidget(ChkOnDuty);
    layout->addWidget(ChkOperator);
    layout->addLayout(scope);
    layout->addLayout(buttonRow());
    resize(760, 720);

    ApplyFormSkin(this);
    FillDictCombo(CmbTitle, 3);
    FillDictCombo(CmbPost, 2);
    // Runs last because it walks the child widgets and sets the combos, check boxes and lists,
    // which must exist by then. It also leaves a fresh dialog in Add mode, the state setPerson
    // builds on.
    resetRecord();
}

void TFrmPensonInfo::fillCheckLists()
{
    fillCheckList(LstDepartments, Persons::scopeDepartments(DM_data->db()));
    fillCheckList(LstStores, Persons::scopeStores(DM_data->db()));
}

// Add relies on the blank state left by resetRecord and puts in just the department and the code.
// The other modes read the person, and load then replaces departId by the department stored in the
// record.
void TFrmPensonInfo::setPerson(int mode, int departId, const QString& code)
{
    m_departId = departId;
    setMode(mode);
    EdtCode->setReadOnly(mode != Add);
    if (mode == Add)
        EdtCode->setText(code.trimmed());
    else
        load(code);
}

// Reads person and scope before it touches a widget, so a failed read leaves the fields as they
// were. The department and store lists are not refilled here; their items must already come from
// fillCheckLists.
void TFrmPensonInfo::load(const QString& code)
{
    PersonRecord r;
    PersonScope s;
    if (!Persons::read(DM_data->db(), code, &r, &s))
        return;
    setRecordVersion(r.version);
    EdtCode->setText(r.code);
    EdtName->setText(r.name);
    ComboShowText(CmbSex, r.sex);
    EdtAge->setText(r.age.isNull() ? QString() : r.age.toString());
    EdtBirthday->setText(dateText(r.birthday));
    EdtJiguan->setText(r.nativePlace);
    EdtSfNumber->setText(r.idNumber);
    EdtMobile->setText(r.mobile);
    EdtPhone2->setText(r.phone2);
    EdtEmail->setText(r.email);
    EdtQQ->setText(r.qq);
    EdtWeixin->setText(r.weixin);
    EdtXueli->setText(r.education);
    EdtSchool->setText(r.school);
    EdtAddress->setText(r.address);
    ComboShowDictValue(CmbPost, r.post);
    ComboShowDictValue(CmbTitle, r.title);
    DtpOnWork->setValue(r.onWorkDate);
    EdtOffWork->setText(dateText(r.offWorkDate));
    EdtBasicSalary->setText(moneyText(r.basicSalary));
    EdtOther->setText(moneyText(r.otherAllowance));
    EdtSalesRate->setText(moneyText(r.salesRate));
    EdtServiceRate->setText(moneyText(r.serviceRate));
    EdtMaterialRate->setText(moneyText(r.materialRate));
    MemoRemark->setPlainText(r.remark);
    EdtLicence->setText(r.licence);
    ChkOnDuty->setChecked(r.onDuty);
    ChkOperator->setChecked(r.isOperator);
    // Each box tests its own bit, so one userClass value can tick several boxes: a value holding
    // ucSalesman and ucDriver ticks the first and the fourth.
    for (int i = 0; i < RoleBoxes.size(); ++i)
        RoleBoxes[i]->setChecked(r.userClass & roleBits()[i]);
    m_departId = r.departId;
    // Every item is set to ticked or unticked, not just the ids found, so ticks of the person
    // shown before don't remain.
    for (QListWidget* l : {LstDepartments, LstStores}) {
        const QList<int>& ids = l == LstDepartments ? s.departments : s.stores;
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setCheckState(ids.contains(itemId(l->item(i))) ? Qt::Checked : Qt::Unchecked);
    }
    // Stepping through the browse list calls load repeatedly on one form, so these lists must be
    // emptied before nodes are appended.
    LstPartnerTypes->clear();
    LstGoods->clear();
    for (const ScopeNode& n : s.partnerTypes)
        addNodeItem(LstPartnerTypes, n);
    for (const ScopeNode& n : s.goodsCatalogs)
        addNodeItem(LstGoods, n);
}

// Puts the form back to a new person who is on duty and joined today, in Add mode with the code
// editable. m_departId is left alone, so a person added next goes to the same department.
void TFrmPensonInfo::resetRecord()
{
    setRecordVersion({});
    // An editable combo box and a date edit hold an inner QLineEdit that findChildren also
    // returns. Those are skipped by their parent, and the owning widgets are set through their own
    // functions below.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(e->parentWidget()) && !qobject_cast<QDateEdit*>(e->parentWidget()))
            e->clear();
    for (DictComboBox* c : {CmbPost, CmbTitle})
        ComboShowDictValue(c, {});
    // This also clears ChkOnDuty, so the tick for a person on duty has to follow the loop.
    for (QCheckBox* b : findChildren<QCheckBox*>())
        b->setChecked(false);
    ChkOnDuty->setChecked(true);
    MemoRemark->clear();
    DtpOnWork->setValue(QDate::currentDate());
    ComboShowText(CmbSex, QStringLiteral("男"));
    setMode(Add);
    EdtCode->setReadOnly(false);
    // The refill removes old ticks and also picks up departments and stores added since the last
    // one.
    fillCheckLists();
    LstPartnerTypes->clear();
    LstGoods->clear();
}

// The reverse of load: the widgets go into a new PersonRecord. A field added to one of the two
// must be added to the other, or its value would be lost between reading and saving.
PersonRecord TFrmPensonInfo::record() const
{
    PersonRecord r;
    r.version = recordVersion();
    r.code = EdtCode->text();
    r.name = EdtName->text();
    r.departId = m_departId;
    r.sex = ComboTextValue(CmbSex);
    r.age = IntegerOrNull(EdtAge->text());
    r.birthday = DateOrNull(EdtBirthday->text());
    r.nativePlace = EdtJiguan->text();
    r.idNumber = EdtSfNumber->text();
    r.mobile = EdtMobile->text();
    r.phone2 = EdtPhone2->text();
    r.email = EdtEmail->text();
    r.qq = EdtQQ->text();
    r.weixin = EdtWeixin->text();
    r.education = EdtXueli->text();
    r.school = EdtSchool->text();
    r.address = EdtAddress->text();
    r.post = ComboDictValue(CmbPost);
    r.title = ComboDictValue(CmbTitle);
    r.onWorkDate = DtpOnWork->value();
    r.offWorkDate = DateOrNull(EdtOffWork->text());
    r.basicSalary = CurrencyOrNull(EdtBasicSalary->text());
    r.otherAllowance = CurrencyOrNull(EdtOther->text());
    r.salesRate = CurrencyOrNull(EdtSalesRate->text());
    r.serviceRate = CurrencyOrNull(EdtServiceRate->text());
    r.materialRate = CurrencyOrNull(EdtMaterialRate->text());
    r.remark = MemoRemark->toPlainText();
    r.licence = EdtLicence->text();
    r.onDuty = ChkOnDuty->isChecked();
    for (int i = 0; i < RoleBoxes.size(); ++i)
        if (RoleBoxes[i]->isChecked())
            r.userClass |= roleBits()[i];
    r.isOperator = ChkOperator->isChecked();
    return r;
}

// The values must follow the member order of PersonScope: departments, stores, partner types,
// goods catalogs. The members of each pair have the same type, so a swap would compile and put the
// scope in the wrong place.
PersonScope TFrmPensonInfo::scope() const
{
    return {checkedIds(LstDepartments), checkedIds(LstStores), listedNodes(LstPartnerTypes), listedNodes(LstGoods)};
}

// Returns true only when Persons::save reports Saved. An empty code or name is caught first,
// without a call to the service, and refusals tied to one field move the focus there.
bool TFrmPensonInfo::saveRecord()
{
    const QString code = EdtCode->text().trimmed();
    if (code.isEmpty()) {
        ShowInfo(QStringLiteral("人员编号不能为空!"));
        EdtCode->setFocus();
        return false;
    }
    if (EdtName->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("人员姓名不能为空!"));
        EdtName->setFocus();
        return false;
    }
    const Persons::SaveResult result =
        Persons::save(DM_data->db(), mode() == Add, record(), scope(), DM_data->LoginUserID);
    switch (result.outcome) {
    case Persons::SaveResult::Outcome::AccountMustStay:
        ShowWarning(keptAccountMessage(result.keptAccount));
        ChkOperator->setFocus();
        return false;
    case Persons::SaveResult::Outcome::CodeTaken:
        ShowInfo(QStringLiteral("人员编号不能相同!"));
        EdtCode->setFocus();
        return false;
    case Persons::SaveResult::Outcome::Changed:
        ShowWarning(RecordChangedText);
        return false;
    case Persons::SaveResult::Outcome::Failed:
        ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    case Persons::SaveResult::Outcome::Saved:
        break;
    }
    // The save yields a new version. Without taking it over, a second save from the still open
    // form would carry the old one.
    setRecordVersion(result.version);
    if (result.accountCreated)
        ShowMessage(QStringLiteral("添加操作员:") + code + QStringLiteral("成功!"), QStringLiteral("提示"),
                    MsgIcon::Information);
    ShowInfo(QStringLiteral("数据保存成功!"));
    // the person exists now: further saves modify it under the same code
    if (mode() == Add) {
        // From here mode() is no longer Add, so addNode and deleteNode write to the database
        // directly instead of waiting for a save.
        setMode(Modify);
        EdtCode->setText(code);
        EdtCode->setReadOnly(true);
    }
    return true;
}

// Asks for a node, checks it against the list and only then stores and shows it. A cancelled
// choice, an id of 0 or less and a node already listed end without a change.
void TFrmPensonInfo::addNode(QListWidget* list, int kind)
{
    int id = 0;
    QString text;
    if (!m_chooser || !m_chooser(id, text, kind) || id <= 0)
        return;
    for (int i = 0; i < list->count(); ++i)
        if (itemId(list->item(i)) == id)
            return;
    // a person not saved yet has no rows: the node is written with the save
    if (mode() != Add && !Persons::addScopeNode(DM_data->db(), EdtCode->text(), kind, id))
        return;
    // Reached in Add mode or after the database has accepted the node, so the list doesn't show
    // one that failed to be stored.
    addNodeItem(list, {id, text});
}

// Mirrors addNode: the database comes first and the item after it, so a failed removal leaves the
// node visible. Nothing happens without a current item.
void TFrmPensonInfo::deleteNode(QListWidget* list, int kind)
{
    QListWidgetItem* item = list->currentItem();
    if (!item)
        return;
    if (mode() != Add && !Persons::removeScopeNode(DM_data->db(), EdtCode->text(), kind, itemId(item)))
        return;
    // Deleting a QListWidgetItem also takes it out of its list, so no takeItem is needed.
    delete item;
}

// List and kind belong together: gxPartnerType tells the chooser and the service which sort of
// node LstPartnerTypes holds. The three slots after this one follow the same rule.
void TFrmPensonInfo::AddPartnerTypeClick()
{
    addNode(LstPartnerTypes, gxPartnerType);
}

void TFrmPensonInfo::DeletePartnerTypeClick()
{
    deleteNode(LstPartnerTypes, gxPartnerType);
}

void TFrmPensonInfo::AddGoodsClick()
{
    addNode(LstGoods, gxGoodsCatalog);
}

void TFrmPensonInfo::DeleteGoodsClick()
{
    deleteNode(LstGoods, gxGoodsCatalog);
}

// Fields are looked up by name, so the order of the grid's columns doesn't matter, but the list's
// statement must supply DepartID and C_code.
void TFrmPensonInfo::showListRow(int row)
{
    const GridModel* m = browseList()->gridModel();
    m_departId = m->value(row, m->fieldIndex(QStringLiteral("DepartID")));
    load(m->value(row, m->fieldIndex(QStringLiteral("C_code"))).toString());
}

// Names the licence box as the next field after a ticked driver box; in other cases nullptr names
// no special target.
QWidget* TFrmPensonInfo::enterTarget(QWidget* from)
{
    const int driver = roleBits().indexOf(ucDriver);
    if (from == RoleBoxes[driver] && RoleBoxes[driver]->isChecked())
        return EdtLicence;
    return nullptr;
}

void EditPerson(int mode, int departId, const QString& code, DataGrid* list)
{
    TFrmPensonInfo dialog(QApplication::activeWindow());
    // The record is loaded before the list is attached. exec blocks until the dialog closes, so
    // the caller can reread its list right after EditPerson returns.
    dialog.setPerson(mode, departId, code);
    dialog.setBrowseList(list);
    dialog.exec();
}
