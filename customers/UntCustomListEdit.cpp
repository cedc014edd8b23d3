/*
 * Edits one customer record, covering personal, company, guarantor and money data. setCustomer()
 * fixes the mode, then load() reads the record and showRecord() fills the fields and sets the
 * locks; saveRecord() collects them back into a CustomerRecord, saves it and shows the stored
 * result. Plain text columns go through the m_texts map, while combos, date, amounts and ticks are
 * handled one by one. The current money and points are kept both as read and as shown, so that a
 * save can tell an edited balance from an untouched one.
 */
#include "customers/UntCustomListEdit.h"

#include "core/DataModule.h"
#include "core/DocumentLine.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "customers/CustomerService.h"
#include "masterdata/RegionPicker.h"
#include "masterdata/PictureViewer.h"
#include "masterdata/Pickers.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"
#include "widgets/MasterPicker.h"
#include "widgets/NullableDateEdit.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
constexpr int RightModifyCustomer = 300102;
constexpr int RightBalances = 300104;
constexpr int RightCode = 300105;
constexpr int RightPictures = 300107;
// Passed to ShowPictures() along with the customer id to say whose pictures they are.
constexpr int OwnerCustomer = 2;

// The exact stored number, shown without trailing zeros.
QString storedAmountText(const QVariant& v)
{
    // A null stays an empty box, which keeps "no amount" distinct from 0.
    if (v.isNull())
        return {};
    const std::optional<Decimal4> d = Decimal4::parse(v.toString());
    // Text that does not parse is shown as stored, so an odd value stays visible.
    return d ? d->toShortString() : v.toString();
}

// Text that does not parse as a number becomes a null and not 0.
QVariant amountOrNull(const QLineEdit* edit)
{
    const std::optional<Decimal4> d = Decimal4::parse(edit->text());
    return d ? d->toSql() : QVariant(QMetaType(QMetaType::QString));
}

// A balance box the operator left as shown stands for the balance as read,
// whatever it holds: only a changed box is booked.
QVariant typedBalance(const QLineEdit* edit, const QString& shown, const QVariant& loaded)
{
    // Example: points read as 12.5000 are shown as 12.5. If the box still reads 12.5, or is
    // read-only, the value as read is returned; if it now reads 20, the 20 is returned.
    return !edit->isReadOnly() && edit->text() != shown ? amountOrNull(edit) : loaded;
}

// Only a positive id counts as a choice; anything else is saved as null.
QVariant selectedOrNull(const QComboBox* combo)
{
    const int id = ComboSelectedID(combo);
    return id > 0 ? QVariant(id) : QVariant(QMetaType(QMetaType::Int));
}
} // namespace

