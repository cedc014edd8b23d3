/*
 * Builds the family of service order lists from one spec, which yields the panel's controls, the
 * grid's columns, the tool bar and the batch menu. For a query, the panel is read back into a
 * ServiceOrderFilter by control name, and statementOf turns that into the select, with the
 * member's own conditions at the end. Kind and state combos are read by index, so filling and
 * reading must use the same spec lists in the same order. Batch operations take the marked order
 * numbers, go through ServiceOrderService and query again afterwards.
 */
#include "service/ServiceOrderList.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "masterdata/Pickers.h"
#include "masterdata/BulkMessages.h"
#include "service/ServiceSmsKinds.h"
#include "service/UntFixServerPrint.h"
#include "service/UntServiceOrderForm.h"
#include "service/UntServicePickers.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"
#include "widgets/ListToolbar.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

// Picks the entries at the given positions, in the order of the positions: {3, 1} of [A, B, C, D]
// gives [D, B]. No positions means the whole list, not an empty one. Positions outside the list
// are dropped, which moves the later entries up.
template <class T>
QList<T> chosenOf(const QList<T>& all, const QList<int>& positions)
{
    if (positions.isEmpty())
        return all;
    QList<T> out;
    for (int p : positions)
        if (p >= 0 && p < all.size())
            out << all.at(p);
    return out;
}

// The kind combos' kinds: the chosen ones of the full tables, then the member's own.
QList<ServiceOrderColumn> dateKindsOf(const ServiceOrderListSpec& spec)
{
    return chosenOf(ServiceOrderDateKinds(), spec.dateKinds) + spec.moreDateKinds;
}

// Called both to fill the combo and, in ServiceOrderFilterOf, to turn the chosen index back into a
// column. With personKinds {0, 2}, both present in the full table, and one kind of the member's
// own, index 2 is that own kind.
QList<ServiceOrderColumn> personKindsOf(const ServiceOrderListSpec& spec)
{
    return chosenOf(ServiceOrderPersonKinds(), spec.personKinds) + spec.morePersonKinds;
}

// Keeps the order, so an option's index is also the position of its column in the given list.
QList<FilterOption> optionsOf(const QList<ServiceOrderColumn>& columns)
{
    QList<FilterOption> options;
    for (const ServiceOrderColumn& c : columns)
        options.append({c.caption, c.column});
    return options;
}

// An editable combo without items but its blank one: a text typed or
// written by its drop-down (the product model, the follow-up result).
FilterControl typedCombo(const QString& name, const QString& label, const QStringList& items = {})
{
    FilterControl c = FilterControl::choice(name, label, items, {});
    c.editable = true;
    return c;
}

// A dictionary combo whose text is searched (信息来源, 客户类型).
FilterControl dictText(const QString& name, const QString& label, int list)
{
    return FilterControl::dictionary(name, label, {}, list);
}

// One batch command. The caption is UTF-8 text and serves both as the menu item and as the note
// handed to the service; rightOffset is added to the spec's batchRightBase.
struct BatchItem
{
    const char* caption;
    ServiceBatchMode mode;
    int rightOffset;
};

// The menu, the rights at first show and the batch note are all read from this table, so a new
// mode needs an entry here. 群发短信 is not in it: it has offset 2 and an action of its own, because
// it runs no ServiceBatchMode.
const BatchItem BatchItems[] = {
    {"批量打印", ServiceBatchMode::Print, 3},          {"批量完工", ServiceBatchMode::Complete, 4},
    {"批量审核", ServiceBatchMode::Check, 6},          {"批量反审核", ServiceBatchMode::Uncheck, 7},
    {"批量删除", ServiceBatchMode::Delete, 8},         {"批量删除图片", ServiceBatchMode::DeletePictures, 9},
};

QueryListConfig configOf(const ServiceOrderListSpec& spec)
{
    QueryListConfig c;
    c.objectName = spec.objectName;
    c.caption = spec.caption;
    c.filters = ServiceOrderFilterControls(spec);
    c.panelHeight = spec.panelHeight;
    c.columns = spec.columns;
    c.layoutKey = spec.layoutKey;
    c.exportTitle = spec.exportTitle;
    c.decimals = 0;
    c.statementTimeout = ReportQueryTimeout;
    c.queryOnShow = spec.queryOnShow;
    // ServiceOrderFilterOf reads this tick as `dated`; the name must stay that of the tick box in
    // the panel's date range.
    if (spec.dateTickedAtShow)
        c.tickedAtShow = {QStringLiteral("CBZhidan")};
    return c;
}

} // namespace

