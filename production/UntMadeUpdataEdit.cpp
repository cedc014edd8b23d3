/*
 * Rewrites the header, completion and cost figures of a printed order in one dialog. The combo
 * lists are filled on the first show; orderLoaded then copies the order's record into the boxes
 * and keeps its row version in m_stamp. ActionClick gathers the boxes, the version included, into
 * one PrivilegedOrderEdit and leaves the checking and writing to OrderPrivilegedEdit. In between,
 * edits of the cost parts run through showTotal, which m_loaded silences while a record is being
 * filled in.
 */
#include "production/UntMadeUpdataEdit.h"

#include "core/Common.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "core/QueryServices.h"
#include "core/RecordVersion.h"
#include "masterdata/Pickers.h"
#include "production/OrderCompletion.h"
#include "production/OrderPrivilegedEdit.h"
#include "production/ProductionOrderRecord.h"
#include "widgets/ScopedCombo.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

const QString TypedDayFormat = QStringLiteral("yyyy-MM-dd");

OrderBoundSpec privilegedEditSpec()
{
    OrderBoundSpec s;
    s.objectName = QStringLiteral("FrmMadeUpdataEdit");
    s.caption = QStringLiteral("生产特权修改");
    // The state, the picker mode and the not-found text below belong together: each speaks of
    // printed orders, so a change to one needs the other two changed as well.
    s.state = OrderStepState::Printed;
    s.pickerMode = -1;
    s.notFound = QStringLiteral("该单号不存在或未打印！");
    s.partnersOfBothKinds = true;
    s.actionCaption = QStringLiteral("保存修改");
    return s;
}

QLineEdit* editBox(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A stored null gives an empty box, so "nothing stored" stays distinct from a stored zero. A value
// that does not parse falls back to a default Decimal4 instead of failing the load.
QString storedFigure(const QVariant& stored)
{
    return stored.isNull() ? QString() : Decimal4::parse(stored.toString()).value_or(Decimal4()).toShortString();
}

// ShownOrderDate decides whether a stored date counts as one to show; an invalid result leaves the
// box empty. The time of day is dropped: 2024-03-05 14:30 shows as 2024-03-05.
QString storedDay(const QVariant& stored)
{
    const QVariant shown = ShownOrderDate(stored);
    return shown.isValid() ? shown.toDateTime().toString(TypedDayFormat) : QString();
}

// The text must be a real calendar day, not just ten well-placed characters: "2024-02-28" passes,
// while "2024-02-30" and "0000-00-00" do not.
bool isTypedDay(const QString& text)
{
    return QDate::fromString(text.trimmed(), TypedDayFormat).isValid();
}

} // namespace

