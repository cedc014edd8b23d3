/*
 * Implements the lists and the edit dialog for five kinds of equipment record: accident, repair,
 * energy use, inspection and lending. Small tables at the top say which columns, labels, filters
 * and limits a kind has, and one list class and one dialog class build themselves from them. The
 * list opens the dialog through openRecord, which also serves the Show functions at the end. In
 * the dialog a typed or picked code is looked up to an asset id, and it is the id that is saved.
 * Loading, checking and saving walk the same field table, so its order and box types matter
 * throughout.
 */
#include "assets/UntFixedRecords.h"

#include "assets/AssetDisposal.h"
#include "assets/InspectionItems.h"
#include "assets/UntFixedListSelect.h"
#include "core/DataModule.h"
#include "core/FilterBuilder.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "masterdata/PictureStore.h"
#include "masterdata/PictureViewer.h"
#include "masterdata/Pickers.h"
#include "widgets/CheckResultGrid.h"
#include "widgets/ColumnLimits.h"
#include "widgets/DataGrid.h"
#include "widgets/GridLayout.h"
#include "widgets/LeavingRule.h"
#include "widgets/ListToolbar.h"
#include "widgets/NumberInput.h"
#include "widgets/QueryFilterPanel.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QToolButton>

namespace {
using T = TEquipmentRecordType;

// The box a kind's field is.
enum class Box { Text, Begin, Date, Type, Firm, Money, Quantity, Total };

// One row of a kind's field table. The column name is also the object name of the box and its key
// in m_fields. A message in missing both marks the field as required and is the text shown when it
// is empty.
struct RecordField
{
    const char* column;
    const char* label;
    Box box;
    const char* missing = nullptr;  // the check of a required field, in the kind's order
    int limit = 0;                  // the kind's input limit (0: the column's)
};

// The order of the rows is the order of the boxes in the dialog, of the entry order and of the
// required checks. listSpec also reads the label of RanyouType by its index, 3 for a repair and 2
// for energy and inspection, so a row put in before it means changing that index.
QList<RecordField> recordFields(T type)
{
    // The kinds share columns and give them their own labels: DanLianxiName is 当事人 for an
    // accident, 维保公司 for a repair, 巡检人员 for an inspection and 租借人员 for a lending.
    switch (type) {
    case erAccident:
        return {{"BeginDate", "事故日期", Box::Begin},
                {"InfoAdder", "发生地点", Box::Text, "发生地点不能为空!", 200},
                {"FixNote", "事故说明", Box::Text, "事故说明不能为空!", 200},
                {"DanLianxiName", "当事人", Box::Text, nullptr, 50},
                {"DanLianxiAdder", "维修地址", Box::Text, nullptr, 200},
                {"ChuliMan", "处理人", Box::Text, nullptr, 50},
                {"ChuliInfo", "处理情况", Box::Text, nullptr, 200},
                {"ChuliResult", "处理结果", Box::Text, nullptr, 60},
                {"EndDate", "处理日期", Box::Date},
                {"DanPrice", "损失金额", Box::Money}};
    // The four fees stand before DanMoney, and that order matters when a record is loaded: filling
    // a fee recalculates the total, and the stored total is then written over it.
    case erRepair:
        return {{"BeginDate", "维保日期", Box::Begin},
                {"InfoCode", "维保单号", Box::Text, nullptr, 60},
                {"DanLianxiName", "维保公司", Box::Firm, "维保公司不能为空!", 30},
                {"RanyouType", "维保类型", Box::Type, "保养类型不能为空!"},
                {"FixNote", "维保内容", Box::Text, "维保内容不能为空!", 100},
                {"DanLianxiAdder", "联系地址", Box::Text, nullptr, 100},
                {"DanLianxiTel", "联系电话", Box::Text, nullptr, 60},
                {"ChuliInfo", "处理措施", Box::Text, nullptr, 100},
                {"EndDate", "完工日期", Box::Date},
                {"NextDate", "下次保养", Box::Date},
                {"DanPrice", "上门费", Box::Money},
                {"DanPrice2", "人工费", Box::Money},
                {"DanPrice3", "材料费", Box::Money},
                {"DanPrice4", "其他费", Box::Money},
                {"DanMoney", "总费用", Box::Total}};
    // DanMoney is a Money box here, not a Total, so the amount can be typed over. The next change
    // of price or quantity replaces it again.
    case erEnergy:
        return {{"BeginDate", "能耗日期", Box::Begin},
                {"InfoCode", "能耗单号", Box::Text, nullptr, 60},
                {"RanyouType", "能耗类型", Box::Type, "能耗类型不能为空!"},
                {"FixNote", "能耗说明", Box::Text, nullptr, 60},
                {"DanPrice", "能耗单价", Box::Money},
                {"DanNumber", "能耗量", Box::Quantity, "能耗量不能为空!"},
                {"DanMoney", "能耗金额", Box::Money}};
    case erInspection:
        return {{"BeginDate", "巡检日期", Box::Begin},
                {"InfoCode", "巡检单号", Box::Text, nullptr, 60},
                {"RanyouType", "巡检类型", Box::Type, "巡检类型不能为空!"},
                {"DanLianxiName", "巡检人员", Box::Text, "巡检人员不能为空!", 50},
                {"ChuliMan", "负责人", Box::Text, nullptr, 50},
                {"FixNote", "巡检说明", Box::Text, nullptr, 60},
                {"ChuliResult", "巡检结果", Box::Text, nullptr, 60},
                {"EndDate", "结束日期", Box::Date},
                {"NextDate", "下次巡检", Box::Date}};
    // DanLianxiName has no message here although it is required: checkFields tests it after the
    // person and the department, which this table cannot express.
    case erLending:
        return {{"BeginDate", "租借日期", Box::Begin},
                {"InfoCode", "租借单号", Box::Text, nullptr, 60},
                {"DanLianxiName", "租借人员", Box::Text, nullptr, 50},
                {"FixNote", "租借说明", Box::Text, nullptr, 60},
                {"NextDate", "归还日期", Box::Date}};
    }
    return {};
}

// The list's text filters of each kind: box, label, column contained.
struct RecordText
{
    const char* name;
    const char* label;
};

// The name serves twice, as the control's name and, with the prefix a., as the column searched.
QList<RecordText> recordTexts(T type)
{
    switch (type) {
    case erAccident:
        return {{"FixNote", "事故说明"},    {"ChuliInfo", "处理情况"}, {"ChuliResult", "处理结果"},
                {"InfoAdder", "发生地点"},  {"DanLianxiName", "当事人"}, {"ChuliMan", "处理人"},
                {"DanLianxiAdder", "维修地址"}};
    case erRepair:
        return {{"InfoCode", "维保单号"},     {"FixNote", "维保内容"},       {"ChuliInfo", "处理措施"},
                {"DanLianxiTel", "联系电话"}, {"DanLianxiAdder", "联系地址"}};
    case erEnergy: return {{"InfoCode", "能耗单号"}, {"FixNote", "能耗说明"}};
    case erInspection:
        return {{"InfoCode", "巡检单号"},     {"FixNote", "巡检说明"}, {"ChuliResult", "巡检结果"},
                {"DanLianxiName", "巡检人员"}, {"ChuliMan", "负责人"}};
    case erLending: return {{"InfoCode", "租借单号"}, {"FixNote", "租借说明"}, {"DanLianxiName", "租借人员"}};
    }
    return {};
}

// A kind's columns are the document head, the asset, the kind's own fields and a common tail for
// state, people and printing. The names are fields of the kind's list query, so RanyouTypeName
// shows a name where the dialog edits RanyouType.
QList<GridColumn> recordColumns(T type)
{
    const QList<GridColumn> asset{GridColumnOf("FixCode", "设备编号", 80), GridColumnOf("FixName", "设备名称", 100),
                                  GridColumnOf("FixModel", "设备型号", 80)};
    const QList<GridColumn> head{GridColumnOf("DepartName", "部门", 80), GridColumnOf("DanDate", "制单日期", 120),
                                 GridColumnOf("Danhao", "单据编号", 100)};
    QList<GridColumn> c;
    switch (type) {
    case erAccident:
        c = head + asset
            + QList<GridColumn>{GridColumnOf("BeginDate", "事故日期", 120), GridColumnOf("InfoAdder", "发生地点", 100),
                                GridColumnOf("FixNote", "事故说明", 150),   GridColumnOf("DanLianxiName", "当事人", 70),
                                GridColumnOf("ChuliInfo", "处理情况", 120), GridColumnOf("ChuliMan", "处理人", 70),
                                GridColumnOf("ChuliResult", "处理结果", 100), GridColumnOf("EndDate", "处理日期", 80),
                                GridColumnOf("DanPrice", "损失金额", 80),   GridColumnOf("DanLianxiAdder", "维修地址", 120)};
        break;
    case erRepair:
        // The repair's own number stands between the head and the asset, so this kind does not use
        // head + asset as it is.
        c = head + QList<GridColumn>{GridColumnOf("InfoCode", "维保单号", 80)} + asset
            + QList<GridColumn>{GridColumnOf("RanyouTypeName", "维保类型", 70), GridColumnOf("FixNote", "维保内容", 150),
                                GridColumnOf("BeginDate", "维保日期", 120),     GridColumnOf("EndDate", "完工日期", 80),
                                GridColumnOf("DanPrice", "上门费", 70),         GridColumnOf("DanPrice2", "人工费", 70),
                                GridColumnOf("DanPrice3", "材料费", 70),        GridColumnOf("DanPrice4", "其他费", 70),
                                GridColumnOf("DanMoney", "总费用", 80),         GridColumnOf("ChuliInfo", "处理措施", 120),
                                GridColumnOf("DanLianxiName", "维保公司", 100), GridColumnOf("DanLianxiTel", "联系电话", 90),
                                GridColumnOf("DanLianxiAdder", "联系地址", 120), GridColumnOf("NextDate", "下次保养日期", 90)};
        break;
    case erEnergy:
        c = head + asset
            + QList<GridColumn>{GridColumnOf("BeginDate", "能耗日期", 120), GridColumnOf("InfoCode", "能耗单号", 80),
                                GridColumnOf("RanyouTypeName", "能耗类型", 70), GridColumnOf("DanPrice", "能耗单价", 70),
                                GridColumnOf("DanNumber", "能耗量", 70),    GridColumnOf("DanMoney", "能耗金额", 80),
                                GridColumnOf("FixNote", "能耗说明", 150)};
        break;
    case erInspection:
        c = head + asset
            + QList<GridColumn>{GridColumnOf("BeginDate", "巡检日期", 120),    GridColumnOf("InfoCode", "巡检单号", 80),
                                GridColumnOf("RanyouTypeName", "巡检类型", 70), GridColumnOf("DanLianxiName", "巡检人员", 70),
                                GridColumnOf("ChuliMan", "负责人", 70),        GridColumnOf("FixNote", "巡检说明", 150),
                                GridColumnOf("ChuliResult", "巡检结果", 100)};
        break;
    case erLending:
        // The shared head is not used here because DepartName means the borrowing department and
        // appears further on as 租借部门.
        c = QList<GridColumn>{GridColumnOf("DanDate", "制单日期", 120), GridColumnOf("Danhao", "单据编号", 100)} + asset
            + QList<GridColumn>{GridColumnOf("BeginDate", "租借日期", 120),  GridColumnOf("DepartName", "租借部门", 80),
                                GridColumnOf("DanLianxiName", "租借人员", 70), GridColumnOf("InfoCode", "租借单号", 80),
                                GridColumnOf("FixNote", "租借说明", 150),     GridColumnOf("NextDate", "归还日期", 80)};
        break;
    }
    return c + QList<GridColumn>{GridColumnOf("InoutName", "单据状态", 90),    GridColumnOf("InputManName", "制单人", 70),
                                 GridColumnOf("JsManName", "经办人", 70),      GridColumnOf("CheckManName", "审核人", 70),
                                 GridColumnOf("CheckDate", "审核日期", 120),   GridColumnOf("PrintManName", "打印人", 70),
                                 GridColumnOf("PrintDate", "打印日期", 120),   GridColumnOf("PrintNum", "打印次数", 60),
                                 GridColumnOf("Notes", "备注", 120)};
}

// Serves both the list's firm filter and the dialog's firm box. The query behind it can throw
// QueryError, which prepareFields catches.
void fillFirms(QComboBox* combo)
{
    // the maintenance firms by name; a typed name is kept as typed
    FillScopedCombo(combo, sckPartners, {}, QStringLiteral(" and LeixingFlag = 3"));
}

// Runs the dialog for a record, or for a new one when key is 0. What mode 1 means depends on the
// kind: the return step for an existing lending, reading only for an inspection, and nothing for
// the others. A lending with key 0 and mode 1 therefore opens as an ordinary new record.
void openRecord(T type, int key, const QString& code, int mode)
{
    TFrmFixedRecordEdit dialog(type, QApplication::activeWindow());
    if (type == erLending && mode == 1 && key > 0) {
        // The step is opened first, then the labels are searched by their text. The text 归还日期 has
        // to match the label in recordFields, or the colour is silently lost.
        dialog.openStep(key);
        // what a return takes is labelled red
        for (QLabel* label : dialog.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("归还日期") || label->text() == QStringLiteral("备注"))
                label->setStyleSheet(QStringLiteral("color: red"));
    } else {
        dialog.openRecord(key, type == erInspection && mode == 1);
    }
    // The code goes in after the record is opened, because loadRecord clears the asset box. An
    // empty code is skipped so that the asset of a stored record stays.
    if (!code.isEmpty())
        dialog.setAssetCode(code);
    // Blocks until the dialog closes, so a caller can refresh its list straight afterwards.
    dialog.exec();
}
} // namespace

