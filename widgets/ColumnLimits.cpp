#include "widgets/ColumnLimits.h"

#include "core/ColumnLengths.h"
#include "core/DataModule.h"
#include "core/Messages.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QValidator>
#include <algorithm>
#include <optional>

namespace {
// What a box is bound to.  Kept here, not on the box: a dynamic property or a
// child object would send the box an event, and a form half built may have
// a filter on it that reads what is not there yet.
struct Binding
{
    int width = 0;
    QString column;
};
QHash<const QObject*, Binding>& boxes()
{
    static QHash<const QObject*, Binding> bound;
    return bound;
}
// The bound columns of a view: view column -> width.
QHash<const QObject*, QMap<int, int>>& views()
{
    static QHash<const QObject*, QMap<int, int>> bound;
    return bound;
}

// Forgets a box when it goes, and the helper made for it (not its child, see
// above) with it.
void forgetWith(QObject* box, QObject* helper = nullptr)
{
    QObject::connect(box, &QObject::destroyed, [helper](QObject* gone) {
        boxes().remove(gone);
        views().remove(gone);
        delete helper;
    });
}

// Where `count` characters end at `end` begin, not before `floor`.
qsizetype startOfLast(QStringView text, qsizetype end, int count, qsizetype floor)
{
    qsizetype start = end;
    while (count > 0 && start > floor) {
        --start;
        if (start > floor && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate())
            --start;
        --count;
    }
    return start;
}

// Nothing typed or pasted is left out without a word: the note names the box.
void noteCut(const QObject* box, int width)
{
    if (const auto* w = qobject_cast<const QWidget*>(box))
        ShowNote(CutToWidthText(BoxCaption(w), width));
}

// What typing adds to a line edit past the width is taken out again, the
// characters just typed; a text set by code comes without an undo step and is
// kept whole.  A validator the edit had keeps its say first.
class TypedLengthValidator final : public QValidator
{
public:
    // `box`: the edit, or the combo box it belongs to.
    TypedLengthValidator(QLineEdit* edit, const QObject* box)
        : m_edit(edit), m_box(box), m_inner(edit->validator()), m_lastLength(CharacterCount(edit->text()))
    {
    }

    State validate(QString& input, int& pos) const override
    {
        const State state = m_inner ? m_inner->validate(input, pos) : Acceptable;
        if (state == Invalid)
            return state;
        const int width = boxes().value(m_box).width;
        const int length = CharacterCount(input);
        if (width > 0 && length > width && length > m_lastLength && m_edit->isUndoAvailable()) {
            const int excess = std::min(length - width, length - m_lastLength);
            const qsizetype end = std::clamp<qsizetype>(pos, 0, input.size());
            const qsizetype start = startOfLast(input, end, excess, 0);
            input.remove(start, end - start);
            pos = int(start);
            noteCut(m_box, width);
        }
        m_lastLength = CharacterCount(input);
        return state;
    }

    void fixup(QString& input) const override
    {
        if (m_inner)
            m_inner->fixup(input);
    }

private:
    QLineEdit* m_edit;
    const QObject* m_box;
    QPointer<const QValidator> m_inner;
    mutable int m_lastLength;
};

// The same for a memo: what an edit of the document's own (typing, pasting,
// dropping: the steps it can undo) puts past the width is taken out of what
// it inserted; setPlainText inserts without undo and is kept whole.
class MemoLengthLimit final : public QObject
{
public:
    MemoLengthLimit(const QWidget* memo, QTextDocument* document) : m_memo(memo), m_document(document)
    {
        connect(document, &QTextDocument::contentsChange, this, [this](int position, int, int added) {
            if (added > 0 && m_document->isUndoRedoEnabled())
                m_typed = std::pair{position, added};
            else
                m_typed.reset();
        });
        connect(document, &QTextDocument::contentsChanged, this, &MemoLengthLimit::cutTyped);
    }

private:
    void cutTyped()
    {
        if (!m_typed)
            return;
        const auto [position, added] = *m_typed;
        m_typed.reset();
        const int width = boxes().value(m_memo).width;
        const QString text = m_document->toPlainText();
        const int length = CharacterCount(text);
        if (width <= 0 || length <= width)
            return;
        const qsizetype end = std::min<qsizetype>(position + added, text.size());
        const qsizetype floor = std::min<qsizetype>(position, end);
        const qsizetype start = startOfLast(text, end, length - width, floor);
        if (start >= end)
            return;
        QTextCursor cut(m_document);
        cut.setPosition(int(start));
        cut.setPosition(int(end), QTextCursor::KeepAnchor);
        cut.joinPreviousEditBlock();  // undone with the typing
        cut.removeSelectedText();
        cut.endEditBlock();
        noteCut(m_memo, width);
    }

    const QWidget* m_memo;
    QTextDocument* m_document;
    std::optional<std::pair<int, int>> m_typed;
};

void limitLineEdit(QLineEdit* edit, QWidget* box)
{
    if (dynamic_cast<const TypedLengthValidator*>(edit->validator()))
        return;
    auto* limit = new TypedLengthValidator(edit, box);
    edit->setValidator(limit);
    forgetWith(box, limit);
}

QString boxText(const QWidget* box)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(box))
        return e->text();
    if (const auto* c = qobject_cast<const QComboBox*>(box))
        return c->currentText();
    if (const auto* m = qobject_cast<const QPlainTextEdit*>(box))
        return m->toPlainText();
    if (const auto* t = qobject_cast<const QTextEdit*>(box))
        return t->toPlainText();
    return {};
}