// Filters the family's full set by field name and keeps its order; a name in `without` that
// matches no field changes nothing. sumsText and memberRowColor use the same spellings (SPnumber,
// PaidanDate), so a renamed field must change there too. FixNum, the key of the marks and of
// DetailClick, is not among these columns.
QList<GridColumn> ServiceOrderListColumns(const QStringList& without)
{
    const QList<GridColumn> all = {
        GridColumnOf("Mark", "选择", 30),                 GridColumnOf("FixDate", "制单日期", 120),
        GridColumnOf("FixCode", "单号", 100),             GridColumnOf("ZDManName", "制单员", 60),
        GridColumnOf("FixTypeName", "单据类型", 60),      GridColumnOf("ServiceTypeName", "服务性质", 70),
        GridColumnOf("DepartName", "部门", 80),           GridColumnOf("FuwuListMan", "服务人员", 100),
        GridColumnOf("UserType", "客户类型", 70),         GridColumnOf("UserName", "客户姓名", 70),
        GridColumnOf("MobilePhone", "手机号", 90),        GridColumnOf("UserTele", "备用电话", 90),
        GridColumnOf("UserAddress", "地址", 150),         GridColumnOf("SPModel", "商品型号", 100),
        GridColumnOf("SPnumber", "数量", 40),             GridColumnOf("GoodCode", "商品编号", 80),
        GridColumnOf("BuyDate", "购买日期", 80),          GridColumnOf("BuyStore", "购买商店", 100),
        GridColumnOf("DanjuCode", "销售单号", 100),       GridColumnOf("BaoxiuDate", "保修期限", 80),
        GridColumnOf("BaoxiuCode", "保修证号", 80),       GridColumnOf("FapiaoCode", "发票号", 80),
        GridColumnOf("InitGuzhang", "售后故障", 120),     GridColumnOf("InfoCome", "信息来源", 70),
        GridColumnOf("DayueQixian", "要求期限", 70),      GridColumnOf("QixianDate", "预约日期", 120),
        GridColumnOf("Chulifangan", "处理方案", 120),     GridColumnOf("FenxiResult", "原因分析", 120),
        GridColumnOf("FanganClassName", "方案类型", 80),  GridColumnOf("ChaoqiInfo", "超期情况", 100),
        GridColumnOf("ChaoqiDate", "预计超期", 120),      GridColumnOf("BaoneiCL", "保内材料", 120),
        GridColumnOf("BaowaiCL", "保外材料", 120),        GridColumnOf("DJMoneys", "总收费用", 70),
        GridColumnOf("SKMoneys", "已收金额", 70),         GridColumnOf("QKMoney", "欠款金额", 70),
        GridColumnOf("BaoneiClFee", "保材料费", 70),      GridColumnOf("BaoWaiClFee", "自材料费", 70),
        GridColumnOf("FixTc", "服务提成", 70),            GridColumnOf("ShangMenTc", "上门补贴", 70),
        GridColumnOf("CailiaoTc", "材料提成", 70),        GridColumnOf("OntherTc", "其他提成", 70),
        GridColumnOf("PaidanManName", "派单员", 60),      GridColumnOf("CheckManName", "审核人", 60),
        GridColumnOf("PaidanDate", "派单日期", 120),      GridColumnOf("WangongDate", "完工日期", 120),
        GridColumnOf("JiaodanDate", "交单日期", 120),     GridColumnOf("CheckDate", "审核日期", 120),
        GridColumnOf("PrintDate", "打印日期", 120),       GridColumnOf("PrintNum", "打印次数", 50),
        GridColumnOf("TishiDay", "提示天数", 50),         GridColumnOf("JiaodanFlagName", "交单状态", 70),
        GridColumnOf("Note", "备注", 150),                GridColumnOf("HuifangEnd", "回访结果", 100),
        GridColumnOf("HuifangManName", "回访员", 60),     GridColumnOf("HuifangDate", "回访日期", 120),
        GridColumnOf("ZhiliangManName", "质量员", 60),    GridColumnOf("ZhiliangDate", "质量检验日期", 120),
        GridColumnOf("ZhiliangReult", "质量结果", 70),    GridColumnOf("ZhiliangNote", "质量检验说明", 150)};
    QList<GridColumn> out;
    for (const GridColumn& c : all)
        if (!without.contains(c.field))
            out << c;
    return out;
}

