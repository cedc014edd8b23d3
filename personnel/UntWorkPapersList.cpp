/*
 * Holds the register of certificates or files: the list with its folder tree, the record dialog,
 * the folder dialogs and the import. One set of classes serves both registers; the kind is passed
 * along and picks columns, fields, texts and statements. The list reads the user's rights when
 * first shown and its handlers check them again before acting. Editing goes through openEditor to
 * the record dialog, which loads and saves by walking the table from registerFields, after which
 * the list is read again at about the same row.
 */
#include "personnel/UntWorkPapersList.h"

#include "personnel/UntWorkPapersChList.h"
#include "personnel/UntWorkPapersChValuesEdit.h"

#include "core/DataModule.h"
#include "core/DecimalText.h"
#include "core/DocumentPrint.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "core/SqlBinding.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridLayout.h"
#include "widgets/GridModel.h"
#include "widgets/MasterPicker.h"
#include "widgets/ListToolbar.h"
#include "widgets/OptionalDateBox.h"
#include "widgets/PrintOutputChoice.h"
#include "widgets/ScopedCombo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using RegKind = OfficeRegisterKind;

bool certificates(RegKind kind)
{
    return kind == RegKind::Certificates;
}

// Both registers show department, document number, place, keeper, lending date, operator and entry
// date. The rest is particular to each, which is why there are two complete lists.
QList<GridColumn> registerColumns(RegKind kind)
{
    if (certificates(kind))
        return {GridColumnOf("DepartName", "部门", 80),      GridColumnOf("Dancode", "证件单号", 100),
                GridColumnOf("ZJType", "证件类型", 80),      GridColumnOf("PenName", "姓名", 60),
                GridColumnOf("PenSex", "性别", 40),          GridColumnOf("PensfzCode", "身份证号", 130),
                GridColumnOf("PensTel", "联系电话", 90),     GridColumnOf("FazDanwei", "发证单位", 100),
                GridColumnOf("ZJCode", "证件编号", 100),     GridColumnOf("ZJName", "证件名称", 120),
                GridColumnOf("RegCode", "注册编号", 90),     GridColumnOf("ZigeCode", "资格证书编号", 100),
                GridColumnOf("ZyeType", "专业类型", 80),     GridColumnOf("EndDate", "有效期", 80),
                GridColumnOf("CFAdder", "存放地点", 90),     GridColumnOf("BgyManName", "保管人员", 70),
                GridColumnOf("ZJNote", "说明", 120),         GridColumnOf("ChangeDate", "借出日期", 120),
                GridColumnOf("InputManName", "操作员", 70),  GridColumnOf("InputDate", "增加日期", 120)};
    return {GridColumnOf("DepartName", "部门", 80),     GridColumnOf("Dancode", "资料单号", 100),  GridColumnOf("ZlCode", "资料编号", 100),
            GridColumnOf("ZlName", "资料名称", 120),    GridColumnOf("BuyDate", "购买日期", 80),   GridColumnOf("BuyStore", "购买商店", 100),
            GridColumnOf("BuyPrice", "购买单价", 80),   GridColumnOf("CFAdder", "存放地点", 90),   GridColumnOf("BgyManName", "保管人员", 70),
            GridColumnOf("ZlNote", "说明", 120),        GridColumnOf("ChangeDate", "借出日期", 120),
            GridColumnOf("InputManName", "操作员", 70), GridColumnOf("InputDate", "增加日期", 120)};
}

// The values are given by position: table, key, code, name, folder. Swapping two of them would
// still compile, as long as their types agree.
MasterListForm::RecordFields registerRecordFields(RegKind kind)
{
    const OfficeRegisterMove m = OfficeRegisterMoveFields(kind);
    return {m.table, m.keyField, m.codeField, m.nameField, m.nodeField};
}

// The texts are given by position too, so one inserted or dropped shifts the following ones to the
// wrong message. Several are fragments put around codes and names, and the blanks and colons at
// their ends are the only separators.
MasterListForm::MoveTexts registerMoveTexts(RegKind kind)
{
    const QString w = OfficeRegisterOf(kind).word;
    return {QString(),
            QStringLiteral("已选") + w + QStringLiteral("为: "),
            QStringLiteral(" 请选择对应") + w + QStringLiteral("目录"),
            QStringLiteral("是否将") + w + QStringLiteral(": "),
            QStringLiteral(" 移到"),
            QStringLiteral("目录下吗?"),
            w + QStringLiteral("目录移动成功"),
            w + QStringLiteral("目录移动失败!"),
            QStringLiteral("删除是彻底删除，是否确认删除吗？"),
            QStringLiteral("询问"),
            QStringLiteral("信息提示"),
            QStringLiteral("请先选择需要更换的") + w + QStringLiteral("!"),
            w + QStringLiteral("目录移动成功！"),
            w + QStringLiteral("目录移动失败！"),
            false};
}

// The dialog's boxes.
enum class RegisterBox { Line, Dict, Sex, Date, Price, Memo };
// One row of the dialog's field table. The dictionary number counts for Dict boxes alone and stays
// 0 for the others.
struct RegisterField
{
    const char* column;
    const char* label;
    RegisterBox box;
    int dictionary = 0;
};