// Gives the asset's id for a code. The callers here take a result above 0 as found and anything
// else as unknown.
int FindAssetInUse(const QString& code)
{
    return ItemDisposal::findInUse(DM_data->db(), AssetDisposal::Kind(), code);
}

// ---------------------------------------------------------------- the list

RegisterSpec TFrmFixedRecordList::listSpec(TEquipmentRecordType type)
{
    // Turns the kind's description into the settings of the common register list. It runs before
    // the list object exists, so it can use nothing but the type.
    const EquipmentRecordKind& k = EquipmentRecordKindOf(type);
    RegisterSpec s;
    s.traits = k.traits();
    // The first four characters of the form's name are replaced by Frm; recordEditSpec does the
    // same and adds Edit.
    s.objectName = QStringLiteral("Frm") + k.listForm.mid(4);
    s.name = k.gridName;
    s.listSelect = k.listSelect();
    // dateKinds and dateColumns are parallel lists: caption i belongs to column i, so dateColumns
    // must be at least as long.
    for (qsizetype i = 0; i < k.dateKinds.size(); ++i)
        s.dateKinds << FilterOption{k.dateKinds[i], QStringLiteral("a.") + k.dateColumns[i]};
    s.defaultDateKind = 1;
    // FixCode is a bare box with no column, because the code must first be turned into an asset
    // id. appendMemberConditions adds its condition; the other two filters bring their own.
    s.filters << FilterControl::box(QStringLiteral("FixCode"), QStringLiteral("资产编号"))
              << FilterControl::text(QStringLiteral("Danhao"), QStringLiteral("单据编号"), QStringLiteral("a.Danhao"))
              << FilterControl::text(QStringLiteral("Notes"), QStringLiteral("备注"), QStringLiteral("a.Notes"));
    // The label is taken from the dialog's field table, so the filter and the box read alike. A
    // kind without a dictionary list gets no type filter.
    if (k.dictionaryList > 0)
        s.filters << FilterControl::dictionary(QStringLiteral("RanyouType"),
                                               QString::fromUtf8(recordFields(type).at(type == erRepair ? 3 : 2).label),
                                               QStringLiteral("a.RanyouType"), k.dictionaryList);
    // The firm box is filled here but has no column either; appendMemberConditions matches its
    // text against DanLianxiName.
    if (type == erRepair)
        s.filters << FilterControl::filled(QStringLiteral("CmbFirm"), QStringLiteral("维保公司"), fillFirms);
    for (const RecordText& t : recordTexts(type))
        s.filters << FilterControl::text(QLatin1String(t.name), QString::fromUtf8(t.label),
                                         QStringLiteral("a.") + QLatin1String(t.name));
    // For these kinds the two choices, approval and printing, take the place of the common state
    // filter.
    if (k.approvalAndPrintFilters) {
        s.stateFilter = false;
        s.filters << FilterControl::choice(QStringLiteral("COMcheck"), QStringLiteral("审核状态"),
                                           {QStringLiteral("未审核"), QStringLiteral("已审核")},
                                           ApprovalStateFragments())
                  << FilterControl::choice(QStringLiteral("cmbPrint"), QStringLiteral("打印状态"),
                                           {QStringLiteral("未打印"), QStringLiteral("已打印")},
                                           PrintStateFragments());
    }
    s.columns = recordColumns(type);
    s.exportTitle = k.exportTitle;
    s.viewOnDoubleClick = type == erInspection;
    // The type is captured by value because the spec outlives this call. A view request becomes
    // mode 1, which openRecord reads by kind.
    s.openEditor = [type](int key, bool view) { openRecord(type, key, {}, view ? 1 : 0); };
    s.panelHeight = 160;
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}

