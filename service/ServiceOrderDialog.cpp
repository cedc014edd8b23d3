/*
 * Provides the common frame of the dialogs that work on a single service order: the tool bar, the
 * read-only reference boxes and the loading of the order. An order arrives from outside by key,
 * from the code box or from a move in the caller's list, and these ways meet in loadOrder, which
 * checks the scope, replaces the stored record and fills the boxes before the member's orderLoaded
 * runs. A typed number that leads to no order goes the other way, through clearOrder to the
 * member's codeNotFound. The caller's list is only borrowed: it is watched from setBrowseList
 * until the dialog has closed.
 */
#include "service/ServiceOrderDialog.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "service/ServiceOrderFilter.h"
#include "service/ServiceOrderService.h"
#include "service/UntFixRepInfoChaXun.h"
#include "widgets/DataGrid.h"
#include "widgets/FormSkin.h"
#include "widgets/GridModel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Marks the boxes that take no input; setInputLook applies it.
const QColor DialogReadOnlyColour(255, 255, 230);

// Gives the text of one reference box. The Depart, Dict34, Dict35 and Person kinds ignore the
// field's own column and read a name column ending in an underscore, so the record must carry
// those columns beside the stored ids and codes.
QString referenceText(const QSqlRecord& r, const ServiceReferenceField& f)
{
    const QString column = QString::fromLatin1(f.column);
    switch (f.kind) {
    case ServiceReferenceField::Date:
    case ServiceReferenceField::Minute: {
        // ServiceDateValue decides whether there is a date to show; its null becomes an empty box.
        // Date and Minute differ only in the format.
        const QVariant v = ServiceDateValue(r.value(column));
        return v.isNull() ? QString()
                          : v.toDateTime().toString(f.kind == ServiceReferenceField::Date ? QStringLiteral("yyyy-MM-dd")
                                                                                          : QStringLiteral("yyyy-MM-dd hh:mm"));
    }
    case ServiceReferenceField::Depart:
        return r.value(QStringLiteral("DepartName_")).toString().trimmed();
    case ServiceReferenceField::Dict34:
        return r.value(QStringLiteral("FixTypeName_")).toString().trimmed();
    case ServiceReferenceField::Dict35:
        return r.value(QStringLiteral("ServiceTypeName_")).toString().trimmed();
    case ServiceReferenceField::Person:
        return r.value(QStringLiteral("ZDManName_")).toString().trimmed();
    case ServiceReferenceField::Text:
        break;
    }
    return r.value(column).toString().trimmed();
}

} // namespace

// The order of the entries is the order on the panel: 24 fields at four to a row make six rows. An
// entry without a kind is shown as Text. The column name also serves as the box's object name and
// as its key in the dialog.
QList<ServiceReferenceField> ServiceOrderReference()
{
    return {{"FixType", "售后类型", ServiceReferenceField::Dict34},
            {"ServiceType", "服务性质", ServiceReferenceField::Dict35},
            {"DepartID", "服务部门", ServiceReferenceField::Depart},
            {"UserName", "用户姓名"},
            {"MobilePhone", "手机号码"},
            {"UserTele", "备用电话"},
            {"UserAddress", "用户地址"},
            {"SPnumber", "数    量"},
            {"SPModel", "商品型号"},
            {"GoodCode", "商品编号"},
            {"BuyStore", "购买商店"},
            {"BuyDate", "购买日期", ServiceReferenceField::Date},
            {"DanjuCode", "销售单号"},
            {"BaoxiuDate", "保修期限", ServiceReferenceField::Date},
            {"BaoxiuCode", "保修证号"},
            {"FapiaoCode", "发 票 号"},
            {"InitGuzhang", "售后故障"},
            {"InfoCome", "信息来源"},
            {"DayueQixian", "要求期限"},
            {"QixianDate", "预约日期", ServiceReferenceField::Minute},
            {"FixDate", "制单日期", ServiceReferenceField::Minute},
            {"ZDMan", "制单人员", ServiceReferenceField::Person},
            {"UserType", "客户类型"},
            {"Note", "备    注"}};
}