// The register's own fields in the dialog's order (number and name first;
// department, keeper and registration time are the dialog's own).
QList<RegisterField> registerFields(RegKind kind)
{
    // The column name serves as object name, as key in m_fields, and as field name when loading
    // and saving. A field added here is therefore shown, read and written without further code. A
    // Price box is the exception, as load and saveRecord know BuyPrice by its name.
    if (certificates(kind))
        return {{"ZJCode", "证件编号", RegisterBox::Line},       {"ZJName", "证件名称", RegisterBox::Line},
                {"ZJType", "证件类型", RegisterBox::Dict, 39},    {"FazDanwei", "发证单位", RegisterBox::Line},
                {"RegCode", "注册编号", RegisterBox::Line},      {"ZigeCode", "资格证书编号", RegisterBox::Line},
                {"ZyeType", "专业类型", RegisterBox::Dict, 40},   {"CFAdder", "存放位置", RegisterBox::Line},
                {"EndDate", "证件有效期", RegisterBox::Date},     {"PenName", "姓    名", RegisterBox::Line},
                {"PenSex", "性    别", RegisterBox::Sex},        {"PensTel", "联系电话", RegisterBox::Line},
                {"PensfzCode", "身份证号", RegisterBox::Line},   {"ZJNote", "备    注", RegisterBox::Memo}};
    return {{"ZlCode", "资料编号", RegisterBox::Line},  {"ZlName", "资料名称", RegisterBox::Line},  {"CFAdder", "存放位置", RegisterBox::Line},
            {"BuyStore", "购买商店", RegisterBox::Line}, {"BuyDate", "购买日期", RegisterBox::Date}, {"BuyPrice", "购买单价", RegisterBox::Price},
            {"ZlNote", "备    注", RegisterBox::Memo}};
}

// The dialog is modal and lives on the stack. The list is handed on for browsing and may be null
// when a record is added.
void openRegisterRecord(RegKind kind, int folder, int key, DataGrid* list, bool mayModify)
{
    TFrmOfficeRegisterEdit dialog(kind, QApplication::activeWindow());
    dialog.openRecord(folder, key, list, mayModify);
    dialog.exec();
}

// The mode and node have to be set before exec; the result is true just when the dialog was
// accepted.
bool openFolderDialog(CatalogNodeDialog& dialog, int mode, int node)
{
    dialog.setMode(mode, node);
    return dialog.exec() == QDialog::Accepted;
}
} // namespace

// ---------------------------------------------------------------- the list

QList<int> TFrmOfficeRegisterList::rightsAsked() const
{
    // The same five rights that showEvent reads with HasRight; a right added there belongs in this
    // list as well.
    const OfficeRegisterInfo& r = OfficeRegisterOf(m_kind);
    return {r.addRight(), r.modifyRight(), r.deleteRight(), r.printRight(), r.borrowRight()};
}