// Makes the full set first, then adjusts and filters it by the spec. ServiceOrderFilterOf,
// ClearServiceOrderFilter, the constructor and eventFilter look controls up by these names, so a
// renamed control must change there as well: a combo that is not found there is passed over
// without a message.
QList<FilterControl> ServiceOrderFilterControls(const ServiceOrderListSpec& spec)
{
    using F = FilterControl;
    // The same condition goes to the combo and to its picker. The picker's lambda captures it by
    // value because it runs long after this function has returned.
    const QString depart4 = QStringLiteral(" and DepartFlag = 4");
    QList<FilterControl> all = {
        F::dateRange({QStringLiteral("CBZhidan"), QStringLiteral("CBDate"), QStringLiteral("InOutDate1"),
                      QStringLiteral("InOutDate2")},
                     QStringLiteral("制单日期"), optionsOf(dateKindsOf(spec)), spec.dateKindAtShow),
        F::dictionary(QStringLiteral("FixType"), QStringLiteral("售后类型"), {}, 34),
        F::dictionary(QStringLiteral("ServiceType"), QStringLiteral("服务性质"), {}, 35),
        F::choice(QStringLiteral("SkFlag"), QStringLiteral("收费状态"), ServiceChargeItems(), {}),
        F::text(QStringLiteral("UserName"), QStringLiteral("用户姓名"), {}),
        F::text(QStringLiteral("UserTele"), QStringLiteral("电话号码"), {}),
        F::text(QStringLiteral("UserAddress"), QStringLiteral("用户地址"), {}),
        typedCombo(QStringLiteral("SPModel"), QStringLiteral("机器型号")),
        F::masterName(QStringLiteral("BuyStore"), QStringLiteral("购买商店"), {}, sckPartners,
                  QStringLiteral(" and LeixingFlag = 1"), [](QComboBox* c) { SelectPartner(c, 1); }),
        F::text(QStringLiteral("GoodCode"), QStringLiteral("商品编号"), {}),
        F::master(QStringLiteral("DepartID"), QStringLiteral("服务部门"), {}, sckDepartments, depart4,
                  [depart4](QComboBox* c) { SelectDepartment(c, depart4); }),
        F::text(QStringLiteral("InitGuzhang"), QStringLiteral("售后故障"), {}),
        dictText(QStringLiteral("InfoCome"), QStringLiteral("信息来源"), 37),
        dictText(QStringLiteral("UserType"), QStringLiteral("客户类型"), 7),
        F::text(QStringLiteral("Chulifangan"), QStringLiteral("处理方案"), {}),
        F::filled(QStringLiteral("FanganClass"), QStringLiteral("方案类型"), [](QComboBox* c) { FillPlanClassCombo(c); }),
        F::text(QStringLiteral("FixCode"), QStringLiteral("单 据 号"), {}),
        F::text(QStringLiteral("FenxiResult"), QStringLiteral("原因分析"), {}),
        F::text(QStringLiteral("Note"), QStringLiteral("备    注"), {}),
        F::text(QStringLiteral("WtDanwei"), QStringLiteral("分包单位"), {}),
        F::text(QStringLiteral("ChaoqiInfo"), QStringLiteral("超期情况"), {}),
        typedCombo(QStringLiteral("HuifangEnd"), QStringLiteral("回访结果"), ServiceFollowUpResults()),
        F::dictionary(QStringLiteral("JiaCarFlag"), QStringLiteral("交单状态"), {}, 36),
        F::filled(QStringLiteral("FuwuMan"), QStringLiteral("服务人员"), [](QComboBox* c) { FillPersonCombo(c, 7); }),
        F::person(QStringLiteral("ZDMan"), QStringLiteral("CBPenson"),
                  optionsOf(personKindsOf(spec)), spec.personKindAtShow,
                  [](QComboBox* c) { SelectPerson(c); }),
        F::choice(QStringLiteral("COMcheck"), QStringLiteral("单据情况"), chosenOf(ServiceStateItems(), spec.stateItems), {}),
        F::textByKind(QStringLiteral("EditOnther"), QStringLiteral("OntherList"), optionsOf(spec.otherKinds))};
    // 服务人员 has its picker of technicians
    for (FilterControl& c : all) {
        // The combo was filled with persons of argument 7, and the picker passes the same 7, so
        // both are meant to stay on the same group.
        if (c.name == QLatin1String("FuwuMan"))
            c.picker = [](QComboBox* combo) { SelectPerson(combo, 7); };
        // The text box is replaced in place by a supplier combo with the same name and label, so
        // its position in the panel stays. ServiceOrderFilterOf has to cope with either kind of
        // control.
        if (c.name == QLatin1String("WtDanwei") && spec.subcontractorSuppliers)
            c = F::masterName(c.name, c.label, {}, sckPartners, QStringLiteral(" and LeixingFlag = 0"),
                          [](QComboBox* combo) { SelectPartner(combo, 0); });
    }
    // 分包单位 needs subcontractorFilter and must also not be omitted; every other control needs only
    // the latter. The member's own controls come last and are not filtered by omittedFilters.
    QList<FilterControl> out;
    for (const FilterControl& c : std::as_const(all))
        if (!spec.omittedFilters.contains(c.name) && (spec.subcontractorFilter || c.name != QLatin1String("WtDanwei")))
            out << c;
    return out + spec.memberFilters;
}