TFrmServiceOrderDialog::TFrmServiceOrderDialog(ServiceOrderDialogSpec spec, QWidget* parent)
    : ModuleForm(parent), m_spec(std::move(spec))
{
    // Reads m_spec, not spec, which has been moved from by now.
    setObjectName(m_spec.objectName);
    setCaption(m_spec.caption);
    m_layout = new QVBoxLayout(this);
    auto* bar = new QWidget(this);
    MarkToolbarBand(bar);
    m_bar = new QHBoxLayout(bar);
    m_bar->setContentsMargins(4, 2, 4, 2);
    LblCode = new QLabel(QStringLiteral("服务单号→"), bar);
    EdtCode = new QLineEdit(bar);
    EdtCode->setObjectName(QStringLiteral("EdtCode"));
    EdtCode->setMaxLength(40);
    // Lets eventFilter see the double click that opens the order picker.
    EdtCode->installEventFilter(this);
    BtnCode = new QPushButton(QStringLiteral("..."), bar);
    BtnCode->setObjectName(QStringLiteral("BtnCode"));
    BtnCode->setMaximumWidth(28);
    BtnQuery = new QPushButton(QStringLiteral("查询"), bar);
    BtnQuery->setObjectName(QStringLiteral("BtnQuery"));
    BtnPrior = new QPushButton(QStringLiteral("上一条"), bar);
    BtnPrior->setObjectName(QStringLiteral("BtnPrior"));
    BtnNext = new QPushButton(QStringLiteral("下一条"), bar);
    BtnNext->setObjectName(QStringLiteral("BtnNext"));
    BtnClose = new QPushButton(QStringLiteral("关闭"), bar);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    for (QWidget* w : std::initializer_list<QWidget*>{LblCode, EdtCode, BtnCode, BtnQuery, BtnPrior, BtnNext, BtnClose})
        m_bar->addWidget(w);
    // The stretch divides the bar: addButton inserts to the left of it, while addBarWidget appends
    // behind it at the right end.
    m_bar->addStretch(1);
    m_layout->addWidget(bar);
    // The code box and the browse buttons start hidden; the caller turns them on with setCodeEntry
    // and setBrowseList as the dialog's use requires.
    setCodeEntry(false);
    BtnPrior->hide();
    BtnNext->hide();

    if (!m_spec.reference.isEmpty()) {
        auto* panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("ReferencePanel"));
        auto* grid = new QGridLayout(panel);
        int at = 0;
        for (const ServiceReferenceField& f : std::as_const(m_spec.reference)) {
            auto* box = new QLineEdit(panel);
            box->setObjectName(QString::fromLatin1(f.column));
            box->setReadOnly(true);
            setInputLook(box, false);
            // Each field takes two grid columns, label and box. The tenth field (at = 9) lands in
            // row 2, with its label in column 2 and its box in column 3.
            grid->addWidget(new QLabel(QString::fromUtf8(f.label), panel), at / 4, (at % 4) * 2);
            grid->addWidget(box, at / 4, (at % 4) * 2 + 1);
            // Keyed in lower case because referenceBox looks the column up in lower case, so
            // callers need not match the spelling.
            m_reference.insert(QString::fromLatin1(f.column).toLower(), box);
            ++at;
        }
        m_layout->addWidget(panel);
    }

    connect(BtnQuery, &QPushButton::clicked, this, &TFrmServiceOrderDialog::BtnQueryClick);
    connect(BtnCode, &QPushButton::clicked, this, &TFrmServiceOrderDialog::BtnCodeClick);
    connect(EdtCode, &QLineEdit::returnPressed, this, &TFrmServiceOrderDialog::BtnQueryClick);
    connect(BtnPrior, &QPushButton::clicked, this, &TFrmServiceOrderDialog::BtnPriorClick);
    connect(BtnNext, &QPushButton::clicked, this, &TFrmServiceOrderDialog::BtnNextClick);
    connect(BtnClose, &QPushButton::clicked, this, &ModuleForm::requestClose);
    ApplyFormSkin(this);
}

