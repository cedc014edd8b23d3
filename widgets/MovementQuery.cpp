/*
 * Lists document lines from a query supplied by a spec and offers detail, modify and privileged
 * print on the current row. The spec's hooks supply the SQL, judge the row's flags and open or
 * print the document; the form combines their answers with the user's rights. Rights are read
 * once, at the first show, and cached, so the row buttons are only meaningful after that. Modify
 * and print work out the button state again at the click, from the row that is current then.
 */
#include "widgets/MovementQuery.h"

#include "core/DataModule.h"
#include "core/Rights.h"
#include "widgets/DataGrid.h"
#include "widgets/ListToolbar.h"
#include "widgets/Openers.h"

#include <QCheckBox>
#include <QToolButton>

namespace {
const QStringList CostFields = {QStringLiteral("CBPrice"), QStringLiteral("CBMoneyes")};
} // namespace

// The base is initialised before m_spec, so spec.config is read before spec is moved from;
// afterwards only m_spec may be used.
TFrmMovementQuery::TFrmMovementQuery(MovementQuerySpec spec, QWidget* parent)
    : TFrmQueryList(spec.config, parent), m_spec(std::move(spec))
{
    BtnDetail = Toolbar->addButton(QStringLiteral("BtnDetail"), QStringLiteral("单据详情"));
    BtnModify = Toolbar->addButton(QStringLiteral("BtnModify"), QStringLiteral("修改"));
    BtnPrint = Toolbar->addButton(QStringLiteral("BtnPrint"), QStringLiteral("特权打印"));
    BtnFull = Toolbar->addButton(QStringLiteral("BtnFull"), QStringLiteral("全屏"));
    Panel->setFoldButton(BtnFull);
    BtnModify->setEnabled(false);
    BtnModify->setVisible(m_spec.modify);
    BtnPrint->setEnabled(false);
    connect(BtnDetail, &QToolButton::clicked, this, &TFrmMovementQuery::DetailClick);
    connect(BtnModify, &QToolButton::clicked, this, &TFrmMovementQuery::ModifyClick);
    connect(BtnPrint, &QToolButton::clicked, this, &TFrmMovementQuery::PrivilegePrintClick);
}

QString TFrmMovementQuery::logModule() const
{
    return m_spec.logModule;
}

QString TFrmMovementQuery::enterRemark() const
{
    return QStringLiteral("进入") + logModule();
}

void TFrmMovementQuery::showEvent(QShowEvent* event)
{
    TFrmQueryList::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // A right that a modify target asks for but modifyRights lacks is never cached, and
    // currentModify() then treats it as refused.
    for (int right : m_spec.modifyRights)
        m_modifyRights.insert(right, HasRight(right));
    m_rightPrint = HasRight(m_spec.printRight);
    m_rightDetail = HasRight(m_spec.detailRight);
    BtnDetail->setEnabled(m_rightDetail);
    if (auto* first = qobject_cast<QCheckBox*>(Panel->control(QStringLiteral("CBDate1"))))
        first->setChecked(true);
    // the cost columns follow the cost right, also after a column choice
    DBGrid1->setWithheldFields(DM_data->RightCostPrice ? QStringList() : CostFields);
    updateRowButtons();
}

SqlCondition TFrmMovementQuery::statement() const
{
    // The spec decides where the panel's conditions go in the SQL: it gets a callback that appends
    // them to the filter it passes in.
    return m_spec.statement([this](FilterBuilder& f) { Panel->appendConditions(f); });
}

QString TFrmMovementQuery::sumsText() const
{
    return QStringLiteral("数量：") + money(fieldSum(QStringLiteral("Amount"))) + QStringLiteral("  金额：")
           + money(fieldSum(QStringLiteral("Moneyes")));
}

// Gives the modify target of the current row, or none if one test fails. The key is tested before
// the flags, so without a row the hooks are not called. For example, an unapproved row whose
// target needs a right cached as false gives none, even when its routine is registered.
std::optional<MovementModify> TFrmMovementQuery::currentModify() const
{
    const QVariant key = current(QStringLiteral("InOutRecnum"));
    if (!m_spec.modify || !key.isValid() || !m_spec.unapproved(current(QStringLiteral("InOutFlags")).toInt()))
        return std::nullopt;
    auto target = m_spec.modifyTarget(current(QStringLiteral("InOutType")).toInt(), key.toInt(),
                                      current(QStringLiteral("InOutNo")).toString());
    if (!target || !Openers::isRegistered(target->routine) || !m_modifyRights.value(target->right, false))
        return std::nullopt;
    return target;
}

void TFrmMovementQuery::updateRowButtons()
{
    const QVariant key = current(QStringLiteral("InOutRecnum"));
    const int flags = current(QStringLiteral("InOutFlags")).toInt();
    BtnPrint->setEnabled(key.isValid() && m_spec.reprintable(flags) && m_rightPrint);
    BtnModify->setEnabled(currentModify().has_value());
}

void TFrmMovementQuery::DetailClick()
{
    const QVariant key = current(QStringLiteral("InOutRecnum"));
    if (!m_rightDetail || !key.isValid())
        return;
    // A handler set through setDetailHandler replaces the spec's viewer; the right and key checks
    // above apply to both.
    if (m_detail)
        m_detail(key.toInt());
    else
        m_spec.showDocument(key.toInt());
}

void TFrmMovementQuery::ModifyClick()
{
    // the button's state is the rule; a disabled one never reaches here,
    // but a row moved meanwhile is tested again
    updateRowButtons();
    const auto target = currentModify();
    if (!target)
        return;
    Openers::open(target->routine, target->args);
    // Runs the query again once the opener returns, whether or not the document was changed.
    QueryClick();
}

void TFrmMovementQuery::PrivilegePrintClick()
{
    // The enabled state is the only test here, so it must first be refreshed for the current row.
    updateRowButtons();
    if (!BtnPrint->isEnabled())
        return;
    m_spec.privilegePrint(this, current(QStringLiteral("InOutRecnum")).toInt(), m_spec.renderFirst);
}