TFrmCustomListEdit::TFrmCustomListEdit(QWidget* parent)
    : MasterEditDialog(QStringLiteral("客户基础信息"), QStringLiteral("客户基础信息"),
                       SaveAndClose | SaveAndNew | SaveAndStay, parent)
{
    setObjectName(QStringLiteral("FrmCustomListEdit"));
    setRecordTable(QStringLiteral("CustomInfo"));
    // Creating a box through this helper also enters it in m_texts, and showRecord(), showEmpty()
    // and saveRecord() walk that map. A further text column therefore needs only one more call
    // here.
    auto edit = [this](const QString& column) {
        QLineEdit* e = columnEdit(QStringLiteral("Edt") + column, column);
        m_texts.insert(column, e);
        return e;
    };
    auto sexCombo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->addItems({QStringLiteral("男"), QStringLiteral("女")});
        // Starts with nothing selected, so a new customer is not given the first entry by default.
        c->setCurrentIndex(-1);
        return c;
    };
    EdtCode = edit(QStringLiteral("CustomCode"));
    EdtName = edit(QStringLiteral("CustomName"));
    CmbSex = sexCombo("CmbSex");
    // Bound separately because the combo is not in m_texts; loading and saving name its column
    // explicitly.
    bindColumn(CmbSex, QStringLiteral("CustomSex"));
    EdtTel = edit(QStringLiteral("CustomTel"));
    EdtByTel = edit(QStringLiteral("CustomByTel"));
    CmbType = new ScopedComboBox(this);
    CmbType->setObjectName(QStringLiteral("CmbType"));
    EdtAdder = edit(QStringLiteral("CustomAdder"));
    CmbDepart = new ScopedComboBox(this);
    CmbDepart->setObjectName(QStringLiteral("CmbDepart"));
    BtnDepart = PickerButton(QStringLiteral("BtnDepart"), this);
    DateBirth = new NullableDateEdit(this);
    DateBirth->setObjectName(QStringLiteral("DateBirth"));
    CmbDanbaoSex = sexCombo("CmbDanbaoSex");
    bindColumn(CmbDanbaoSex, QStringLiteral("DanbaoSex"));

    auto* grid = new QGridLayout;
    int cell = 0;
    auto add = [&](QGridLayout* g, int& at, const QString& caption, QWidget* w, bool required = false) {
        auto* label = new QLabel(required ? QStringLiteral("*") + caption : caption, this);
        // Two fields share a grid row, each a label and a control. Field number 5, counted from 0,
        // lands in row 2 with its label in column 2 and its control in column 3.
        g->addWidget(label, at / 2, (at % 2) * 2);
        g->addWidget(w, at / 2, (at % 2) * 2 + 1);
        ++at;
    };
    // Wraps combo and button in one widget so that together they fill a single grid cell.
    auto* departBox = new QWidget(this);
    auto* departRow = new QHBoxLayout(departBox);
    departRow->setContentsMargins(0, 0, 0, 0);
    departRow->addWidget(CmbDepart, 1);
    departRow->addWidget(BtnDepart);
    add(grid, cell, QStringLiteral("客户编号"), EdtCode, true);
    add(grid, cell, QStringLiteral("客户名称"), EdtName, true);
    add(grid, cell, QStringLiteral("性别"), CmbSex);
    add(grid, cell, QStringLiteral("客户电话"), EdtTel, true);
    add(grid, cell, QStringLiteral("备用电话"), EdtByTel);
    add(grid, cell, QStringLiteral("客户类型"), CmbType, true);
    add(grid, cell, QStringLiteral("客户地址"), EdtAdder);
    add(grid, cell, QStringLiteral("所属部门"), departBox, true);
    add(grid, cell, QStringLiteral("QQ号码"), edit(QStringLiteral("QQ")));
    add(grid, cell, QStringLiteral("微信帐号"), edit(QStringLiteral("Weixin")));
    add(grid, cell, QStringLiteral("电子邮箱"), edit(QStringLiteral("Email")));
    add(grid, cell, QStringLiteral("证件名称"), edit(QStringLiteral("Zhengjian")));
    add(grid, cell, QStringLiteral("证件号码"), edit(QStringLiteral("ZhengjianCode")));
    add(grid, cell, QStringLiteral("生日"), DateBirth);
    add(grid, cell, QStringLiteral("公司名称"), edit(QStringLiteral("CustomGs")));
    add(grid, cell, QStringLiteral("法人代表"), edit(QStringLiteral("Faren")));
    add(grid, cell, QStringLiteral("注册编号"), edit(QStringLiteral("GSRegCode")));
    add(grid, cell, QStringLiteral("注册资金"), edit(QStringLiteral("Zhucezhijin")));
    add(grid, cell, QStringLiteral("传真号码"), edit(QStringLiteral("GSChuZhenCode")));
    add(grid, cell, QStringLiteral("银行账户"), edit(QStringLiteral("GSBankInfo")));
    EdtGsAdder = edit(QStringLiteral("GSAdder"));
    add(grid, cell, QStringLiteral("公司地址"), EdtGsAdder);
    add(grid, cell, QStringLiteral("介绍人员"), edit(QStringLiteral("JszCode")));

    auto* guarantor = new QGroupBox(QStringLiteral("担保信息>>"), this);
    auto* guarantorGrid = new QGridLayout(guarantor);
    // Each group counts its own cells, so its grid starts again at row 0.
    int gcell = 0;
    add(guarantorGrid, gcell, QStringLiteral("担保人"), edit(QStringLiteral("DanbaoRen")));
    add(guarantorGrid, gcell, QStringLiteral("性别"), CmbDanbaoSex);
    add(guarantorGrid, gcell, QStringLiteral("担保电话"), edit(QStringLiteral("DanbaoTel")));
    EdtDanbaoAdder = edit(QStringLiteral("DanbaoAdder"));
    add(guarantorGrid, gcell, QStringLiteral("担保地址"), EdtDanbaoAdder);
    add(guarantorGrid, gcell, QStringLiteral("担保证件"), edit(QStringLiteral("DanbaoZJ")));
    add(guarantorGrid, gcell, QStringLiteral("担保公司"), edit(QStringLiteral("DanbaoGs")));
    add(guarantorGrid, gcell, QStringLiteral("证件号码"), edit(QStringLiteral("DanbaoZJCode")));

    // These boxes stay out of m_texts because their values are numbers or nulls and not plain
    // text. Only the initial points and the current money accept a minus sign: -12.5 can be typed
    // there, but not as a discount.
    auto amountEdit = [this](const char* name, bool negative) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // at most what numeric(18,4) holds
        const QString pattern = negative ? QStringLiteral("-?[0-9]{0,13}(\\.[0-9]{0,4})?")
                                         : QStringLiteral("[0-9]{0,13}(\\.[0-9]{0,4})?");
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
        return e;
    };
    EdtDisCount = amountEdit("EdtDisCount", false);
    EdtInitJifen = amountEdit("EdtInitJifen", true);
    EdtDanJifen = amountEdit("EdtDanJifen", false);
    EdtInitMoneys = amountEdit("EdtInitMoneys", false);
    EdtDanMoneys = amountEdit("EdtDanMoneys", true);
    ChkDisabled = new QCheckBox(QStringLiteral("停用"), this);
    ChkDisabled->setObjectName(QStringLiteral("ChkDisabled"));
    ChkBlacklist = new QCheckBox(QStringLiteral("黑名单"), this);
    ChkBlacklist->setObjectName(QStringLiteral("ChkBlacklist"));
    // The box is hidden but still loaded and saved, which carries an existing blacklist mark
    // through an edit unchanged.
    ChkBlacklist->hide();
    auto* funds = new QGroupBox(QStringLiteral("资金信息>>"), this);
    auto* fundsGrid = new QGridLayout(funds);
    int fcell = 0;
    add(fundsGrid, fcell, QStringLiteral("折扣"), EdtDisCount);
    add(fundsGrid, fcell, QStringLiteral("初始积分"), EdtInitJifen);
    add(fundsGrid, fcell, QStringLiteral("当前积分"), EdtDanJifen);
    add(fundsGrid, fcell, QStringLiteral("初始金额"), EdtInitMoneys);
    add(fundsGrid, fcell, QStringLiteral("当前金额"), EdtDanMoneys);
    auto* state = new QWidget(this);
    auto* stateRow = new QHBoxLayout(state);
    stateRow->setContentsMargins(0, 0, 0, 0);
    stateRow->addWidget(ChkDisabled);
    stateRow->addWidget(ChkBlacklist);
    add(fundsGrid, fcell, QStringLiteral("当前状态"), state);

    MemoNotes = columnMemo(QStringLiteral("MemoNotes"), QStringLiteral("Notes"));
    MemoNotes->setMaximumHeight(60);
    auto* notesRow = new QHBoxLayout;
    notesRow->addWidget(new QLabel(QStringLiteral("备注"), this));
    notesRow->addWidget(MemoNotes);

    BtnPicture = new QPushButton(QStringLiteral("人员图片"), this);
    BtnPicture->setObjectName(QStringLiteral("BtnPicture"));
    BtnPicture->setAutoDefault(false);
    buttonRow()->insertWidget(2, BtnPicture);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(guarantor);
    layout->addWidget(funds);
    layout->addLayout(notesRow);
    layout->addLayout(buttonRow());

    connect(BtnPicture, &QPushButton::clicked, this, &TFrmCustomListEdit::BtnPictureClick);
    connect(BtnDepart, &QPushButton::clicked, this, &TFrmCustomListEdit::BtnDepartClick);
    // The two address boxes send their events through eventFilter(), which opens the region picker
    // on a double click.
    EdtAdder->installEventFilter(this);
    EdtGsAdder->installEventFilter(this);

    requireList(CmbType, {QStringLiteral("客户类型"), QStringLiteral("ShowCustomTypes"), {QStringLiteral("0")}});
    requireList(CmbDepart, DepartmentsList());
    // Without a data module the dialog can still be built; the combos are then not filled and no
    // rights are read.
    if (DM_data) {
        FillCustomTypeCombo(CmbType);
        try {
            FillScopedCombo(CmbDepart, sckDepartments, {}, QStringLiteral(" and DepartFlag = 0"));
        } catch (const QueryError& e) {
            // A failed department query is logged and the dialog opens anyway, with the remaining
            // fields usable.
            LogIgnoredError(e.error(), QStringLiteral("TFrmCustomListEdit.FormShow"), {});
        }
        m_rightBalances = HasRight(RightBalances);
        m_rightCode = HasRight(RightCode);
        m_rightPictures = HasRight(RightPictures);
    }
    resize(640, 680);
    ApplyFormSkin(this);
}

