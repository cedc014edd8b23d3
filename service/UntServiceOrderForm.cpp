#include "service/UntServiceOrderForm.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/Rights.h"
#include "masterdata/PictureStore.h"
#include "masterdata/SmsSendList.h"
#include "masterdata/UntFixImageInfo.h"
#include "masterdata/UntPlmsg.h"
#include "warehouse/UntOutStoreInfo.h"
#include "widgets/ColumnLimits.h"
#include "widgets/ScopedCombo.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

enum class Kind { Text, ReadOnly, Dict, Money, Count };

struct FieldSpec
{
    const char* name;     // objectName
    const char* column;   // FixRepInfo column
    const char* caption;
    Kind kind;
    int list = 0;         // dictionary list of a Dict field
    int right = 0;        // the right of the field's group; 0: none
};

// The rights of the three field groups.
constexpr int RequestRight = 150301;
constexpr int HandlingRight = 150304;
constexpr int MoneyRight = 150303;

// The order's fields in the form's order; names are the form's components.
const FieldSpec Fields[] = {
    {"FixCode", "FixCode", "单 据 号", Kind::ReadOnly},
    {"FixType", "FixType", "售后类型", Kind::Dict, 34, RequestRight},
    {"ServiceType", "ServiceType", "服务性质", Kind::Dict, 35, RequestRight},
    {"UserName", "UserName", "用户姓名", Kind::Text, 0, RequestRight},
    {"MobilePhone", "MobilePhone", "手机号码", Kind::Text, 0, RequestRight},
    {"UserTele", "UserTele", "备用电话", Kind::Text, 0, RequestRight},
    {"UserAddress", "UserAddress", "用户地址", Kind::Text, 0, RequestRight},
    {"SPModel", "SPModel", "商品型号", Kind::Text, 0, RequestRight},
    {"SPnumber", "SPnumber", "数    量", Kind::Count, 0, RequestRight},
    {"GoodCode", "GoodCode", "商品编号", Kind::Text, 0, RequestRight},
    {"BaoxiuCode", "BaoxiuCode", "保修证号", Kind::Text, 0, RequestRight},
    {"FapiaoCode", "FapiaoCode", "发 票 号", Kind::Text, 0, RequestRight},
    {"InitGuzhang", "InitGuzhang", "售后故障", Kind::Text, 0, RequestRight},
    {"DayueQixian", "DayueQixian", "要求期限", Kind::Text, 0, RequestRight},
    {"DanjuCode", "DanjuCode", "销售单号", Kind::Text, 0, RequestRight},
    {"FenxiResult", "FenxiResult", "原因分析", Kind::Text, 0, HandlingRight},
    {"Chulifangan", "Chulifangan", "处理方案", Kind::Text, 0, HandlingRight},
    {"BaoneiCL", "BaoneiCL", "免费材料", Kind::Text, 0, HandlingRight},
    {"BaowaiCL", "BaowaiCL", "收费材料", Kind::Text, 0, HandlingRight},
    {"BaoneiClFee", "BaoneiClFee", "免材料费", Kind::Money, 0, MoneyRight},
    {"BaoWaiClFee", "BaoWaiClFee", "收材料费", Kind::Money, 0, MoneyRight},
    {"BaoWaiTc", "FixTc", "服务提成", Kind::Money, 0, MoneyRight},
    {"CailiaoTc", "CailiaoTc", "材料提成", Kind::Money, 0, MoneyRight},
    {"ShangMenTc", "ShangMenTc", "上门补贴", Kind::Money, 0, MoneyRight},
    {"OntherTc", "OntherTc", "其他提成", Kind::Money, 0, MoneyRight},
    {"DJMoneys", "DJMoneys", "总收费用", Kind::Money, 0, MoneyRight},
    {"SkMoneys", "SKMoneys", "已收费用", Kind::ReadOnly},
};

const QString OrderFormTitle = QStringLiteral("系统提示");