// Reads the panel control by control into a fresh filter. A combo the member left out is found as
// null, and its field then gets a blank value or keeps its default, so one function serves members
// with different panels.
ServiceOrderFilter ServiceOrderFilterOf(const TQueryFilterPanel& panel, const ServiceOrderListSpec& spec)
{
    const auto combo = [&panel](const char* name) {
        return qobject_cast<QComboBox*>(panel.control(QString::fromLatin1(name)));
    };
    const auto text = [&panel](const char* name) { return panel.text(QString::fromLatin1(name)); };
    // The visible text, not the selected entry, is what counts here, so a typed text that matches
    // no item is still searched.
    const auto comboText = [&combo](const char* name) {
        const QComboBox* c = combo(name);
        return c ? c->currentText().trimmed() : QString();
    };
    // Only a DictComboBox carries a dictionary value; a missing box or one of another class gives
    // an invalid QVariant.
    const auto dict = [&combo](const char* name) {
        const auto* c = qobject_cast<DictComboBox*>(combo(name));
        return c ? ComboDictValue(c) : QVariant();
    };
    // A negative ID is raised to 0, the same value a missing combo gives, so the filter sees one
    // form of "none".
    const auto id = [&combo](const char* name) {
        const QComboBox* c = combo(name);
        return c ? std::max(ComboSelectedID(c), 0) : 0;
    };
    // a kind combo without a choice counts as its first kind
    const auto kind = [&combo](const char* name) {
        const QComboBox* c = combo(name);
        return c ? std::max(c->currentIndex(), 0) : 0;
    };
    ServiceOrderFilter f;
    // The tick box and both date boxes are named in one dateRange control, so finding the tick box
    // stands for the date boxes too. Without it the date fields of the filter keep their defaults.
    if (panel.control(QStringLiteral("CBZhidan"))) {
        // The same list that filled CBDate, so the index leads to the right column. The date
        // column and range are read even when the box is not ticked; `dated` carries that choice.
        const QList<ServiceOrderColumn> dates = dateKindsOf(spec);
        f.dated = panel.isTicked(QStringLiteral("CBZhidan"));
        f.dateColumn = dates.value(kind("CBDate")).column;
        f.from = qobject_cast<QDateTimeEdit*>(panel.control(QStringLiteral("InOutDate1")))->date();
        f.to = qobject_cast<QDateTimeEdit*>(panel.control(QStringLiteral("InOutDate2")))->date();
    }
    f.fixType = dict("FixType");
    f.serviceType = dict("ServiceType");
    if (const QComboBox* c = combo("SkFlag"))
        f.charge = c->currentIndex();
    f.userName = text("UserName");
    f.phone = text("UserTele");
    f.address = text("UserAddress");
    f.model = comboText("SPModel");
    f.shop = comboText("BuyStore");
    f.goodsCode = text("GoodCode");
    f.departId = id("DepartID");
    f.fault = text("InitGuzhang");
    f.source = comboText("InfoCome");
    f.customerType = comboText("UserType");
    f.plan = text("Chulifangan");
    f.planClass = id("FanganClass");
    f.code = text("FixCode");
    f.cause = text("FenxiResult");
    f.note = text("Note");
    // A combo when the spec offers the suppliers, otherwise a plain text box; see the replacement
    // in ServiceOrderFilterControls.
    f.subcontractor = combo("WtDanwei") ? comboText("WtDanwei") : text("WtDanwei");
    f.overdue = text("ChaoqiInfo");
    f.followUp = comboText("HuifangEnd");
    f.handIn = dict("JiaCarFlag");
    if (const QComboBox* c = combo("FuwuMan"))
        f.staff = ComboSelectedCode(c);
    // The kind of person matters only together with a person. With nobody chosen personColumn
    // stays unset, whatever kind the second combo shows.
    if (const QComboBox* c = combo("ZDMan")) {
        f.person = ComboSelectedCode(c);
        if (!f.person.isEmpty())
            f.personColumn = personKindsOf(spec).value(kind("CBPenson")).column;
    }
    if (const QComboBox* c = combo("COMcheck")) {
        // the member's items are positions of the full list
        const int item = c->currentIndex();
        if (item > 0) {
            // Item 0 is the blank one, so the states start at 1. With stateItems {2, 5}, item 2
            // reads position 1 and gives state 5 of the full list; with no stateItems, item 2 is
            // simply state 1. The spec's positions must exist in the full list, or the combo and
            // this mapping no longer agree.
            const int full = spec.stateItems.isEmpty() ? item - 1 : spec.stateItems.value(item - 1, -1);
            f.stateFragment = ServiceStateFragments().value(full);
        }
    }
    // Without the control the spec's otherKinds is not used at all; with it, the index of
    // OntherList picks the column and the box gives the text.
    if (panel.control(QStringLiteral("EditOnther"))) {
        f.otherColumn = spec.otherKinds.value(kind("OntherList")).column;
        f.otherText = text("EditOnther");
    }
    return f;
}