QList<int> TFrmCustomListEdit::rightsAsked() const
{
    return {RightModifyCustomer, RightBalances, RightCode, RightPictures};
}

// Asks for the right at each call, unlike the three rights the constructor stores.
bool TFrmCustomListEdit::mayModify() const
{
    return HasRight(RightModifyCustomer);
}

// a new customer's draft is not offered to an existing one, nor the reverse
QString TFrmCustomListEdit::draftKey() const
{
    // Gives for example "FrmCustomListEdit|0" for a new customer and "FrmCustomListEdit|57" for
    // customer 57.
    return objectName() + QLatin1Char('|') + QString::number(m_id);
}

// The one list of amount boxes that are cleared and locked together, so a new amount box belongs
// here too.
QList<QLineEdit*> TFrmCustomListEdit::balanceEdits() const
{
    return {EdtDisCount, EdtInitJifen, EdtDanJifen, EdtInitMoneys, EdtDanMoneys};
}

// An id of 0 or less means a new customer and the mode argument is then ignored. Otherwise mode 1
// views and any other value modifies. The mode must be set before load(), because the locks
// applied at its end depend on it.
void TFrmCustomListEdit::setCustomer(int id, int mode)
{
    m_id = id;
    if (id <= 0) {
        m_id = 0;
        setMode(Add);
    } else if (mode == 1) {
        setMode(View);
        setWindowTitle(baseCaption() + QStringLiteral("(查看信息)"));
    } else {
        setMode(Modify);
    }
    // view mode offers no save; modify enables the saves (setMode) and shows
    // the pictures only with the right
    const bool view = this->mode() == View;
    for (QPushButton* b : {BtnSaveClose, BtnSaveNew, BtnSave})
        b->setVisible(!view);
    // Also visible for a new customer, although a click only asks to save first until there is an
    // id.
    BtnPicture->setVisible(this->mode() == Add || (this->mode() == Modify && mayModify()));
    load();
}

