/*
 * Builds the register list of one upkeep record kind from its descriptor. vehicleListSpec starts
 * from VehicleRecordSpec, puts the kind's own search controls in front of the shared ones, derives
 * the columns from the dialog's fields and supplies the pickers and the dialog opener as
 * callbacks. The finished spec goes into the TFrmRegisterList constructor, so all of it has to be
 * settled before the base class runs. Afterwards the list reads its descriptor for the totals
 * text, the picture button and that button's rights check.
 */
#include "delivery/VehicleRecordList.h"

#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/Rights.h"
#include "delivery/VehicleRecordEdit.h"
#include "masterdata/PictureStore.h"
#include "masterdata/PictureViewer.h"
#include "masterdata/Pickers.h"
#include "widgets/ListToolbar.h"

#include <QToolButton>

namespace {
using In = VehicleFieldInput;

// The text boxes of each kind's panel, searched anywhere in their column,
// and the person of its own (a column and its caption) where the kind has one.
QStringList textFilters(TVehicleRecordType type)
{
    // Each name becomes both a control name and a column of alias a: CarCPH gives EdtCarCPH over
    // a.CarCPH. An entry therefore has to be a column that listSelect offers under a.
    // vehicleListSpec keeps this order and uses CarCPH as the mark after which the kind's own
    // person is inserted.
    switch (type) {
    case vrInternalUse: return {"CarCPH", "InfoAdder", "Danhao", "Notes", "DanjuName", "DanjuName2"};
    case vrInspection:
    case vrInsurance: return {"CarCPH", "DanLianxiName", "Notes", "Danhao", "InfoCode"};
    case vrMaintenance:
        return {"CarCPH", "DanLianxiName", "Notes", "Danhao", "InfoCode", "DanjuName", "DanjuName2", "DanLianxiAdder",
                "DanLianxiTel"};
    case vrRefuel: return {"CarCPH", "DanLianxiName", "Notes", "Danhao", "InfoCode", "DanLianxiAdder"};
    case vrViolation:
        return {"CarCPH", "Notes", "Danhao", "InfoCode", "DanjuName", "DanjuName2", "DanjuName3", "DanjuName4",
                "DanjuName5", "JiashiYuan", "InfoAdder"};
    case vrAccident:
        return {"CarCPH", "DanLianxiName", "DanjuName6", "Notes", "Danhao", "InfoCode", "DanjuName", "DanjuName2",
                "DanjuName3", "DanjuName4", "DanjuName5", "JiashiYuan", "DanLianxiAdder", "InfoAdder"};
    }
    // Reached only for a value outside the enumerators; such a list gets no text boxes.
    return {};
}

// Titles of the grid that differ from the dialog's captions.
QString columnTitle(const VehicleRecordKind& kind, const QString& column)
{
    // These titles take precedence over fieldCaption. The kind is tested as well as the column
    // because several kinds share a column such as BeginDate, and the others keep their dialog's
    // caption.
    if (kind.type == vrInsurance) {
        if (column == QLatin1String("BeginDate"))
            return QStringLiteral("开始日期");
        if (column == QLatin1String("EndDate"))
            return QStringLiteral("结束日期");
        if (column == QLatin1String("DanMoney"))
            return QStringLiteral("投保金额");
    }
    if (kind.type == vrViolation && column == QLatin1String("DanjuName"))
        return QStringLiteral("违章原因");
    if (kind.type == vrMaintenance && column == QLatin1String("NextDate"))
        return QStringLiteral("下次保养日期");
    return kind.fieldCaption(column);
}

// Fixed columns come first, then the dialog's fields in the dialog's order, then state, people and
// print columns. The department leads the grid except for internal use, where it follows the
// vehicle under the descriptor's own caption.
QList<GridColumn> listColumns(const VehicleRecordKind& kind)
{
    const auto c = [](const QString& field, const QString& title, int width = 80) {
        return GridColumn{field, title, width};
    };
    QList<GridColumn> columns;
    const bool internal = kind.type == vrInternalUse;
    if (!internal)
        columns << c(QStringLiteral("DepartName"), QStringLiteral("部门"));
    columns << c(QStringLiteral("DanDate"), QStringLiteral("制单日期"), 120) << c(QStringLiteral("Danhao"), QStringLiteral("单据编号"), 100)
            << c(QStringLiteral("CarCPH"), QStringLiteral("车牌号")) << c(QStringLiteral("CarName"), QStringLiteral("车辆名称"));
    if (internal)
        columns << c(QStringLiteral("DepartName"), kind.departCaption);
    for (const VehicleRecordField& f : kind.fields) {
        // The plate already stands among the fixed columns, so the dialog's field would show it
        // twice.
        if (f.column == QLatin1String("CarCPH"))
            continue;
        // Dictionary and person fields store a code, so the grid shows the name field instead,
        // while the title still comes from the stored column. JiashiYuan maps to JiashiYuanName
        // and every other person field to DanjuNameName6, so a further person column needs a case
        // of its own here.
        QString field = f.column;
        if (f.input == In::Dictionary)
            field = QStringLiteral("RanyouTypeName");
        else if (f.input == In::Person)
            field = f.column == QLatin1String("JiashiYuan") ? QStringLiteral("JiashiYuanName")
                                                            : QStringLiteral("DanjuNameName6");
        columns << c(field, columnTitle(kind, f.column));
    }
    columns << c(QStringLiteral("InoutName"), QStringLiteral("单据状态"), 100)
            << c(QStringLiteral("InputManName"), QStringLiteral("制单人")) << c(QStringLiteral("JsManName"), QStringLiteral("经办人"))
            << c(QStringLiteral("CheckManName"), QStringLiteral("审核人")) << c(QStringLiteral("CheckDate"), QStringLiteral("审核日期"), 120)
            << c(QStringLiteral("PrintManName"), QStringLiteral("打印人")) << c(QStringLiteral("PrintDate"), QStringLiteral("打印日期"), 120)
            << c(QStringLiteral("PrintNum"), QStringLiteral("打印次数")) << c(QStringLiteral("Notes"), QStringLiteral("备注"), 120);
    return columns;
}

RegisterSpec vehicleListSpec(TVehicleRecordType type)
{
    const VehicleRecordKind& kind = VehicleRecordKindOf(type);
    RegisterSpec s = VehicleRecordSpec(type);
    const auto person = [](QComboBox* combo) { SelectPerson(combo); };
    QList<FilterControl> filters;
    if (kind.dictionaryList > 0)
        filters << FilterControl::dictionary(QStringLiteral("CMBRanyouType"), kind.fieldCaption(QStringLiteral("RanyouType")),
                                             QStringLiteral("a.RanyouType"), kind.dictionaryList);
    for (const QString& column : textFilters(type)) {
        filters << FilterControl::text(QStringLiteral("Edt") + column, kind.fieldCaption(column), QStringLiteral("a.") + column);
        // the kind's own person follows the plate
        if (column == QLatin1String("CarCPH") && (type == vrInternalUse || type == vrViolation)) {
            // For internal use the controls run EdtCarCPH, CMBJiashiYuan, EdtInfoAdder and so on.
            // For violations the person is DanjuName6, and JiashiYuan stays a text box.
            const QString personColumn = type == vrInternalUse ? QStringLiteral("JiashiYuan") : QStringLiteral("DanjuName6");
            filters << FilterControl::labelledPerson(QStringLiteral("CMB") + personColumn, kind.fieldCaption(personColumn),
                                                     QStringLiteral("a.") + personColumn, person);
        }
    }
    // The spec may already hold the approval and print combos, so the kind's controls go in front
    // of them; a plain assignment would drop those combos.
    s.filters = filters + s.filters;
    if (type == vrInspection) {
        // 经办人 alone beside the family's person; the others in a combo of their own
        const QList<FilterOption> kinds = RegisterSpec::RegisterPersonKinds();
        // The family's person kinds are split after the first entry: index 0 stays in the family's
        // combo and the rest, from index 1, go to CMBPerson2, so no kind appears in both.
        s.personKinds = kinds.mid(0, 1);
        s.filters << FilterControl::person(QStringLiteral("CMBPerson2"), QStringLiteral("CBPerson2"), kinds.mid(1), 2,
                                           person);
    }
    s.columns = listColumns(kind);
    s.requeryKeepsTotals = true;
    s.traits.deleteQuestion = QStringLiteral("是否确定删除?删除后无法恢复..");
    s.departmentPicker = [](QComboBox* combo) { SelectDepartment(combo); };
    s.personPicker = person;
    // The type is captured by value because the callback is called after this function has
    // returned. A view request does nothing here, which goes with the double-click viewing
    // switched off below.
    s.openEditor = [type](int key, bool view) {
        if (!view)
            EditVehicleUpkeep(type, key);
    };
    s.viewOnDoubleClick = false;
    return s;
}
} // namespace