// The return dialog and the picture viewer are held as callbacks with these defaults, so they can
// be replaced without touching the click handlers. The buttons the kind does not use must be null,
// since later methods test the pointers instead of the type.
TFrmFixedRecordList::TFrmFixedRecordList(TEquipmentRecordType type, QWidget* parent)
    : TFrmRegisterList(listSpec(type), parent), m_type(type),
      m_returnEditor([](int key) { ShowEquipmentLendingEdit(key, {}, 1); }),
      m_pictures([](int key, const QString& number, bool readOnly) {
          ShowPictures(key, number, imEquipmentAccident, readOnly ? 1 : 0);
      })
{
    const EquipmentRecordKind& k = EquipmentRecordKindOf(type);
    setCaption(k.listCaption);
    // At most one extra button exists: pictures for an accident, the return for a lending.
    QToolButton* extra = nullptr;
    if (type == erAccident) {
        extra = BtnPicture = Toolbar->addButton(QStringLiteral("BtnPicture"), QStringLiteral("图片"));
        connect(BtnPicture, &QToolButton::clicked, this, &TFrmFixedRecordList::BtnPictureClick);
    } else if (type == erLending) {
        extra = BtnGuihai = Toolbar->addButton(QStringLiteral("BtnGuihai"), QStringLiteral("归还"));
        connect(BtnGuihai, &QToolButton::clicked, this, &TFrmFixedRecordList::BtnGuihaiClick);
    }
    if (extra) {
        // Stays off until updateRowButtons finds a current row.
        extra->setEnabled(false);
        QList<QToolButton*> shown = Toolbar->buttons();
        // Places the button right after BtnCheck. If BtnCheck is not in the row, indexOf gives -1
        // and the button goes to the front.
        shown.insert(shown.indexOf(BtnCheck) + 1, extra);
        Toolbar->setButtons(shown);
    }
    if (auto* box = qobject_cast<QLineEdit*>(Panel->control(QStringLiteral("FixCode")))) {
        // The event filter catches the double click that opens the picker and the loss of focus
        // that triggers the look-up.
        box->installEventFilter(this);
        // 查询 takes no focus: a code typed is looked up as leaving the box does
        SetLeavingRule(box, [this] {
            // Returning true lets the query go on even for an unknown code; filterAsset has then
            // shown its message and kept the earlier asset.
            filterAsset(true);
            return true;
        });
    }
}