// Money as the form shows it: two decimals, empty when 0.
QString moneyText(const QVariant& v)
{
    const double d = v.toDouble();
    return d == 0 ? QString() : QString::asprintf("%0.2f", d);
}

QList<QPointer<TFrmServiceOrderForm>>& openForms()
{
    static QList<QPointer<TFrmServiceOrderForm>> forms;
    return forms;
}

}  // namespace

TFrmServiceOrderForm::TFrmServiceOrderForm(ServiceOrderVariant variant, const QString& caption,
                                           const QStringList& absent, const QStringList& tagged, QWidget* parent)
    : ModuleForm(parent), m_variant(variant), m_tagged(tagged)
{
    setCaption(caption);
    // its own top-level window with a task-bar entry
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    buildFields(absent);
    openForms().append(this);
}

void TFrmServiceOrderForm::buildFields(const QStringList& absent)
{
    auto* form = new QFormLayout;
    for (const FieldSpec& f : Fields) {
        const QString name = QLatin1String(f.name);
        if (absent.contains(name))
            continue;
        QWidget* box = nullptr;
        if (f.kind == Kind::Dict) {
            auto* combo = new DictComboBox(this);
            FillDictCombo(combo, f.list);
            box = combo;
        } else {
            auto* e = new QLineEdit(this);
            e->setReadOnly(f.kind == Kind::ReadOnly);
            if (f.kind != Kind::Money)
                LimitToColumn(e, QStringLiteral("FixRepInfo"), QLatin1String(f.column));
            box = e;
        }
        box->setObjectName(name);
        m_fields.insert(name, box);
        form->addRow(QString::fromUtf8(f.caption), box);
    }
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("Notes"));
    LimitToColumn(m_notes, QStringLiteral("FixRepInfo"), QStringLiteral("Note"));
    form->addRow(QStringLiteral("备    注"), m_notes);
    m_labelFlag = new QLabel(this);
    m_labelFlag->setObjectName(QStringLiteral("LabelFlag"));

    auto* buttons = new QHBoxLayout;
    const auto addButton = [&](const QString& name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    addButton(QStringLiteral("BtnNew"), QStringLiteral("录入新单"), [this] { newOrder(false); });
    addButton(QStringLiteral("BtnCurrent"), QStringLiteral("当前信息"), [this] { newOrder(true); });
    addButton(QStringLiteral("BtnSave"), QStringLiteral("保存"), [this] { saveOrder(); });
    addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除"), [this] { deleteOrder(); });
    addButton(QStringLiteral("BtnBao"), QStringLiteral("免费材料"), [this] { addMaterials(ServiceFreeMaterialFlag); });
    addButton(QStringLiteral("BtnWai"), QStringLiteral("收费材料"), [this] { addMaterials(ServiceChargedMaterialFlag); });
    addButton(QStringLiteral("BtnPicture"), QStringLiteral("图片管理"), [this] {
        if (mayUse(150307))
            ShowPictures(m_order.fixNum, m_order.fixCode, imServiceOrder, 0);
    });
    addButton(QStringLiteral("BtnSmsUser"), QStringLiteral("给用户短信"), [this] {
        if (!mayUse(150306))
            return;
        SmsRecipient row;
        for (auto it = m_order.columns.cbegin(); it != m_order.columns.cend(); ++it)
            row.values.insert(it.key(), it.value());
        ShowSmsSendList(QList<SmsRecipient>{row}, 13, m_order.fixCode);
    });
    addButton(QStringLiteral("BtnClose"), QStringLiteral("关闭"), [this] { close(); });
    buttons->addStretch();
    buttons->addWidget(m_labelFlag);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(form);
}

QLineEdit* TFrmServiceOrderForm::edit(const QString& name) const
{
    return qobject_cast<QLineEdit*>(m_fields.value(name));
}