// The base class is initialised before m_spec, so configOf reads the spec before it is moved away.
// The body must use m_spec, because the parameter is empty or unspecified by then.
TFrmServiceOrderList::TFrmServiceOrderList(ServiceOrderListSpec spec, QWidget* parent)
    : TFrmQueryList(configOf(spec), parent), m_spec(std::move(spec))
{
    BtnDetail = Toolbar->addButton(QStringLiteral("BtnDetail"), QStringLiteral("单据详情"));
    BtnClear = Toolbar->addButton(QStringLiteral("BtnClear"), QStringLiteral("清除条件"));
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));
    Panel->setFoldButton(BtnFull);
    // Marks are kept by FixNum; RunBatchOperation later hands the marked keys to the service as
    // order numbers.
    if (m_spec.marks)
        enableMarks(QStringLiteral("FixNum"), {}, m_spec.paleMarks);
    QList<QToolButton*> buttons{BtnQuery};
    if (m_spec.marks)
        buttons << BtnMarkAll << BtnMarkNone;
    buttons << BtnDetail << Toolbar->BtnSearch << Toolbar->BtnColumns;
    // With a base of 0, BtnBatch, BatchMenu and SmsAction stay null and m_batch stays empty.
    // showEvent therefore tests SmsAction, and batchAction() returns null for each mode.
    if (m_spec.batchRightBase > 0) {
        BtnBatch = Toolbar->addButton(QStringLiteral("BtnBatch"), QStringLiteral("批量操作"));
        BatchMenu = new QMenu(BtnBatch);
        BatchMenu->setObjectName(QStringLiteral("BatchMenu"));
        SmsAction = BatchMenu->addAction(QStringLiteral("群发短信"));
        connect(SmsAction, &QAction::triggered, this, &TFrmServiceOrderList::SmsClick);
        for (const BatchItem& item : BatchItems) {
            QAction* a = BatchMenu->addAction(QString::fromUtf8(item.caption));
            const ServiceBatchMode mode = item.mode;
            connect(a, &QAction::triggered, this, [this, mode] { RunBatchOperation(mode); });
            // Filed under the mode so that showEvent can find the right of each action and
            // batchAction() the action itself.
            m_batch.insert(int(mode), a);
        }
        BtnBatch->setMenu(BatchMenu);
        BtnBatch->setPopupMode(QToolButton::InstantPopup);
        buttons << BtnBatch;
    }
    buttons << Toolbar->BtnExport << BtnClear << BtnFull << BtnTake << BtnClose << Toolbar->BtnExit;
    // Kept because addRowButton inserts into this order and sets the whole tool bar again.
    m_buttons = buttons;
    Toolbar->setButtons(buttons);
    if (m_spec.rowColours)
        DBGrid1->setToolTip(QStringLiteral("红色：未派工 蓝色：派工未完工 紫色：派工未完工有超期情况"));

    connect(BtnDetail, &QToolButton::clicked, this, &TFrmServiceOrderList::DetailClick);
    connect(BtnClear, &QToolButton::clicked, this, &TFrmServiceOrderList::ClearClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TFrmServiceOrderList::GridDoubleClick);

    // the pickers of the panel's boxes
    struct CodeBox { const char* name; int list; };
    // Each box carries its list number as a property, which lets eventFilter serve all of them
    // with one branch. Number 3 is absent here because the plan class is a combo and has a branch
    // of its own. A box omitted by the spec is skipped.
    for (const CodeBox& b : {CodeBox{"InitGuzhang", 0}, CodeBox{"FenxiResult", 1}, CodeBox{"Chulifangan", 2},
                             CodeBox{"ChaoqiInfo", 4}}) {
        auto* edit = qobject_cast<QLineEdit*>(Panel->control(QString::fromLatin1(b.name)));
        if (!edit)
            continue;
        const int list = b.list;
        edit->setProperty("codeList", list);
        edit->installEventFilter(this);
    }
    // In an editable combo the mouse events go to the inner line edit, so the filter sits there
    // and not on the combo. The object name set here is how eventFilter recognises it. lineEdit()
    // is null when the combo is not editable.
    if (auto* model = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("SPModel"))); model && model->lineEdit()) {
        model->lineEdit()->setObjectName(QStringLiteral("SPModelEdit"));
        model->lineEdit()->installEventFilter(this);
    }
    if (auto* plan = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("FanganClass")))) {
        if (plan->lineEdit()) {
            plan->lineEdit()->setObjectName(QStringLiteral("FanganClassEdit"));
            plan->lineEdit()->installEventFilter(this);
        }
        // the picker writes a text; the entry of that text is chosen
        connect(plan, &QComboBox::editTextChanged, plan, [plan](const QString& text) {
            const int at = plan->findText(text.trimmed());
            // findText compares the whole text and respects case; a text without an entry gives -1
            // and leaves the choice alone. setCurrentIndex may change the text and so call this
            // again, but by then the index is already the found one and the second test ends it.
            if (at >= 0 && at != plan->currentIndex())
                plan->setCurrentIndex(at);
        });
    }
}