// The editors are chosen once by kind and kept as members. The m_editor lambda captures the kind
// by value and not the form, so it does not depend on the form's state. The body then reshapes the
// base's menus and toolbar and adds the search panel.
TFrmOfficeRegisterList::TFrmOfficeRegisterList(OfficeRegisterKind kind, QWidget* parent)
    : MasterListForm(OfficeFolderTreeSpec(kind), registerRecordFields(kind), registerMoveTexts(kind), parent), m_kind(kind),
      m_editor([kind](int folder, int key, DataGrid* list, bool mayModify) {
          openRegisterRecord(kind, folder, key, list, mayModify);
      }),
      m_folderEditor(certificates(kind) ? &EditCertificateFolder : &EditFileFolder),
      m_borrowEditor(certificates(kind) ? &EditCertificateBorrowing : &EditFileBorrowing)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    const QString w = r.word;
    setObjectName(QStringLiteral("Frm") + r.table);
    setCaption(r.listCaption());
    DBGrid1->setLayoutKey(r.layoutKey());
    DBGrid1->setExportTitle(r.exportTitle());
    DBGrid1->setColumns(registerColumns(kind));

    // the tree's menu in the register's words; 导入 last
    NNewNode->setText(QStringLiteral("新增根目录(&N)"));
    NNewChild->setText(QStringLiteral("新建子目录"));
    NRenameNode->setText(QStringLiteral("修改(&X)"));
    NDeleteNode->setText(QStringLiteral("删除(&D)"));
    NMove->setText(QStringLiteral("更换目录(&S)"));
    NImport->setText(QStringLiteral("导入数据(&E)"));
    // Taking the action out and adding it again moves it to the end of the menu; removeAction does
    // not delete it.
    TreePopup->removeAction(NImport);
    TreePopup->addAction(NImport);
    for (QAction* a : {NNewNode, NNewChild, NRenameNode})
        disconnect(a, &QAction::triggered, this, nullptr);
    // The base's handlers were disconnected just above. That call drops every connection from the
    // action to this form, so these new ones have to come after it. Mode 0 creates and mode 1
    // changes; the second argument tells whether a selected folder is needed.
    connect(NNewNode, &QAction::triggered, this, [this] { editFolder(0, false); });
    connect(NNewChild, &QAction::triggered, this, [this] { editFolder(0, true); });
    connect(NRenameNode, &QAction::triggered, this, [this] { editFolder(1, true); });

    NAdd->setText(QStringLiteral("新增") + w);
    NModify->setText(QStringLiteral("修改") + w);
    NDelete->setText(QStringLiteral("删除") + w);
    NMark->setText(QStringLiteral("更换目录"));
    NExport->setVisible(false);
    NExit->setVisible(false);
    NBorrow = GridPopup->addAction(QStringLiteral("借用归还"));
    NBorrow->setObjectName(QStringLiteral("NBorrow"));
    NBorrowList = GridPopup->addAction(QStringLiteral("借用归还明细"));
    NBorrowList->setObjectName(QStringLiteral("NBorrowList"));
    // the modify right answers for itself
    disconnect(BtnModify, &QToolButton::clicked, this, nullptr);
    disconnect(NModify, &QAction::triggered, this, nullptr);
    // ModifyClick gives a message when the right is missing, so the modify button and menu entry
    // are not among those disabled below.
    connect(BtnModify, &QToolButton::clicked, this, &TFrmOfficeRegisterList::ModifyClick);
    connect(NModify, &QAction::triggered, this, &TFrmOfficeRegisterList::ModifyClick);

    BtnQueryPanel = Toolbar->addButton(QStringLiteral("BtnQueryPanel"), QStringLiteral("查询"));
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), QStringLiteral("打印"));
    BtnBorrow = Toolbar->addButton(QStringLiteral("BtnBorrow"), QStringLiteral("借用归还"));
    BtnBorrowList = Toolbar->addButton(QStringLiteral("BtnBorrowList"), QStringLiteral("借用归还明细"));
    Toolbar->setButtons({BtnImport, BtnAdd, BtnModify, BtnDelete, Toolbar->BtnColumns, Toolbar->BtnSearch, BtnQueryPanel,
                         Toolbar->BtnExport, BtnPrint, BtnBorrow, BtnBorrowList, Toolbar->BtnExit});
    // enabled by the rights when shown
    for (QToolButton* b : {BtnBorrow, BtnBorrowList, BtnAdd, BtnDelete, BtnImport})
        b->setEnabled(false);
    // Printing is also left out of these lists: BtnPrintClick tells the user about a missing
    // right.
    for (QAction* a : {NBorrow, NBorrowList, NAdd, NDelete, NImport})
        a->setEnabled(false);

    PanelSearch = new QWidget(this);
    PanelSearch->setObjectName(QStringLiteral("PanelSearch"));
    PanelSearch->setFixedHeight(60);
    EdtCode = new QLineEdit(PanelSearch);
    EdtCode->setObjectName(r.codeColumn);
    EdtName = new QLineEdit(PanelSearch);
    EdtName->setObjectName(r.nameColumn);
    CmbDepart = new ScopedComboBox(PanelSearch, ScopedComboBox::Typing::Text);
    CmbDepart->setObjectName(QStringLiteral("DepartID"));
    CmbStatus = new QComboBox(PanelSearch);
    CmbStatus->setObjectName(QStringLiteral("FixFlag"));
    // The index of the entry is what the search receives as status: 0 for all, 1 for lent, 2 for
    // not lent. Adding or reordering entries changes the meaning of the search.
    CmbStatus->addItems({QStringLiteral("全部"), QStringLiteral("已借"), QStringLiteral("未借")});
    BtnSearch = new QPushButton(QStringLiteral("查询信息"), PanelSearch);
    BtnSearch->setObjectName(QStringLiteral("BtnSearch"));
    BtnSearchAll = new QPushButton(QStringLiteral("查询全部"), PanelSearch);
    BtnSearchAll->setObjectName(QStringLiteral("BtnSearchAll"));
    QList<QPair<QString, QWidget*>> cells{{w + QStringLiteral("编号"), EdtCode}, {w + QStringLiteral("名称"), EdtName}};
    // The type box exists for certificates alone. Code using CmbType has to allow for null, as
    // showEvent and BtnSearchClick do.
    if (certificates(kind)) {
        auto* type = new DictComboBox(PanelSearch);
        type->setObjectName(QStringLiteral("ZJType"));
        type->setEditable(true);
        SetComboTakesText(type);  // the search reads the text
        CmbType = type;
        cells << QPair<QString, QWidget*>{QStringLiteral("证件类型"), CmbType};
    }
    cells << QPair<QString, QWidget*>{QStringLiteral("部门"), CmbDepart}
          << QPair<QString, QWidget*>{QStringLiteral("状态"), CmbStatus};
    auto* grid = new QGridLayout(PanelSearch);
    // Three pairs of label and box per row. The fifth cell, i = 4, goes to row 1 with its label in
    // column 2 and its box in column 3. Columns 0 to 5 are thus taken, and the buttons stand in
    // column 6.
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(cells[i].first, PanelSearch), i / 3, (i % 3) * 2);
        grid->addWidget(cells[i].second, i / 3, (i % 3) * 2 + 1);
    }
    grid->addWidget(BtnSearch, 0, 6);
    grid->addWidget(BtnSearchAll, 1, 6);
    PanelSearch->hide();
    // The cast relies on the form's main layout being a QVBoxLayout. Index 1 puts the panel below
    // the first item; it stays hidden until the query button opens it.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, PanelSearch);

    connect(BtnQueryPanel, &QToolButton::clicked, this, &TFrmOfficeRegisterList::BtnQueryPanelClick);
    connect(BtnSearch, &QPushButton::clicked, this, &TFrmOfficeRegisterList::BtnSearchClick);
    connect(BtnSearchAll, &QPushButton::clicked, this, &TFrmOfficeRegisterList::BtnSearchAllClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmOfficeRegisterList::BtnPrintClick);
    connect(BtnImport, &QToolButton::clicked, this, &TFrmOfficeRegisterList::BtnImportClick);
    connect(NImport, &QAction::triggered, this, &TFrmOfficeRegisterList::BtnImportClick);
    connect(BtnBorrow, &QToolButton::clicked, this, &TFrmOfficeRegisterList::mnJieClick);
    connect(NBorrow, &QAction::triggered, this, &TFrmOfficeRegisterList::mnJieClick);
    connect(BtnBorrowList, &QToolButton::clicked, this, &TFrmOfficeRegisterList::mnJHmxClick);
    connect(NBorrowList, &QAction::triggered, this, &TFrmOfficeRegisterList::mnJHmxClick);
}