void TFrmCustomListEdit::load()
{
    CustomerRecord r;
    // The id is tested first, so a new customer never touches the database. A record that cannot
    // be read shows as an empty form.
    if (m_id <= 0 || !Customers::read(DM_data->db(), m_id, &r)) {
        showEmpty();
        return;
    }
    showRecord(r);
}

void TFrmCustomListEdit::showRecord(const CustomerRecord& r)
{
    // The version read with the record is handed back by saveRecord(), so the save knows which
    // state the edit started from.
    setRecordVersion(r.version);
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        it.value()->setText(r.texts.value(it.key()));
    ComboShowText(CmbSex, r.texts.value(QStringLiteral("CustomSex")));
    ComboShowText(CmbDanbaoSex, r.texts.value(QStringLiteral("DanbaoSex")));
    MemoNotes->setPlainText(r.texts.value(QStringLiteral("Notes")));
    ComboShowStoredID(CmbType, r.customType, r.typeName);
    ComboShowStoredID(CmbDepart, r.departId, r.departName);
    DateBirth->setValue(r.birthDate);
    EdtDisCount->setText(storedAmountText(r.discount));
    EdtInitJifen->setText(storedAmountText(r.initPoints));
    EdtInitMoneys->setText(storedAmountText(r.initMoney));
    ChkDisabled->setChecked(r.disabled);
    ChkBlacklist->setChecked(r.blacklisted);
    // Balances come through their own function because a refused save refreshes them alone.
    showBalances(r);
    applyLocks();
}