DictComboBox* TFrmServiceOrderForm::dict(const QString& name) const
{
    return qobject_cast<DictComboBox*>(m_fields.value(name));
}

ServiceOrderService TFrmServiceOrderForm::service() const
{
    return ServiceOrderService(DM_data->db(), DM_data->LoginUserID, GetTerminalName());
}

void TFrmServiceOrderForm::clearFields(bool keepTagged)
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (keepTagged && m_tagged.contains(it.key()))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            e->clear();
        else if (auto* c = qobject_cast<DictComboBox*>(it.value()))
            ComboShowDictValue(c, QVariant());
    }
    m_notes->clear();
    m_labelFlag->clear();
    if (auto* n = edit(QStringLiteral("SPnumber")))
        n->setText(QStringLiteral("1"));
    if (auto* tele = edit(QStringLiteral("UserTele")))
        tele->setText(m_phone);
}

void TFrmServiceOrderForm::newOrderDefaults()
{
    // the second kind (the first is installation) and the first nature
    if (auto* c = dict(QStringLiteral("FixType")))
        c->setCurrentIndex(c->count() > 1 ? 1 : 0);
    if (auto* c = dict(QStringLiteral("ServiceType")))
        c->setCurrentIndex(0);
}

void TFrmServiceOrderForm::newOrder(bool keepTagged)
{
    clearFields(keepTagged);
    m_order = ServiceOrder();
    m_loaded = ServiceOrder();
    if (keepTagged) {
        // the kind and nature return to their defaults
        for (const QString& name : {QStringLiteral("FixType"), QStringLiteral("ServiceType")})
            if (auto* c = dict(name))
                ComboShowDictValue(c, QVariant());
    }
    newOrderDefaults();
    applyRights();
}

void TFrmServiceOrderForm::loadOrder(int fixNum)
{
    if (fixNum < 1) {
        newOrder(false);
        return;
    }
    ServiceOrder read;
    QSqlError error;
    if (!service().load(fixNum, m_variant, read, &error)) {
        ShowMessage(error.isValid() ? error.text() : QStringLiteral("该服务单不存在！"), OrderFormTitle, MsgIcon::Warning);
        newOrder(false);
        return;
    }
    m_order = read;
    m_loaded = read;
    clearFields(false);
    showOrder();
}

void TFrmServiceOrderForm::showOrder()
{
    for (const FieldSpec& f : Fields) {
        QWidget* box = m_fields.value(QLatin1String(f.name));
        if (!box)
            continue;
        const QVariant v = m_order.value(QLatin1String(f.column));
        if (auto* c = qobject_cast<DictComboBox*>(box))
            ComboShowDictValue(c, v);
        else if (auto* e = qobject_cast<QLineEdit*>(box))
            e->setText(f.kind == Kind::Money || QLatin1String(f.name) == QLatin1String("SkMoneys") ? moneyText(v)
                                                                                                 : v.toString());
    }
    m_notes->setPlainText(m_order.value(QStringLiteral("Note")).toString());
    applyRights();
    const QVariant owed = m_order.value(QStringLiteral("QKMoney"));
    m_labelFlag->setText(owed.toDouble() != 0 ? QStringLiteral("欠款:") + owed.toString() : QString());
}

void TFrmServiceOrderForm::readFields(ServiceOrder& order) const
{
    for (const FieldSpec& f : Fields) {
        QWidget* box = m_fields.value(QLatin1String(f.name));
        if (!box || f.kind == Kind::ReadOnly)
            continue;
        const QString column = QLatin1String(f.column);
        if (auto* c = qobject_cast<DictComboBox*>(box)) {
            order.setValue(column, ComboDictValue(c));
        } else if (auto* e = qobject_cast<QLineEdit*>(box)) {
            const QString t = e->text().trimmed();
            if (f.kind == Kind::Money)
                order.setValue(column, t.isEmpty() ? QStringLiteral("0") : t);
            else if (f.kind == Kind::Count)
                order.setValue(column, t.toInt());
            else
                order.setValue(column, t);
        }
    }
    order.setValue(QStringLiteral("Note"), m_notes->toPlainText());
}