// Rights and search lists are read on the first show alone; hiding and showing the form again
// keeps them. The flags are kept besides the enabled states because the handlers test them too.
void TFrmOfficeRegisterList::showEvent(QShowEvent* event)
{
    if (!m_rightsRead) {
        m_rightsRead = true;
        const OfficeRegisterInfo& r = OfficeRegisterOf(m_kind);
        m_add = HasRight(r.addRight());
        m_modify = HasRight(r.modifyRight());
        m_delete = HasRight(r.deleteRight());
        m_print = HasRight(r.printRight());
        m_borrow = HasRight(r.borrowRight());
        for (QToolButton* b : {BtnAdd, BtnImport})
            b->setEnabled(m_add);
        for (QAction* a : {NAdd, NImport})
            a->setEnabled(m_add);
        BtnDelete->setEnabled(m_delete);
        NDelete->setEnabled(m_delete);
        for (QToolButton* b : {BtnBorrow, BtnBorrowList})
            b->setEnabled(m_borrow);
        for (QAction* a : {NBorrow, NBorrowList})
            a->setEnabled(m_borrow);
        // without the add right the tree offers nothing
        if (!m_add)
            TreeView1->setContextMenuPolicy(Qt::NoContextMenu);
        // A failed query is logged and the form opens all the same, with search boxes that may
        // lack their entries.
        try {
            FillScopedCombo(CmbDepart, sckDepartments);
            // For files CmbType is null, the cast gives null as well, and the dictionary is not
            // read.
            if (auto* type = qobject_cast<DictComboBox*>(CmbType))
                FillDictCombo(type, 39);
        } catch (const QueryError& e) {
            LogError(e.error(), objectName(), QStringLiteral("FormShow"), caption());
        }
        // Set after the fill, so that the search starts with no department, whether or not the
        // fill succeeded.
        CmbDepart->setCurrentIndex(-1);
        if (CmbType)
            CmbType->setCurrentIndex(-1);
    }
    // The base comes last, when the buttons already reflect the rights.
    MasterListForm::showEvent(event);
}

SqlCondition TFrmOfficeRegisterList::listStatement(int node) const
{
    return OfficeFolderList(m_kind, node);
}

// Joins the parts without adding anything between them; spacing has to come from the fragments in
// registerMoveTexts and from the mark itself.
QString TFrmOfficeRegisterList::markMessage(const Mark& mark) const
{
    return moveTexts().markedPrefix + mark.codes + mark.names + moveTexts().markedSuffix;
}

// The button's text names what the next click does, so it changes together with the panel.
void TFrmOfficeRegisterList::BtnQueryPanelClick()
{
    const bool show = !PanelSearch->isVisible();
    PanelSearch->setVisible(show);
    BtnQueryPanel->setText(show ? QStringLiteral("全屏") : QStringLiteral("查询"));
}

void TFrmOfficeRegisterList::BtnSearchClick()
{
    // the department typed is resolved as leaving its box would
    if (!ResolveTypedCombo(CmbDepart))
        return;
    // The four texts are passed on as typed; trimming happens just for the test below.
    OfficeRegisterSearch s;
    s.code = EdtCode->text();
    s.name = EdtName->text();
    s.type = CmbType ? CmbType->currentText() : QString();
    // The status alone is not enough for this search: with code, name, type and department all
    // blank it refuses, even if lent is chosen. BtnSearchAllClick is the way to list by status
    // alone.
    if (s.code.trimmed().isEmpty() && s.name.trimmed().isEmpty() && s.type.trimmed().isEmpty()
        && CmbDepart->currentText().trimmed().isEmpty()) {
        ShowMessage(OfficeRegisterSearchNeedsText, QStringLiteral("信息提示"), MsgIcon::Information);
        return;
    }
    // A negative ID is raised to 0, so the search never receives a negative department.
    s.depart = std::max(0, ComboSelectedID(CmbDepart));
    s.status = CmbStatus->currentIndex();
    openList(OfficeRegisterSearchList(m_kind, s));
}

// Ignores whatever stands in the text boxes and the department; the status still applies.
void TFrmOfficeRegisterList::BtnSearchAllClick()
{
    OfficeRegisterSearch s;
    s.status = CmbStatus->currentIndex();
    openList(OfficeRegisterSearchList(m_kind, s));
}

// Every way of opening a record ends here. The row is taken after the editor has closed, since
// browsing in it may have moved the list, and before the refresh, which may lose it. The row is
// then kept within the new list: row 9 of a list now holding 8 records becomes 7, and -1 becomes
// 0.
void TFrmOfficeRegisterList::openEditor(int key, DataGrid* list, bool mayModify)
{
    m_editor(selectedNode(), key, list, mayModify);
    const int row = DBGrid1->currentIndex().row();
    refreshList();
    if (DBGrid1->recordCount() > 0)
        DBGrid1->setCurrentRow(qBound(0, row, DBGrid1->recordCount() - 1));
}

// A new record needs a folder to go into. Key 0 marks it as new, and no list is passed because it
// has no place in one.
void TFrmOfficeRegisterList::addRecord(int node)
{
    if (m_add && node > 0)
        openEditor(0, nullptr, true);
}

