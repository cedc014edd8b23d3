#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

// A list a dialog cannot save without, which a new company has not filled
// yet (customer types, cash and bank accounts): its name and the opener of
// the form that keeps it, from which the menu path is found.
struct RequiredList
{
    QString name;            // "客户类型"
    QString opener;          // "ShowCustomTypes"
    QStringList openerArgs;  // {"0"}
    bool mayBeTyped = false; // its box also takes a name typed in (the notice says so)
    friend bool operator==(const RequiredList&, const RequiredList&) = default;
};

// Where the common lists are kept: a dictionary list (its name as the
// dictionary gives it, "车辆类型"), the departments (a kind of them, "售后服务部门"),
// the persons (a role of them, "库房员"); a box that also takes a typed name
// says so.  A name given is the box's caption without its spaces
// ("经 手 人" is "经手人").
RequiredList DictionaryList(int itemId, bool mayBeTyped = false);
RequiredList DepartmentsList(const QString& name = QStringLiteral("部门"));
RequiredList PersonsList(const QString& name = QStringLiteral("人员"), bool mayBeTyped = false);
// The partners of one kind ("车管所", "保险公司"), kept in 往来单位.
RequiredList PartnersList(const QString& name, bool mayBeTyped);

// A box a save needs an entry of, and the list its entries come from.
struct RequiredBox
{
    const QComboBox* box;
    RequiredList list;
};
// The lists of the boxes that offer no entry (no item with a text) now.
// Each box is marked with its list's name (property RequiredListProperty),
// so that whoever meets an empty box can tell which notice should name it.
QList<RequiredList> EmptyLists(const QList<RequiredBox>& boxes);
inline constexpr char RequiredListProperty[] = "requiredList";

// "客户类型为空，请先在“客户管理 > 客户设置 > 客户类型”中添加。"; without a
// menu item for the opener, only the first half and "请先添加。"; a list whose
// box takes a typed name adds "（也可直接输入名称）".
QString EmptyListText(const RequiredList& list);

// Says at once, as one refusal, which lists are empty and where each is
// kept, and that what is typed meanwhile is kept for the next opening.
// Nothing when the list of empty ones is empty.
void TellEmptyLists(const QList<RequiredList>& empty);

// What was typed into a dialog, kept in memory under a key while the
// program runs, so that a dialog that had to close for want of a list entry
// shows it again when it next opens.  Boxes are matched by object name; only
// boxes the user could type into (enabled, not read-only) are kept.
namespace FormDrafts {
void keep(const QString& key, const QWidget* form);
// Fills the form's boxes from the draft and forgets it; false when none.
bool restore(const QString& key, QWidget* form);
void forget(const QString& key);
bool has(const QString& key);
} // namespace FormDrafts

// A dialog's hold on its required lists: found empty when it opens, told at
// once; its draft kept when it closes unsaved while one was empty, and
// restored at the next opening.
class RequiredListGuard
{
public:
    // `key` names the dialog's drafts (its kind, and its source when it has one).
    void setKey(const QString& key) { m_key = key; }
    // The first opening: the lists found empty now, the draft restored at
    // once and the notice told as soon as the form is up.
    void opened(QWidget* form, const QList<RequiredList>& empty);
    bool hasOpened() const { return m_opened; }
    // The dialog closes: unsaved with an empty list, its boxes are kept; saved,
    // an older draft is dropped.
    void closed(const QWidget* form, bool saved);
    bool anyEmpty() const { return !m_empty.isEmpty(); }

private:
    QString m_key;
    QList<RequiredList> m_empty;
    bool m_opened = false;
};