// Changes the background role alone and leaves the rest of the box's palette. The normal colour is
// taken from the application, not from the box, so a box that was yellow before gets its usual
// look back.
void TFrmServiceOrderDialog::setInputLook(QWidget* box, bool takesInput)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, takesInput ? QApplication::palette().color(QPalette::Base) : DialogReadOnlyColour);
    box->setPalette(p);
}

void TFrmServiceOrderDialog::setCodeEntry(bool shown)
{
    for (QWidget* w : std::initializer_list<QWidget*>{LblCode, EdtCode, BtnCode, BtnQuery})
        w->setVisible(shown);
}

// Each new button goes directly before BtnPrior, so the member's buttons stand in the order of the
// calls. Connecting the click is left to the caller.
QPushButton* TFrmServiceOrderDialog::addButton(const QString& objectName, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(objectName);
    m_bar->insertWidget(m_bar->indexOf(BtnPrior), b);
    return b;
}

void TFrmServiceOrderDialog::addBarWidget(QWidget* widget)
{
    m_bar->addWidget(widget);
}

void TFrmServiceOrderDialog::setLowerPart(QWidget* part)
{
    // The stretch factor gives the spare height to this part; the bar and the reference panel have
    // none.
    m_layout->addWidget(part, 1);
}

// Made anew for each use, so it takes the connection and the user as they are at that moment.
ServiceOrderService TFrmServiceOrderDialog::orderService()
{
    return ServiceOrderService(DM_data->db(), DM_data->LoginUserID, GetTerminalName());
}

// Nothing of the shown order is touched until both the scope check and the read have succeeded, so
// on false the previous order stays complete in the members and in the boxes.
bool TFrmServiceOrderDialog::loadOrder(int fixNum)
{
    // a typed number or a key from another form: only an order the picker offers
    if (!ServiceOrderInScope(DM_data->db(), fixNum)) {
        ShowMessage(ServiceOrderOutOfScopeText, caption(), MsgIcon::Warning);
        return false;
    }
    // Read into a local record first; m_order is replaced only once the read has worked.
    QSqlRecord row;
    if (!orderService().loadShown(fixNum, row))
        return false;
    m_order = row;
    m_fixNum = fixNum;
    m_fixCode = m_order.value(QStringLiteral("FixCode")).toString().trimmed();
    // Replaces what was typed by the stored number without its surrounding blanks.
    EdtCode->setText(m_fixCode);
    for (const ServiceReferenceField& f : std::as_const(m_spec.reference))
        if (auto* box = qobject_cast<QLineEdit*>(referenceBox(QString::fromLatin1(f.column))))
            box->setText(referenceText(m_order, f));
    // Comes last, so the member finds order(), fixNum(), fixCode() and the reference boxes already
    // set for the new order.
    orderLoaded();
    return true;
}

void TFrmServiceOrderDialog::BtnQueryClick()
{
    const QString code = EdtCode->text().trimmed();
    if (code.isEmpty())
        return;
    // an order outside the operator's scope is answered as a number of no
    // order, so that the answer tells nothing of it
    QSqlError error;
    const int key = orderService().keyOfCode(code, &error);
    // A key of 0 or less skips the scope query. Both look-ups report into the same error, which
    // must be tested before offered is used: a failed look-up also leaves offered false and would
    // otherwise pass for an unknown number.
    const bool offered = key > 0 && ServiceOrderInScope(DM_data->db(), key, &error);
    // a look-up that did not run says why; the order shown stays
    if (error.isValid()) {
        LogError(error, objectName(), QStringLiteral("BtnQueryClick"), code);
        return;
    }
    if (offered) {
        loadOrder(key);
        return;
    }
    // nothing of the order shown before stays under the typed number
    clearOrder();
    codeNotFound(code);
}