// Replaces the base's handler so that a missing right is explained instead of the click doing
// nothing. The right is answered before the selection is looked at, so the message appears even
// with an empty list.
void TFrmOfficeRegisterList::ModifyClick()
{
    if (!m_modify) {
        ShowMessage(QStringLiteral("没有修改基础资料权限！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    if (listOpen() && currentKey().isValid())
        modifyRecord(selectedNode());
}

// Checks the right again because this override can be reached without ModifyClick. The node is not
// used, as openEditor asks for the selected one itself.
void TFrmOfficeRegisterList::modifyRecord(int)
{
    if (m_modify && currentKey().isValid())
        openEditor(currentKey().toInt(), DBGrid1, true);
}

void TFrmOfficeRegisterList::gridDoubleClicked()
{
    if (!listOpen())
        return;
    // A record opens even without the modify right; the right goes along, and the dialog decides
    // by it what is allowed.
    if (currentKey().isValid())
        openEditor(currentKey().toInt(), DBGrid1, m_modify);
    else if (selectedNode() > 0)
        openEditor(0, nullptr, m_modify);
}

void TFrmOfficeRegisterList::deleteRecord()
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(m_kind);
    // The question stands last in the condition, so it is asked just when the right and a current
    // record are there.
    if (!m_delete || !currentKey().isValid()
        || AskYesNo(QStringLiteral("是否确定删除该") + r.word + QStringLiteral("？")) != IDYES)
        return;
    const GridModel* m = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    // The row version from the list goes with the key, which ties the deletion to the state the
    // user saw.
    const StepOutcome out =
        RemoveOfficeRegisterRecord(DM_data->db(), m_kind,
                                   {currentKey().toInt(), m->value(row, m->fieldIndex(RowVersionField)).toString()},
                                   DM_data->LoginUserID);
    if (!out.done())
        Tell(out.status == StepOutcome::Failed ? MsgPurpose::Failure : MsgPurpose::Refusal, out.message,
             QStringLiteral("系统提示"));
    // Read again after a refusal too, since the record may have changed or gone in the meantime.
    refreshList();
}

// A call for mode 0 with folder 12 selected passes (0, 12) when a node is needed, which makes a
// child of it, and (0, -1) when not, which makes a root. Without a selected folder the calls that
// need one do nothing.
void TFrmOfficeRegisterList::editFolder(int mode, bool needsNode)
{
    const int node = selectedNode();
    if (needsNode && node <= 0)
        return;
    // the dialog's write tells this form, which reads its tree again keeping the list
    m_folderEditor(mode, needsNode ? node : -1);
}

void TFrmOfficeRegisterList::BtnPrintClick()
{
    if (!m_print) {
        ShowMessage(QStringLiteral("没有打印权限！"), QStringLiteral("系统提示"), MsgIcon::Information);
        return;
    }
    // A list that is not open or has no current record ends the call silently, whereas a missing
    // right was told above.
    if (!listOpen() || !currentKey().isValid())
        return;
    const std::optional<PrintOutput> output = ChoosePrintOutput(this, NoPrinterRefusal);
    if (!output)
        return;
    const GridModel* m = DBGrid1->gridModel();
    const int row = DBGrid1->currentIndex().row();
    // Printing goes through RegisterBook with the register's traits, the same way the borrowing
    // list prints; the key and the version read with the list identify the record.
    const StepOutcome out = RegisterBook(DM_data->db(), OfficeRegisterTraits(m_kind), DM_data->LoginUserID)
                                .print({currentKey().toInt(), m->value(row, m->fieldIndex(RowVersionField)).toString()},
                                       *output);
    if (!out.done())
        Tell(MsgPurpose::Refusal, out.message, QStringLiteral("系统提示"));
}

void TFrmOfficeRegisterList::mnJieClick()
{
    if (!m_borrow || !listOpen() || !currentKey().isValid())
        return;
    // the state as the database holds it, not as the list was read
    const int record = currentKey().toInt();
    // Asking the database matters because someone else may have lent or returned the record since
    // the list was read; going by the list could open the wrong one of the two dialogs.
    const OfficeLendState state = ReadOfficeLendState(DM_data->db(), m_kind, record);
    if (!state.there) {
        ShowInfo(QStringLiteral("该") + OfficeRegisterOf(m_kind).word + QStringLiteral("不存在或已被删除！"));
        return;
    }
    // No open borrowing means a new loan, with borrowing 0 and mode 0. If borrowing 57 is still
    // open, the editor gets 57 and mode 1, which is its return.
    if (state.openBorrowing == 0)
        m_borrowEditor(record, 0, 0);
    else
        m_borrowEditor(record, state.openBorrowing, 1);
}

void TFrmOfficeRegisterList::mnJHmxClick()
{
    if (m_borrow)
        ShowOfficeBorrowingList(m_kind, window());
}

// Serves both the toolbar button and the tree's menu entry. The folder selected now is fixed for
// the whole import.
void TFrmOfficeRegisterList::BtnImportClick()
{
    if (!m_add)
        return;
    const int folder = selectedNode();
    if (folder <= 0) {
        ShowInfo(QStringLiteral("请先选择导入的目录!"));
        return;
    }
    ModalHost::exec(new TFrmOfficeRegisterImport(m_kind, folder), window());
    // Runs however the import ended, since some records may have been written before it was
    // closed.
    refreshList();
}

// ---------------------------------------------------------- the record

TFrmOfficeRegisterEdit::TFrmOfficeRegisterEdit(OfficeRegisterKind kind, QWidget* parent)
    : MasterEditDialog(OfficeRegisterOf(kind).dialogCaption(), OfficeRegisterOf(kind).dialogCaption(),
                       SaveAndClose | SaveAndStay | SaveAndNew, parent),
      m_kind(kind)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    setObjectName(QStringLiteral("Frm") + r.table + QStringLiteral("Edit"));
    setRecordTable(r.table);
    auto* grid = new QGridLayout;
    // Counts grid columns across rows of four: label, box, label, box. Row and column follow from
    // it by division and remainder.
    int cell = 0;
    // A normal box takes 2 cells, a wide one a whole row. With cell at 6 a wide box first moves on
    // to 8, the start of row 2, puts its label in column 0 and its box across columns 1 to 3, and
    // leaves cell at 12.
    const auto place = [&](const QString& label, QWidget* box, bool wide = false) {
        if (wide && cell % 4 != 0)
            cell += 4 - cell % 4;
        grid->addWidget(new QLabel(label, this), cell / 4, cell % 4);
        grid->addWidget(box, cell / 4, cell % 4 + 1, 1, wide ? 3 : 1);
        cell += wide ? 4 : 2;
    };
    EdtNumber = columnEdit(QStringLiteral("Dancode"), QStringLiteral("Dancode"));
    EdtNumber->setReadOnly(true);
    place(r.word + QStringLiteral("单号"), EdtNumber);
    // The memo is created in the loop but placed after the dialog's own boxes, so it is remembered
    // here together with its label.
    QPlainTextEdit* memo = nullptr;
    QString memoLabel;
    for (const RegisterField& f : registerFields(kind)) {
        const QString name = QLatin1String(f.column);
        const QString label = QString::fromUtf8(f.label);
        QWidget* box = nullptr;
        switch (f.box) {
        case RegisterBox::Line:
            box = columnEdit(name, name);
            break;
        case RegisterBox::Dict: {
            auto* c = new DictComboBox(this);
            c->setObjectName(name);
            c->setEditable(true);
            SetComboTakesText(c);  // the register keeps the text
            // The dictionary number travels on the widget, so openRecord can fill the box later
            // without going back to the field table.
            c->setProperty("dictionary", f.dictionary);
            bindColumn(c, name);
            box = c;
            break;
        }
        // The two entries are a help for typing; since the box is editable, load and saveRecord
        // work with its text and not its index.
        case RegisterBox::Sex: {
            auto* c = new QComboBox(this);
            c->setObjectName(name);
            c->setEditable(true);
            c->addItems({QStringLiteral("男"), QStringLiteral("女")});
            bindColumn(c, name);
            box = c;
            break;
        }
        // This box is a line edit like the plain ones. load and saveRecord recognise it by its
        // withTime property, so that property must stay on it.
        case RegisterBox::Date:
            box = MakeOptionalDateBox(this, name);
            break;
        case RegisterBox::Price: {
            auto* e = new QLineEdit(this);
            e->setObjectName(name);
            // Takes up to 14 digits and, after a point, up to 4 decimals. "12.3456" fits; a fifth
            // decimal, a minus sign or a thousands separator cannot be typed.
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,14}(\\.[0-9]{0,4})?")), e));
            box = e;
            break;
        }
        case RegisterBox::Memo:
            memo = columnMemo(name, name);
            memo->setMaximumHeight(70);
            memoLabel = label;
            box = memo;
            break;
        }
        // The map finds a box by its column, while m_columns keeps the order of the field table
        // for loading and saving. A box missing from either one is not handled fully.
        m_fields.insert(name, box);
        m_columns << name;
        if (f.box != RegisterBox::Memo)
            place(label, box);
    }
    CmbDepart = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CmbDepart->setObjectName(QStringLiteral("DepartID"));
    CmbKeeper = new ScopedComboBox(this, ScopedComboBox::Typing::Text);
    CmbKeeper->setObjectName(QStringLiteral("BgyMan"));
    bindColumn(CmbKeeper, QStringLiteral("BgyMan"));
    EdtInputDate = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    EdtInputDate->setObjectName(QStringLiteral("InputDate"));
    EdtInputDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    EdtInputDate->setCalendarPopup(true);
    place(QStringLiteral("所属部门"), ComboWithPicker(CmbDepart, [](QComboBox* c) { SelectDepartment(c); }, this));
    place(QStringLiteral("保管人员"), ComboWithPicker(CmbKeeper, [](QComboBox* c) { SelectPerson(c); }, this));
    place(QStringLiteral("登记日期"), EdtInputDate);
    if (memo)
        place(memoLabel, memo, true);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addStretch(1);
    main->addLayout(buttonRow());
    ApplyFormSkin(this);
    resize(720, 420);
}