// 当前金额 and 当前积分 as stored, and what the next save compares with.
void TFrmCustomListEdit::showBalances(const CustomerRecord& r)
{
    EdtDanJifen->setText(storedAmountText(r.points));
    EdtDanMoneys->setText(storedAmountText(r.money));
    m_loadedMoney = r.money;
    m_loadedPoints = r.points;
    // Taken from the box after it is filled, so the later comparison is between two texts of the
    // same box and cannot differ by formatting.
    m_shownMoney = EdtDanMoneys->text();
    m_shownPoints = EdtDanJifen->text();
}

// Every field empty; the two state boxes keep their ticks.
void TFrmCustomListEdit::showEmpty()
{
    setRecordVersion({});
    for (QLineEdit* e : m_texts)
        e->clear();
    for (QLineEdit* e : balanceEdits())
        e->clear();
    // A null text stands for no value, the same way a stored null would be shown.
    ComboShowText(CmbSex, QVariant(QMetaType(QMetaType::QString)));
    ComboShowText(CmbDanbaoSex, QVariant(QMetaType(QMetaType::QString)));
    CmbType->setCurrentIndex(-1);
    CmbDepart->setCurrentIndex(-1);
    DateBirth->setValue({});
    MemoNotes->clear();
    // The baselines are cleared along with the boxes; otherwise a new customer would be compared
    // with the balances of the previous one.
    m_loadedMoney = {};
    m_loadedPoints = {};
    m_shownMoney.clear();
    m_shownPoints.clear();
    applyLocks();
}

// A new customer can be filled in freely. For an existing one the code and the amounts each need
// their own right. Read-only also has an effect on saving: typedBalance() then returns the balance
// as read.
void TFrmCustomListEdit::applyLocks()
{
    const bool existing = mode() != Add;
    EdtCode->setReadOnly(existing && !m_rightCode);
    for (QLineEdit* e : balanceEdits())
        e->setReadOnly(existing && !m_rightBalances);
    BtnPicture->setEnabled(m_rightPictures);
}