// Opens the picker that belongs to a double-clicked box of the panel. Returning true keeps the
// event from the line edit, which would otherwise select the word under the mouse. Other events
// and other objects go on to the base class.
bool TFrmServiceOrderList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonDblClick)
        return TFrmQueryList::eventFilter(watched, event);
    const auto* modelBox = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("SPModel")));
    // The code pickers also get the model typed in the panel; without that control they get an
    // empty text.
    const QString model = modelBox ? modelBox->currentText().trimmed() : QString();
    if (watched->objectName() == QLatin1String("SPModelEdit")) {
        // modelBox cannot be null here: the object name was given to the inner edit of this very
        // combo. The cast only takes off the const added above.
        DropDownProductModel(const_cast<QComboBox*>(modelBox), 325);
        return true;
    }
    if (watched->objectName() == QLatin1String("FanganClassEdit")) {
        ShowCodeValuePicker(qobject_cast<QComboBox*>(Panel->control(QStringLiteral("FanganClass"))), nullptr, 3, model,
                            ServiceCodeTitle(3));
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(watched); edit && edit->property("codeList").isValid()) {
        const int list = edit->property("codeList").toInt();
        // The target is the second argument here and the combo is null; the plan class above
        // passes them the other way round.
        ShowCodeValuePicker(nullptr, edit, list, model, ServiceCodeTitle(list));
        return true;
    }
    return TFrmQueryList::eventFilter(watched, event);
}

void TFrmServiceOrderList::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    // The rights are applied at the first show only; a list hidden and shown again keeps its menu
    // as it was.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The right of an item is the base plus its offset: with a base of 200, 批量打印 asks for right
    // 203 and 批量删除图片 for 209. Items without the right are hidden, not greyed.
    for (auto it = m_batch.cbegin(); it != m_batch.cend(); ++it) {
        for (const BatchItem& item : BatchItems)
            if (int(item.mode) == it.key())
                it.value()->setVisible(HasRight(m_spec.batchRightBase + item.rightOffset));
    }
    if (SmsAction)
        SmsAction->setVisible(HasRight(m_spec.batchRightBase + 2));
    // a list queried at show whose rows still come sets its buttons after
    // the last row; set now, they would act on part of the list
    if (!DBGrid1->isReading())
        updateRowButtons();
}