QString TFrmFixedRecordList::logModule() const
{
    return EquipmentRecordKindOf(m_type).module;
}

void TFrmFixedRecordList::prepareFilters()
{
    // the record keeps the firm as typed, so the filter takes a typed word
    // (a firm not listed, a part of a name) and reads it as text
    if (auto* firm = qobject_cast<QComboBox*>(Panel->control(QStringLiteral("CmbFirm")))) {
        // The box must be editable before it can take text. Clearing the index comes last, so that
        // the first firm in the list does not stay as an unwanted filter.
        firm->setEditable(true);
        SetComboTakesText(firm);
        firm->setCurrentIndex(-1);
    }
}

// Resolves the code box to an asset id, with 0 for no filter. The last code found and its id are
// cached, so the query runs again only for a different code. Say A01 was found as 7: typing a01
// returns 7 without a query, and typing an unknown ZZ also returns 7, with a message if left is
// true. Emptying the box returns 0 but keeps the cache.
int TFrmFixedRecordList::filterAsset(bool left) const
{
    const QString code = Panel->text(QStringLiteral("FixCode")).trimmed();
    if (code.isEmpty())
        return 0;
    if (code.compare(m_assetCode, Qt::CaseInsensitive) != 0) {
        const int found = FindAssetInUse(code);
        if (found > 0) {
            // The id and the code change together and only on success, so the cached pair always
            // belongs to one asset.
            m_asset = found;
            m_assetCode = code;
        } else if (left) {
            // the filter stays as it was
            ShowInfo(ItemDisposal::UnknownCodeText);
        }
    }
    return m_asset;
}

bool TFrmFixedRecordList::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(Panel->control(QStringLiteral("FixCode")));
    // The box is fetched by name on each event; if the panel has none, the null pointer matches no
    // watched object and the event goes to the base class.
    if (watched == box) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            TFixedListSelect* picker = SelectAsset(box, 450);
            // The picker writes the code into the box and the look-up follows. Taking the event
            // with true keeps the line edit from also handling the double click.
            connect(picker, &TDropDownPicker::picked, this, [this] { filterAsset(true); });
            return true;
        }
        // Focus lost to an open popup, such as the picker, is not leaving: a look-up then would
        // judge a half-typed code.
        if (event->type() == QEvent::FocusOut && !QApplication::activePopupWidget())
            LeaveInput(box);
    }
    return TFrmRegisterList::eventFilter(watched, event);
}

// Adds the two filters that the panel cannot express by itself. The look-up is silent here because
// leaving the box already showed its message.
void TFrmFixedRecordList::appendMemberConditions(FilterBuilder& filters) const
{
    if (const int asset = filterAsset(false); asset > 0)
        filters.add(QStringLiteral(" and a.FixID = ? "), {asset});
    if (m_type == erRepair)
        filters.contains(QStringLiteral("a.DanLianxiName"), Panel->currentText(QStringLiteral("CmbFirm")));
}

QString TFrmFixedRecordList::sumsText() const
{
    // Each pane is a caption followed by the column's sum to two decimals. A kind without totals
    // gives an empty text.
    QStringList panes;
    for (const EquipmentTotalPane& p : EquipmentRecordKindOf(m_type).totals)
        panes << p.caption + fieldSum(p.column).toString(2);
    return panes.join(QStringLiteral("  "));
}