TFrmMadeUpdataEdit::TFrmMadeUpdataEdit(QWidget* parent) : TFrmOrderBoundDialog(privilegedEditSpec(), parent)
{
    // Every date box must be made here: eventFilter recognises its boxes by their presence in
    // m_dates, and without the filter installed it would not be called for them.
    const auto dateBox = [this](QWidget* parent, const char* name) {
        QLineEdit* e = editBox(parent, name);
        // The mask's blank is a space, and text() leaves blanks out but keeps the dashes. An empty
        // box therefore reads "--", not an empty string, so test it with isTypedDay rather than
        // isEmpty.
        e->setInputMask(QStringLiteral("9999-99-99; "));
        e->installEventFilter(this);
        m_dates << e;
        return e;
    };
    // The base dialog's header fields give way to editable controls from here on. The cell helpers
    // set the combo members passed to them, which showEvent, orderLoaded and ActionClick rely on.
    replaceHeaderField(EdtClient, pickerCell(this, CMBClientID, "CMBClientID", int(ScopedComboBox::Typing::Text),
                                             [](QComboBox* c) { SelectPartner(c, sckSuppliersAndStores); }));
    replaceHeaderField(EdtDepart, pickerCell(this, CMBDepartID, "CMBDepartID", int(ScopedComboBox::Typing::Text),
                                             [](QComboBox* c) { SelectDepartment(c); }));
    // The number must agree with the one FillPersonCombo gets for the same combo in showEvent: 6
    // for the production workers, 2 for the cost accountant.
    replaceHeaderField(EdtSellMan, personCell(this, CMBSellMan, "CMBSellMan", 6));
    replaceHeaderField(EdtMadeNumber, MadeNumber = editBox(this, "MadeNumber"));
    replaceHeaderField(EdtBeginDate, BeginDate = dateBox(this, "BeginDate"));
    replaceHeaderField(EdtEndDate, EndDate = dateBox(this, "EndDate"));
    replaceHeaderField(EdtUserName, UserName = editBox(this, "UserName"));
    replaceHeaderField(EdtUserTele, UserTele = editBox(this, "UserTele"));
    replaceHeaderField(EdtNote, Notes = editBox(this, "Notes"));

    auto* panel = new FieldGridPanel(QStringLiteral("PanelEdit"), this);
    const auto place = [panel](const QString& label, QWidget* control) { panel->add(label, control); };
    // For figures that are shown but not edited here; ActionClick leaves these boxes out of the
    // edit.
    const auto readOnly = [&](const char* name) {
        QLineEdit* e = editBox(panel, name);
        e->setReadOnly(true);
        return e;
    };
    place(QStringLiteral("总质检员"), personCell(panel, CMBMassMan, "CMBMassMan", 6));
    place(QStringLiteral("总安全员"), personCell(panel, CMBSafeMan, "CMBSafeMan", 6));
    place(QStringLiteral("设计单号"), EdtDesignCode = orderEdit(panel, "DesignCode"));
    place(QStringLiteral("用户地址"), UserAddress = orderEdit(panel, "UserAddress"));
    place(QStringLiteral("已入库数"), SuccNumber = readOnly("SuccNumber"));
    place(QStringLiteral("未入库数"), NoSuccNumber = readOnly("NoSuccNumber"));
    place(QStringLiteral("已入半成品数"), BanCengNumber = readOnly("BanCengNumber"));
    place(QStringLiteral("生产单价"), MadePrice = editBox(panel, "MadePrice"));
    place(QStringLiteral("完工日期"), SuccEndDate = dateBox(panel, "SuccEndDate"));
    place(QStringLiteral("完工人员"), personCell(panel, CMBSuccEndMan, "CMBSuccEndMan", 6));
    place(QStringLiteral("损坏数量"), SHLV = editBox(panel, "SHLV"));
    place(QStringLiteral("完工说明"), SuccEndNote = orderEdit(panel, "SuccEndNote"));
    place(QStringLiteral("核算日期"), CBHSDate = dateBox(panel, "CBHSDate"));
    place(QStringLiteral("成本核算员"), personCell(panel, CMBCBHSMan, "CMBCBHSMan", 2));
    // One index ties everything together: label i, column i, box i and later costParts[i] of the
    // edit. The labels and columns must therefore keep the same order, or a cost would be saved
    // under another part's name.
    const QStringList labels = CompletionCostLabels();
    for (size_t i = 0; i < CostParts.size(); ++i) {
        CostParts[i] = editBox(panel, CompletionCostColumns()[i]);
        place(labels.at(qsizetype(i)), CostParts[i]);
        // textChanged also fires on setText, not only on typing, so showTotal has to tell a load
        // from an edit by m_loaded.
        connect(CostParts[i], &QLineEdit::textChanged, this, &TFrmMadeUpdataEdit::showTotal);
    }
    place(QStringLiteral("总成本额"), CBMoneys = readOnly("CBMoneys"));
    place(QStringLiteral("成本说明"), CBNote = orderEdit(panel, "CBNote"));
    panel->finish();
    setLowerPart(panel);

    // digits, point and minus only
    auto* figures = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.\\-]*")), this);
    // The pattern limits the characters, not their order: "1.-2" can still be typed. Code that
    // reads these boxes cannot take the text for a well-formed number.
    SHLV->setValidator(figures);
    for (QLineEdit* e : CostParts)
        e->setValidator(figures);
    LblChecker = addStatusPane("LblChecker");
    LblChecker->setText(QStringLiteral("审核："));
}

