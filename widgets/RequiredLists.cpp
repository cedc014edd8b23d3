#include "widgets/RequiredLists.h"

#include "core/ComboLists.h"
#include "core/DataModule.h"
#include "core/Messages.h"
#include "widgets/MessageBoxes.h"
#include "widgets/Openers.h"
#include "widgets/ScopedCombo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {

// One box's state: its text (or ticked state as "1"/"0") and, for account
// boxes, the id of the entry picked.
struct BoxState
{
    QString text;
    QVariant tag;
};
using Draft = QHash<QString, BoxState>;

QHash<QString, Draft>& drafts()
{
    static QHash<QString, Draft> kept;
    return kept;
}

bool typable(const QWidget* w)
{
    if (w->objectName().isEmpty() || !w->isEnabled())
        return false;
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (const auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return !m->isReadOnly();
    if (const auto* d = qobject_cast<const QAbstractSpinBox*>(w))
        return !d->isReadOnly();
    return true;
}

// A caption laid out with spaces ("经 手 人") names its list without them.
QString unspaced(QString caption)
{
    return caption.remove(QLatin1Char(' '));
}

} // namespace

RequiredList DictionaryList(int itemId, bool mayBeTyped)
{
    const QString name = DM_data ? ComboLists::dictionaryName(DM_data->db(), itemId) : QString();
    return {name.isEmpty() ? QStringLiteral("数据字典") : name, QStringLiteral("TFrm_BJSZ"), {}, mayBeTyped};
}

RequiredList DepartmentsList(const QString& name)
{
    return {unspaced(name), QStringLiteral("ShowDepartments"), {}};
}

RequiredList PersonsList(const QString& name, bool mayBeTyped)
{
    return {unspaced(name), QStringLiteral("TFrmperson"), {}, mayBeTyped};
}

RequiredList PartnersList(const QString& name, bool mayBeTyped)
{
    return {unspaced(name), QStringLiteral("TFrmBaseClient"), {}, mayBeTyped};
}

QList<RequiredList> EmptyLists(const QList<RequiredBox>& boxes)
{
    QList<RequiredList> empty;
    for (const RequiredBox& required : boxes) {
        const QComboBox* box = required.box;
        // a mark, not a change of the box: which list a box that offers
        // nothing should have been named by
        const_cast<QComboBox*>(box)->setProperty(RequiredListProperty, required.list.name);
        bool offers = false;
        for (int i = 0; i < box->count() && !offers; ++i)
            offers = !box->itemText(i).trimmed().isEmpty();
        if (offers)
            continue;
        if (!empty.contains(required.list))
            empty << required.list;
    }
    return empty;
}

QString EmptyListText(const RequiredList& list)
{
    const QString path = Openers::menuPath(list.opener, list.openerArgs);
    const QString typed = list.mayBeTyped ? QStringLiteral("（也可直接输入名称）") : QString();
    if (path.isEmpty())
        return QStringLiteral("%1为空，请先添加%2。").arg(list.name, typed);
    return QStringLiteral("%1为空，请先在“%2”中添加%3。")
        .arg(list.name, QString(path).replace(QLatin1Char('/'), QStringLiteral(" > ")), typed);
}

void TellEmptyLists(const QList<RequiredList>& empty)
{
    if (empty.isEmpty())
        return;
    QStringList lines;
    for (const RequiredList& list : empty)
        lines << EmptyListText(list);
    lines << QStringLiteral("关闭本窗口时，已录入的内容会保留，下次打开时恢复。");
    Tell(MsgPurpose::Refusal, lines.join(QLatin1Char('\n')));
}

void FormDrafts::keep(const QString& key, const QWidget* form)
{
    Draft draft;
    for (const QWidget* w : form->findChildren<QWidget*>()) {
        if (!typable(w))
            continue;
        BoxState state;
        if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
            // a combo box's own line edit is kept with the combo box
            if (qobject_cast<const QComboBox*>(w->parentWidget()))
                continue;
            state.text = e->text();
            state.tag = e->property("Tag");
        } else if (const auto* c = qobject_cast<const QComboBox*>(w)) {
            state.text = c->currentText();
            // the item chosen, which another of the same name must not replace
            if (c->currentIndex() >= 0 && c->itemText(c->currentIndex()) == state.text)
                state.tag = c->itemData(c->currentIndex(), ComboObjectRole);
        } else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable()) {
            state.text = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        } else if (const auto* m = qobject_cast<const QPlainTextEdit*>(w)) {
            state.text = m->toPlainText();
        } else if (const auto* d = qobject_cast<const QDateTimeEdit*>(w)) {
            state.text = d->text();
        } else {
            continue;
        }
        draft.insert(w->objectName(), state);
    }
    drafts().insert(key, draft);
}

bool FormDrafts::restore(const QString& key, QWidget* form)
{
    const auto found = drafts().constFind(key);
    if (found == drafts().constEnd())
        return false;
    const Draft draft = *found;
    drafts().remove(key);
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!typable(w) || !draft.contains(w->objectName()))
            continue;
        const BoxState& state = draft[w->objectName()];
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            e->setText(state.text);
            // after the text: typing into an account box forgets its pick
            if (state.tag.isValid())
                e->setProperty("Tag", state.tag);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            int index = -1;
            for (int i = 0; i < c->count() && index < 0 && state.tag.isValid(); ++i)
                if (c->itemText(i) == state.text && c->itemData(i, ComboObjectRole) == state.tag)
                    index = i;
            // a chosen item no longer listed is not taken for the first of its name
            if (index < 0 && !state.tag.isValid())
                index = c->findText(state.text);
            if (index >= 0)
                c->setCurrentIndex(index);
            else if (c->isEditable())
                c->setEditText(state.text);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable()) {
            b->setChecked(state.text == QStringLiteral("1"));
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->setPlainText(state.text);
        } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
            const QDateTime at = QDateTime::fromString(state.text, d->displayFormat());
            if (at.isValid())
                d->setDateTime(at);
        }
    }
    return true;
}

void FormDrafts::forget(const QString& key)
{
    drafts().remove(key);
}

bool FormDrafts::has(const QString& key)
{
    return drafts().contains(key);
}

void RequiredListGuard::opened(QWidget* form, const QList<RequiredList>& empty)
{
    if (m_opened)
        return;
    m_opened = true;
    m_empty = empty;
    FormDrafts::restore(m_key, form);
    // told as soon as the form is up, which may be before the window system
    // hands it the front: the form owns the notice, so that closing it
    // leaves the form in front, not the window it was opened from
    if (!m_empty.isEmpty())
        QTimer::singleShot(0, form, [form, empty = m_empty] {
            const MessageBoxOwner owner(form);
            TellEmptyLists(empty);
        });
}

void RequiredListGuard::closed(const QWidget* form, bool saved)
{
    if (!m_opened)
        return;
    if (saved)
        FormDrafts::forget(m_key);
    else if (!m_empty.isEmpty())
        FormDrafts::keep(m_key, form);
}