QString TFrmFixedRecordList::totalText(int shown) const
{
    return QStringLiteral("合计：") + QString::number(shown) + QStringLiteral("条");
}

QList<int> TFrmFixedRecordList::rightsAsked() const
{
    QList<int> codes = TFrmRegisterList::rightsAsked();
    // The button exists only in the lending list, so the other kinds do not ask for the return
    // right.
    if (BtnGuihai)
        codes << RightEquipmentReturn;
    return codes;
}

void TFrmFixedRecordList::updateRowButtons()
{
    // The base class sets the common buttons first; the extra ones follow from the same current
    // row.
    TFrmRegisterList::updateRowButtons();
    const bool row = currentKey() > 0;
    if (BtnPicture)
        BtnPicture->setEnabled(row);
    // A lending can be returned while its NextDate is empty. Once the return has written the date,
    // the button stays off for that row.
    if (BtnGuihai)
        BtnGuihai->setEnabled(row && HasRight(RightEquipmentReturn) && current(QStringLiteral("NextDate")).isNull());
}

void TFrmFixedRecordList::BtnPictureClick()
{
    const int key = currentKey();
    if (key <= 0)
        return;
    // Pictures belong to editing, so the right to modify is needed even when the record will open
    // for reading.
    if (!HasRight(spec().traits.modifyRight())) {
        ShowInfo(QStringLiteral("没有数据修改权限不能查看图片.."));
        return;
    }
    // the stored state decides: approved meanwhile, the pictures are for reading
    const auto stamp = ReadEquipmentRecordStamp(DM_data->db(), key);
    // If the stored record cannot be read any more, nothing is opened. The number also comes from
    // the database, not from the grid row.
    if (stamp)
        m_pictures(key, stamp->number, stamp->approved);
}

void TFrmFixedRecordList::BtnGuihaiClick()
{
    // The button's state is worked out afresh before it is trusted, so a call that does not come
    // from a click on the enabled button meets the same conditions.
    updateRowButtons();
    if (!BtnGuihai || !BtnGuihai->isEnabled())
        return;
    m_returnEditor(currentKey());
    // The default editor is modal, so the query runs after the return and shows the new date.
    QueryClick();
}

// ---------------------------------------------------------------- the dialog

namespace {
// Builds the dialog's settings before the dialog itself exists, hence a free function that knows
// nothing but the type.
RegisterEditSpec recordEditSpec(T type)
{
    const EquipmentRecordKind& k = EquipmentRecordKindOf(type);
    RegisterEditSpec s;
    s.objectName = QStringLiteral("Frm") + k.listForm.mid(4) + QStringLiteral("Edit");
    // Staying open matters for the pictures: after the first save key() is set, and BtnImagClick
    // can add them without reopening the record.
    s.caption = k.dialogCaption;
    // the accident stays on its record: a second 保存 modifies it
    s.closesAfterSave = type != erAccident;
    if (type == erLending) {
        // lending checks person and department between the asset and the person lent to
        s.personRequired = false;
        s.departRequired = false;
        s.departCaption = QStringLiteral("租借部门");
    }
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = [](QComboBox* combo) { SelectPerson(combo); };
    return s;
}
} // namespace