void TFrmMadeUpdataEdit::showEvent(QShowEvent* event)
{
    // Filling ends by clearing each combo's choice, so it runs once per dialog and before
    // orderLoaded selects the stored values; a second run on a later show would wipe those
    // selections.
    if (!m_filled) {
        m_filled = true;
        try {
            FillScopedCombo(CMBClientID, sckSuppliersAndStores);
            FillScopedCombo(CMBDepartID, sckDepartments);
            for (ScopedComboBox* c : {CMBSellMan, CMBMassMan, CMBSafeMan, CMBSuccEndMan})
                FillPersonCombo(c, 6);  // production workers
            FillPersonCombo(CMBCBHSMan, 2);  // cost accountants
        } catch (const QueryError& e) {
            // One try covers all the lists: a failed query is logged, the lists after it stay
            // unfilled, and the dialog still opens. As m_filled is already set, a later show does
            // not try again.
            LogIgnoredError(e.error(), QStringLiteral("TFrmMadeUpdataEdit.show"), caption());
        }
        // Leaves no entry preselected, also after a failed fill, so that a partner or person
        // nobody chose cannot slip into the save.
        for (ScopedComboBox* c : {CMBClientID, CMBDepartID, CMBSellMan, CMBMassMan, CMBSafeMan, CMBSuccEndMan, CMBCBHSMan})
            c->setCurrentIndex(-1);
    }
    TFrmOrderBoundDialog::showEvent(event);
    if (orderKey() <= 0)
        InOutNoCode->setFocus();
}

bool TFrmMadeUpdataEdit::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && m_dates.contains(box)) {
        // Validity is taken once, before the box itself handles the event. Entering an invalid or
        // empty box puts zeros in it to type over; leaving it with anything that is not a real
        // day, such as the untouched zeros or 2024-13-01, empties it without a message. A double
        // click fills in today, but a valid day is kept.
        const bool valid = isTypedDay(box->text());
        if (event->type() == QEvent::FocusIn && !valid)
            box->setText(QStringLiteral("0000-00-00"));
        else if (event->type() == QEvent::FocusOut && !valid)
            box->clear();
        else if (event->type() == QEvent::MouseButtonDblClick && !valid && box->isEnabled() && !box->isReadOnly())
            box->setText(QDate::currentDate().toString(TypedDayFormat));
    }
    // The events are watched, not consumed, so the box still gets its normal focus and mouse
    // handling.
    return TFrmOrderBoundDialog::eventFilter(watched, event);
}

void TFrmMadeUpdataEdit::showTotal()
{
    // During orderLoaded the six boxes change one after another; without this guard each step
    // would show a sum mixed from old and new parts.
    if (!m_loaded)
        return;
    std::array<QString, 6> parts;
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i] = CostParts[i]->text().trimmed();
    // The parts are added before rounding to two places: two parts of 1.0050 give 2.01, not the
    // 2.02 that rounding each one up first would give. The figure is for display; ActionClick
    // sends the parts and not this total.
    CBMoneys->setText(CompletionTotalCost(parts).toString(2));
}

void TFrmMadeUpdataEdit::orderLoaded()
{
    // Switched off for the whole fill and on again at its end, since the dialog may already show
    // an earlier order.
    m_loaded = false;
    const QSqlRecord& o = order();
    const auto value = [&o](const char* field) { return o.value(QString::fromLatin1(field)); };
    // A null field becomes an empty text, and padding around stored codes is cut off before they
    // are compared or shown.
    const auto text = [&value](const char* field) { return value(field).toString().trimmed(); };
    // the version read with the order itself: a save between two reads
    // would otherwise pass as unseen
    m_stamp = o.value(RowVersionField).toString();
    // Id and name both come from the loaded record, so these combos need no lookup of their own.
    ComboShowStoredID(CMBClientID, value("ClientID"), text("ClientName"));
    ComboShowStoredID(CMBDepartID, value("DepartID"), text("DepartName"));
    ComboShowStoredCode(CMBSellMan, text("SellMan"), text("SellManName"));
    ComboShowStoredCode(CMBMassMan, text("MassMan"), text("MassManName"));
    ComboShowStoredCode(CMBSafeMan, text("SafeMan"), text("SafeManName"));
    // For these two people only the code is taken from the record; the name is looked up, and an
    // empty code skips that lookup.
    for (auto [combo, field] : {std::pair{CMBSuccEndMan, "SuccEndMan"}, std::pair{CMBCBHSMan, "CBHSMan"}}) {
        const QString code = text(field);
        ComboShowStoredCode(combo, code, code.isEmpty() ? QString() : GetPersonName(code));
    }
    EdtDesignCode->setText(text("DesignCode"));
    MadeNumber->setText(storedFigure(value("MadeNumber")));
    SuccNumber->setText(storedFigure(value("SuccNumber")));
    NoSuccNumber->setText(storedFigure(value("NoSuccNumber")));
    BanCengNumber->setText(storedFigure(value("BanCengNumber")));
    MadePrice->setText(storedFigure(value("MadePrice")));
    BeginDate->setText(storedDay(value("BeginDate")));
    EndDate->setText(storedDay(value("EndDate")));
    UserName->setText(text("UserName"));
    UserTele->setText(text("UserTele"));
    UserAddress->setText(text("UserAddress"));
    Notes->setText(text("Notes"));
    SuccEndDate->setText(storedDay(value("SuccEndDate")));
    SHLV->setText(storedFigure(value("SHLV")));
    SuccEndNote->setText(text("SuccEndNote"));
    CBHSDate->setText(storedDay(value("CBHSDate")));
    for (size_t i = 0; i < CostParts.size(); ++i)
        CostParts[i]->setText(storedFigure(value(CompletionCostColumns()[i])));
    // Shows the total as stored, even where it differs from the sum of the parts; the first edit
    // of a part replaces it with the sum.
    CBMoneys->setText(storedFigure(value("CBMoneys")));
    CBNote->setText(text("CBNote"));
    const QString checker = text("CheckMan");
    LblChecker->setText(QStringLiteral("审核：") + (checker.isEmpty() ? QString() : GetPersonName(checker)));
    m_loaded = true;
}