void TFrmServiceOrderDialog::clearOrder()
{
    m_order = QSqlRecord();
    // −1 stands for no order, as before the first load.
    m_fixNum = -1;
    m_fixCode.clear();
    for (QWidget* box : std::as_const(m_reference))
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            edit->clear();
    orderCleared();
}

void TFrmServiceOrderDialog::BtnCodeClick()
{
    // The double click on the code box arrives here without the button, so the state of the box is
    // tested again.
    if (!EdtCode->isVisible() || !EdtCode->isEnabled())
        return;
    const QString code = PickServiceOrder(0);
    // An empty pick empties the box too, but no query runs, so the order shown stays loaded.
    EdtCode->setText(code);
    if (!code.isEmpty())
        BtnQueryClick();
}

// Null hides the browse buttons. The list stays the caller's; m_list is a guarded pointer that
// turns null if the list is destroyed while the dialog is open.
void TFrmServiceOrderDialog::setBrowseList(DataGrid* list)
{
    m_list = list;
    BtnPrior->setVisible(list != nullptr);
    BtnNext->setVisible(list != nullptr);
    if (!list)
        return;
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmServiceOrderDialog::updateBrowseButtons);
    updateBrowseButtons();
}

void TFrmServiceOrderDialog::updateBrowseButtons()
{
    if (!m_list)
        return;
    // Without a current row the index gives −1 and both buttons are disabled. In a list of 5
    // records, row 0 allows only the next one and row 4 only the previous one.
    const int row = m_list->currentIndex().row();
    BtnPrior->setEnabled(row > 0);
    BtnNext->setEnabled(row >= 0 && row < m_list->recordCount() - 1);
}

void TFrmServiceOrderDialog::browseTo(int step)
{
    if (!m_list)
        return;
    // Starting from no current row (−1), a step forward reaches row 0, while a step back gives −2
    // and is answered with the first-record message.
    const int row = m_list->currentIndex().row() + step;
    if (row < 0 || row >= m_list->recordCount()) {
        ShowMessage(row < 0 ? QStringLiteral("已到第一条记录!") : QStringLiteral("已到最后一条记录!"),
                    QStringLiteral("系统提示"), MsgIcon::Information);
        // The list may have changed since the buttons were last set, so they are brought in line
        // with it here.
        updateBrowseButtons();
        return;
    }
    // The move changes the list's current row, and the connection made in setBrowseList then
    // refreshes the buttons.
    m_list->setCurrentRow(row);
    const GridModel* m = m_list->gridModel();
    loadOrder(m_list->gridModel()->value(row, m->fieldIndex(QStringLiteral("FixNum"))).toInt());
}

void TFrmServiceOrderDialog::BtnPriorClick()
{
    browseTo(-1);
}

void TFrmServiceOrderDialog::BtnNextClick()
{
    browseTo(1);
}

bool TFrmServiceOrderDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtCode && event->type() == QEvent::MouseButtonDblClick) {
        BtnCodeClick();
        // Consumes the double click, so the box does not also select the word under the mouse.
        return true;
    }
    return ModuleForm::eventFilter(watched, event);
}

void TFrmServiceOrderDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on, except where it starts a new line
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A plain text box needs Enter for its new line, and in the code box Enter already starts the
    // query through returnPressed, so the focus must not move on from either.
    if (enter && !qobject_cast<QPlainTextEdit*>(focusWidget()) && focusWidget() != EdtCode) {
        focusNextChild();
        return;
    }
    ModuleForm::keyPressEvent(event);
}

void TFrmServiceOrderDialog::closeEvent(QCloseEvent* event)
{
    // The base class goes first because it may refuse the close; the list is let go only when the
    // event is still accepted, otherwise the open dialog would lose its browse buttons' updates.
    ModuleForm::closeEvent(event);
    // the caller's list no longer reports its moves
    if (event->isAccepted() && m_list) {
        disconnect(m_list->selectionModel(), nullptr, this, nullptr);
        m_list = nullptr;
    }
}

void TFrmServiceOrderDialog::showModal(TFrmServiceOrderDialog* dialog)
{
    ModalHost::exec(dialog, nullptr);
}