// Gives null when the register has no such column or its box is not a line edit. load relies on
// that when it asks for BuyPrice, which certificates do not have.
QLineEdit* TFrmOfficeRegisterEdit::edit(const QString& column) const
{
    return qobject_cast<QLineEdit*>(m_fields.value(column));
}

void TFrmOfficeRegisterEdit::openRecord(int folder, int key, DataGrid* list, bool mayModify)
{
    // The lists are filled on the first opening. The flag goes up before the queries, so an error
    // is logged once and the dialog carries on with the entries it has.
    if (!m_prepared) {
        m_prepared = true;
        try {
            // Picks out the dictionary boxes; the box for the sex is a plain QComboBox and got its
            // entries in the constructor.
            for (QWidget* w : std::as_const(m_fields))
                if (auto* dict = qobject_cast<DictComboBox*>(w))
                    FillDictCombo(dict, dict->property("dictionary").toInt());
            FillScopedCombo(CmbDepart, sckDepartments);
            FillPersonCombo(CmbKeeper, -1);
        } catch (const QueryError& e) {
            LogError(e.error(), objectName(), QStringLiteral("FormShow"), baseCaption());
        }
    }
    m_folder = folder;
    m_mayModify = mayModify;
    // A new record has no neighbours to move to, so the list is passed on for a stored one alone.
    setBrowseList(key > 0 ? list : nullptr);
    load(key);
}