bool TFrmCustomListEdit::saveRecord()
{
    CustomerRecord r;
    // Id 0 tells the save to create a customer, and a new record carries no version.
    r.id = mode() == Add ? 0 : m_id;
    r.version = r.id > 0 ? recordVersion() : QString();
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        r.texts.insert(it.key(), it.value()->text());
    r.texts.insert(QStringLiteral("CustomSex"), ComboTextValue(CmbSex).toString());
    r.texts.insert(QStringLiteral("DanbaoSex"), ComboTextValue(CmbDanbaoSex).toString());
    r.texts.insert(QStringLiteral("Notes"), MemoNotes->toPlainText());
    r.customType = selectedOrNull(CmbType);
    r.departId = selectedOrNull(CmbDepart);
    r.birthDate = DateBirth->value();
    r.discount = amountOrNull(EdtDisCount);
    r.initPoints = amountOrNull(EdtInitJifen);
    // Only the current points and the current money go through typedBalance(); the discount and
    // initial amounts are taken from their boxes as they stand.
    r.points = typedBalance(EdtDanJifen, m_shownPoints, m_loadedPoints);
    r.initMoney = amountOrNull(EdtInitMoneys);
    r.money = typedBalance(EdtDanMoneys, m_shownMoney, m_loadedMoney);
    r.disabled = ChkDisabled->isChecked();
    r.blacklisted = ChkBlacklist->isChecked();

    // The balances as read go along so that the save can notice they have changed since. On
    // success r comes back with the new version and, for a new customer, its id, both of which are
    // used below.
    const Customers::Problem problem = Customers::save(DM_data->db(), r, m_loadedMoney, m_loadedPoints);
    if (!problem.isEmpty()) {
        // a top-up elsewhere: the balances as they stand now, the rest as typed
        CustomerRecord stored;
        // Must precede the message, so the operator sees the present balances while reading why
        // the save was refused.
        if (problem.balanceMoved && Customers::read(DM_data->db(), m_id, &stored))
            showBalances(stored);
        ShowInfo(problem.message);
        // Puts the cursor on the field that caused the refusal; a problem tied to no field leaves
        // the focus alone.
        switch (problem.field) {
        case Customers::Field::Code: EdtCode->setFocus(); break;
        case Customers::Field::Name: EdtName->setFocus(); break;
        case Customers::Field::Type: CmbType->setFocus(); break;
        case Customers::Field::Tel: EdtTel->setFocus(); break;
        case Customers::Field::Department: CmbDepart->setFocus(); break;
        case Customers::Field::Balance: EdtDanMoneys->setFocus(); break;
        case Customers::Field::None: break;
        }
        return false;
    }
    // Set as soon as the save has succeeded, so a failed read afterwards does not hide that
    // something was stored.
    m_saved = true;
    setRecordVersion(r.version);
    // a new customer is now the one shown: the next save modifies it
    m_id = r.id;
    // Has to come before showRecord(), whose locks treat an added customer as existing from now
    // on.
    if (mode() == Add)
        setMode(Modify);
    // the record as stored now (a top-up elsewhere included) is what the
    // dialog shows and the next save compares with
    CustomerRecord stored;
    if (Customers::read(DM_data->db(), m_id, &stored)) {
        showRecord(stored);
    } else {
        // If the record cannot be read back, the values just sent become the baseline. With the
        // old ones, the next save would take the change already stored for a new one.
        m_loadedMoney = r.money;
        m_loadedPoints = r.points;
        m_shownMoney = EdtDanMoneys->text();
        m_shownPoints = EdtDanJifen->text();
    }
    // Needed for the branch above that does not go through showRecord(), as the mode may just have
    // changed from Add to Modify.
    applyLocks();
    ShowInfo(QStringLiteral("保存成功!"));
    return true;
}

// Dropping the id first keeps the emptied form from being tied to the customer shown before.
void TFrmCustomListEdit::resetRecord()
{
    m_id = 0;
    showEmpty();
    EdtCode->setFocus();
}

// Takes the id from the given row of the browse list and reads the record afresh, so the fields do
// not depend on which columns the list holds. The mode stays as it was.
void TFrmCustomListEdit::showListRow(int row)
{
    const GridModel* m = browseList()->gridModel();
    m_id = m->value(row, m->fieldIndex(QStringLiteral("CustomID"))).toInt();
    load();
}

void TFrmCustomListEdit::BtnPictureClick()
{
    if (!m_rightPictures)
        return;
    // Pictures are attached to a customer id, which exists only after the first save.
    if (m_id <= 0) {
        ShowInfo(QStringLiteral("请保存后，才添加图片.."));
        return;
    }
    ShowPictures(m_id, EdtCode->text().trimmed(), OwnerCustomer, 0);
}

void TFrmCustomListEdit::BtnDepartClick()
{
    // Uses the same department condition as the combo was filled with, so the picker offers no
    // others.
    SelectDepartment(CmbDepart, QStringLiteral(" and DepartFlag = 0"));
}

bool TFrmCustomListEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        // A read-only address keeps its normal double click. Otherwise the picker opens at the
        // width of the box, and returning true keeps the event from the line edit, which would
        // select a word.
        if (edit && !edit->isReadOnly() && (edit == EdtAdder || edit == EdtGsAdder)) {
            DropDownRegion(edit, edit->width());
            return true;
        }
    }
    return MasterEditDialog::eventFilter(watched, event);
}

// The record is loaded before the browse list is attached, so the first customer shown comes from
// the id and not from a list row. The call blocks until the dialog closes.
bool ShowCustomerRecord(int id, int mode, DataGrid* list)
{
    TFrmCustomListEdit dialog(QApplication::activeWindow());
    dialog.setCustomer(id, mode);
    dialog.setBrowseList(list);
    dialog.exec();
    return dialog.saved();
}