QString TFrmServiceOrderForm::checkOrder(QString& field) const
{
    const auto blank = [this](const char* name) {
        const QLineEdit* e = edit(QLatin1String(name));
        return !e || e->text().trimmed().isEmpty();
    };
    const auto unchosen = [this](const char* name) {
        const DictComboBox* c = dict(QLatin1String(name));
        return c && ComboDictValue(c).isNull();
    };
    if (unchosen("FixType"))
        return field = QStringLiteral("FixType"), QStringLiteral("请选择售后类型！");
    if (unchosen("ServiceType"))
        return field = QStringLiteral("ServiceType"), QStringLiteral("请选择服务性质！");
    if (blank("UserName"))
        return field = QStringLiteral("UserName"), QStringLiteral("用户姓名不能为空！");
    if (blank("MobilePhone") && blank("UserTele"))
        return field = QStringLiteral("MobilePhone"), QStringLiteral("手机号码和座机号码不能同时为空！");
    if (blank("SPModel"))
        return field = QStringLiteral("SPModel"), QStringLiteral("商品型号为必须录入项目！");
    if (blank("GoodCode"))
        return field = QStringLiteral("GoodCode"), QStringLiteral("商品编号为必须录入项目！");
    // a fault is required for every kind but installation, the list's first entry
    if (const DictComboBox* kind = dict(QStringLiteral("FixType")); kind && edit(QStringLiteral("InitGuzhang"))
        && kind->currentIndex() > 0 && blank("InitGuzhang"))
        return field = QStringLiteral("InitGuzhang"), QStringLiteral("除安装外必须填写售后故障！");
    bool isInt = false;
    edit(QStringLiteral("SPnumber"))->text().trimmed().toInt(&isInt);
    if (!isInt)
        return field = QStringLiteral("SPnumber"), QStringLiteral("数量输入有误！");
    return {};
}

bool TFrmServiceOrderForm::saveOrder()
{
    QString field;
    const QString refusal = checkOrder(field);
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, OrderFormTitle, MsgIcon::Warning);
        if (QWidget* w = m_fields.value(field))
            w->setFocus();
        return false;
    }
    ServiceOrder edited = m_order;
    edited.callId = m_callId;
    readFields(edited);
    const bool wasNew = edited.fixNum < 1;
    const StepOutcome out = service().save(edited, m_variant, m_loaded);
    if (!out.done()) {
        // every field stays as typed
        ShowMessage(out.message.isEmpty() ? QStringLiteral("保存出错, 请检查原因！") : out.message, OrderFormTitle,
                    out.status == StepOutcome::Refused ? MsgIcon::Warning : MsgIcon::Error);
        return false;
    }
    ShowMessage(wasNew ? QStringLiteral("保存成功！单号为: ") + edited.fixCode : QStringLiteral("保存成功！"), OrderFormTitle,
                MsgIcon::Information);
    // the call is linked once; the phone was the caller's
    m_callId = 0;
    m_phone.clear();
    loadOrder(edited.fixNum);
    return true;
}

void TFrmServiceOrderForm::applyRights()
{
    const bool locked = m_order.fixNum > 0
        && ServiceOrder::isLocked(GetSysParam(55), m_order.value(QStringLiteral("CheckDate")),
                                  m_order.value(QStringLiteral("JiaodanFlag")).toInt());
    const bool override = HasRight(ServiceOverrideRight);
    const auto editable = [&](int right) { return override || (HasRight(right) && !locked); };
    // read-only boxes are painted light yellow
    const QString readOnlyPaint = QStringLiteral("background-color: rgb(255, 255, 230);");
    for (const FieldSpec& f : Fields) {
        QWidget* box = m_fields.value(QLatin1String(f.name));
        if (!box || f.right == 0)
            continue;
        const bool on = editable(f.right);
        if (auto* e = qobject_cast<QLineEdit*>(box))
            e->setReadOnly(!on);
        else
            box->setEnabled(on);
        box->setStyleSheet(on ? QString() : readOnlyPaint);
    }
    const bool handling = editable(HandlingRight);
    for (const QString& name : {QStringLiteral("BtnBao"), QStringLiteral("BtnWai")})
        if (auto* b = findChild<QPushButton*>(name))
            b->setEnabled(handling);
}