// A label's text as a message names it: "备    注：" is "备注".
QString captionOf(const QString& label)
{
    QString caption;
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label[i];
        if (c == QLatin1Char('&') && i + 1 < label.size() && label[i + 1] != QLatin1Char('&'))
            continue;
        if (!c.isSpace())
            caption += c;
    }
    while (caption.endsWith(QChar(0xff1a)) || caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    while (caption.startsWith(QLatin1Char('*')))  // the mark of a required field
        caption.remove(0, 1);
    return caption;
}

bool layoutHolds(QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || (item->layout() && layoutHolds(item->layout(), w)))
            return true;
    }
    return false;
}

// The label just before the item `index` of a layout.
QLabel* labelBeforeItem(QLayout* layout, int index)
{
    QLayoutItem* item = layout->itemAt(index);
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        QWidget* label = item->widget() ? form->labelForField(item->widget()) : form->labelForField(item->layout());
        return qobject_cast<QLabel*>(label);
    }
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        for (int c = column - 1; c >= 0; --c) {
            QLayoutItem* left = grid->itemAtPosition(row, c);
            if (!left)
                continue;
            return qobject_cast<QLabel*>(left->widget());
        }
        return nullptr;
    }
    if (qobject_cast<QBoxLayout*>(layout) && index > 0)
        return qobject_cast<QLabel*>(layout->itemAt(index - 1)->widget());
    return nullptr;
}

// The label of a widget placed in a layout (directly or in a row nested in it).
QLabel* labelInLayout(QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w)
            return labelBeforeItem(layout, i);
        if (item->layout() && layoutHolds(item->layout(), w)) {
            if (QLabel* label = labelInLayout(item->layout(), w))
                return label;
            return labelBeforeItem(layout, i);
        }
    }
    return nullptr;
}

// Shows the pages the widget lies on.
void reveal(QWidget* box)
{
    for (QWidget* w = box; w && !w->isWindow(); w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stack)
            continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
}

bool refuse(QWidget* box, const QString& caption, int width)
{
    Tell(MsgPurpose::Refusal, TooLongText(caption, width), QStringLiteral("系统提示"));
    reveal(box);
    box->setFocus();
    return false;
}

// The cells of one view column edit in a line edit bound to the width.
class LimitedCellDelegate final : public QStyledItemDelegate
{
public:
    explicit LimitedCellDelegate(int width) : m_width(width) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        LimitToLength(editor, m_width);
        return editor;
    }

private:
    int m_width;
};

bool checkCells(QAbstractItemView* view)
{
    const QMap<int, int> widths = views().value(view);
    QAbstractItemModel* model = view->model();
    if (widths.isEmpty() || !model)
        return true;
    for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
        const int column = it.key();
        const int width = it.value();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex cell = model->index(row, column);
            if (CharacterCount(cell.data(Qt::EditRole).toString()) <= width)
                continue;
            view->setCurrentIndex(cell);
            return refuse(view, captionOf(model->headerData(column, Qt::Horizontal).toString()), width);
        }
    }
    return true;
}
} // namespace

void LimitToColumn(QWidget* box, const QString& table, const QString& column)
{
    if (!box || !DM_data)
        return;
    const int width = ColumnMaxLength(DM_data->db(), table, column);
    if (width <= 0)
        return;
    LimitToLength(box, width);
    boxes()[box].column = column;
}

void LimitToLength(QWidget* box, int width)
{
    if (!box || width <= 0)
        return;
    const bool known = boxes().contains(box);
    boxes()[box].width = width;
    QLineEdit* edit = qobject_cast<QLineEdit*>(box);
    if (auto* combo = qobject_cast<QComboBox*>(box))
        edit = combo->lineEdit();
    // bound again after a validator of its own was set: the limit wraps it
    if (edit)
        limitLineEdit(edit, box);
    if (known)
        return;
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
        forgetWith(box, new MemoLengthLimit(memo, memo->document()));
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        forgetWith(box, new MemoLengthLimit(rich, rich->document()));
    else if (!edit)
        forgetWith(box);
}

int BoxWidth(const QWidget* box)
{
    return boxes().value(box).width;
}

void LimitCellsToColumn(QAbstractItemView* view, int viewColumn, const QString& table, const QString& column)
{
    if (!view || !DM_data)
        return;
    const int width = ColumnMaxLength(DM_data->db(), table, column);
    if (width <= 0)
        return;
    auto* delegate = new LimitedCellDelegate(width);
    view->setItemDelegateForColumn(viewColumn, delegate);
    if (!views().contains(view))
        forgetWith(view);
    views()[view].insert(viewColumn, width);
    QObject::connect(view, &QObject::destroyed, [delegate] { delete delegate; });
}

QString BoxCaption(const QWidget* box)
{
    if (!box)
        return {};
    const QWidget* window = box->window();
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        const QWidget* buddy = label->buddy();
        if (buddy && (buddy == box || buddy->isAncestorOf(box)))
            return captionOf(label->text());
    }
    for (const QWidget* w = box; w && w != window; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (!parent || !parent->layout())
            continue;
        if (QLabel* label = labelInLayout(parent->layout(), w))
            return captionOf(label->text());
    }
    const QString column = boxes().value(box).column;
    return column.isEmpty() ? box->objectName() : column;
}

bool CheckBoxLengths(QWidget* root)
{
    if (!root)
        return true;
    QList<QWidget*> widgets{root};
    widgets += root->findChildren<QWidget*>();
    for (QWidget* w : std::as_const(widgets)) {
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && !checkCells(view))
            return false;
        const int width = BoxWidth(w);
        if (width > 0 && CharacterCount(boxText(w)) > width)
            return refuse(w, BoxCaption(w), width);
    }
    return true;
}