// Builds the asset boxes first, then one box for each row of the kind's field table, and last the
// extras of single kinds. The extras look up boxes by column, so they must come after the loop.
// Lists are not filled here but in prepareFields.
TFrmFixedRecordEdit::TFrmFixedRecordEdit(TEquipmentRecordType type, QWidget* parent)
    : TFrmRegisterEdit(EquipmentRecordKindOf(type).traits(), recordEditSpec(type), parent), m_type(type),
      m_pictures([](int key, const QString& number) { ShowPictures(key, number, imEquipmentAccident, 0); })
{
    EdtFixCode = new QLineEdit(this);
    EdtFixCode->setObjectName(QStringLiteral("FixCode"));
    EdtFixCode->setMaxLength(50);
    EdtFixCode->installEventFilter(this);
    // a save that takes no focus looks a changed code up first, as leaving
    // does; a code no asset bears stops it with the look-up's one word
    SetLeavingRule(EdtFixCode, [this] {
        const QString code = EdtFixCode->text().trimmed();
        // The last code looked up passes even if it was unknown, so its message is not repeated.
        // Suppose X9 is unknown: the first leaving shows the message and returns false, the second
        // returns true. checkFields still refuses the code on saving.
        return EdtFixCode->isReadOnly() || code.isEmpty() || code == m_lookedUp || lookUpAsset(false);
    });
    // The button and the double click in eventFilter open the same picker and end in the same
    // look-up.
    addField(QStringLiteral("设备编号"), withButton(EdtFixCode, [this] {
                 TFixedListSelect* picker = SelectAsset(EdtFixCode, 450);
                 connect(picker, &TDropDownPicker::picked, this, [this] { lookUpAsset(false); });
             }));
    EdtFixInfo = new QLineEdit(this);
    EdtFixInfo->setObjectName(QStringLiteral("FixInfo"));
    EdtFixInfo->setProperty("readOnlyField", true);
    EdtFixInfo->setReadOnly(true);
    addField(QStringLiteral("设备名称"), EdtFixInfo);
    // FixCode is entered in m_fields but not in m_columns, so the loops that load and save columns
    // pass it by. What is stored is FixID.
    m_fields.insert(QStringLiteral("FixCode"), EdtFixCode);

    for (const RecordField& f : recordFields(type)) {
        const QString name = QLatin1String(f.column);
        const QString label = QString::fromUtf8(f.label);
        QWidget* box = nullptr;
        // The class and properties chosen here decide how loadRecord and writeFields treat the box
        // later. A new Box value needs a branch here and a matching one in both of them.
        switch (f.box) {
        case Box::Text: {
            QLineEdit* e = columnEdit(name, name);
            if (f.limit > 0)
                e->setMaxLength(f.limit);
            box = e;
            break;
        }
        case Box::Begin: {
            // This box always holds a date and time and cannot be empty, so loadRecord fills in
            // the server time where nothing is stored.
            auto* d = new QDateTimeEdit(this);
            d->setObjectName(name);
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            d->setCalendarPopup(true);
            box = d;
            break;
        }
        // An optional date is a line edit with an input mask, and the mask is how loading and
        // saving tell it from plain text.
        case Box::Date: box = addOptionalDate(name); break;
        case Box::Type: {
            auto* c = new DictComboBox(this);
            c->setObjectName(name);
            box = c;
            break;
        }
        case Box::Firm: {
            // Typed text is accepted because the record stores the firm's name, not an id.
            auto* c = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
            c->setObjectName(name);
            bindColumn(c, name);
            if (f.limit > 0 && c->lineEdit())
                c->lineEdit()->setMaxLength(f.limit);
            box = c;
            break;
        }
        case Box::Money:
        case Box::Quantity:
        case Box::Total: {
            auto* e = new QLineEdit(this);
            e->setObjectName(name);
            SetNumberInput(e, NumberInput::decimals());
            // Marks the box as a number for loadRecord and writeFields, which would otherwise
            // treat it as plain text.
            e->setProperty("amount", true);
            // The total is calculated by recalc and cannot be typed, yet it is saved like the
            // other columns.
            if (f.box == Box::Total) {
                e->setProperty("readOnlyField", true);
                e->setReadOnly(true);
            }
            box = e;
            break;
        }
        }
        addField(label, box);
        m_fields.insert(name, box);
        // m_columns keeps the table's order, which the keyed m_fields is not relied on for.
        m_columns << name;
    }
    if (type == erRepair) {
        for (const char* fee : {"DanPrice", "DanPrice2", "DanPrice3", "DanPrice4"})
            connect(edit(QLatin1String(fee)), &QLineEdit::textChanged, this, &TFrmFixedRecordEdit::recalc);
        auto* firm = qobject_cast<QComboBox*>(field(QStringLiteral("DanLianxiName")));
        // The activated signal comes from a choice by the user, not from setting the box in code,
        // so loading a record does not overwrite its stored address and phones.
        connect(firm, &QComboBox::activated, this, [this, firm] {
            // the firm's address and phones, by the partner chosen
            const int id = ComboSelectedID(firm);
            // A firm typed by hand has no partner id, and the address and phones stay as they are.
            if (id <= 0)
                return;
            const auto contact = ReadFirmContact(DM_data->db(), id);
            if (!contact)
                return;
            edit(QStringLiteral("DanLianxiAdder"))->setText(contact->address);
            edit(QStringLiteral("DanLianxiTel"))->setText(contact->phones);
        });
    }
    if (type == erEnergy)
        for (const char* input : {"DanPrice", "DanNumber"})
            connect(edit(QLatin1String(input)), &QLineEdit::textChanged, this, &TFrmFixedRecordEdit::recalc);
    if (type == erInspection) {
        Grid = new CheckResultGrid({{QStringLiteral("TypeName"), QStringLiteral("巡检大类")},
                                    {QStringLiteral("MinTypeName"), QStringLiteral("巡检小类")},
                                    {QStringLiteral("BeginValue"), QStringLiteral("指标下限")},
                                    {QStringLiteral("EndValue"), QStringLiteral("指标上限")},
                                    {QStringLiteral("CheckValue"), QStringLiteral("检查值")},
                                    {QStringLiteral("Notes"), QStringLiteral("参数说明")}},
                                   QStringLiteral("检验意见"), QStringLiteral("CheckValue"), this);
        // The remark cells take the length limit of the database column, so a long remark is
        // stopped at entry and not at the save.
        LimitCellsToColumn(Grid, Grid->remarkColumn(), QStringLiteral("FixedCheck_Detail"), QStringLiteral("ResultNote"));
        setResultGrid(Grid);
    }
    if (type == erAccident) {
        BtnImag = new QPushButton(QStringLiteral("事故图片"), this);
        BtnImag->setObjectName(QStringLiteral("BtnImag"));
        // Without this, Enter in a field of the dialog could press the picture button.
        BtnImag->setAutoDefault(false);
        buttonRow()->insertWidget(0, BtnImag);
        connect(BtnImag, &QPushButton::clicked, this, &TFrmFixedRecordEdit::BtnImagClick);
    }
}

// Null if the kind lacks the column or its box is not a line edit. Callers that use the result
// directly must ask only for columns their kind has.
QLineEdit* TFrmFixedRecordEdit::edit(const QString& column) const
{
    return qobject_cast<QLineEdit*>(m_fields.value(column));
}

void TFrmFixedRecordEdit::prepareFields()
{
    // A list number above 0 means that the kind has a RanyouType field, so the cast below relies
    // on the two agreeing.
    const int list = EquipmentRecordKindOf(m_type).dictionaryList;
    if (list > 0) {
        auto* type = qobject_cast<DictComboBox*>(field(QStringLiteral("RanyouType")));
        FillDictCombo(type, list);
        requireList(type, DictionaryList(list));
    }
    // In the other kinds DanLianxiName is a line edit or absent, so the cast gives null and
    // nothing is filled.
    if (auto* firm = qobject_cast<QComboBox*>(field(QStringLiteral("DanLianxiName")));
        firm && m_type == erRepair) {
        try {
            fillFirms(firm);
        } catch (const QueryError&) {
            // logged; a firm can still be typed
        }
    }
}