// The base class is initialised before m_kind, so the spec is built from type and not from the
// member. m_kind is a reference, so the descriptor must outlive the list.
TFrmVehicleRecordList::TFrmVehicleRecordList(TVehicleRecordType type, QWidget* parent)
    : TFrmRegisterList(vehicleListSpec(type), parent), m_kind(VehicleRecordKindOf(type))
{
    if (m_kind.pictures) {
        BtnImag = Toolbar->addButton(QStringLiteral("BtnImag"), QStringLiteral("图片"));
        connect(BtnImag, &QToolButton::clicked, this, &TFrmVehicleRecordList::BtnImagClick);
        // The place of the button is set by handing the toolbar a rearranged list, with the
        // picture button right behind BtnCheck. If BtnCheck were not in the list, indexOf would
        // give -1 and the button would come first.
        QList<QToolButton*> shown = Toolbar->buttons();
        shown.insert(shown.indexOf(BtnCheck) + 1, BtnImag);
        Toolbar->setButtons(shown);
    }
}

QString TFrmVehicleRecordList::sumsText() const
{
    // A kind without panes gives an empty text; otherwise each pane is its caption followed
    // directly by the column's sum, with two spaces between panes.
    QStringList panes;
    for (const VehicleRecordTotalPane& pane : m_kind.totals)
        panes << pane.caption + money(fieldSum(pane.column));
    return panes.join(QStringLiteral("  "));
}

void TFrmVehicleRecordList::BtnImagClick()
{
    const int key = currentKey();
    if (key <= 0)
        return;
    // The modify right is required even for looking at the pictures, whether or not the record is
    // approved.
    if (!HasRight(m_kind.traits().modifyRight())) {
        ShowInfo(QStringLiteral("没有数据修改权限不能查看图片.."));
        return;
    }
    // the state as stored now: an approved record's pictures only show
    const bool approved = VehicleRecordApproved(DM_data->db(), key);
    // A grid row can be older than an approval made at another desk, so the flag passed here, 1
    // for approved and 0 otherwise, follows the query above and not the row.
    ShowPictures(key, current(QStringLiteral("Danhao")).toString().trimmed(), imVehicleAccident, approved ? 1 : 0);
}