void TFrmMadeUpdataEdit::ActionClick()
{
    if (orderKey() <= 0)
        return;
    PrivilegedOrderEdit e;
    e.orderKey = orderKey();
    // The version belongs to the record that filled the boxes. Reading a fresh one here would hide
    // a change made by someone else since the load.
    e.stamp = m_stamp;
    // A negative id, as from a combo without a choice, becomes 0, so the edit does not carry a
    // negative key: -1 gives 0, while 12 stays 12.
    e.clientId = std::max(CMBClientID->selectedID(), 0);
    e.departId = std::max(CMBDepartID->selectedID(), 0);
    e.sellMan = CMBSellMan->selectedCode();
    e.massMan = CMBMassMan->selectedCode();
    e.safeMan = CMBSafeMan->selectedCode();
    e.designCode = EdtDesignCode->text();
    // Figures and dates travel as typed text. Nothing is parsed here; a refusal comes back in the
    // outcome with its message and, where it concerns one box, the field.
    e.madeNumber = MadeNumber->text();
    e.madePrice = MadePrice->text();
    e.beginDate = BeginDate->text();
    e.endDate = EndDate->text();
    e.userName = UserName->text();
    e.userTele = UserTele->text();
    e.userAddress = UserAddress->text();
    e.notes = Notes->text();
    e.succEndDate = SuccEndDate->text();
    e.succEndMan = CMBSuccEndMan->selectedCode();
    e.damaged = SHLV->text();
    e.succEndNote = SuccEndNote->text();
    e.costDate = CBHSDate->text();
    e.costMan = CMBCBHSMan->selectedCode();
    for (size_t i = 0; i < CostParts.size(); ++i)
        e.costParts[i] = CostParts[i]->text();
    e.costNote = CBNote->text();
    const StepOutcome out = OrderPrivilegedEdit(DM_data->db(), DM_data->LoginUserID).save(e);
    if (!out.done()) {
        // Only a failure is logged and shown as an error; any other outcome short of done is shown
        // as information for the operator.
        if (out.status == StepOutcome::Failed)
            LogIgnoredError(out.error, QStringLiteral("TFrmMadeUpdataEdit.save"), out.message);
        ShowMessage(out.message, OrderStepTitle,
                    out.status == StepOutcome::Failed ? MsgIcon::Error : MsgIcon::Information);
        // Maps the field named in the outcome to its control. A name not listed here gives a null
        // widget, and the focus stays where it is; a further refusal that names a field needs its
        // entry added.
        const QHash<QString, QWidget*> focus{{QStringLiteral("MadeNumber"), MadeNumber},
                                             {QStringLiteral("SellMan"), CMBSellMan},
                                             {QStringLiteral("SuccEndMan"), CMBSuccEndMan},
                                             {QStringLiteral("CBHSMan"), CMBCBHSMan}};
        if (QWidget* w = focus.value(out.field))
            w->setFocus();
        return;
    }
    ShowMessage(QStringLiteral("生产特权修改成功！"), OrderStepTitle, MsgIcon::Information);
    requestClose();
}

void ShowProductionPrivilegedEdit(int orderKey)
{
    TFrmOrderBoundDialog::showFor(new TFrmMadeUpdataEdit, orderKey);
}