// Shows a stored record, or empty boxes when key is 0. The asset is cleared first, so nothing of a
// record shown before can be saved with this one.
void TFrmFixedRecordEdit::loadRecord(int key, const QSqlRecord& row)
{
    m_asset = 0;
    m_assetCode.clear();
    m_lookedUp.clear();
    EdtFixCode->clear();
    EdtFixInfo->clear();
    // The order of m_columns matters: setting a price or fee fires recalc, which overwrites
    // DanMoney. DanMoney comes after its inputs, so the stored amount is what remains, even if it
    // differs from the calculated one.
    for (const QString& name : m_columns) {
        QWidget* box = m_fields.value(name);
        const QVariant stored = key > 0 ? row.value(name) : QVariant();
        // The tests go from special to general: the dictionary box before the plain combo box, and
        // the masked date and the amount before plain text. In another order a general branch
        // would take a special box.
        if (auto* d = qobject_cast<QDateTimeEdit*>(box))
            d->setDateTime(key > 0 && !stored.isNull() ? stored.toDateTime() : GetServerDateTime());
        else if (auto* c = qobject_cast<DictComboBox*>(box))
            ComboShowDictValue(c, stored);
        else if (auto* c = qobject_cast<QComboBox*>(box))
            ComboShowText(c, stored);
        else if (auto* e = qobject_cast<QLineEdit*>(box); e && !e->inputMask().isEmpty())
            showOptionalDate(e, stored);
        else if (e && e->property("amount").toBool())
            e->setText(stored.isNull() ? QString() : ExactDecimal::parse(stored.toString()).value_or(ExactDecimal()).toString());
        else if (e)
            e->setText(stored.toString());
    }
    // The asset is read by its id and not through FindAssetInUse, so the record's asset is shown
    // without the in-use look-up.
    if (key > 0)
        showAsset(row.value(QStringLiteral("FixID")).toInt());
    // The items depend on the asset's category, so they are loaded after showAsset.
    if (Grid) {
        Grid->setReadOnly(mode() == View);
        loadItems();
    }
}

// Fills the inspection grid with the items of the asset's category and the results of this record.
// Without an asset or a category the grid is emptied, so items of an earlier asset do not linger.
// Callers check Grid first.
void TFrmFixedRecordEdit::loadItems()
{
    const int category = m_asset > 0 ? InspectionItems::categoryFor(DM_data->db(), m_asset) : 0;
    if (category <= 0) {
        Grid->clearItems();
        return;
    }
    Grid->load(DM_data->db(), InspectionItems::itemsSql(),
               {{QStringLiteral(":record"), key()}, {QStringLiteral(":category"), category}});
}

bool TFrmFixedRecordEdit::writeLines(QSqlDatabase db, int key, bool created, QSqlError& error)
{
    // Kinds without a grid have nothing to write and report success. With one, the results go
    // through the caller's connection and a failure is passed back in error.
    return !Grid || InspectionItems::writeResults(db, key, created, Grid->results(), error);
}

void TFrmFixedRecordEdit::showAsset(int id)
{
    // Cleared before reading, so an id that cannot be read leaves no asset, and checkFields will
    // then look the code up again.
    m_asset = 0;
    m_assetCode.clear();
    EdtFixInfo->clear();
    const auto asset = ReadAssetLabel(DM_data->db(), id);
    if (!asset)
        return;
    m_asset = id;
    m_assetCode = asset->code;
    // Counts as looked up, so leaving the box unchanged does not start another query.
    m_lookedUp = m_assetCode;
    EdtFixCode->setText(m_assetCode);
    EdtFixInfo->setText(asset->description);
}

void TFrmFixedRecordEdit::setAssetCode(const QString& code)
{
    EdtFixCode->setText(code);
    lookUpAsset(false);
}

// Finds the asset for the code in the box and shows it; false means an empty or unknown code. With
// quiet the caller gives the message itself. A failure leaves m_asset as it was, which is why
// checkFields compares the box with m_assetCode before it relies on the id.
bool TFrmFixedRecordEdit::lookUpAsset(bool quiet)
{
    const QString code = EdtFixCode->text().trimmed();
    if (code.isEmpty())
        return false;
    // Noted before the result is known, so an unknown code is not looked up again on each leaving.
    m_lookedUp = code;
    const int found = FindAssetInUse(code);
    if (found > 0) {
        showAsset(found);
        // Another asset can belong to another category, which has other items to inspect.
        if (Grid)
            loadItems();
        return true;
    }
    if (!quiet)
        ShowInfo(ItemDisposal::UnknownCodeText);
    return false;
}

bool TFrmFixedRecordEdit::eventFilter(QObject* watched, QEvent* event)
{
    // In a read-only box neither the picker nor the look-up starts, so the asset cannot be changed
    // there.
    if (watched == EdtFixCode && !EdtFixCode->isReadOnly()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            TFixedListSelect* picker = SelectAsset(EdtFixCode, 450);
            connect(picker, &TDropDownPicker::picked, this, [this] { lookUpAsset(false); });
            return true;
        }
        // leaving the field looks a changed code up
        if (event->type() == QEvent::FocusOut && !QApplication::activePopupWidget())
            LeaveInput(EdtFixCode);
    }
    return TFrmRegisterEdit::eventFilter(watched, event);
}

// Runs on each change of a fee, or of the energy price or quantity. DanMoney itself is not
// connected, so writing it does not call this again. For the other kinds total is null and is not
// used.
void TFrmFixedRecordEdit::recalc()
{
    auto* total = edit(QStringLiteral("DanMoney"));
    if (m_type == erRepair) {
        QStringList fees;
        for (const char* fee : {"DanPrice", "DanPrice2", "DanPrice3", "DanPrice4"})
            fees << edit(QLatin1String(fee))->text();
        total->setText(EquipmentAmountText(RepairTotal(fees)));
    } else if (m_type == erEnergy) {
        total->setText(EquipmentAmountText(
            EnergyAmount(edit(QStringLiteral("DanPrice"))->text(), edit(QStringLiteral("DanNumber"))->text())));
    }
}

