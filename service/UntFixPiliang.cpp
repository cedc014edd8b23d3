/*
 * Turns one set of typed service-order fields and a count into that many orders through
 * ServiceOrderService::createBatch. The constructor has a ServiceOrderFields object build the
 * request boxes, then adds the count box and the buttons. SaveClick checks the fields, then the
 * count, then asks the operator, and only after that calls the service. A successful run sets
 * m_made, which closeEvent passes to the RequiredListGuard that showEvent started.
 */
#include "service/UntFixPiliang.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "service/ServiceOrderFields.h"
#include "widgets/FormSkin.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const QString BatchTitle = QStringLiteral("系统提示");
// enough for a customer's several units; a slip of the keyboard is refused
constexpr int MaxBatchOrders = 99;
}  // namespace

TFrmFixPiliang::TFrmFixPiliang(QWidget* parent) : ModuleForm(parent)
{
    setObjectName(QStringLiteral("FrmFixPiliang"));
    setCaption(QStringLiteral("安装售后批量开单"));
    // its own top-level window with a task-bar entry
    setWindowFlag(Qt::Window);
    // The window is created with new and shown without waiting, so closing it also frees it. A
    // pointer returned by ShowBatchServiceOrders must not be used after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    // The grid has no parent yet: ServiceOrderFields fills it first, and addLayout below hands it
    // to the form's layout.
    auto* grid = new QGridLayout;
    m_boxes = new ServiceOrderFields(this, grid, {ServiceFieldGroup::Request}, {},
                                     {{QStringLiteral("UserTele"), QStringLiteral("座机号码")},
                                      {QStringLiteral("SPModel"), QStringLiteral("机器型号")}});
    auto* count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("批量单据"), this));
    EditNumber = new QLineEdit(this);
    EditNumber->setObjectName(QStringLiteral("EditNumber"));
    // At most nine digits get in, so the largest entry, 999999999, still fits an int. The
    // validator lets an empty box and 0 through; SaveClick refuses those.
    EditNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), EditNumber));
    EditNumber->setMaximumWidth(60);
    count->addWidget(EditNumber);
    count->addWidget(new QLabel(QStringLiteral("张"), this));
    count->addStretch();
    BtnSave = new QPushButton(QStringLiteral("保存"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnSave->setAutoDefault(false);
    connect(BtnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAutoDefault(false);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    count->addWidget(BtnSave);
    count->addWidget(BtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(count);

    // The starting values are set after fill and clear, so that neither can overwrite them.
    m_boxes->fill();
    m_boxes->clear();
    EditNumber->setText(QStringLiteral("1"));
    for (const QString& name : {QStringLiteral("FixType"), QStringLiteral("ServiceType")})
        if (auto* c = m_boxes->dict(name))
            c->setCurrentIndex(0);
    // the clerk and the date are the operator's and the server's
    m_boxes->edit(QStringLiteral("FixDate"))->setReadOnly(true);
    m_boxes->field(QStringLiteral("ZDMan"))->setEnabled(false);
    for (QWidget* box : {m_boxes->field(QStringLiteral("FixDate")), m_boxes->field(QStringLiteral("ZDMan"))})
        box->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 230);"));
    ApplyFormSkin(this);
}

// The memo is not reached by name through m_boxes->field, so "Notes" is answered here. SaveClick
// tests the result of field for null, and callers of this one should do the same.
QWidget* TFrmFixPiliang::field(const QString& name) const
{
    return name == QLatin1String("Notes") ? m_boxes->notes() : m_boxes->field(name);
}

bool TFrmFixPiliang::SaveClick()
{
    QString name;
    const QString refusal = m_boxes->checkRequest(name);
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, BatchTitle, MsgIcon::Warning);
        if (QWidget* w = m_boxes->field(name))
            w->setFocus();
        return false;
    }
    // toInt reports failure for an empty box, so empty, 0 and 100 are all refused, while 1 and 99
    // pass.
    bool isNumber = false;
    const int n = EditNumber->text().trimmed().toInt(&isNumber);
    if (!isNumber || n < 1 || n > MaxBatchOrders) {
        ShowMessage(QStringLiteral("批量单据请输入1到99之间的数！"), BatchTitle, MsgIcon::Warning);
        EditNumber->setFocus();
        EditNumber->selectAll();
        return false;
    }
    if (ShowMessage(QStringLiteral("确定生成") + QString::number(n) + QStringLiteral("张服务单吗？"), BatchTitle, MsgIcon::Question,
                    MsgButtons::YesNo)
        != IDYES)
        return false;
    ServiceOrder order;
    m_boxes->read(order);
    // first() and last() below need a non-empty list, so they are read only after done(), with n
    // at least 1.
    QList<ServiceOrder> made;
    const StepOutcome out = ServiceOrderService(DM_data->db(), DM_data->LoginUserID, GetTerminalName()).createBatch(order, n, &made);
    if (!out.done()) {
        // nothing was made; the fields stay as typed
        ShowMessage(out.message, BatchTitle, MsgIcon::Error);
        return false;
    }
    // The flag is not reset: one successful run counts for the window's whole life, even if a
    // later run fails.
    m_made = true;
    ShowMessage(QStringLiteral("成功生成") + QString::number(n) + QStringLiteral("张服务单：") + made.first().fixCode
                    + QStringLiteral("至") + made.last().fixCode,
                BatchTitle, MsgIcon::Information);
    return true;
}

void TFrmFixPiliang::keyPressEvent(QKeyEvent* event)
{
    // Enter walks the fields; the memo keeps it as a line break
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() != m_boxes->notes()) {
        focusNextChild();
        return;
    }
    ModuleForm::keyPressEvent(event);
}

// A window can get several show events, for instance when it is restored after being minimised;
// hasOpened lets the guard start only once. The key is set before opened so that the guard already
// has it there.
void TFrmFixPiliang::showEvent(QShowEvent* event)
{
    ModuleForm::showEvent(event);
    if (m_required.hasOpened())
        return;
    m_required.setKey(objectName());
    m_required.opened(this, EmptyLists(m_boxes->requiredLists()));
}

// The base class decides first. If it refuses, the event is no longer accepted, the window stays
// open and the guard must not be told of a close.
void TFrmFixPiliang::closeEvent(QCloseEvent* event)
{
    ModuleForm::closeEvent(event);
    if (event->isAccepted())
        m_required.closed(this, m_made);
}

TFrmFixPiliang* ShowBatchServiceOrders()
{
    auto* form = new TFrmFixPiliang;
    // The size must be settled before the centre is worked out. On a free area of 1920 by 1040 an
    // 800 by 600 form has its centre at (399, 299), so it moves to (959, 519) - (399, 299) = (560,
    // 220).
    form->adjustSize();
    if (const QScreen* screen = QApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    form->show();
    return form;
}