bool TFrmServiceOrderForm::mayUse(int right) const
{
    // before the first save the guarded buttons do nothing
    if (m_order.fixCode.isEmpty())
        return false;
    if (HasRight(right))
        return true;
    ShowMessage(QStringLiteral("你没有权限操作此功能！"), OrderFormTitle, MsgIcon::Warning);
    return false;
}

void TFrmServiceOrderForm::addMaterials(int yewuFlag, int lookup)
{
    if (m_order.fixNum < 1) {
        ShowMessage(QStringLiteral("保存单据后，添加出库材料！"), QString(), MsgIcon::Information);
        return;
    }
    ShowOtherIssue(-1, 0, 0, m_order.fixCode, yewuFlag, lookup);
    showMaterials(yewuFlag);
}

void TFrmServiceOrderForm::showMaterials(int yewuFlag)
{
    if (m_order.fixCode.trimmed().isEmpty())
        return;
    ServiceMaterials m;
    QSqlError error;
    if (!service().materials(m_order.fixCode, yewuFlag, m, &error)) {
        ShowMessage(error.text(), OrderFormTitle, MsgIcon::Error);
        return;
    }
    const bool free = yewuFlag == ServiceFreeMaterialFlag;
    if (QLineEdit* e = edit(free ? QStringLiteral("BaoneiCL") : QStringLiteral("BaowaiCL")))
        e->setText(m.text);
    if (QLineEdit* e = edit(free ? QStringLiteral("BaoneiClFee") : QStringLiteral("BaoWaiClFee")))
        e->setText(m.fee);
}

bool TFrmServiceOrderForm::deleteOrder()
{
    if (m_order.fixNum < 1)
        return false;
    if (ShowMessage(QStringLiteral("是否确定删除?删除后无法恢复.."), OrderFormTitle, MsgIcon::Question, MsgButtons::YesNo) != IDYES)
        return false;
    const QString code = m_order.fixCode;
    const StepOutcome out = service().remove(m_order.fixNum);
    if (!out.done()) {
        ShowMessage(out.message, OrderFormTitle, MsgIcon::Error);
        return false;
    }
    write_sys_log(DM_data->LoginUserID, logModule(), QStringLiteral("删除服务单号：") + code);
    newOrder(false);
    return true;
}

TFrmServiceOrderForm* TFrmServiceOrderForm::openWindowOf(ServiceOrderVariant variant, int fixNum)
{
    if (fixNum < 1)
        return nullptr;
    for (const auto& f : openForms())
        if (f && !f->isClosing() && f->variant() == variant && f->fixNum() == fixNum)
            return f;
    return nullptr;
}

TFrmServiceOrderForm* TFrmServiceOrderForm::open(ServiceOrderVariant variant,
                                                 const std::function<TFrmServiceOrderForm*()>& make, int fixNum,
                                                 const QString& phone, int callId)
{
    if (TFrmServiceOrderForm* shown = openWindowOf(variant, fixNum)) {
        shown->showNormal();
        shown->raise();
        shown->activateWindow();
        return shown;
    }
    TFrmServiceOrderForm* form = make();
    form->m_phone = phone;
    form->m_callId = callId;
    form->loadOrder(fixNum);
    form->adjustSize();
    if (const QScreen* screen = QApplication::primaryScreen())
        form->move(screen->availableGeometry().center() - form->rect().center());
    form->show();
    return form;
}