bool TFrmFixedRecordEdit::checkFields()
{
    // The return step opens only the return date and the notes, so the checks of the full record
    // do not apply.
    if (inStep())
        return true;
    // the asset: the one the field's code names, never one found before
    const QString code = EdtFixCode->text().trimmed();
    if (code.isEmpty())
        return refuse(QStringLiteral("请选择设备信息!"), EdtFixCode);
    // Upper and lower case count as the same code. An id of 0 forces a look-up even when the codes
    // agree.
    if (code.compare(m_assetCode, Qt::CaseInsensitive) != 0 || m_asset <= 0) {
        // Suppose asset 12 was shown and the box now names asset 15. The look-up sets 15 and loads
        // its items; since 15 differs from 12 and the grid has rows, the save stops here so that
        // the new results can be entered. A second save finds the code unchanged and goes on.
        const int before = m_asset;
        m_asset = 0;
        m_assetCode.clear();
        EdtFixInfo->clear();
        // The look-up is quiet because refuse shows the same message and points to the box.
        if (!lookUpAsset(true))
            return refuse(ItemDisposal::UnknownCodeText, EdtFixCode);
        // another asset brings its own items: they are judged first
        if (Grid && m_asset != before && Grid->rowCount() > 0)
            return false;
    }
    for (const RecordField& f : recordFields(m_type)) {
        if (!f.missing)
            continue;
        QWidget* box = m_fields.value(QLatin1String(f.column));
        const auto* c = qobject_cast<QComboBox*>(box);
        const auto* e = qobject_cast<QLineEdit*>(box);
        // A combo box counts by its text, so a typed firm is enough. Whatever is not a combo box
        // is taken to be a line edit, so a message must not be given to a Begin row in the table.
        const bool missing = c ? c->currentText().trimmed().isEmpty() : e->text().trimmed().isEmpty();
        if (missing)
            return refuse(QString::fromUtf8(f.missing), box);
    }
    // The order is person, department, borrower, matching the messages the user is led through.
    if (m_type == erLending) {
        if (CmbPerson->currentText().trimmed().isEmpty())
            return refuse(QStringLiteral("请选择经办人!"), CmbPerson);
        if (CmbDepart->currentText().trimmed().isEmpty())
            return refuse(QStringLiteral("请选择租借部门!"), CmbDepart);
        if (edit(QStringLiteral("DanLianxiName"))->text().trimmed().isEmpty())
            return refuse(QStringLiteral("请输入租借人员!"), field(QStringLiteral("DanLianxiName")));
    }
    return true;
}

void TFrmFixedRecordEdit::writeFields(QVariantMap& fields) const
{
    // The id comes from checkFields, which has made sure it belongs to the code in the box.
    fields.insert(QStringLiteral("FixID"), m_asset);
    for (const QString& name : m_columns) {
        // The branches mirror those of loadRecord and need the same order. Empty texts and amounts
        // become null, and the firm is saved as its trimmed text.
        QWidget* box = m_fields.value(name);
        if (auto* d = qobject_cast<QDateTimeEdit*>(box))
            fields.insert(name, NaiveTime(d->dateTime()));
        else if (auto* c = qobject_cast<DictComboBox*>(box))
            fields.insert(name, ComboDictValue(c));
        else if (auto* c = qobject_cast<QComboBox*>(box))
            fields.insert(name, NullableText(c->currentText().trimmed()));
        else if (auto* e = qobject_cast<QLineEdit*>(box); e && !e->inputMask().isEmpty())
            fields.insert(name, optionalDateValue(e));
        else if (e && e->property("amount").toBool())
            fields.insert(name, CurrencyOrNull(e->text()));
        else if (e)
            fields.insert(name, NullableText(e->text().trimmed()));
    }
}

RegisterEditStep TFrmFixedRecordEdit::stepMode() const
{
    if (m_type != erLending)
        return {};
    // The boxes and the columns correspond in order: the NextDate box to NextDate, MemoNotes to
    // Notes. The other kinds return an empty step.
    return {QStringLiteral("归还"), RightEquipmentReturn, {field(QStringLiteral("NextDate")), MemoNotes},
            {QStringLiteral("NextDate"), QStringLiteral("Notes")}};
}

QList<QWidget*> TFrmFixedRecordEdit::entryOrder() const
{
    // The asset follows the document date, then come the kind's fields in table order; person,
    // department and notes close the row.
    QList<QWidget*> order{EdtDanDate, EdtFixCode};
    for (const QString& name : m_columns)
        order << m_fields.value(name);
    return order << CmbPerson << CmbDepart << MemoNotes;
}

void TFrmFixedRecordEdit::BtnImagClick()
{
    // Pictures are filed under the record's key, which a new record gets with its first save.
    if (key() <= 0) {
        ShowInfo(QStringLiteral("请保存单据后，才添加图片.."));
        return;
    }
    m_pictures(key(), EdtNumber->text().trimmed());
}

// A code that is not empty is put in as the asset once the dialog is open; mode 0 means ordinary
// entry or editing.
void ShowEquipmentAccidentEdit(int key, const QString& code)
{
    openRecord(erAccident, key, code, 0);
}

void ShowEquipmentRepairEdit(int key, const QString& code)
{
    openRecord(erRepair, key, code, 0);
}

void ShowEquipmentEnergyEdit(int key, const QString& code)
{
    openRecord(erEnergy, key, code, 0);
}

// Mode 1 opens the record for reading; another value opens it for editing.
void ShowEquipmentInspectionEdit(int key, const QString& code, int mode)
{
    openRecord(erInspection, key, code, mode);
}

// With mode 1 and an existing key the dialog opens in the return step. The list's return button
// comes through here with an empty code, so the lent asset stays as stored.
void ShowEquipmentLendingEdit(int key, const QString& code, int mode)
{
    openRecord(erLending, key, code, mode);
}