// Used for opening and for browsing. With key 0 the record is empty, each value() is null, and the
// same loop empties the boxes, so adding needs no branch of its own.
void TFrmOfficeRegisterEdit::load(int key)
{
    m_key = key;
    const QSqlRecord row = key > 0 ? ReadOfficeRegisterRecord(DM_data->db(), m_kind, key) : QSqlRecord();
    setRecordVersion(row.value(RowVersionField).toString());
    EdtNumber->setText(row.value(QStringLiteral("Dancode")).toString());
    for (const QString& name : std::as_const(m_columns)) {
        QWidget* box = m_fields.value(name);
        const QVariant stored = row.value(name);
        if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
            memo->setPlainText(stored.toString());
        else if (auto* c = qobject_cast<QComboBox*>(box)) {
            // The stored text may be missing from the list; findText then gives -1 and the box
            // would show nothing. setEditText brings the text back, and it has to follow because
            // setCurrentIndex overwrites the edit line.
            c->setCurrentIndex(c->findText(stored.toString()));
            c->setEditText(stored.toString());
        } else if (auto* e = qobject_cast<QLineEdit*>(box); e && e->property("withTime").isValid())
            ShowOptionalDate(e, stored);
        else if (e)
            e->setText(stored.isNull() ? QString() : stored.toString());
    }
    // The loop has already put the plain value into the price box; this replaces it with the money
    // format.
    if (auto* price = edit(QStringLiteral("BuyPrice")))
        price->setText(MoneyBoxText(row.value(QStringLiteral("BuyPrice"))));
    if (row.value(QStringLiteral("DepartID")).isNull())
        CmbDepart->setCurrentIndex(-1);
    else
        ComboShowStoredID(CmbDepart, row.value(QStringLiteral("DepartID")), {});
    const QString keeper = row.value(QStringLiteral("BgyMan")).toString();
    if (keeper.isEmpty())
        CmbKeeper->setCurrentIndex(-1);
    else
        ComboShowStoredCode(CmbKeeper, keeper, keeper);
    const QDateTime registered = row.value(QStringLiteral("InPutDate")).toDateTime();
    // A missing date, or one before 2 January 1901, counts as not set and the current time is
    // shown. 1 January 1901 is replaced, 2 January is kept.
    EdtInputDate->setDateTime(registered.isValid() && registered.date() >= QDate(1901, 1, 2)
                                  ? registered
                                  : QDateTime::currentDateTime());
    setMode(key > 0 ? Modify : Add);
    // Has to follow the filling, or moving to another record would look like unsaved input.
    markUnmodified();
}

// The grid supplies the key and nothing else. load reads the record from the database, so the
// dialog shows current values and holds a current version.
void TFrmOfficeRegisterEdit::showListRow(int row)
{
    const GridModel* m = browseList()->gridModel();
    load(m->value(row, m->fieldIndex(QStringLiteral("ZlRecnum"))).toInt());
}

// Turns the dialog to a new record: with key 0 and no version the next save adds one. m_folder is
// kept, so it goes into the same folder as the one before.
void TFrmOfficeRegisterEdit::resetRecord()
{
    m_key = 0;
    setRecordVersion({});
    EdtNumber->clear();
    for (QWidget* box : std::as_const(m_fields)) {
        if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
            memo->clear();
        else if (auto* c = qobject_cast<QComboBox*>(box)) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        } else if (auto* e = qobject_cast<QLineEdit*>(box))
            e->clear();
    }
    CmbDepart->setCurrentIndex(-1);
    CmbKeeper->setCurrentIndex(-1);
    EdtInputDate->setDateTime(QDateTime::currentDateTime());
}

bool TFrmOfficeRegisterEdit::checkInput()
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(m_kind);
    const auto refuse = [](const QString& message, QWidget* field) {
        ShowInfo(message);
        field->setFocus();
        return false;
    };
    // The pointers are used straight away, so the code and name columns of the register must be
    // line edits in registerFields.
    QLineEdit* code = edit(r.codeColumn);
    QLineEdit* name = edit(r.nameColumn);
    if (code->text().trimmed().isEmpty())
        return refuse(r.word + QStringLiteral("编号不能为空!"), code);
    // The dialog's own key is passed along so that a stored record is not taken for a duplicate of
    // itself. This query runs after the test for an empty number, which needs no database.
    if (OfficeRegisterCodeTaken(DM_data->db(), m_kind, code->text(), m_key))
        return refuse(r.word + QStringLiteral("编号重复!"), code);
    if (name->text().trimmed().isEmpty())
        return refuse(r.word + QStringLiteral("名称不能为空!"), name);
    if (CmbDepart->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("部门不能为空!"), CmbDepart);
    return true;
}