// Also used by the enter and exit remarks and the batch log, so they all name the list the same
// way.
QString TFrmServiceOrderList::logModule() const
{
    return m_spec.logModule.isEmpty() ? m_spec.caption : m_spec.logModule;
}

QString TFrmServiceOrderList::enterRemark() const
{
    return QStringLiteral("进入") + logModule();
}

QString TFrmServiceOrderList::exitRemark() const
{
    return QStringLiteral("退出") + logModule();
}

// Static and free of widgets, so a statement can be built from a spec and a filter without a form.
SqlCondition TFrmServiceOrderList::statementOf(const ServiceOrderListSpec& spec, const ServiceOrderFilter& filter,
                                               const SqlCondition& member)
{
    SqlCondition c = BuildServiceOrderFilter(filter, spec.fixedCondition, spec.scope);
    // The texts are joined with nothing between them, so the member's must bring its own leading
    // space and connective. The values are appended in the same order, which keeps them in step
    // with the placeholders.
    c.sql += member.sql;
    c.values += member.values;
    return ServiceOrderListStatement(c);
}

SqlCondition TFrmServiceOrderList::statement() const
{
    return statementOf(m_spec, panelFilter(), memberConditions());
}

QString TFrmServiceOrderList::totalText(int shown) const
{
    return QStringLiteral("合计:") + QString::number(shown);
}

QString TFrmServiceOrderList::sumsText() const
{
    const auto sum = [this](const char* field) { return money(fieldSum(QString::fromLatin1(field))); };
    QString text = QStringLiteral("数量:") + fieldSum(QStringLiteral("SPnumber")).toString(0);
    if (!m_spec.moneySums)
        return text;
    // The uncollected amount is worked out from the two sums: 300 charged and 120 received show
    // 180 as the third figure. It is not taken from the QKMoney column.
    const Decimal4 charged = fieldSum(QStringLiteral("DJMoneys"));
    const Decimal4 received = fieldSum(QStringLiteral("SKMoneys"));
    text += QStringLiteral("  总/已/未收费:") + money(charged) + u'/' + money(received) + u'/' + money(charged - received);
    text += QStringLiteral("  免费料费:") + sum("BaoneiClFee") + QStringLiteral("  收费料费:") + sum("BaoWaiClFee")
            + QStringLiteral("  服务提成:") + sum("FixTc") + QStringLiteral("  上门补贴:") + sum("ShangMenTc")
            + QStringLiteral("  材料提成:") + sum("CailiaoTc") + QStringLiteral("  其他提成:") + sum("OntherTc");
    return text;
}

// The tests run in a fixed order: no dispatch date is red, then a completion date ends the
// colouring, then a text in ChaoqiInfo is purple, and what remains is blue. An order dispatched
// and completed stays plain even if it was overdue. A field the model lacks counts as null, so
// without PaidanDate each row would be red.
QColor TFrmServiceOrderList::memberRowColor(const GridModel* model, const QVector<QVariant>& row) const
{
    if (!m_spec.rowColours)
        return {};
    const auto isNull = [model, &row](const char* field) {
        const int f = model->fieldIndex(QString::fromLatin1(field));
        return f < 0 || row.value(f).isNull();
    };
    if (isNull("PaidanDate"))
        return QColor(Qt::red);
    if (!isNull("WangongDate"))
        return {};
    const int overdue = model->fieldIndex(QStringLiteral("ChaoqiInfo"));
    if (overdue >= 0 && !row.value(overdue).toString().trimmed().isEmpty())
        return QColor(128, 0, 128);
    return QColor(Qt::blue);
}

void TFrmServiceOrderList::updateRowButtons()
{
    const bool rows = DBGrid1->recordCount() > 0;
    Toolbar->setExportEnabled(rows);
    BtnDetail->setEnabled(rows);
}

// Does nothing without a current row that has a key. The grid is handed over so the order form can
// browse the list.
void TFrmServiceOrderList::DetailClick()
{
    const QVariant key = current(QStringLiteral("FixNum"));
    if (!key.isValid() || key.isNull())
        return;
    if (m_spec.installOrders)
        OpenInstallOrder(key.toInt(), DBGrid1);
    else
        OpenServiceOrder(key.toInt(), DBGrid1);
}

// While the list serves as a picker, a double click takes the row instead of opening the order.
void TFrmServiceOrderList::GridDoubleClick()
{
    if (isPicking())
        TakeClick();
    else
        DetailClick();
}

void ClearServiceOrderFilter(TQueryFilterPanel& panel)
{
    panel.clearConditions();
    // typed texts of the editable choices too
    for (const char* name : {"SPModel", "HuifangEnd"})
        if (auto* c = qobject_cast<QComboBox*>(panel.control(QString::fromLatin1(name)))) {
            // Choosing an entry writes its text into the edit, so the edit is cleared last. A
            // combo missing from the panel is skipped.
            c->setCurrentIndex(0);
            c->clearEditText();
        }
}

// Runs no query itself, so the rows shown may not match the cleared panel until the next one.
void TFrmServiceOrderList::ClearClick()
{
    ClearServiceOrderFilter(*Panel);
    memberCleared();
}

// Inserts directly after 单据详情, so of two buttons added one after the other the later stands first.
// It needs the order the constructor saved, and can therefore be called from a derived
// constructor.
QToolButton* TFrmServiceOrderList::addRowButton(const QString& objectName, const QString& caption)
{
    QToolButton* b = Toolbar->addButton(objectName, caption);
    m_buttons.insert(m_buttons.indexOf(BtnDetail) + 1, b);
    Toolbar->setButtons(m_buttons);
    return b;
}

QAction* TFrmServiceOrderList::batchAction(ServiceBatchMode mode) const
{
    return m_batch.value(int(mode));
}

void TFrmServiceOrderList::SmsClick()
{
    const GridModel* model = DBGrid1->gridModel();
    if (!isQueried() || model->recordCount() == 0)
        return;
    QList<SmsRecipient> recipients = SmsRecipientsOf(*model);
    // The recipient's index is used as the row number, so SmsRecipientsOf must give one entry for
    // each row, in row order. Unmarked rows are passed on too, just not ticked.
    for (int r = 0; r < recipients.size(); ++r)
        recipients[r].ticked = isMarked(r);
    ShowSmsSendList(recipients, SmsServiceCustomerKind, QString());
}

void TFrmServiceOrderList::RunBatchOperation(ServiceBatchMode mode)
{
    if (!isQueried() || DBGrid1->recordCount() == 0)
        return;
    // The keys are copied out before anything runs, so the later query cannot change which orders
    // are handled or printed.
    const QList<int> keys = markedKeys();
    const QString title = QStringLiteral("系统提示");
    if (keys.isEmpty()) {
        Tell(MsgPurpose::Refusal, QStringLiteral("请选择单据后批量操作！"), title);
        return;
    }
    QString note;
    for (const BatchItem& item : BatchItems)
        if (item.mode == mode)
            note = QString::fromUtf8(item.caption);
    // Only the two deletions ask first. Three orders marked for 批量删除 give “确定批量删除选中的3张单据吗？”; any
    // answer but yes leaves without touching the service or the list.
    if ((mode == ServiceBatchMode::Delete || mode == ServiceBatchMode::DeletePictures)
        && Tell(MsgPurpose::Question,
                QStringLiteral("确定") + note + QStringLiteral("选中的") + QString::number(keys.size())
                    + QStringLiteral("张单据吗？"),
                title)
               != IDYES)
        return;
    ServiceOrderService service(DM_data->db(), DM_data->LoginUserID, GetTerminalName());
    const StepOutcome out = service.runBatch(mode, keys, {note, logModule(), m_spec.deleteRemark});
    // A refusal gets the prefix “批量处理失败！” before its message, while a failure shows its message
    // alone. The list is queried again in either case, so the grid shows what the database now
    // holds.
    if (!out.done()) {
        Tell(out.status == StepOutcome::Refused ? MsgPurpose::Refusal : MsgPurpose::Failure,
             out.status == StepOutcome::Refused ? QStringLiteral("批量处理失败！") + out.message : out.message, title);
        QueryClick();
        return;
    }
    // Sheets are printed only after the service has accepted the whole operation, and before the
    // new query.
    if (mode == ServiceBatchMode::Print)
        PrintServiceSheets(keys, 0);
    QueryClick();
    Tell(MsgPurpose::Success, QStringLiteral("批量处理成功！"), title);
}