// Gathers the field table's boxes and the dialog's own three into a RegisterSave, keyed by column
// name. On success the version and the number come back in the same structure, which is why it is
// not const.
bool TFrmOfficeRegisterEdit::saveRecord()
{
    if (!checkInput())
        return false;
    RegisterSave record;
    record.key = m_key;
    record.version = recordVersion();
    for (const QString& name : std::as_const(m_columns)) {
        QWidget* box = m_fields.value(name);
        QVariant value;
        // Tells the boxes apart in the same order as load. The date test has to precede the plain
        // line edit, because a date box is a line edit too, and the price is known by its column
        // name alone.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
            value = NullableText(memo->toPlainText().trimmed());
        else if (auto* c = qobject_cast<QComboBox*>(box))
            value = NullableText(c->currentText().trimmed());
        else if (auto* e = qobject_cast<QLineEdit*>(box); e && e->property("withTime").isValid())
            value = OptionalDateValue(e);
        else if (name == QLatin1String("BuyPrice"))
            value = CurrencyOrNull(e->text());
        else
            value = NullableText(e->text().trimmed());
        record.fields.insert(name, value);
    }
    record.fields.insert(QStringLiteral("DepartID"), NullableId(CmbDepart->selectedID()));
    // Without a chosen keeper the operator is stored. The box itself is changed after a successful
    // save and not here, so a refused save leaves what the user typed.
    const QString keeper = CmbKeeper->selectedCode();
    record.fields.insert(QStringLiteral("BgyMan"), keeper.isEmpty() ? DM_data->LoginUserID : keeper);
    record.fields.insert(QStringLiteral("InPutDate"), NaiveTime(EdtInputDate->dateTime()));
    const StepOutcome out = SaveOfficeRegisterRecord(DM_data->db(), m_kind, m_folder, record, DM_data->LoginUserID);
    if (!out.done()) {
        // A failure is told as such. A refusal may name a column, and the focus then goes to its
        // box; a column outside the field table, such as the department, gives null and leaves the
        // focus alone.
        if (out.status == StepOutcome::Failed) {
            Tell(MsgPurpose::Failure, out.message, QStringLiteral("系统提示"));
        } else {
            ShowInfo(out.message);
            if (QWidget* field = m_fields.value(out.field))
                field->setFocus();
        }
        return false;
    }
    // a record added stays new to the dialog (a second 保存 meets the number check)
    if (m_key > 0)
        setRecordVersion(record.version);
    // The number shown is the one the save hands back in the record, since the box itself is
    // read-only.
    EdtNumber->setText(record.number);
    if (keeper.isEmpty())
        ComboShowStoredCode(CmbKeeper, DM_data->LoginUserID, DM_data->LoginUserName);
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

// ---------------------------------------------------------- folders, import

TFrmWorkPapersClassEdit::TFrmWorkPapersClassEdit(QWidget* parent)
    : CatalogNodeDialog(OfficeFolderTreeSpec(RegKind::Certificates), OfficeRegisterOf(RegKind::Certificates).folderCaption(), parent)
{
    setObjectName(QStringLiteral("FrmWorkPapersClassEdit"));
}

TFrmWorkZlClassEdit::TFrmWorkZlClassEdit(QWidget* parent)
    : CatalogNodeDialog(OfficeFolderTreeSpec(RegKind::Files), OfficeRegisterOf(RegKind::Files).folderCaption(), parent)
{
    setObjectName(QStringLiteral("FrmWorkZlClassEdit"));
}

TFrmOfficeRegisterImport::TFrmOfficeRegisterImport(OfficeRegisterKind kind, int folder, QWidget* parent)
    : TFrmImportDialog(parent), m_kind(kind), m_folder(folder)
{
    const OfficeRegisterInfo& r = OfficeRegisterOf(kind);
    setObjectName(QStringLiteral("Frm") + r.table + QStringLiteral("DataInPut"));
    setCaption(r.word + QStringLiteral("导入"));
    setFields(OfficeRegisterImportFields(kind));
    // The store's name is built from the register's table, so the column assignments of
    // certificates and files are kept apart.
    setFieldMapStore(std::make_unique<IniFieldMapStore>(r.table + QStringLiteral("Import")));
    setHint(QStringLiteral("设置导入数据的对应,蓝色为必选项"));
    setNotes({QStringLiteral("说明："), QStringLiteral("1、导入到当前选中的目录，部门按名称对应"),
              QStringLiteral("2、已有的") + r.word + QStringLiteral("编号不导入")});
}

// The list of fields is not needed: the sink is set up from the kind, the folder chosen before the
// dialog opened, and the operator.
std::unique_ptr<ImportSink> TFrmOfficeRegisterImport::createSink(const QList<ImportField>&)
{
    return MakeOfficeRegisterImportSink(m_kind, m_folder, DM_data->LoginUserID);
}

// Matches EditFileFolder in its signature, so the list's constructor can pick one of the two by
// kind. The result tells whether the dialog was accepted; the list does not use it.
bool EditCertificateFolder(int mode, int node)
{
    TFrmWorkPapersClassEdit dialog(QApplication::activeWindow());
    return openFolderDialog(dialog, mode, node);
}

bool EditFileFolder(int mode, int node)
{
    TFrmWorkZlClassEdit dialog(QApplication::activeWindow());
    return openFolderDialog(dialog, mode, node);
}

// Opens the same dialog as the list's m_editor, for callers that want a certificate without naming
// the kind. A key of 0 adds a record to the folder.
void EditCertificate(int folder, int key, DataGrid* list, bool mayModify)
{
    openRegisterRecord(RegKind::Certificates, folder, key, list, mayModify);
}

void EditFile(int folder, int key, DataGrid* list, bool mayModify)
{
    openRegisterRecord(RegKind::Files, folder, key, list, mayModify);
}
